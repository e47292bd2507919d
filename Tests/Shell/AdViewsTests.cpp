// The ad views over the folder ad source: where a banner sits for each layout code, what a failed load
// does, the pauses the views take, the interstitial's reloads, and, in a running player, the events
// scripts hear and the served banner drawn over the game frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/QuarnAppController.h"
#include "Classes/ShellEngine.h"
#include "Classes/UI/AdViews.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/UI/ViewPauseCount.h"
#include "Platform/Ads/AdSource.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/ShellSDL/SdlShellBackend.h"
#include "PlayerScenario.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Scripts/Engine/IOSAds.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// A solid picture of the size and colour, as a PNG file.
void WriteAdPng(const std::string& path, int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    // The simplified libpng interface wants the whole struct zeroed and the version set before any
    // call; the remaining fields then describe the pixels handed over below.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The cast comes first, so the product is computed in size_t. Four bytes a pixel: 320 x 50
    // takes 64000 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
        pixels[i + 3] = 255;
    }
    // A row stride of 0 tells libpng that the rows are packed without gaps. A failing ASSERT
    // returns from this helper only: the calling test goes on and fails again where it misses the
    // picture.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0) << path;
}

// The 480 x 320 parent the banners of a running player sit in.
ShellRect AdTestParentFrame() { return ShellRect{0.0, 0.0, 480.0, 320.0}; }

// The pause handler is a plain function pointer and cannot carry a fixture, so its calls are kept
// here, in order, and cleared before each test of the fixture.
std::vector<bool> g_AdPauses;
void RecordAdPause(bool pause) { g_AdPauses.push_back(pause); }

// Each test gets an empty ad folder, a source reading from it, and a 480 x 320 parent view. The
// tests move time on by hand: nothing is answered until a test calls PumpAds.
class AdViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAdSource(&source);
        SetViewPauseHandler(&RecordAdPause);
        g_AdPauses.clear();
        parent.setFrame(ShellRect{0.0, 0.0, 480.0, 320.0});
    }
    void TearDown() override
    {
        // The views are locals of the test bodies and are gone by now, while the source is a
        // member and still exists. Both global pointers are reset before the fixture's members are
        // destroyed.
        SetAdSource(nullptr);
        SetViewPauseHandler(nullptr);
        // Lowers the flags the views raised.
        DeferredShellEventActions none;
        const DeferredShellEventActions saved = GetDeferredShellEventActions();
        // Dispatching with an empty set of actions lowers the flags without running anything for
        // them. The earlier actions go back only afterwards; in the other order they would run for
        // events of a finished test.
        SetDeferredShellEventActions(none);
        DispatchDeferredShellEvents();
        SetDeferredShellEventActions(saved);
    }

    size_t PrintedCount(const std::string& text) const
    {
        const std::string printed = log.Printed();
        size_t count = 0;
        // The search resumes behind each match, so matches do not overlap. The text must not be
        // empty: it would be found at the same place again and the loop would not end.
        for (size_t at = printed.find(text); at != std::string::npos; at = printed.find(text, at + text.size()))
            ++count;
        return count;
    }

    TemporaryFolder folder{"ads"};
    // Built from the folder's path, so it has to be declared after the folder.
    FolderAdSource source{folder.Path()};
    ShellView parent{ShellRect{}};
    LogCapture log;
};

// Each row builds a banner, hands it the manual centre, shows it and hides it again, so both the
// shown and the parked position are checked for a layout code.
TEST_F(AdViews, BannersSitWhereTheirLayoutCodePutsThem)
{
    // x and y are the expected centre of the view, not its corner: a 50 high banner at the bottom
    // of a 320 high parent has its centre at 320 - 25 = 295.
    struct Case
    {
        int adType;
        int layout;
        double x, y;
    };
    // A standard banner is 320 x 50 and a medium rectangle 300 x 250 in a 480 x 320 parent; the manual
    // centre is (100, 200).
    const Case cases[] = {
        {0, 6, 240.0, 25.0},   // top (6 & 1 = 0), centred
        {0, 1, 240.0, 295.0},  // bottom
        {0, 2, 240.0, 25.0},   // a standard banner reads bit 0 only
        {0, 3, 240.0, 295.0},  // ... also for the manual code
        {0, -1, 240.0, 200.0}, // manual: only the y, still centred
        {1, 6, 330.0, 160.0},  // middle (6 & 3 = 2), right edge ((6 >> 2) & 3 = 1)
        {1, 0, 150.0, 125.0},  // top left
        {1, 1, 150.0, 195.0},  // bottom left
        {1, 8, 240.0, 125.0},  // top, centred
        {1, 15, 100.0, 200.0}, // both manual
        {1, -1, 100.0, 200.0}, // fully manual
    };
    for (const Case& c : cases)
    {
        // The constructor takes the layout before the ad type, the reverse of the table's columns.
        QuarnADBanner banner(&parent, c.layout, c.adType);
        EXPECT_EQ(banner.view()->superview(), &parent);
        EXPECT_FALSE(banner.adVisible());
        banner.positionForUserLayout(100.0, 200.0);
        const double height = c.adType == 1 ? 250.0 : 50.0;
        // The centre is parked one full height under the parent's lower edge: 370 for a standard
        // banner, 570 for a rectangle. The upper edge then lies at 345 or 445, outside the parent.
        EXPECT_EQ(banner.view()->centerY(), 320.0 + height) << "below the parent until shown: " << c.layout;
        banner.showBanner(true);
        EXPECT_TRUE(banner.adVisible());
        EXPECT_EQ(banner.view()->centerX(), c.x) << c.adType << " " << c.layout;
        EXPECT_EQ(banner.view()->centerY(), c.y) << c.adType << " " << c.layout;
        banner.showBanner(false);
        EXPECT_EQ(banner.view()->centerY(), 320.0 + height);
        // Hiding is done by position alone; the view's hidden flag stays down, so that flag cannot
        // tell whether a banner is showing.
        EXPECT_FALSE(banner.view()->isHidden());
    }
    // Each banner was destroyed at the end of its own round of the loop, and the parent is a
    // fixture member that outlives them all.
    EXPECT_TRUE(parent.subviews().empty()) << "a released banner leaves its parent";
}

// A banner draws at the main screen's scale, whatever the view it sits in.
TEST_F(AdViews, ABannerTakesTheMainScreensScale)
{
    // The screen settings are shared by the whole process, so they are kept here and put back at
    // the end for the tests that follow.
    const ScreenSettings saved = GetScreenSettings();
    ScreenSettings screen = saved;
    screen.scale = 3.0f;
    SetScreenSettings(screen);
    // The parent gets a different scale from the screen, so an answer of 3 can only have come from
    // the screen.
    parent.setContentScaleFactor(1.0f);
    {
        QuarnADBanner banner(&parent, 0, 0);
        EXPECT_EQ(banner.view()->contentScaleFactor(), 3.0f);
    }
    SetScreenSettings(saved);
}

TEST_F(AdViews, ABannerThatFailsToLoadPrintsWhyAndMovesBelowTheParent)
{
    // Declared before the banner, so it is destroyed after it; the global source pointer is moved
    // back to the fixture's source further down, before this one goes.
    FolderAdSource unconfigured{""};
    SetAdSource(&unconfigured);
    QuarnADBanner banner(&parent, 1, 0);
    banner.showBanner(true);
    EXPECT_EQ(banner.view()->centerY(), 295.0);
    EXPECT_EQ(PrintedCount("ADBannerView error"), 0u) << "the source answers on a later frame";
    PumpAds();
    EXPECT_EQ(PrintedCount("ADBannerView error: no ad source is configured\n"), 1u);
    EXPECT_FALSE(banner.adVisible());
    // The failure undoes the show: the centre goes from 295 back to the parked 320 + 50 = 370.
    EXPECT_EQ(banner.view()->centerY(), 370.0);
    EXPECT_FALSE(banner.view()->isBannerLoaded());

    // A folder without the picture, and a damaged picture, fail the same way.
    SetAdSource(&source);
    // The ad type picks the file: type 1 asks for rectangle.png, type 0 for banner.png. Nothing
    // has been written to the folder yet.
    QuarnADBanner missing(&parent, 1, 1);
    PumpAds();
    EXPECT_EQ(PrintedCount("ADBannerView error: the ad folder has no rectangle.png\n"), 1u);
    // A named pipe in a picture's place is told at once, never opened.
    ASSERT_EQ(mkfifo((folder / "banner.png").c_str(), 0644), 0);
    QuarnADBanner piped(&parent, 1, 0);
    // Opening a pipe for reading waits until some writer opens it too, so a source that opened
    // this one would hang the frame.
    EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(folder / "banner.png", [&] { PumpAds(); }));
    EXPECT_EQ(PrintedCount("ADBannerView error: the ad image banner.png is a named pipe, not a file\n"), 1u);
    // The pipe has to go before the next line writes under the same name; the stream would
    // otherwise open the pipe itself and wait for a reader.
    ASSERT_EQ(unlink((folder / "banner.png").c_str()), 0);
    // The eight signature bytes are right and the rest is not, so a look at the signature alone
    // would accept the file and only decoding finds the damage. The temporary stream closes at the
    // end of the statement, which puts the bytes on disk before the pump.
    std::ofstream(folder / "banner.png") << "\x89PNG\r\n\x1a\n not really";
    QuarnADBanner damaged(&parent, 1, 0);
    PumpAds();
    EXPECT_EQ(PrintedCount("ADBannerView error: the ad image banner.png cannot be decoded\n"), 1u);
    EXPECT_FALSE(damaged.view()->isBannerLoaded());
}

TEST_F(AdViews, AServedBannerTakesThePicturesSizeOnTheNextLayout)
{
    // 400 x 60 differs from the standard 320 x 50 in both directions, so the size found later must
    // be the picture's.
    WriteAdPng(folder / "banner.png", 400, 60, 200, 10, 10);
    QuarnADBanner banner(&parent, 1, 0);
    PumpAds();
    ASSERT_TRUE(banner.view()->isBannerLoaded());
    EXPECT_EQ(banner.view()->image()->width, 400);
    banner.showBanner(true);
    // The centre follows the size from before this pass; the pass fits the served size.
    EXPECT_EQ(banner.view()->centerY(), 295.0);
    EXPECT_EQ(banner.view()->bounds().height, 60.0);
    banner.showBanner(true);
    // Now the height of 60 is known when the centre is computed: 320 - 30 = 290, against 320 - 25
    // = 295 on the first pass.
    EXPECT_EQ(banner.view()->centerY(), 290.0);
}

// The pauses are counted. The handler hears true when the count leaves 0 and false when it is back
// at 0; the steps between 1 and 2 are silent.
TEST_F(AdViews, ThePlayerResumesOnlyWhenTheLastViewPauseEnds)
{
    WriteAdPng(folder / "interstitial.png", 8, 8, 0, 0, 255);
    QuarnViewControllerBase controller;
    ShellView gameView{ShellRect{0.0, 0.0, 480.0, 320.0}};
    // The interstitial is placed in the superview of the controller's view, so the game view needs
    // a parent before show is called.
    parent.addSubview(&gameView);
    controller.setView(&gameView);
    QuarnInterstitialAd interstitial(&controller, false);
    PumpAds();
    ASSERT_TRUE(interstitial.isLoaded());
    QuarnADBanner banner(&parent, 0, 0);

    // A banner action inside the application pauses; a presented interstitial holds a second pause.
    EXPECT_TRUE(banner.bannerViewActionShouldBegin(false));
    EXPECT_EQ(g_AdPauses, std::vector<bool>{true});
    interstitial.show();
    EXPECT_EQ(QuarnInterstitialAd::GetPresentationState(), QuarnInterstitialAd::kShown);
    EXPECT_EQ(interstitial.view()->superview(), &parent) << "presented over the game's view";
    EXPECT_EQ(ViewPauseCount(), 2);
    // The count goes from 2 to 1 here and to 0 at the close below; only the second step reaches
    // the handler.
    banner.bannerViewActionDidFinish();
    EXPECT_EQ(g_AdPauses, std::vector<bool>{true}) << "the interstitial still holds its pause";
    interstitial.close();
    EXPECT_EQ(g_AdPauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(QuarnInterstitialAd::GetPresentationState(), QuarnInterstitialAd::kIdle);
    EXPECT_EQ(interstitial.view(), nullptr) << "without auto-reload a finished ad is unloaded";

    // An action that leaves the application does not pause, and its finish still resumes.
    g_AdPauses.clear();
    EXPECT_TRUE(banner.bannerViewActionShouldBegin(true));
    EXPECT_TRUE(g_AdPauses.empty());
    // No pause was taken for this action, yet the handler is told to resume, and the count stays
    // at 0 instead of going below it.
    banner.bannerViewActionDidFinish();
    EXPECT_EQ(g_AdPauses, std::vector<bool>{false});
    EXPECT_EQ(ViewPauseCount(), 0);
    // The game view is a local and the parent a fixture member, so it is taken out before it is
    // destroyed.
    gameView.removeFromSuperview();
}

// One pump answers one request. The failure asks again, but that request waits for the next pump,
// so three frames print three messages; a reload answered at once would repeat without end inside
// a single pump.
TEST_F(AdViews, AnInterstitialThatFailsReloadsOnceAFrameAlsoWithoutAutoReload)
{
    FolderAdSource unconfigured{""};
    SetAdSource(&unconfigured);
    QuarnViewControllerBase controller;
    QuarnInterstitialAd interstitial(&controller, false);
    for (int frame = 1; frame <= 3; ++frame)
    {
        PumpAds();
        EXPECT_EQ(PrintedCount("ADInterstitialAd error: no ad source is configured\n"), static_cast<size_t>(frame))
            << "one failure a frame, never a reload inside its own answer";
        EXPECT_NE(interstitial.view(), nullptr) << "reloaded";
    }
    SetAdSource(&source);
    WriteAdPng(folder / "interstitial.png", 8, 8, 0, 0, 255);
    // The source was exchanged above, and this explicit request is the one that finds the new
    // picture.
    interstitial.reloadAD();
    PumpAds();
    EXPECT_TRUE(interstitial.isLoaded());

    QuarnInterstitialAd reloading(&controller, true);
    PumpAds();
    ASSERT_TRUE(reloading.isLoaded());
    // With auto-reload the finished ad drops its picture and asks for another, which the next pump
    // delivers. Without it, as in the pause test above, the view itself is gone.
    reloading.interstitialAdActionDidFinish();
    EXPECT_FALSE(reloading.isLoaded()) << "asking again";
    PumpAds();
    EXPECT_TRUE(reloading.isLoaded());
}

TEST(AdViewsWiring, ViewPausesGoThroughTheShellsPause)
{
    // Null selects the default handler and does not switch pausing off, so the fixture's TearDown
    // also leaves the shell's own pause in place.
    SetViewPauseHandler(nullptr);
    EXPECT_EQ(GetViewPauseHandler(), &ShellSetPause);
}
} // namespace

// In a running player the ad views' events reach scripts on the next frame, and the views pause the
// player through the shell.
TEST(AdViewsDeathTest, ScriptsHearABannerLoadAndItsActionPausesThePlayerUntilItFinishes)
{
    // In this style the child starts the test program anew and runs the test up to the statement,
    // so it does not inherit threads or engine state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through End, which skips the destructors of its locals; the banner and the
    // folder are therefore held by pointers and released by hand, banner first. The click is
    // raised before the pause notes but printed after them, since scripts hear it only in the
    // steps that follow.
    EXPECT_EXIT(
        {
            auto folder = std::make_unique<TemporaryFolder>("ads-run");
            WriteAdPng(folder->Path("banner.png"), 320, 50, 10, 200, 10);
            setenv("QUARN_ADS_FOLDER", folder->Path().c_str(), 1);
            playerscenario::PrepareChild();
            playerscenario::PlayerRun run(playerscenario::WriteBundle(nullptr));
            run.Steps(1);
            QuarnEngine::iOS::ADBannerView::add_onBannerWasLoaded(
                QuarnEngine::iOS::ADBannerView::BannerDelegate::FromFunction([] { std::fprintf(stderr, "script: banner loaded\n"); }));
            QuarnEngine::iOS::ADBannerView::add_onBannerWasClicked(
                QuarnEngine::iOS::ADBannerView::BannerDelegate::FromFunction([] { std::fprintf(stderr, "script: banner clicked\n"); }));
            ShellView parent(AdTestParentFrame());
            auto banner = std::make_unique<QuarnADBanner>(&parent, 1, 0);
            run.Steps(3);
            std::fprintf(stderr, "loaded=%d\n", banner->view()->isBannerLoaded() ? 1 : 0);
            banner->bannerViewActionShouldBegin(false);
            std::fprintf(stderr, "paused=%d\n", ShellIsPaused() ? 1 : 0);
            banner->bannerViewActionDidFinish();
            std::fprintf(stderr, "paused=%d\n", ShellIsPaused() ? 1 : 0);
            run.Steps(2);
            banner.reset();
            folder.reset();
            run.application.RequestQuit();
            run.application.Step();
            playerscenario::End("terminated");
        },
        ::testing::ExitedWithCode(0), "script: banner loaded\n.*loaded=1\npaused=1\npaused=0\n.*script: banner clicked\n");
}

// On Mesa: a served 320 x 50 banner shown at the bottom of a 480 x 320 window is drawn over the game's
// frame in the bottom 50 rows, centred, with the game's clear colour around it.
TEST(AdViewsDeathTest, AServedBannerIsDrawnOverTheFrameWhereItsLayoutPutsIt)
{
    // Asked before the death test, so a machine that cannot make a context ends the test here with
    // the reason and does not show up as a failed child.
    if (const std::string missing = ProbeMesaContext(); !missing.empty())
    {
        QUARN_END_TEST_WITHOUT_GLES(missing);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // At scale 1 a point is a pixel. The centred banner starts at (480 - 320) / 2 = 80 and covers
    // columns 80 to 399 and rows 0 to 49. The inside points include two opposite corners, (80, 0)
    // and (399, 49); the outside points include its nearest neighbours at column 79, column 400
    // and row 50.
    EXPECT_EXIT(
        {
            auto folder = std::make_unique<TemporaryFolder>("ads-draw");
            // Full and empty channels: the decoder's gamma leaves them as they are.
            WriteAdPng(folder->Path("banner.png"), 320, 50, 255, 0, 255);
            setenv("QUARN_ADS_FOLDER", folder->Path().c_str(), 1);
            playerscenario::PrepareChild();
            RegisterGfxDeviceGLES();
            ScreenSettings screen = GetScreenSettings();
            screen.width = 480;
            screen.height = 320;
            screen.scale = 1.0f;
            SetScreenSettings(screen);
            SdlShellBackend backend;
            QuarnAppController controller(playerscenario::WriteBundle(nullptr, false));
            ShellApplication application(backend, controller);
            if (!application.Launch())
                playerscenario::End(std::string("no launch: ") + application.LastError());
            application.Step();
            ViewHandling* views = GetViewHandling();
            DisplayConnection* main = DisplayManager::Instance().mainDisplay();
            auto* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
            if (views == nullptr || main == nullptr || main->surfaceGLES() == nullptr || device == nullptr)
                playerscenario::End("no views, display or device");
            auto banner = std::make_unique<QuarnADBanner>(views->quarnView(), 1, 0);
            for (int step = 0; step < 4; ++step)
                application.Step();
            banner->showBanner(true);
            for (int step = 0; step < 4; ++step)
                application.Step();
            QuarnDisplaySurfaceGLES* surface = main->surfaceGLES();
            BindFramebufferCached(1, surface->systemFramebuffer);
            // GL rows count from the bottom.
            auto colourAt = [device](int x, int y) {
                // Starts as zeros, so a read that delivers nothing prints 0,0,0, which matches
                // neither the banner's colour nor the clear colour.
                uint8_t pixel[4] = {};
                // Reads from the framebuffer bound just above; that binding has to come first, or
                // the pixels of some other target would be compared.
                device->GetApi().gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                char text[32];
                std::snprintf(text, sizeof(text), "%d,%d,%d", pixel[0], pixel[1], pixel[2]);
                return std::string(text);
            };
            std::fprintf(stderr, "size=%ux%u loaded=%d\n", surface->systemWidth, surface->systemHeight,
                         banner->view()->isBannerLoaded() ? 1 : 0);
            std::fprintf(stderr, "inside: %s %s %s %s\n", colourAt(240, 25).c_str(), colourAt(80, 0).c_str(), colourAt(399, 49).c_str(),
                         colourAt(240, 49).c_str());
            std::fprintf(stderr, "outside: %s %s %s %s\n", colourAt(240, 50).c_str(), colourAt(79, 10).c_str(), colourAt(400, 10).c_str(),
                         colourAt(240, 300).c_str());
            banner.reset();
            application.Terminate();
            folder.reset();
            playerscenario::End("done");
        },
        ::testing::ExitedWithCode(0),
        "size=480x320 loaded=1\ninside: 255,0,255 255,0,255 255,0,255 255,0,255\noutside: 20,26,41 20,26,41 20,26,41 20,26,41\n");
}
