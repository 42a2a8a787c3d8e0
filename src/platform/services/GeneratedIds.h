#pragma once
// Identifiers the desktop services generate once and keep in the data folder
// (push token, advertising identifier, device id). Random bytes come from the
// system's random device, or, in a seeded run (Random::FixedTimeSeed), from a
// generator of that seed. Thread-safe.

#include <functional>
#include <string>

#include "platform/storage/DataFiles.h"

namespace eng {

// `bytes` random bytes as lower-case hex.
std::string RandomHex(size_t bytes);
// A random (version 4) UUID, lower case: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string RandomUuid();
bool IsUuid(const std::string& text);
bool IsHex(const std::string& text, size_t length);

// The id kept in <data>/<fileName>: read when it passes `valid`, otherwise
// (missing, or damaged: logged) a fresh `make()` is stored and returned.
// Without a data folder the id lives for this run only.
std::string KeptId(const DataFiles& files, const std::string& fileName,
                   const std::function<bool(const std::string&)>& valid,
                   const std::function<std::string()>& make);

}  // namespace eng
