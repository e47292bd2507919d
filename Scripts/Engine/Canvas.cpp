/*
 * Gives scripts their Canvas class by passing property reads and writes to native functions, and
 * registers that class and its RenderMode enum with the script runtime. A call enters a Canvas
 * method, takes the native function from its slot in g_CanvasSlots, and calls it with this object,
 * converting enums, booleans, object references and rectangles on the way. The canvas settings are
 * not stored here; the one piece of state this code holds is the static willRenderCanvases
 * listener chain, shared by all canvases. Listeners are combined into that chain, and
 * UpdateCanvasesNow runs them through SendWillRenderCanvases.
 */
#include "Scripts/Engine/Canvas.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/CanvasBindings.h"
#include "Runtime/Math/Rectf.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"

namespace QuarnEngine
{
namespace
{
namespace canvasNatives = canvas_bindings;

// One slot per native function, each pairing a C++ function type with the script signature text it
// stands for. The type decides how the function is called, so it must agree with the native behind
// that signature. Enums, booleans and plain integers share GetInt and SetInt, which is why the
// signature text, not the type, tells two such slots apart.
struct CanvasWrapperSlots
{
    detail::WrapperSlot<canvasNatives::GetInt> getRenderMode{"QuarnEngine.Canvas::get_renderMode()"};
    detail::WrapperSlot<canvasNatives::SetInt> setRenderMode{"QuarnEngine.Canvas::set_renderMode(QuarnEngine.RenderMode)"};
    detail::WrapperSlot<canvasNatives::GetInt> getIsRootCanvas{"QuarnEngine.Canvas::get_isRootCanvas()"};
    detail::WrapperSlot<canvasNatives::GetObject> getWorldCamera{"QuarnEngine.Canvas::get_worldCamera()"};
    detail::WrapperSlot<canvasNatives::SetObject> setWorldCamera{"QuarnEngine.Canvas::set_worldCamera(QuarnEngine.Camera)"};
    // The only slot here whose native writes its result through a reference parameter, hence the
    // INTERNAL_ signature with Rect& in place of a plain getter.
    detail::WrapperSlot<canvasNatives::GetRect> getPixelRect{"QuarnEngine.Canvas::INTERNAL_get_pixelRect(QuarnEngine.Rect&)"};
    detail::WrapperSlot<canvasNatives::GetFloat> getScaleFactor{"QuarnEngine.Canvas::get_scaleFactor()"};
    detail::WrapperSlot<canvasNatives::SetFloat> setScaleFactor{"QuarnEngine.Canvas::set_scaleFactor(System.Single)"};
    detail::WrapperSlot<canvasNatives::GetFloat> getReferencePixelsPerUnit{"QuarnEngine.Canvas::get_referencePixelsPerUnit()"};
    detail::WrapperSlot<canvasNatives::SetFloat> setReferencePixelsPerUnit{"QuarnEngine.Canvas::set_referencePixelsPerUnit(System.Single)"};
    detail::WrapperSlot<canvasNatives::GetInt> getOverridePixelPerfect{"QuarnEngine.Canvas::get_overridePixelPerfect()"};
    detail::WrapperSlot<canvasNatives::SetInt> setOverridePixelPerfect{"QuarnEngine.Canvas::set_overridePixelPerfect(System.Boolean)"};
    detail::WrapperSlot<canvasNatives::GetInt> getPixelPerfect{"QuarnEngine.Canvas::get_pixelPerfect()"};
    detail::WrapperSlot<canvasNatives::SetInt> setPixelPerfect{"QuarnEngine.Canvas::set_pixelPerfect(System.Boolean)"};
    detail::WrapperSlot<canvasNatives::GetFloat> getPlaneDistance{"QuarnEngine.Canvas::get_planeDistance()"};
    detail::WrapperSlot<canvasNatives::SetFloat> setPlaneDistance{"QuarnEngine.Canvas::set_planeDistance(System.Single)"};
    detail::WrapperSlot<canvasNatives::GetInt> getRenderOrder{"QuarnEngine.Canvas::get_renderOrder()"};
    detail::WrapperSlot<canvasNatives::GetInt> getOverrideSorting{"QuarnEngine.Canvas::get_overrideSorting()"};
    detail::WrapperSlot<canvasNatives::SetInt> setOverrideSorting{"QuarnEngine.Canvas::set_overrideSorting(System.Boolean)"};
    detail::WrapperSlot<canvasNatives::GetInt> getSortingOrder{"QuarnEngine.Canvas::get_sortingOrder()"};
    detail::WrapperSlot<canvasNatives::SetInt> setSortingOrder{"QuarnEngine.Canvas::set_sortingOrder(System.Int32)"};
    detail::WrapperSlot<canvasNatives::GetInt> getSortingLayerID{"QuarnEngine.Canvas::get_sortingLayerID()"};
    detail::WrapperSlot<canvasNatives::SetInt> setSortingLayerID{"QuarnEngine.Canvas::set_sortingLayerID(System.Int32)"};
    detail::WrapperSlot<canvasNatives::GetInt> getCachedSortingLayerValue{"QuarnEngine.Canvas::get_cachedSortingLayerValue()"};
    detail::WrapperSlot<canvasNatives::GetString> getSortingLayerName{"QuarnEngine.Canvas::get_sortingLayerName()"};
    detail::WrapperSlot<canvasNatives::SetString> setSortingLayerName{"QuarnEngine.Canvas::set_sortingLayerName(System.String)"};
    // The two material getters are static in script, so their function type takes no canvas.
    detail::WrapperSlot<canvasNatives::GetStaticObject> getDefaultCanvasMaterial{"QuarnEngine.Canvas::GetDefaultCanvasMaterial()"};
    detail::WrapperSlot<canvasNatives::GetStaticObject> getDefaultCanvasTextMaterial{"QuarnEngine.Canvas::GetDefaultCanvasTextMaterial()"};
};
CanvasWrapperSlots g_CanvasSlots;
} // namespace

// Starts empty and belongs to the class, not to a canvas: a listener added once is called for the
// whole set, with no argument to say which canvas is meant.
scripting::Ref<Canvas::WillRenderCanvases> Canvas::willRenderCanvases;

// The first pair of parentheses fetches the native function from the slot, the second calls it on
// this canvas; the other accessors follow the same pattern. The enum crosses as its integer value
// without a range check, so the enumerators must keep the numbers the native side uses.
RenderMode Canvas::get_renderMode() { return static_cast<RenderMode>(g_CanvasSlots.getRenderMode()(this)); }
void Canvas::set_renderMode(RenderMode value) { g_CanvasSlots.setRenderMode()(this, static_cast<int32_t>(value)); }
// Booleans cross as integers: any non-zero answer reads as true, and the setters below send
// exactly 1 or 0.
bool Canvas::get_isRootCanvas() { return g_CanvasSlots.getIsRootCanvas()(this) != 0; }
scripting::Ref<Camera> Canvas::get_worldCamera()
{
    // The native hands back an untyped script object, so it is first wrapped in a general
    // reference and then cast to Camera, which get_worldCamera promises its callers.
    return detail::CastReference<Camera>(scripting::Ref<scripting::ScriptObject>(g_CanvasSlots.getWorldCamera()(this)));
}
// Passes the bare object pointer; the caller's reference keeps the camera alive during the call.
void Canvas::set_worldCamera(const scripting::Ref<Camera>& value) { g_CanvasSlots.setWorldCamera()(this, value.Get()); }
Rect Canvas::get_pixelRect()
{
    // The native fills this local through its address, and the math type Rectf is then converted
    // to the script type Rect. The two must therefore keep matching layouts.
    Rectf value{};
    g_CanvasSlots.getPixelRect()(this, &value);
    return detail::AsNative<Rect>(value);
}
float Canvas::get_scaleFactor() { return g_CanvasSlots.getScaleFactor()(this); }
void Canvas::set_scaleFactor(float value) { g_CanvasSlots.setScaleFactor()(this, value); }
float Canvas::get_referencePixelsPerUnit() { return g_CanvasSlots.getReferencePixelsPerUnit()(this); }
void Canvas::set_referencePixelsPerUnit(float value) { g_CanvasSlots.setReferencePixelsPerUnit()(this, value); }
bool Canvas::get_overridePixelPerfect() { return g_CanvasSlots.getOverridePixelPerfect()(this) != 0; }
void Canvas::set_overridePixelPerfect(bool value) { g_CanvasSlots.setOverridePixelPerfect()(this, value ? 1 : 0); }
bool Canvas::get_pixelPerfect() { return g_CanvasSlots.getPixelPerfect()(this) != 0; }
void Canvas::set_pixelPerfect(bool value) { g_CanvasSlots.setPixelPerfect()(this, value ? 1 : 0); }
float Canvas::get_planeDistance() { return g_CanvasSlots.getPlaneDistance()(this); }
void Canvas::set_planeDistance(float value) { g_CanvasSlots.setPlaneDistance()(this, value); }
int32_t Canvas::get_renderOrder() { return g_CanvasSlots.getRenderOrder()(this); }
bool Canvas::get_overrideSorting() { return g_CanvasSlots.getOverrideSorting()(this) != 0; }
void Canvas::set_overrideSorting(bool value) { g_CanvasSlots.setOverrideSorting()(this, value ? 1 : 0); }
int32_t Canvas::get_sortingOrder() { return g_CanvasSlots.getSortingOrder()(this); }
void Canvas::set_sortingOrder(int32_t value) { g_CanvasSlots.setSortingOrder()(this, value); }
int32_t Canvas::get_sortingLayerID() { return g_CanvasSlots.getSortingLayerID()(this); }
void Canvas::set_sortingLayerID(int32_t value) { g_CanvasSlots.setSortingLayerID()(this, value); }
int32_t Canvas::get_cachedSortingLayerValue() { return g_CanvasSlots.getCachedSortingLayerValue()(this); }
std::string Canvas::get_sortingLayerName() { return g_CanvasSlots.getSortingLayerName()(this); }
// Only the character pointer is passed, without a length. It stays valid just as long as the
// string is unchanged, here for the duration of the call.
void Canvas::set_sortingLayerName(const std::string& value) { g_CanvasSlots.setSortingLayerName()(this, value.c_str()); }

scripting::Ref<Material> Canvas::GetDefaultCanvasMaterial()
{
    // There is no canvas to pass, so the second call has no arguments; the result is cast in the
    // same way as the world camera.
    return detail::CastReference<Material>(scripting::Ref<scripting::ScriptObject>(g_CanvasSlots.getDefaultCanvasMaterial()()));
}
scripting::Ref<Material> Canvas::GetDefaultCanvasTextMaterial()
{
    return detail::CastReference<Material>(scripting::Ref<scripting::ScriptObject>(g_CanvasSlots.getDefaultCanvasTextMaterial()()));
}

void Canvas::add_willRenderCanvases(const scripting::Ref<WillRenderCanvases>& listener)
{
    // The combined chain has to be stored back, otherwise the new listener would be lost. With A
    // already in the slot, adding B leaves a chain that runs A, then B. The first add combines
    // with an empty slot.
    willRenderCanvases = WillRenderCanvases::Combine(willRenderCanvases, listener);
}

void Canvas::remove_willRenderCanvases(const scripting::Ref<WillRenderCanvases>& listener)
{
    // As with adding, the slot changes only through this assignment, so a send already under way
    // keeps the chain it took.
    willRenderCanvases = WillRenderCanvases::Remove(willRenderCanvases, listener);
}

// Does nothing while no listener is set. Exceptions are not caught here, so one that leaves Invoke
// reaches the caller.
void Canvas::SendWillRenderCanvases()
{
    // Held for the call: a listener may remove itself.
    if (scripting::Ref<WillRenderCanvases> listeners = willRenderCanvases)
        listeners->Invoke();
}

// The public way for scripts to run the listeners at once: the call is synchronous, and they have
// finished when it returns normally.
void Canvas::UpdateCanvasesNow()
{
    SendWillRenderCanvases();
}
} // namespace QuarnEngine

// Ties each script-visible enumerator name to the C++ value, so both sides share the same numbers.
SCRIPT_REGISTER_CLASS(QuarnEngine::RenderMode, "QuarnEngine.dll", "QuarnEngine", "RenderMode")
{
    using QuarnEngine::RenderMode;
    c.Item("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay).Item("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera);
    c.Item("WorldSpace", RenderMode::WorldSpace);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Canvas, "QuarnEngine.dll", "QuarnEngine", "Canvas")
{
    using QuarnEngine::Canvas;
    // The event accessors pass these flags explicitly, so public access has to be named along with
    // the special-name mark.
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Behaviour>();
    // Registers the address of the C++ static, so runtime and C++ code work on the same chain. It
    // is private to scripts, which go through the add and remove accessors below.
    c.StaticField("willRenderCanvases", &Canvas::willRenderCanvases, scripting::kFieldPrivate);
    c.Property<&Canvas::get_renderMode, &Canvas::set_renderMode>("renderMode");
    // Registered with a getter alone, so scripts can read it but not assign it; the same holds for
    // pixelRect, renderOrder and cachedSortingLayerValue.
    c.Property<&Canvas::get_isRootCanvas>("isRootCanvas");
    c.Property<&Canvas::get_worldCamera, &Canvas::set_worldCamera>("worldCamera");
    c.Property<&Canvas::get_pixelRect>("pixelRect");
    c.Property<&Canvas::get_scaleFactor, &Canvas::set_scaleFactor>("scaleFactor");
    c.Property<&Canvas::get_referencePixelsPerUnit, &Canvas::set_referencePixelsPerUnit>("referencePixelsPerUnit");
    c.Property<&Canvas::get_overridePixelPerfect, &Canvas::set_overridePixelPerfect>("overridePixelPerfect");
    c.Property<&Canvas::get_pixelPerfect, &Canvas::set_pixelPerfect>("pixelPerfect");
    c.Property<&Canvas::get_planeDistance, &Canvas::set_planeDistance>("planeDistance");
    c.Property<&Canvas::get_renderOrder>("renderOrder");
    c.Property<&Canvas::get_overrideSorting, &Canvas::set_overrideSorting>("overrideSorting");
    c.Property<&Canvas::get_sortingOrder, &Canvas::set_sortingOrder>("sortingOrder");
    c.Property<&Canvas::get_sortingLayerID, &Canvas::set_sortingLayerID>("sortingLayerID");
    c.Property<&Canvas::get_cachedSortingLayerValue>("cachedSortingLayerValue");
    c.Property<&Canvas::get_sortingLayerName, &Canvas::set_sortingLayerName>("sortingLayerName");
    c.Method<&Canvas::GetDefaultCanvasMaterial>("GetDefaultCanvasMaterial");
    c.Method<&Canvas::GetDefaultCanvasTextMaterial>("GetDefaultCanvasTextMaterial");
    c.Method<&Canvas::add_willRenderCanvases>("add_willRenderCanvases", kSpecial);
    c.Method<&Canvas::remove_willRenderCanvases>("remove_willRenderCanvases", kSpecial);
    // Private in script, where UpdateCanvasesNow is the public entry to the same work.
    c.Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases", scripting::kMethodPrivate);
    c.Method<&Canvas::UpdateCanvasesNow>("UpdateCanvasesNow");
}
