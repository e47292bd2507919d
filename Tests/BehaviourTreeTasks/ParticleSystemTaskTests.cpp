/*
 * Runs the particle system tasks against live components in a test scene and checks the returned
 * status together with what the component or the result variable then holds. SystemTaskOn prepares
 * a task for a target, NewSystem supplies the component, and RunTree executes the task. Float
 * properties share one table in which a setter task is paired with its getter task, so a value has
 * to survive the round trip through the system. Playback tasks are aimed at a parent and observed
 * on its child, and a target without a system has to fail with a logged warning.
 */
#include <functional>

#include "Scripts/BehaviourTree/Tasks/ParticleSystem/ParticleSystemTasks.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Transform.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Ps = Quarn::BehaviourTree::Tasks::ParticleSystemTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// The target is assigned after RestoreDefaults, so whatever the defaults put there is replaced.
// Tests write straight through fields such as maxParticles and storeResult, which relies on
// RestoreDefaults having created those variables.
template<class T>
Ref<T> SystemTaskOn(const Ref<QuarnEngine::GameObject>& target)
{
    Ref<T> task = MakeRef<T>();
    task->RestoreDefaults();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    return task;
}

// A setter and the getter of the same float property.
struct SystemFloatCase
{
    const char* name;
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&, float)> set;
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&, const Ref<SharedFloat>&)> get;
};

// The member pointer says which field of Setter takes the value. The getter side needs no pointer,
// because the result field has the same name, storeResult, in the Getter types used here.
template<class Setter, class Getter>
SystemFloatCase SystemPair(const char* name, Ref<SharedFloat> Setter::*field)
{
    return {name,
            [field](const Ref<QuarnEngine::GameObject>& target, float value) {
                Ref<Setter> task = SystemTaskOn<Setter>(target);
                (task.Get()->*field) = SharedFloat::FromFloat(value);
                return Ref<TreeTask>(task);
            },
            [](const Ref<QuarnEngine::GameObject>& target, const Ref<SharedFloat>& out) {
                Ref<Getter> task = SystemTaskOn<Getter>(target);
                // The result goes into a variable the caller also holds. That is how the caller
                // reads it later, since it gets the task back only as a TreeTask.
                task->storeResult = out;
                return Ref<TreeTask>(task);
            }};
}
} // namespace

class ParticleSystemTaskTest : public TaskSceneTest
{
protected:
    Ref<QuarnEngine::ParticleSystem> NewSystem(const char* name)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        Ref<QuarnEngine::ParticleSystem> system = object->AddComponent<QuarnEngine::ParticleSystem>();
        // A failed expectation is recorded but does not stop the test, so the reference is
        // returned either way.
        EXPECT_TRUE(QuarnEngine::Object::OperatorBool(system));
        return system;
    }
};

TEST_F(ParticleSystemTaskTest, SettersReachTheSystemAndGettersStoreItsValues)
{
    Ref<QuarnEngine::ParticleSystem> system = NewSystem("Sparks");
    Ref<QuarnEngine::GameObject> target = system->get_gameObject();
    const SystemFloatCase cases[] = {
        SystemPair<Ps::SetEmissionRate, Ps::GetEmissionRate>("emission rate", &Ps::SetEmissionRate::emissionRate),
        SystemPair<Ps::SetGravityModifier, Ps::GetGravityModifier>("gravity modifier", &Ps::SetGravityModifier::gravityModifier),
        SystemPair<Ps::SetPlaybackSpeed, Ps::GetPlaybackSpeed>("playback speed", &Ps::SetPlaybackSpeed::playbackSpeed),
    };
    float value = 1.0f;
    for (const SystemFloatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Raised before use, so the cases write 1.5, 2.0 and 2.5. Distinct values keep a getter
        // that reads another case's property from passing.
        value += 0.5f;
        EXPECT_EQ(RunTree(c.set(target, value)), TaskStatus::Success);
        // No case writes -1, so a getter that succeeds without storing anything fails the
        // comparison below.
        Ref<SharedFloat> out = SharedFloat::FromFloat(-1);
        EXPECT_EQ(RunTree(c.get(target, out)), TaskStatus::Success);
        EXPECT_FLOAT_EQ(out->ReadValue(), value);
    }

    Ref<Ps::SetMaxParticles> setMax = SystemTaskOn<Ps::SetMaxParticles>(target);
    setMax->maxParticles->WriteValue(1234);
    Ref<Ps::GetMaxParticles> getMax = SystemTaskOn<Ps::GetMaxParticles>(target);
    EXPECT_EQ(RunTree(setMax), TaskStatus::Success);
    EXPECT_EQ(RunTree(getMax), TaskStatus::Success);
    EXPECT_EQ(getMax->storeResult->ReadValue(), 1234.0f) << "an integer stored as a float";

    Ref<Ps::SetLoop> setLoop = SystemTaskOn<Ps::SetLoop>(target);
    setLoop->loop->WriteValue(false);
    Ref<Ps::GetLoop> getLoop = SystemTaskOn<Ps::GetLoop>(target);
    // Primed with the opposite of the expected answer, so the false read below must come from the
    // task.
    getLoop->storeResult->WriteValue(true);
    EXPECT_EQ(RunTree(setLoop), TaskStatus::Success);
    EXPECT_EQ(RunTree(getLoop), TaskStatus::Success);
    EXPECT_FALSE(getLoop->storeResult->ReadValue());

    // Data that lacks the speed still sets 1.
    Ref<Ps::SetPlaybackSpeed> fromData = MakeRef<Ps::SetPlaybackSpeed>();
    // RestoreDefaults is not called on this task, so playbackSpeed stays as construction left it.
    // The loop's last case left the system at 2.5, so reading 1 afterwards shows that the task
    // wrote it.
    fromData->targetGameObject = SharedGameObject::FromGameObject(target);
    EXPECT_EQ(RunTree(fromData), TaskStatus::Success);
    EXPECT_FLOAT_EQ(system->get_playbackSpeed(), 1.0f);
}

// The steps form one sequence: each query relies on the state left by the playback task before it,
// so they cannot be reordered freely. Tasks target the parent while the direct checks read the
// child.
TEST_F(ParticleSystemTaskTest, PlaybackReachesTheSystemsBelowTheTarget)
{
    Ref<QuarnEngine::ParticleSystem> parent = NewSystem("Parent");
    Ref<QuarnEngine::ParticleSystem> child = NewSystem("Child");
    child->get_transform()->set_parent(parent->get_transform());
    Ref<QuarnEngine::GameObject> target = parent->get_gameObject();

    EXPECT_EQ(RunTree(SystemTaskOn<Ps::Play>(target)), TaskStatus::Success);
    EXPECT_TRUE(child->get_isPlaying());
    EXPECT_EQ(RunTree(SystemTaskOn<Ps::IsPlaying>(target)), TaskStatus::Success);
    // The query answers through its status, so a plain "no" is Failure.
    EXPECT_EQ(RunTree(SystemTaskOn<Ps::IsPaused>(target)), TaskStatus::Failure);
    EXPECT_EQ(RunTree(SystemTaskOn<Ps::Pause>(target)), TaskStatus::Success);
    EXPECT_TRUE(child->get_isPaused());
    EXPECT_EQ(RunTree(SystemTaskOn<Ps::IsPaused>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(SystemTaskOn<Ps::Stop>(target)), TaskStatus::Success);
    EXPECT_TRUE(child->get_isStopped());
    EXPECT_EQ(RunTree(SystemTaskOn<Ps::IsStopped>(target)), TaskStatus::Success);

    // Simulating restarts the systems before advancing them (in the engine's simulation steps).
    child->set_time(0.75f);
    Ref<Ps::Simulate> simulate = SystemTaskOn<Ps::Simulate>(target);
    simulate->time->WriteValue(0.25f);
    EXPECT_EQ(RunTree(simulate), TaskStatus::Success);
    // Without a restart the child would be near 0.75 + 0.25 = 1.0, and if only the parent were
    // simulated it would still be near 0.75. Both are far outside the 0.02 margin.
    EXPECT_NEAR(child->get_time(), 0.25f, 0.02f) << "the child restarted and advanced too";
}

TEST_F(ParticleSystemTaskTest, ATargetWithoutASystemWarnsOnEveryStep)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    // One task each for playback, query, getter and setter, to show that they report a missing
    // system in the same words.
    const std::function<Ref<TreeTask>()> makers[] = {
        [&] { return Ref<TreeTask>(SystemTaskOn<Ps::Play>(bare)); },
        [&] { return Ref<TreeTask>(SystemTaskOn<Ps::IsAlive>(bare)); },
        [&] { return Ref<TreeTask>(SystemTaskOn<Ps::GetDuration>(bare)); },
        [&] { return Ref<TreeTask>(SystemTaskOn<Ps::SetStartColor>(bare)); },
    };
    for (const auto& make : makers)
    {
        Ref<TreeTask> task = make();
        log.messages.clear();
        EXPECT_EQ(RunTree(task), TaskStatus::Failure);
        EXPECT_EQ(task->Step(), TaskStatus::Failure);
        // RunTree accounts for one warning and the direct Step for the other. The log is cleared
        // for each task, so the count does not build up across the loop.
        EXPECT_EQ(log.Count("The target GameObject has no ParticleSystem."), 2u);
    }
}
