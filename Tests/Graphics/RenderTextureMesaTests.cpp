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
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "TextureTestSupport.h"

namespace
{
// Runs the texture fixture on a real OpenGL ES device. The fixture owns the device through a raw
// pointer and deletes it in TearDown, which gtest also runs when SetUp stops early; gles is then
// still null and deleting it does nothing.
class RenderTextureMesaTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        SetSelectedRenderingApi(kShellRenderingApiGLES3);
        gles = CreateGfxDeviceGLES(5);
        ASSERT_NE(gles, nullptr);
        SetGfxDevice(gles);
    }
    void TearDown() override
    {
        // The order matters: objects go while their device is still set, the device is unset
        // before it is deleted, and the context closes last so that the device's destructor can
        // still make GL calls.
        DestroyAllLiveObjects();
        ReleaseScreenManager();
        ResetShellScreenState();
        SetGfxDevice(nullptr);
        delete gles;
        SetSelectedRenderingApi(0);
        mesa.Close();
        TextureTest::TearDown();
    }

    MesaContextScope mesa;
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
    // The size is set before SetActive, which creates the texture on first use; a created texture
    // can't be resized.
    texture->SetWidth(64);
    texture->SetHeight(64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(gles->GetViewport(), (RectInt{0, 0, 64, 64}));
    gles->Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);

    std::vector<uint8_t> pixels(64 * 64 * 4, 0);
    ImageView image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(gles->ReadPixels(image, 0, 0, 64, 64, 0, 0));
    // As bytes, 0.25, 0.5 and 0.75 are 63.75, 127.5 and 191.25, so 64, 128 and 191 are expected
    // within 1 for rounding. Counting bad texels gives one failure instead of up to 4096.
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (std::abs(pixels[i] - 64) > 1 || std::abs(pixels[i + 1] - 128) > 1 || std::abs(pixels[i + 2] - 191) > 1 || pixels[i + 3] != 255)
            ++wrong;
    EXPECT_EQ(wrong, 0) << "first texel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]) << " " << int(pixels[3]);

    // A texture reads the active render texture into its pixels (ARGB).
    Texture2D* copy = MakeTexture2D(16, 16, kTexFormatARGB32, false);
    ASSERT_NE(copy, nullptr);
    copy->ReadPixels(0, 8, 8, 16, 16, 0, 0, false, false);
    const uint8_t* read = copy->GetTextureData()->GetPixels();
    // Byte offset of the last texel: 255 * 4 = 1020. Checking the first and last texels shows that
    // the copy reached both ends of the block.
    const size_t last = (16 * 16 - 1) * 4;
    for (size_t at : {size_t(0), last})
    {
        EXPECT_EQ(read[at], 255) << at;
        EXPECT_NEAR(read[at + 1], 64, 1) << at;
        EXPECT_NEAR(read[at + 2], 128, 1) << at;
        EXPECT_NEAR(read[at + 3], 191, 1) << at;
    }

    // The back buffer again, with the window's viewport.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(gles->GetViewport(), (RectInt{0, 0, 320, 200}));
    // The texture is released only after the back buffer is active, since releasing the active one
    // logs a message.
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    gles->EndFrame();
    // GL keeps an error flag until it is read, so this check also covers earlier calls whose error
    // nothing has read yet.
    EXPECT_EQ(static_cast<GfxDeviceGLES*>(gles)->GetApi().gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
