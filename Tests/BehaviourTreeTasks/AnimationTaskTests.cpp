/*
 * Runs the animation tasks of the behaviour tree against a real animation component with looping
 * clips. Animated builds the component and its clips, AnimationTaskOn aims a task at the object,
 * and RunTree gives the status the task ends with. The main test is one long sequence: each step
 * relies on the clips that the steps before it left playing, so its order matters. The others
 * cover default values, resets and a target that has no animation component.
 */
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Scripts/BehaviourTree/Tasks/Animation/AnimationTasks.h"
#include "Scripts/Engine/Animation.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace An = Quarn::BehaviourTree::Tasks::AnimationTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
template<class T>
Ref<T> AnimationTaskOn(const Ref<QuarnEngine::GameObject>& target, const char* clip)
{
    Ref<T> task = MakeRef<T>();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    // Not every task has a clip name. For those without the field this branch is dropped at
    // compile time and the clip argument is ignored.
    if constexpr (requires { task->animationName; })
        task->animationName = SharedString::FromString(clip);
    return task;
}
} // namespace

class AnimationTaskTest : public TaskSceneTest
{
protected:
    void TearDown() override
    {
        // The base cleans up first and the clips go afterwards, so no animation it still has to
        // destroy is left holding a destroyed clip.
        TaskSceneTest::TearDown();
        for (::AnimationClip* clip : m_Clips)
            DestroyObjectNow(clip);
    }

    // An object with an animation over looping clips of these names, none playing yet.
    Ref<QuarnEngine::Animation> Animated(const char* name, std::initializer_list<const char*> clipNames)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        Ref<QuarnEngine::Animation> animation = object->AddComponent<QuarnEngine::Animation>();
        // An ASSERT macro returns void and cannot be used in a function with a result, so the
        // failure is recorded here and the early return follows by hand.
        EXPECT_TRUE(QuarnEngine::Object::OperatorBool(animation));
        if (!QuarnEngine::Object::OperatorBool(animation))
            return animation;
        std::vector<::AnimationClip*> clips;
        for (const char* clipName : clipNames)
        {
            auto* clip = static_cast<::AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
            clip->SetName(clipName);
            clip->SetLegacy(true);
            // A looping clip does not run out, so whether it plays depends on the tasks and not on
            // elapsed time.
            clip->SetWrapMode(kWrapModeLoop);
            clip->PostLoad(kPostLoadCreated);
            clips.push_back(clip);
            m_Clips.push_back(clip);
        }
        auto& native = static_cast<::Animation&>(UnwrapNativeObject(animation.Get()));
        // Switched off before the clips arrive, so that nothing plays until a task starts it.
        native.SetPlayAutomatically(false);
        native.SetClips(clips);
        // The first name becomes the default clip, which a blank name plays: "Walk" for {"Walk",
        // "Wave"}. The list must therefore hold at least one name.
        native.SetClip(clips.front());
        return animation;
    }

private:
    // Kept by the fixture because TearDown has to destroy the clips itself.
    std::vector<::AnimationClip*> m_Clips;
};

TEST_F(AnimationTaskTest, NamedTasksActOnOneClipAndBlankNamesOnAll)
{
    Ref<QuarnEngine::Animation> animation = Animated("Actor", {"Walk", "Wave"});
    Ref<QuarnEngine::GameObject> actor = animation->get_gameObject();
    // Nothing has been started yet, so even the question for any clip is answered with failure.
    EXPECT_EQ(RunTree(AnimationTaskOn<An::IsPlaying>(actor, "")), TaskStatus::Failure);

    EXPECT_EQ(RunTree(AnimationTaskOn<An::Play>(actor, "Wave")), TaskStatus::Success);
    EXPECT_TRUE(animation->IsPlaying("Wave"));
    EXPECT_EQ(RunTree(AnimationTaskOn<An::IsPlaying>(actor, "Wave")), TaskStatus::Success);
    EXPECT_EQ(RunTree(AnimationTaskOn<An::IsPlaying>(actor, "Walk")), TaskStatus::Failure);
    EXPECT_EQ(RunTree(AnimationTaskOn<An::IsPlaying>(actor, "")), TaskStatus::Success) << "any clip playing";

    // A blank name plays the default clip.
    EXPECT_EQ(RunTree(AnimationTaskOn<An::Play>(actor, "")), TaskStatus::Success);
    EXPECT_TRUE(animation->IsPlaying("Walk"));

    // Brings "Wave" in beside the running "Walk", so that the named stop below has a second clip
    // to leave alone.
    EXPECT_EQ(RunTree(AnimationTaskOn<An::Blend>(actor, "Wave")), TaskStatus::Success);
    EXPECT_EQ(RunTree(AnimationTaskOn<An::Stop>(actor, "Walk")), TaskStatus::Success);
    EXPECT_FALSE(animation->IsPlaying("Walk")) << "only the named clip stops";
    EXPECT_TRUE(animation->IsPlaying("Wave"));
    EXPECT_EQ(RunTree(AnimationTaskOn<An::Stop>(actor, "")), TaskStatus::Success);
    EXPECT_FALSE(animation->get_isPlaying());

    // Queued clips are only handed to the engine: the task succeeds in the same step.
    EXPECT_EQ(RunTree(AnimationTaskOn<An::Play>(actor, "Walk")), TaskStatus::Success);
    EXPECT_EQ(RunTree(AnimationTaskOn<An::PlayQueued>(actor, "Wave")), TaskStatus::Success);
    EXPECT_EQ(RunTree(AnimationTaskOn<An::CrossFadeQueued>(actor, "Wave")), TaskStatus::Success);
    EXPECT_EQ(RunTree(AnimationTaskOn<An::Rewind>(actor, "")), TaskStatus::Success);
    EXPECT_EQ(RunTree(AnimationTaskOn<An::Sample>(actor, "")), TaskStatus::Success);

    Ref<An::SetAnimatePhysics> physics = AnimationTaskOn<An::SetAnimatePhysics>(actor, "");
    physics->animatePhysics = SharedBool::FromBool(true);
    Ref<An::GetAnimatePhysics> readPhysics = AnimationTaskOn<An::GetAnimatePhysics>(actor, "");
    // Starts as false, so the true expected at the end can only come from the component that the
    // other task wrote to.
    readPhysics->storeResult = SharedBool::FromBool(false);
    EXPECT_EQ(RunTree(physics), TaskStatus::Success);
    EXPECT_EQ(RunTree(readPhysics), TaskStatus::Success);
    EXPECT_TRUE(readPhysics->storeResult->ReadValue());
}

TEST_F(AnimationTaskTest, DefaultsAndResetsOfTheFadeAndNameFields)
{
    Ref<An::Blend> blend = MakeRef<An::Blend>();
    EXPECT_EQ(blend->targetWeight, 1.0f);
    EXPECT_EQ(blend->fadeLength, 0.3f);
    EXPECT_EQ(MakeRef<An::CrossFade>()->fadeLength, 0.3f);
    EXPECT_EQ(MakeRef<An::CrossFadeQueued>()->fadeLength, 0.3f);

    // Blend and Stop get new name variables; the other name tasks write into the one they hold.
    Ref<SharedString> held = SharedString::FromString("Walk");
    // The same variable is later given to Play, so the test can compare what each reset does to a
    // variable held elsewhere too.
    blend->animationName = held;
    blend->targetWeight = 0.5f;
    blend->RestoreDefaults();
    EXPECT_NE(blend->animationName, held);
    EXPECT_EQ(blend->targetWeight, 1.0f);
    // Blend let go of the variable without writing to it, so "Walk" is still there.
    EXPECT_EQ(held->ReadValue(), "Walk");
    Ref<An::Play> play = MakeRef<An::Play>();
    play->animationName = held;
    play->playMode = 4;
    play->RestoreDefaults();
    EXPECT_EQ(play->animationName, held);
    // Play kept the variable and cleared its text, which every other holder of it would see as
    // well.
    EXPECT_EQ(held->ReadValue(), "");
    EXPECT_EQ(play->playMode, 0);
}

TEST_F(AnimationTaskTest, ATargetWithoutAnAnimationWarnsAndFails)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    // Each task is converted to the base reference, since a braced list needs one element type.
    for (const Ref<TreeTask>& task : {Ref<TreeTask>(AnimationTaskOn<An::Play>(bare, "Walk")), Ref<TreeTask>(AnimationTaskOn<An::IsPlaying>(bare, "")),
                                      Ref<TreeTask>(AnimationTaskOn<An::Sample>(bare, ""))})
    {
        // Cleared for each task, so the count of 1 below belongs to that task alone.
        log.messages.clear();
        EXPECT_EQ(RunTree(task), TaskStatus::Failure);
        // The status is not enough: IsPlaying with a blank name also fails when a component exists
        // but plays nothing. The warning tells the two cases apart.
        EXPECT_EQ(log.Count("The target GameObject has no Animation."), 1u);
    }
}
