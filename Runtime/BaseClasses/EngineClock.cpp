/*
 * Holds one replaceable clock pointer; a constant fallback spares callers a null check.
 */
#include "Runtime/BaseClasses/EngineClock.h"

namespace
{
const SettableEngineClock g_StoppedClock;
const EngineClock* g_Clock = nullptr;
}

void SetEngineClock(const EngineClock* clock) { g_Clock = clock; }

const EngineClock& GetEngineClock() { return g_Clock != nullptr ? *g_Clock : g_StoppedClock; }
