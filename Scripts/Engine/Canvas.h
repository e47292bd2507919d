#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class Camera;
class Material;

// How a canvas tree reaches the screen; the values are the native canvas's.
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

// The root of a tree of UI elements. Everything but the static event lives on the native canvas; a
// member of a canvas whose native object is gone raises System.NullReferenceException.
class Canvas : public Behaviour
{
public:
    using WillRenderCanvases = scripting::Delegate<void()>;

    RenderMode get_renderMode();
    void set_renderMode(RenderMode value);
    bool get_isRootCanvas();
    scripting::Ref<Camera> get_worldCamera();
    void set_worldCamera(const scripting::Ref<Camera>& value);
    Rect get_pixelRect();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_overridePixelPerfect();
    void set_overridePixelPerfect(bool value);
    bool get_pixelPerfect();
    void set_pixelPerfect(bool value);
    float get_planeDistance();
    void set_planeDistance(float value);
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    int32_t get_cachedSortingLayerValue();
    std::string get_sortingLayerName();
    void set_sortingLayerName(const std::string& value);

    // The engine's materials for UI geometry and UI text.
    static scripting::Ref<Material> GetDefaultCanvasMaterial();
    static scripting::Ref<Material> GetDefaultCanvasTextMaterial();

    static void add_willRenderCanvases(const scripting::Ref<WillRenderCanvases>& listener);
    static void remove_willRenderCanvases(const scripting::Ref<WillRenderCanvases>& listener);
    // Raised by the native side, by name, just before canvases are drawn. Listeners run in the order
    // added; an exception from one ends the call and reaches the caller.
    static void SendWillRenderCanvases();
    // Raises willRenderCanvases now.
    static void UpdateCanvasesNow();

    static scripting::Ref<WillRenderCanvases> willRenderCanvases;
};
} // namespace QuarnEngine
