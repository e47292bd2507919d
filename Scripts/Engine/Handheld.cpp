/*
 * Starts a full-screen movie or a vibration by calling native functions through wrapper slots, and
 * registers both calls and their mode enums with the script runtime. A movie request passes from
 * the public method to its INTERNAL_CALL twin, which turns the script colour and enums into native
 * types. Vibrate takes no data and goes straight to its slot.
 */
#include "Scripts/Engine/Handheld.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/SystemBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct HandheldWrapperSlots
{
    // The adjacent literals join into one signature string, so no space or comma may slip in at
    // the break.
    detail::WrapperSlot<system_bindings::HandheldPlayMovie> playFullScreenMovie{
        "QuarnEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie(System.String,QuarnEngine.Color&,QuarnEngine.FullScreenMovieControlMode,"
        "QuarnEngine.FullScreenMovieScalingMode)"};
    detail::WrapperSlot<system_bindings::HandheldVibrate> vibrate{"QuarnEngine.Handheld::Vibrate()"};
};
HandheldWrapperSlots g_HandheldSlots;
} // namespace

bool Handheld::PlayFullScreenMovie(const std::string& path, Color backgroundColor, FullScreenMovieControlMode controlMode,
                                   FullScreenMovieScalingMode scalingMode)
{
    // The by-value colour is a named local here, which lets it bind to the non-const reference the
    // inner call takes.
    return INTERNAL_CALL_PlayFullScreenMovie(path, backgroundColor, controlMode, scalingMode);
}

bool Handheld::INTERNAL_CALL_PlayFullScreenMovie(const std::string& path, Color& backgroundColor, FullScreenMovieControlMode controlMode,
                                                 FullScreenMovieScalingMode scalingMode)
{
    // A native copy on the stack, gone when this call returns; its address is only good during the
    // native call.
    const ColorRGBAf color(backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a);
    return g_HandheldSlots.playFullScreenMovie()(path.c_str(), &color, static_cast<int32_t>(controlMode), static_cast<int32_t>(scalingMode));
}

void Handheld::Vibrate()
{
    g_HandheldSlots.vibrate()();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::FullScreenMovieControlMode, "QuarnEngine.dll", "QuarnEngine", "FullScreenMovieControlMode")
{
    using Mode = QuarnEngine::FullScreenMovieControlMode;
    c.Item("Full", Mode::Full).Item("Minimal", Mode::Minimal).Item("CancelOnInput", Mode::CancelOnInput).Item("Hidden", Mode::Hidden);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::FullScreenMovieScalingMode, "QuarnEngine.dll", "QuarnEngine", "FullScreenMovieScalingMode")
{
    using Mode = QuarnEngine::FullScreenMovieScalingMode;
    c.Item("None", Mode::None).Item("AspectFit", Mode::AspectFit).Item("AspectFill", Mode::AspectFill).Item("Fill", Mode::Fill);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Handheld, "QuarnEngine.dll", "QuarnEngine", "Handheld")
{
    using QuarnEngine::Handheld;
    c.Method<&Handheld::PlayFullScreenMovie>("PlayFullScreenMovie");
    c.Method<&Handheld::INTERNAL_CALL_PlayFullScreenMovie>("INTERNAL_CALL_PlayFullScreenMovie", scripting::kMethodPrivate);
    c.Method<&Handheld::Vibrate>("Vibrate");
}
