/*
 * Collects the password values of a request and replaces them with a fixed mask in texts and JSON.
 * The values are gathered once from the outgoing fields and stay unchanged while masking. The JSON
 * form rebuilds its input recursively and hands keys, texts and numbers to the text form.
 */
#include "lib/secret_fields.h"

#include <algorithm>

#include "engine/percent_codec.h"

namespace velora {

namespace {

constexpr std::string_view kSecretNames[] = {"password", "oldpwd", "newpwd1", "newpwd2"};

// `value` must not be empty: find would match an empty text at every position and the loop would
// not end.
void maskAll(std::string& text, const std::string& value) {
    for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, at)) {
        text.replace(at, value.size(), kSecretMask);
        // Resuming behind the mask keeps a password such as "*" from matching the mask itself
        // forever.
        at += std::string_view(kSecretMask).size();
    }
}

}  // namespace

bool SecretFields::isSecretName(std::string_view name) {
    return std::find(std::begin(kSecretNames), std::end(kSecretNames), name) != std::end(kSecretNames);
}

SecretFields SecretFields::of(const Fields& fields) {
    SecretFields secrets;
    for (const auto& [name, value] : fields.items()) {
        if (!isSecretName(name)) continue;
        auto text = value.wireText();
        if (!text || text->empty()) continue;
        secrets.values_.push_back(*text);
        // A server that repeats the request (an error page, say) shows it encoded.
        std::string encoded = eng::formEncode(*text);
        if (encoded != *text) secrets.values_.push_back(std::move(encoded));
    }
    // With "abc" and "abcdef" both held, replacing the shorter first would turn "abcdef" into
    // "******def".
    std::sort(secrets.values_.begin(), secrets.values_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return secrets;
}

std::string SecretFields::masked(std::string text) const {
    for (const auto& value : values_) maskAll(text, value);
    return text;
}

nlohmann::json SecretFields::masked(const nlohmann::json& value) const {
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[masked(it.key())] = isSecretName(it.key()) ? nlohmann::json(kSecretMask) : masked(it.value());
        return out;
    }
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : value) out.push_back(masked(item));
        return out;
    }
    if (value.is_string()) return masked(value.get<std::string>());
    // Digits of a password can sit inside a number: with "123" held, 51234 becomes the text
    // "5******4".
    if (value.is_number()) {
        const std::string shown = value.dump();
        std::string hidden = masked(shown);
        return hidden == shown ? value : nlohmann::json(std::move(hidden));
    }
    return value;
}

}  // namespace velora
