/*
 * Formats a screen mode as text and registers Resolution with the script runtime, its three
 * numbers both as private fields and as read-write properties.
 */
#include "Scripts/Engine/Resolution.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TextFormatting.h"

namespace QuarnEngine
{
std::string Resolution::ToString() const
{
    // Width, height and refresh rate must keep this order to match {0}, {1} and {2}: 1920, 1080
    // and 60 give "1920 x 1080 @ 60Hz".
    const scripting::Value numbers[] = {scripting::Value(m_Width), scripting::Value(m_Height), scripting::Value(m_RefreshRate)};
    return scripting::FormatComposite("{0} x {1} @ {2}Hz", numbers, 3);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Resolution, "QuarnEngine.dll", "QuarnEngine", "Resolution")
{
    using QuarnEngine::Resolution;
    c.Field("m_Width", &Resolution::m_Width, scripting::kFieldPrivate);
    c.Field("m_Height", &Resolution::m_Height, scripting::kFieldPrivate);
    c.Field("m_RefreshRate", &Resolution::m_RefreshRate, scripting::kFieldPrivate);
    c.Property<&Resolution::get_width, &Resolution::set_width>("width");
    c.Property<&Resolution::get_height, &Resolution::set_height>("height");
    c.Property<&Resolution::get_refreshRate, &Resolution::set_refreshRate>("refreshRate");
    c.Method<&Resolution::ToString>("ToString");
}
