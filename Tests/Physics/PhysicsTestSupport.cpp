/*
 * Builds the small engine world the physics tests run in and records the messages physics sends.
 * The first SetUp of the process starts the physics module and registers the classes; each SetUp
 * then makes a new time manager and physics manager and empties the shared log. Probes added to
 * game objects pass what they receive to one handler, which appends it to that log and then calls
 * the test's hook. TearDown destroys the objects and checks that no actor is left in the kit's
 * scene.
 */
#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tests/Support/ScriptingEnvironment.h"

// Declared by hand because EnsurePhysicsReady passes their addresses on as a list.
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_SkinnedMeshRenderer();
void RegisterNativeClass_PhysicsManager();
void RegisterNativeClass_PhysicMaterial();
void RegisterNativeClass_Collider();
void RegisterNativeClass_BoxCollider();
void RegisterNativeClass_SphereCollider();
void RegisterNativeClass_CapsuleCollider();
void RegisterNativeClass_MeshCollider();
void RegisterNativeClass_CharacterController();
void RegisterNativeClass_Rigidbody();
void RegisterNativeClass_Joint();
void RegisterNativeClass_SpringJoint();
void RegisterNativeClass_Mesh();

// Naming InitializeClass here is what gets the message handlers registered when the class is
// initialised; without it a probe would hear nothing.
QUARN_IMPLEMENT_OBJECT_CLASS(ContactProbe, kConcreteClass, .initialize = &ContactProbe::InitializeClass);

// Optional hook, empty unless a test sets it. It is shared by all probes, and SetUp and TearDown
// both clear it.
std::function<void(ContactProbe&, const std::string&)> ContactProbe::onMessage;

namespace
{
// The cast relies on InitializeClass registering this handler for the probe's class alone. The
// payload's type decides which field is filled; a message with any other payload is still logged,
// with receiver and name.
void SupportRecord(Object* receiver, int32_t messageID, MessagePayload& data)
{
    auto* probe = static_cast<ContactProbe*>(receiver);
    ContactProbe::Entry entry;
    entry.receiver = probe->GetGameObject().GetName();
    entry.message = GetMessageHandlerTable().GetMessageName(messageID);
    if (data.type == kMessageParameterCollision)
        entry.record = *static_cast<const ContactRecord*>(data.pointer);
    else if (data.type == kMessageParameterFloat)
        entry.force = data.floatValue;
    else if (data.type == ClassIDs::Collider)
        entry.other = static_cast<Collider*>(data.pointer);
    // Logged before the hook runs, so a hook that reads the log finds the current message at its
    // end.
    ContactProbe::Log().push_back(entry);
    if (ContactProbe::onMessage)
        ContactProbe::onMessage(*probe, entry.message);
}

// Moved forward by EnterFixedStep and never set back, so time also runs on from one test to the
// next.
double g_TestClock = 0.0;
double TestClock() { return g_TestClock; }

// Runs once per process, however many tests call it; the classes and the module stay up between
// tests.
void EnsurePhysicsReady()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;
    s_Ready = true;
    // Engine initialisation runs the module table before the class initialisers.
    PhysicsModule::Initialize();
    EnsureScriptingEnvironment({&RegisterNativeClass_TimeManager, &RegisterNativeClass_PhysicsManager, &RegisterNativeClass_PhysicMaterial,
                                &RegisterNativeClass_Collider, &RegisterNativeClass_BoxCollider, &RegisterNativeClass_SphereCollider,
                                &RegisterNativeClass_CapsuleCollider, &RegisterNativeClass_MeshCollider,
                                &RegisterNativeClass_CharacterController, &RegisterNativeClass_Rigidbody, &RegisterNativeClass_Joint,
                                &RegisterNativeClass_SpringJoint, &RegisterNativeClass_Mesh, &RegisterNativeClass_ContactProbe,
                                &RegisterNativeClass_Renderer, &RegisterNativeClass_SkinnedMeshRenderer});
}
} // namespace

// One handler serves all eight messages; each is registered with its own parameter class, which
// the handler later tells apart by the payload's type.
void ContactProbe::InitializeClass()
{
    for (MessageDefinition* message :
         {&EngineMessages::OnCollisionEnter, &EngineMessages::OnCollisionStay, &EngineMessages::OnCollisionExit, &EngineMessages::OnTriggerEnter,
          &EngineMessages::OnTriggerStay, &EngineMessages::OnTriggerExit, &EngineMessages::OnJointBreak, &EngineMessages::OnControllerColliderHit})
        RegisterClassMessageHandler(kClassID, *message, &SupportRecord, message->parameterClassID);
}

// A local static, created at the first call and shared by every probe in the process. That is why
// SetUp has to clear it.
std::vector<ContactProbe::Entry>& ContactProbe::Log()
{
    static std::vector<Entry> s_Log;
    return s_Log;
}

// Matches by object name, so two objects with the same name give one mixed list, in order of
// arrival.
std::vector<std::string> ContactProbe::MessagesOf(const std::string& receiver)
{
    std::vector<std::string> messages;
    for (const Entry& entry : Log())
        if (entry.receiver == receiver)
            messages.push_back(entry.message);
    return messages;
}

// The classes must be registered before ProduceObject can make the managers. Both are put into
// their global slots before FinishLoading is called on the physics manager.
void PhysicsTest::SetUp()
{
    EnsurePhysicsReady();
    ASSERT_NE(GetKitScene(), nullptr) << "the kit starts with the manager's class";
    ContactProbe::Log().clear();
    ContactProbe::onMessage = nullptr;
    m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kTimeManagerSlot, m_Time);
    m_Manager = static_cast<PhysicsManager*>(ProduceObject(ClassIDs::PhysicsManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kPhysicsManagerSlot, m_Manager);
    m_Manager->FinishLoading();
}

void PhysicsTest::TearDown()
{
    // Cleared before the objects go: a message sent during destruction would otherwise reach a
    // hook whose captured test variables may no longer exist.
    ContactProbe::onMessage = nullptr;
    DestroyAllLiveObjects();
    RecreateSceneIfEmpty();
    EXPECT_EQ(GetKitScene()->getNbActors(kKitActorFilterStatic | kKitActorFilterDynamic), 0u) << "every actor went with its component";
}

GameObject& PhysicsTest::MakeObject(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    Transform& transform = *QueryTransform(*gameObject);
    // The parent comes first and the position second, so that attaching cannot shift an object
    // already placed.
    if (parent != nullptr)
        transform.SetParent(parent);
    transform.SetPosition(position);
    return *gameObject;
}

// A failure is recorded with the engine's own reason, and the null is passed on to the caller.
Component* PhysicsTest::AddComponentOfClass(GameObject& gameObject, int32_t classID)
{
    std::string error;
    Component* component = CreateAndAttachComponent(gameObject, classID, nullptr, &error);
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Rigidbody& PhysicsTest::AddBody(GameObject& gameObject) { return Add<Rigidbody>(gameObject, ClassIDs::Rigidbody); }

BoxCollider& PhysicsTest::AddBox(GameObject& gameObject, const Vector3f& size)
{
    BoxCollider& box = Add<BoxCollider>(gameObject, ClassIDs::BoxCollider);
    box.SetSize(size);
    return box;
}

SphereCollider& PhysicsTest::AddSphere(GameObject& gameObject, float radius)
{
    SphereCollider& sphere = Add<SphereCollider>(gameObject, ClassIDs::SphereCollider);
    sphere.SetRadius(radius);
    return sphere;
}

CapsuleCollider& PhysicsTest::AddCapsule(GameObject& gameObject, float radius, float height, int32_t direction)
{
    CapsuleCollider& capsule = Add<CapsuleCollider>(gameObject, ClassIDs::CapsuleCollider);
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    capsule.SetDirection(direction);
    return capsule;
}

// Makes the probe and attaches it directly, without the path AddComponentOfClass takes.
ContactProbe& PhysicsTest::AddProbe(GameObject& gameObject)
{
    auto* probe = static_cast<ContactProbe*>(ProduceObject(ContactProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AttachComponent(probe);
    return *probe;
}

// The box is 1 thick and centred 0.5 below y, which puts its top face at y: for y = 0 the centre
// is at -0.5.
GameObject& PhysicsTest::MakeGround(float y)
{
    GameObject& ground = MakeObject("Ground", Vector3f(0.0f, y - 0.5f, 0.0f));
    AddBox(ground, Vector3f(40.0f, 1.0f, 40.0f));
    return ground;
}

// Steps the physics manager directly; the test clock does not move.
void PhysicsTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        Manager().SimulateStep();
}

// The order matters: the clock is swapped in and reset first, so that the second added next counts
// as elapsed time in Update. That leaves time for NextFixedStep to enter a fixed step.
void PhysicsTest::EnterFixedStep()
{
    m_Time->SetClock(&TestClock);
    m_Time->ResetTime();
    g_TestClock += 1.0;
    m_Time->Update();
    m_Time->NextFixedStep();
}
