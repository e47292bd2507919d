#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/GraphicsDriverPin.h"

namespace
{
// Starts Mesa's OpenGL ES 3 on llvmpipe without a window. Skips when no EGL display or context can
// be had at all, unless QUARN_REQUIRE_GL=1, under which that fails.
class MesaGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        KeepGraphicsDriverLoaded();
        GetGraphicsCaps().Reset();
        if (!egl.CreateMainContext(3))
        {
            const char* require = std::getenv("QUARN_REQUIRE_GL");
            if (require != nullptr && std::strcmp(require, "1") == 0)
                FAIL() << "QUARN_REQUIRE_GL=1 but no OpenGL ES context: " << egl.LastError();
            GTEST_SKIP() << "no OpenGL ES context on this machine: " << egl.LastError();
        }
        SetGLESContextProvider(&egl);
    }
    void TearDown() override
    {
        SetGLESContextProvider(nullptr);
        GetGraphicsCaps().Reset();
    }

    EglHeadlessContext egl;
};

TEST_F(MesaGLTest, DeviceStartsHeadlessThroughInitializeGfxDevice)
{
    RegisterGfxDeviceGLES();
    CommandLineScope arguments({"-batchmode"});
    SetSelectedRenderingApi(kShellRenderingApiGLES3);
    ConsoleCapture console;
    ASSERT_TRUE(InitializeGfxDevice());
    GfxDevice* current = GetGfxDevicePtr();
    GfxDeviceGLES* gles = dynamic_cast<GfxDeviceGLES*>(current);
    ASSERT_NE(gles, nullptr);

    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_GE(gles->GetApi().GetVersion(), 30);
    const std::string line = "OPENGL LOG: Creating OpenGL ES " + std::to_string(gles->GetApi().GetVersion() / 10) + "." +
                             std::to_string(gles->GetApi().GetVersion() % 10) + " graphics device\n";
    EXPECT_TRUE(console.Contains(line)) << console.Text();
    EXPECT_GE(caps.gles.esMajorVersion, 3);
    EXPECT_NE(caps.rendererString.find("llvmpipe"), std::string::npos) << caps.rendererString;
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_TRUE(caps.isTileBasedGpu);
    EXPECT_GE(caps.maxTextureUnits, 8);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_TRUE(egl.HasBackBuffer()) << "no pbuffer config: the device has no default framebuffer";
    // The driver's list, each name after one blank, and whole-name tests against it.
    const std::string extensions = gles->GetApi().GetExtensionString();
    ASSERT_FALSE(extensions.empty());
    const std::string first = extensions.substr(1, extensions.find(' ', 1) - 1);
    EXPECT_TRUE(gles->GetApi().HasExtension(first.c_str())) << first;
    EXPECT_FALSE(gles->GetApi().HasExtension(first.substr(0, first.size() - 1).c_str())) << first;

    // A frame on the real driver, with the cached state reaching GL without errors.
    gles->BeginFrame();
    gles->SetDepthState(gles->CreateDepthState(GfxDepthState()));
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    gles->SetBlendState(gles->CreateBlendState(blend), 0.0f);
    gles->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    if (egl.HasBackBuffer())
    {
        uint8_t pixel[4] = {};
        gles->GetApi().gl.ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_NEAR(pixel[0], 64, 1);
        EXPECT_NEAR(pixel[1], 128, 1);
        EXPECT_NEAR(pixel[2], 191, 1);
        EXPECT_EQ(pixel[3], 255);
    }
    gles->EndFrame();
    gles->PresentFrame();
    EXPECT_EQ(gles->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));

    SetGfxDevice(nullptr);
    delete current;
    SetSelectedRenderingApi(0);
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
}

TEST_F(MesaGLTest, FormatDetectionTriesRenderFormatsOnTheDriver)
{
    GlesApi api;
    ASSERT_TRUE(api.Init(2, 5));
    const GraphicsCaps& caps = GetGraphicsCaps();
    // OpenGL ES 3 renders into these and samples ETC2 and EAC; the trials leave no error behind.
    for (int format : {0, 4, 5, 6, 8})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << "render-texture format " << format;
    for (int format : {34, 41, 45, 47})
        EXPECT_TRUE(caps.supportsTextureFormat[format]) << "texture format " << format;
    EXPECT_TRUE(caps.hasDepthTextures);
    EXPECT_EQ(api.gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(api.GetBoundFramebuffer(0), 0u);
    SetCurrentGlesApi(nullptr);
}
} // namespace
