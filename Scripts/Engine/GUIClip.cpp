/*
 * Forwards clip pushes and pops, point conversions and the GUI matrix to native functions reached
 * through a table of slots. The by-value functions hand their own parameters by reference to the
 * INTERNAL_CALL forms, which pass the addresses on. No clip state is kept on this side, so a
 * caller has to match each Push with a Pop itself.
 */
#include "Scripts/Engine/GUIClip.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

// Each slot pairs a function type with the full signature text that names its native function, so
// the two must change together. Calling a slot yields the function, hence the double parentheses
// at the call sites.
struct GUIClipWrapperSlots
{
    detail::WrapperSlot<ClipPush> push{"QuarnEngine.GUIClip::INTERNAL_CALL_Push(QuarnEngine.Rect&,QuarnEngine.Vector2&,QuarnEngine.Vector2&,System.Boolean)"};
    detail::WrapperSlot<GUIAction> pop{"QuarnEngine.GUIClip::Pop()"};
    detail::WrapperSlot<ClipPoint> unclip{"QuarnEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<ClipPoint> clip{"QuarnEngine.GUIClip::INTERNAL_CALL_Clip_Vector2(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<ClipGetMatrix> getMatrix{"QuarnEngine.GUIClip::GetMatrix()"};
    detail::WrapperSlot<ClipSetMatrix> setMatrix{"QuarnEngine.GUIClip::INTERNAL_CALL_SetMatrix(QuarnEngine.Matrix4x4&)"};
};
GUIClipWrapperSlots g_GUIClipSlots;
} // namespace

void GUIClip::INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset, bool resetOffset)
{
    g_GUIClipSlots.push()(&screenRect, &scrollOffset, &renderOffset, resetOffset);
}

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    INTERNAL_CALL_Push(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::Pop() { g_GUIClipSlots.pop()(); }
void GUIClip::INTERNAL_CALL_Unclip_Vector2(Vector2& point) { g_GUIClipSlots.unclip()(&point); }
void GUIClip::INTERNAL_CALL_Clip_Vector2(Vector2& point) { g_GUIClipSlots.clip()(&point); }

// The native call rewrites the point in place; as it is a by-value copy, the caller's own point is
// untouched.
Vector2 GUIClip::Unclip(Vector2 point)
{
    INTERNAL_CALL_Unclip_Vector2(point);
    return point;
}

Vector2 GUIClip::Clip(Vector2 point)
{
    INTERNAL_CALL_Clip_Vector2(point);
    return point;
}

Matrix4x4 GUIClip::GetMatrix()
{
    Matrix4x4 matrix;
    g_GUIClipSlots.getMatrix()(&matrix);
    return matrix;
}

void GUIClip::INTERNAL_CALL_SetMatrix(Matrix4x4& matrix) { g_GUIClipSlots.setMatrix()(&matrix); }
void GUIClip::SetMatrix(Matrix4x4 matrix) { INTERNAL_CALL_SetMatrix(matrix); }
} // namespace QuarnEngine

// Only the by-value functions are registered here, not the INTERNAL_CALL forms.
SCRIPT_REGISTER_CLASS(QuarnEngine::GUIClip, "QuarnEngine.dll", "QuarnEngine", "GUIClip")
{
    using QuarnEngine::GUIClip;
    c.Method<&GUIClip::Push>("Push");
    c.Method<&GUIClip::Pop>("Pop");
    c.Method<&GUIClip::Unclip>("Unclip");
    c.Method<&GUIClip::Clip>("Clip");
    c.Method<&GUIClip::GetMatrix>("GetMatrix");
    c.Method<&GUIClip::SetMatrix>("SetMatrix");
}
