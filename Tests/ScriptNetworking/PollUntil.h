#pragma once
// The networking tests' waits for work that runs beside the test's thread: the transport's worker,
// the name resolver, a loopback web server's thread. How long that takes follows the machine, not the
// test, so a wait is bounded only by the wall clock, with room for a sanitized build on a busy machine,
// and ends as soon as its condition holds. (Work on the test's own thread, such as loopback delivery
// in host mode, is counted in frames instead.)
#include <chrono>
#include <thread>

inline constexpr std::chrono::seconds kNetworkTestWait{60};

// Calls poll, which does one round of the work and answers whether the condition holds, until it
// answers true, resting for pause after each round that did not; false when it still did not once
// the limit had passed.
template<class Poll>
bool PollUntil(Poll&& poll, std::chrono::milliseconds pause = std::chrono::milliseconds(0),
               std::chrono::steady_clock::duration limit = kNetworkTestWait)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!poll())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
    return true;
}
