/*
 * Maps each given path to a name inside the data folder before touching storage. All four file
 * operations go through relativeName and treat its empty result as a refusal, so they report a
 * refused path the same way as a failed operation.
 */
#include "sdk/device/FileHandler.h"

#include "platform/storage/DataFiles.h"
#include "sdk/device/SdkUtil.h"

namespace tolvo::sdk {

std::string FileHandler::relativeName(const std::string& path) {
    eng::DataFiles files = eng::DataFiles::Current();
    std::string name = path;
    const std::string& root = files.root();
    if (root.empty()) {
        SdkUtil::logW("mysdk: no data folder; file " + path + " refused");
        return {};
    }
    // The closing slash makes the match end at a folder boundary: with root "/data/app",
    // "/data/app/a.txt" becomes "a.txt", but "/data/app2/a.txt" is not shortened.
    std::string prefix = root.back() == '/' ? root : root + "/";
    if (name.rfind(prefix, 0) == 0) {
        name = name.substr(prefix.size());
    }
    // Checked after the prefix is cut, so that a path such as root + "/../x" is judged as "../x".
    if (!eng::IsSafeRelativePath(name)) {
        SdkUtil::logW("mysdk: file path outside the data folder refused: " + path);
        return {};
    }
    return name;
}

std::optional<std::string> FileHandler::readBytes(const std::string& path) {
    SdkUtil::logd("mysdk: readBytes path=" + path);
    std::string name = relativeName(path);
    if (name.empty()) {
        return std::nullopt;
    }
    return eng::DataFiles::Current().Read(name);
}

bool FileHandler::writeBytes(const std::string& path, const std::string& bytes) {
    SdkUtil::logd("mysdk: writeBytes path=" + path);
    std::string name = relativeName(path);
    if (name.empty()) {
        return false;
    }
    if (!eng::DataFiles::Current().Write(name, bytes)) {
        SdkUtil::logW("mysdk: writeBytes failed path=" + path);
        return false;
    }
    return true;
}

bool FileHandler::isExist(const std::string& path) {
    std::string name = relativeName(path);
    // False can mean missing or refused; only the log tells them apart.
    return !name.empty() && eng::DataFiles::Current().Exists(name);
}

bool FileHandler::Delete(const std::string& path) {
    std::string name = relativeName(path);
    return !name.empty() && eng::DataFiles::Current().Delete(name);
}

}  // namespace tolvo::sdk
