#pragma once
#include <cstdint>

// The estimate callers use while nothing has arrived yet: no rate is known, so nothing is known to
// remain, the same answer a download without a known length gives.
constexpr double kRemainingSecondsUnknown = 0.0;

// Seconds left for a download of total bytes of which received have arrived since start (seconds on
// the engine's elapsed-time clock): the bytes left at the rate so far, the elapsed time counting at
// least 0.1 second. Before the first byte the answer is kRemainingSecondsUnknown.
double EstimateRemainingSeconds(int32_t received, int32_t total, double startSeconds);
// The same at a given time on that clock.
double EstimateRemainingSecondsAt(int32_t received, int32_t total, double startSeconds, double nowSeconds);

// The engine's elapsed-time clock; its owner installs it. Until then a monotonic clock of the process.
using ElapsedSecondsSource = double (*)();
void SetElapsedSecondsSource(ElapsedSecondsSource source);
