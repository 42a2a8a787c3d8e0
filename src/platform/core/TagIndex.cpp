/*
 * Keeps one vector of serial and object pairs per tag, sorted by serial, and finds places in it by
 * binary search. Removal from the middle nulls the pointer but keeps the serial, so the order
 * holds and a returning object gets its old slot back. Each object remembers its bucket, which
 * spares removal the tag lookup.
 */
#include "platform/core/TagIndex.h"

#include <algorithm>
#include <cassert>

#include "platform/core/GameObject.h"

namespace eng {
namespace {

using Entry = std::pair<uint64_t, GameObject*>;

bool SerialBefore(const Entry& e, uint64_t serial) {
    return e.first < serial;
}

}  // namespace

void TagIndex::Add(GameObject& go) {
    assert(!go.tagBucket_);
    auto it = buckets_.find(std::string_view(go.tag()));
    if (it == buckets_.end()) {
        it = buckets_.emplace(go.tag(), detail::TagBucket{}).first;
    }
    detail::TagBucket& bucket = it->second;
    auto& entries = bucket.entries;
    const uint64_t serial = go.serial_;
    if (entries.empty() || entries.back().first < serial) {
        entries.emplace_back(serial, &go);  // the usual case: a new object
    } else {
        // With serials 3, 5 and 9 and a hole at 5, adding serial 5 refills the hole, while adding
        // 4 inserts in front of it.
        auto at = std::lower_bound(entries.begin(), entries.end(), serial, SerialBefore);
        if (at != entries.end() && at->first == serial) {
            assert(at->second == nullptr);
            at->second = &go;  // back into the hole it left
            --bucket.holes;
        } else {
            entries.insert(at, Entry{serial, &go});
        }
    }
    // Rehashing an unordered_map does not move its elements, so this pointer stays valid as other
    // tags are added.
    go.tagBucket_ = &bucket;
}

void TagIndex::Remove(GameObject& go) {
    detail::TagBucket* bucket = go.tagBucket_;
    if (!bucket) {
        return;
    }
    go.tagBucket_ = nullptr;
    auto& entries = bucket->entries;
    auto at = std::lower_bound(entries.begin(), entries.end(), go.serial_, SerialBefore);
    assert(at != entries.end() && at->second == &go);
    if (at == entries.end() || at->second != &go) {
        return;
    }
    // The last entry can go at once, since nothing behind it has to shift.
    if (at + 1 == entries.end()) {
        entries.pop_back();
        return;
    }
    at->second = nullptr;
    if (bucket->holes++ == 0) {
        holey_.push_back(bucket);
    }
    // Bounded holes keep First() short even if no frame ends (template scenes).
    if (bucket->holes > 16 && bucket->holes * 2 > entries.size()) {
        // Reached for example with 17 holes in 33 entries, as 34 exceeds 33; with 34 entries the
        // same 17 holes would wait.
        Sweep(*bucket);
        // The hole count is zero again, so the next removal would list the bucket a second time if
        // it stayed here.
        holey_.erase(std::find(holey_.begin(), holey_.end(), bucket));
    }
}

GameObject* TagIndex::First(std::string_view tag) const {
    auto it = buckets_.find(tag);
    if (it == buckets_.end()) {
        return nullptr;
    }
    for (const Entry& e : it->second.entries) {
        if (e.second) {
            return e.second;
        }
    }
    return nullptr;
}

std::vector<GameObject*> TagIndex::All(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = buckets_.find(tag);
    if (it == buckets_.end()) {
        return out;
    }
    out.reserve(it->second.entries.size() - it->second.holes);
    for (const Entry& e : it->second.entries) {
        if (e.second) {
            out.push_back(e.second);
        }
    }
    return out;
}

void TagIndex::Sweep(detail::TagBucket& bucket) {
    std::erase_if(bucket.entries, [](const Entry& e) { return e.second == nullptr; });
    bucket.holes = 0;
}

void TagIndex::Compact() {
    for (detail::TagBucket* bucket : holey_) {
        Sweep(*bucket);
    }
    holey_.clear();
}

}  // namespace eng
