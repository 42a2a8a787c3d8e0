/*
 * Hands out the installed clock, or the system clock when none is set, and converts between Unix
 * milliseconds and calendar dates. Clock::DateOf uses the machine's time zone, while ManualClock
 * uses UTC, so its dates are the same on every machine.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

namespace eng {
namespace {
SystemClock g_system;
std::atomic<Clock*> g_current{nullptr};
}  // namespace

Clock& Clock::Current() {
    Clock* c = g_current.load();
    return c ? *c : g_system;
}

void Clock::SetCurrent(Clock* clock) {
    // The pointer is not owned: the clock must outlive its use here, and null brings the system
    // clock back.
    g_current = clock;
}

LocalDate Clock::DateOf(int64_t ms) const {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

int64_t SystemClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDate ManualClock::DateOf(int64_t ms) const {
    return UtcDateOf(ms);
}

LocalDate UtcDateOf(int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // tm counts months from 0 and years from 1900; 86400000 ms gives day 2, month 1, year 1970.
    return LocalDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

int64_t UtcMs(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    sys_days d = year_month_day{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                std::chrono::day(unsigned(day))};
    auto tp = d + hours(hour) + minutes(minute) + seconds(second);
    return duration_cast<milliseconds>(tp.time_since_epoch()).count();
}

}  // namespace eng
