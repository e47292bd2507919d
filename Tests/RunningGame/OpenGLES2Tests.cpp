// The demo level as the player starts it on a system older than 7.0: the shell chooses OpenGL ES 2,
// which the data's build asks for after OpenGL ES 3, and the level draws. The shell's start-up ends the
// process on failure, so the run happens in a death test's child; what it read back reaches the parent
// on standard error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include <GLES3/gl3.h>

#include "Classes/PlayerEngineAssembly.h"
#include "Classes/Quarn/DisplayManager.h"
#include "Classes/QuarnAppController.h"
#include "Classes/ShellProcessState.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Scripts/Engine/Application.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"

namespace
{
// A scripted window system whose contexts are Mesa's, made headless through EGL.
class EglWindowSystem : public ScriptedShellBackend, public GLESContextProvider
{
public:
    bool CreateMainContext(int apiLevel) override { return m_Egl.CreateMainContext(apiLevel); }
    bool MakeMainContextCurrent() override { return m_Egl.MakeMainContextCurrent(); }
    void ClearCurrentContext() override { m_Egl.ClearCurrentContext(); }
    void* CurrentContext() override { return m_Egl.CurrentContext(); }
    void* MainContext() override { return m_Egl.MainContext(); }
    void* GetProcAddress(const char* name) override { return m_Egl.GetProcAddress(name); }
    void Present() override { m_Egl.Present(); }
    const char* LastError() override { return m_Egl.LastError(); }

private:
    EglHeadlessContext m_Egl;
};

int ConsoleToStandardError(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}

bool Near(const uint8_t* pixel, ColorRGBA32 color)
{
    return std::abs(pixel[0] - color.r) <= 3 && std::abs(pixel[1] - color.g) <= 3 && std::abs(pixel[2] - color.b) <= 3;
}

uint32_t CoarseColourKey(int r, int g, int b) { return uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3); }

// The colours an image shows where it is opaque enough over the background, coarsened to 32 levels a
// channel so that filtering's small differences still count as the image.
std::unordered_set<uint32_t> ImageColours(DemoImage image)
{
    std::unordered_set<uint32_t> colours;
    const std::vector<uint8_t> texels = DrawDemoImage(image);
    const ColorRGBA32 back = DemoLevelLayout::kBackgroundColor;
    for (size_t i = 0; i + 3 < texels.size(); i += 4)
    {
        const float a = texels[i + 3] / 255.0f;
        if (a < 0.5f)
            continue;
        auto mix = [a](uint8_t over, uint8_t under) { return int(std::lround(over * a + under * (1.0f - a))); };
        colours.insert(CoarseColourKey(mix(texels[i], back.r), mix(texels[i + 1], back.g), mix(texels[i + 2], back.b)));
    }
    return colours;
}

// The demo on system 6.0 for a few frames, then the main display's picture read back: the device, and
// how many pixels show the background, the walls and ground, the ball, and the error shader's magenta.
[[noreturn]] void PlayTheDemoOnSystem6()
{
    SetPrintHook(&ConsoleToStandardError);
    SetSystemVersionFlags("6.0");
    RegisterGfxDeviceGLES();
    SetEngineAssembly(&AssemblePlayerEngine);
    SetEngineDisassembly(&DisassemblePlayerEngine);
    InitTouches();
    EglWindowSystem windows;
    // The bundle is the folder that holds the build's data folder.
    QuarnAppController controller(std::filesystem::path(QUARN_DEMO_DATA_FOLDER).parent_path().string());
    ShellApplication application(windows, controller);
    // Enough frames for the level's background load behind the loading scene, then 20 of the level.
    constexpr int kMostLoadingSteps = 3000;
    application.SetMaxFrames(kMostLoadingSteps + 30);
    if (!application.Launch())
    {
        std::fprintf(stderr, "no launch: %s\n", application.LastError());
        std::exit(3);
    }
    // The player starts on the level-selection screen; the level API takes it to the demo level
    // through the loading scene, whose load runs on the loader thread.
    application.Step();
    PelLevelManager::PelLevel::LoadLevelByName(DemoSelectLayout::kDemoLevelName);
    for (int step = 0; step < kMostLoadingSteps && QuarnEngine::Application::get_loadedLevelName() != DemoSelectLayout::kDemoLevelScene; ++step)
        application.Step();
    for (int frame = 0; frame < 20; ++frame)
        application.Step();
    GfxDevice* device = GetGfxDevicePtr();
    QuarnDisplaySurfaceGLES* surface = DisplayManager::Exists() && DisplayManager::Instance().mainDisplay() != nullptr
                                           ? DisplayManager::Instance().mainDisplay()->surfaceGLES()
                                           : nullptr;
    GlesApi* api = GetCurrentGlesApi();
    if (device == nullptr || surface == nullptr || api == nullptr)
    {
        std::fprintf(stderr, "nothing to read back\n");
        std::exit(4);
    }
    windows.MakeMainContextCurrent();
    const GLsizei width = static_cast<GLsizei>(surface->systemWidth), height = static_cast<GLsizei>(surface->systemHeight);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    GLint bound = 0;
    api->gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    api->gl.BindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
    api->gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    api->gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    // The ground, walls and ledge show the brick tile; the ball shows its own picture.
    const std::unordered_set<uint32_t> brick = ImageColours(DemoImage::GroundTile), ballImage = ImageColours(DemoImage::Ball);
    size_t background = 0, boxes = 0, ball = 0, magenta = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        const uint8_t* pixel = &pixels[i];
        const uint32_t key = CoarseColourKey(pixel[0], pixel[1], pixel[2]);
        const bool isBackground = Near(pixel, DemoLevelLayout::kBackgroundColor);
        background += isBackground ? 1 : 0;
        boxes += !isBackground && brick.count(key) != 0 ? 1 : 0;
        ball += !isBackground && ballImage.count(key) != 0 ? 1 : 0;
        magenta += (pixel[0] > 240 && pixel[1] < 16 && pixel[2] > 240) ? 1 : 0;
    }
    const size_t total = pixels.size() / 4;
    std::fprintf(stderr, "device=%s size=%dx%d background=%d boxes=%d ball=%d magenta=%zu\n",
                 device->GetRenderer() == kGfxRendererOpenGLES20 ? "OpenGL ES 2" : "other", width, height,
                 background * 4 > total, boxes * 20 > total, ball > 500, magenta);
    application.RequestQuit();
    application.Step();
    std::fflush(stderr);
    std::exit(0);
}
} // namespace

TEST(OpenGLES2DeathTest, OnSystem6TheDemoStartsOnOpenGLES2AndDraws)
{
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayTheDemoOnSystem6(), ::testing::ExitedWithCode(0),
                "OPENGL LOG: Creating OpenGL ES 2\\.0 graphics device\n.*device=OpenGL ES 2 size=1136x640 background=1 boxes=1 "
                "ball=1 magenta=0\n");
}
