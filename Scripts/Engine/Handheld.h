/*
 * Declares static entry points for movie playback and vibration, with the enums that choose a
 * movie's controls and scaling.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
// The numbers themselves cross to native code: CancelOnInput arrives as 2, so renumbering changes
// the request.
enum class FullScreenMovieControlMode : int32_t
{
    Full = 0,
    Minimal = 1,
    CancelOnInput = 2,
    Hidden = 3,
};

enum class FullScreenMovieScalingMode : int32_t
{
    None = 0,
    AspectFit = 1,
    AspectFill = 2,
    Fill = 3,
};

// Vibration and full-screen movies.
class Handheld : public scripting::ScriptObject
{
public:
    static bool PlayFullScreenMovie(const std::string& path, Color backgroundColor, FullScreenMovieControlMode controlMode,
                                    FullScreenMovieScalingMode scalingMode);
    // The colour reference is only read; nothing is written back to the caller.
    static bool INTERNAL_CALL_PlayFullScreenMovie(const std::string& path, Color& backgroundColor, FullScreenMovieControlMode controlMode,
                                                  FullScreenMovieScalingMode scalingMode);
    static void Vibrate();
};
} // namespace QuarnEngine
