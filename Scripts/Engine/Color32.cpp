#include "Scripts/Engine/Color32.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Mathf.h"

namespace QuarnEngine
{
namespace
{
uint8_t ChannelToByte(float channel)
{
    // ClampUnit lets NaN through; NaN has no byte value, so it becomes 0 instead of an undefined
    // conversion.
    const float scaled = Mathf::ClampUnit(channel) * 255.0f;
    return scaled == scaled ? static_cast<uint8_t>(scaled) : 0;
}
}

Color32 Color32::FromColor(const Color& c)
{
    return Color32(ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a));
}

Color Color32::ToColor(const Color32& c)
{
    return Color(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
                 static_cast<float>(c.a) / 255.0f);
}

std::string Color32::ToString() const
{
    return EngineString::Format("rgba32({0}, {1}, {2}, {3})", {r, g, b, a});
}
} // namespace QuarnEngine

using QuarnEngine::Color32;

SCRIPT_REGISTER_CLASS(Color32, "QuarnEngine.dll", "QuarnEngine", "Color32")
{
    c.Field("r", &Color32::r).Field("g", &Color32::g).Field("b", &Color32::b).Field("a", &Color32::a);
    c.Constructor<uint8_t, uint8_t, uint8_t, uint8_t>();
    c.Method<&Color32::FromColor>("FromColor").Method<&Color32::ToColor>("ToColor").Method<&Color32::ToString>("ToString");
}
