/*
 * Reads the time through a replaceable function pointer, and falls back to the engine's clock
 * while that pointer is null.
 */
#include "Scripts/Networking/NetworkClock.h"

#include "Scripts/Engine/Time.h"

namespace QuarnEngine::Networking
{
namespace
{
NetworkClockSource s_NetworkClockSource = nullptr;
}

float NetworkTimeNow() { return s_NetworkClockSource != nullptr ? s_NetworkClockSource() : Time::get_time(); }

void SetNetworkClockSource(NetworkClockSource source) { s_NetworkClockSource = source; }
} // namespace QuarnEngine::Networking
