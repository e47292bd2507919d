/*
 * Forwards gizmo drawing and gizmo state from scripts to native functions. A public method takes
 * its arguments by value and passes them to its INTERNAL_ partner, which looks up a slot in one
 * shared table and calls the native function with the addresses of those arguments. Colour and
 * matrix are kept on the native side, so they must be set before the shapes they are meant to
 * affect.
 */
#include "Scripts/Engine/Gizmos.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GizmosBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace gizmos_bindings;

// One slot per native function, bound to it by its registration string. Several slots share a
// function type: drawLine, drawWireCube and drawCube all take two vectors, so exchanging their
// strings would still compile and draw the wrong shape.
struct GizmosWrapperSlots
{
    detail::WrapperSlot<GizmosTwoVectors> drawLine{"QuarnEngine.Gizmos::INTERNAL_CALL_DrawLine(QuarnEngine.Vector3&,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<GizmosVectorAndRadius> drawWireSphere{
        "QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(QuarnEngine.Vector3&,System.Single)"};
    detail::WrapperSlot<GizmosVectorAndRadius> drawSphere{"QuarnEngine.Gizmos::INTERNAL_CALL_DrawSphere(QuarnEngine.Vector3&,System.Single)"};
    detail::WrapperSlot<GizmosTwoVectors> drawWireCube{
        "QuarnEngine.Gizmos::INTERNAL_CALL_DrawWireCube(QuarnEngine.Vector3&,QuarnEngine.Vector3&)"};
    detail::WrapperSlot<GizmosTwoVectors> drawCube{"QuarnEngine.Gizmos::INTERNAL_CALL_DrawCube(QuarnEngine.Vector3&,QuarnEngine.Vector3&)"};
    // Getter and setter have separate function types, although both strings name a single Color
    // reference.
    detail::WrapperSlot<GizmosColor> getColor{"QuarnEngine.Gizmos::INTERNAL_get_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<GizmosSetColor> setColor{"QuarnEngine.Gizmos::INTERNAL_set_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<GizmosSetMatrix> setMatrix{"QuarnEngine.Gizmos::INTERNAL_set_matrix(QuarnEngine.Matrix4x4&)"};
    detail::WrapperSlot<GizmosDrawIcon> drawIcon{
        "QuarnEngine.Gizmos::INTERNAL_CALL_DrawIcon(QuarnEngine.Vector3&,System.String,System.Boolean)"};
};
// The one table behind the methods below; it holds no drawing state of its own.
GizmosWrapperSlots g_GizmosSlots;
} // namespace

// The first pair of parentheses gets the native function from the slot, the second calls it. The
// pointers refer to the caller's variables and need to last only for this call.
void Gizmos::INTERNAL_CALL_DrawLine(Vector3& from, Vector3& to) { g_GizmosSlots.drawLine()(&from, &to); }
// The parameters are copies, which gives the non-const references something to bind to and keeps
// the caller's vectors out of native reach.
void Gizmos::DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(from, to); }
void Gizmos::INTERNAL_CALL_DrawWireSphere(Vector3& center, float radius) { g_GizmosSlots.drawWireSphere()(&center, radius); }
void Gizmos::DrawWireSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawWireSphere(center, radius); }
void Gizmos::INTERNAL_CALL_DrawSphere(Vector3& center, float radius) { g_GizmosSlots.drawSphere()(&center, radius); }
void Gizmos::DrawSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawSphere(center, radius); }
void Gizmos::INTERNAL_CALL_DrawWireCube(Vector3& center, Vector3& size) { g_GizmosSlots.drawWireCube()(&center, &size); }
void Gizmos::DrawWireCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawWireCube(center, size); }
void Gizmos::INTERNAL_CALL_DrawCube(Vector3& center, Vector3& size) { g_GizmosSlots.drawCube()(&center, &size); }
void Gizmos::DrawCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawCube(center, size); }
// Here the pointer is an output: the native function writes the current colour through it.
void Gizmos::INTERNAL_get_color(Color& value) { g_GizmosSlots.getColor()(&value); }
void Gizmos::INTERNAL_set_color(Color& value) { g_GizmosSlots.setColor()(&value); }

Color Gizmos::get_color()
{
    // A local receives the native result, since the colour comes back through a reference and not
    // as a return value.
    Color value;
    INTERNAL_get_color(value);
    return value;
}

void Gizmos::set_color(Color value) { INTERNAL_set_color(value); }
void Gizmos::INTERNAL_set_matrix(Matrix4x4& value) { g_GizmosSlots.setMatrix()(&value); }
void Gizmos::set_matrix(Matrix4x4 value) { INTERNAL_set_matrix(value); }

void Gizmos::INTERNAL_CALL_DrawIcon(Vector3& center, const std::string& name, bool allowScaling)
{
    // The characters belong to the string, so the pointer holds for the call as long as the name
    // is not changed meanwhile.
    g_GizmosSlots.drawIcon()(&center, name.c_str(), allowScaling);
}

void Gizmos::DrawIcon(Vector3 center, const std::string& name, bool allowScaling)
{
    INTERNAL_CALL_DrawIcon(center, name, allowScaling);
}

// Leaving out the last argument means that scaling is allowed.
void Gizmos::DrawIcon(Vector3 center, const std::string& name) { INTERNAL_CALL_DrawIcon(center, name, true); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Gizmos, "QuarnEngine.dll", "QuarnEngine", "Gizmos")
{
    using QuarnEngine::Gizmos;
    // The INTERNAL_ methods are registered as private, so the script class offers the by-value
    // forms as its public interface.
    c.Method<&Gizmos::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine", scripting::kMethodPrivate);
    c.Method<&Gizmos::DrawLine>("DrawLine");
    c.Method<&Gizmos::INTERNAL_CALL_DrawWireSphere>("INTERNAL_CALL_DrawWireSphere", scripting::kMethodPrivate);
    c.Method<&Gizmos::DrawWireSphere>("DrawWireSphere");
    c.Method<&Gizmos::INTERNAL_CALL_DrawSphere>("INTERNAL_CALL_DrawSphere", scripting::kMethodPrivate);
    c.Method<&Gizmos::DrawSphere>("DrawSphere");
    c.Method<&Gizmos::INTERNAL_CALL_DrawWireCube>("INTERNAL_CALL_DrawWireCube", scripting::kMethodPrivate);
    c.Method<&Gizmos::DrawWireCube>("DrawWireCube");
    c.Method<&Gizmos::INTERNAL_CALL_DrawCube>("INTERNAL_CALL_DrawCube", scripting::kMethodPrivate);
    c.Method<&Gizmos::DrawCube>("DrawCube");
    c.Method<&Gizmos::INTERNAL_get_color>("INTERNAL_get_color", scripting::kMethodPrivate);
    c.Method<&Gizmos::INTERNAL_set_color>("INTERNAL_set_color", scripting::kMethodPrivate);
    c.Property<&Gizmos::get_color, &Gizmos::set_color>("color");
    c.Method<&Gizmos::INTERNAL_set_matrix>("INTERNAL_set_matrix", scripting::kMethodPrivate);
    // There is no get_matrix to pair with it in a Property, so the setter is registered as a
    // public method carrying the special-name flag.
    c.Method<&Gizmos::set_matrix>("set_matrix", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Gizmos::INTERNAL_CALL_DrawIcon>("INTERNAL_CALL_DrawIcon", scripting::kMethodPrivate);
    // DrawIcon has two overloads, and its plain address would be ambiguous; the casts select the
    // three-argument form, then the two-argument one.
    c.Method<static_cast<void (*)(QuarnEngine::Vector3, const std::string&, bool)>(&Gizmos::DrawIcon)>("DrawIcon");
    c.Method<static_cast<void (*)(QuarnEngine::Vector3, const std::string&)>(&Gizmos::DrawIcon)>("DrawIcon");
}
