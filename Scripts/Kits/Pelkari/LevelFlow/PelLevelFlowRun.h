#pragma once

namespace PelLevelManager
{
// The level flow's static state lasts one run of the player: the first use of it hooks the player's
// shutdown, which clears the level API, the profile caches and backend, and the kept backend
// configuration, so a second run in the same process reads the store and resources again.
class PelLevelFlowRun final
{
public:
    // Hooks the shutdown when it is not hooked yet; cheap enough to call on every use.
    static void Touch();
    static bool IsHooked();
    // What the shutdown runs.
    static void Clear();
};
} // namespace PelLevelManager
