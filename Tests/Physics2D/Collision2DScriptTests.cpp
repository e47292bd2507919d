#include <gtest/gtest.h>

#include "Physics2DTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Tests/Support/LogCapture.h"

// The script side's collision classes as the script-side engine API declares them: the same names and
// the same field order.
namespace Collision2DScripts
{
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct ContactPoint2D
{
    Vector2 point;
    Vector2 normal;
    scripting::Ref<scripting::ScriptObject> collider;
    scripting::Ref<scripting::ScriptObject> otherCollider;
};

class Collision2D : public scripting::ScriptObject
{
public:
    scripting::Ref<scripting::ScriptObject> rigidbody;
    scripting::Ref<scripting::ScriptObject> collider;
    scripting::Ref<scripting::Array<ContactPoint2D>> contacts;
    Vector2 relativeVelocity;
    bool enabled = false;
};
}

SCRIPT_REGISTER_CLASS(Collision2DScripts::Vector2, "QuarnEngine.dll", "QuarnEngine", "Vector2")
{
    c.Field("x", &Collision2DScripts::Vector2::x);
    c.Field("y", &Collision2DScripts::Vector2::y);
}
SCRIPT_REGISTER_CLASS(Collision2DScripts::ContactPoint2D, "QuarnEngine.dll", "QuarnEngine", "ContactPoint2D")
{
    c.Field("m_Point", &Collision2DScripts::ContactPoint2D::point, scripting::kFieldPrivate);
    c.Field("m_Normal", &Collision2DScripts::ContactPoint2D::normal, scripting::kFieldPrivate);
    c.Field("m_Collider", &Collision2DScripts::ContactPoint2D::collider, scripting::kFieldPrivate);
    c.Field("m_OtherCollider", &Collision2DScripts::ContactPoint2D::otherCollider, scripting::kFieldPrivate);
}
SCRIPT_REGISTER_CLASS(Collision2DScripts::Collision2D, "QuarnEngine.dll", "QuarnEngine", "Collision2D")
{
    c.Field("m_Rigidbody", &Collision2DScripts::Collision2D::rigidbody, scripting::kFieldPrivate);
    c.Field("m_Collider", &Collision2DScripts::Collision2D::collider, scripting::kFieldPrivate);
    c.Field("m_Contacts", &Collision2DScripts::Collision2D::contacts, scripting::kFieldPrivate);
    c.Field("m_RelativeVelocity", &Collision2DScripts::Collision2D::relativeVelocity, scripting::kFieldPrivate);
    c.Field("m_Enabled", &Collision2DScripts::Collision2D::enabled, scripting::kFieldPrivate);
}

class Collision2DScriptTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        (void)scripting::Array<Collision2DScripts::ContactPoint2D>::New(0);
        LogCapture quiet; // the engine classes this program lacks are reported when the manager starts
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }

    ScriptManager* m_Manager = nullptr;
};

TEST_F(Collision2DScriptTest, EachSideSeesTheOtherWithTheNormalAndVelocityTurnedTowardsItself)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    Rigidbody2D& moving = MakeBody("Moving", Vector3f(0.0f, 0.0f, 0.0f));
    AddProbe(moving.GetGameObject());
    AddBoxCollider(moving.GetGameObject());
    GameObject& wall = MakeObject("Wall", Vector3f(0.99f, 0.0f, 0.0f));
    AddProbe(wall);
    AddBoxCollider(wall);
    moving.SetVelocity(Vector2f(2.0f, 0.0f));
    Step();
    ASSERT_EQ(ContactProbe2D::Log().size(), 2u);

    std::vector<scripting::Ref<Collision2DScripts::Collision2D>> views;
    for (const ContactProbe2D::Entry& entry : ContactProbe2D::Log())
    {
        scripting::Ref<scripting::ScriptObject> converted = Manager().ConvertCollision2D(entry.record);
        auto* collision = dynamic_cast<Collision2DScripts::Collision2D*>(converted.Get());
        ASSERT_NE(collision, nullptr) << entry.receiver;
        EXPECT_NE(Manager().ConvertCollision2D(entry.record).Get(), collision) << "every conversion is a new object";
        ASSERT_TRUE(collision->contacts);
        EXPECT_EQ(collision->contacts->Length(), entry.record.pointCount);
        EXPECT_GT(collision->contacts->Length(), 0);
        EXPECT_TRUE(collision->enabled);
        views.emplace_back(collision);

        const ContactRecord2D& record = entry.record;
        const Collision2DScripts::ContactPoint2D& first = (*collision->contacts)[0];
        EXPECT_EQ(first.point.x, record.worldManifold.points[0].x);
        EXPECT_EQ(first.normal.x, collision->contacts->Length() > 1 ? (*collision->contacts)[1].normal.x : first.normal.x);
        // The wall has no rigid body: the moving body's receiver sees none.
        if (entry.receiver == "Moving")
        {
            EXPECT_FALSE(collision->rigidbody);
        }
    }
    ASSERT_EQ(views.size(), 2u);
    const Collision2DScripts::ContactPoint2D& a = (*views[0]->contacts)[0];
    const Collision2DScripts::ContactPoint2D& b = (*views[1]->contacts)[0];
    EXPECT_EQ(a.normal.x, -b.normal.x) << "the two sides see opposite normals";
    EXPECT_EQ(views[0]->relativeVelocity.x, -views[1]->relativeVelocity.x);
    for (size_t i = 0; i < 2; ++i)
    {
        const bool toMoving = ContactProbe2D::Log()[i].receiver == "Moving";
        // The normal points from the other collider towards the receiver; the velocity is the
        // receiver's minus the other's.
        EXPECT_NEAR((*views[i]->contacts)[0].normal.x, toMoving ? -1.0f : 1.0f, 1e-4f) << i;
        EXPECT_NEAR(views[i]->relativeVelocity.x, toMoving ? 2.0f : -2.0f, 1e-4f) << i;
    }
    DestroyObjectNow(m_Manager);
}

TEST_F(Collision2DScriptTest, WithoutTheScriptClassesThereIsNoCollisionObject)
{
    DestroyObjectNow(m_Manager);
    ContactRecord2D record{};
    EXPECT_FALSE(Manager().ConvertCollision2D(record)) << "no script manager";
}
