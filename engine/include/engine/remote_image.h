// Remote pictures: downloads an address into a file of a base directory and calls back
// when the file is there (or the download failed). Showing it is the caller's business
// (an Image node of that file and directory).
#pragma once

#include <functional>
#include <string>

#include "engine/http.h"

namespace eng {

struct RemoteImage {
    bool ok = false;
    std::string fileName;
    BaseDir dir = BaseDir::Temporary;
    std::string errorMessage;  // when !ok
};

RequestId loadRemoteImage(HttpClient& http, std::string url, std::string fileName, BaseDir dir,
                          std::function<void(const RemoteImage&)> done, Guard guard = {});

}  // namespace eng
