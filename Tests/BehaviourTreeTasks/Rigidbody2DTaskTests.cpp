#include <functional>
#include <string>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Rigidbody2D/Rigidbody2DTasks.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Vector2.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Rb = Quarn::BehaviourTree::Tasks::Rigidbody2DTasks;
using QuarnEngine::Vector2;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
constexpr const char* kNoBody2D = "The target GameObject has no Rigidbody2D.";

template<class T>
Ref<T> BodyTaskOn(const Ref<QuarnEngine::GameObject>& target)
{
    Ref<T> task = MakeRef<T>();
    task->RestoreDefaults();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    return task;
}

// A setter and the getter of the same body property, the value passed through a variable of type V.
template<class V>
struct BodyPropertyCase
{
    const char* name;
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&)> set;
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&, const Ref<V>&)> get;
};

template<class Setter, class Getter, class V, class Value>
BodyPropertyCase<V> BodyPair(const char* name, Ref<V> Setter::*field, Value value)
{
    return {name,
            [field, value](const Ref<QuarnEngine::GameObject>& target) {
                Ref<Setter> task = BodyTaskOn<Setter>(target);
                Ref<V> input = MakeRef<V>();
                input->WriteValue(value);
                (task.Get()->*field) = input;
                return Ref<TreeTask>(task);
            },
            [](const Ref<QuarnEngine::GameObject>& target, const Ref<V>& out) {
                Ref<Getter> task = BodyTaskOn<Getter>(target);
                task->storeResult = out;
                return Ref<TreeTask>(task);
            }};
}
} // namespace

// Bodies live in the 2D world, which needs the time manager and the 2D physics settings.
class Rigidbody2DTaskTest : public TaskSceneTest
{
protected:
    void SetUp() override
    {
        TaskSceneTest::SetUp();
        m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kTimeManagerSlot, m_Time);
        m_Settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kPhysics2DSettingsSlot, m_Settings);
        ASSERT_NE(GetPhysics2DWorld(), nullptr);
    }
    void TearDown() override
    {
        TaskSceneTest::TearDown();
        ResetPhysics2DWorldIfEmpty();
        SetGlobalManager(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        SetGlobalManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
    }
    Ref<QuarnEngine::Rigidbody2D> NewBody(const char* name)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        Ref<QuarnEngine::Rigidbody2D> body = object->AddComponent<QuarnEngine::Rigidbody2D>();
        EXPECT_TRUE(QuarnEngine::Object::OperatorBool(body));
        return body;
    }

private:
    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(Rigidbody2DTaskTest, SettersReachTheBodyAndGettersReadItBack)
{
    Ref<QuarnEngine::Rigidbody2D> body = NewBody("Body");
    Ref<QuarnEngine::GameObject> target = body->get_gameObject();
    const BodyPropertyCase<SharedFloat> floats[] = {
        BodyPair<Rb::SetMass, Rb::GetMass>("mass", &Rb::SetMass::mass, 3.5f),
        BodyPair<Rb::SetDrag, Rb::GetDrag>("drag", &Rb::SetDrag::drag, 0.75f),
        BodyPair<Rb::SetAngularDrag, Rb::GetAngularDrag>("angular drag", &Rb::SetAngularDrag::angularDrag, 1.25f),
        BodyPair<Rb::SetGravityScale, Rb::GetGravityScale>("gravity scale", &Rb::SetGravityScale::gravityScale, -2.0f),
        BodyPair<Rb::SetAngularVelocity, Rb::GetAngularVelocity>("angular velocity", &Rb::SetAngularVelocity::angularVelocity, 45.0f),
    };
    for (const auto& c : floats)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunTree(c.set(target)), TaskStatus::Success);
        Ref<SharedFloat> out = SharedFloat::FromFloat(-99.0f);
        EXPECT_EQ(RunTree(c.get(target, out)), TaskStatus::Success);
        EXPECT_NE(out->ReadValue(), -99.0f);
    }
    EXPECT_FLOAT_EQ(body->get_mass(), 3.5f);
    EXPECT_FLOAT_EQ(body->get_drag(), 0.75f);
    EXPECT_FLOAT_EQ(body->get_angularDrag(), 1.25f);
    EXPECT_FLOAT_EQ(body->get_gravityScale(), -2.0f);
    EXPECT_NEAR(body->get_angularVelocity(), 45.0f, 1e-3f);

    const auto velocity = BodyPair<Rb::SetVelocity, Rb::GetVelocity>("velocity", &Rb::SetVelocity::velocity, Vector2(3, -4));
    EXPECT_EQ(RunTree(velocity.set(target)), TaskStatus::Success);
    Ref<SharedVector2> v = MakeRef<SharedVector2>();
    EXPECT_EQ(RunTree(velocity.get(target, v)), TaskStatus::Success);
    EXPECT_TRUE(v->ReadValue() == Vector2(3, -4));

    const auto kinematic = BodyPair<Rb::SetIsKinematic, Rb::GetIsKinematic>("kinematic", &Rb::SetIsKinematic::isKinematic, true);
    Ref<SharedBool> isKinematic = SharedBool::FromBool(false);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsKinematic>(target)), TaskStatus::Failure);
    EXPECT_EQ(RunTree(kinematic.set(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(kinematic.get(target, isKinematic)), TaskStatus::Success);
    EXPECT_TRUE(isKinematic->ReadValue());
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsKinematic>(target)), TaskStatus::Success);
}

TEST_F(Rigidbody2DTaskTest, SleepAndWakeUpDriveTheSleepingTest)
{
    Ref<QuarnEngine::Rigidbody2D> body = NewBody("Body");
    Ref<QuarnEngine::GameObject> target = body->get_gameObject();
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::WakeUp>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsSleeping>(target)), TaskStatus::Failure);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::Sleep>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsSleeping>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::WakeUp>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsSleeping>(target)), TaskStatus::Failure);
}

TEST_F(Rigidbody2DTaskTest, ATargetWithoutABodyFailsWithTheWarningOfItsCategory)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    struct Case
    {
        const char* name;
        std::function<Ref<TreeTask>()> make;
        const char* warning;
    };
    const Case cases[] = {
        {"AddForce", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::AddForce>(bare)); }, kNoBody2D},
        {"GetMass", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::GetMass>(bare)); }, kNoBody2D},
        {"IsSleeping", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::IsSleeping>(bare)); }, kNoBody2D},
        {"WakeUp", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::WakeUp>(bare)); }, kNoBody2D},
        {"MovePosition2D", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::MovePosition2D>(bare)); }, Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning},
        {"MoveRotation2D", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::MoveRotation2D>(bare)); }, Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.messages.clear();
        EXPECT_EQ(RunTree(c.make()), TaskStatus::Failure);
        EXPECT_EQ(log.Count(c.warning), 1u);
        EXPECT_EQ(log.messages.size(), 1u) << "only the warning of the task's own category";
    }
}

TEST_F(Rigidbody2DTaskTest, GetPositionWithAnEmptyTargetUsesOnlyTheBodyCachedBefore)
{
    Ref<QuarnEngine::Rigidbody2D> body = NewBody("Body");
    body->set_position(Vector2(2, 5));
    Ref<Rb::GetPosition> task = BodyTaskOn<Rb::GetPosition>(body->get_gameObject());
    task->allowEmptyTarget = SharedBool::FromBool(true);
    EXPECT_EQ(RunTree(task), TaskStatus::Failure);
    EXPECT_EQ(log.Count(kNoBody2D), 1u);
    task->allowEmptyTarget->WriteValue(false);
    EXPECT_EQ(RunTree(task), TaskStatus::Success);
    EXPECT_TRUE(task->storeResult->ReadValue() == Vector2(2, 5));
}

TEST_F(Rigidbody2DTaskTest, RestoreDefaultsGivesSeparateZeroVariables)
{
    Ref<Rb::AddForceAtPosition> push = MakeRef<Rb::AddForceAtPosition>();
    EXPECT_EQ(push->force, nullptr) << "a new task holds no variables";
    push->targetGameObject = SharedGameObject::FromGameObject(nullptr);
    push->RestoreDefaults();
    EXPECT_EQ(push->targetGameObject, nullptr);
    ASSERT_NE(push->force, nullptr);
    EXPECT_NE(push->force, push->position);
    EXPECT_TRUE(push->force->ReadValue() == Vector2(0, 0));
}
