// Native implementations of the screen-space GUI elements' script classes (QuarnEngine.GUIElement,
// QuarnEngine.GUITexture, QuarnEngine.GUILayer).
#include "Runtime/Bindings/GUIElementBindings.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/GUIElements/GUILayer.h"
#include "Runtime/GUIElements/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace gui_element_bindings;

namespace
{
template<class T>
T& GUIElementUnwrapAs(Wrapper self, int32_t classID)
{
    Object& object = UnwrapNativeObject(self);
    // A wrapper bound to another class's object has no object of this class behind it.
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowNullReference();
    return static_cast<T&>(object);
}

GUIElement& UnwrapGUIElement(Wrapper self) { return GUIElementUnwrapAs<GUIElement>(self, ClassIDs::GUIElement); }
GUITexture& UnwrapGUITexture(Wrapper self) { return GUIElementUnwrapAs<GUITexture>(self, ClassIDs::GUITexture); }
GUILayer& UnwrapGUILayer(Wrapper self) { return GUIElementUnwrapAs<GUILayer>(self, ClassIDs::GUILayer); }

// The camera's pixel rectangle, or the whole window without a camera.
Rectf GUIElementCameraRect(Wrapper camera)
{
    if (auto* cameraObject = dynamic_cast<Camera*>(GetWrapperCachedPtr(camera)))
        return cameraObject->GetPixelRect();
    CameraRegistry* registry = GetCameraRegistryPtr();
    const Rectf window = registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(0.0f, 0.0f, window.width, window.height);
}

bool GUIElement_HitTest(Wrapper element, const void* screenPosition, Wrapper camera)
{
    const Vector3f& position = *static_cast<const Vector3f*>(screenPosition);
    return UnwrapGUIElement(element).HitTest(position.x, position.y, GUIElementCameraRect(camera));
}

Rectf GUIElement_GetScreenRect(Wrapper self, Wrapper camera) { return UnwrapGUIElement(self).GetScreenRect(GUIElementCameraRect(camera)); }

void GUITexture_GetColor(Wrapper self, void* value) { *static_cast<ColorRGBAf*>(value) = UnwrapGUITexture(self).GetColor(); }
void GUITexture_SetColor(Wrapper self, const void* value) { UnwrapGUITexture(self).SetColor(*static_cast<const ColorRGBAf*>(value)); }
void GUITexture_SetTexture(Wrapper self, Wrapper texture) { UnwrapGUITexture(self).SetTexture(dynamic_cast<Texture*>(GetWrapperCachedPtr(texture))); }
void GUITexture_GetPixelInset(Wrapper self, void* value) { *static_cast<Rectf*>(value) = UnwrapGUITexture(self).GetPixelInset(); }
void GUITexture_SetPixelInset(Wrapper self, const void* value) { UnwrapGUITexture(self).SetPixelInset(*static_cast<const Rectf*>(value)); }

Wrapper GUILayer_HitTest(Wrapper layer, const void* screenPosition)
{
    const Vector3f& position = *static_cast<const Vector3f*>(screenPosition);
    GUIElement* element = UnwrapGUILayer(layer).HitTest(position.x, position.y);
    return element != nullptr ? GetOrCreateScriptingWrapper(element) : nullptr;
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUIElement)
{
    RegisterBinding<GUIElementHitTest>("QuarnEngine.GUIElement::INTERNAL_CALL_HitTest", &GUIElement_HitTest);
    RegisterBinding<GUIElementGetScreenRect>("QuarnEngine.GUIElement::GetScreenRect", &GUIElement_GetScreenRect);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUILayer)
{
    RegisterBinding<GUILayerHitTest>("QuarnEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_HitTest);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUITexture)
{
    RegisterBinding<GUITextureGetValue>("QuarnEngine.GUITexture::INTERNAL_get_color", &GUITexture_GetColor);
    RegisterBinding<GUITextureSetValue>("QuarnEngine.GUITexture::INTERNAL_set_color", &GUITexture_SetColor);
    RegisterBinding<GUITextureSetObject>("QuarnEngine.GUITexture::set_texture", &GUITexture_SetTexture);
    RegisterBinding<GUITextureGetValue>("QuarnEngine.GUITexture::INTERNAL_get_pixelInset", &GUITexture_GetPixelInset);
    RegisterBinding<GUITextureSetValue>("QuarnEngine.GUITexture::INTERNAL_set_pixelInset", &GUITexture_SetPixelInset);
}
