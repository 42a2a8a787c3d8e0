#pragma once
// Stopwatch: elapsed wall time, for measurements (reports, benchmarks, the
// bot's timing columns). Nothing a run does may depend on it: a seeded run
// must play the same whatever the machine's speed.

#include <cstdint>

namespace eng {

class Stopwatch {
  public:
    Stopwatch() { Restart(); }
    void Restart();
    int64_t ElapsedMicros() const;
    double ElapsedMs() const { return static_cast<double>(ElapsedMicros()) / 1000.0; }

  private:
    int64_t startNs_ = 0;
};

}  // namespace eng
