/*
 * Passes a hit test on GUI elements to the native function bound under the name in the slot table,
 * wraps the result as a script reference, and registers the class with the script runtime.
 */
#include "Scripts/Engine/GUILayer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIElementBindings.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/GUIElement.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct GUILayerWrapperSlots
{
    detail::WrapperSlot<gui_element_bindings::GUILayerHitTest> hitTest{
        "QuarnEngine.GUILayer::INTERNAL_CALL_HitTest(QuarnEngine.GUILayer,QuarnEngine.Vector3&)"};
};
GUILayerWrapperSlots g_GUILayerSlots;
} // namespace

scripting::Ref<GUIElement> GUILayer::INTERNAL_CALL_HitTest(const scripting::Ref<GUILayer>& self, Vector3& screenPosition)
{
    // The native side gets a pointer to this local copy, so the caller's position keeps its value
    // although it comes in by non-const reference.
    const Vector3f position = detail::AsNative<Vector3f>(screenPosition);
    return detail::CastReference<GUIElement>(scripting::Ref<scripting::ScriptObject>(g_GUILayerSlots.hitTest()(self.Get(), &position)));
}

scripting::Ref<GUIElement> GUILayer::HitTest(Vector3 screenPosition)
{
    // screenPosition is this method's own copy, which lets it bind to the non-const reference.
    return INTERNAL_CALL_HitTest(scripting::Ref<GUILayer>(this), screenPosition);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayer, "QuarnEngine.dll", "QuarnEngine", "GUILayer")
{
    using QuarnEngine::GUILayer;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&GUILayer::INTERNAL_CALL_HitTest>("INTERNAL_CALL_HitTest", scripting::kMethodPrivate);
    c.Method<&GUILayer::HitTest>("HitTest");
}
