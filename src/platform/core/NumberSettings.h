#pragma once
// The engine's number settings, each declared once with its default and the
// range a value is clamped to (see Settings.h). Read them as
// Settings::Current().GetInt(kHttpTimeoutSeconds).

#include "platform/core/Settings.h"

namespace eng {

// Web requests: the whole-request limit, and how long shutdown waits for requests in flight.
inline constexpr IntSetting kHttpTimeoutSeconds{"http_timeout_seconds", 15, 1, 600};
inline constexpr IntSetting kHttpShutdownGraceMs{"http_shutdown_grace_ms", 2000, 0, 60'000};
// How long the desktop device plugin and push messaging take to answer.
inline constexpr IntSetting kDeviceAnswerDelayMs{"device_answer_delay_ms", 50, 0, 60'000};
// House ads: load time, rewarded retry, auto-close for unattended runs (0: never).
inline constexpr IntSetting kAdsLatencyMs{"ads_latency_ms", 300, 0, 60'000};
inline constexpr IntSetting kAdsRetryMs{"ads_retry_ms", 5000, 1, 3'600'000};
inline constexpr DoubleSetting kAdsAutoCloseSeconds{"ads_auto_close_seconds", 0.0, 0.0, 3600.0};
// Analytics lines posted to the collector per request.
inline constexpr IntSetting kAnalyticsBatchSize{"analytics_batch_size", 20, 1, 10'000};

}  // namespace eng
