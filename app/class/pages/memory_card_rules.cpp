#include "class/pages/memory_card_rules.h"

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

}  // namespace velora::cards
