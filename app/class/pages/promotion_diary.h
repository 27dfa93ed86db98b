// class.promotion_diary: the news page (see promotion_diary.cpp).
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "lib/lib_api.h"

namespace velora::pages {

// The item of an "icon" list at `position` (counting from 1), or null when the reply is no
// list, the position is absent or out of range, or the element is no record.
const nlohmann::json* newsItemAt(const ApiReply& reply, const std::optional<int>& position);

}  // namespace velora::pages
