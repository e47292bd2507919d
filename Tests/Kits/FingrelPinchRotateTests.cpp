// The pinch and rotate detector on the headless player: two (or three) scripted fingers, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Kits/Fingrel/PinchRotateDetector.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
namespace
{
using Fingrel::PinchInfo;
using Fingrel::RotateInfo;
using Fingrel::RotationSmoothing;
using QuarnEngine::Vector2;

const std::vector<std::string> kTwoFingerEvents = {"Pinched", "Rotated"};
constexpr float kDegrees = 3.14159265f / 180.0f;

class PinchRotateTest : public GestureSceneTest
{
protected:
    void SetUp() override
    {
        GestureSceneTest::SetUp();
        detector = Add<Fingrel::PinchRotateDetector>("PinchRotate");
        harness.StepFrame();
    }
    // Both fingers down, and the frame in which they began.
    void Place(Vector2 a, Vector2 b)
    {
        Down(1, a.x, a.y);
        Down(2, b.x, b.y);
        Frames(1);
    }
    void MoveBoth(Vector2 a, Vector2 b)
    {
        Move(1, a.x, a.y);
        Move(2, b.x, b.y);
        Frames(1);
    }
    // The fingers 100 pixels either side of (400, 300), the line between them at the angle (degrees):
    // put down, or moved there.
    static Vector2 Arm(float degrees) { return Vector2(100.0f * std::cos(degrees * kDegrees), 100.0f * std::sin(degrees * kDegrees)); }
    void Hold(float degrees) { Place(Vector2(400.0f, 300.0f) + Arm(degrees), Vector2(400.0f, 300.0f) - Arm(degrees)); }
    void Turn(float degrees) { MoveBoth(Vector2(400.0f, 300.0f) + Arm(degrees), Vector2(400.0f, 300.0f) - Arm(degrees)); }
    void Lift()
    {
        Up(1, 400.0f, 300.0f);
        Up(2, 400.0f, 300.0f);
        Frames(2);
    }
    std::vector<float> Magnitudes(const std::string& event) const
    {
        std::vector<float> values;
        for (const GestureNote& note : journal.Of(event))
            values.push_back(event == "Pinched" ? scripting::RefCast<PinchInfo>(note.record)->magnitude
                                                : scripting::RefCast<RotateInfo>(note.record)->magnitude);
        return values;
    }

    Ref<Fingrel::PinchRotateDetector> detector;
    GestureJournal journal{harness};
};

// A step is the change of the distance since the previous two-finger frame, positive when the fingers
// close in; steps of half a pixel or less are not raised.
TEST_F(PinchRotateTest, PinchStepsAreTheChangeOfTheFingersDistance)
{
    Place(Vector2(300.0f, 300.0f), Vector2(500.0f, 300.0f));
    MoveBoth(Vector2(310.0f, 300.0f), Vector2(490.0f, 300.0f));
    MoveBoth(Vector2(290.0f, 300.0f), Vector2(510.0f, 300.0f));
    MoveBoth(Vector2(290.25f, 300.0f), Vector2(509.75f, 300.0f));
    MoveBoth(Vector2(290.5625f, 300.0f), Vector2(509.4375f, 300.0f));
    EXPECT_EQ(journal.Names(kTwoFingerEvents), (std::vector<std::string>{"Pinched", "Pinched", "Pinched"}));
    const std::vector<float> steps = Magnitudes("Pinched");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 20.0f, 1e-3f);
    EXPECT_NEAR(steps[1], -40.0f, 1e-3f);
    EXPECT_NEAR(steps[2], 0.625f, 1e-3f);
    const Ref<PinchInfo> last = journal.Last<PinchInfo>("Pinched");
    EXPECT_NEAR(last->pos1.x, 290.5625f, 1e-3f);
    EXPECT_NEAR(last->pos2.x, 509.4375f, 1e-3f);
}

// Only frames in which both fingers move, and not together, are looked at.
TEST_F(PinchRotateTest, RestingOrSlidingFingersRaiseNothing)
{
    Place(Vector2(300.0f, 300.0f), Vector2(500.0f, 300.0f));
    Move(1, 330.0f, 300.0f);
    Frames(1);
    Move(2, 450.0f, 300.0f);
    Frames(1);
    MoveBoth(Vector2(340.0f, 310.0f), Vector2(460.0f, 310.0f));
    MoveBoth(Vector2(340.0f, 330.0f), Vector2(460.0f, 330.0f));
    EXPECT_EQ(journal.Names(kTwoFingerEvents), std::vector<std::string>{});
}

// Turning the pair counter-clockwise gives negative steps of the turned angle, once both fingers have
// left the line through their start points.
TEST_F(PinchRotateTest, RotationStepsFollowTheTurnOfTheLineBetweenTheFingers)
{
    Hold(0.0f);
    Turn(10.0f);
    Turn(20.0f);
    Turn(15.0f);
    EXPECT_EQ(journal.Names(kTwoFingerEvents), (std::vector<std::string>{"Rotated", "Rotated", "Rotated"}));
    const std::vector<float> steps = Magnitudes("Rotated");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0], -10.0f, 0.01f);
    EXPECT_NEAR(steps[1], -10.0f, 0.01f);
    EXPECT_NEAR(steps[2], 5.0f, 0.01f);
}

TEST_F(PinchRotateTest, SmoothingAveragesTheLastSamples)
{
    struct Case
    {
        RotationSmoothing smoothing;
        std::vector<float> raised;
    };
    // Weighted: one sample of a five-sample buffer counts a fifteenth; the sum of weights stays 15.
    const Case cases[] = {
        {RotationSmoothing::Average, {-10.0f, -10.0f, -8.0f}},
        {RotationSmoothing::WeightedAverage, {-10.0f / 15.0f, -2.0f, -3.6f}},
    };
    for (const Case& c : cases)
    {
        detector->rotationSmoothing = c.smoothing;
        journal.Clear();
        Hold(0.0f);
        Turn(10.0f);
        Turn(20.0f);
        Turn(24.0f);
        EXPECT_EQ(detector->GetSamples().size(), 3u);
        Lift();
        const std::vector<float> values = Magnitudes("Rotated");
        ASSERT_EQ(values.size(), 3u) << static_cast<int>(c.smoothing);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(values[i], c.raised[i], 0.01f) << static_cast<int>(c.smoothing) << " step " << i;
        // The contact's end drops the samples.
        EXPECT_TRUE(detector->GetSamples().empty());
    }
}

// A third finger ends the contact; the next two-finger frame starts a new one from fresh start points.
TEST_F(PinchRotateTest, AThirdFingerEndsTheContact)
{
    Hold(0.0f);
    Turn(10.0f);
    Down(3, 100.0f, 100.0f);
    Frames(1);
    Turn(30.0f);
    Turn(40.0f);
    EXPECT_EQ(Magnitudes("Rotated").size(), 1u);
    Up(3, 100.0f, 100.0f);
    Frames(2);
    journal.Clear();
    // The new contact measures from 40 degrees, not from the old contact's last angle.
    Turn(50.0f);
    Turn(60.0f);
    const std::vector<float> steps = Magnitudes("Rotated");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0], -10.0f, 0.01f);
}
} // namespace
} // namespace fingreltest
