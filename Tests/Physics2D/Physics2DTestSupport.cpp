/*
 * Runs 2D physics tests against the engine's own module and a Box2D world. SetUp starts the engine
 * side once per process, then installs new managers and checks that the world is empty. The Make
 * and Add helpers build objects in that world, and Step advances it by fixed updates. Collision
 * and trigger messages sent to a probe reach SupportRecord, which appends them to a log that tests
 * read through MessagesOf. The log and the callback are static and outlive a test, so SetUp clears
 * both.
 */
#include "Physics2DTestSupport.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/Geometry/AABB.h"
#include "Tests/Support/ScriptingEnvironment.h"

// A declaration here does not register anything by itself: the function must also be named in the
// list inside EnsurePhysics2DReady.
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_Physics2DSettings();
void RegisterNativeClass_Rigidbody2D();
void RegisterNativeClass_PhysicsMaterial2D();
void RegisterNativeClass_Collider2D();
void RegisterNativeClass_BoxCollider2D();
void RegisterNativeClass_CircleCollider2D();
void RegisterNativeClass_EdgeCollider2D();
void RegisterNativeClass_PolygonCollider2D();
void RegisterNativeClass_Joint2D();
void RegisterNativeClass_AnchoredJoint2D();
void RegisterNativeClass_DistanceJoint2D();
void RegisterNativeClass_SpringJoint2D();
void RegisterNativeClass_Effector2D();
void RegisterNativeClass_AreaEffector2D();
void RegisterNativeClass_PointEffector2D();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Sprite();

QUARN_IMPLEMENT_OBJECT_CLASS(ContactProbe2D, kConcreteClass, .initialize = &ContactProbe2D::InitializeClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Renderer, kConcreteClass);

std::function<void(ContactProbe2D&, const std::string&)> ContactProbe2D::onMessage;

namespace
{
// Handler shared by the six messages that InitializeClass registers. The payload's type decides
// how its untyped pointer is read, so a message with another kind of payload must not be routed
// here without a new branch.
void SupportRecord(Object* receiver, int32_t messageID, MessagePayload& data)
{
    auto* probe = static_cast<ContactProbe2D*>(receiver);
    ContactProbe2D::Entry entry;
    entry.receiver = probe->GetGameObject().GetName();
    entry.message = GetMessageHandlerTable().GetMessageName(messageID);
    // The collision record is copied by value, so the log entry does not depend on the sender's
    // record after delivery. For a trigger only the collider's pointer is kept, which must not be
    // followed once that collider is destroyed.
    if (data.type == kMessageParameterCollision2D)
        entry.record = *static_cast<const ContactRecord2D*>(data.pointer);
    else
        entry.other = static_cast<Collider2D*>(data.pointer);
    // Logged before the callback runs, so a test acting from inside the delivery already finds
    // this message in the log. The callback gets the local entry's text, which stays valid even if
    // it clears or grows the log.
    ContactProbe2D::Log().push_back(entry);
    if (ContactProbe2D::onMessage)
        ContactProbe2D::onMessage(*probe, entry.message);
}

// The renderer stand-in's bounds, at its game object's world matrix.
void SupportRendererBounds(Component& renderer, AABB& localBounds, Matrix4x4f& localToWorld)
{
    auto& stand = static_cast<Renderer&>(renderer);
    localBounds = AABB(stand.boundsCenter, stand.boundsExtent);
    localToWorld = QueryTransform(renderer.GetGameObject())->GetLocalToWorldMatrix();
}
const RendererBoundsAccess kSupportRendererAccess{&SupportRendererBounds};

void EnsurePhysics2DReady()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;
    // Set before the work starts, so a nested call returns at once, and a start that fails part
    // way is not tried again by the next test.
    s_Ready = true;
    // Engine initialisation runs the module table before the class initialisers.
    Physics2DModule::Initialize();
    // With the script bridge, so that collisions can be seen as scripts see them.
    EnsureScriptingEnvironment({&RegisterNativeClass_TimeManager, &RegisterNativeClass_Physics2DSettings, &RegisterNativeClass_Rigidbody2D,
                                &RegisterNativeClass_PhysicsMaterial2D, &RegisterNativeClass_Collider2D,
                                &RegisterNativeClass_BoxCollider2D, &RegisterNativeClass_CircleCollider2D,
                                &RegisterNativeClass_EdgeCollider2D, &RegisterNativeClass_PolygonCollider2D,
                                &RegisterNativeClass_Joint2D, &RegisterNativeClass_AnchoredJoint2D, &RegisterNativeClass_DistanceJoint2D,
                                &RegisterNativeClass_SpringJoint2D,
                                &RegisterNativeClass_ContactProbe2D, &RegisterNativeClass_Renderer, &RegisterNativeClass_Effector2D, &RegisterNativeClass_AreaEffector2D,
                                &RegisterNativeClass_PointEffector2D, &RegisterNativeClass_Texture, &RegisterNativeClass_Texture2D,
                                &RegisterNativeClass_Sprite});
    // The address passed is that of a namespace-scope constant, so it stays valid until the
    // program ends.
    SetRendererBoundsAccess(&kSupportRendererAccess);
}
}

// Hooked in as the class initialiser above. Each message supplies its own parameter class, so the
// one handler can serve both collision and trigger messages.
void ContactProbe2D::InitializeClass()
{
    for (MessageDefinition* message :
         {&EngineMessages::OnCollisionEnter2D, &EngineMessages::OnCollisionStay2D, &EngineMessages::OnCollisionExit2D,
          &EngineMessages::OnTriggerEnter2D, &EngineMessages::OnTriggerStay2D, &EngineMessages::OnTriggerExit2D})
        RegisterClassMessageHandler(kClassID, *message, &SupportRecord, message->parameterClassID);
}

std::vector<ContactProbe2D::Entry>& ContactProbe2D::Log()
{
    // Built on first use, which avoids depending on the order in which static objects of different
    // source files are initialised.
    static std::vector<Entry> s_Log;
    return s_Log;
}

std::vector<std::string> ContactProbe2D::MessagesOf(const std::string& receiver)
{
    std::vector<std::string> messages;
    for (const Entry& entry : Log())
        if (entry.receiver == receiver)
            messages.push_back(entry.message);
    return messages;
}

// The engine must be ready before the world and manager are checked, and both managers must be in
// their slots before the world is reset. A fatal assertion here makes GoogleTest skip the test
// body but still run TearDown.
void Physics2DTest::SetUp()
{
    EnsurePhysics2DReady();
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    ASSERT_NE(GetPhysics2DManager(), nullptr);
    ContactProbe2D::Log().clear();
    ContactProbe2D::onMessage = nullptr;
    m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kTimeManagerSlot, m_Time);
    m_Settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kPhysics2DSettingsSlot, m_Settings);
    ResetPhysics2DWorldIfEmpty();
    ASSERT_EQ(World().GetBodyCount(), 1) << "a test starts with only the ground body";
}

void Physics2DTest::TearDown()
{
    // Dropped before the objects are destroyed, so a message sent during destruction cannot call a
    // lambda whose captured locals ended with the test body.
    ContactProbe2D::onMessage = nullptr;
    DestroyAllLiveObjects();
    // Whatever the destroyed colliders left in the listener goes with the next report.
    Listener().Clear();
    // Comes after the destruction because the reset is meant for a world without leftover bodies;
    // the next SetUp asserts that only one body remains.
    ResetPhysics2DWorldIfEmpty();
}

GameObject& Physics2DTest::MakeObject(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    Transform& transform = *QueryTransform(*gameObject);
    // The parent is set before the position, so the position is applied to the transform in its
    // final place in the hierarchy.
    if (parent != nullptr)
        transform.SetParent(parent);
    transform.SetPosition(position);
    return *gameObject;
}

Rigidbody2D& Physics2DTest::MakeBody(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject& gameObject = MakeObject(name, position, parent);
    auto* body = static_cast<Rigidbody2D*>(ProduceObject(ClassIDs::Rigidbody2D, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AttachComponent(body);
    return *body;
}

b2Fixture* Physics2DTest::AddBox(Rigidbody2D& body, float width, float height, float density)
{
    b2PolygonShape box;
    // SetAsBox takes half extents: a 2 by 1 box passes 1 and 0.5, giving an area of 2 and, at
    // density 1, a mass of 2.
    box.SetAsBox(width * 0.5f, height * 0.5f);
    // CreateFixture clones the shape, so the local box may go out of scope. The body must already
    // have its Box2D body, which is why the component is attached first in MakeBody.
    b2Fixture* fixture = body.GetBody()->CreateFixture(&box, density);
    body.ApplyMassRule();
    return fixture;
}

BoxCollider2D& Physics2DTest::AddBoxCollider(GameObject& gameObject, const Vector2f& size)
{
    auto* box = static_cast<BoxCollider2D*>(CreateAndAttachComponent(gameObject, ClassIDs::BoxCollider2D, nullptr, nullptr));
    // The collider is attached with its default size first, so the requested size also goes
    // through the resize path of a live collider.
    box->SetSize(size);
    return *box;
}

CircleCollider2D& Physics2DTest::AddCircleCollider(GameObject& gameObject, float radius)
{
    auto* circle = static_cast<CircleCollider2D*>(CreateAndAttachComponent(gameObject, ClassIDs::CircleCollider2D, nullptr, nullptr));
    circle->SetRadius(radius);
    return *circle;
}

ContactProbe2D& Physics2DTest::AddProbe(GameObject& gameObject)
{
    auto* probe = static_cast<ContactProbe2D*>(ProduceObject(ContactProbe2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AttachComponent(probe);
    return *probe;
}

// Calls the physics manager directly, one fixed update per count. A count of zero or less does
// nothing.
void Physics2DTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        Manager().FixedUpdate();
}
