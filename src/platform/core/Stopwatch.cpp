/*
 * Measures elapsed time as the difference between two steady-clock readings, so a change to the
 * system clock cannot disturb it.
 */
#include "platform/core/Stopwatch.h"

#include <chrono>

namespace eng {
namespace {
int64_t NowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Stopwatch::Restart() {
    startNs_ = NowNs();
}

int64_t Stopwatch::ElapsedMicros() const {
    return (NowNs() - startNs_) / 1000;
}

}  // namespace eng
