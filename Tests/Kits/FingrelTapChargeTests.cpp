// The tap and charge detector on the headless player: single presses of fingers and the mouse, frame by
// frame at 1/32 s, so that every press lasts a whole number of frames exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Fingrel/TapChargeDetector.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
namespace
{
using Fingrel::ChargedInfo;
using Fingrel::ChargeMode;
using Fingrel::Tap;
using Fingrel::TapChargeDetector;
using QuarnEngine::Vector2;

const std::vector<std::string> kPressEvents = {"Tapped", "LongTapped", "ChargeBegan", "ChargeProgressed", "ChargeEnded"};
constexpr double kTapFrame = 1.0 / 32.0;

class TapChargeTest : public GestureSceneTest
{
protected:
    void SetUp() override
    {
        GestureSceneTest::SetUp();
        harness.SetFrameTime(kTapFrame);
        detector = Add<TapChargeDetector>("TapCharge");
        // Times the tests count in whole frames.
        detector->shortTapTime = 0.25f;
        detector->longTapTime = 0.75f;
        harness.StepFrame();
    }
    // A press of one finger that the detector sees for exactly this many frames: down in the first,
    // gone in the frame after the last.
    void Press(int finger, Vector2 at, int frames)
    {
        Down(finger, at.x, at.y);
        Frames(frames - 1);
        Up(finger, at.x, at.y);
        Frames(2);
    }
    std::vector<std::string> Names() const { return journal.Names(kPressEvents); }
    std::vector<float> Levels(const std::string& event) const
    {
        std::vector<float> levels;
        for (const GestureNote& note : journal.Of(event))
            levels.push_back(scripting::RefCast<ChargedInfo>(note.record)->charge);
        return levels;
    }

    Ref<TapChargeDetector> detector;
    GestureJournal journal{harness};
};

// A press released within the short-tap time (exactly that long included) and closer than the tap
// movement to where it began taps; a longer one does not.
TEST_F(TapChargeTest, ShortStillPressesTap)
{
    detector->minChargeTime = 10.0f;
    struct Case
    {
        int frames;
        bool taps;
    };
    const Case cases[] = {{3, true}, {8, true}, {9, false}};
    for (const Case& c : cases)
    {
        journal.Clear();
        Press(1, Vector2(200.0f, 200.0f), c.frames);
        EXPECT_EQ(journal.Of("Tapped").size(), c.taps ? 1u : 0u) << c.frames << " frames";
        // Let the multi-tap run lapse before the next case.
        Frames(20);
    }
}

// Only the press and release positions are compared: a press that wandered off and came back still taps.
TEST_F(TapChargeTest, APressThatComesBackStillTaps)
{
    detector->minChargeTime = 10.0f;
    Down(1, 200.0f, 200.0f);
    Frames(1);
    Move(1, 260.0f, 200.0f);
    Frames(1);
    Move(1, 203.0f, 200.0f);
    Frames(1);
    Up(1, 203.0f, 200.0f);
    Frames(2);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Tapped"}));
    const Ref<Tap> tap = journal.Last<Tap>("Tapped");
    EXPECT_EQ(tap->startPos, Vector2(200.0f, 200.0f));
    EXPECT_EQ(tap->pos, Vector2(203.0f, 200.0f));
    EXPECT_EQ(tap->count, 1);
    EXPECT_FALSE(tap->isMouse);
    EXPECT_TRUE(detector->GetActiveFingers().empty());
}

TEST_F(TapChargeTest, QuickTapsCountIntoMultiTapsAndStartAgainAtTheMaximum)
{
    detector->minChargeTime = 10.0f;
    std::vector<int32_t> counts;
    for (int i = 0; i < 3; ++i)
    {
        Press(1, Vector2(200.0f + 4.0f * i, 200.0f), 3);
        Frames(2);
    }
    // Too far from the last tap: a new run.
    Press(1, Vector2(400.0f, 200.0f), 3);
    Frames(20);
    // Too late: a new run, after the timeout freed the tracker.
    Press(1, Vector2(400.0f, 200.0f), 3);
    for (const GestureNote& note : journal.Of("Tapped"))
        counts.push_back(scripting::RefCast<Tap>(note.record)->count);
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 1, 1, 1}));
    EXPECT_EQ(journal.Names({"SingleTapAt", "DoubleTapAt"}),
              (std::vector<std::string>{"SingleTapAt", "DoubleTapAt", "SingleTapAt", "SingleTapAt", "SingleTapAt"}));
}

// A press held still for longer than the long-tap time raises its long tap while held, and no tap.
TEST_F(TapChargeTest, AHeldPressLongTapsOnceWhileHeld)
{
    detector->minChargeTime = 10.0f;
    Down(1, 200.0f, 200.0f);
    // Exactly the long-tap time (24 frames) is not yet long.
    Frames(25);
    EXPECT_EQ(Names(), std::vector<std::string>{});
    Frames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"LongTapped"}));
    Frames(10);
    Up(1, 200.0f, 200.0f);
    Frames(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"LongTapped"}));
    const Ref<Tap> longTap = journal.Last<Tap>("LongTapped");
    EXPECT_EQ(longTap->count, 1);
    EXPECT_EQ(longTap->pos, Vector2(200.0f, 200.0f));
}

// Mode Once: the charge begins after the minimum time, progresses every frame and ends by itself at
// level 1; the release adds nothing. Hold: one progress at level 1, then nothing until the release ends it.
TEST_F(TapChargeTest, ChargesRunFromTheMinimumTimeToFull)
{
    struct Case
    {
        ChargeMode mode;
        std::vector<std::string> atFull;
        std::vector<std::string> atRelease;
    };
    const Case cases[] = {
        {ChargeMode::Once, {"ChargeEnded"}, {}},
        {ChargeMode::Hold, {"ChargeProgressed"}, {"ChargeEnded"}},
    };
    detector->longTapTime = 100.0f;
    for (const Case& c : cases)
    {
        detector->chargeMode = c.mode;
        journal.Clear();
        Down(1, 200.0f, 200.0f);
        // Began after more than 0.15 s: in the sixth frame, 5/32 s after the press.
        Frames(5);
        EXPECT_EQ(Names(), std::vector<std::string>{}) << static_cast<int>(c.mode);
        Frames(1);
        ASSERT_EQ(Names(), (std::vector<std::string>{"ChargeBegan"}));
        EXPECT_FLOAT_EQ(Levels("ChargeBegan")[0], (5.0f / 32.0f) / 2.0f);
        // Level 1 at 2 s: 64 frames after the press.
        Frames(58);
        EXPECT_EQ(journal.Of("ChargeProgressed").size(), 58u);
        journal.Clear();
        Frames(1);
        EXPECT_EQ(Names(), c.atFull) << static_cast<int>(c.mode);
        EXPECT_EQ(Levels(c.atFull[0]), std::vector<float>{1.0f});
        journal.Clear();
        Frames(10);
        Up(1, 200.0f, 200.0f);
        Frames(2);
        EXPECT_EQ(Names(), c.atRelease) << static_cast<int>(c.mode);
        if (!c.atRelease.empty()) {
            EXPECT_EQ(Levels("ChargeEnded"), std::vector<float>{1.0f});
        }
    }
}

// Repeat ends a full charge and begins the next after the minimum time; back and forth turns at 1 and
// runs down again, and the release ends it at the level it has.
TEST_F(TapChargeTest, RepeatedAndSwingingCharges)
{
    detector->longTapTime = 100.0f;
    detector->maxChargeTime = 1.0f;
    detector->chargeMode = ChargeMode::Repeat;
    Down(1, 200.0f, 200.0f);
    Frames(32 + 6 + 1);
    EXPECT_EQ(journal.Names({"ChargeBegan", "ChargeEnded"}), (std::vector<std::string>{"ChargeBegan", "ChargeEnded", "ChargeBegan"}));
    Up(1, 200.0f, 200.0f);
    Frames(2);
    journal.Clear();

    detector->chargeMode = ChargeMode::BackAndForth;
    Down(1, 200.0f, 200.0f);
    // Full after 1 s (32 frames), then down again; released 10 frames after the turn, at 0.6875.
    Frames(32 + 1 + 8);
    Up(1, 200.0f, 200.0f);
    Frames(2);
    EXPECT_EQ(journal.Names({"ChargeBegan", "ChargeEnded"}), (std::vector<std::string>{"ChargeBegan", "ChargeEnded"}));
    const std::vector<float> progress = Levels("ChargeProgressed");
    ASSERT_FALSE(progress.empty());
    EXPECT_NE(std::find(progress.begin(), progress.end(), 1.0f), progress.end());
    EXPECT_NEAR(Levels("ChargeEnded")[0], 0.6875f, 1e-5f);
}

// A charging finger that slides more than 10 pixels (unscaled) from where its charge began ends that
// charge at its last position and begins a new one at the next frame, with the level running on.
TEST_F(TapChargeTest, AChargeThatStraysEndsAndBeginsAgain)
{
    detector->longTapTime = 100.0f;
    Down(1, 200.0f, 200.0f);
    Frames(8);
    Move(1, 209.0f, 200.0f);
    Frames(1);
    EXPECT_EQ(journal.Names({"ChargeBegan", "ChargeEnded"}), (std::vector<std::string>{"ChargeBegan"}));
    Move(1, 211.0f, 200.0f);
    Frames(1);
    EXPECT_EQ(journal.Names({"ChargeBegan", "ChargeEnded"}), (std::vector<std::string>{"ChargeBegan", "ChargeEnded"}));
    EXPECT_EQ(journal.Last<ChargedInfo>("ChargeEnded")->pos, Vector2(209.0f, 200.0f));
    Frames(1);
    EXPECT_EQ(journal.Names({"ChargeBegan", "ChargeEnded"}), (std::vector<std::string>{"ChargeBegan", "ChargeEnded", "ChargeBegan"}));
    const Ref<ChargedInfo> again = journal.Last<ChargedInfo>("ChargeBegan");
    EXPECT_EQ(again->pos, Vector2(211.0f, 200.0f));
    EXPECT_GT(again->charge, Levels("ChargeEnded")[0]);
}

// A still press of 0.1875 s charges while held and, at the release, taps and then ends its charge.
TEST_F(TapChargeTest, OnePressCanChargeAndTap)
{
    Press(1, Vector2(200.0f, 200.0f), 6);
    EXPECT_EQ(journal.Names({"ChargeBegan", "Tapped", "ChargeEnded"}), (std::vector<std::string>{"ChargeBegan", "Tapped", "ChargeEnded"}));
}

// The mouse without touches: the left button taps with the button as index.
TEST_F(TapChargeTest, TheMouseTapsAndChargesLikeAFinger)
{
    detector->minChargeTime = 0.1f;
    MouseAt(50.0f, 60.0f);
    MouseButton(0, true);
    Frames(5);
    MouseButton(0, false);
    Frames(2);
    EXPECT_EQ(journal.Names({"ChargeBegan", "Tapped", "ChargeEnded"}), (std::vector<std::string>{"ChargeBegan", "Tapped", "ChargeEnded"}));
    const Ref<Tap> tap = journal.Last<Tap>("Tapped");
    EXPECT_TRUE(tap->isMouse);
    EXPECT_EQ(tap->index, 0);
    EXPECT_EQ(tap->pos, Vector2(50.0f, 60.0f));
    EXPECT_TRUE(journal.Last<ChargedInfo>("ChargeEnded")->isMouse);
}

// The detector's own multi-tap setting switches the hub's filter on at its start; the class-wide charge
// mode needs a detector to set and reads Once without one.
TEST_F(TapChargeTest, ClassWideSettingsReachTheHubAndTheInstance)
{
    const Ref<TapChargeDetector> second = Add<TapChargeDetector>("Second");
    second->multiTapFilter = true;
    second->maxMultiTapCount = 3;
    second->multiTapInterval = 0.25f;
    Frames(1);
    EXPECT_TRUE(hub->multiTapFilter);
    EXPECT_EQ(hub->maxMultiTapCount, 3);
    EXPECT_FLOAT_EQ(hub->multiTapInterval, 0.25f);
    EXPECT_EQ(TapChargeDetector::instance.Get(), second.Get());
    TapChargeDetector::SetChargeMode(ChargeMode::Repeat);
    EXPECT_EQ(second->chargeMode, ChargeMode::Repeat);
    EXPECT_EQ(TapChargeDetector::GetChargeMode(), ChargeMode::Repeat);
    TapChargeDetector::instance = nullptr;
    EXPECT_EQ(TapChargeDetector::GetChargeMode(), ChargeMode::Once);
    EXPECT_THROW(TapChargeDetector::SetChargeMode(ChargeMode::Hold), System::NullReferenceException);
}

// Finger IDs beyond the first five keep multi-tap runs of their own.
TEST_F(TapChargeTest, FingersBeyondTheFirstFiveStillTap)
{
    detector->minChargeTime = 10.0f;
    detector->maxFingerGroupSpread = 1.0f;
    for (int finger = 1; finger <= 7; ++finger)
        Down(finger, 100.0f * finger, 100.0f);
    Frames(1);
    Up(7, 700.0f, 100.0f);
    Frames(2);
    ASSERT_EQ(journal.Of("Tapped").size(), 1u);
    EXPECT_EQ(journal.Last<Tap>("Tapped")->pos, Vector2(700.0f, 100.0f));
    EXPECT_GE(detector->GetFingerTrackers().size(), 6u);
    for (int finger = 1; finger <= 6; ++finger)
        Up(finger, 100.0f * finger, 100.0f);
    Frames(2);
    EXPECT_TRUE(detector->GetActiveFingers().empty());
}
} // namespace
} // namespace fingreltest
