/*
 * Writes cards as backup text and reads such text back, checking it on the way. Reading runs from
 * the cheap checks to the costly ones: size, nesting, parsing, the header, the number of cards,
 * then each card. The first fault ends it with an empty list, so a caller gets all the cards or
 * none. The fault can then be turned into the text of an alert. No state is kept between calls.
 */
#include "class/pages/memory_card_backup.h"

#include <algorithm>

#include "class/pages/memory_card_rules.h"

namespace velora::cards {

namespace {

// A backup is an object holding an array of flat objects: three levels. Anything much
// deeper is refused before it is parsed, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 8;

// Counts open brackets in one pass without recursion. Brackets inside strings do not count, and a
// backslash makes the next character plain, so \" does not end a string. Unbalanced closing
// brackets are left for the parser to refuse.
bool nestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Eight open levels pass, the ninth is refused; a backup itself needs three.
            if (++depth > kMaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// One to 64 ASCII letters, digits or underscores, compared by range so that the locale plays no
// part.
bool isFieldName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool isTemplate(const std::string& name) {
    return std::any_of(kCardTemplates.begin(), kCardTemplates.end(),
                       [&](const char* t) { return name == t; });
}

// A field with an unfamiliar but well-formed name passes, and null is accepted for any field. The
// three required keys must be present but may be null: cardname "A", name null and barcode "123"
// pass, while the same card without barcode is BadCard.
BackupFault checkCard(const nlohmann::json& card) {
    if (!card.is_object()) return BackupFault::BadCard;
    for (const auto& [key, value] : card.items()) {
        if (!isFieldName(key)) return BackupFault::BadCard;
        if (value.is_null()) continue;
        if (!value.is_string()) return BackupFault::BadCard;
        // Counted in bytes, not letters: a Thai letter takes three in UTF-8, so 16384 bytes hold
        // 5461 of them.
        if (value.get_ref<const std::string&>().size() > kMaxFieldBytes) return BackupFault::TooBig;
    }
    for (const char* key : {"cardname", "name", "barcode"})
        if (!card.contains(key)) return BackupFault::BadCard;
    // A missing or null picture is accepted; other non-text values were already refused in the
    // loop.
    auto picture = card.find("cardimage");
    if (picture != card.end() && picture->is_string() && !isTemplate(picture->get<std::string>()))
        return BackupFault::BadTemplate;
    return BackupFault::None;
}

}  // namespace

// Indents by one tab a level. The cards' text must be valid UTF-8, since dump() throws on anything
// else.
std::string backupText(const std::vector<nlohmann::json>& cards) {
    nlohmann::json file = {{"format", kBackupFormat}, {"version", kBackupVersion}, {"cards", cards}};
    return file.dump(1, '\t') + "\n";
}

ReadBackup readBackup(std::string_view text) {
    if (text.size() > kMaxBackupBytes) return {BackupFault::TooBig, {}};
    if (nestedTooDeep(text)) return {BackupFault::Damaged, {}};
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which has
    // to be tested before any other use.
    auto file = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (file.is_discarded()) return {BackupFault::Damaged, {}};
    if (!file.is_object()) return {BackupFault::OtherFormat, {}};
    auto format = file.find("format");
    auto version = file.find("version");
    auto list = file.find("cards");
    // Each iterator is compared with end() before it is dereferenced, so the order of these tests
    // matters. The integer test also refuses a version written as 1.0, which would compare equal
    // to 1.
    if (format == file.end() || *format != kBackupFormat || version == file.end() ||
        !version->is_number_integer() || *version != kBackupVersion || list == file.end() ||
        !list->is_array())
        return {BackupFault::OtherFormat, {}};
    if (list->size() > kMaxBackupCards) return {BackupFault::TooBig, {}};
    ReadBackup read;
    read.cards.reserve(list->size());
    for (auto& card : *list) {
        // A fault in the third card also drops the two already taken, as a fresh empty list is
        // returned.
        if (auto fault = checkCard(card); fault != BackupFault::None) return {fault, {}};
        read.cards.push_back(std::move(card));
    }
    return read;
}

// Every message but the empty one for None ends by saying the saved cards are unchanged, so it
// fits only where nothing of the file has been stored.
std::string faultMessage(BackupFault fault) {
    const std::string unchanged = " บัตรที่บันทึกไว้ไม่มีการเปลี่ยนแปลง";
    switch (fault) {
        case BackupFault::None:
            return {};
        case BackupFault::TooBig:
            return "ไฟล์ " + std::string(kBackupFile) + " ใหญ่เกินกว่าไฟล์สำรองบัตร" + unchanged;
        case BackupFault::Damaged:
            return "ไฟล์ " + std::string(kBackupFile) + " เสียหาย อ่านไม่ได้" + unchanged;
        case BackupFault::OtherFormat:
            return "ไฟล์ " + std::string(kBackupFile) + " ไม่ใช่ไฟล์สำรองบัตรของแอปนี้" + unchanged;
        case BackupFault::BadCard:
            return "ข้อมูลบัตรในไฟล์ " + std::string(kBackupFile) + " ไม่ถูกต้อง" + unchanged;
        case BackupFault::BadTemplate:
            return "ไฟล์ " + std::string(kBackupFile) + " มีรูปบัตรที่แอปไม่รู้จัก" + unchanged;
    }
    return {};
}

}  // namespace velora::cards
