// A loopback web service in front of the stand-in store for measuring long lists. The store
// answers GetStamp with a member's newest 200 movements and HistoryCouponUsed with the newest
// 200 coupon uses; this answers them with every movement of the member and stamp type (every
// coupon use of the member) in the store's database, in the store's order and format. It
// answers List_Coupon with the store's own reply, asked for before it listens, and hands
// every other request to the store as it came. Its replies are compressed when they are
// written, as the store compresses what it sends to a client that takes gzip: the app
// still inflates them, but no request waits for this tool's compression.
//
//   build/bench/bench_history_service --store http://127.0.0.1:8642 --db STORE.db [--port N]
//
// Prints "listening on PORT" once it accepts connections; runs until killed. Point the
// app's VELORA_SERVICE_URL at it (pictures and pages still come from the store).
#include <httplib.h>
#include <sqlite3.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace {

using json = nlohmann::json;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string formDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::map<std::string, std::string> formFields(std::string_view body) {
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos)
            fields[formDecode(pair.substr(0, eq))] = formDecode(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        body.remove_prefix(amp + 1);
    }
    return fields;
}

std::string column(sqlite3_stmt* st, int i) {
    const unsigned char* text = sqlite3_column_text(st, i);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Every movement, newest first, as the store words one.
json movementList(sqlite3* db, const std::string& member, const std::string& stamp) {
    sqlite3_stmt* st = nullptr;
    json list = json::array();
    if (sqlite3_prepare_v2(db,
                           "SELECT doc_no, promotion_name, at, receive, used, remain, sum_total, stamp_id "
                           "FROM stamp_moves WHERE member_id = ?1 AND stamp_id = ?2 ORDER BY id DESC",
                           -1, &st, nullptr) != SQLITE_OK)
        return {{"status", "fail"}, {"error", sqlite3_errmsg(db)}};
    sqlite3_bind_text(st, 1, member.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, std::atoll(stamp.c_str()));
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string at = column(st, 2);
        if (at.size() == 19) at += ".000000";
        list.push_back({{"DocNo", column(st, 0)},
                        {"PromotionName", column(st, 1)},
                        {"dates", {{"date", at}, {"timezone_type", 3}, {"timezone", "Asia/Bangkok"}}},
                        {"Receive", std::to_string(sqlite3_column_int64(st, 3))},
                        {"Used", std::to_string(sqlite3_column_int64(st, 4))},
                        {"Remain", std::to_string(sqlite3_column_int64(st, 5))},
                        {"SumTotal", column(st, 6)},
                        {"StampID", std::to_string(sqlite3_column_int64(st, 7))}});
    }
    sqlite3_finalize(st);
    if (list.empty()) return {{"status", "fail"}, {"error", "no stamp history"}};
    return list;
}

// Every coupon the member used or gave away, newest first, as the store words one.
json couponUseList(sqlite3* db, const std::string& member) {
    sqlite3_stmt* st = nullptr;
    json list = json::array();
    if (sqlite3_prepare_v2(
            db,
            "SELECT u.coupon_number, g.name, g.price, u.kind, u.place, u.used_at FROM coupon_uses u "
            "JOIN coupons c ON c.number = u.coupon_number JOIN coupon_groups g ON g.id = c.group_id "
            "WHERE u.member_id = ?1 ORDER BY u.id DESC",
            -1, &st, nullptr) != SQLITE_OK)
        return {{"status", "fail"}, {"error", sqlite3_errmsg(db)}};
    sqlite3_bind_text(st, 1, member.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string at = column(st, 5);
        if (at.size() == 19) at += ".000000";
        const std::string place = column(st, 3) == "use" ? column(st, 4) : "โอนให้ " + column(st, 4);
        list.push_back({{"cpid", column(st, 0)},
                        {"coupon", column(st, 1)},
                        {"price", column(st, 2)},
                        {"ServicePoint", place},
                        {"useddate", {{"date", at}, {"timezone_type", 3}, {"timezone", "Asia/Bangkok"}}}});
    }
    sqlite3_finalize(st);
    if (list.empty()) return {{"status", "fail"}, {"error", "no coupon history"}};
    return list;
}

// The movements of one member and stamp type as they stood when the reply was written,
// told by their count and newest row: the store only ever adds movements.
std::string fingerprint(sqlite3* db, const std::string& member, const std::string& stamp) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db,
                           "SELECT COUNT(*), COALESCE(MAX(id), 0) FROM stamp_moves "
                           "WHERE member_id = ?1 AND stamp_id = ?2",
                           -1, &st, nullptr) != SQLITE_OK)
        return out;
    sqlite3_bind_text(st, 1, member.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, std::atoll(stamp.c_str()));
    if (sqlite3_step(st) == SQLITE_ROW) out = column(st, 0) + "/" + column(st, 1);
    sqlite3_finalize(st);
    return out;
}

// The same for a member's coupon uses.
std::string couponFingerprint(sqlite3* db, const std::string& member) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*), COALESCE(MAX(id), 0) FROM coupon_uses WHERE member_id = ?1",
                           -1, &st, nullptr) != SQLITE_OK)
        return out;
    sqlite3_bind_text(st, 1, member.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) out = column(st, 0) + "/" + column(st, 1);
    sqlite3_finalize(st);
    return out;
}

// The same for a member's unused coupons of one group.
std::string heldCouponsFingerprint(sqlite3* db, const std::string& member, const std::string& group) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db,
                           "SELECT COUNT(*), COALESCE(MAX(rowid), 0) FROM coupons "
                           "WHERE owner_id = ?1 AND group_id = ?2 AND used = 0",
                           -1, &st, nullptr) != SQLITE_OK)
        return out;
    sqlite3_bind_text(st, 1, member.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, std::atoll(group.c_str()));
    if (sqlite3_step(st) == SQLITE_ROW) out = column(st, 0) + "/" + column(st, 1);
    sqlite3_finalize(st);
    return out;
}

// The store's answer to one request, or nothing when it did not answer.
std::optional<httplib::Result> askStore(const std::string& store, const std::string& body) {
    // A client of its own for each request: the server answers on several threads, and
    // one client shared between them stalls the requests it mixes up.
    httplib::Client upstream(store);
    auto answer = upstream.Post("/api/webservice.php", body, "application/x-www-form-urlencoded");
    if (!answer) return std::nullopt;
    return answer;
}

// `text` in gzip's format, as the store's server compresses a reply.
std::string gzipped(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int ended = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return ended == Z_STREAM_END ? out : std::string();
}

// A written reply: its text and the same compressed.
struct Written {
    std::string fingerprint;
    std::string body;
    std::string gzip;
};
// Shared with the answers still being sent when a newer one replaces it.
using WrittenReply = std::shared_ptr<const Written>;
WrittenReply written(std::string fingerprint, std::string body) {
    std::string gzip = gzipped(body);
    return std::make_shared<const Written>(Written{std::move(fingerprint), std::move(body), std::move(gzip)});
}

// Answers with a written reply: compressed when the client takes gzip (the length given,
// so the server sends it as it is).
void answerWith(const httplib::Request& req, httplib::Response& res, const WrittenReply& w) {
    if (w->gzip.empty() || req.get_header_value("Accept-Encoding").find("gzip") == std::string::npos) {
        res.set_content(w->body, "application/json");
        return;
    }
    res.set_header("Content-Encoding", "gzip");
    res.set_content_provider(w->gzip.size(), "application/json",
                             [w](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(w->gzip.data() + offset, length);
                             });
}

// The written replies, so that the measured time is the app's and not this tool's: writing
// ten thousand movements (or coupons) takes longer than the app takes to show them. Every
// history and coupon list in the database is written before the service listens; a reply
// is written again when its rows changed since.
class Replies {
public:
    Replies(sqlite3* db, std::string store) : db_(db), store_(std::move(store)) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT DISTINCT member_id, stamp_id FROM stamp_moves", -1, &st,
                               nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(st) == SQLITE_ROW) answer(column(st, 0), column(st, 1));
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "SELECT DISTINCT member_id FROM coupon_uses", -1, &st, nullptr) !=
            SQLITE_OK)
            return;
        while (sqlite3_step(st) == SQLITE_ROW) couponUses(column(st, 0));
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "SELECT DISTINCT owner_id, group_id FROM coupons WHERE used = 0", -1, &st,
                               nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(st) == SQLITE_ROW) heldCoupons(column(st, 0), column(st, 1));
        sqlite3_finalize(st);
    }

    // The store's List_Coupon reply for the member and group; null when it did not answer.
    WrittenReply heldCoupons(const std::string& member, const std::string& group) {
        WrittenReply& w = heldCoupons_[member + "\n" + group];
        const std::string now = heldCouponsFingerprint(db_, member, group);
        if (!w || w->fingerprint != now || now.empty()) {
            auto answer = askStore(store_, "service=List_Coupon&memberid=" + member + "&couponid=" + group);
            if (!answer || (*answer)->status != 200) {
                heldCoupons_.erase(member + "\n" + group);
                return nullptr;
            }
            w = written(now, (*answer)->body);
        }
        return w;
    }

    WrittenReply couponUses(const std::string& member) {
        WrittenReply& w = couponUses_[member];
        const std::string now = couponFingerprint(db_, member);
        if (!w || w->fingerprint != now || now.empty()) w = written(now, couponUseList(db_, member).dump());
        return w;
    }

    WrittenReply answer(const std::string& member, const std::string& stamp) {
        WrittenReply& w = written_[member + "\n" + stamp];
        const std::string now = fingerprint(db_, member, stamp);
        if (!w || w->fingerprint != now || now.empty())
            w = written(now, movementList(db_, member, stamp).dump());
        return w;
    }

private:
    sqlite3* db_;
    std::string store_;
    std::map<std::string, WrittenReply> written_;
    std::map<std::string, WrittenReply> heldCoupons_;
    std::map<std::string, WrittenReply> couponUses_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string store, dbPath;
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--store") store = argv[i + 1];
        if (flag == "--db") dbPath = argv[i + 1];
        if (flag == "--port") port = std::atoi(argv[i + 1]);
    }
    if (store.empty() || dbPath.empty()) {
        std::fprintf(stderr, "usage: %s --store URL --db STORE.db [--port N]\n", argv[0]);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", dbPath.c_str());
        return 2;
    }
    Replies replies(db, store);
    httplib::Server server;
    std::mutex repliesMutex;  // the server answers on several threads
    const auto plain = [](const std::string& text, const char* allowed) {
        return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
    };
    server.Post("/api/webservice.php", [&](const httplib::Request& req, httplib::Response& res) {
        const auto fields = formFields(req.body);
        const auto service = fields.find("service");
        if (service != fields.end() && service->second == "GetStamp") {
            const auto member = fields.find("memberid");
            const auto stamp = fields.find("stampid");
            WrittenReply w;
            {
                std::lock_guard<std::mutex> lock(repliesMutex);
                w = replies.answer(member == fields.end() ? "" : member->second,
                                   stamp == fields.end() ? "" : stamp->second);
            }
            answerWith(req, res, w);
            return;
        }
        if (service != fields.end() && service->second == "HistoryCouponUsed") {
            const auto member = fields.find("memberid");
            WrittenReply w;
            {
                std::lock_guard<std::mutex> lock(repliesMutex);
                w = replies.couponUses(member == fields.end() ? "" : member->second);
            }
            answerWith(req, res, w);
            return;
        }
        if (service != fields.end() && service->second == "List_Coupon") {
            const auto member = fields.find("memberid");
            const auto group = fields.find("couponid");
            // Only a member id and a group number as the store writes them are asked for here
            // (they go into the request as they are); anything else is the store's to answer.
            if (member != fields.end() && group != fields.end() &&
                plain(member->second, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") &&
                plain(group->second, "0123456789")) {
                WrittenReply w;
                {
                    std::lock_guard<std::mutex> lock(repliesMutex);
                    w = replies.heldCoupons(member->second, group->second);
                }
                if (w) {
                    answerWith(req, res, w);
                    return;
                }
            }
        }
        auto answer = askStore(store, req.body);
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = (*answer)->status;
        res.set_content((*answer)->body, (*answer)->get_header_value("Content-Type"));
    });
    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "cannot bind the port\n");
        return 1;
    }
    std::printf("listening on %d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    sqlite3_close(db);
    return 0;
}
