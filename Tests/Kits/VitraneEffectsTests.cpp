// The renderer base on the headless player at 60 frames per second: the smooth and burn steps and
// their finished events, the blink timing, the label, the change hashes, the curve functions, the
// opaque area of a bar image, and the failures of a missing bar or of values outside their tables.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Vitrane/Gui/PelLog.h"
#include "Scripts/Kits/Vitrane/VitraneCurveFunction.h"
#include "Scripts/Kits/Vitrane/VitraneTiming.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using scripting::Ref;
using VitraneToolkit::VitraneRendererBase;

// Checks the renderer base through a probe renderer by changing a bar's value, stepping frames and
// reading back the shown value, the burn value and the raised events. The frame time is fixed, so
// the distance an effect covers per frame can be predicted and finish times can be counted in
// frames. Each animation test lets the renderer settle on the starting value before changing it,
// because the effects run from the value shown so far. The timing, hash, curve and texture checks
// call their functions directly and need no renderer.
class VitraneEffects : public VitraneSceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines after it use the harness and step
        // frames.
        VitraneSceneTest::SetUp();
        harness.SetFrameTime(1.0 / 60.0);
        // Past the two fixed steps that follow a scene load.
        Frames(2);
    }
    // Counts a notifier's raises through a handler.
    static void Count(const Ref<VitraneToolkit::VitraneNotifier>& notifier, int& count)
    {
        // The handler holds a reference to the caller's int, so that int must stay alive for as
        // long as frames can raise the notifier.
        notifier->AddHandler(VitraneToolkit::VitraneNotifierHandler::FromFunction([&count](Ref<VitraneRendererBase>) { ++count; }));
    }
};

TEST_F(VitraneEffects, ASmoothLossSlidesAtTheSpeedAndFinishesOnce)
{
    // The numbers are minimum, maximum and current value. The displayed and burn values are
    // fractions of that range, so 100 of 0..100 shows as 1.0 and 50 as 0.5.
    Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 0, 100, 100);
    renderer->smoothEffect = true;
    Ref<VitraneMessageNotes> notes = renderer->get_gameObject()->AddComponent<VitraneMessageNotes>();
    renderer->smoothFinished->receiver = notes;
    renderer->smoothFinished->messageName = "Finished";
    int smoothed = 0, burnt = 0;
    Count(renderer->smoothFinished, smoothed);
    Count(renderer->burnFinished, burnt);
    // This frame settles the shown value at 1.0 before the loss. Without it the slide would have
    // no known starting point.
    Frames(1);
    ASSERT_FLOAT_EQ(renderer->get_DisplayedValue(), 1.0f);

    renderer->GetBar()->currentValue = 50;
    std::vector<float> shown;
    int finishedAt = -1;
    // The slide needs about 60 frames. The other 30 would expose a second raise of the event or a
    // value that runs past its target.
    for (int frame = 0; frame < 90; ++frame)
    {
        Frames(1);
        shown.push_back(renderer->get_DisplayedValue());
        if (smoothed == 1 && finishedAt < 0)
            finishedAt = frame;
    }
    // The untouched speed is 0.5 of the range per second, which at 60 frames per second is about
    // 0.00833 a frame. The loss from 1.0 to 0.5 therefore takes 60 steps and ends at frame index
    // 59, give or take one for rounding.
    EXPECT_NEAR(1.0f - shown[0], 0.5f / 60.0f, 1e-4f);
    EXPECT_NEAR(shown[0] - shown[1], 0.5f / 60.0f, 1e-4f);
    EXPECT_NEAR(finishedAt, 59, 1) << "about one second";
    EXPECT_FLOAT_EQ(shown.back(), 0.5f);
    EXPECT_EQ(smoothed, 1);
    EXPECT_EQ(notes->notes, std::vector<std::string>{"finished Bar"}) << "the message goes to the receiver's object with the renderer";
    // With the burn effect off the burn band still trails the slide by a step and settles with it.
    EXPECT_EQ(burnt, 1);
}

TEST_F(VitraneEffects, WithTheBurnOnALossJumpsAndTheBandFollowsAtTheSpeed)
{
    Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 0, 100, 100);
    renderer->smoothEffect = true;
    renderer->burnEffect = true;
    int smoothed = 0, burnt = 0;
    Count(renderer->smoothFinished, smoothed);
    Count(renderer->burnFinished, burnt);
    Frames(2);

    renderer->GetBar()->currentValue = 50;
    Frames(1);
    EXPECT_FLOAT_EQ(renderer->get_DisplayedValue(), 0.5f) << "losses jump when the burn band shows them";
    // The band starts from the old value and has already taken one step in the frame that saw the
    // loss: 1.0 - 0.00833 = 0.99167.
    EXPECT_NEAR(renderer->get_BurnValue(), 1.0f - 0.5f / 60.0f, 1e-4f);
    EXPECT_TRUE(renderer->IsBurning());
    EXPECT_TRUE(renderer->HasBurnBand());
    // Starts at 1 because the frame above already moved the band. The limit of 120 makes a missing
    // event fail the count below instead of looping forever.
    int frames = 1;
    while (burnt == 0 && frames < 120)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_NEAR(renderer->get_BurnValue(), 0.5f, 1e-5f);
    // Extra frames after the band has settled, to show that the finished event is not raised
    // again.
    Frames(5);
    EXPECT_EQ(burnt, 1);
    EXPECT_EQ(smoothed, 0) << "the smooth effect never ran";

    // A gain with both directions: the band jumps to the target and the shown value climbs to it.
    renderer->burnDirection = VitraneToolkit::VitraneEffectDirection::BothWays;
    // The roles swap for a gain. From 0.5 to 0.8 the band is at 0.8 after one frame, while the
    // shown value has only reached 0.50833.
    renderer->GetBar()->currentValue = 80;
    Frames(1);
    EXPECT_FLOAT_EQ(renderer->get_BurnValue(), 0.8f);
    EXPECT_NEAR(renderer->get_DisplayedValue(), 0.5f + 0.5f / 60.0f, 1e-4f);
}

TEST_F(VitraneEffects, DirectionsLimitWhatIsAnimated)
{
    Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 0, 100, 50);
    renderer->smoothEffect = true;
    renderer->smoothDirection = VitraneToolkit::VitraneEffectDirection::DecreaseOnly;
    renderer->burnDirection = VitraneToolkit::VitraneEffectDirection::IncreaseOnly;
    Frames(2);
    renderer->GetBar()->currentValue = 70;
    Frames(1);
    EXPECT_FLOAT_EQ(renderer->get_DisplayedValue(), 0.7f) << "a gain is not animated when only decreases are";
    // This loss starts from 0.7, so after one frame the shown value lies strictly between 0.7 and
    // the target 0.2.
    renderer->GetBar()->currentValue = 20;
    Frames(1);
    EXPECT_LT(renderer->get_DisplayedValue(), 0.7f);
    EXPECT_GT(renderer->get_DisplayedValue(), 0.2f);
    EXPECT_FLOAT_EQ(renderer->get_BurnValue(), renderer->get_DisplayedValue()) << "an increase-only band shows no loss";

    // Outside play mode every move snaps.
    harness.SetIsPlaying(false);
    // Called directly, without stepping a frame, so the jump to 0.2 comes from the play mode check
    // and not from elapsed time. Play mode is restored afterwards for the frames that follow.
    renderer->UpdateSmooth();
    EXPECT_FLOAT_EQ(renderer->get_DisplayedValue(), 0.2f);
    harness.SetIsPlaying(true);

    // Smooth off: the shown value is the target, and no pending smooth event fires.
    int smoothed = 0;
    // Counting starts only here, so raises from the earlier moves cannot affect the zero expected
    // below.
    Count(renderer->smoothFinished, smoothed);
    renderer->GetBar()->currentValue = 90;
    Frames(1);
    renderer->smoothEffect = false;
    Frames(3);
    EXPECT_FLOAT_EQ(renderer->get_DisplayedValue(), 0.9f);
    EXPECT_EQ(smoothed, 0);
}

TEST_F(VitraneEffects, BlinkingTurnsOnInTheSecondHalfOfEachPeriod)
{
    Frames(1);
    // The step adds the last frame's delta time to the phase. Subtracting the same value
    // beforehand makes the phase land on the number in the table.
    const float dt = QuarnEngine::Time::get_deltaTime();
    // At rate 2 a period lasts 0.5 seconds and the blink is on past 0.25. So 0.24 is off and 0.26
    // on, while 0.6 wraps to 0.1 and is off again.
    const struct
    {
        float phaseAfter;
        float rate;
        bool on;
    } cases[] = {{0.1f, 2.0f, false}, {0.24f, 2.0f, false}, {0.26f, 2.0f, true}, {0.49f, 2.0f, true}, {0.6f, 2.0f, false}};
    for (const auto& c : cases)
    {
        float phase = c.phaseAfter - dt;
        EXPECT_EQ(VitraneToolkit::VitraneTiming::BlinkStep(phase, c.rate), c.on) << c.phaseAfter;
        EXPECT_NEAR(phase, std::fmod(c.phaseAfter, 0.5f), 1e-5f) << "wrapped into one period";
    }
    float phase = 0.3f;
    EXPECT_FALSE(VitraneToolkit::VitraneTiming::BlinkStep(phase, 0.0f)) << "rate 0 never blinks";
    EXPECT_EQ(phase, 0.3f) << "and leaves the phase";
    EXPECT_TRUE(VitraneToolkit::VitraneTiming::BlinkStep(phase, -1.0f)) << "a negative rate is always on";
    // The condition holds at equality, so the phase advances to 0.4, which is in the second half
    // of the 0.5 second period.
    phase = 0.4f - dt;
    EXPECT_TRUE(VitraneToolkit::VitraneTiming::BlinkIf(0.2f, 0.2f, phase, 2.0f)) << "at the threshold it blinks";
    phase = 0.4f;
    EXPECT_FALSE(VitraneToolkit::VitraneTiming::BlinkIf(0.21f, 0.2f, phase, 2.0f));
    EXPECT_EQ(phase, 0.4f) << "above it the phase waits";
    // A phase from data far beyond any period wraps without an undefined conversion.
    phase = 1e30f;
    // The result is ignored because at this size the phase within the period carries no meaning.
    // What matters is that it stays a number.
    VitraneToolkit::VitraneTiming::BlinkStep(phase, 2.0f);
    EXPECT_FALSE(std::isnan(phase));
}

TEST_F(VitraneEffects, TheLabelShowsTheBarsValueRangeAndPercentages)
{
    Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 0, 3, 1);
    namespace Format = VitraneToolkit::VitraneLabelFormat;
    // The value token stands at both ends to show that repeated tokens are all replaced. Starting
    // with a std::string makes each + join text.
    const std::string labelTemplate = std::string(Format::kValueToken) + "/" + Format::kMinToken + ".." + Format::kMaxToken + " " +
                                      Format::kPercentToken + "% " + Format::kPercentDecimalsToken + "% " + Format::kValueToken;
    EXPECT_EQ(renderer->FormatLabel(labelTemplate), "1/0..3 33% 33.33% 1");
    // No frame is stepped, so the label must read the bar itself and not a value stored by the
    // last update.
    renderer->GetBar()->currentValue = 200;
    EXPECT_EQ(renderer->FormatLabel(labelTemplate), "3/0..3 100% 100.00% 3") << "the clamped value";
    EXPECT_EQ(renderer->FormatLabel(renderer->labelFormat), "3 / 3");

    renderer->rect = QuarnEngine::Rect(10, 20, 200, 40);
    renderer->labelPosition = QuarnEngine::Vector2(0.5f, 0.25f);
    // A normalized position is a fraction of the rectangle: 10 + 0.5 * 200 = 110 and 20 + 0.25 *
    // 40 = 30. Otherwise it is added as a plain offset, giving 10 + 0.5 = 10.5.
    EXPECT_EQ(renderer->LabelPosition().x, 110.0f);
    EXPECT_EQ(renderer->LabelPosition().y, 30.0f);
    renderer->labelPositionNormalized = false;
    EXPECT_EQ(renderer->LabelPosition().x, 10.5f);
}

TEST_F(VitraneEffects, HashesAndCurveFunctionsFollowTheirRules)
{
    const int32_t h = 1234;
    // A null list still mixes the hash, 1234 * 13 = 16042, while an empty one leaves 1234.
    // Swapping one for the other therefore counts as a change.
    EXPECT_EQ(VitraneRendererBase::HashList(h, nullptr), h * 13);
    EXPECT_EQ(VitraneRendererBase::HashList(h, scripting::Array<scripting::Value>::New(0)), h);
    EXPECT_EQ(VitraneRendererBase::HashBool(h, true), (h * 13) ^ 1);
    EXPECT_EQ(VitraneRendererBase::HashObjectId(h, nullptr), h * 13);
    Ref<VitraneToolkit::VitraneBar> bar = MakeBar("Bar", 0, 1, 0);
    EXPECT_EQ(VitraneRendererBase::HashObjectId(h, bar), (h * 13) ^ bar->GetObjectId());
    // Mixes in only whether the object is there, so replacing it with another object goes
    // unnoticed, unlike the id hash above.
    EXPECT_EQ(VitraneRendererBase::HashExists(h, bar), (h * 13) ^ 1);

    Ref<VitraneToolkit::VitraneTranslateFunction> a = scripting::MakeRef<VitraneToolkit::VitraneTranslateFunction>();
    Ref<VitraneToolkit::VitraneTranslateFunction> b = scripting::MakeRef<VitraneToolkit::VitraneTranslateFunction>();
    a->startValue = b->startValue = QuarnEngine::Vector2(1, 2);
    a->endValue = b->endValue = QuarnEngine::Vector2(3, 6);
    // This curve rises from 0 to 2. At 0.75 it gives 1.5, so y is 2 + 1.5 * 4 = 8, beyond the end
    // value 6. A fraction of 7 is clamped to 1, where the curve gives 2 and x becomes 5.
    b->curve = QuarnEngine::AnimationCurve::MakeLinear(0, 0, 1, 2);
    EXPECT_TRUE(a->EqualsObject(scripting::Value(b))) << "the curve takes no part";
    Ref<VitraneToolkit::VitraneScaleFunction> scale = scripting::MakeRef<VitraneToolkit::VitraneScaleFunction>();
    EXPECT_FALSE(a->EqualsObject(scripting::Value(scale)));
    EXPECT_EQ(a->Evaluate(0.5f).x, 2.0f);
    EXPECT_EQ(b->Evaluate(0.75f).y, 2.0f + 1.5f * 4.0f) << "a curve may overshoot";
    EXPECT_EQ(b->Evaluate(7.0f).x, 1.0f + 2.0f * 2.0f) << "the fraction is clamped before the curve";
    Ref<VitraneToolkit::VitraneRotateFunction> turn = scripting::MakeRef<VitraneToolkit::VitraneRotateFunction>();
    turn->endValue = 90.0f;
    // The function itself yields a positive turn about z. The canvas transform renderer applies it
    // the other way round, which is why its test expects 270 for the same end value.
    EXPECT_NEAR(turn->Evaluate(1.0f).get_eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(VitraneEffects, TheOpaqueAreaOfABarImage)
{
    Ref<QuarnEngine::Texture2D> image = QuarnEngine::Texture2D::New(8, 4, QuarnEngine::TextureFormat::RGBA32, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image->SetPixel(x, y, QuarnEngine::Color(1, 1, 1, x >= 2 && x <= 5 && y >= 1 && y <= 2 ? 1.0f : 0.0f));
    image->Apply();
    const QuarnEngine::Rect area = VitraneRendererBase::OpaqueUvRect(image);
    // The opaque block spans columns 2 to 5 and rows 1 to 2, both ends included, so it is 4 by 2
    // pixels. These fractions are exact in binary, which allows comparing without a tolerance.
    EXPECT_EQ(area.x, 2.0f / 8.0f);
    EXPECT_EQ(area.y, 1.0f / 4.0f);
    EXPECT_EQ(area.width, 4.0f / 8.0f);
    EXPECT_EQ(area.height, 2.0f / 4.0f);

    Ref<QuarnEngine::Texture2D> clear = QuarnEngine::Texture2D::New(2, 2, QuarnEngine::TextureFormat::RGBA32, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            clear->SetPixel(x, y, QuarnEngine::Color(1, 1, 1, 0));
    clear->Apply();
    // An image with no opaque pixel has no area to report and throws, unlike the unreadable image
    // below, which gives an empty rectangle.
    EXPECT_THROW(VitraneRendererBase::OpaqueUvRect(clear), VitraneToolkit::PelAssertionException);

    // The second argument gives up the readable pixels, so this must come after the checks that
    // need them.
    image->Apply(false, true);
    const QuarnEngine::Rect unreadable = VitraneRendererBase::OpaqueUvRect(image);
    EXPECT_EQ(unreadable.width, 0.0f);
    EXPECT_EQ(unreadable.height, 0.0f);
}

// A failure of the frame's steps is reported on every frame it persists: a missing bar and an effect
// direction outside its table fail each frame; a notifier missing from data fails when its event is due.
TEST_F(VitraneEffects, AMissingBarOrDirectionFailsEveryFrameAndAMissingNotifierWhenItsEventIsDue)
{
    Ref<VitraneProbeRenderer> renderer = QuarnEngine::GameObject::New("Lonely")->AddComponent<VitraneProbeRenderer>();
    harness.Log().ExpectError(VitraneRendererBase::kNoBarMessage);
    Frames(1);
    ExpectLoggedEveryFrame(harness, VitraneRendererBase::kNoBarMessage);

    renderer->get_gameObject()->AddComponent<VitraneToolkit::VitraneBar>();
    Frames(2);
    const std::string outOfRange = "Bar effect direction out of range: 7";
    harness.Log().ExpectError(outOfRange);
    // The cast builds a value that no enumerator has, as stored data could hold.
    renderer->burnDirection = static_cast<VitraneToolkit::VitraneEffectDirection>(7);
    // The helper returns how many log entries one failing frame adds. It serves below as the upper
    // limit for a failure that may happen in a single frame only.
    const size_t once = ExpectLoggedEveryFrame(harness, outOfRange);
    renderer->burnDirection = VitraneToolkit::VitraneEffectDirection::BothWays;
    const size_t mended = harness.Log().CountContaining(outOfRange);
    Frames(3);
    EXPECT_EQ(harness.Log().CountContaining(outOfRange), mended) << "a direction in the table runs through";

    // A notifier missing from data fails when its event is due, once.
    renderer->smoothEffect = true;
    renderer->smoothFinished = nullptr;
    renderer->GetBar()->currentValue = 10;
    harness.Log().ExpectError("Object reference not set");
    // At 0.5 of the range per second, 120 frames cover the full range, so the slide ends and its
    // event falls due wherever it began.
    Frames(120);
    EXPECT_GT(harness.Log().CountContaining("Object reference not set"), 0u);
    EXPECT_LE(harness.Log().CountContaining("Object reference not set"), once);
}
} // namespace
} // namespace vitranetest
