#pragma once
#include <cstdint>
#include <string>

// What the player's command line and environment ask of a run.
struct PlayerOptions
{
    uint64_t maxFrames = 0; // end by itself after that many frames; 0 runs until quit
    // What the stand-in accelerometer reads every frame, in units of gravity, when set.
    bool hasAcceleration = false;
    double acceleration[3] = {0.0, 0.0, 0.0};
};

// Reads "-frames N" from the arguments, else QUARN_MAX_FRAMES from the environment (N a whole
// number, 0 meaning no limit), and "-acceleration x,y,z". Other arguments are left to the engine.
// False, with the reason in error, for a malformed count or acceleration.
bool ParsePlayerOptions(int argc, const char* const* argv, const char* environmentFrames, PlayerOptions& options,
                        std::string& error);
