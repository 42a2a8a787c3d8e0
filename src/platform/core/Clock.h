#pragma once
// The wall clock. Only the platform reads the real time; everything else asks
// Clock::Current(), which tests replace with a ManualClock.
// NowMs() may be called from any thread.

#include <atomic>
#include <cstdint>

namespace eng {

struct LocalDate {
    int day = 1;    // 1..31
    int month = 1;  // 1..12
    int year = 1970;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual int64_t NowMs() const = 0;
    // The calendar date of `ms` in the player's time zone.
    virtual LocalDate DateOf(int64_t ms) const;
    LocalDate Today() const { return DateOf(NowMs()); }

    static Clock& Current();
    // nullptr restores the system clock. The caller keeps `clock` alive.
    static void SetCurrent(Clock* clock);
};

class SystemClock : public Clock {
  public:
    int64_t NowMs() const override;
};

// A clock that moves only when told to; dates are read in UTC so tests do not
// depend on the machine's time zone.
class ManualClock : public Clock {
  public:
    explicit ManualClock(int64_t startMs = 1'700'000'000'000) : now_(startMs) {}
    int64_t NowMs() const override { return now_.load(); }
    LocalDate DateOf(int64_t ms) const override;
    void Set(int64_t ms) { now_ = ms; }
    void Advance(int64_t ms) { now_ += ms; }

  private:
    std::atomic<int64_t> now_;
};

// Date of a UTC millisecond timestamp.
LocalDate UtcDateOf(int64_t ms);
// Milliseconds of midnight UTC of a date (for tests and fixed dates).
int64_t UtcMs(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace eng
