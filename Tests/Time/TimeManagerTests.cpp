/*
 * Drives a time manager frame by frame on a clock moved by hand and checks how real time turns
 * into game time, fixed steps and stored settings. RunFrame moves the clock, calls Update once and
 * then NextFixedStep until it returns false; during the steps the current time is that of the
 * fixed step. The frame after a reset stands at zero and the second advances by a fixed 0.02
 * scaled, so tests that measure real time run those two first. The clock is a global that keeps
 * its value from test to test, and each setup resets the manager against it.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/ElapsedTime.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_TimeManager();

namespace
{
// Starts away from zero and is not put back between tests, so only differences from the last reset
// mean anything.
double g_Clock = 100.0;

// A fresh time manager in its global slot for each test, on a clock the test moves by hand.
class TimeManagerTest : public ::testing::Test
{
protected:
    // The order counts: the classes must be registered before the object can be produced, and the
    // test clock must be in place before the reset, so that time is measured from it and not from
    // the real clock.
    void SetUp() override
    {
        EnsureObjectModelReady({&RegisterNativeClass_GameManager, &RegisterNativeClass_GlobalGameManager,
                                &RegisterNativeClass_TimeManager});
        m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Time, nullptr);
        SetGlobalManager(kTimeManagerSlot, m_Time);
        m_Time->SetClock(&TimeManagerTest::Now);
        m_Time->ResetTime(true);
    }
    void TearDown() override
    {
        // Null when SetUp failed before making the manager; the test framework calls TearDown even
        // then.
        if (m_Time != nullptr)
            DestroyObjectNow(m_Time);
    }
    // Moves the test clock on.
    static void Advance(double seconds) { g_Clock += seconds; }
    static double Now() { return g_Clock; }

    // One frame as the player loop runs it; returns the fixed steps and the time each one saw.
    std::vector<double> RunFrame(double realSeconds)
    {
        Advance(realSeconds);
        m_Time->Update();
        std::vector<double> steps;
        while (m_Time->NextFixedStep())
        {
            // Read inside the loop because the current time is the step's own only while the step
            // runs.
            steps.push_back(m_Time->GetCurTime());
            EXPECT_TRUE(m_Time->IsUsingFixedTimeStep());
            EXPECT_EQ(m_Time->GetDeltaTime(), m_Time->GetFixedDeltaTime());
            // Keeps a step loop that does not end from hanging the test. Leaving here means the
            // last NextFixedStep returned true, so the check after the loop reports it.
            if (steps.size() > 10000)
                break;
        }
        EXPECT_FALSE(m_Time->IsUsingFixedTimeStep());
        return steps;
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(TimeManagerTest, FirstFrameAfterResetStandsAtZeroAndRunsOneFixedStep)
{
    // The first frame's delta is 0.02 at each scale; the scale shows from the second frame on,
    // where 0.5 gives 0.01 and 2 gives 0.04.
    for (float scale : {1.0f, 0.5f, 2.0f})
    {
        SCOPED_TRACE(scale);
        m_Time->SetTimeScale(scale);
        m_Time->ResetTime(true);
        std::vector<double> first = RunFrame(0.5);
        EXPECT_EQ(m_Time->GetCurTime(), 0.0);
        EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0], 0.0);
        EXPECT_EQ(m_Time->GetFrameCount(), 1);

        // The frame after a reset advances by a fixed 0.02 scaled, however long it really took.
        RunFrame(0.7);
        // The product is taken as a float and then widened, as an exact comparison needs the same
        // rounding as the manager's.
        EXPECT_EQ(m_Time->GetFrameTime(), static_cast<double>(0.02f * scale));
        EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f * scale);
        EXPECT_EQ(m_Time->GetFrameCount(), 2);
    }
}

TEST_F(TimeManagerTest, LongStallIsCappedAndRunsTheWholeFixedStepsThatFit)
{
    // These two frames use up the zero frame and the fixed 0.02 frame after the reset, so the
    // stall below is the first frame measured by the clock.
    RunFrame(0.0);
    RunFrame(0.02);
    const double before = m_Time->GetFrameTime();
    const double fixedBefore = m_Time->GetFixedStepTime();

    std::vector<double> steps = RunFrame(1.0);

    // One real second is cut to the default maximum step of 0.33333334.
    EXPECT_EQ(m_Time->GetFrameTime() - before, static_cast<double>(0.33333334f));
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.33333334f);
    // The unscaled values still show the real stall.
    EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 1.0, 1e-9);

    // Counts by repeated addition, so that rounding builds up as it does in the fixed clock. From
    // a fixed time of 0.02 to a frame time of about 0.3533 there is room for 16 steps, the last
    // near 0.34.
    size_t expected = 0;
    for (double t = fixedBefore + 0.02f; t <= m_Time->GetFrameTime(); t += 0.02f)
        ++expected;
    EXPECT_EQ(steps.size(), expected);
    EXPECT_TRUE(steps.size() == 16 || steps.size() == 17) << steps.size();
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i] - steps[i - 1], static_cast<double>(0.02f));
    // After a frame the fixed clock is never ahead of the frame clock and lags it by less than one
    // step.
    EXPECT_LE(m_Time->GetFixedStepTime(), m_Time->GetFrameTime());
    EXPECT_GT(m_Time->GetFixedStepTime() + 0.02f, m_Time->GetFrameTime());

    // The next frame measures from the end of the stall: the lost time does not come back.
    RunFrame(0.05);
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.05f, 1e-6f);
}

// Settings each within its range can ask for millions of fixed steps a frame together. A frame runs
// at most the bound, its clock goes back to where the fixed steps reached, and the next frame measures
// the real time from there: the rest is dropped as a stall's is, and that is told once.
TEST_F(TimeManagerTest, AFrameRunsAtMostTheBoundOfFixedStepsAndDropsTheRest)
{
    const size_t bound = TimeManager::kMaximumFixedStepsPerFrame;
    // A frame is due about min(gap, maximum step) x scale / fixed step. The first case asks for
    // 0.05 x 100 / 0.0001 = 50000 steps and the third for 0.2 / 0.0001 = 2000. The last one asks
    // for 0.3333 / 0.001 = 333, which must still run in full.
    const struct
    {
        float fixedStep, maximumStep, scale;
        double gap; // real seconds between frames
        bool bounded;
    } cases[] = {
        {0.0001f, 10.0f, 100.0f, 0.05, true},
        {0.0001f, 0.3333333f, 100.0f, 0.05, true},
        {0.0001f, 0.3333333f, 1.0f, 0.2, true},
        {0.02f, 10.0f, 100.0f, 1.0, true},
        // The defaults, and a stall with them, never meet the bound.
        {0.02f, TimeManager::kDefaultMaximumTimestep, 1.0f, 0.016, false},
        {0.02f, TimeManager::kDefaultMaximumTimestep, 1.0f, 1.0, false},
        {0.005f, TimeManager::kDefaultMaximumTimestep, 2.0f, 0.033, false},
        {0.02f, TimeManager::kDefaultMaximumTimestep, 10.0f, 1.0, false},
        {0.001f, TimeManager::kDefaultMaximumTimestep, 1.0f, 1.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.fixedStep << ", " << c.maximumStep << ", " << c.scale << ", " << c.gap);
        // A new manager for each case: the settings start from their defaults, and each bounded
        // case has to log its message anew.
        TearDown();
        SetUp();
        // The fixed step goes first, since setting it can raise the maximum step and would change
        // a value set earlier.
        m_Time->SetFixedDeltaTime(c.fixedStep);
        m_Time->SetMaximumTimestep(c.maximumStep);
        m_Time->SetTimeScale(c.scale);
        m_Time->ResetTime(true);
        LogCapture log;
        RunFrame(0.0);
        size_t boundedFrames = 0;
        for (int frame = 0; frame < 5; ++frame)
        {
            const double before = m_Time->GetFrameTime();
            const double fixedBefore = m_Time->GetFixedStepTime();
            const std::vector<double> steps = RunFrame(c.gap);
            ASSERT_LE(steps.size(), bound);
            const double due = (std::min(c.gap, double(c.maximumStep)) * c.scale) / c.fixedStep;
            // Frame 0 is left out because it follows the zero frame and advances by the fixed 0.02
            // scaled, whatever the gap. The margin of one step leaves out cases so near the bound
            // that rounding or a leftover part of a step would decide them.
            if (frame > 0 && due > bound + 1.0)
            {
                ++boundedFrames;
                EXPECT_EQ(steps.size(), bound);
                // The frame stands where its last fixed step did: no step is due, and the frame's delta
                // time is the game time it ran.
                EXPECT_EQ(m_Time->GetFrameTime(), m_Time->GetFixedStepTime());
                // The bound times the step is the game time such a frame runs; the tolerance
                // covers the rounding of many additions.
                EXPECT_NEAR(m_Time->GetFixedStepTime() - fixedBefore, bound * double(c.fixedStep), 1e-6);
                EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), float(m_Time->GetFrameTime() - before));
                EXPECT_FALSE(m_Time->NextFixedStep());
            }
        }
        // The time left over is gone: the next ordinary frame moves by its own real time only.
        m_Time->SetTimeScale(1.0f);
        // Taken after the last bounded frame: had the dropped time been kept, this short frame
        // would move by far more than 0.005.
        const double before = m_Time->GetFrameTime();
        RunFrame(0.005);
        EXPECT_NEAR(m_Time->GetFrameTime() - before, 0.005, 1e-6);
        EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 0.005, 1e-9);

        // Ties the table to what happened: a bounded case must really have met the bound, and the
        // others must not.
        EXPECT_EQ(boundedFrames > 0, c.bounded);
        // Several frames of a case can meet the bound, yet the message may appear only once.
        size_t told = 0;
        for (const std::string& message : log.messages)
            if (message.starts_with("TimeManager: a frame had more than " + std::to_string(bound) + " fixed steps due"))
                ++told;
        EXPECT_EQ(told, c.bounded ? 1u : 0u) << log.printed;
    }
}

TEST_F(TimeManagerTest, FramesAtScaleOneFollowRealTime)
{
    RunFrame(0.0);
    RunFrame(0.016);
    // The frame before this one was the fixed 0.02 step, so the base is taken after it. From here
    // the clock follows real time: 0.016 + 0.03 = 0.046.
    const double base = m_Time->GetFrameTime();
    RunFrame(0.016);
    RunFrame(0.03);
    EXPECT_NEAR(m_Time->GetFrameTime() - base, 0.046, 1e-9);
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.03f, 1e-6f);
    EXPECT_NEAR(m_Time->GetInvDeltaTime(), 1.0f / 0.03f, 1e-2f);
    // Smoothing takes the first delta unchanged, then weighs new ones in.
    EXPECT_GT(m_Time->GetSmoothDeltaTime(), 0.016f);
    EXPECT_LT(m_Time->GetSmoothDeltaTime(), 0.03f);
}

TEST_F(TimeManagerTest, TimeScaleZeroStopsTheFrameClock)
{
    m_Time->SetTimeScale(0.0f);
    m_Time->ResetTime(true);
    // The zero frame runs its one fixed step even at scale 0. Later frames have none, because the
    // frame clock does not move.
    EXPECT_EQ(RunFrame(0.0).size(), 1u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(RunFrame(0.02).empty());
        EXPECT_EQ(m_Time->GetFrameTime(), 0.0);
        EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
        // With a delta of 0 the inverse is given as 1 rather than as a division by zero.
        EXPECT_EQ(m_Time->GetInvDeltaTime(), 1.0f);
    }
}

TEST_F(TimeManagerTest, TimeScaleOutsideZeroToHundredIsRefused)
{
    const char* const message = "Time.timeScale is out of range. Needs to be between 0 and 100.";
    struct Case
    {
        float scale;
        bool accepted;
    };
    // Both ends of the range are accepted. NaN compares false with everything, so it has its own
    // case here: it must be refused like the values outside.
    const Case cases[] = {
        {100.0f, true},  {100.5f, false}, {0.0f, true}, {-0.001f, false},
        {std::numeric_limits<float>::quiet_NaN(), false}, {std::numeric_limits<float>::infinity(), false}, {2.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        // A value that no case uses, so a refused request shows by leaving it in place.
        m_Time->SetTimeScale(0.75f);
        LogCapture log;
        m_Time->SetTimeScale(c.scale);
        EXPECT_EQ(m_Time->GetTimeScale(), c.accepted ? c.scale : 0.75f);
        EXPECT_EQ(log.Count(message), c.accepted ? 0u : 1u);
    }
}

TEST_F(TimeManagerTest, FixedDeltaTimeIsClampedAndRaisesTheMaximumStep)
{
    struct Case
    {
        float requested;
        float stored;
        float maximum;
    };
    // 20 is cut to 10 and lifts the maximum step from 0.33333334 to 10 as well, since the maximum
    // may not be below the fixed step. 0.5 lifts it to 0.5, while 0.05 leaves it alone.
    const Case cases[] = {
        {20.0f, 10.0f, 10.0f},
        {0.0f, 0.0001f, 0.33333334f},
        {-3.0f, 0.0001f, 0.33333334f},
        {0.05f, 0.05f, 0.33333334f},
        {0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        // The order matters after the first case, which leaves both values at 10: the maximum can
        // come down only once the fixed step is small again.
        m_Time->SetFixedDeltaTime(0.02f);
        m_Time->SetMaximumTimestep(TimeManager::kDefaultMaximumTimestep);
        m_Time->SetFixedDeltaTime(c.requested);
        EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.stored);
        EXPECT_EQ(m_Time->GetMaximumTimestep(), c.maximum);
    }
    m_Time->SetFixedDeltaTime(0.02f);
    // NaN has no nearest value in the range, so the old step is kept instead of a clamped one.
    m_Time->SetFixedDeltaTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
}

TEST_F(TimeManagerTest, MaximumStepIsKeptFromTheFixedStepToTenSeconds)
{
    const struct
    {
        float requested;
        float kept;
    } cases[] = {
        {0.5f, 0.5f},
        {0.001f, 0.02f},
        {10.0f, 10.0f},
        {20.0f, 10.0f},
        {1e30f, 10.0f},
        {std::numeric_limits<float>::infinity(), 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
        m_Time->SetMaximumTimestep(0.25f);
        m_Time->SetMaximumTimestep(c.requested);
        EXPECT_EQ(m_Time->GetMaximumTimestep(), c.kept);
    }
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadStartsOverWhileTimeGoesOn)
{
    RunFrame(0.0);
    for (int i = 0; i < 5; ++i)
        RunFrame(0.02);
    const double beforeLoad = m_Time->GetCurTime();
    ASSERT_GT(beforeLoad, 0.0);

    m_Time->NotifyLevelLoaded();
    // The first frame after a load stands still: its 0.4 seconds count neither for the time since
    // the load nor for the game time, which keeps its value instead of going back to zero.
    RunFrame(0.4);
    EXPECT_EQ(m_Time->GetTimeSinceLevelLoad(), 0.0);
    EXPECT_EQ(m_Time->GetCurTime(), beforeLoad);
    // The second frame takes the fixed 0.02 step, as after a reset, so these 0.4 seconds do not
    // show either.
    RunFrame(0.4);
    EXPECT_EQ(m_Time->GetCurTime(), beforeLoad + static_cast<double>(0.02f));
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.02, 1e-9);
}

TEST_F(TimeManagerTest, PauseMakesTheNextFrameAFixedStep)
{
    RunFrame(0.0);
    RunFrame(0.02);
    const double before = m_Time->GetFrameTime();
    // Applies to the next frame only as far as game time goes: that moves by 0.02 while the
    // unscaled clocks count the whole gap.
    m_Time->SetFirstFrameAfterPause();
    RunFrame(30.0);
    EXPECT_EQ(m_Time->GetFrameTime() - before, static_cast<double>(0.02f));
    EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 30.0, 1e-9);
    // 0 from the first frame, 0.02 from the second and 30 from the paused one.
    EXPECT_NEAR(m_Time->GetUnscaledTime(), 30.02, 1e-9);
    EXPECT_NEAR(m_Time->GetRealtimeSinceStartup(), 30.02, 1e-9);
}

TEST_F(TimeManagerTest, StoredRecordRoundTrips)
{
    m_Time->SetFixedDeltaTime(0.04f);
    m_Time->SetMaximumTimestep(0.25f);
    m_Time->SetTimeScale(3.0f);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*m_Time, data));
    // Three floats of four bytes each, with nothing stored around them.
    EXPECT_EQ(data.size(), 12u);

    // A second manager that is not put in the global slot. TearDown destroys only the fixture's
    // own, so this one is destroyed at the end of the test.
    TimeManager* copy = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, data));
    LogCapture log;
    copy->PostLoad(kPostLoadDefault);
    EXPECT_EQ(copy->GetFixedDeltaTime(), 0.04f);
    EXPECT_EQ(copy->GetMaximumTimestep(), 0.25f);
    EXPECT_EQ(copy->GetTimeScale(), 3.0f);
    EXPECT_TRUE(log.messages.empty()) << "a usable record is taken as it is";

    TypeTree tree;
    GenerateTypeTree(*copy, tree);
    std::vector<std::string> names;
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        names.push_back(it.NameString());
    // Pins the stored names and their order; the record holds the values in the same order, as the
    // raw floats of the next test rely on.
    EXPECT_EQ(names, (std::vector<std::string>{"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"}));
    DestroyObjectNow(copy);
}

// The player's loads run no consistency pass: a stored value the frames cannot run on is replaced
// when the record is loaded, by the setters' rules, and each one replaced is told once with what is
// used. The consistency pass puts the same values right without a word. Either way the fixed-step
// loop of a frame ends.
TEST_F(TimeManagerTest, AStoredValueTheFramesCannotRunOnIsToldOnceAndReplaced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string stepRule = "The fixed timestep must be from 0.0001 to 10 seconds. Using ";
    const std::string maximumRule = "The maximum allowed timestep must be from the fixed timestep to 10 seconds. Using ";
    const std::string scaleRule = "Time.timeScale is out of range. Needs to be between 0 and 100. Using 1.";
    struct Case
    {
        float stored[3]; // fixed step, maximum step, time scale
        float used[3];
        std::vector<std::string> told;
    };
    // The fixed step is settled first and the maximum step is judged against the result. A stored
    // infinite step becomes 10, which makes the stored maximum of 0.33333334 too small, so that
    // case tells of two values. NaN falls back to the default, whereas other fixed and maximum
    // steps go to the nearest end of their range. An unusable time scale becomes 1 in each case,
    // not the nearest bound.
    const Case cases[] = {
        {{0.0f, 0.33333334f, 1.0f}, {0.0001f, 0.33333334f, 1.0f}, {"\"Fixed Timestep\" stored as 0: " + stepRule + "0.0001."}},
        {{-0.02f, 0.33333334f, 1.0f}, {0.0001f, 0.33333334f, 1.0f}, {"\"Fixed Timestep\" stored as -0.02: " + stepRule + "0.0001."}},
        {{nan, 0.33333334f, 1.0f}, {0.02f, 0.33333334f, 1.0f}, {"\"Fixed Timestep\" stored as nan: " + stepRule + "0.02."}},
        {{inf, 0.33333334f, 1.0f},
         {10.0f, 10.0f, 1.0f},
         {"\"Fixed Timestep\" stored as inf: " + stepRule + "10.", "\"Maximum Allowed Timestep\" stored as 0.33333334: " + maximumRule + "10."}},
        {{1e-30f, 0.33333334f, 1.0f}, {0.0001f, 0.33333334f, 1.0f}, {"\"Fixed Timestep\" stored as 1e-30: " + stepRule + "0.0001."}},
        {{0.02f, nan, 1.0f}, {0.02f, 0.33333334f, 1.0f}, {"\"Maximum Allowed Timestep\" stored as nan: " + maximumRule + "0.33333334."}},
        {{0.02f, 0.001f, 1.0f}, {0.02f, 0.02f, 1.0f}, {"\"Maximum Allowed Timestep\" stored as 0.001: " + maximumRule + "0.02."}},
        {{0.02f, inf, 1.0f}, {0.02f, 10.0f, 1.0f}, {"\"Maximum Allowed Timestep\" stored as inf: " + maximumRule + "10."}},
        {{0.02f, 1e30f, 1.0f}, {0.02f, 10.0f, 1.0f}, {"\"Maximum Allowed Timestep\" stored as 1e+30: " + maximumRule + "10."}},
        {{0.02f, inf, 100.0f}, {0.02f, 10.0f, 100.0f}, {"\"Maximum Allowed Timestep\" stored as inf: " + maximumRule + "10."}},
        {{0.02f, 10.0f, 1.0f}, {0.02f, 10.0f, 1.0f}, {}},
        {{0.02f, 0.33333334f, nan}, {0.02f, 0.33333334f, 1.0f}, {"\"m_TimeScale\" stored as nan: " + scaleRule}},
        {{0.02f, 0.33333334f, inf}, {0.02f, 0.33333334f, 1.0f}, {"\"m_TimeScale\" stored as inf: " + scaleRule}},
        {{0.02f, 0.33333334f, -1.0f}, {0.02f, 0.33333334f, 1.0f}, {"\"m_TimeScale\" stored as -1: " + scaleRule}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.stored[0] << ", " << c.stored[1] << ", " << c.stored[2]);
        // The record is just the three floats in memory order, so values that the setters would
        // refuse can be put into it.
        const std::vector<uint8_t> data(reinterpret_cast<const uint8_t*>(c.stored), reinterpret_cast<const uint8_t*>(c.stored + 3));
        for (const bool consistencyPass : {false, true})
        {
            SCOPED_TRACE(consistencyPass ? "after a consistency pass" : "as the player loads");
            // Reads the bad values again on each pass, replacing what the pass before had put
            // right.
            ASSERT_TRUE(ReadObjectFromVector(*m_Time, data));
            LogCapture log;
            // The pass has to come before PostLoad, which then finds usable values and has nothing
            // to tell.
            if (consistencyPass)
                m_Time->CheckConsistency();
            m_Time->PostLoad(kPostLoadDefault);
            EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.used[0]);
            EXPECT_EQ(m_Time->GetMaximumTimestep(), c.used[1]);
            EXPECT_EQ(m_Time->GetTimeScale(), c.used[2]);
            std::vector<std::string> told;
            for (const std::string& message : c.told)
                told.push_back("TimeManager " + message);
            EXPECT_EQ(log.messages, consistencyPass ? std::vector<std::string>{} : told);
            for (const int type : log.types)
                EXPECT_EQ(type, kLogTypeWarning);

            // The reset makes the second frame below advance by 0.02 scaled. With the smallest
            // step and scale 1 that is 0.02 / 0.0001 = 200 steps, the most that these cases can
            // reach.
            m_Time->ResetTime(true);
            RunFrame(0.0);
            const std::vector<double> steps = RunFrame(0.02);
            EXPECT_LE(steps.size(), 200u) << "a frame runs the whole fixed steps that fit, and no more";
            // After an hour's stall a frame catches up no further than the maximum step allows (the
            // cases of more steps than a test frame counts aside).
            const double caughtUp = double(c.used[1]) * double(c.used[2]) / double(c.used[0]);
            if (caughtUp < 10000.0)
                EXPECT_LE(double(RunFrame(3600.0).size()), caughtUp + 1.0);
        }
    }
}

TEST(ElapsedTime, CountsFromItsFirstCallAndNeverGoesBack)
{
    const double first = ElapsedTimeSeconds();
    const double second = ElapsedTimeSeconds();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
    // An hour is far more than a test run takes, so a count from the system's epoch would show
    // here.
    EXPECT_LT(second, 3600.0);
}
}

TEST_F(TimeManagerTest, EngineCoreReadsTheLiveTimeManagersClocks)
{
    RunFrame(0.5);
    // The engine clock is not given a manager, so equal values show that it reads the one SetUp
    // put in the global slot.
    const EngineClock& clock = GetEngineClock();
    EXPECT_EQ(clock.GetFrameCount(), m_Time->GetFrameCount());
    EXPECT_EQ(clock.GetFrameTime(), m_Time->GetFrameTime());
    EXPECT_EQ(clock.GetFixedTime(), m_Time->GetFixedStepTime());
    EXPECT_EQ(clock.GetCurrentTime(), m_Time->GetCurTime());
}
