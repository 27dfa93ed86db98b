#include "lib/json_read.h"

#include "lib/form_body.h"

namespace velora::jr {

std::optional<std::string> asText(const json& v, std::string_view key) {
    const json* f = field(v, key);
    if (!f) return std::nullopt;
    if (f->is_string()) return f->get<std::string>();
    // Unsigned first: an unsigned number is an integer too, and above 2^63 would wrap.
    if (f->is_number_unsigned()) return std::to_string(f->get<unsigned long long>());
    if (f->is_number_integer()) return std::to_string(f->get<long long>());
    if (f->is_number_float()) return plainDecimal(f->get<double>());
    if (f->is_boolean()) return f->get<bool>() ? "true" : "false";
    return std::nullopt;
}

}  // namespace velora::jr
