// Native implementations of the screen-space GUI elements' script classes (QuarnEngine.GUIElement,
// QuarnEngine.GUITexture, QuarnEngine.GUILayer) and of QuarnEngine.Gradient.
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
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace gui_element_bindings;

namespace
{
// Connects script calls on screen elements and gradients to their native objects. Element, texture
// and layer calls unwrap self through GUIElementUnwrapAs, which tests the class ID before casting,
// while a camera or texture argument is looked up leniently and may come out null. Gradients
// follow another path: the record hangs on the script object's handlePtr, so Init has to run
// before Evaluate, and Cleanup ends its life. Evaluate converts the time to 16 bits, lets
// GradientSpanAt pick two neighbouring keys and GradientMix blend them byte by byte. The
// registration blocks at the end bind these functions to script names.
template<class T>
T& GUIElementUnwrapAs(Wrapper self, int32_t classID)
{
    Object& object = UnwrapNativeObject(self);
    // A wrapper bound to another class's object has no object of this class behind it.
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowNullReference();
    // static_cast checks nothing at run time, so it is valid only because the class ID test above
    // has already passed.
    return static_cast<T&>(object);
}

// In these three helpers the C++ type and the class ID must name the same class, or the check
// would pass for one type and the cast produce another.
GUIElement& UnwrapGUIElement(Wrapper self) { return GUIElementUnwrapAs<GUIElement>(self, ClassIDs::GUIElement); }
GUITexture& UnwrapGUITexture(Wrapper self) { return GUIElementUnwrapAs<GUITexture>(self, ClassIDs::GUITexture); }
GUILayer& UnwrapGUILayer(Wrapper self) { return GUIElementUnwrapAs<GUILayer>(self, ClassIDs::GUILayer); }

// The whole window from the origin, which stands for the camera when there is none.
Rectf GUIElementWholeWindow()
{
    // Without a registry the result is an empty rectangle. Otherwise only the size survives: a
    // window at (100, 50) measuring 1280 by 720 gives (0, 0, 1280, 720).
    CameraRegistry* registry = GetCameraRegistryPtr();
    const Rectf window = registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(0.0f, 0.0f, window.width, window.height);
}

// The camera's pixel rectangle, or the whole window without a camera.
Rectf GUIElementCameraRect(Wrapper camera)
{
    // An object that is not a Camera also ends up with the whole window, because the failed cast
    // yields null instead of an error.
    if (auto* cameraObject = dynamic_cast<Camera*>(GetWrapperCachedPtr(camera)))
        return cameraObject->GetPixelRect();
    return GUIElementWholeWindow();
}

// The hit test measures the element in the camera's rectangle in screen pixels, the window's origin
// included.
bool GUIElement_HitTest(Wrapper element, const void* screenPosition, Wrapper camera)
{
    // The pointer is read unchecked as a Vector3f, and only x and y take part in the test.
    const Vector3f& position = *static_cast<const Vector3f*>(screenPosition);
    auto* cameraObject = dynamic_cast<Camera*>(GetWrapperCachedPtr(camera));
    const Rectf cameraRect = cameraObject != nullptr ? cameraObject->GetScreenViewportRect() : GUIElementWholeWindow();
    return UnwrapGUIElement(element).HitTest(position.x, position.y, cameraRect);
}

// Uses the camera's pixel rectangle, whereas the hit test above uses its screen viewport
// rectangle, so the two are not interchangeable.
Rectf GUIElement_GetScreenRect(Wrapper self, Wrapper camera) { return UnwrapGUIElement(self).GetScreenRect(GUIElementCameraRect(camera)); }

void GUITexture_GetColor(Wrapper self, void* value) { *static_cast<ColorRGBAf*>(value) = UnwrapGUITexture(self).GetColor(); }
void GUITexture_SetColor(Wrapper self, const void* value) { UnwrapGUITexture(self).SetColor(*static_cast<const ColorRGBAf*>(value)); }
// A wrapper whose object is not a Texture reaches SetTexture as null and raises no error here.
void GUITexture_SetTexture(Wrapper self, Wrapper texture) { UnwrapGUITexture(self).SetTexture(dynamic_cast<Texture*>(GetWrapperCachedPtr(texture))); }
void GUITexture_GetPixelInset(Wrapper self, void* value) { *static_cast<Rectf*>(value) = UnwrapGUITexture(self).GetPixelInset(); }
void GUITexture_SetPixelInset(Wrapper self, const void* value) { UnwrapGUITexture(self).SetPixelInset(*static_cast<const Rectf*>(value)); }

Wrapper GUILayer_HitTest(Wrapper layer, const void* screenPosition)
{
    const Vector3f& position = *static_cast<const Vector3f*>(screenPosition);
    GUIElement* element = UnwrapGUILayer(layer).HitTest(position.x, position.y);
    // A miss is an ordinary result and comes back as null.
    return element != nullptr ? GetOrCreateScriptingWrapper(element) : nullptr;
}

// ---- QuarnEngine.Gradient ----

void Gradient_Init(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // Running Init again replaces the record, so the earlier one is freed first. handlePtr must
    // therefore be null or hold a GradientNEW on entry.
    delete static_cast<GradientNEW*>(handle->handlePtr);
    handle->handlePtr = new GradientNEW();
}

void Gradient_Cleanup(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    // Unlike Init, a missing or foreign object is ignored here, so cleaning up does not raise an
    // error.
    if (handle == nullptr)
        return;
    delete static_cast<GradientNEW*>(handle->handlePtr);
    // Clearing the pointer makes a second Cleanup harmless and lets Evaluate raise its error
    // instead of reading freed memory.
    handle->handlePtr = nullptr;
}

// The pair of keys around the time among the first count keys (count at least 2), and the 8-bit
// fraction (0 to 256) of the way from the lower to the upper one.
struct GradientSpan
{
    // Index of the later key; the earlier one is always upper - 1, so upper must stay at least 1.
    int upper = 1;
    uint32_t fraction = 0;
};

template<class TimeOf>
GradientSpan GradientSpanAt(uint32_t time, int count, TimeOf timeOf)
{
    const uint32_t first = timeOf(0);
    const uint32_t last = timeOf(count - 1);
    // Times outside the keys take the value of the nearest end key instead of extrapolating.
    time = time < first ? first : (time > last ? last : time);
    GradientSpan span;
    // Stands when no key reaches the time, which happens only if the first key lies later than the
    // last.
    span.upper = count - 1;
    // The first key at or after the time wins. With keys at 0, 100, 100 and 200, time 100 ends
    // exactly on the second key and time 101 already starts from the third, which gives a hard
    // step.
    for (int k = 1; k < count; ++k)
        if (timeOf(k) >= time)
        {
            span.upper = k;
            break;
        }
    const uint32_t lower = timeOf(span.upper - 1);
    const uint32_t upper = timeOf(span.upper);
    // Keys edited out of order can put the lower time above the upper one: the span is then empty.
    const uint64_t width = upper > lower ? upper - lower : 1;
    const uint64_t offset = time > lower ? time - lower : 0;
    // With keys at 0, 32768 and 65535, time 49152 gives offset 16384 and width 32767, so 32769 /
    // 256 = 128, half way.
    const uint64_t fraction = (offset * 65536 / width) / 256;
    // The cap matters for keys out of order, where the offset can exceed the width; GradientMix
    // would otherwise overshoot the upper key.
    span.fraction = static_cast<uint32_t>(fraction > 256 ? 256 : fraction);
    return span;
}

// One byte channel moved the fraction (of 256) of the way from a to b, rounded down.
uint8_t GradientMix(uint8_t a, uint8_t b, uint32_t fraction)
{
    // Signed arithmetic is needed because b may be below a: from 200 to 100 at 128 the step is
    // -12800, which shifts to -50 and gives 150. A fraction of 256 lands exactly on b.
    const int32_t step = (static_cast<int32_t>(b) - static_cast<int32_t>(a)) * static_cast<int32_t>(fraction);
    return static_cast<uint8_t>(static_cast<int32_t>(a) + (step >> 8));
}

ColorRGBAf Gradient_Evaluate(Wrapper self, float time)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr || handle->handlePtr == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    const GradientNEW& gradient = *static_cast<const GradientNEW*>(handle->handlePtr);
    // NaN reads as the start.
    const float clamped = time > 0.0f ? (time < 1.0f ? time : 1.0f) : 0.0f;
    // Adding 0.5 rounds to the nearest step, so 0.5 becomes 32768 and 1.0 becomes 65535.
    const auto time16 = static_cast<uint32_t>(clamped * 65535.0f + 0.5f);
    // Caps the stored count so that no key beyond kMaxKeys is read.
    const auto countOf = [](int stored) { return stored < GradientNEW::kMaxKeys ? stored : GradientNEW::kMaxKeys; };
    const int colorCount = countOf(gradient.GetNumColorKeys());
    const int alphaCount = countOf(gradient.GetNumAlphaKeys());

    // Opaque white is the result when neither colour nor alpha has two keys.
    ColorRGBA32 result(255, 255, 255, 255);
    if (colorCount >= 2)
    {
        const GradientSpan span = GradientSpanAt(time16, colorCount, [&](int i) { return uint32_t(gradient.GetColorTime(i)); });
        const ColorRGBA32& a = gradient.GetKey(span.upper - 1);
        const ColorRGBA32& b = gradient.GetKey(span.upper);
        result = ColorRGBA32(GradientMix(a.r, b.r, span.fraction), GradientMix(a.g, b.g, span.fraction), GradientMix(a.b, b.b, span.fraction),
                             GradientMix(a.a, b.a, span.fraction));
    }
    // Alpha has its own times and count, though it reads the same key array. This overwrites the
    // alpha blended at the colour times, which remains only when there are fewer than two alpha
    // keys.
    if (alphaCount >= 2)
    {
        const GradientSpan span = GradientSpanAt(time16, alphaCount, [&](int i) { return uint32_t(gradient.GetAlphaTime(i)); });
        result.a = GradientMix(gradient.GetKey(span.upper - 1).a, gradient.GetKey(span.upper).a, span.fraction);
    }
    return ColorRGBAf(result.r / 255.0f, result.g / 255.0f, result.b / 255.0f, result.a / 255.0f);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Gradient)
{
    RegisterBinding<GradientLifetime>("QuarnEngine.Gradient::Init", &Gradient_Init);
    RegisterBinding<GradientLifetime>("QuarnEngine.Gradient::Cleanup", &Gradient_Cleanup);
    RegisterBinding<GradientEvaluate>("QuarnEngine.Gradient::Evaluate", &Gradient_Evaluate);
}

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
