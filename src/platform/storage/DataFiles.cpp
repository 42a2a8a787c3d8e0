#include "platform/storage/DataFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

bool IsSafeRelativePath(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return ss.str();
}

bool WriteWholeFileAtomic(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    // Beside the target; a name at the 255-byte limit gives up its tail for ".tmp".
    std::string tmp =
        (target.parent_path() / (target.filename().string().substr(0, 251) + ".tmp")).string();
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("cannot write {}", tmp);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            Log::Error("writing {} failed", tmp);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        Log::Error("cannot move {} into place: {}", tmp, ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

DataFiles DataFiles::Current() {
    return DataFiles(Engine::Current().dataDir());
}

std::string DataFiles::PathOf(const std::string& name) const {
    if (root_.empty()) {
        return {};
    }
    if (!IsSafeRelativePath(name)) {
        Log::Warn("data file name '{}' refused (absolute or contains '..')", name);
        return {};
    }
    return (fs::path(root_) / name).string();
}

bool DataFiles::Write(const std::string& name, const std::string& bytes) const {
    std::string p = PathOf(name);
    return !p.empty() && WriteWholeFileAtomic(p, bytes);
}

std::optional<std::string> DataFiles::Read(const std::string& name) const {
    std::string p = PathOf(name);
    if (p.empty()) {
        return std::nullopt;
    }
    return ReadWholeFile(p);
}

bool DataFiles::Exists(const std::string& name) const {
    std::string p = PathOf(name);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

bool DataFiles::Delete(const std::string& name) const {
    std::string p = PathOf(name);
    std::error_code ec;
    return !p.empty() && fs::remove(p, ec);
}

}  // namespace eng
