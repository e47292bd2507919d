// Native implementations of QuarnEngine.Screen, read from the screen manager, and of QuarnEngine.GL's
// immediate drawing on the graphics device.
#include "Runtime/Bindings/ScreenBindings.h"

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/DefaultVertexChannels.h"

using namespace screen_bindings;

namespace
{
// Answers script queries about the screen and forwards immediate drawing to the graphics device.
// The screen getters keep no state here and ask the screen manager again on each call. Drawing
// follows a fixed order: GL_Begin picks the primitive and vertex layout, GL_Color and GL_Vertex3
// feed the device, and GL_End closes the batch and draws it.
int32_t Screen_GetWidth() { return GetScreenManager().GetWidth(); }
int32_t Screen_GetHeight() { return GetScreenManager().GetHeight(); }
// 0 when the device model reports no density.
float Screen_GetDpi() { return GetScreenManager().GetDPI(); }

ResolutionRecord Screen_GetCurrentResolution()
{
    // Asked once and kept, so width, height and refresh rate come from the same answer.
    const ScreenResolution resolution = GetScreenManager().GetCurrentResolution();
    // The values are matched by position, and all three fields are int32_t, so reordering
    // ResolutionRecord would swap them without a compile error.
    return ResolutionRecord{resolution.width, resolution.height, resolution.refreshRate};
}

int32_t Screen_GetSleepTimeout() { return GetScreenManager().GetSleepTimeout(); }

void GL_Vertex3(float x, float y, float z) { GetGfxDevice().ImmediateAddVertex(x, y, z); }
void GL_Color(const ColorRGBAf* color) { GetGfxDevice().ImmediateSetColor(color->r, color->g, color->b, color->a); }

// The script's modes are the classic immediate-mode constants: LINES 1, TRIANGLES 4, TRIANGLE_STRIP 5
// and QUADS 7.
void GL_Begin(int32_t mode)
{
    // Starts without a value: each listed case assigns it, and the default case relies on the
    // throw not returning.
    GfxPrimitiveType primitive;
    // Mode 4 selects triangles, for example, while 2 or 0 raises before the device is touched.
    switch (mode)
    {
    case 1: primitive = kPrimitiveLines; break;
    case 4: primitive = kPrimitiveTriangles; break;
    case 5: primitive = kPrimitiveTriangleStrip; break;
    case 7: primitive = kPrimitiveQuads; break;
    default: ThrowQuarnException("Invalid mode for GL.Begin");
    }
    GetGfxDevice().ImmediateBeginPrimitive(primitive, &GetDefaultVertexChannelAssigns());
}

void GL_End() { GetGfxDevice().ImmediateEndAndDraw(); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Screen)
{
    RegisterBinding<ScreenGetResolution>("QuarnEngine.Screen::get_currentResolution", &Screen_GetCurrentResolution);
    // Width, height and sleep timeout share one signature type, as all three take nothing and
    // return an int32_t.
    RegisterBinding<ScreenGetInt>("QuarnEngine.Screen::get_width", &Screen_GetWidth);
    RegisterBinding<ScreenGetInt>("QuarnEngine.Screen::get_height", &Screen_GetHeight);
    RegisterBinding<ScreenGetFloat>("QuarnEngine.Screen::get_dpi", &Screen_GetDpi);
    RegisterBinding<ScreenGetInt>("QuarnEngine.Screen::get_sleepTimeout", &Screen_GetSleepTimeout);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GL)
{
    RegisterBinding<GLVertex3>("QuarnEngine.GL::Vertex3", &GL_Vertex3);
    RegisterBinding<GLColor>("QuarnEngine.GL::INTERNAL_CALL_Color", &GL_Color);
    RegisterBinding<GLBegin>("QuarnEngine.GL::Begin", &GL_Begin);
    RegisterBinding<GLEnd>("QuarnEngine.GL::End", &GL_End);
}
