// Finger groups of the tap and charge detector on the headless player: fingers that touch down together
// tap, long-tap and charge as one hand. Frames of 1/64 s; the groups settle on game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Kits/Fingrel/FingerGroup.h"
#include "Scripts/Kits/Fingrel/TapChargeDetector.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
namespace
{
using Fingrel::ChargedInfo;
using Fingrel::Tap;
using Fingrel::TapChargeDetector;
using QuarnEngine::Vector2;

constexpr double kGroupFrame = 1.0 / 64.0;
const std::vector<std::string> kTapEvents = {"Tapped", "MultiFingerTapped"};

class FingerGroupTest : public GestureSceneTest
{
protected:
    void SetUp() override
    {
        GestureSceneTest::SetUp();
        harness.SetFrameTime(kGroupFrame);
        detector = Add<TapChargeDetector>("TapCharge");
        detector->minChargeTime = 10.0f;
        harness.StepFrame();
    }
    // Two fingers down three frames (47 ms) apart, held, then lifted together.
    void TwoFingerTap(Vector2 a, Vector2 b, int heldFrames = 8)
    {
        Down(1, a.x, a.y);
        Frames(3);
        Down(2, b.x, b.y);
        Frames(heldFrames);
        Up(1, a.x, a.y);
        Up(2, b.x, b.y);
        Frames(3);
    }
    // Two fingers held together long enough for the hand to charge, and never long enough to long-tap.
    void HoldAChargingHand()
    {
        detector->minChargeTime = 0.1f;
        detector->longTapTime = 100.0f;
        Down(1, 300.0f, 300.0f);
        Down(2, 400.0f, 300.0f);
        Frames(12);
    }
    std::vector<int32_t> MultiTapCounts() const
    {
        std::vector<int32_t> counts;
        for (const GestureNote& note : journal.Of("MultiFingerTapped"))
            counts.push_back(scripting::RefCast<Tap>(note.record)->count);
        return counts;
    }

    Ref<TapChargeDetector> detector;
    GestureJournal journal{harness};
};

TEST_F(FingerGroupTest, TwoFingersTappingTogetherMakeOneTwoFingerTap)
{
    TwoFingerTap(Vector2(300.0f, 300.0f), Vector2(400.0f, 300.0f));
    ASSERT_EQ(journal.Names(kTapEvents), (std::vector<std::string>{"MultiFingerTapped"}));
    const Ref<Tap> tap = journal.Last<Tap>("MultiFingerTapped");
    EXPECT_EQ(tap->count, 1);
    EXPECT_EQ(tap->fingerCount, 2);
    EXPECT_EQ(tap->pos, Vector2(350.0f, 300.0f));
    ASSERT_EQ(tap->positions->Length(), 2);
    EXPECT_EQ((*tap->positions)[1], Vector2(400.0f, 300.0f));
    EXPECT_EQ(journal.Of("TwoFingerTapAt").size(), 1u);
    Frames(10);
    EXPECT_TRUE(detector->GetFingerGroups().empty());
}

// Within the multi-tap interval and near the same mean the run goes on; at the maximum it starts again.
TEST_F(FingerGroupTest, TwoFingerTapsCountIntoRuns)
{
    for (int i = 0; i < 3; ++i)
        TwoFingerTap(Vector2(300.0f + 5.0f * i, 300.0f), Vector2(400.0f, 300.0f));
    EXPECT_EQ(MultiTapCounts(), (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(journal.Of("TwoFingerDoubleTapAt").size(), 1u);
}

TEST_F(FingerGroupTest, WhatKeepsFingersFromTappingAsAHand)
{
    struct Case
    {
        const char* what;
        Vector2 second;
        int liftGap;
        std::vector<std::string> taps;
    };
    const Case cases[] = {
        // Farther apart than the group spread: two lone fingers, each tapping on its own.
        {"far apart", Vector2(520.0f, 300.0f), 0, {"Tapped", "Tapped"}},
        // Lifted more than 0.075 s apart: neither a hand's tap nor single taps.
        {"lifted apart", Vector2(400.0f, 300.0f), 8, {}},
    };
    for (const Case& c : cases)
    {
        journal.Clear();
        Down(1, 300.0f, 300.0f);
        Frames(3);
        Down(2, c.second.x, c.second.y);
        Frames(6);
        Up(1, 300.0f, 300.0f);
        Frames(c.liftGap);
        Up(2, c.second.x, c.second.y);
        Frames(3);
        EXPECT_EQ(journal.Names(kTapEvents), c.taps) << c.what;
        Frames(40);
    }
}

// A moving finger ends the group in the next frame: no hand tap, and the hand's running charge ends.
TEST_F(FingerGroupTest, AMovingFingerEndsTheGroupAndItsCharge)
{
    HoldAChargingHand();
    ASSERT_EQ(journal.Of("MultiFingerChargeBegan").size(), 1u);
    EXPECT_EQ(journal.Last<ChargedInfo>("MultiFingerChargeBegan")->fingerCount, 2);
    EXPECT_EQ(journal.Last<ChargedInfo>("MultiFingerChargeBegan")->pos, Vector2(350.0f, 300.0f));
    // Each finger charges on its own besides the hand.
    EXPECT_EQ(journal.Of("ChargeBegan").size(), 2u);
    Move(2, 402.0f, 300.0f);
    Frames(2);
    EXPECT_EQ(journal.Of("MultiFingerChargeEnded").size(), 1u);
    EXPECT_EQ(journal.Of("TwoFingerChargeEnded").size(), 1u);
    Up(1, 300.0f, 300.0f);
    Up(2, 402.0f, 300.0f);
    Frames(3);
    EXPECT_EQ(journal.Names(kTapEvents), std::vector<std::string>{});
}

// The hand's charge is kept in the group's own fields, which scripts read by their names: charging
// (1), running up (+1) from 0, counted from the group's start.
TEST_F(FingerGroupTest, TheHandsChargeIsReadByItsFieldNames)
{
    HoldAChargingHand();
    ASSERT_EQ(journal.Of("MultiFingerChargeBegan").size(), 1u);
    ASSERT_EQ(detector->GetFingerGroups().size(), 1u);
    const Ref<Fingrel::FingerGroup> group = detector->GetFingerGroups().front();
    const scripting::ScriptClass* type = group->GetClass();
    const scripting::Value target(group.Get());
    auto read = [&](const char* name) {
        const scripting::ScriptField* found = type->GetField(name, scripting::kBindingInstance | scripting::kBindingPublic);
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr ? found->GetValue(target) : scripting::Value();
    };
    const struct
    {
        const char* name;
        int32_t expected;
    } whole[] = {{"chargeState", 1}, {"chargeDir", 1}, {"chargeOffset", 0}};
    for (const auto& field : whole)
        EXPECT_EQ(scripting::Unbox<int32_t>(read(field.name)), field.expected) << field.name;
    EXPECT_EQ(scripting::Unbox<float>(read("chargeStartTime")), group->startTime);
    Up(1, 300.0f, 300.0f);
    Up(2, 400.0f, 300.0f);
    Frames(3);
}

// A held hand long-taps once after the long-tap time, beside each finger's own long tap.
TEST_F(FingerGroupTest, AHeldHandLongTaps)
{
    Down(1, 300.0f, 300.0f);
    Down(2, 400.0f, 300.0f);
    Frames(60);
    EXPECT_EQ(journal.Of("MultiFingerLongTapped").size(), 1u);
    EXPECT_EQ(journal.Of("TwoFingerLongTapAt").size(), 1u);
    EXPECT_EQ(journal.Of("LongTapped").size(), 2u);
    EXPECT_EQ(journal.Last<Tap>("MultiFingerLongTapped")->fingerCount, 2);
    Up(1, 300.0f, 300.0f);
    Up(2, 400.0f, 300.0f);
    Frames(3);
    EXPECT_EQ(journal.Names(kTapEvents), std::vector<std::string>{});
}

// With game time stopped no group settles, and its fingers still count as grouped.
TEST_F(FingerGroupTest, StoppedGameTimeKeepsGroupsUnsettled)
{
    harness.SetTimeScale(0.0f);
    TwoFingerTap(Vector2(300.0f, 300.0f), Vector2(400.0f, 300.0f));
    EXPECT_EQ(journal.Names(kTapEvents), std::vector<std::string>{});
    EXPECT_EQ(detector->GetFingerGroups().size(), 1u);
    harness.SetTimeScale(1.0f);
    Frames(10);
    EXPECT_TRUE(detector->GetFingerGroups().empty());
}
} // namespace
} // namespace fingreltest
