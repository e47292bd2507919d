#pragma once
#include <cstdint>

// What the running program tells scripts it is: the player (not the editor), in play mode, on the
// phone platform (runtime platform 8). Programs that stand in for another setting (a test harness,
// say) replace it; the engine reads it at every query. Main thread.
struct PlayEnvironment
{
    bool isEditor = false;
    bool isPlaying = true;
    int32_t platform = 8;
};

const PlayEnvironment& GetPlayEnvironment();
void SetPlayEnvironment(const PlayEnvironment& environment);
