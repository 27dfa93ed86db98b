// Operations about the app itself: its version gate and the pictures it shows.
#include "operation.h"

namespace store {

namespace {

// These are the module names a request may filter by. A name added here also needs a rank in the
// CASE of getImageUrl, or it shares rank 4 with intro.
const char* const kModules[] = {"top", "midle", "icon", "intro"};

// An empty name passes because both picture queries take it as "no filter". The match is exact, so
// "Top" is refused.
bool knownModule(const std::string& module) {
    if (module.empty()) return true;
    for (const char* m : kModules)
        if (module == m) return true;
    return false;
}

// Pictures in display order; "" lists every picture, area by area.
json getImageUrl(OperationContext& ctx) {
    const std::string& module = ctx.text("module");
    if (!knownModule(module)) return failRecord("unknown module");
    // ?1 is bound once and used twice: "" makes the first test true for each row, while "icon" can
    // only match through the second. Sort and id settle the order within an area.
    auto& st = ctx.conn.prepare(
        "SELECT id, name, detail FROM pictures WHERE ?1 = '' OR module = ?1 "
        "ORDER BY CASE module WHEN 'top' THEN 1 WHEN 'midle' THEN 2 WHEN 'icon' THEN 3 ELSE 4 END, sort, id");
    st.bind(1, module);
    json list = json::array();
    while (st.step()) {
        std::string id = st.text(0);
        list.push_back({{"id", id},
                        {"url", ctx.baseUrl + "/velora/app/pictures/" + id + ".png"},
                        {"name", st.text(1)},
                        {"detail", st.text(2)}});
    }
    // An empty result becomes a fail record, so a caller gets a filled array or a reason, not [].
    if (list.empty()) return failRecord("no pictures");
    return list;
}

// Areas come in alphabetical order here (icon, intro, midle, top), unlike getImageUrl, so each
// entry carries its module for grouping.
json getImageTitle(OperationContext& ctx) {
    const std::string& module = ctx.text("module");
    if (!knownModule(module)) return failRecord("unknown module");
    auto& st = ctx.conn.prepare(
        "SELECT id, module, name FROM pictures WHERE ?1 = '' OR module = ?1 ORDER BY module, sort, id");
    st.bind(1, module);
    json list = json::array();
    while (st.step()) list.push_back({{"id", st.text(0)}, {"module", st.text(1)}, {"name", st.text(2)}});
    if (list.empty()) return failRecord("no pictures");
    return list;
}

// Only a missing parameter fails. An unlisted version and a blocked one both answer success with
// 0; with the demo data 4.1.1 gives 1 and 4.1.0 gives 0.
json checkVersion(OperationContext& ctx) {
    if (!ctx.has("versions")) return failRecord("versions missing");
    auto& st = ctx.conn.prepare("SELECT allowed FROM app_versions WHERE version = ?1");
    st.bind(1, ctx.text("versions"));
    int allowed = st.step() && st.integer(0) == 1 ? 1 : 0;
    return {{"status", "success"}, {"Staus", allowed}};
}

// The newest version that may run, for an installer that wants to offer the update.
json upVersion(OperationContext& ctx) {
    // Newest goes by release time, not by version text, which would put 4.9 above 4.10.
    auto& st = ctx.conn.prepare(
        "SELECT version, released FROM app_versions WHERE allowed = 1 ORDER BY released DESC LIMIT 1");
    if (!st.step()) return failRecord("no version");
    return {{"status", "success"}, {"version", st.text(0)}, {"released", dateRecord(st.text(1))}};
}

// Records which version a member runs.
json setVersions(OperationContext& ctx) {
    const std::string& version = ctx.text("versions");
    if (version.empty() || version.size() > 20) return failRecord("versions missing");
    // Opened before the member lookup so that lookup and write see the same state; the early
    // return below rolls back.
    WriteTransaction tx(ctx.pool, ctx.conn);
    auto& known = ctx.conn.prepare("SELECT 1 FROM members WHERE id = ?1");
    known.bind(1, ctx.text("memberid"));
    if (!known.step()) return failRecord("unknown member");
    // Keeps one row per member: a later report overwrites the version and time.
    auto& st = ctx.conn.prepare(
        "INSERT INTO installed_versions (member_id, version, at) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(member_id) DO UPDATE SET version = excluded.version, at = excluded.at");
    st.bind(1, ctx.text("memberid")).bind(2, version).bind(3, nowText());
    st.step();
    tx.commit();
    return successRecord();
}

}  // namespace

void addAppOperations(OperationTable& table) {
    table["GetImageUrl"] = getImageUrl;
    table["GetImageTitle"] = getImageTitle;
    table["CheckVersion"] = checkVersion;
    table["UpVersion"] = upVersion;
    table["SetVersions"] = setVersions;
}

}  // namespace store
