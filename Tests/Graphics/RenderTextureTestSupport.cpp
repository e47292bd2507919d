/*
 * Records what render textures ask of the graphics device, so that tests can check it without a
 * GPU. The overrides for surface creation, framebuffer copies and resolves note the request and
 * pass it on to the null device. The fixture raises the graphics capabilities and installs such a
 * device, and on the way out it destroys the textures before the device that holds their surfaces.
 * Tests read the records through the fixture's device pointer and clear them where they count from
 * a fresh start.
 */
#include "RenderTextureTestSupport.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"

RenderTargetDevice::RenderTargetDevice()
{
    backColor = NullGfxDevice::CreateColorTarget(TextureID(), 320, 200, 1, 1, 2, 0, 0);
    backDepth = NullGfxDevice::CreateDepthTarget(TextureID(), 320, 200, 1, 2, 2, 0);
    backColor->backBuffer = backDepth->backBuffer = 1;
    SetDisplayColorTarget(backColor);
    SetDisplayDepthTarget(backDepth);
    // The base call for the depth surface comes back through the overridden CreateColorTarget
    // while m_MakingDepth is still false, so it is recorded as colour. Clearing the list keeps the
    // back buffer out of what tests count.
    creations.clear();
}

RenderSurfaceBase* RenderTargetDevice::CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth,
                                                         int dimension, int format, uint32_t flags)
{
    // The null device makes its depth surfaces through this call too: those are recorded as depth.
    if (!m_MakingDepth)
        creations.push_back({true, texture, width, height, samples, dimension, format, flags});
    return NullGfxDevice::CreateColorTarget(texture, width, height, samples, volumeDepth, dimension, format, flags);
}

RenderSurfaceBase* RenderTargetDevice::CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension,
                                                         int depthFormat, uint32_t flags)
{
    creations.push_back({false, texture, width, height, samples, dimension, depthFormat, flags});
    // Raised only around the base call; left up, it would keep later colour creations out of the
    // record.
    m_MakingDepth = true;
    RenderSurfaceBase* surface = NullGfxDevice::CreateDepthTarget(texture, width, height, samples, dimension, depthFormat, flags);
    m_MakingDepth = false;
    return surface;
}

bool RenderTargetDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    return !refuseEverySize && NullGfxDevice::IsRenderTargetSizeSupported(width, height);
}

void RenderTargetDevice::CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height)
{
    NullGfxDevice::CopyFramebufferToTexture(destination, sourceKind, x, y, width, height);
    copies.push_back(RectInt{x, y, width, height});
}

// The hint is only counted, not passed to the null device, and calls with other values are
// ignored.
void RenderTargetDevice::SetSurfaceUsage(RenderSurfaceBase*, int usage, int reserved)
{
    if (usage == 2 && reserved == -4)
        ++surfaceHints;
}

void RenderTargetDevice::ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    NullGfxDevice::ResolveMultisampledColor(source, destination);
    ++resolves;
}

// CreateChecksSizesFormatsAndKinds also calls this between its rows, so it must set again each
// capability that a row lowers, such as the size limit or the format support.
void RenderTextureTest::SetUp()
{
    TextureTest::SetUp();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderTextures = true;
    caps.maxRenderTextureSize = 4096;
    caps.npotRenderTextureSupport = 2;
    caps.hasRenderToCubemap = true;
    caps.hasRenderTo3DTexture = true;
    caps.hasRenderTextureMips = true;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    targets = std::make_unique<RenderTargetDevice>();
    SetGfxDevice(targets.get());
}

void RenderTextureTest::TearDown()
{
    // The textures let go of their surfaces while their device is still there.
    DestroyTemporaryRenderTexturePool();
    DestroyAllLiveObjects();
    ReleaseScreenManager();
    ResetShellScreenState();
    SetAutorotationRecheck(nullptr);
    TextureTest::TearDown();
    // Freed last, so that the base class's TearDown still runs with the device alive.
    targets.reset();
}

RenderTexture* RenderTextureTest::MakeRenderTexture(int width, int height)
{
    RenderTexture* texture = NewScriptRenderTexture();
    // EXPECT and a null return, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr)
        return nullptr;
    texture->SetWidth(width);
    texture->SetHeight(height);
    return texture;
}
