/*
 * Makes the web-service replies that the fuzz targets feed to the app. Both routes start from a
 * valid seed for the service: one turns its text into a fixed list of named hostile cases, the
 * other draws a new reply on each call. A drawn reply is damaged in two stages, first as a JSON
 * tree, which leaves valid JSON of the wrong shape, then as bytes, after which it may be neither
 * JSON nor UTF-8. Some draws skip the seed for a network failure, an empty body or an HTML page.
 */
#include "reply_mutator.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace velora::fuzz {

using nlohmann::json;

namespace {

const char* const kHtmlErrorPage =
    "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n"
    "<body><h1>Bad Gateway</h1><p>The proxy server received an invalid response.</p></body></html>\n";

// Byte sequences that are not UTF-8: a stray continuation byte, a cut-off sequence, an
// overlong slash, an encoded surrogate, a code point past U+10FFFF, bytes never used.
const char* const kInvalidUtf8[] = {"\x80",     "\xc3\x28", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                    "\xff\xfe", "\xe0\xb8"};

// Every node of a reply, parents before children, found without recursion (a mutated
// reply may already be deeply nested).
std::vector<json*> allNodes(json& root) {
    // The list is its own queue: children are appended behind the node being read. For {"a":[1,2]}
    // it ends as the record, the list, 1 and 2. The root is in it, so it is never empty.
    std::vector<json*> nodes{&root};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // This refers to the JSON value, not to the vector's slot, so it survives the reallocation
        // that push_back may cause. The loop counts by index for the same reason.
        json& node = *nodes[i];
        if (node.is_structured())
            for (auto& child : node) nodes.push_back(&child);
    }
    return nodes;
}

// The nodes are gathered before the first replacement, so what `with` returns is not visited: a
// text wrapped in a list is wrapped once. Replacing a scalar moves no other node, which keeps the
// remaining pointers good. Null counts as a scalar.
void replaceScalars(json& root, const std::function<json(const json&)>& with) {
    for (json* node : allNodes(root))
        if (!node->is_structured()) *node = with(*node);
}

// Wraps from the inside out: depth 2 around 5 gives [[5]], or {"a":{"a":5}} as records. Depth 0
// gives `inner` back.
json nested(int depth, bool asRecords, json inner) {
    for (int i = 0; i < depth; ++i)
        inner = asRecords ? json{{"a", std::move(inner)}} : json::array({std::move(inner)});
    return inner;
}

// "[[[...]]]" `depth` deep, as text: the decoder meets it without anything having built it.
std::string nestedText(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

// Numbers come both as numbers and as text, even in one field: `id` is "201" and then 202 in
// List_Coupon_Sum. Dates sit one level down, in a record with a `date` field. A service not named
// here gets a bare success record.
json seedReply(const std::string& service) {
    if (service == "CheckVersion") return {{"status", "success"}, {"Staus", 1}};
    if (service == "login")
        return {{"status", "success"},
                {"memberinfo", {{"id", "6100001"}, {"name", "สมชาย ใจดี"}, {"CusType", "Member"}}}};
    if (service == "member_info")
        return {{"status", "success"},
                {"memberinfo",
                 {{"ID", "6100001"},
                  {"IDCard", "1100100100011"},
                  {"OldID", "12345"},
                  {"Username", "somchai"},
                  {"Email", "somchai@example.com"},
                  {"Line", "somchai.line"},
                  {"Name", "สมชาย ใจดี"},
                  {"Address1", "99 ถนนสุขุมวิท"},
                  {"Address2", "คลองเตย"},
                  {"Address3", "กรุงเทพฯ"},
                  {"Address4", ""},
                  {"Address5", "10110"},
                  {"Phone", "0812345678"}}}};
    if (service == "check_old_member")
        return {{"status", "success"},
                {"Message", "old user"},
                {"memberinfo",
                 {{"hname", "นาย"},
                  {"name", "ประเสริฐ มั่นคง"},
                  {"customerid", "C0000011"},
                  {"idcard", "1100100100011"},
                  {"email", ""},
                  {"mobile", "0861112222"},
                  {"telnumber", ""}}}};
    if (service == "regis_member") return {{"status", "fail"}, {"Message", "user exist"}};
    if (service == "GetImageUrl")
        return json::array(
            {{{"id", "1"}, {"url", "http://store.test/velora/img/1.png"}, {"name", "โปร"}, {"detail", "d"}},
             {{"id", "2"}, {"url", "http://store.test/velora/img/2.png"}, {"name", "ข่าว"}, {"detail", ""}}});
    if (service == "GetStampSum")
        return json::array({{{"id", 12}, {"StampID", "12"}, {"StampName", "แสตมป์เวโลรา"}, {"Remain", 150}},
                            {{"id", 10}, {"StampID", "10"}, {"StampName", "แสตมป์แดง"}, {"Remain", 40}}});
    if (service == "GetStamp")
        return json::array({{{"DocNo", "INV-1"},
                             {"PromotionName", "แลกส่วนลด"},
                             {"dates", {{"date", "2026-04-01 10:00:00"}}},
                             {"Receive", "20"},
                             {"Used", "0"},
                             {"Remain", "150"},
                             {"SumTotal", "1500.0000"},
                             {"StampID", "12"}},
                            {{"DocNo", ""},
                             {"PromotionName", ""},
                             {"dates", {{"date", ""}}},
                             {"Receive", ""},
                             {"Used", "5"},
                             {"Remain", "130"},
                             {"SumTotal", ".0000"},
                             {"StampID", "12"}}});
    if (service == "list_promotion_uses")
        return json::array({{{"id", "3"},
                             {"name", "ส่วนลด 100 บาท"},
                             {"stop", {{"date", "2099-12-31 23:59:59"}}},
                             {"discount", "100"},
                             {"disstamp", "20"},
                             {"detail", "ใช้ 20 แสตมป์"},
                             {"StampID", "12"},
                             {"Exchange", 0},
                             {"DiscountStampType", "หักแสตมป์คงที่"},
                             {"DiscountByShopEvery", "0"},
                             {"Cash", "50.00"},
                             {"CashFix", 0},
                             {"url", "http://store.test/velora/img/pro3.png"}}});
    if (service == "List_Coupon_Sum")
        return json::array({{{"id", "201"}, {"cpname", "คูปองส่วนลด 100 บาท"}, {"price", "100"}, {"amount", 3}},
                            {{"id", 202}, {"cpname", "คูปองเครื่องดื่มฟรี 1 แก้ว"}, {"price", "0"}, {"amount", 2}}});
    if (service == "List_Coupon")
        return json::array({{{"cpmemid", "CP2010001"},
                             {"cpname", "คูปองส่วนลด 100 บาท ใบที่ 1"},
                             {"price", "100"},
                             {"status", "พร้อมใช้งาน"},
                             {"cpexpire", {{"date", "2027-01-30 23:59:59.000000"}}}},
                            {{"cpmemid", "CP2010002"},
                             {"cpname", "คูปองส่วนลด 100 บาท ใบที่ 2"},
                             {"price", "100"},
                             {"status", "พร้อมใช้งาน"},
                             {"cpexpire", {{"date", "2027-01-31 23:59:59.000000"}}}}});
    if (service == "HistoryCouponUsed")
        return json::array({{{"cpid", "CP2010001"},
                             {"ServicePoint", "SP000001"},
                             {"coupon", "คูปองส่วนลด 100 บาท"},
                             {"price", "100"},
                             {"useddate", {{"date", "2026-12-01 10:00:00.000000"}}}}});
    return {{"status", "success"}};
}

std::vector<CorpusCase> hostileCorpus(const std::string& seedBody) {
    // The seed must be valid JSON: parse throws otherwise, also on an empty body. So the cut at
    // size() - 1 below cannot wrap round.
    json seed = json::parse(seedBody);
    auto body = [](std::string text, int status = 200) { return WireReply{std::move(text), status, false}; };

    json huge = seed;
    // Counts across all the leaves, so the eighth starts over with the first value. Records keep
    // their keys sorted, capitals first: for CheckVersion, Staus becomes the lowest signed 64-bit
    // integer and status the highest unsigned one.
    int turn = 0;
    replaceScalars(huge, [&turn](const json& v) -> json {
        const json values[] = {std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::uint64_t>::max(),
                               1e308,
                               -1e308,
                               -1,
                               "99999999999999999999999999",
                               "-2147483649"};
        (void)v;
        return values[turn++ % std::size(values)];
    });
    json wrongTypes = seed;
    // "success" becomes ["success"], 1 becomes "1", and a boolean or null becomes {}. The records
    // and lists around them stay, so each field is still found where a reader looks for it.
    replaceScalars(wrongTypes, [](const json& v) -> json {
        if (v.is_string()) return json::array({v});
        if (v.is_number()) return v.dump();
        return json::object();
    });
    json thousands = json::array();
    // A list reply is repeated by its first record, which keeps the form the service sends; a
    // record reply is the item itself.
    const json item = seed.is_array() && !seed.empty() ? seed.front() : seed;
    for (int i = 0; i < ReplyMutator::kLongestList; ++i) thousands.push_back(item);

    std::string invalidText = seedBody;
    // The bytes go in behind the quote that opens the first text value: in {"status":"success"}
    // the match is at 9 and the insertion at 11, before the s. They are added to the text because
    // dump() would throw on them. A body without this pair of characters stays unchanged.
    if (auto quote = invalidText.find(":\""); quote != std::string::npos)
        invalidText.insert(quote + 2, "\xff\xfe\xc0\xaf");

    // The 1,000-deep cases are trees written by dump(), which recurses once a level; the far
    // deeper ones are made as text, so that no tree of that depth has to be written here. For a
    // list seed, the cut before the last brace drops the closing bracket.
    std::vector<CorpusCase> cases = {
        {"empty body", body("")},
        {"only spaces", body("  \n")},
        {"HTML error page", body(kHtmlErrorPage, 502)},
        {"HTML page with status 200", body(kHtmlErrorPage, 200)},
        {"JSON cut in half", body(seedBody.substr(0, seedBody.size() / 2))},
        {"JSON cut before its last brace", body(seedBody.substr(0, seedBody.size() - 1))},
        {"JSON with trailing junk", body(seedBody + "<br>")},
        {"invalid UTF-8 inside a text", body(invalidText)},
        {"an escaped lone surrogate", body(R"({"status":"success","memberinfo":{"Name":"\ud800"}})")},
        {"a NUL escape in texts",
         body(R"({"status":"success","memberinfo":{"id":"61\u0000","name":"\u0000"}})")},
        {"empty list", body("[]")},
        {"empty record", body("{}")},
        {"null", body("null")},
        {"a bare text", body("\"success\"")},
        {"a number beyond double", body("1e999")},
        {"numbers beyond double in fields",
         body(R"([{"id":1e999,"StampID":-1e999,"Remain":1e999,"Staus":1e999}])")},
        {"record answers a list call", body(R"({"status":"success"})")},
        {"status of the wrong type", body(R"({"status":["success"],"Staus":"1","memberinfo":"x"})")},
        {"an error field", body(R"({"error":{"code":500},"status":null})")},
        {"huge and negative numbers", body(huge.dump())},
        {"wrong types everywhere", body(wrongTypes.dump())},
        {"10,000 records", body(thousands.dump())},
        {"nested 1,000 deep", body(nested(1000, false, seed).dump())},
        {"records nested 1,000 deep", body(nested(1000, true, seed).dump())},
        {"nested 100,000 deep", body(nestedText(100'000))},
        {"nested 2,000,000 deep", body(nestedText(2'000'000))},
        {"network failure", WireReply{"", 0, true}},
    };
    return cases;
}

json ReplyMutator::randomScalar() {
    switch (pick(4)) {
        case 0: {
            // These include the ends of the 64-bit ranges, one step past each end of the 32-bit
            // range, the smallest double above zero and negative zero.
            const json numbers[] = {0,
                                    -1,
                                    1,
                                    std::numeric_limits<std::int64_t>::max(),
                                    std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::uint64_t>::max(),
                                    2147483648LL,
                                    -2147483649LL,
                                    1e308,
                                    -1e308,
                                    4.9e-324,
                                    0.5,
                                    -0.0,
                                    1e15 + 0.3,
                                    9999,
                                    10000};
            return numbers[pick(std::size(numbers))];
        }
        case 1:
        case 2: {
            const char* const texts[] = {"",
                                         "0",
                                         "-1",
                                         "fail",
                                         "success",
                                         "ServicePoint",
                                         "99999999999999999999999",
                                         "1e400",
                                         "-0",
                                         " 12 ",
                                         "NaN",
                                         "12abc",
                                         "แสตมป์",
                                         "%00%ff",
                                         "a\nb\tc",
                                         "<b>x</b>",
                                         "../../../etc/passwd",
                                         "🙂",
                                         "/",
                                         "*"};
            if (chance(5)) return std::string(100'000, 'x');
            return texts[pick(std::size(texts))];
        }
        default: {
            const json others[] = {true, false, nullptr};
            return others[pick(std::size(others))];
        }
    }
}

// No container made here holds another, so a value put in place of a scalar deepens the tree by
// one level at most.
json ReplyMutator::randomValue() {
    switch (pick(10)) {
        case 0:
            return json::object();
        case 1:
            return json::array();
        case 2:
            return json{{"status", randomScalar()}, {"date", randomScalar()}};
        case 3:
            return json::array({randomScalar(), randomScalar()});
        default:
            return randomScalar();
    }
}

// Applies one to four changes in place, each to a node drawn from the whole tree, the root
// included, so a later change can undo an earlier one. A change that does not fit its node, such
// as removing from a scalar, does nothing but still counts as a step.
void ReplyMutator::mutateTree(json& root) {
    const char* const keys[] = {"status", "error", "memberinfo", "Staus", "Remain", "StampID", "id",
                                "url",    "date",  "extra",      "",      "name",   "Message"};
    const int steps = 1 + static_cast<int>(pick(4));
    // Both hold for the whole reply. Without the first, a long list inside a long list could reach
    // kLongestList squared items; without the second, four steps could stack four deep nestings.
    bool grewList = false, nestedDeep = false;
    for (int s = 0; s < steps; ++s) {
        // Gathered anew at each step, since the step before may have freed or moved nodes.
        auto nodes = allNodes(root);
        json& node = *nodes[pick(nodes.size())];
        switch (pick(7)) {
            case 0:  // a wrong type in place of the value
                node = randomValue();
                break;
            case 1:  // a field or item missing
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    // A record's iterator takes no offset (the library throws on `+`), so
                    // std::advance steps it forward one field at a time.
                    std::advance(it, static_cast<long>(pick(node.size())));
                    node.erase(it);
                } else if (node.is_array() && !node.empty()) {
                    node.erase(node.begin() + static_cast<long>(pick(node.size())));
                }
                break;
            case 2:  // an extra field or item
                // A key already there is overwritten, not doubled, so this can also change the
                // type of `status` or `id`. Scalars are left as they are.
                if (node.is_object())
                    node[chance(5) ? std::string(10'000, 'k') : keys[pick(std::size(keys))]] = randomValue();
                else if (node.is_array())
                    node.push_back(randomValue());
                break;
            case 3:  // an empty list, or a very long one
                if (node.is_array() && !grewList && chance(30)) {
                    // Copies of a small item: a long list of long texts would make a
                    // gigabyte reply that tests the machine rather than the app.
                    json item = node.empty() ? json(1) : node.front();
                    // Measured in the bytes it would be sent as, so a Thai letter counts three.
                    // The cap keeps the list at about 401 bytes times kLongestList, commas
                    // included.
                    if (item.dump(-1, ' ', false, json::error_handler_t::replace).size() > 400) item = "x";
                    node = json::array();
                    for (int i = 0; i < kLongestList; ++i) node.push_back(item);
                    grewList = true;
                } else if (node.is_array()) {
                    node = json::array();
                }
                break;
            case 4: {  // nesting, mostly shallow; deep once a reply at most
                // A deep draw gives 1 to kDeepestGenerated levels, the others 1 to 20. With one
                // deep step of four at most, wrapping adds no more than kDeepestGenerated + 60
                // levels, which bounds the recursion of the later dump().
                const bool deep = !nestedDeep && chance(10);
                nestedDeep = nestedDeep || deep;
                const int depth = 1 + static_cast<int>(pick(deep ? kDeepestGenerated : 20));
                node = nested(depth, chance(50), std::move(node));
                break;
            }
            case 5:  // the whole reply of another shape
            {
                const json shapes[] = {json{{"status", "fail"}},
                                       json{{"status", "success"}},
                                       json{{"error", "Internal error"}},
                                       json::object(),
                                       json::array(),
                                       json::array({json{{"status", "fail"}}}),
                                       randomScalar()};
                // The root is replaced whichever node was drawn, and the return drops the steps
                // that are left, so none of them alters the new shape.
                root = shapes[pick(std::size(shapes))];
                return;
            }
            default:  // a scalar of the wrong kind
                if (!node.is_structured()) node = randomScalar();
                break;
        }
    }
}

// Works on bytes, not characters, so a cut or a flip can split a Thai letter. An empty text goes
// back at once, as it has no byte to pick.
std::string ReplyMutator::mutateText(std::string text) {
    if (text.empty()) return text;
    switch (pick(4)) {
        case 0:  // cut off
            text.resize(pick(text.size()));
            break;
        case 1: {  // bytes that are not UTF-8, inside a text when there is one
            // The quote found may open or close a key or a value; behind a closing one the bytes
            // land between JSON tokens instead of inside a text. With no quote from there on, they
            // go in at any place, the end included.
            std::size_t at = text.find('"', pick(text.size()));
            at = at == std::string::npos ? pick(text.size() + 1) : at + 1;
            text.insert(at, kInvalidUtf8[pick(std::size(kInvalidUtf8))]);
            break;
        }
        case 2:  // a flipped byte
            // Only one bit changes: bit 0 turns a quote (0x22) into # (0x23), which can leave a
            // text without its end.
            text[pick(text.size())] ^= static_cast<char>(1u << pick(8));
            break;
        default: {  // a slice repeated
            const std::size_t from = pick(text.size());
            // One to 64 bytes, clipped to what follows `from`: in a text of 20 bytes with `from`
            // at 18, a drawn length of 10 becomes 2.
            const std::size_t length = std::min<std::size_t>(pick(64) + 1, text.size() - from);
            text.insert(pick(text.size() + 1), text.substr(from, length));
            break;
        }
    }
    return text;
}

// One roll settles the kind: 0 to 2 a network failure, 3 to 5 an empty body, 6 to 9 the HTML page,
// 10 to 14 the seed with its tree untouched, 15 to 99 a mutated tree. A roll of 12 passes the
// three returns and skips mutateTree, yet may still be damaged as text.
WireReply ReplyMutator::next(const std::string& service) {
    const std::size_t roll = pick(100);
    if (roll < 3) return {"", 0, true};
    if (roll < 6) return {"", chance(50) ? 200 : 500, false};
    if (roll < 10) return {kHtmlErrorPage, chance(50) ? 200 : 502, false};
    json reply = seedReply(service);
    if (roll >= 15) mutateTree(reply);
    // Texts with bytes nlohmann cannot write (none here, but keep the fuzzer itself sound).
    std::string text = reply.dump(-1, ' ', false, json::error_handler_t::replace);
    // Comes after dump(), which writes only valid JSON: broken syntax enters here.
    if (chance(30)) text = mutateText(std::move(text));
    // Drawn without regard to the body, so a good reply may come with 500 and a broken one with
    // 200.
    const int statuses[] = {200, 200, 200, 200, 201, 404, 500};
    return {std::move(text), statuses[pick(std::size(statuses))], false};
}

std::string ReplyMutator::junkBytes() {
    // The length is given because the bytes hold zeros, at which a plain literal would end. The 16
    // bytes are the PNG signature, a chunk length of 13 and the name IHDR, so a check of the
    // signature alone lets the random bytes through.
    static const std::string pngStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    std::string bytes = chance(50) ? pngStart : std::string();
    const std::size_t n = pick(256);
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(pick(256)));
    return bytes;
}

}  // namespace velora::fuzz
