#pragma once
// Whole-file read, write, exists and delete, confined to the app's data folder.
// A path is either relative to the folder or an absolute path inside it; any
// other path (another folder, "..") is refused with a log line, so a name that
// came from outside cannot reach other files. Callable from any thread while
// the engine runs.

#include <optional>
#include <string>

namespace tolvo::sdk {

class FileHandler {
  public:
    // nullopt when the file is missing, unreadable or refused.
    static std::optional<std::string> readBytes(const std::string& path);
    static bool writeBytes(const std::string& path, const std::string& bytes);
    static bool isExist(const std::string& path);
    // `delete` in the original naming; a C++ keyword, hence the capital.
    static bool Delete(const std::string& path);

    // The name relative to the data folder, or "" when the path is refused.
    static std::string relativeName(const std::string& path);
};

}  // namespace tolvo::sdk
