#pragma once
// Folder paths as the engine keeps them: absolute, lexically normal, without a
// trailing slash ("/x/./data//" is "/x/data"), so joined names never get "//".

#include <string>

namespace eng {

// Empty stays empty (no data folder).
std::string NormalFolderPath(const std::string& folder);

}  // namespace eng
