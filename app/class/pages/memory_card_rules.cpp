/*
 * Turns card data into what the pages show, save or search, with no state kept between calls. The
 * first half fills gaps: a missing picture, text or number gets its fallback before it is drawn or
 * stored. The second half is the card search: shownCards asks cardMatches about each card, and
 * cardMatches passes the query and the card's texts through the same foldCase, so both sides are
 * compared in one form. foldCase reads code point by code point and re-encodes only those that
 * lowerLatin changes.
 */
#include "class/pages/memory_card_rules.h"

#include <algorithm>

#include "engine/files.h"

namespace velora::cards {

std::string cardPicture(const std::optional<std::string>& cardimage) {
    if (!cardimage || cardimage->empty() || !eng::Files::isPlainName(*cardimage))
        return std::string("cards/") + kDefaultTemplate;
    return "cards/" + *cardimage;
}

std::string dateText(std::string_view prefix, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[128];
    // strftime returns 0 when the result does not fit, and the buffer is then unspecified;
    // building the string from n leaves just the prefix in that case.
    const std::size_t n = std::strftime(text, sizeof text, "%x %X", &local);
    return std::string(prefix) + std::string(text, n);
}

namespace {

std::string orEmptyWord(const std::string& text) { return text.empty() ? kEmptyText : text; }

// An empty pending name counts as none, so a save always carries a template name.
std::string templateOrDefault(const std::optional<std::string>& pendingTemplate) {
    return pendingTemplate && !pendingTemplate->empty() ? *pendingTemplate : kDefaultTemplate;
}

}  // namespace

MemoryCardValues addedCard(const TypedCard& typed, const std::optional<std::string>& pendingTemplate,
                           const std::optional<std::string>& scannedNumber) {
    // The values go in by position, so their order must follow the fields of MemoryCardValues.
    // Only an absent number becomes "0000"; a present but empty one is stored empty.
    return {orEmptyWord(typed.cardName),
            orEmptyWord(typed.name),
            orEmptyWord(typed.description),
            templateOrDefault(pendingTemplate),
            typed.date,
            scannedNumber ? *scannedNumber : kNoNumber};
}

MemoryCardValues editedCard(const TypedCard& typed, const std::optional<std::string>& pendingTemplate,
                            const std::optional<std::string>& number) {
    return {typed.cardName,    typed.name,
            typed.description, templateOrDefault(pendingTemplate),
            typed.date,        number.value_or(kNoNumber)};
}

}  // namespace velora::cards

namespace velora::cards {

namespace {

// One code point from `text` at `i` (moving `i` past it), or the byte itself when it does
// not start valid UTF-8 (such a byte is compared as it stands).
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and fail
    // the tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    // The length test comes before any continuation byte is read, so a sequence cut off at the end
    // is not read past the text.
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size())) {
        ++i;
        return lead;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. For É (C3 89), 0xC3 gives 3, and 3 << 6 | 9 is 0xC9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            // Steps over the lead alone, so the byte that broke the sequence is read next as a
            // possible lead.
            ++i;
            return lead;
        }
        cp = (cp << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t lowerLatin(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;  // À..Þ, not ×
    if (cp == 0x178) return 0xFF;                                // Ÿ
    // Capitals are even in these ranges, with the small letter right after: 0x100 becomes 0x101.
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp | 1;
    // Here capitals are odd instead, so 0x139 becomes 0x13A and 0x13A stays.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0xFF21 && cp <= 0xFF3A) return 'a' + (cp - 0xFF21);  // full-width Ａ..Ｚ
    if (cp >= 0xFF41 && cp <= 0xFF5A) return 'a' + (cp - 0xFF41);  // full-width ａ..ｚ
    if (cp >= 0xFF10 && cp <= 0xFF19) return '0' + (cp - 0xFF10);  // full-width digits
    return cp;
}

std::string withoutSeparators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '-') out += c;
    return out;
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(text, i);
        const char32_t lower = lowerLatin(cp);
        if (lower == cp)
            out.append(text.substr(start, i - start));
        else
            appendUtf8(out, lower);
    }
    return out;
}

bool cardMatches(const MemoryCardRow& card, std::string_view query) {
    const std::string name = foldCase(card.card_name.value_or(""));
    const std::string holder = foldCase(card.name.value_or(""));
    const std::string number = foldCase(card.barcode.value_or(""));
    const std::string bareNumber = withoutSeparators(number);
    // Kept in a local because `rest` and `word` are views into it.
    const std::string folded = foldCase(query);
    std::string_view rest = folded;
    while (!rest.empty()) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const std::string_view word = rest.substr(0, rest.find(' '));
        rest.remove_prefix(word.size());
        // A word of dashes alone is empty once stripped, and an empty string is found in every
        // number, hence the emptiness test. "8850-1234" is stripped to "88501234" and so finds
        // that number.
        const bool found = name.find(word) != std::string::npos || holder.find(word) != std::string::npos ||
                           number.find(word) != std::string::npos ||
                           (!withoutSeparators(word).empty() &&
                            bareNumber.find(withoutSeparators(word)) != std::string::npos);
        if (!found) return false;
    }
    return true;
}

std::vector<MemoryCardRow> shownCards(const std::vector<MemoryCardRow>& all, std::string_view query,
                                      bool recentFirst) {
    std::vector<MemoryCardRow> shown;
    for (const auto& card : all)
        if (cardMatches(card, query)) shown.push_back(card);
    if (recentFirst)
        std::stable_sort(shown.begin(), shown.end(), [](const MemoryCardRow& a, const MemoryCardRow& b) {
            return a.last_used > b.last_used;
        });
    return shown;
}

}  // namespace velora::cards
