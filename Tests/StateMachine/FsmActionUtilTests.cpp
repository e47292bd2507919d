/*
 * Checks the helper functions that state machine actions share, in two groups. The first tests are
 * plain and need no scene: they feed literal arrays, rectangles and numbers to the helpers and
 * compare results, with random draws scripted where they matter. The rest run on a fixture that
 * builds game objects in a test scene and replaces engine modules such as physics with fakes, so a
 * test can plant a raycast hit and count the rays asked for. Frame steps, the editor flag and the
 * report list are state that later assertions in the same test build on, so their order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/StateMachine/FsmActionReport.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Harness/HarnessLog.h"
#include "Tests/Support/ScriptedNative.h"

using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Wraps each number in its own FsmInteger, the element type LayersToMask reads. An empty list
// gives an array of length zero, not null, which is how the "no layers" case is formed.
Ref<scripting::Array<Ref<FsmInteger>>> UtilTestLayers(std::initializer_list<int32_t> layers)
{
    Ref<scripting::Array<Ref<FsmInteger>>> array = scripting::Array<Ref<FsmInteger>>::New(static_cast<int32_t>(layers.size()));
    int32_t i = 0;
    for (int32_t layer : layers)
        (*array)[i++] = FsmInteger::FromInt(layer);
    return array;
}

// The float counterpart of UtilTestLayers. The order of the list is kept, so an index returned by
// WeightedRandomIndex can be read straight off the literal in the test.
Ref<scripting::Array<Ref<FsmFloat>>> UtilTestWeights(std::initializer_list<float> weights)
{
    Ref<scripting::Array<Ref<FsmFloat>>> array = scripting::Array<Ref<FsmFloat>>::New(static_cast<int32_t>(weights.size()));
    int32_t i = 0;
    for (float weight : weights)
        (*array)[i++] = FsmFloat::FromFloat(weight);
    return array;
}
} // namespace

// Layers become bits: {0, 8} gives 1 + 256 = 257. Only the low five bits of a layer count, so 33
// acts as 1 (mask 2) and -1 acts as 31 (the sign bit). Inversion is applied to the finished mask,
// so {2} inverted is ~4.
TEST(FsmActionUtil, LayersToMask)
{
    struct Case
    {
        // The arrays behind these lists live as long as `cases`, because brace initialization of
        // the aggregate extends them. Assigning a list to a member later would leave it dangling.
        std::initializer_list<int32_t> layers;
        bool invert;
        int32_t mask;
    } cases[] = {
        {{}, false, -5},
        {{0, 8}, false, 257},
        {{33}, false, 2},
        {{-1}, false, static_cast<int32_t>(0x80000000u)},
        {{2}, true, ~4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FsmActionUtil::LayersToMask(UtilTestLayers(c.layers).Get(), c.invert), c.mask);
    // All 32 bits set and then inverted leave a mask of zero. The result is the same -5 that an
    // empty list gives, so the fallback depends on the final mask and not on the array's length.
    Ref<scripting::Array<Ref<FsmInteger>>> every = scripting::Array<Ref<FsmInteger>>::New(32);
    for (int32_t i = 0; i < 32; ++i)
        (*every)[i] = FsmInteger::FromInt(i);
    EXPECT_EQ(FsmActionUtil::LayersToMask(every.Get(), true), -5);
}

TEST(FsmActionUtil, RectanglesAndAnimationEnds)
{
    const QuarnEngine::Rect box(0.0f, 0.0f, 10.0f, 10.0f);
    // The right edge is exclusive for points: x = 10 is outside a box spanning 0 to 10. The
    // overlap test below is inclusive, so two rectangles that merely share the edge at 10 do
    // overlap.
    EXPECT_FALSE(FsmActionUtil::RectContainsPoint(box, 10.0f, 5.0f));
    EXPECT_TRUE(FsmActionUtil::RectContainsPoint(box, 9.5f, 5.0f));
    EXPECT_TRUE(FsmActionUtil::RectsOverlap(box, QuarnEngine::Rect(10.0f, 0.0f, 5.0f, 5.0f)));
    EXPECT_FALSE(FsmActionUtil::RectsOverlap(box, QuarnEngine::Rect(10.5f, 0.0f, 5.0f, 5.0f)));
    EXPECT_TRUE(FsmActionUtil::RectContainsRect(box, QuarnEngine::Rect(0.0f, 0.0f, 10.0f, 10.0f)));
    // The union runs from the smallest to the largest edge. In x that is -5 to 10, as the second
    // rectangle ends at -4, giving width 15; in y it is 0 to 2 + 20, giving height 22.
    const QuarnEngine::Rect joined = FsmActionUtil::RectUnion(box, QuarnEngine::Rect(-5.0f, 2.0f, 1.0f, 20.0f));
    EXPECT_EQ(joined.x, -5.0f);
    EXPECT_EQ(joined.width, 15.0f);
    EXPECT_EQ(joined.height, 22.0f);
    // Each dimension is raised to its minimum separately: width 10 grows to 12, while height 10
    // already exceeds 3 and stays.
    EXPECT_EQ(FsmActionUtil::RectAtLeast(box, 12.0f, 3.0f).width, 12.0f);
    EXPECT_EQ(FsmActionUtil::RectAtLeast(box, 12.0f, 3.0f).height, 10.0f);

    // The length is 1.0 in each row. Mode 8 finishes only on the step that crosses the length,
    // from below 1.0 to 1.0 or more, so an action polling each frame sees the end once. Mode 1
    // shows its end by time dropping back to 0.
    struct Case
    {
        int32_t wrapMode;
        float previous, current;
        bool finished;
    } cases[] = {
        {1, 0.9f, 0.0f, true},  // clamped back to the start
        {2, 0.9f, 1.0f, false}, // loops never end
        {4, 0.5f, 2.0f, false},
        {8, 0.5f, 1.0f, true},  // reached the length
        {8, 1.0f, 1.5f, false}, // had already ended
        {8, 0.2f, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FsmActionUtil::AnimationFinished(c.wrapMode, 1.0f, c.previous, c.current), c.finished)
            << c.wrapMode << " " << c.previous << " " << c.current;
}

TEST(FsmActionUtil, WeightedRandomIndexAlwaysPicksAPositiveWeight)
{
    // Random.Range answers the top of its range, the draw the inclusive range allows and walks can miss.
    ScriptedNative<"QuarnEngine.Random::Range(System.Single,System.Single)", math_bindings::RandomRangeFloat> topOfRange{
        [](float, float max) { return max; }};
    // With no positive weight there is nothing to choose, and -1 is the answer for both an
    // all-zero and an empty array. Callers must test for it before indexing.
    EXPECT_EQ(FsmActionUtil::WeightedRandomIndex(UtilTestWeights({0.0f, 0.0f}).Get()), -1);
    EXPECT_EQ(FsmActionUtil::WeightedRandomIndex(UtilTestWeights({}).Get()), -1);
    // A draw of exactly the sum runs past every weight: the last one that can be chosen takes it.
    EXPECT_EQ(FsmActionUtil::WeightedRandomIndex(UtilTestWeights({1.0f, 2.0f, 0.0f}).Get()), 1);
    // A leading zero weight is skipped too: the sum and the draw are both 1, and index 1 is the
    // only candidate.
    EXPECT_EQ(FsmActionUtil::WeightedRandomIndex(UtilTestWeights({0.0f, 1.0f}).Get()), 1);
    EXPECT_THROW(FsmActionUtil::WeightedRandomIndex(nullptr), System::NullReferenceException);
}

namespace
{
// Adds fake engine modules to the scene fixture. The fakes are created after the base scene is up
// and released before it goes down, so they never outlive the scene they were made for.
class FsmActionUtilSceneTest : public fsmtest::FsmSceneTest
{
protected:
    void SetUp() override
    {
        fsmtest::FsmSceneTest::SetUp();
        fakes = std::make_unique<HarnessFakes>();
    }
    void TearDown() override
    {
        fakes.reset();
        fsmtest::FsmSceneTest::TearDown();
    }
    // Finds the native object behind a script object by name. The result is dereferenced
    // unchecked, so the object must have been created first.
    static ::GameObject& Native(const char* name) { return *SceneHarness::FindGameObject(name); }

    std::unique_ptr<HarnessFakes> fakes;
};
} // namespace

// A pick is cached per frame and mask. A request reaching no farther than the cached ray reuses it
// and filters the hit by distance; a longer one or another mask casts again.
TEST_F(FsmActionUtilSceneTest, MousePicksCastOneRayPerFrameForNoLongerDistances)
{
    Ref<QuarnEngine::GameObject> camera = QuarnEngine::GameObject::New("Main Camera");
    Ref<QuarnEngine::GameObject> crate = QuarnEngine::GameObject::New("Crate");
    std::string error;
    ASSERT_NE(AddComponentByName(Native("Main Camera"), "Camera", &error), nullptr) << error;
    Native("Main Camera").SetTag(5); // "MainCamera"
    RaycastHit hit;
    hit.distance = 7.0f;
    hit.collider = HarnessFakes::AddStandIn(Native("Crate"), "Collider");
    fakes->Physics().ScriptRaycast({hit});
    harness.StepFrame();
    // Rays are counted relative to this point, so any cast made while stepping the frame does not
    // disturb the checks.
    std::vector<RaycastHit>::size_type before = fakes->Physics().rayQueries.size();

    EXPECT_EQ(FsmActionUtil::MousePickObject(-5, 10.0f).Get(), crate.Get());
    // The same frame, a shorter distance: the cached hit, filtered by the distance.
    EXPECT_FALSE(FsmActionUtil::MousePickObject(-5, 5.0f));
    EXPECT_EQ(fakes->Physics().rayQueries.size(), before + 1);
    // MousePickHit hands back the raw cached hit, 7 units away, although 5 was asked for. Only
    // MousePickObject and IsMouseOver apply the distance.
    EXPECT_EQ(FsmActionUtil::MousePickHit(-5, 5.0f).distance, 7.0f);
    EXPECT_TRUE(FsmActionUtil::IsMouseOver(crate, -5, 9.0f));
    EXPECT_EQ(fakes->Physics().rayQueries.size(), before + 1);

    // A new frame drops the cache. Asking for 5 first and 10 second now takes two rays, since the
    // short ray says nothing about what lies beyond 5.
    harness.StepFrame();
    before = fakes->Physics().rayQueries.size();
    FsmActionUtil::MousePickObject(-5, 5.0f);
    FsmActionUtil::MousePickObject(-5, 10.0f);
    EXPECT_EQ(fakes->Physics().rayQueries.size(), before + 2);
    // Stops the test here if no ray was recorded, because back() on an empty vector is undefined.
    ASSERT_FALSE(fakes->Physics().rayQueries.empty());
    EXPECT_EQ(fakes->Physics().rayQueries.back().distance, 10.0f);
    // Another mask asks again.
    FsmActionUtil::MousePickObject(1, 10.0f);
    EXPECT_EQ(fakes->Physics().rayQueries.size(), before + 3);
}

// A name match wins, whichever position the component has. An empty or unknown name yields the
// first machine component, and only an object with none gives null, so a non-null result does not
// prove the name matched.
TEST_F(FsmActionUtilSceneTest, FindFsmComponentFallsBackToTheFirstMachineComponent)
{
    Ref<PlovanFSM> first = AddMachine("Pair", fsmtest::MakeMachine("Walker", {{"Idle", {}, {}}}));
    ASSERT_TRUE(first);
    Ref<QuarnEngine::GameObject> pair = first->get_gameObject();
    Ref<PlovanFSM> second = pair->AddComponent<PlovanFSM>();
    ASSERT_TRUE(second);
    second->SetMachine(fsmtest::MakeMachine("Talker", {{"Idle", {}, {}}}));
    Ref<PlovanFSM> single = AddMachine("Single", fsmtest::MakeMachine("Only", {{"Idle", {}, {}}}));

    EXPECT_EQ(FsmActionUtil::FindFsmComponent(pair, "Talker").Get(), second.Get());
    EXPECT_EQ(FsmActionUtil::FindFsmComponent(pair, "").Get(), first.Get());
    EXPECT_EQ(FsmActionUtil::FindFsmComponent(single->get_gameObject(), "Elsewhere").Get(), single.Get());
    EXPECT_EQ(FsmActionUtil::FindFsmComponent(pair, "Elsewhere").Get(), first.Get()) << "a name no machine has";
    EXPECT_FALSE(FsmActionUtil::FindFsmComponent(QuarnEngine::GameObject::New("Bare"), "Walker"));
}

// No native 3D collider or rigidbody can be made yet: only objects without one are checked here.
TEST_F(FsmActionUtilSceneTest, VisibilityAndPickabilityChecks)
{
    Ref<QuarnEngine::GameObject> shown = QuarnEngine::GameObject::New("Shown");
    Ref<QuarnEngine::GameObject> plain = QuarnEngine::GameObject::New("Plain");
    std::string error;
    ::Component* renderer = AddComponentByName(Native("Shown"), "MeshRenderer", &error);
    // Must be fatal: the pointer is dereferenced next.
    ASSERT_NE(renderer, nullptr) << error;
    // The culling marks what a camera saw; here the renderer is told directly.
    dynamic_cast<BaseRenderer&>(*renderer).BecameVisible();

    EXPECT_TRUE(FsmActionUtil::IsRendererVisible(shown));
    EXPECT_FALSE(FsmActionUtil::IsRendererVisible(plain));
    EXPECT_FALSE(FsmActionUtil::IsRendererVisible(nullptr));

    // The same object fails both checks; only the text differs, telling the user whether the owner
    // or a chosen object is at fault. A null object yields an empty string, meaning no complaint.
    EXPECT_EQ(FsmActionUtil::CheckObjectPickable(plain), FsmActionUtil::kObjectNotPickableText);
    EXPECT_EQ(FsmActionUtil::CheckOwnerPickable(plain), FsmActionUtil::kOwnerNotPickableText);
    EXPECT_EQ(FsmActionUtil::CheckObjectPickable(nullptr), "");
    Ref<FsmOwnerOrObject> selector = MakeRef<FsmOwnerOrObject>();
    selector->GetObjectVariable()->WriteValue(plain);
    // A new selector starts in its owner mode, so the owner text is reported even though the
    // object variable is filled. Switching the mode changes the text with the same object in
    // place.
    EXPECT_EQ(FsmActionUtil::CheckPickTarget(selector.Get()), FsmActionUtil::kOwnerNotPickableText);
    selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    EXPECT_EQ(FsmActionUtil::CheckPickTarget(selector.Get()), FsmActionUtil::kObjectNotPickableText);
    EXPECT_EQ(FsmActionUtil::CheckPickTarget(nullptr), "");
}

TEST_F(FsmActionUtilSceneTest, EventTransitionChecksAndReports)
{
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Checks", {{"Idle", {}, {{"GO", "Idle"}}}}, {{"ANYWHERE", "Idle"}});
    Ref<PlovanFSM> component = AddMachine("Checker", machine);
    // A borrowed pointer: `machine` keeps the state alive for the rest of the test.
    FsmStateNode* idle = (*machine->GetStates())[0].Get();
    // GO is a transition of the state itself and ANYWHERE one of the machine's global ones; either
    // satisfies the check. An empty event name passes as well.
    EXPECT_EQ(FsmActionUtil::CheckEventHasTransition(idle, "GO"), "");
    EXPECT_EQ(FsmActionUtil::CheckEventHasTransition(idle, "ANYWHERE"), "");
    EXPECT_EQ(FsmActionUtil::CheckEventHasTransition(idle, ""), "");
    EXPECT_EQ(FsmActionUtil::CheckEventHasTransition(idle, "NOWHERE"), std::string(FsmActionUtil::kNoTransitionText) + "NOWHERE");
    EXPECT_EQ(FsmActionUtil::CheckEventHasTransition(nullptr, "GO"), FsmActionUtil::kNoStateText);
    EXPECT_EQ(FsmActionUtil::CheckPositive(0.0f), FsmActionUtil::kNotPositiveText);
    EXPECT_EQ(FsmActionUtil::CheckPositive(0.1f), "");

    // Problem reports are listed inside the editor only, once each; the error line is logged always.
    FsmActionReport::Clear();
    // The expectation has to be registered before the error is logged.
    harness.Log().ExpectError("broken parameter");
    FsmActionReport::LogError(component.Get(), idle, nullptr, 0, "speed", "broken parameter");
    // Outside the editor the list stays empty, yet the error is still counted.
    EXPECT_EQ(FsmActionReport::Count(), 0);
    EXPECT_EQ(FsmActionReport::ErrorCount(), 1);
    harness.SetIsEditor(true);
    EXPECT_TRUE(FsmActionReport::Add(component.Get(), idle, nullptr, 0, "speed", "note", false));
    EXPECT_FALSE(FsmActionReport::Add(component.Get(), idle, nullptr, 0, "speed", "note", false));
    // Only the index differs from the earlier report (1 instead of 0), which is enough to make it
    // a new entry.
    EXPECT_TRUE(FsmActionReport::Add(component.Get(), idle, nullptr, 1, "speed", "note", false));
    EXPECT_EQ(FsmActionReport::Count(), 2);
    EXPECT_EQ(FsmActionReport::ReportCount(), 2);
    FsmActionReport::ClearWithNote();
    EXPECT_EQ(FsmActionReport::Count(), 0);
    // ClearWithNote empties the list but leaves the running report count at 2.
    EXPECT_EQ(FsmActionReport::ReportCount(), 2);
    // The reports are static state shared between tests, so they are cleared at the end as well as
    // before the first check.
    FsmActionReport::Clear();
    EXPECT_EQ(FsmActionReport::ErrorCount(), 0);
}
