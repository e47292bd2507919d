#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Quarn/MoviePlayback.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/ShellEngine.h"
#include "Classes/UI/FullScreenMovie.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewPauseCount.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Tests/Shell/Video/MovieWriter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::vector<bool> g_MoviePauses;
void MovieRecordPause(bool pause) { g_MoviePauses.push_back(pause); }
double g_MovieClock = 0.0;
double MovieTestClock() { return g_MovieClock; }

// A bundle whose Data/Raw holds intro.ogv (four frames at ten a second), the root view the movie is
// laid over, the pauses the movie takes recorded, and the movie clock in the test's hand.
class FullScreenMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedBundle = BundlePath();
        SetBundlePath(bundle.Path());
        ASSERT_TRUE(MakeFolders(bundle / "Data/Raw"));
        TestMovieRecipe recipe;
        recipe.colors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        std::string error;
        ASSERT_TRUE(WriteTestMovie(bundle / "Data/Raw/intro.ogv", recipe, error)) << error;
        SetFullScreenMovieRootView(&root);
        SetViewPauseHandler(&MovieRecordPause);
        g_MoviePauses.clear();
        MoviePlayback::SetClockSource(&MovieTestClock);
        g_MovieClock = 0.0;
    }
    void TearDown() override
    {
        StopFullScreenMovie();
        MoviePlayback::SetClockSource(nullptr);
        SetViewPauseHandler(nullptr);
        SetFullScreenMovieRootView(nullptr);
        SetFullScreenMoviePlayer(nullptr);
        SetBundlePath(m_SavedBundle);
        ResetScreenSizeRequests();
    }

    void Start(const std::string& path, int controlMode, int scalingMode = 1)
    {
        const float colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        StartFullScreenMovie(path.c_str(), colour, controlMode, scalingMode);
    }

    // Pumps until the movie shows its first picture.
    bool PumpUntilShown()
    {
        for (int i = 0; i < 2000; ++i)
        {
            PumpShellVideo();
            MPVideoContext* movie = CurrentFullScreenMovie();
            if (movie == nullptr)
                return false;
            if (movie->moviePlayer() != nullptr && movie->moviePlayer()->pictureView()->image() != nullptr)
                return true;
            g_MovieClock += 0.001;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void Touch(QuarnView& view, int phase)
    {
        ShellTouch touch;
        touch.id = 1;
        touch.phase = phase;
        touch.x = 100.0f;
        touch.y = 100.0f;
        view.ProcessTouches({touch}, {touch});
    }

    TemporaryFolder bundle{"moviebundle"};
    ShellView root{ShellRect{0.0, 0.0, 480.0, 320.0}};

private:
    std::string m_SavedBundle;
};
} // namespace

TEST_F(FullScreenMovieTest, PathsResolveToTheRawDataFolderFilesAndURLs)
{
    LogCapture log;
    const std::string raw = "file://" + bundle.Path() + "/Data/Raw/";
    struct Case
    {
        const char* path;
        std::string location;
    };
    const Case cases[] = {
        {"intro.ogv", raw + "intro.ogv"},
        {"movies/intro.ogv", raw + "movies/intro.ogv"},
        {"a..b.ogv", raw + "a..b.ogv"},
        {"/srv/media/intro.ogv", "file:///srv/media/intro.ogv"},
        {"/srv/100%.ogv", "file:///srv/100%25.ogv"},
        {"file:///srv/intro.ogv", "file:///srv/intro.ogv"},
        {"http://127.0.0.1:9/m.ogv", "http://127.0.0.1:9/m.ogv"},
        {"../intro.ogv", raw + "../intro.ogv"},
        {"movies/../../intro.ogv", raw + "movies/../../intro.ogv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullScreenMovieLocation(c.path), c.location) << c.path;
    // A long name is joined whole, not cut to a buffer.
    const std::string longName(5000, 'm');
    EXPECT_EQ(FullScreenMovieLocation(longName.c_str()), raw + longName);
    EXPECT_TRUE(log.Printed().empty());
}

// The movie pauses the engine, shows over the root view on its background colour, keeps touches from
// the engine, and in mode 2 ends on the first touch that ends; the engine then resumes.
TEST_F(FullScreenMovieTest, CancelOnTouchEndsOnTheFirstEndedTouch)
{
    Start("intro.ogv", 2);
    ASSERT_NE(CurrentFullScreenMovie(), nullptr);
    EXPECT_TRUE(CurrentFullScreenMovie()->startPending()) << "the movie starts on the next pass";
    EXPECT_EQ(CurrentFullScreenMovie()->location(), "file://" + bundle.Path() + "/Data/Raw/intro.ogv");
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true}));
    EXPECT_EQ(CurrentFullScreenMovie()->controlMode(), 0);
    EXPECT_TRUE(CurrentFullScreenMovie()->cancelOnTouch());
    ASSERT_TRUE(PumpUntilShown());
    MPVideoContext* movie = CurrentFullScreenMovie();
    MovieHolderView* holder = movie->movieHolderView();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(root.subviews().size(), 1u);
    EXPECT_EQ(root.subviews()[0], holder);
    EXPECT_EQ(holder->frame(), root.bounds());
    ShellView* background = holder->movieView();
    ASSERT_NE(background->image(), nullptr);
    EXPECT_EQ(background->image()->rgba, (std::vector<uint8_t>{0, 0, 255, 255}));
    // Aspect fit: 64x48 in 480x320 is 426.67x320, centred.
    const ShellRect picture = movie->moviePlayer()->pictureView()->frame();
    EXPECT_NEAR(picture.width, 426.67, 0.01);
    EXPECT_EQ(picture.height, 320.0);
    EXPECT_NEAR(picture.x, 26.67, 0.01);
    const std::shared_ptr<const ShellViewImage> frame = movie->moviePlayer()->pictureView()->image();
    EXPECT_EQ(frame->width, 64);
    EXPECT_GT(frame->rgba[(24 * 64 + 32) * 4], 200) << "the first frame is red";

    QuarnView view(ShellRect{0.0, 0.0, 480.0, 320.0});
    Touch(view, kTouchBegan);
    Touch(view, kTouchMoved);
    EXPECT_NE(CurrentFullScreenMovie(), nullptr);
    Touch(view, kTouchEnded);
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
    EXPECT_TRUE(root.subviews().empty());
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(ViewPauseCount(), 0);
}

// Mode 3 ignores touches; the movie ends when it has played, and the engine resumes.
TEST_F(FullScreenMovieTest, HiddenControlsIgnoreTouchesAndTheEndResumes)
{
    Start(bundle / "Data/Raw/intro.ogv", 3, 3);
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_FALSE(CurrentFullScreenMovie()->cancelOnTouch());
    EXPECT_EQ(CurrentFullScreenMovie()->moviePlayer()->pictureView()->frame(), root.bounds()) << "fill";
    QuarnView view(ShellRect{0.0, 0.0, 480.0, 320.0});
    Touch(view, kTouchBegan);
    Touch(view, kTouchEnded);
    ASSERT_NE(CurrentFullScreenMovie(), nullptr);
    g_MovieClock += 0.25;
    PumpShellVideo();
    EXPECT_NE(CurrentFullScreenMovie(), nullptr);
    EXPECT_GT(CurrentFullScreenMovie()->moviePlayer()->pictureView()->image()->rgba[(24 * 64 + 32) * 4 + 2], 200)
        << "the frame of the clock's time (blue)";
    g_MovieClock += 1.0;
    PumpShellVideo();
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true, false}));
}

// A second start finishes the first (the engine resumes) and pauses again; resigning active ends the
// movie; a movie that cannot be opened ends at once, so the engine does not stay paused.
TEST_F(FullScreenMovieTest, SecondStartsResignAndMissingFilesAllResume)
{
    Start("intro.ogv", 0);
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(CurrentFullScreenMovie()->controlMode(), 2);
    Start("intro.ogv", 1);
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(CurrentFullScreenMovie()->controlMode(), 1);
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(root.subviews().size(), 1u) << "the first movie's view went";
    ShellStopMovie();
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true, false, true, false}));

    g_MoviePauses.clear();
    LogCapture log;
    Start("missing.ogv", 2);
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true}));
    PumpShellVideo();
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true, false}));
    EXPECT_NE(log.Printed().find("[MoviePlayer]Error: The file could not be opened"), std::string::npos);

    // Another view's pause outlives the movie: the engine stays paused until that view ends too.
    g_MoviePauses.clear();
    TakeViewPause();
    Start("intro.ogv", 2);
    StopFullScreenMovie();
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true}));
    EndViewPause(true);
    EXPECT_EQ(g_MoviePauses, (std::vector<bool>{true, false}));
}

// The engine's PlayFullScreenMovie reaches the shell's movie once the player is installed.
TEST_F(FullScreenMovieTest, TheEnginesEntryPlaysThroughTheInstalledPlayer)
{
    const uint8_t colour[4] = {0, 0, 0, 255};
    SetFullScreenMoviePlayer(nullptr);
    PlayFullScreenMovie("intro.ogv", colour, 2, 1);
    EXPECT_EQ(CurrentFullScreenMovie(), nullptr);
    InstallFullScreenMoviePlayer();
    PlayFullScreenMovie("intro.ogv", colour, 2, 1);
    ASSERT_NE(CurrentFullScreenMovie(), nullptr);
    EXPECT_EQ(CurrentFullScreenMovie()->bgColor()[3], 1.0f);
}
