// A render texture drawn by the OpenGL ES device on Mesa (llvmpipe over EGL, no window).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Image/ImageView.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/GraphicsDriverPin.h"
#include "TextureTestSupport.h"

namespace
{
class RenderTextureMesaTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        KeepGraphicsDriverLoaded();
        GetGraphicsCaps().Reset();
        if (!egl.CreateMainContext(3))
        {
            QUARN_END_TEST_WITHOUT_GLES(egl.LastError());
        }
        SetGLESContextProvider(&egl);
        SetSelectedRenderingApi(kShellRenderingApiGLES3);
        gles = CreateGfxDeviceGLES(5);
        ASSERT_NE(gles, nullptr);
        SetGfxDevice(gles);
    }
    void TearDown() override
    {
        DestroyAllLiveObjects();
        ReleaseScreenManager();
        ResetShellScreenState();
        SetGfxDevice(nullptr);
        delete gles;
        SetSelectedRenderingApi(0);
        SetGLESContextProvider(nullptr);
        TextureTest::TearDown();
    }

    EglHeadlessContext egl;
    GfxThreadableDevice* gles = nullptr;
};

TEST_F(RenderTextureMesaTest, AClearedRenderTextureHoldsTheColourOnEveryTexel)
{
    ASSERT_TRUE(RenderTexturesAvailable());
    InitScreenManager();
    SetCurrentScreenSize(320, 200);
    gles->BeginFrame();
    RenderTexture* texture = NewScriptRenderTexture();
    ASSERT_NE(texture, nullptr);
    texture->SetWidth(64);
    texture->SetHeight(64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(gles->GetViewport(), (RectInt{0, 0, 64, 64}));
    gles->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);

    std::vector<uint8_t> pixels(64 * 64 * 4, 0);
    ImageView image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(gles->ReadPixels(image, 0, 0, 64, 64, 0, 0));
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (std::abs(pixels[i] - 64) > 1 || std::abs(pixels[i + 1] - 128) > 1 || std::abs(pixels[i + 2] - 191) > 1 || pixels[i + 3] != 255)
            ++wrong;
    EXPECT_EQ(wrong, 0) << "first texel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]) << " " << int(pixels[3]);

    // The back buffer again, with the window's viewport.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(gles->GetViewport(), (RectInt{0, 0, 320, 200}));
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    gles->EndFrame();
    EXPECT_EQ(static_cast<GfxDeviceGLES*>(gles)->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
