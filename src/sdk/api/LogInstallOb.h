#pragma once
// The install-tracking answer.

#include <string>

#include <nlohmann/json.hpp>

namespace Myapi {

struct LogInstallOb {
    std::string message;
    int status = 0;  // 1 = accepted
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LogInstallOb, message, status)

}  // namespace Myapi
