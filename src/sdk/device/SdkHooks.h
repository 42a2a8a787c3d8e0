#pragma once
// Seams between the service layer and the parts of the game that other
// folders own (ads rules, UI labels, frame readback). The integration sets
// them once at start-up, before any service thread runs; an unset hook is a
// logged no-op. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/Image.h"

namespace eng {
class GameObject;
}

namespace tolvo::sdk {

struct SdkHooks {
    // Clears the ads region table and refills it from the remote "ads_region"
    // object, member by member in document order. Returns "" on success or the
    // reason it stopped (it may also throw); regions added before a failure stay.
    static inline std::function<std::string(const nlohmann::ordered_json& table)> onRegionTable;
    // Lets the ads layer choose the rules for GameHelper's country code.
    static inline std::function<void()> configWithRegion;
    // Reads the finished frame back: width x height pixels, rows top to bottom.
    // nullopt when the renderer cannot read the frame.
    static inline std::function<std::optional<eng::Image>(int width, int height)> readFrame;
    // Writes `text` into the UI text component on `label`.
    static inline std::function<void(eng::GameObject& label, const std::string& text)> setLabelText;
    // Shows `sprite` on the UI image component on `target`.
    static inline std::function<void(eng::GameObject& target, std::shared_ptr<eng::Sprite> sprite)>
        setImageSprite;

    // Drops every hook (tests, and the end of a run).
    static void Clear() {
        onRegionTable = nullptr;
        configWithRegion = nullptr;
        readFrame = nullptr;
        setLabelText = nullptr;
        setImageSprite = nullptr;
    }
};

}  // namespace tolvo::sdk
