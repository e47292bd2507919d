/*
 * Forwards immediate-mode drawing calls from scripts to the native graphics bindings, one wrapper
 * slot per call. Nothing is recorded on this side, so the caller must keep the order of Begin,
 * colours and vertices, then End.
 */
#include "Scripts/Engine/GL.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ScreenBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace screen_bindings;

struct GLWrapperSlots
{
    detail::WrapperSlot<GLBegin> begin{"QuarnEngine.GL::Begin(System.Int32)"};
    detail::WrapperSlot<GLVertex3> vertex3{"QuarnEngine.GL::Vertex3(System.Single,System.Single,System.Single)"};
    detail::WrapperSlot<GLColor> color{"QuarnEngine.GL::INTERNAL_CALL_Color(QuarnEngine.Color&)"};
    detail::WrapperSlot<GLEnd> end{"QuarnEngine.GL::End()"};
};
GLWrapperSlots g_GLSlots;
} // namespace

void GL::Begin(int32_t mode) { g_GLSlots.begin()(mode); }
void GL::Vertex3(float x, float y, float z) { g_GLSlots.vertex3()(x, y, z); }
// The by-value parameter gives the internal call a copy to refer to, so the caller's colour is
// never touched. Inside this class Color names the method, hence the qualified type.
void GL::Color(QuarnEngine::Color color) { INTERNAL_CALL_Color(color); }

void GL::INTERNAL_CALL_Color(QuarnEngine::Color& color)
{
    // The binding takes the native colour type, so the value is converted into a local first. The
    // pointer passed on is valid only until the call returns.
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(color);
    g_GLSlots.color()(&native);
}

void GL::End() { g_GLSlots.end()(); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GL, "QuarnEngine.dll", "QuarnEngine", "GL")
{
    using QuarnEngine::GL;
    c.Method<&GL::Begin>("Begin").Method<&GL::Vertex3>("Vertex3").Method<&GL::Color>("Color");
    c.Method<&GL::INTERNAL_CALL_Color>("INTERNAL_CALL_Color", scripting::kMethodPrivate);
    c.Method<&GL::End>("End");
}
