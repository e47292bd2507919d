/*
 * Puts test functions behind the script names of the GUI element, texture, layer and gradient
 * natives, all working on one file-wide record. A test fills the record with rectangles, colours
 * or a layer answer. The wrappers then reach these functions, which answer from the record or
 * store into it, and the hit tests, rectangle queries and gradient calls also append a line of
 * text. Registration has to come before the first wrapper call, and a reset between tests drops
 * everything except the count of gradients still alive.
 */
#include "ScreenGUIStandIns.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Bindings/GUIElementBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
using namespace gui_element_bindings;

// The maps are keyed by plain object addresses and keep no object alive, so an entry stays until a
// reset even when its element is gone.
ScreenGUIRecord g_ScreenGUIRecord;

std::string ScreenGUIName(const scripting::ScriptObject* object)
{
    // How %p prints an address depends on the platform, and addresses change between runs, so an
    // expected line has to be built from the object and not written as a literal.
    return object != nullptr ? FormatToString("%p", static_cast<const void*>(object)) : "null";
}

Rectf ScreenRectOf(const scripting::ScriptObject* element)
{
    // Looks up with find and not operator[], so asking about an unknown element does not add an
    // entry for it.
    auto found = g_ScreenGUIRecord.screenRects.find(element);
    return found != g_ScreenGUIRecord.screenRects.end() ? found->second : Rectf(0, 0, 0, 0);
}

bool ElementHitTestStandIn(Wrapper element, const void* screenPosition, Wrapper camera)
{
    const auto& position = *static_cast<const Vector3f*>(screenPosition);
    // %g drops trailing zeros, so a position of 10, 20.5, 0 is logged as (10,20.5,0).
    g_ScreenGUIRecord.calls.push_back(FormatToString("HitTest %s (%g,%g,%g) %s", ScreenGUIName(element).c_str(), position.x, position.y,
                                                     position.z, ScreenGUIName(camera).c_str()));
    const Rectf rect = ScreenRectOf(element);
    // The left and top edges belong to the rectangle and the far edges do not: with x 10 and width
    // 20, 10 hits and 30 misses. An empty rectangle is therefore never hit. z and the camera are
    // logged but do not affect the answer.
    return position.x >= rect.x && position.x < rect.x + rect.width && position.y >= rect.y && position.y < rect.y + rect.height;
}

Rectf ElementScreenRectStandIn(Wrapper self, Wrapper camera)
{
    g_ScreenGUIRecord.calls.push_back(FormatToString("GetScreenRect %s %s", ScreenGUIName(self).c_str(), ScreenGUIName(camera).c_str()));
    return ScreenRectOf(self);
}

void TextureGetColorStandIn(Wrapper self, void* value)
{
    // A texture whose colour was never set answers half grey at half alpha.
    auto found = g_ScreenGUIRecord.colors.find(self);
    *static_cast<ColorRGBAf*>(value) = found != g_ScreenGUIRecord.colors.end() ? found->second : ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
}

void TextureSetColorStandIn(Wrapper self, const void* value) { g_ScreenGUIRecord.colors[self] = *static_cast<const ColorRGBAf*>(value); }

void TextureGetInsetStandIn(Wrapper self, void* value)
{
    auto found = g_ScreenGUIRecord.pixelInsets.find(self);
    *static_cast<Rectf*>(value) = found != g_ScreenGUIRecord.pixelInsets.end() ? found->second : Rectf(0, 0, 0, 0);
}

void TextureSetInsetStandIn(Wrapper self, const void* value) { g_ScreenGUIRecord.pixelInsets[self] = *static_cast<const Rectf*>(value); }

void TextureSetTextureStandIn(Wrapper self, Wrapper texture) { g_ScreenGUIRecord.textures[self] = texture; }

Wrapper LayerHitTestStandIn(Wrapper layer, const void* screenPosition)
{
    const auto& position = *static_cast<const Vector3f*>(screenPosition);
    g_ScreenGUIRecord.calls.push_back(
        FormatToString("LayerHitTest %s (%g,%g,%g)", ScreenGUIName(layer).c_str(), position.x, position.y, position.z));
    // Calling an empty std::function throws, so an unset answer is turned into null here. The call
    // has been logged by then either way.
    return g_ScreenGUIRecord.layerHitTest ? g_ScreenGUIRecord.layerHitTest(layer, position) : nullptr;
}

// The cast is unchecked: self must be a non-null gradient wrapper.
ScriptingHandleObject& GradientHandleOf(Wrapper self) { return *static_cast<ScriptingHandleObject*>(self); }

void GradientInitStandIn(Wrapper self)
{
    g_ScreenGUIRecord.calls.push_back("Gradient.Init");
    // The handle owns this record. Each Init needs its own Cleanup, because a second Init would
    // overwrite the only pointer to the first record.
    GradientHandleOf(self).handlePtr = new GradientNEW();
    ++g_ScreenGUIRecord.liveGradients;
}

void GradientCleanupStandIn(Wrapper self)
{
    g_ScreenGUIRecord.calls.push_back("Gradient.Cleanup");
    ScriptingHandleObject& gradient = GradientHandleOf(self);
    // A second Cleanup, or one without an Init, is still logged but neither deletes nor counts
    // down.
    if (gradient.handlePtr != nullptr)
    {
        delete static_cast<GradientNEW*>(gradient.handlePtr);
        gradient.handlePtr = nullptr;
        --g_ScreenGUIRecord.liveGradients;
    }
    if (g_ScreenGUIRecord.cleanupThrows)
        throw System::InvalidOperationException("the gradient release failed");
}

// Answers the time in red and its complement in green, so a test sees the time arrive and the colour
// come back whole.
ColorRGBAf GradientEvaluateStandIn(Wrapper self, float time)
{
    // The last word shows whether the gradient still held its record when it was evaluated, which
    // tells a call before Cleanup from one after it.
    g_ScreenGUIRecord.calls.push_back(FormatToString("Gradient.Evaluate %g %s", time, GradientHandleOf(self).handlePtr != nullptr ? "live" : "empty"));
    return ColorRGBAf(time, 1.0f - time, 0.25f, 0.75f);
}
} // namespace

void RegisterScreenGUIStandIns()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    using scripting::RegisterInternalCall;
    // The static_cast compiles only when the function has exactly the signature the binding header
    // declares, so a changed binding is caught at build time.
    RegisterInternalCall("QuarnEngine.GUIElement::INTERNAL_CALL_HitTest", static_cast<GUIElementHitTest>(&ElementHitTestStandIn));
    RegisterInternalCall("QuarnEngine.GUIElement::GetScreenRect", static_cast<GUIElementGetScreenRect>(&ElementScreenRectStandIn));
    RegisterInternalCall("QuarnEngine.GUITexture::INTERNAL_get_color", static_cast<GUITextureGetValue>(&TextureGetColorStandIn));
    RegisterInternalCall("QuarnEngine.GUITexture::INTERNAL_set_color", static_cast<GUITextureSetValue>(&TextureSetColorStandIn));
    RegisterInternalCall("QuarnEngine.GUITexture::set_texture", static_cast<GUITextureSetObject>(&TextureSetTextureStandIn));
    RegisterInternalCall("QuarnEngine.GUITexture::INTERNAL_get_pixelInset", static_cast<GUITextureGetValue>(&TextureGetInsetStandIn));
    RegisterInternalCall("QuarnEngine.GUITexture::INTERNAL_set_pixelInset", static_cast<GUITextureSetValue>(&TextureSetInsetStandIn));
    RegisterInternalCall("QuarnEngine.GUILayer::INTERNAL_CALL_HitTest", static_cast<GUILayerHitTest>(&LayerHitTestStandIn));
    RegisterInternalCall("QuarnEngine.Gradient::Init", static_cast<GradientLifetime>(&GradientInitStandIn));
    RegisterInternalCall("QuarnEngine.Gradient::Cleanup", static_cast<GradientLifetime>(&GradientCleanupStandIn));
    RegisterInternalCall("QuarnEngine.Gradient::Evaluate", static_cast<GradientEvaluate>(&GradientEvaluateStandIn));
}

ScreenGUIRecord& ScreenGUIRecorded() { return g_ScreenGUIRecord; }

void ResetScreenGUIRecord()
{
    // Carried over the reset, since a Cleanup that comes later would otherwise take the count
    // below zero.
    const int live = g_ScreenGUIRecord.liveGradients;
    g_ScreenGUIRecord = ScreenGUIRecord();
    g_ScreenGUIRecord.liveGradients = live;
}
