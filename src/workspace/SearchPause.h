#pragma once

#include <chrono>
#include <stop_token>

// How long a search waits after the last change of the query, so that a
// burst of keystrokes costs one search.
inline constexpr std::chrono::milliseconds searchPauseDuration{60};

// Waits `duration` on the monotonic clock. False, at once, when `stop` is
// requested before the time is up.
bool pauseUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop);
