/*
 * Brings up a running player with one scene for the 2D physics tests and takes it down again, and
 * offers helpers that build objects, host machines and look up results. SetUp must succeed before
 * a helper is used, since the objects are made in the running player. A test usually makes its
 * objects with MakeAt, Box and Body and then passes a machine to StartLoaded, which prepares the
 * actions before starting it. The recorded ray hits are static state shared by the tests, so they
 * are cleared at both ends.
 */
#include "Physics2dActionTestSupport.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Tests/Harness/FakeModules.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace actiontest
{
Physics2dActionTest::Physics2dActionTest() = default;
Physics2dActionTest::~Physics2dActionTest() = default;

// The ASSERT lines return from here on failure, and gtest then skips the test body but still calls
// TearDown. Gravity goes to zero so that velocities change through the actions under test and not
// by falling.
void Physics2dActionTest::SetUp()
{
    // A screen for the picks: 320 by 480 points, 640 by 960 pixels.
    harness.SetScreen(320, 480);
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    // The view's layout gives the engine its screen size, as the shell's layout pass does.
    int width = 0;
    int height = 0;
    harness.Backend().DrawableSize(&width, &height);
    ASSERT_GT(width, 0);
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationPortrait);
    QuarnEngine::Physics2D::set_gravity(QuarnEngine::Vector2(0.0f, 0.0f));
    Quarn::StateMachine::Actions::Plovan2DContactRelay::ClearRecordedRaycastHits();
}

void Physics2dActionTest::TearDown()
{
    // The hits are dropped before the base class takes the scene down, and the fakes go before it
    // as well.
    Quarn::StateMachine::Actions::Plovan2DContactRelay::ClearRecordedRaycastHits();
    m_Fakes.reset();
    ActionSceneTest::TearDown();
}

HarnessFakes& Physics2dActionTest::Fakes()
{
    // Made on the first call, so a test must call this before the code whose output it wants
    // caught.
    if (!m_Fakes)
        m_Fakes = std::make_unique<HarnessFakes>();
    return *m_Fakes;
}

GameObjectRef Physics2dActionTest::MakeAt(const std::string& name, float x, float y, float z)
{
    GameObjectRef made = QuarnEngine::GameObject::New(name);
    made->get_transform()->set_position(QuarnEngine::Vector3(x, y, z));
    return made;
}

Ref<QuarnEngine::BoxCollider2D> Physics2dActionTest::Box(const GameObjectRef& gameObject, float width, float height)
{
    Ref<QuarnEngine::BoxCollider2D> box = gameObject->AddComponent<QuarnEngine::BoxCollider2D>();
    // EXPECT and not ASSERT, because ASSERT cannot return from a function with a result. The
    // caller may therefore get a null box.
    EXPECT_TRUE(box) << "no box on " << gameObject->get_name();
    if (box)
        box->set_size(QuarnEngine::Vector2(width, height));
    return box;
}

Ref<QuarnEngine::Rigidbody2D> Physics2dActionTest::Body(const GameObjectRef& gameObject)
{
    Ref<QuarnEngine::Rigidbody2D> body = gameObject->AddComponent<QuarnEngine::Rigidbody2D>();
    EXPECT_TRUE(body) << "no body on " << gameObject->get_name();
    return body;
}

GameObjectRef Physics2dActionTest::MainCamera()
{
    GameObjectRef camera = MakeAt("Main Camera", 0.0f, 0.0f, -10.0f);
    ::GameObject* native = SceneHarness::FindGameObject("Main Camera");
    EXPECT_NE(native, nullptr);
    if (native == nullptr)
        return camera;
    std::string error;
    EXPECT_NE(AddComponentByName(*native, "Camera", &error), nullptr) << error;
    native->SetTag(5); // "MainCamera"
    harness.StepFrame();
    return camera;
}

// An action is given its machine before AfterLoad runs, and both happen before the machine is
// hosted and started. A null return means the component could not be added, and the machine was
// not started.
Ref<PlovanFSM> Physics2dActionTest::StartLoaded(const GameObjectRef& gameObject, const Ref<FsmInstance>& machine)
{
    for (const Ref<FsmStateNode>& state : *machine->GetStates())
        for (const Ref<FsmAction>& action : *state->GetActions())
        {
            action->SetInstance(machine.Get());
            action->AfterLoad();
        }
    Ref<PlovanFSM> component = AddMachineTo(gameObject, machine);
    if (!component)
        return nullptr;
    component->InitMachine();
    // Initialising switches machine logging off, as the player does; the tests read the action lines.
    FsmDebugLog::SetLoggingEnabled(true);
    machine->Start();
    return component;
}

Ref<PlovanFSM> Physics2dActionTest::AddRelay()
{
    // The single state has no actions, so the loading pass of StartLoaded is not needed here.
    Ref<FsmInstance> machine = MakeMachine("Relay", {{"Idle", {}, {}}});
    GameObjectRef relay = QuarnEngine::GameObject::New("Relay");
    Ref<PlovanFSM> component = AddMachineTo(relay, machine);
    machine->Start();
    relay->AddComponent<Quarn::StateMachine::Actions::Plovan2DContactRelay>();
    return component;
}

QuarnEngine::GameObject* HitOf(const QuarnEngine::RaycastHit2D& hit)
{
    const Ref<QuarnEngine::Collider2D> collider = hit.get_collider();
    // The pointer does not own the object; it is meant for comparing while the scene is alive.
    return collider ? collider->get_gameObject().Get() : nullptr;
}

QuarnEngine::GameObject* SceneObject(const std::string& name)
{
    return QuarnEngine::GameObject::Find(name).Get();
}

Ref<FsmVector2> Vector2Of(float x, float y)
{
    return FsmVector2::FromVector2(x, y);
}

Ref<scripting::Array<Ref<FsmInteger>>> NoLayers()
{
    // An empty array, not null.
    return scripting::Array<Ref<FsmInteger>>::New(0);
}
} // namespace actiontest
