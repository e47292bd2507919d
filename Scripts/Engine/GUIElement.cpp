/*
 * Asks the native side whether a screen position hits the element and which screen rectangle it
 * covers, with an optional camera. The overloads without a camera pass null to the full ones. A
 * hit test then goes through the static INTERNAL_CALL form, while the rectangle query calls its
 * slot directly.
 */
#include "Scripts/Engine/GUIElement.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIElementBindings.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_element_bindings;

// The signature texts name the native functions and must agree with the function types beside
// them.
struct GUIElementWrapperSlots
{
    detail::WrapperSlot<GUIElementHitTest> hitTest{
        "QuarnEngine.GUIElement::INTERNAL_CALL_HitTest(QuarnEngine.GUIElement,QuarnEngine.Vector3&,QuarnEngine.Camera)"};
    detail::WrapperSlot<GUIElementGetScreenRect> getScreenRect{"QuarnEngine.GUIElement::GetScreenRect(QuarnEngine.Camera)"};
};
GUIElementWrapperSlots g_GUIElementSlots;
} // namespace

bool GUIElement::INTERNAL_CALL_HitTest(const scripting::Ref<GUIElement>& self, Vector3& screenPosition, const scripting::Ref<Camera>& camera)
{
    // The native function gets the address of this converted copy, so nothing it writes there
    // would reach the caller's position.
    const Vector3f position = detail::AsNative<Vector3f>(screenPosition);
    return g_GUIElementSlots.hitTest()(self.Get(), &position, camera.Get());
}

bool GUIElement::HitTest(Vector3 screenPosition, const scripting::Ref<Camera>& camera)
{
    return INTERNAL_CALL_HitTest(scripting::Ref<GUIElement>(this), screenPosition, camera);
}

bool GUIElement::HitTest(Vector3 screenPosition) { return HitTest(screenPosition, nullptr); }

Rect GUIElement::GetScreenRect(const scripting::Ref<Camera>& camera)
{
    // The native result is converted to the script-side Rect before it is returned.
    return detail::AsNative<Rect>(g_GUIElementSlots.getScreenRect()(this, camera.Get()));
}

Rect GUIElement::GetScreenRect() { return GetScreenRect(nullptr); }
} // namespace QuarnEngine

// HitTest and GetScreenRect are each overloaded, so the casts are needed to say which overload a
// registration means; the bare name would be ambiguous.
SCRIPT_REGISTER_CLASS(QuarnEngine::GUIElement, "QuarnEngine.dll", "QuarnEngine", "GUIElement")
{
    using QuarnEngine::GUIElement;
    using QuarnEngine::Vector3;
    using CameraRef = const scripting::Ref<QuarnEngine::Camera>&;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&GUIElement::INTERNAL_CALL_HitTest>("INTERNAL_CALL_HitTest", scripting::kMethodPrivate);
    c.Method<static_cast<bool (GUIElement::*)(Vector3, CameraRef)>(&GUIElement::HitTest)>("HitTest");
    c.Method<static_cast<bool (GUIElement::*)(Vector3)>(&GUIElement::HitTest)>("HitTest");
    c.Method<static_cast<QuarnEngine::Rect (GUIElement::*)(CameraRef)>(&GUIElement::GetScreenRect)>("GetScreenRect");
    c.Method<static_cast<QuarnEngine::Rect (GUIElement::*)()>(&GUIElement::GetScreenRect)>("GetScreenRect");
}
