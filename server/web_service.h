// The web service endpoint: decodes one form body, runs the named operation, answers JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "database.h"
#include "operation.h"

namespace store {

class WebService {
public:
    explicit WebService(Pool& pool);
    // Never throws: every failure becomes {"status":"fail","error":...}.
    nlohmann::json handle(std::string_view body, const std::string& baseUrl);
    // Body size above which the request is refused without being decoded.
    static constexpr size_t kMaxBody = 1 << 20;

private:
    Pool& pool_;
    OperationTable operations_;
};

}  // namespace store
