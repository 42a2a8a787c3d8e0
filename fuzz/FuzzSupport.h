#pragma once
// Shared set-up of the fuzz targets: one quiet engine for the whole run (the
// targets feed it one input after another), and small file helpers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fuzz {

// The engine every input runs on; created on first use, never torn down (a
// fuzzer exits from inside libFuzzer).
inline eng::Engine& QuietEngine(const std::string& assetsDir = {}) {
    static eng::Engine* engine = [&] {
        eng::Log::SetLevel(eng::Log::Level::Off);
        eng::EngineConfig config;
        config.assetsDir = assetsDir;
        return new eng::Engine(config);
    }();
    return *engine;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A fresh folder for the run's files (removed by the OS's temp cleaning).
inline std::filesystem::path ScratchDir(const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("siegerun-fuzz-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    return pattern;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace fuzz
