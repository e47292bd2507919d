// Level screens: the property animations' timing (delay, the skipped first update, the wrap modes, a
// duration of 0, queueing behind another animation, the finish actions) on a recording animation at
// a fixed frame time, and the four property animations' end values.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "PelkariTestSupport.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnim.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnimTrigger.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertyAnims.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace pelkaritest
{
// Empty because the class declares no fields of its own. The same list goes to the declaration in
// the class and to the registration at the end of the file, and the two must agree.
#define PEL_RECORDING_ANIM_FIELDS(FIELD)

// Records every progress it is asked to apply and every run start.
class PelRecordingAnim final : public PelLevelManager::PelAnim
{
    SCRIPT_DECLARE_FIELDS(PelRecordingAnim, PEL_RECORDING_ANIM_FIELDS);
    ~PelRecordingAnim() override = default;
    // Moves nothing on the object; it keeps the raw progress, so a test sees each call, its order
    // and also the frames that made none.
    void Apply(float progress) override { applied.push_back(progress); }
    void OnAnimationStart() override { ++starts; }

    // Plain test data outside the declared fields: one entry per call of Apply, oldest first.
    std::vector<float> applied;
    int starts = 0;
};

namespace
{
using namespace PelLevelManager;
using QuarnEngine::Vector3;
namespace Texts = PelLevelFlowTexts;

// Holds one object that carries the animations under test. A test calls StartAt first, as holder
// is null until then and Recording() adds to it.
class PelkariAnims : public PelkariSceneTest
{
protected:
    void StartAt(double frameTime)
    {
        // Set before the scene starts, so every frame of the test has the same length and times
        // can be worked out by counting frames.
        harness.SetFrameTime(frameTime);
        StartScene();
        holder = QuarnEngine::GameObject::New("Animated");
    }
    // Every animation goes on the same object, which matters: playing one of a class affects the
    // others of that class there.
    Ref<PelRecordingAnim> Recording(const std::string& name = PelAnim::kDefaultName)
    {
        Ref<PelRecordingAnim> anim = holder->AddComponent<PelRecordingAnim>();
        anim->animationName = name;
        return anim;
    }
    void TearDown() override
    {
        // Drops the reference before the base class takes the scene down.
        holder = nullptr;
        PelkariSceneTest::TearDown();
    }

    Ref<QuarnEngine::GameObject> holder;
};

::testing::AssertionResult AppliedNear(const std::vector<float>& applied, const std::vector<float>& expected)
{
    // The sizes are compared first and the loop ends at the first difference, so expected is never
    // read past its end.
    bool same = applied.size() == expected.size();
    for (size_t i = 0; same && i < applied.size(); ++i)
        same = std::fabs(applied[i] - expected[i]) < 1e-4f;
    if (same)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // Lists the applied values alone; the expected ones stand in the failing test line.
    failure << "applied";
    for (float value : applied)
        failure << " " << value;
    return failure;
}

TEST_F(PelkariAnims, AOnceRunAppliesFromZeroAndFinishesOnTheFramePastItsEnd)
{
    // 0.25 is exact in binary, so four steps add up to exactly 1.0, and the frame in which the
    // time equals the duration can be tested reliably.
    StartAt(0.25);
    const Ref<PelRecordingAnim> anim = Recording();
    harness.StepFrame();
    anim->Play();
    harness.StepFrame();
    EXPECT_TRUE(AppliedNear(anim->applied, {0.0f})) << "the first update advances nothing";
    EXPECT_EQ(anim->starts, 1);
    harness.StepFrames(3);
    EXPECT_TRUE(AppliedNear(anim->applied, {0.0f, 0.25f, 0.5f, 0.75f}));
    // 1.0 equals the duration: that frame applies nothing; the next passes it and finishes with 1.
    harness.StepFrame();
    // The time is 1.0 here, not past the duration, so the run is still on.
    EXPECT_TRUE(anim->get_isPlaying());
    // Now the time is 1.25, past the end: the finish applies exactly 1, not 1.25.
    harness.StepFrame();
    EXPECT_TRUE(AppliedNear(anim->applied, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FALSE(anim->get_isPlaying());
    // Two idle frames show that a finished run applies nothing more.
    harness.StepFrames(2);
    EXPECT_EQ(anim->applied.size(), 5u);
}

TEST_F(PelkariAnims, ADelayIsCountedAfterTheSkippedUpdateAndItsRestStartsTheRun)
{
    StartAt(0.2);
    const Ref<PelRecordingAnim> anim = Recording();
    anim->delay = 0.5f;
    harness.StepFrame();
    anim->Reset();
    anim->Play();
    EXPECT_TRUE(anim->get_isWaiting());
    // The first update is skipped and the next two count 0.2 s each, which leaves 0.4 of the 0.5 s
    // delay elapsed.
    harness.StepFrames(3);
    EXPECT_TRUE(anim->applied.empty());
    EXPECT_NEAR(anim->get_delayElapsed(), 0.4f, 1e-5f);
    // The fourth update makes it 0.6 s, 0.1 past the delay. That rest becomes the animation time,
    // and over a duration of 1 it is also the progress.
    harness.StepFrame();
    EXPECT_TRUE(anim->get_isPlaying());
    EXPECT_NEAR(anim->get_animationTime(), 0.1f, 1e-5f);
    EXPECT_TRUE(AppliedNear(anim->applied, {0.1f})) << "it applies in the frame it starts";
}

TEST_F(PelkariAnims, TheWrapModesMapTheTimeOntoProgressAndBrokenValuesApplyNothingOrOne)
{
    StartAt(0.02);
    // Worked through: PingPong over 2 at 3 is 1.5 runs, so it is halfway back, 0.5; Loop over 1 at
    // 2.5 keeps the fraction 0.5; ClampForever over 1 at 7 is held at 1; over -1 at 0.5 the
    // quotient is -0.5, held at 0.
    const struct
    {
        PelAnimWrapMode mode;
        float duration, time, progress;
    } cases[] = {
        {PelAnimWrapMode::PingPong, 2.0f, 3.0f, 0.5f},  {PelAnimWrapMode::PingPong, 2.0f, 1.0f, 0.5f},
        {PelAnimWrapMode::Loop, 1.0f, 2.5f, 0.5f},      {PelAnimWrapMode::ClampForever, 1.0f, 7.0f, 1.0f},
        {PelAnimWrapMode::ClampForever, 2.0f, 0.5f, 0.25f},
        // No duration to run through: progress 1, never a division by 0.
        {PelAnimWrapMode::Loop, 0.0f, 2.5f, 1.0f},      {PelAnimWrapMode::PingPong, 0.0f, 3.0f, 1.0f},
        {PelAnimWrapMode::ClampForever, 0.0f, 0.5f, 1.0f},
        // A negative duration is divided by as it stands.
        {PelAnimWrapMode::ClampForever, -1.0f, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Names the failing row, as all rows share the same checks.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " over " << c.duration << " at " << c.time);
        const Ref<PelRecordingAnim> anim = Recording();
        anim->wrapMode = c.mode;
        anim->duration = c.duration;
        anim->PlayNow();
        // Set after PlayNow, and the next update is the one that advances nothing, so progress is
        // taken from exactly this time. An added 0.02 s would already shift the results beyond the
        // tolerance.
        anim->set_animationTime(c.time);
        harness.StepFrame();
        ASSERT_FALSE(anim->applied.empty());
        EXPECT_NEAR(anim->applied.back(), c.progress, 1e-4f);
        EXPECT_TRUE(anim->get_isPlaying()) << "these runs end only when stopped";
        // The next row adds another animation to the same object, so this one is stopped first.
        anim->Stop();
    }

    // A single run of no duration applies nothing while its time stands at 0 and finishes with
    // progress 1 in the first frame that moves it on.
    const Ref<PelRecordingAnim> instant = Recording();
    instant->duration = 0.0f;
    instant->PlayNow();
    // The time is 0 and so is the duration: not yet past the end, so no finish and no progress.
    harness.StepFrame();
    EXPECT_TRUE(instant->applied.empty());
    EXPECT_TRUE(instant->get_isPlaying());
    // Now the time is 0.02, past a duration of 0, and the run finishes with 1.
    harness.StepFrame();
    EXPECT_TRUE(AppliedNear(instant->applied, {1.0f}));
    EXPECT_FALSE(instant->get_isPlaying());

    // An unknown wrap mode logs its value and applies nothing; nothing throws.
    const Ref<PelRecordingAnim> broken = Recording();
    // A value outside the enumeration, as stored data could hold.
    broken->wrapMode = static_cast<PelAnimWrapMode>(9);
    broken->PlayNow();
    // Announced before the frames that log it, so the closing check accepts these errors.
    harness.Log().ExpectError(Texts::kAnimBadWrapMode);
    harness.StepFrames(2);
    EXPECT_TRUE(broken->applied.empty());
    // Twice in two frames: the mode is looked at in the skipped first update too, and the message
    // ends with the value.
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kAnimBadWrapMode) + "9"), 2u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariAnims, AnotherAnimationOfTheClassStopsTheRunningOneOrQueuesBehindIt)
{
    StartAt(0.25);
    const Ref<PelRecordingAnim> first = Recording("First");
    const Ref<PelRecordingAnim> second = Recording("Second");
    harness.StepFrame();
    first->PlayNow();
    harness.StepFrame();
    // The switch happens inside this call; the two checks below need no frame in between.
    second->PlayNow();
    EXPECT_FALSE(first->get_isPlaying()) << "stopped without its finish";
    EXPECT_TRUE(second->get_isPlaying());
    // Leaves both animations stopped, so the queueing part starts with nothing playing.
    second->Stop();

    second->queue = true;
    // Both go back to their beginning, so the frames below can be counted from 0.
    first->Reset();
    second->Reset();
    first->PlayNow();
    harness.StepFrame();
    // With queue set, the same call that stopped the first animation before now leaves it running
    // and records the name of the one to follow.
    second->PlayNow();
    EXPECT_TRUE(first->get_isPlaying());
    EXPECT_FALSE(second->get_isPlaying());
    EXPECT_EQ(first->get_playNext(), "Second");
    // The frame before was the skipped update. These five take the first animation to 0.25, 0.5,
    // 0.75, 1.0 and 1.25, and the last one passes the end and starts the second.
    harness.StepFrames(5);
    EXPECT_FALSE(first->get_isPlaying());
    EXPECT_TRUE(second->get_isPlaying()) << "it starts when the first finishes";

    // The statics address the animations by name.
    EXPECT_EQ(PelAnim::StopAll(holder, "Second"), 1);
    EXPECT_FALSE(second->get_isPlaying());
    EXPECT_EQ(PelAnim::FindAll(holder)->Count(), 2);
    // A name that nothing carries gives an empty list, not null.
    EXPECT_EQ(PelAnim::FindAll(holder, "None")->Count(), 0);
    EXPECT_EQ(PelAnim::PlayAllNow(holder, "First", true), 1);
    // Searches by class, not by name; the second was stopped above, so the first is the one
    // playing.
    EXPECT_EQ(PelAnim::FindPlaying<PelRecordingAnim>(holder).Get(), first.Get());
}

TEST_F(PelkariAnims, AFinishedRunPlaysTheNamedAnimationsAndCanDestroyItsObject)
{
    StartAt(0.25);
    const Ref<PelRecordingAnim> first = Recording("First");
    const Ref<PelRecordingAnim> then = Recording("Then");
    // Both finish actions are set on one run, and the animation to play sits on the very object
    // that is to be destroyed.
    first->playAnimationOnFinish = true;
    first->animationOnFinish = "Then";
    first->destroyObjectOnFinish = true;
    harness.StepFrame();
    first->PlayNow();
    // Times 0, 0.25, 0.5, 0.75 and 1.0: the end is reached but not passed. The sixth frame
    // finishes the run.
    harness.StepFrames(5);
    EXPECT_FALSE(then->get_isPlaying()) << "not before the finish";
    harness.StepFrame();
    EXPECT_TRUE(then->get_isPlaying()) << "the named animation plays";
    // The object can still be read right after the finishing frame, so its destruction is checked
    // one frame later.
    harness.StepFrame();
    // The reference itself still points somewhere; OperatorBool is what tells that the engine
    // object is gone.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(holder))) << "destroyed at the finish";
}

TEST_F(PelkariAnims, TheFourPropertiesReachTheirEndValues)
{
    StartAt(0.25);
    // Rotation: the short way round on each axis.
    EXPECT_FLOAT_EQ(PelAnimRotation::ShortestTurn(350.0f, 10.0f), 20.0f);
    // The plain difference of 340 becomes 20 the other way.
    EXPECT_FLOAT_EQ(PelAnimRotation::ShortestTurn(10.0f, 350.0f), -20.0f);
    // 540 less a full turn leaves 180, and the half turn keeps its positive sign.
    EXPECT_FLOAT_EQ(PelAnimRotation::ShortestTurn(0.0f, 540.0f), 180.0f);

    const Ref<PelAnimScale> scale = holder->AddComponent<PelAnimScale>();
    holder->get_transform()->set_localScale(Vector3(1.0f, 0.5f, 1.0f));
    // The target is the object's own scale times toValue, axis by axis: (1, 0.5, 1) by (2, 2, 1)
    // gives (2, 1, 1).
    scale->toType = PelAnimScaleValue::OriginMultiplied;
    scale->toValue = Vector3(2.0f, 2.0f, 1.0f);
    const Ref<PelAnimPosition> position = holder->AddComponent<PelAnimPosition>();
    position->toType = PelAnimPositionValue::World;
    position->toValue = Vector3(3.0f, 4.0f, 0.0f);
    const Ref<PelAnimRotation> rotation = holder->AddComponent<PelAnimRotation>();
    holder->get_transform()->set_localEulerAngles(Vector3(0.0f, 0.0f, 350.0f));
    rotation->toValue = Vector3(0.0f, 0.0f, 10.0f);
    rotation->easing = 21; // linear, for the halfway check
    harness.StepFrame();
    const Vector3 target = scale->get_to();
    EXPECT_NEAR(target.x, 2.0f, 1e-5f);
    EXPECT_NEAR(target.y, 1.0f, 1e-5f);
    EXPECT_NEAR(target.z, 1.0f, 1e-5f);
    // Three different classes play side by side here; stopping or queueing concerns animations of
    // the same class.
    scale->PlayNow();
    position->PlayNow();
    rotation->PlayNow();
    harness.StepFrame();
    // Halfway the rotation is at 0 degrees, not at 180.
    rotation->Apply(0.5f);
    const float z = holder->get_transform()->get_localEulerAngles().z;
    // An angle of 0 may be read back as a value just under 360, so both ends are accepted.
    EXPECT_TRUE(std::fabs(z) < 0.01f || std::fabs(z - 360.0f) < 0.01f) << z;
    // With the frame above this makes seven, one more than a run of 1 s needs at 0.25 s a frame.
    harness.StepFrames(6);
    const Vector3 scaled = holder->get_transform()->get_localScale();
    EXPECT_NEAR(scaled.y, 1.0f, 1e-4f);
    const Vector3 moved = holder->get_transform()->get_localPosition();
    EXPECT_NEAR(moved.x, 3.0f, 1e-4f) << "without a parent the world point is the local one";
    EXPECT_NEAR(moved.y, 4.0f, 1e-4f);

    // The tint without a sprite stays inert; with one it eases the sprite's tint.
    const Ref<QuarnEngine::GameObject> bare = QuarnEngine::GameObject::New("Bare");
    const Ref<PelAnimTint> inert = bare->AddComponent<PelAnimTint>();
    harness.StepFrame();
    inert->PlayNow();
    harness.StepFrames(2);
    // Reported once, although the animation was played and several frames went by.
    EXPECT_EQ(harness.Log().CountContaining(Texts::kAnimTintWithoutSprite), 1u);
    const Ref<PelSprite> sprite = MakeSprite("Tinted", MakeTexture(4, 4, QuarnEngine::Color(1, 1, 1, 1)), QuarnEngine::Vector2(4, 4));
    const Ref<PelAnimTint> tint = sprite->get_gameObject()->AddComponent<PelAnimTint>();
    tint->toValue = QuarnEngine::Color(0.0f, 0.5f, 1.0f, 0.5f);
    harness.StepFrame();
    tint->PlayNow();
    // Exactly the six frames to the finish: the skipped one, then 0.25 up to 1.25.
    harness.StepFrames(6);
    EXPECT_NEAR(sprite->tint.g, 0.5f, 1e-4f);
    EXPECT_NEAR(sprite->tint.a, 0.5f, 1e-4f);

    // A value type outside its values is reported and the start value stands in.
    position->toType = static_cast<PelAnimPositionValue>(12);
    // get_to() itself logs the error, so it is announced before that call.
    harness.Log().ExpectError(Texts::kAnimBadValueType);
    const Vector3 fallback = position->get_to();
    // The object stands at (3, 4, 0) by now, so 0 shows that the position kept from the start of
    // the run is returned, not the present one.
    EXPECT_NEAR(fallback.x, 0.0f, 1e-4f) << "the run's start position";
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kAnimBadValueType) + "12"), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}
TEST_F(PelkariAnims, ATriggerRunsTheReactionOfEachSpriteEventOnTheObjectsAnimations)
{
    StartAt(0.25);
    const Ref<PelSprite> sprite = MakeSprite("Button", MakeTexture(4, 4, QuarnEngine::Color(1, 1, 1, 1)), QuarnEngine::Vector2(40, 40), true);
    // Points the fixture at the sprite's object, so Recording() puts the animations where the
    // trigger looks for them.
    holder = sprite->get_gameObject();
    const Ref<PelRecordingAnim> glow = Recording("Glow");
    const Ref<PelRecordingAnim> pulse = Recording("Pulse");
    const Ref<PelAnimTrigger> trigger = holder->AddComponent<PelAnimTrigger>();
    // Focus: stop everything, then play the glow from its start.
    trigger->onFocus->stopAllAnimations = true;
    trigger->onFocus->playAnimations->Add(scripting::MakeRef<PelAnimRef>("Glow", true));
    // Hover: stop the pulse and play it again without a reset; a name the object lacks is warned about.
    trigger->onMouseEnter->stopAnimations->Add(scripting::MakeRef<PelAnimRef>("Pulse", true));
    trigger->onMouseEnter->stopAnimations->Add(scripting::MakeRef<PelAnimRef>("Missing", true));
    // The flag is false here but true in the stop entry for the same name. The unchanged time
    // checked below shows that the stop entry's flag does not rewind the animation.
    trigger->onMouseEnter->playAnimations->Add(scripting::MakeRef<PelAnimRef>("Pulse", false));
    harness.StepFrame();

    glow->PlayNow();
    // A looping run does not end by itself, so when it stops, something has stopped it.
    pulse->wrapMode = PelAnimWrapMode::Loop;
    // Takes the glow to 0.5 s, so a time of 0 after the focus can only come from a reset.
    harness.StepFrames(3);
    sprite->SetFocus(true);
    EXPECT_TRUE(glow->get_isPlaying());
    EXPECT_FLOAT_EQ(glow->get_animationTime(), 0.0f) << "played again from its start";

    pulse->PlayNow();
    // Brings the pulse to 0.25 s; at 0 a reset and no reset would look the same.
    harness.StepFrames(2);
    const float before = pulse->get_animationTime();
    // Invoked directly, so the reaction has run by the next line without a frame.
    sprite->get_onHoverEnter()->Invoke(sprite);
    EXPECT_TRUE(pulse->get_isPlaying());
    EXPECT_FLOAT_EQ(pulse->get_animationTime(), before) << "stopped and played on without a reset";
    // The missing name costs a warning and does not keep the pulse from being played.
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kTriggerNoAnimation) + "Missing"), 1u);

    // A reaction reads through its lists, and a trigger destroyed under its sprite through its game
    // object: each is a missing object, not a silent skip.
    trigger->onMouseExit->playAnimations->Add(nullptr);
    EXPECT_THROW(sprite->get_onHoverExit()->Invoke(sprite), System::NullReferenceException);
    trigger->onMouseDown = nullptr;
    // Here the whole reaction is null, not an entry in one of its lists.
    EXPECT_THROW(sprite->get_onMouseDown()->Invoke(sprite), System::NullReferenceException);
    // Comes after the other trigger checks because they need it alive. The sprite's event still
    // reaches the destroyed trigger, hence the exception.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(trigger));
    EXPECT_THROW(sprite->get_onHoverEnter()->Invoke(sprite), System::NullReferenceException);

    // Without a sprite the trigger says so once and never reacts.
    const Ref<QuarnEngine::GameObject> bare = QuarnEngine::GameObject::New("Bare");
    bare->AddComponent<PelAnimTrigger>();
    // Announced before the trigger's first frame, in which the message is due; the second frame
    // shows that it is not repeated.
    harness.Log().ExpectError(Texts::kTriggerWithoutSprite);
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kTriggerWithoutSprite), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace pelkaritest

SCRIPT_REGISTER_DECLARED_CLASS(pelkaritest::PelRecordingAnim, pelkaritest::kPelkariTestLibrary, "PelRecordingAnim", PEL_RECORDING_ANIM_FIELDS)
{
    // Names PelAnim as the base, so the registry knows the test class as one of its kind.
    c.Base<PelLevelManager::PelAnim>();
}
