// Taps, tap sequences, long taps, long press and hold, swipes, swipe directions and scroll steps,
// each case a finger script played frame by frame at a set frame time on a screen of 100 pixels per
// centimetre (tap distance 10 px, drag threshold 25 px, scroll step and swipe threshold 50 px).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Kits/TouchControls/Internal/GestureTracker.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::Vector2;
using Ruskel2::Internal::AxisLock;
using Ruskel2::Internal::DirectionCode;
using Ruskel2::Internal::GestureSettings;
using Ruskel2::Internal::GestureTracker;
using Ruskel2::Internal::TouchThresholds;

namespace
{
// One frame of a finger script: what the finger does before the update, and the frame time.
struct GestureStep
{
    enum Action
    {
        Idle,
        Press,
        Move,
        Release,
        Cancel
    };
    Action action;
    // Pixels. An Idle step leaves the zeros, which GesturePlay does not hand to the tracker, so an
    // idle finger stays where the last press or move put it.
    float x = 0.0f;
    float y = 0.0f;
    float frameTime = 0.05f;
};

// What a tracker reported in one frame.
struct GestureFrame
{
    int tapCount = 0; // 0: no tap reported
    bool longTap = false;
    bool hold = false;
    bool longPress = false;
};

std::vector<GestureStep> GestureRepeat(GestureStep step, int count) { return std::vector<GestureStep>(static_cast<size_t>(count), step); }

// Takes its parts as one braced list, so a script can mix single steps, taps and repeats. Steps
// are copied in order, which makes frame numbers the running sum of the part lengths: a tap and
// three idles are frames 0 to 4.
std::vector<GestureStep> GestureJoin(std::initializer_list<std::vector<GestureStep>> parts)
{
    std::vector<GestureStep> all;
    for (const std::vector<GestureStep>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A quick still tap at (x, y): press, release.
std::vector<GestureStep> GestureTap(float x = 100, float y = 100)
{
    // Two steps make two frames, so a tap that opens a script releases in frame 1, and taps joined
    // behind it release in frames 3 and 5. The expected reports below count on this.
    return {{GestureStep::Press, x, y}, {GestureStep::Release, x, y}};
}

// Returns one entry per step, so index i in the result is step i of the script. The tracker keeps
// its state between calls; tests use that to split one gesture over several calls and to read or
// change the tracker in between.
std::vector<GestureFrame> GesturePlay(GestureTracker& tracker, const std::vector<GestureStep>& script)
{
    touchtests::ScopedScreen screen(1920, 1080, 254.0f);
    touchtests::ScopedFrameTime frameTime(0.05f);
    std::vector<GestureFrame> frames;
    for (const GestureStep& step : script)
    {
        const Vector2 at(step.x, step.y);
        // An action only queues input or moves the target. The Update after it applies that, so a
        // frame's entry already shows the effect of its own step.
        switch (step.action)
        {
        case GestureStep::Press: tracker.QueuePress(false, at, at, 0.0f); break;
        case GestureStep::Move: tracker.SetTargetPosition(at); break;
        case GestureStep::Release: tracker.QueueRelease(false, at); break;
        case GestureStep::Cancel: tracker.QueueRelease(true, at); break;
        case GestureStep::Idle: break;
        }
        frameTime.Set(step.frameTime);
        tracker.Update();
        // The count is recorded only in a frame that reports taps. A sequence still waiting for
        // its end therefore shows as 0, even though the tracker already counts it in
        // pendingTapCount.
        frames.push_back({tracker.tapReported ? tracker.tapCount : 0, tracker.longTapReported, tracker.holdPressed, tracker.longPressed});
    }
    return frames;
}

// An empty function, which nullptr becomes here, leaves the default settings. The settings are
// filled in before the tracker receives them, and each call makes new ones, so trackers share no
// configuration.
scripting::Ref<GestureTracker> GestureMakeTracker(const std::function<void(GestureSettings&)>& configure)
{
    scripting::Ref<GestureSettings> settings = scripting::MakeRef<GestureSettings>();
    if (configure)
        configure(*settings);
    return scripting::MakeRef<GestureTracker>(scripting::MakeRef<TouchThresholds>(), settings);
}
} // namespace

TEST(GestureTracker, TapSequencesAreReportedByTheirRules)
{
    const GestureStep idle{GestureStep::Idle};
    const GestureStep slowIdle{GestureStep::Idle, 0, 0, 0.15f};
    struct Case
    {
        const char* name;
        std::function<void(GestureSettings&)> configure;
        std::vector<GestureStep> script;
        // (frame, count) of every tap report, in order.
        std::vector<std::pair<int, int>> reports;
    };
    const auto maxTaps = [](int count, bool wait) {
        return [count, wait](GestureSettings& s) {
            s.maxTapCount = count;
            s.waitForTapSequenceEnd = wait;
        };
    };
    // Frame numbers follow from the scripts. In the first waiting case the release is frame 1 and
    // the slow idles are frames 2 to 6, so {5, 1} means that the fourth slow idle ends the wait.
    // The single press held beyond the tap duration is released in frame 8, eight frames of 0.05 s
    // or 0.4 s after it began.
    const Case cases[] = {
        {"one still tap, defaults", nullptr, GestureJoin({GestureTap(), GestureRepeat(idle, 3)}), {{1, 1}}},
        {"a tap moved beyond the tap distance", nullptr,
         {{GestureStep::Press, 100, 100}, {GestureStep::Move, 112, 100}, {GestureStep::Release, 112, 100}},
         {}},
        {"a press held beyond the tap duration", nullptr,
         GestureJoin({{{GestureStep::Press, 100, 100}}, GestureRepeat(idle, 7), {{GestureStep::Release, 100, 100}}}),
         {}},
        {"a cancelled release", nullptr, {{GestureStep::Press, 100, 100}, {GestureStep::Cancel, 100, 100}}, {}},
        {"one tap of two, waiting: reported once the interval passed", maxTaps(2, true),
         GestureJoin({GestureTap(), GestureRepeat(slowIdle, 5)}),
         {{5, 1}}},
        {"two quick taps, waiting: 2 at the second release, never 1", maxTaps(2, true),
         GestureJoin({GestureTap(), GestureTap(), GestureRepeat(slowIdle, 5)}),
         {{3, 2}}},
        {"two quick taps, not waiting: 1, then 2", maxTaps(2, false), GestureJoin({GestureTap(), GestureTap(), GestureRepeat(slowIdle, 5)}),
         {{1, 1}, {3, 2}}},
        {"three taps of three, not waiting", maxTaps(3, false), GestureJoin({GestureTap(), GestureTap(), GestureTap()}),
         {{1, 1}, {3, 2}, {5, 3}}},
        {"a tap, then a press held too long, waiting: nothing", maxTaps(2, true),
         GestureJoin({GestureTap(), {{GestureStep::Press, 100, 100}}, GestureRepeat(idle, 8), {{GestureStep::Release, 100, 100}},
                      GestureRepeat(slowIdle, 5)}),
         {}},
        {"a tap, then a press held too long, not waiting: the tap at once", maxTaps(2, false),
         GestureJoin({GestureTap(), {{GestureStep::Press, 100, 100}}, GestureRepeat(idle, 8), {{GestureStep::Release, 100, 100}}}),
         {{1, 1}}},
        {"a second tap far from the first starts a new sequence", maxTaps(2, false), GestureJoin({GestureTap(100, 100), GestureTap(300, 100)}),
         {{1, 1}, {3, 1}}},
        {"taps disabled", maxTaps(0, false), GestureJoin({GestureTap(), GestureTap()}), {}},
    };
    for (const Case& c : cases)
    {
        scripting::Ref<GestureTracker> tracker = GestureMakeTracker(c.configure);
        const std::vector<GestureFrame> frames = GesturePlay(*tracker, c.script);
        std::vector<std::pair<int, int>> reports;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].tapCount != 0)
                reports.emplace_back(static_cast<int>(i), frames[i].tapCount);
        EXPECT_EQ(reports, c.reports) << c.name;
    }
}

TEST(GestureTracker, StillPressesBecomeLongPressesAndMovedOnesHold)
{
    const GestureStep idle{GestureStep::Idle, 0, 0, 0.1f};
    const auto longPress = [](GestureSettings& s) { s.longPressEnabled = true; };

    scripting::Ref<GestureTracker> still = GestureMakeTracker(longPress);
    std::vector<GestureFrame> frames =
        GesturePlay(*still, GestureJoin({{{GestureStep::Press, 100, 100, 0.1f}}, GestureRepeat(idle, 8), {{GestureStep::Release, 100, 100}}}));
    int firstLong = -1;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_FALSE(frames[i].hold) << "frame " << i;
        if (frames[i].longPress && firstLong < 0)
            firstLong = static_cast<int>(i);
    }
    // The press lasted 0.6 s when frame 6 began: past the 0.5 s of a long tap.
    EXPECT_EQ(firstLong, 6);
    EXPECT_FALSE(frames.back().longPress) << "released";

    scripting::Ref<GestureTracker> moved = GestureMakeTracker(longPress);
    frames = GesturePlay(*moved, GestureJoin({{{GestureStep::Press, 100, 100, 0.1f}, {GestureStep::Move, 115, 100, 0.1f}},
                                              GestureRepeat(idle, 8)}));
    // The move is 15 px against a tap distance of 10 px, so the hold begins in frame 1 instead of
    // waiting for the press to grow too old for a tap.
    EXPECT_TRUE(frames[1].hold) << "beyond the tap distance: it can be neither a tap nor a long press";
    for (const GestureFrame& frame : frames)
        EXPECT_FALSE(frame.longPress);

    // Without long presses a still press holds once it is too long for a tap.
    scripting::Ref<GestureTracker> plain = GestureMakeTracker(nullptr);
    frames = GesturePlay(*plain, GestureJoin({{{GestureStep::Press, 100, 100, 0.1f}}, GestureRepeat(idle, 5)}));
    EXPECT_FALSE(frames[2].hold);
    EXPECT_TRUE(frames[4].hold);

    // A still press released inside the long-tap window is a long tap, not a tap.
    scripting::Ref<GestureTracker> longTap = GestureMakeTracker([](GestureSettings& s) { s.longTapEnabled = true; });
    // The release is frame 7, after six idle frames of 0.1 s, so the press is past the 0.5 s of a
    // long tap. The report comes in the release frame, with the tap position at the finger.
    frames = GesturePlay(*longTap, GestureJoin({{{GestureStep::Press, 100, 100, 0.1f}}, GestureRepeat(idle, 6), {{GestureStep::Release, 100, 100}}}));
    EXPECT_TRUE(frames.back().longTap);
    EXPECT_EQ(frames.back().tapCount, 0);
    EXPECT_FLOAT_EQ(longTap->tapPosition.x, 100.0f);
}

TEST(GestureTracker, DragsGiveScrollStepsSwipesAndDirections)
{
    // 2.6 scroll steps to the left.
    scripting::Ref<GestureTracker> scroll = GestureMakeTracker(nullptr);
    // The finger ends 130 px left of the press: 130 / 50 = 2.6, cut to 2 whole steps. The first
    // move of 60 px had already given one of them, so the delta of the last update is -1. The 5 px
    // of vertical travel stay below one step.
    GesturePlay(*scroll, {{GestureStep::Press, 500, 500}, {GestureStep::Move, 440, 505}, {GestureStep::Move, 370, 505}});
    EXPECT_FLOAT_EQ(scroll->scrollSteps.x, -2.0f);
    EXPECT_FLOAT_EQ(scroll->scrollSteps.y, 0.0f);
    EXPECT_FLOAT_EQ(scroll->GetScrollDelta().x, -1.0f);

    // An Auto swipe lock with a mostly vertical drag keeps x at 0 once decided.
    scripting::Ref<GestureTracker> locked = GestureMakeTracker([](GestureSettings& s) { s.swipeAxisLock = AxisLock::Auto; });
    // Travel from the press is (3, 10), (8, 40), (20, 80) and (30, 120). The first is still
    // undecided; from the second on, the larger y has fixed the lock to vertical.
    const std::vector<GestureStep> drag = {{GestureStep::Press, 500, 500}, {GestureStep::Move, 503, 510}, {GestureStep::Move, 508, 540},
                                           {GestureStep::Move, 520, 580}, {GestureStep::Move, 530, 620}};
    std::vector<Vector2> swipes;
    touchtests::ScopedScreen screen(1920, 1080, 254.0f);
    for (const GestureStep& step : drag)
    {
        // One step per call, because the swipe vector is not part of GestureFrame and has to be
        // read from the tracker after each update.
        GesturePlay(*locked, {step});
        swipes.push_back(locked->swipeVector);
    }
    EXPECT_FLOAT_EQ(swipes[1].y, 0.0f) << "undecided: held at zero";
    EXPECT_EQ(locked->swipeLockState, AxisLock::Vertical);
    for (size_t i = 2; i < swipes.size(); ++i)
        EXPECT_FLOAT_EQ(swipes[i].x, 0.0f) << "frame " << i;
    EXPECT_FLOAT_EQ(swipes.back().y, 120.0f);
    EXPECT_TRUE(locked->swiped);

    // The swipe starts once, past the drag threshold; the direction follows each 50 px of travel.
    scripting::Ref<GestureTracker> swipe = GestureMakeTracker(nullptr);
    // 20 px stay under the 25 px drag threshold. The next move makes it 60 px, which starts the
    // swipe and also passes the 50 px needed for a direction.
    GesturePlay(*swipe, {{GestureStep::Press, 500, 500}, {GestureStep::Move, 520, 500}});
    EXPECT_FALSE(swipe->swiped);
    GesturePlay(*swipe, {{GestureStep::Move, 560, 500}});
    EXPECT_TRUE(swipe->swipeJustStarted);
    EXPECT_EQ(swipe->swipeDirection->GetDir(), DirectionCode::Right);
    // From (560, 500) this is about 40 px, mostly upward, so the old direction stays. The
    // following move to (560, 620) is measured from that same point, 120 px straight up, and
    // changes it.
    GesturePlay(*swipe, {{GestureStep::Move, 565, 540}});
    EXPECT_FALSE(swipe->swipeJustStarted);
    EXPECT_EQ(swipe->swipeDirection->GetDir(), DirectionCode::Right) << "40 px since the last evaluation";
    GesturePlay(*swipe, {{GestureStep::Move, 560, 620}});
    EXPECT_EQ(swipe->swipeDirection4->GetDir(), DirectionCode::Up);
    EXPECT_EQ(swipe->swipeDirection8->GetDir(), DirectionCode::Up);

    // The owner can block the swipe; a blocked press never swipes.
    scripting::Ref<GestureTracker> blocked = GestureMakeTracker(nullptr);
    GesturePlay(*blocked, {{GestureStep::Press, 500, 500}});
    blocked->BlockSwipe();
    GesturePlay(*blocked, {{GestureStep::Move, 700, 500}});
    EXPECT_FALSE(blocked->swiped);
}

TEST(GestureTracker, TheOwnerCanFlushCancelAndHoldTapSequences)
{
    const GestureStep idle{GestureStep::Idle};
    // Only the maximum is set. Waiting for the end of the sequence is left to the default, and the
    // checks below depend on it.
    const auto twoWaiting = [](GestureSettings& s) { s.maxTapCount = 2; };

    scripting::Ref<GestureTracker> flushed = GestureMakeTracker(twoWaiting);
    GesturePlay(*flushed, GestureTap());
    // The request reports nothing by itself. The next update gives out the pending tap and clears
    // it, so the frame after that is 0 again.
    flushed->RequestTapFlush();
    std::vector<GestureFrame> frames = GesturePlay(*flushed, {idle, idle});
    EXPECT_EQ(frames[0].tapCount, 1) << "reported on the next update";
    EXPECT_EQ(frames[1].tapCount, 0);

    scripting::Ref<GestureTracker> cancelled = GestureMakeTracker(twoWaiting);
    GesturePlay(*cancelled, {{GestureStep::Press, 100, 100}});
    cancelled->CancelTap();
    // The release is frame 0 of this call, followed by 0.6 s of idle frames and a new tap. That
    // tap is the first of two, so it stays pending with a count of 1 instead of being reported.
    frames = GesturePlay(*cancelled, GestureJoin({{{GestureStep::Release, 100, 100}}, GestureRepeat(idle, 12), GestureTap()}));
    EXPECT_EQ(frames[0].tapCount, 0);
    EXPECT_FALSE(cancelled->tapCancelled) << "the cancellation ends with its press";
    EXPECT_EQ(cancelled->pendingTapCount, 1) << "the next tap counts again";

    scripting::Ref<GestureTracker> held = GestureMakeTracker(twoWaiting);
    GesturePlay(*held, GestureTap());
    held->SetHoldTapSequence(true);
    // Five frames of 0.2 s are a full second, more than the four slow idles (0.6 s) that ended the
    // wait in the sequence test. Once the hold is lifted, a single 0.05 s frame is enough to
    // report the tap.
    frames = GesturePlay(*held, GestureRepeat(GestureStep{GestureStep::Idle, 0, 0, 0.2f}, 5));
    for (const GestureFrame& frame : frames)
        EXPECT_EQ(frame.tapCount, 0) << "the interval is suspended";
    held->SetHoldTapSequence(false);
    frames = GesturePlay(*held, {idle});
    EXPECT_EQ(frames[0].tapCount, 1);

    scripting::Ref<GestureTracker> bare = scripting::MakeRef<GestureTracker>();
    frames = GesturePlay(*bare, GestureTap());
    EXPECT_TRUE(bare->JustReleased()) << "without thresholds or settings it is a plain touch state";
    EXPECT_EQ(frames[1].tapCount, 0);
}
