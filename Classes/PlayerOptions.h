#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the player's command line and environment ask of a run.
struct PlayerOptions
{
    uint64_t maxFrames = 0;       // end by itself after that many frames; 0 runs until quit
    bool frameLimitGiven = false; // -frames or a usable QUARN_MAX_FRAMES was given (0 included)
    bool help = false;            // -h or --help: print the usage and end
    bool noGraphics = false;      // -nographics: the null graphics device instead of OpenGL ES
    // What the stand-in accelerometer reads every frame, in units of gravity, when set.
    bool hasAcceleration = false;
    double acceleration[3] = {0.0, 0.0, 0.0};
    // Text preferences to store before the first frame, in the order given.
    std::vector<std::pair<std::string, std::string>> preferences;
};

// Frames an offscreen run shows when no limit was given: a few seconds, so that it ends by itself.
constexpr uint64_t kOffscreenFrameLimit = 120;

// Reads the player's arguments: "-frames N" (else QUARN_MAX_FRAMES from environmentFrames; N a
// whole number, 0 meaning no limit), "-acceleration x,y,z", "-pref KEY=VALUE", the engine's flags
// "-batchmode", "-automated" and "-nographics" (any letter case, as the engine reads them) and "-h"/"--help".
// False, with the reason in error, for an unknown option, a stray argument or a malformed value. An
// unusable QUARN_MAX_FRAMES is reported as a warning and leaves the default: no limit in a window,
// kOffscreenFrameLimit frames offscreen.
bool ParsePlayerOptions(int argc, const char* const* argv, const char* environmentFrames, PlayerOptions& options,
                        std::string& error);

// The stack texts each log type carries in the player, kStackTraceLog* values indexed by log type
// (error, assert, warning, log, exception): a shipped game's choice, script stacks for the errors,
// asserts and exceptions only, changed by QUARN_STACK_TRACES ("log=script,warning=script";
// "all=none"). False, with the reason in problem and the defaults in stackTraces, for a setting that
// cannot be used.
bool ParseStackTraceSetting(const char* setting, int (&stackTraces)[5], std::string& problem);
// QUARN_STACK_TRACES read and set into the log; an unusable value is told and the defaults are set.
void ApplyStackTraceSetting();

// Every option and every QUARN_* variable, one entry each.
const char* PlayerUsage();
