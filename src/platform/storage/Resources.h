#pragma once
// Resources by path: text and sprites under the assets folder, named the way
// the game names them, without the file extension ("LevelConfig/Level12",
// "Langs/default", "Images/Outfits/Hat1"). Sprites are cached per path.
// Paths with ".." or a leading '/' are refused. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/Image.h"

namespace eng::Resources {

// assets/<path>.json, .txt, .csv or the bare name, whichever exists first.
std::optional<std::string> LoadText(const std::string& path);
// assets/<path>.png (or .jpg); nullptr (logged) when missing or broken.
// Optional settings beside it, assets/<path>.sprite.json:
//   {"border": [left, bottom, right, top], "pivot": [x, y], "pixelsPerUnit": 100}
// (pixels; every key optional) set the sprite's nine-slice border, pivot and
// scale. A broken settings file is logged and ignored.
std::shared_ptr<Sprite> LoadSprite(const std::string& path);
// Full path of the first existing file among `path` + each extension; "" if none.
std::string Resolve(const std::string& path, const std::vector<std::string>& extensions);
bool Exists(const std::string& path);
// The assets folder in use.
std::string AssetsDir();
void ClearCache();

}  // namespace eng::Resources
