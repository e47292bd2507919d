#include "Runtime/Camera/ScreenRects.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
// Device kinds that know the height of the target they draw into; the others draw into the screen.
bool ScreenRectsDeviceReportsTargetHeight(GfxDeviceRenderer kind)
{
    return kind == 1 || kind == 2 || kind == kGfxRendererMetal;
}
}

void IntersectRects(Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float width = std::max(0.0f, std::min(a.x + a.width, b.x + b.width) - x);
    const float height = std::max(0.0f, std::min(a.y + a.height, b.y + b.height) - y);
    a = Rectf(x, y, width, height);
}

RectInt RoundRectToPixels(const Rectf& rect)
{
    // The far edges are floored like the near ones, not truncated as unsigned values: a far edge left
    // of or below the origin has no unsigned value (the conversion is undefined; saturating hardware
    // gives 0), so a clip rectangle at x -30 and 20 wide would come out 30 wide, drawn over pixels it
    // does not cover. A far edge before the near one (a rectangle of negative size) gives 0, where the
    // negative size would be refused by the viewport and scissor calls and leave the previous ones.
    const double x0 = std::floor(static_cast<double>(rect.x) + 0.5);
    const double y0 = std::floor(static_cast<double>(rect.y) + 0.5);
    const double x1 = std::floor(static_cast<double>(rect.x + rect.width + 0.5f));
    const double y1 = std::floor(static_cast<double>(rect.y + rect.height + 0.5f));
    RectInt result;
    result.x = static_cast<int32_t>(x0);
    result.y = static_cast<int32_t>(y0);
    result.width = static_cast<int32_t>(std::max(0.0, x1 - x0));
    result.height = static_cast<int32_t>(std::max(0.0, y1 - y0));
    return result;
}

void FlipRectToRenderTarget(GfxDevice& device, RectInt& rect)
{
    if (device.GetActiveRenderTexture() != nullptr)
        return;
    if (device.RenderTexturesNeedNoFlip() && !device.GetProjectionFlipY())
        return;
    int height = 0;
    if (ScreenRectsDeviceReportsTargetHeight(device.GetRenderer()))
        height = device.GetBoundTargetHeight();
    else if (const ScreenManager* screen = GetScreenManagerPtr())
        height = screen->GetHeight();
    const int bottom = height - rect.y - rect.height;
    const int top = height - rect.y;
    const int y = std::max(0, std::min(bottom, top));
    rect.height = std::max(0, std::max(bottom, top) - y);
    rect.y = y;
}

void SetViewportFromRect(const Rectf& rect)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    RectInt pixels = RoundRectToPixels(rect);
    FlipRectToRenderTarget(*device, pixels);
    device->SetViewport(pixels);
}

Rectf GetCameraOrWindowPixelRect(const Camera* camera)
{
    if (camera != nullptr)
        return camera->ComputePixelRect(true);
    const CameraRegistry* registry = GetCameraRegistryPtr();
    const Rectf window = registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
    return Rectf(0.0f, 0.0f, window.width, window.height);
}
