#pragma once
// What automatic layout reads from a UI element. A layout group asks each
// child for its minimum, preferred and flexible size along an axis (0 x,
// 1 y); a ContentSizeFitter asks its own object. Components that report sizes
// implement ILayoutElement: Text (its text's size), UiImage (its sprite's
// pixel size), layout groups (what their children need) and LayoutElement
// (explicit values that override the others).
//
// A value below zero means "not given here". Per property, the component
// with the highest layoutPriority that gives a value decides, the largest
// value among equals; with none the value is 0. The preferred size is never
// below the minimum.
//
// Heights are asked after every width of the layout has been set, so a
// wrapped text reports its height at its final width.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace eng {

struct LayoutSizes {
    float min = -1.0f;
    float preferred = -1.0f;
    float flexible = -1.0f;
};

// A running hash of everything a layout depends on; a layout is rebuilt when
// the hash of its inputs changes.
class LayoutInputs {
  public:
    void Add(uint64_t v) { hash_ ^= v + 0x9e3779b97f4a7c15ull + (hash_ << 6) + (hash_ >> 2); }
    void Add(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Add(static_cast<uint64_t>(bits));
    }
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
    void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 2)); }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(std::string_view s) {
        uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (char c : s) {
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        Add(h);
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0;
};

class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    // Sizes along `axis` in canvas units; negative fields are not given.
    virtual LayoutSizes GetLayoutSizes(int axis) = 0;
    virtual int LayoutPriority() const { return 0; }
    // Adds every field the sizes depend on.
    virtual void AddLayoutInputs(LayoutInputs& inputs) const = 0;
};

}  // namespace eng
