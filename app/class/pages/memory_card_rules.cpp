#include "class/pages/memory_card_rules.h"

#include "engine/code39.h"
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
    const std::size_t n = std::strftime(text, sizeof text, "%x %X", &local);
    return std::string(prefix) + std::string(text, n);
}

namespace {

std::string orEmptyWord(const std::string& text) { return text.empty() ? kEmptyText : text; }

std::string templateOrDefault(const std::optional<std::string>& pendingTemplate) {
    return pendingTemplate && !pendingTemplate->empty() ? *pendingTemplate : kDefaultTemplate;
}

}  // namespace

MemoryCardValues addedCard(const TypedCard& typed, const std::optional<std::string>& pendingTemplate,
                           const std::optional<std::string>& scannedNumber) {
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

bool barsCarryWholeNumber(std::string_view number, double length) {
    if (number.empty()) return false;
    // "*" marks the start and the end of a symbol, so one inside the number cuts it short.
    for (unsigned char c : number)
        if (c >= 0x80 || c == '*') return false;
    // A long number squeezed into the length gets bars too thin to read (or, held at one
    // pixel each, wider than the length and cut off).
    const std::string framed = "*" + std::string(number) + "*";
    return eng::code39::encode(framed).modules * kNarrowestReadableBar <= length;
}

}  // namespace velora::cards
