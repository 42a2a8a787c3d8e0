#pragma once
// What the players were asked to play, kept for tests and the headless run.
// Main thread only.

#include <cstddef>
#include <deque>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace eng {

// The most recent requests, oldest first; old ones fall off past `limit`.
class PlayLog {
  public:
    explicit PlayLog(size_t limit = 4096) : limit_(limit) {}
    void Add(PlayRecord record) {
        if (entries_.size() >= limit_) {
            entries_.pop_front();
        }
        entries_.push_back(std::move(record));
    }
    const std::deque<PlayRecord>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

  private:
    size_t limit_;
    std::deque<PlayRecord> entries_;
};

}  // namespace eng
