#pragma once
// TagIndex: the findable objects of one scene, by tag, in creation order.
//
// The Scene keeps it exact: an object is in it while it is findable (in a live
// scene: active in the hierarchy and not marked for destruction; in a template
// scene: until it is torn down) under its current tag. Adding a new object, or
// removing any, costs a binary search at most; a removal leaves a hole that a
// later pass sweeps, so many removals in one frame never shift a list per
// object. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class GameObject;

namespace detail {
// The objects of one tag, ordered by creation serial; a null object is a hole.
struct TagBucket {
    std::vector<std::pair<uint64_t, GameObject*>> entries;
    size_t holes = 0;
};
}  // namespace detail

class TagIndex {
  public:
    TagIndex() = default;
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    // `go` must not be in the index yet; it is filed under go.tag().
    void Add(GameObject& go);
    // No-op when `go` is not in the index.
    void Remove(GameObject& go);

    // The earliest created findable object with `tag`, or nullptr.
    GameObject* First(std::string_view tag) const;
    // Every findable object with `tag`, earliest created first.
    std::vector<GameObject*> All(std::string_view tag) const;
    // Sweeps the holes left by removals.
    void Compact();

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static void Sweep(detail::TagBucket& bucket);

    std::unordered_map<std::string, detail::TagBucket, Hash, std::equal_to<>> buckets_;
    std::vector<detail::TagBucket*> holey_;  // buckets with holes, each once
};

}  // namespace eng
