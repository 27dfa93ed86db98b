// The request fields that carry a password ("password", "oldpwd", "newpwd1", "newpwd2")
// never reach the console: the call layer masks their values wherever a reply, or the body
// of a reply it could not decode, repeats them before it writes its dump.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/form_body.h"

namespace velora {

inline constexpr const char* kSecretMask = "******";

class SecretFields {
public:
    // The non-empty password values among `fields`.
    static SecretFields of(const Fields& fields);
    static bool isSecretName(std::string_view name);

    bool empty() const { return values_.empty(); }
    // `text` with every occurrence of a password value, as sent or form-encoded, masked.
    std::string masked(std::string text) const;
    // A copy of `value` for the console: a field named like a password field shows the mask
    // whatever it holds, and the texts and numbers elsewhere have the password values masked.
    nlohmann::json masked(const nlohmann::json& value) const;

private:
    std::vector<std::string> values_;  // longest first, so a longer value is masked whole
};

}  // namespace velora
