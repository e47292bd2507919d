/*
 * Compares the OpenGL version the driver reports with the minimum for the renderer in use, and
 * returns an empty text or a message naming the GPU and the version found. Renderers outside the
 * OpenGL families pass unchecked, as does a call without a device.
 */
#include "Runtime/Shaders/GraphicsCapsError.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// The format must take a text and then two integers, in that order.
std::string CapsErrorText(const char* format, const GraphicsCaps& caps)
{
    return FormatToString(format, caps.rendererString.c_str(), caps.gles.glMajorVersion, caps.gles.glMinorVersion);
}
}

std::string GetGraphicsCapsError(const GraphicsCaps& caps, GfxDeviceRenderer renderer)
{
    // Version 3.1 becomes 31, so each check compares with one less than its minimum: for ES 3.1,
    // 31 > 30 passes and 30 fails.
    const int version = 10 * caps.gles.glMajorVersion + caps.gles.glMinorVersion;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        const int level = caps.gles.level;
        if (level >= 3 && level <= 5)
            return version > 30 ? std::string()
                                : CapsErrorText("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
        if (level == 1)
            return version > 19 ? std::string()
                                : CapsErrorText("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
        if (level == 2)
        {
            // Without a reported version the message leaves the number out.
            if (version == 0)
                return FormatToString("Your GPU (%s) or driver doesn't support OpenGL ES 3", caps.rendererString.c_str());
            return version > 29 ? std::string()
                                : CapsErrorText("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
        }
        // Any other requested level sets no minimum.
        return std::string();
    }
    if (renderer == kGfxRendererOpenGLCore)
        return version > 31 ? std::string()
                            : CapsErrorText("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", caps);
    return std::string();
}

std::string GetGraphicsCapsError(const GraphicsCaps& caps)
{
    const GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? GetGraphicsCapsError(caps, device->GetRenderer()) : std::string();
}
