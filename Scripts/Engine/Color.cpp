#include "Scripts/Engine/Color.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Mathf.h"

namespace QuarnEngine
{
Color Color::Lerp(const Color& a, const Color& b, float t)
{
    t = Mathf::ClampUnit(t);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

bool Color::OperatorEqual(const Color& a, const Color& b) { return Vector4::OperatorEqual(ToVector4(a), ToVector4(b)); }
bool Color::OperatorNotEqual(const Color& a, const Color& b) { return !OperatorEqual(a, b); }

bool Color::EqualsObject(const scripting::Value& other) const
{
    const Color* c = detail::UnboxedAs<Color>(other);
    return c != nullptr && detail::FloatEquals(r, c->r) && detail::FloatEquals(g, c->g) && detail::FloatEquals(b, c->b) &&
           detail::FloatEquals(a, c->a);
}

int32_t Color::GetHashCode() const { return ToVector4(*this).GetHashCode(); }

std::string Color::ToString() const
{
    return EngineString::Format("rgba({0}, {1}, {2}, {3})", {r, g, b, a});
}
} // namespace QuarnEngine

using QuarnEngine::Color;

SCRIPT_REGISTER_CLASS(Color, "QuarnEngine.dll", "QuarnEngine", "Color")
{
    c.Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
    c.Constructor<float, float, float, float>().Constructor<float, float, float>();
    c.Property<&Color::get_red>("red").Property<&Color::get_green>("green").Property<&Color::get_blue>("blue");
    c.Property<&Color::get_white>("white").Property<&Color::get_black>("black").Property<&Color::get_yellow>("yellow");
    c.Property<&Color::get_gray>("gray").Property<&Color::get_grey>("grey").Property<&Color::get_transparent>("transparent");
    c.Method<&Color::Lerp>("Lerp").Method<&Color::Multiply>("Multiply").Method<&Color::ToVector4>("ToVector4");
    c.Method<&Color::OperatorEqual>("OperatorEqual").Method<&Color::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&Color::EqualsObject>("EqualsObject").Method<&Color::GetHashCode>("GetHashCode").Method<&Color::ToString>("ToString");
}
