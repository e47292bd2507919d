#include "Physics2DTestSupport.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_TimeManager();
void RegisterNativeClass_Physics2DSettings();
void RegisterNativeClass_Rigidbody2D();

namespace
{
void EnsurePhysics2DReady()
{
    static bool s_Ready = false;
    if (s_Ready)
        return;
    s_Ready = true;
    // Engine initialisation runs the module table before the class initialisers.
    Physics2DModule::Initialize();
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_GameObject,
                            &RegisterNativeClass_Component, &RegisterNativeClass_Transform, &RegisterNativeClass_TimeManager,
                            &RegisterNativeClass_Physics2DSettings, &RegisterNativeClass_Rigidbody2D});
}
}

void Physics2DTest::SetUp()
{
    EnsurePhysics2DReady();
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    ASSERT_NE(GetPhysics2DManager(), nullptr);
    m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kTimeManagerSlot, m_Time);
    m_Settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kPhysics2DSettingsSlot, m_Settings);
    ResetPhysics2DWorldIfEmpty();
    ASSERT_EQ(World().GetBodyCount(), 1) << "a test starts with only the ground body";
}

void Physics2DTest::TearDown()
{
    DestroyAllLiveObjects();
    ResetPhysics2DWorldIfEmpty();
}

Rigidbody2D& Physics2DTest::MakeBody(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    Transform& transform = *QueryTransform(*gameObject);
    if (parent != nullptr)
        transform.SetParent(parent);
    transform.SetPosition(position);
    auto* body = static_cast<Rigidbody2D*>(ProduceObject(ClassIDs::Rigidbody2D, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AttachComponent(body);
    return *body;
}

b2Fixture* Physics2DTest::AddBox(Rigidbody2D& body, float width, float height, float density)
{
    b2PolygonShape box;
    box.SetAsBox(width * 0.5f, height * 0.5f);
    b2Fixture* fixture = body.GetBody()->CreateFixture(&box, density);
    body.ApplyMassRule();
    return fixture;
}

void Physics2DTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        Manager().FixedUpdate();
}
