#pragma once

namespace QuarnEngine::Networking
{
// The engine time in seconds (QuarnEngine.Time.time) that the library's flush and message times
// read. Tests put a clock of their own in its place; null goes back to the engine's.
using NetworkClockSource = float (*)();
float NetworkTimeNow();
void SetNetworkClockSource(NetworkClockSource source);
} // namespace QuarnEngine::Networking
