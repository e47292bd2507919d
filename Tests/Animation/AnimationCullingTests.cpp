// Culling by renderers: a component animates only while a renderer of its hierarchy is visible.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Renderers/Renderer.h"

namespace animtest
{
namespace
{
// Checks that renderer visibility decides whether an Animation component is in the manager's list,
// and so whether it is updated. The actor carries the component, its child Body carries the only
// renderer, and the tests switch visibility by hand through the renderer. The clip moves x by one
// unit per second, so the position reads directly as the seconds animated.
class AnimationCullingTest : public AnimationSceneTest
{
protected:
    void SetUp() override
    {
        AnimationSceneTest::SetUp();
        actor = &NewObject("Actor");
        GameObject& body = NewObject("Body", actor);
        renderer = static_cast<Renderer*>(AddComponentValidated(body, ClassIDs::MeshRenderer, nullptr, nullptr));
        AnimationClip& clip = MakeClip("Walk", kWrapModeLoop);
        AnimateX(clip, "", {{0.0f, 0.0f}, {10.0f, 10.0f}});
        animation = &AddAnimation(*actor, {&clip});
        animation->SetCullingType(kCullingBasedOnRenderers);
        animation->Play("Walk", kPlayModeStopSameLayer);
    }

    GameObject* actor = nullptr;
    Renderer* renderer = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationCullingTest, AnInvisibleHierarchyIsNotAnimatedAndCatchesUpWhenSeen)
{
    ASSERT_EQ(animation->GetCullingRenderers().size(), 1u);
    EXPECT_FALSE(animation->IsInManagerList());
    // Ten frames of 0.02 s pass unseen. The transform stays at 0, but the 0.2 s are made up inside
    // BecameVisible, before any further frame.
    harness.StepFrames(10);
    EXPECT_EQ(TransformOf(*actor).GetLocalPosition().x, 0.0f);

    renderer->BecameVisible();
    EXPECT_TRUE(animation->IsInManagerList());
    EXPECT_NEAR(TransformOf(*actor).GetLocalPosition().x, 0.2f, 1e-4f) << "posed at once, by the whole time that passed";
    harness.StepFrames(5);
    EXPECT_NEAR(TransformOf(*actor).GetLocalPosition().x, 0.3f, 1e-4f);

    renderer->BecameInvisible();
    EXPECT_FALSE(animation->IsInManagerList());
    harness.StepFrames(5);
    EXPECT_NEAR(TransformOf(*actor).GetLocalPosition().x, 0.3f, 1e-4f);
}

TEST_F(AnimationCullingTest, ADestroyedRendererLeavesTheList)
{
    // Visible first, so the component is in the manager's list and the destruction has something
    // to undo. The renderer pointer is dead after the next call and is not used again.
    renderer->BecameVisible();
    DestroyObjectChecked(renderer, false);
    EXPECT_TRUE(animation->GetCullingRenderers().empty());
    EXPECT_FALSE(animation->IsInManagerList()) << "nothing left to see it";
}
} // namespace
} // namespace animtest
