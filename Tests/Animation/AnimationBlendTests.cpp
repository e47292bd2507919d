// Sampling: layer weights, rotation hemispheres, the generic path, additive states, mixing transforms.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

namespace animtest
{
namespace
{
// Gives the tests clips with constant values, so that a sampled position depends on weights,
// layers and blend modes and not on time.
class AnimationBlendTest : public AnimationSceneTest
{
protected:
    // A clip holding x constant at the value on the path.
    AnimationClip& HoldX(const std::string& name, float x, const std::string& path = "")
    {
        AnimationClip& clip = MakeClip(name);
        AnimateX(clip, path, {{0.0f, x}, {1.0f, x}});
        return clip;
    }
    // Switches the state on at the weight (and layer) without a fade.
    static AnimationState& On(Animation& animation, const char* name, float weight, int32_t layer = 0)
    {
        // The state has to exist: the name must belong to a clip already given to the component.
        AnimationState& state = *animation.GetState(name);
        state.SetEnabled(true);
        state.SetWeight(weight);
        state.SetLayer(layer);
        return state;
    }
};

// Within a layer the weights are shared out, and a lower layer gets only what the layers above it
// leave.
TEST_F(AnimationBlendTest, LayersTakeWeightFirstAndPassOnWhatTheyLeave)
{
    struct Case
    {
        float weightA;
        int32_t layerA;
        float weightB;
        int32_t layerB;
        float x;
    };
    // A holds 2 and B holds 8. The first case gives (2 + 8) / 2 = 5, the second 0.3 * 2 + 0.7 * 8
    // = 6.2. In the third, A alone counts in full despite its weight of 0.2, so x is 2 and not
    // 0.4.
    const Case cases[] = {
        {1.0f, 0, 1.0f, 0, 5.0f},  // one layer: 50/50
        {0.3f, 1, 1.0f, 0, 6.2f},  // layer 1 takes 0.3, layer 0 the other 0.7
        {0.2f, 0, 0.0f, 0, 2.0f},  // a single state is normalised to all of it
        {1.0f, 1, 1.0f, 0, 2.0f},  // a full upper layer leaves nothing below
    };
    for (const Case& c : cases)
    {
        // Each case gets its own object, so no position or state carries over from the one before.
        GameObject& actor = NewObject("Actor");
        Animation& animation = AddAnimation(actor, {&HoldX("A", 2.0f), &HoldX("B", 8.0f)});
        On(animation, "A", c.weightA, c.layerA);
        // A weight of 0 in the table means that B is left switched off, not switched on at zero.
        if (c.weightB > 0.0f)
            On(animation, "B", c.weightB, c.layerB);
        animation.Sample();
        EXPECT_NEAR(TransformOf(actor).GetLocalPosition().x, c.x, 1e-5f) << c.weightA << "@" << c.layerA << " " << c.weightB << "@" << c.layerB;
    }
}

// A quaternion and its negation describe the same rotation. Summed as they are, the two would
// cancel to zero, so the blend has to bring them to the same sign first.
TEST_F(AnimationBlendTest, OppositeQuaternionsOfOneOrientationBlendToIt)
{
    AnimationClip& plus = MakeClip("Plus");
    AnimationClip& minus = MakeClip("Minus");
    // With y and w both at this value, the rotation is 90 degrees about the y axis.
    const float s = std::sqrt(0.5f);
    for (auto [clip, sign] : {std::pair<AnimationClip*, float>{&plus, 1.0f}, {&minus, -1.0f}})
    {
        const float values[4] = {0.0f, s * sign, 0.0f, s * sign};
        const char* attributes[4] = {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w"};
        for (int i = 0; i < 4; ++i)
        {
            const AnimationCurve curve = ConstantCurve(0.0f, values[i]);
            clip->SetCurve("", ClassIDs::Transform, 0, attributes[i], &curve, true);
        }
    }
    GameObject& actor = NewObject("Actor");
    Animation& animation = AddAnimation(actor, {&plus, &minus});
    On(animation, "Plus", 1.0f);
    On(animation, "Minus", 1.0f);
    animation.Sample();
    const Quaternionf q = TransformOf(actor).GetLocalRotation();
    // Either sign of the result is the right orientation, so only the magnitudes are compared.
    EXPECT_NEAR(std::fabs(q.y), s, 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), s, 1e-5f);
}

TEST_F(AnimationBlendTest, ThirtyTwoStatesBlendThroughTheirMasksAndMoreTakeTheGenericPath)
{
    GameObject& actor = NewObject("Actor");
    GameObject& leg = NewObject("Leg", &actor);
    // A value no clip holds, so it can only survive if nothing writes to the leg.
    TransformOf(leg).SetLocalPosition(Vector3f(7.0f, 0.0f, 0.0f));
    std::vector<AnimationClip*> clips{&HoldX("S100", 100.0f)};
    // Only the first clip animates the leg, which shows whether that clip takes part in a sample.
    AnimateX(*clips[0], "Leg", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    for (int i = 1; i < 33; ++i)
        clips.push_back(&HoldX("S" + std::to_string(100 + i), 3.0f));
    Animation& animation = AddAnimation(actor, clips);
    // Starts at 1, leaving the first clip's state off. The component has 33 clips but 32 enabled
    // states, and the choice of path follows the enabled ones.
    for (int i = 1; i < 33; ++i)
        On(animation, clips[size_t(i)]->GetName(), 1.0f);
    animation.Sample();
    EXPECT_FALSE(animation.UsedGenericBlend());
    EXPECT_NEAR(TransformOf(actor).GetLocalPosition().x, 3.0f, 1e-4f) << "a target all 32 states animate";
    EXPECT_EQ(TransformOf(leg).GetLocalPosition().x, 7.0f) << "a target no state animates keeps its value";

    // A 33rd state below 32 that take all the weight: its share of the root is 0, the leg is its own.
    for (int i = 1; i < 33; ++i)
        On(animation, clips[size_t(i)]->GetName(), 1.0f, 1);
    On(animation, clips[0]->GetName(), 1.0f, 0);
    animation.Sample();
    EXPECT_TRUE(animation.UsedGenericBlend());
    // The first clip holds 100 on the root, so even a small share would show: an equal split among
    // 33 states would give (32 * 3 + 100) / 33, about 5.9.
    EXPECT_NEAR(TransformOf(actor).GetLocalPosition().x, 3.0f, 1e-4f);
    // None of the 32 upper states animates the leg, so they use up no weight there and the lower
    // state sets it in full.
    EXPECT_EQ(TransformOf(leg).GetLocalPosition().x, 1.0f);
}

// Rise goes from 0 to 2, so at time 1 its change since the first key is 2. Half of that on top of
// the base gives 5 + 0.5 * 2 = 6.
TEST_F(AnimationBlendTest, AdditiveStatesAddTheirChangeSinceTheFirstKeyClampedToWeightOne)
{
    AnimationClip& rise = MakeClip("Rise");
    AnimateX(rise, "", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    GameObject& actor = NewObject("Actor");
    Animation& animation = AddAnimation(actor, {&HoldX("Base", 5.0f), &rise});
    On(animation, "Base", 1.0f);
    AnimationState& additive = On(animation, "Rise", 0.5f);
    // An additive state takes no part in sharing out the weights. Blended in the ordinary way, the
    // two would give (5 + 0.5 * 2) / 1.5 = 4.
    additive.SetBlendMode(kAnimationBlendModeAdditive);
    additive.SetTime(1.0);
    animation.Sample();
    EXPECT_NEAR(TransformOf(actor).GetLocalPosition().x, 6.0f, 1e-5f);
    // A weight of 2 counts as 1, so the result is 5 + 2 = 7 and not 9.
    additive.SetWeight(2.0f);
    animation.Sample();
    EXPECT_NEAR(TransformOf(actor).GetLocalPosition().x, 7.0f, 1e-5f);
}

// So many states that the sample's per-state weights, layer groups and additive list no longer fit
// on the stack: the blend and the additive step come out as they do for a few.
TEST_F(AnimationBlendTest, HundredsOfStatesBlendAsAFewDo)
{
    constexpr int kHeld = 600;
    std::vector<AnimationClip*> clips;
    // The states hold 0 to 599, so a state that is skipped or counted twice generally moves the
    // mean.
    for (int i = 0; i < kHeld; ++i)
        clips.push_back(&HoldX("S" + std::to_string(1000 + i), float(i)));
    AnimationClip& rise = MakeClip("Rise");
    AnimateX(rise, "", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    clips.push_back(&rise);
    GameObject& actor = NewObject("Actor");
    Animation& animation = AddAnimation(actor, clips);
    for (int i = 0; i < kHeld; ++i)
        On(animation, clips[size_t(i)]->GetName(), 1.0f);
    AnimationState& additive = On(animation, "Rise", 1.0f);
    additive.SetBlendMode(kAnimationBlendModeAdditive);
    // Halfway through Rise the change is 1, so the expected x is 599 / 2 + 1 = 300.5.
    additive.SetTime(0.5);
    animation.Sample();
    EXPECT_TRUE(animation.UsedGenericBlend());
    // The tolerance is wider than in the small cases, as rounding adds up over 600 float
    // contributions.
    EXPECT_NEAR(TransformOf(actor).GetLocalPosition().x, float(kHeld - 1) / 2.0f + 1.0f, 1e-2f) << "the mean of the held values, plus the rise";
}

TEST_F(AnimationBlendTest, MixingTransformsLimitOnlyTheTransformChannels)
{
    GameObject& actor = NewObject("Actor");
    GameObject& arm = NewObject("Arm", &actor);
    GameObject& hand = NewObject("Hand", &arm);
    Ref<EventNotes> notes = AddNotes(actor);
    AnimationClip& clip = MakeClip("Reach");
    // All three transforms are animated to 4, so any that stays at 0 was held back by the mixing
    // transform.
    for (const char* path : {"", "Arm", "Arm/Hand"})
        AnimateX(clip, path, {{0.0f, 4.0f}, {1.0f, 4.0f}});
    const AnimationCurve glow = ConstantCurve(0.0f, 0.75f);
    AnimationClip& other = MakeClip("Other");
    Animation& animation = AddAnimation(actor, {&clip, &other});
    const int32_t script = AnimationSceneTest::ScriptOf(*notes);
    // A script property on the root, the very object whose transform the mixing leaves out, so the
    // two kinds of channel can be told apart.
    clip.SetCurve("", ClassIDs::ScriptBehaviour, script, "glow", &glow, true);
    AnimationState& state = On(animation, "Reach", 1.0f);
    // With true, the transforms below the arm are included, which is why the hand is expected to
    // move as well.
    state.AddMixingTransform(&TransformOf(arm), true);
    animation.Sample();
    // The root lies above the arm, outside the mixed part, and keeps its starting position.
    EXPECT_EQ(TransformOf(actor).GetLocalPosition().x, 0.0f);
    EXPECT_EQ(TransformOf(arm).GetLocalPosition().x, 4.0f);
    EXPECT_EQ(TransformOf(hand).GetLocalPosition().x, 4.0f);
    EXPECT_EQ(notes->glow, 0.75f) << "float properties are driven regardless";
}

// A binding made by an earlier sample must not outlive its target, and the remaining targets must
// still be driven.
TEST_F(AnimationBlendTest, DestroyingABoundTargetMakesTheNextSampleRebind)
{
    GameObject& actor = NewObject("Actor");
    GameObject& arm = NewObject("Arm", &actor);
    GameObject& leg = NewObject("Leg", &actor);
    AnimationClip& clip = MakeClip("Swing");
    AnimateX(clip, "Arm", {{0.0f, 4.0f}, {1.0f, 4.0f}});
    AnimateX(clip, "Leg", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    Animation& animation = AddAnimation(actor, {&clip});
    On(animation, "Swing", 1.0f);
    animation.Sample();
    EXPECT_EQ(animation.GetBoundTransforms().size(), 2u);
    DestroyObjectChecked(&arm, false);
    // Puts the leg back to 0, so the 1 checked below can only come from the second sample.
    TransformOf(leg).SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    animation.Sample();
    // Only the leg is left: the arm's path no longer finds an object and is dropped without
    // stopping the clip.
    EXPECT_EQ(animation.GetBoundTransforms().size(), 1u);
    EXPECT_EQ(TransformOf(leg).GetLocalPosition().x, 1.0f);
}
} // namespace
} // namespace animtest
