// Native implementations of QuarnEngine.Canvas, QuarnEngine.CanvasGroup, QuarnEngine.CanvasRenderer and
// QuarnEngine.RectTransformUtility: the canvas back end as scripts reach it.
#include "Runtime/Bindings/CanvasBindings.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/UIVertex.h"

using namespace canvas_bindings;

namespace
{
template<class T>
T& UnwrapAs(Wrapper self, int32_t classID, const char* className)
{
    Object& object = UnwrapNativeObject(self);
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowArgumentException("The object is not a %s", className);
    return static_cast<T&>(object);
}

UI::Canvas& UnwrapCanvas(Wrapper self) { return UnwrapAs<UI::Canvas>(self, ClassIDs::Canvas, "Canvas"); }
UI::CanvasGroup& UnwrapCanvasGroup(Wrapper self) { return UnwrapAs<UI::CanvasGroup>(self, ClassIDs::CanvasGroup, "CanvasGroup"); }
UI::CanvasRenderer& UnwrapCanvasRenderer(Wrapper self)
{
    return UnwrapAs<UI::CanvasRenderer>(self, ClassIDs::CanvasRenderer, "CanvasRenderer");
}

// An object argument: null for a null reference, a destroyed object or one of another class.
template<class T>
T* ObjectArgument(Wrapper wrapper, int32_t classID)
{
    Object* object = GetWrapperCachedPtr(wrapper);
    return object != nullptr && IsDerivedFrom(object->GetClassID(), classID) ? static_cast<T*>(object) : nullptr;
}

int32_t InstanceIDArgument(Wrapper wrapper)
{
    Object* object = GetWrapperCachedPtr(wrapper);
    return object != nullptr ? object->GetInstanceID() : 0;
}

int32_t Flag(bool value) { return value ? 1 : 0; }

// The vertices of a script list or array of QuarnEngine.UIVertex, read in place. Anything that is not a
// collection of 60-byte value elements is refused with an argument exception.
const UIVertex* VertexElements(Wrapper collection, int32_t& count)
{
    count = 0;
    if (collection == nullptr)
        return nullptr;
    const scripting::ScriptClass* scriptClass = collection->GetClass();
    const scripting::CollectionOps* ops = scriptClass != nullptr ? scriptClass->GetCollectionOps() : nullptr;
    const scripting::ScriptClass* element = scriptClass != nullptr ? scriptClass->GetElementClass() : nullptr;
    // A generic list names its element type as its one generic argument, not as an array element.
    if (element == nullptr && scriptClass != nullptr && scriptClass->GetGenericArguments().size() == 1)
        element = scriptClass->GetGenericArguments()[0];
    if (ops == nullptr || ops->count == nullptr || ops->elementAddress == nullptr || element == nullptr ||
        !element->IsValueType() || element->GetInstanceSize() != sizeof(UIVertex))
        ThrowArgumentException("The vertices must be a list or array of UIVertex");
    count = ops->count(collection);
    return count > 0 ? static_cast<const UIVertex*>(ops->elementAddress(collection, 0)) : nullptr;
}

// ---- QuarnEngine.Canvas ----

int32_t Canvas_GetRenderMode(Wrapper self) { return UnwrapCanvas(self).GetRenderMode(); }
void Canvas_SetRenderMode(Wrapper self, int32_t mode) { UnwrapCanvas(self).SetRenderMode(mode); }
int32_t Canvas_GetIsRootCanvas(Wrapper self) { return Flag(UnwrapCanvas(self).IsRootCanvas()); }
Wrapper Canvas_GetWorldCamera(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapCanvas(self).GetCamera()); }
void Canvas_SetWorldCamera(Wrapper self, Wrapper camera)
{
    UnwrapCanvas(self).SetCamera(ObjectArgument<Camera>(camera, ClassIDs::Camera));
}
void Canvas_GetPixelRect(Wrapper self, Rectf* out) { *out = UnwrapCanvas(self).GetPixelRect(); }
float Canvas_GetScaleFactor(Wrapper self) { return UnwrapCanvas(self).GetScaleFactor(); }
void Canvas_SetScaleFactor(Wrapper self, float value) { UnwrapCanvas(self).SetScaleFactor(value); }
float Canvas_GetReferencePixelsPerUnit(Wrapper self) { return UnwrapCanvas(self).GetReferencePixelsPerUnit(); }
void Canvas_SetReferencePixelsPerUnit(Wrapper self, float value) { UnwrapCanvas(self).SetReferencePixelsPerUnit(value); }
int32_t Canvas_GetOverridePixelPerfect(Wrapper self) { return Flag(UnwrapCanvas(self).GetOverridePixelPerfect()); }
void Canvas_SetOverridePixelPerfect(Wrapper self, int32_t value) { UnwrapCanvas(self).SetOverridePixelPerfect(value != 0); }
int32_t Canvas_GetPixelPerfect(Wrapper self) { return Flag(UnwrapCanvas(self).GetPixelPerfect()); }
void Canvas_SetPixelPerfect(Wrapper self, int32_t value) { UnwrapCanvas(self).SetPixelPerfect(value != 0); }
float Canvas_GetPlaneDistance(Wrapper self) { return UnwrapCanvas(self).GetPlaneDistance(); }
void Canvas_SetPlaneDistance(Wrapper self, float value) { UnwrapCanvas(self).SetPlaneDistance(value); }
int32_t Canvas_GetRenderOrder(Wrapper self) { return UnwrapCanvas(self).GetRenderOrder(); }
int32_t Canvas_GetOverrideSorting(Wrapper self) { return Flag(UnwrapCanvas(self).GetOverrideSorting()); }
void Canvas_SetOverrideSorting(Wrapper self, int32_t value) { UnwrapCanvas(self).SetOverrideSorting(value != 0); }
int32_t Canvas_GetSortingOrder(Wrapper self) { return UnwrapCanvas(self).GetSortingOrder(); }
void Canvas_SetSortingOrder(Wrapper self, int32_t value) { UnwrapCanvas(self).SetSortingOrder(value); }
int32_t Canvas_GetSortingLayerID(Wrapper self) { return UnwrapCanvas(self).GetSortingLayerID(); }
void Canvas_SetSortingLayerID(Wrapper self, int32_t value) { UnwrapCanvas(self).SetSortingLayerID(value); }
int32_t Canvas_GetCachedSortingLayerValue(Wrapper self) { return UnwrapCanvas(self).GetSortingLayerValue(); }
std::string Canvas_GetSortingLayerName(Wrapper self) { return UnwrapCanvas(self).GetSortingLayerName(); }
void Canvas_SetSortingLayerName(Wrapper self, const char* name)
{
    UnwrapCanvas(self).SetSortingLayerName(name != nullptr ? name : "");
}
Wrapper Canvas_GetDefaultCanvasMaterial() { return GetOrCreateScriptingWrapper(UI::Canvas::GetDefaultCanvasMaterial()); }
Wrapper Canvas_GetDefaultCanvasTextMaterial() { return GetOrCreateScriptingWrapper(UI::Canvas::GetDefaultCanvasTextMaterial()); }

// ---- QuarnEngine.CanvasGroup ----

float CanvasGroup_GetAlpha(Wrapper self) { return UnwrapCanvasGroup(self).GetAlpha(); }
void CanvasGroup_SetAlpha(Wrapper self, float value) { UnwrapCanvasGroup(self).SetAlpha(value); }
int32_t CanvasGroup_GetInteractable(Wrapper self) { return Flag(UnwrapCanvasGroup(self).GetInteractable()); }
void CanvasGroup_SetInteractable(Wrapper self, int32_t value) { UnwrapCanvasGroup(self).SetInteractable(value != 0); }
int32_t CanvasGroup_GetBlocksRaycasts(Wrapper self) { return Flag(UnwrapCanvasGroup(self).GetBlocksRaycasts()); }
void CanvasGroup_SetBlocksRaycasts(Wrapper self, int32_t value) { UnwrapCanvasGroup(self).SetBlocksRaycasts(value != 0); }
int32_t CanvasGroup_GetIgnoreParentGroups(Wrapper self) { return Flag(UnwrapCanvasGroup(self).GetIgnoreParentGroups()); }
void CanvasGroup_SetIgnoreParentGroups(Wrapper self, int32_t value)
{
    UnwrapCanvasGroup(self).SetIgnoreParentGroups(value != 0);
}

// ---- QuarnEngine.CanvasRenderer ----

void CanvasRenderer_SetColor(Wrapper renderer, const ColorRGBAf* color) { UnwrapCanvasRenderer(renderer).SetColor(*color); }
ColorRGBAf CanvasRenderer_GetColor(Wrapper self) { return UnwrapCanvasRenderer(self).GetColor(); }
void CanvasRenderer_SetIsMask(Wrapper self, int32_t value) { UnwrapCanvasRenderer(self).SetIsMask(value != 0); }
void CanvasRenderer_SetMaterial(Wrapper self, Wrapper material, Wrapper texture)
{
    UI::CanvasRenderer& renderer = UnwrapCanvasRenderer(self);
    renderer.SetMaterial(InstanceIDArgument(material), InstanceIDArgument(texture));
}
void CanvasRenderer_SetVerticesInternal(Wrapper self, Wrapper vertexList)
{
    UI::CanvasRenderer& renderer = UnwrapCanvasRenderer(self);
    int32_t count = 0;
    const UIVertex* vertices = VertexElements(vertexList, count);
    renderer.SetVertices(vertices, count);
}
void CanvasRenderer_SetVerticesInternalArray(Wrapper self, Wrapper vertexArray, int32_t count)
{
    UI::CanvasRenderer& renderer = UnwrapCanvasRenderer(self);
    int32_t length = 0;
    const UIVertex* vertices = VertexElements(vertexArray, length);
    const int32_t used = std::min(count, length);
    // A negative count sets nothing at all.
    if (used < 0)
        return;
    renderer.SetVertices(vertices, used);
}
void CanvasRenderer_Clear(Wrapper self) { UnwrapCanvasRenderer(self).Clear(); }
int32_t CanvasRenderer_GetAbsoluteDepth(Wrapper self) { return UnwrapCanvasRenderer(self).GetAbsoluteDepth(); }

// ---- QuarnEngine.RectTransformUtility ----

int32_t RectTransformUtility_RectangleContainsScreenPoint(Wrapper rect, const Vector2f* screenPoint, Wrapper camera)
{
    RectTransform* rectTransform = ObjectArgument<RectTransform>(rect, ClassIDs::RectTransform);
    return Flag(UI::RectangleContainsScreenPoint(rectTransform, *screenPoint, ObjectArgument<Camera>(camera, ClassIDs::Camera)));
}
Vector2f RectTransformUtility_PixelAdjustPoint(const Vector2f* point, Wrapper element, Wrapper canvas, Vector2f* result)
{
    const Vector2f adjusted = UI::PixelAdjustPoint(*point, ObjectArgument<Transform>(element, ClassIDs::Transform),
                                                   ObjectArgument<UI::Canvas>(canvas, ClassIDs::Canvas));
    if (result != nullptr)
        *result = adjusted;
    return adjusted;
}
Rectf RectTransformUtility_PixelAdjustRect(Wrapper rect, Wrapper canvas)
{
    return UI::PixelAdjustRect(ObjectArgument<RectTransform>(rect, ClassIDs::RectTransform),
                               ObjectArgument<UI::Canvas>(canvas, ClassIDs::Canvas));
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Canvas)
{
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_renderMode", &Canvas_GetRenderMode);
    RegisterBinding<SetInt>("QuarnEngine.Canvas::set_renderMode", &Canvas_SetRenderMode);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_isRootCanvas", &Canvas_GetIsRootCanvas);
    RegisterBinding<GetObject>("QuarnEngine.Canvas::get_worldCamera", &Canvas_GetWorldCamera);
    RegisterBinding<SetObject>("QuarnEngine.Canvas::set_worldCamera", &Canvas_SetWorldCamera);
    RegisterBinding<GetRect>("QuarnEngine.Canvas::INTERNAL_get_pixelRect", &Canvas_GetPixelRect);
    RegisterBinding<GetFloat>("QuarnEngine.Canvas::get_scaleFactor", &Canvas_GetScaleFactor);
    RegisterBinding<SetFloat>("QuarnEngine.Canvas::set_scaleFactor", &Canvas_SetScaleFactor);
    RegisterBinding<GetFloat>("QuarnEngine.Canvas::get_referencePixelsPerUnit", &Canvas_GetReferencePixelsPerUnit);
    RegisterBinding<SetFloat>("QuarnEngine.Canvas::set_referencePixelsPerUnit", &Canvas_SetReferencePixelsPerUnit);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_overridePixelPerfect", &Canvas_GetOverridePixelPerfect);
    RegisterBinding<SetInt>("QuarnEngine.Canvas::set_overridePixelPerfect", &Canvas_SetOverridePixelPerfect);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_pixelPerfect", &Canvas_GetPixelPerfect);
    RegisterBinding<SetInt>("QuarnEngine.Canvas::set_pixelPerfect", &Canvas_SetPixelPerfect);
    RegisterBinding<GetFloat>("QuarnEngine.Canvas::get_planeDistance", &Canvas_GetPlaneDistance);
    RegisterBinding<SetFloat>("QuarnEngine.Canvas::set_planeDistance", &Canvas_SetPlaneDistance);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_renderOrder", &Canvas_GetRenderOrder);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_overrideSorting", &Canvas_GetOverrideSorting);
    RegisterBinding<SetInt>("QuarnEngine.Canvas::set_overrideSorting", &Canvas_SetOverrideSorting);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_sortingOrder", &Canvas_GetSortingOrder);
    RegisterBinding<SetInt>("QuarnEngine.Canvas::set_sortingOrder", &Canvas_SetSortingOrder);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_sortingLayerID", &Canvas_GetSortingLayerID);
    RegisterBinding<SetInt>("QuarnEngine.Canvas::set_sortingLayerID", &Canvas_SetSortingLayerID);
    RegisterBinding<GetInt>("QuarnEngine.Canvas::get_cachedSortingLayerValue", &Canvas_GetCachedSortingLayerValue);
    RegisterBinding<GetString>("QuarnEngine.Canvas::get_sortingLayerName", &Canvas_GetSortingLayerName);
    RegisterBinding<SetString>("QuarnEngine.Canvas::set_sortingLayerName", &Canvas_SetSortingLayerName);
    RegisterBinding<GetStaticObject>("QuarnEngine.Canvas::GetDefaultCanvasMaterial", &Canvas_GetDefaultCanvasMaterial);
    RegisterBinding<GetStaticObject>("QuarnEngine.Canvas::GetDefaultCanvasTextMaterial", &Canvas_GetDefaultCanvasTextMaterial);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_CanvasGroup)
{
    RegisterBinding<GetFloat>("QuarnEngine.CanvasGroup::get_alpha", &CanvasGroup_GetAlpha);
    RegisterBinding<SetFloat>("QuarnEngine.CanvasGroup::set_alpha", &CanvasGroup_SetAlpha);
    RegisterBinding<GetInt>("QuarnEngine.CanvasGroup::get_interactable", &CanvasGroup_GetInteractable);
    RegisterBinding<SetInt>("QuarnEngine.CanvasGroup::set_interactable", &CanvasGroup_SetInteractable);
    RegisterBinding<GetInt>("QuarnEngine.CanvasGroup::get_blocksRaycasts", &CanvasGroup_GetBlocksRaycasts);
    RegisterBinding<SetInt>("QuarnEngine.CanvasGroup::set_blocksRaycasts", &CanvasGroup_SetBlocksRaycasts);
    RegisterBinding<GetInt>("QuarnEngine.CanvasGroup::get_ignoreParentGroups", &CanvasGroup_GetIgnoreParentGroups);
    RegisterBinding<SetInt>("QuarnEngine.CanvasGroup::set_ignoreParentGroups", &CanvasGroup_SetIgnoreParentGroups);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_CanvasRenderer)
{
    RegisterBinding<SetColorFn>("QuarnEngine.CanvasRenderer::INTERNAL_CALL_SetColor", &CanvasRenderer_SetColor);
    RegisterBinding<GetColorFn>("QuarnEngine.CanvasRenderer::GetColor", &CanvasRenderer_GetColor);
    RegisterBinding<SetInt>("QuarnEngine.CanvasRenderer::set_isMask", &CanvasRenderer_SetIsMask);
    RegisterBinding<SetMaterialFn>("QuarnEngine.CanvasRenderer::SetMaterial", &CanvasRenderer_SetMaterial);
    RegisterBinding<SetVerticesListFn>("QuarnEngine.CanvasRenderer::SetVerticesInternal", &CanvasRenderer_SetVerticesInternal);
    RegisterBinding<SetVerticesArrayFn>("QuarnEngine.CanvasRenderer::SetVerticesInternalArray", &CanvasRenderer_SetVerticesInternalArray);
    RegisterBinding<Action>("QuarnEngine.CanvasRenderer::Clear", &CanvasRenderer_Clear);
    RegisterBinding<GetInt>("QuarnEngine.CanvasRenderer::get_absoluteDepth", &CanvasRenderer_GetAbsoluteDepth);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_RectTransformUtility)
{
    RegisterBinding<ContainsScreenPointFn>("QuarnEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                                           &RectTransformUtility_RectangleContainsScreenPoint);
    RegisterBinding<PixelAdjustPointFn>("QuarnEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
                                        &RectTransformUtility_PixelAdjustPoint);
    RegisterBinding<PixelAdjustRectFn>("QuarnEngine.RectTransformUtility::PixelAdjustRect", &RectTransformUtility_PixelAdjustRect);
}
