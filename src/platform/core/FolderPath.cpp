/*
 * Makes a folder path absolute against the working directory, or works on the text as given when
 * that fails.
 */
#include "platform/core/FolderPath.h"

#include <filesystem>

namespace eng {

std::string NormalFolderPath(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(folder, ec);
    std::string s = (ec ? std::filesystem::path(folder) : p).lexically_normal().string();
    // Stops at one character, so the root "/" survives.
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

}  // namespace eng
