// What a super-sized screenshot does to textures, through the part the texture class installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/Screenshot.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "TextureTestSupport.h"

namespace
{
struct ScreenshotTextureSeen
{
    std::vector<float> biases;
    int anisoMin = 0;
    int anisoMax = 0;
};
ScreenshotTextureSeen g_ScreenshotTextureSeen;
std::vector<Texture*> g_ScreenshotTextures;
}

TEST_F(TextureTest, ASuperSizedScreenshotSharpensMipmappedTexturesWhileItRendersAndRestoresThem)
{
    // The class start-up installed the texture part and the encoder.
    ASSERT_EQ(GetScreenshotGraphicsHooks().writePNGFile, &WriteImageAsPNGFile);
    TemporaryFolder folder("screenshot-textures");
    // The documents go back to where they were when the folder goes: a later test writing its files
    // there would otherwise write beside the removed folder, in the shared temporary one.
    struct DataFolderPutBack
    {
        std::string saved = ApplicationDataFolder();
        ~DataFolderPutBack() { SetApplicationDataFolder(saved); }
    } putBack;
    SetApplicationDataFolder(folder.Path());

    Texture2D* mipmapped = MakeTexture2D(8, 8, kTexFormatRGBA32, true);
    Texture2D* plain = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    mipmapped->GetSettings().m_MipBias = 0.5f;
    plain->GetSettings().m_MipBias = 0.25f;
    g_ScreenshotTextures = {mipmapped, plain};
    SetAnisotropyLimits(2, 8);

    ScreenshotCameraHooks cameras;
    cameras.getWindowRect = [](Rectf* rect) {
        *rect = Rectf(0, 0, 2, 2);
        return true;
    };
    SetScreenshotCameraHooks(cameras);
    SetScreenshotSceneRenderer([] {
        g_ScreenshotTextureSeen.biases.clear();
        for (Texture* texture : g_ScreenshotTextures)
            g_ScreenshotTextureSeen.biases.push_back(texture->GetSettings().m_MipBias);
        GetAnisotropyLimits(g_ScreenshotTextureSeen.anisoMin, g_ScreenshotTextureSeen.anisoMax);
    });
    {
        // The recording device cannot read back: the capture fails after its first render, and still
        // puts everything back.
        LogCapture log;
        RequestScreenshot("sharp.png", 4);
        CaptureScreenshotNow();
        WaitForScreenshotWriter();
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1u);
    }
    ASSERT_EQ(g_ScreenshotTextureSeen.biases.size(), 2u);
    EXPECT_FLOAT_EQ(g_ScreenshotTextureSeen.biases[0], 0.5f - 3.0f) << "1 + log2(4) sharper";
    EXPECT_FLOAT_EQ(g_ScreenshotTextureSeen.biases[1], 0.25f);
    EXPECT_EQ(g_ScreenshotTextureSeen.anisoMin, 16);
    EXPECT_EQ(g_ScreenshotTextureSeen.anisoMax, 16);

    EXPECT_EQ(mipmapped->GetSettings().m_MipBias, 0.5f);
    EXPECT_EQ(plain->GetSettings().m_MipBias, 0.25f);
    int minimum = 0, maximum = 0;
    GetAnisotropyLimits(minimum, maximum);
    EXPECT_EQ(minimum, 2);
    EXPECT_EQ(maximum, 8);

    SetScreenshotCameraHooks(ScreenshotCameraHooks());
    SetScreenshotSceneRenderer(nullptr);
    SetAnisotropyLimits(1, 16);
    g_ScreenshotTextures.clear();
}
