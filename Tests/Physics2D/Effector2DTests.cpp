/*
 * Checks how area and point effectors act on bodies: the force and drag they apply, which
 * colliders they count as touching, how long contacts are kept and how stored settings are
 * corrected on load. The force tests put a body inside a trigger circle, run one step so that the
 * contact begins, then turn the velocity gained in the next step into a force. Gravity is off, so
 * that velocity comes from the effector alone. The load test writes records of its own through a
 * type tree and reads them by field name into real components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <box2d/b2_body.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Effector records as stored; the area one under its first version and the angle's older name.
struct Effector2DStoredMask
{
    // The mask is written as a nested record with one 32-bit field, not as a bare integer, under
    // this type name.
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
    uint32_t m_Bits = 0xFFFFFFFFu;
};
// Writes a record under the type name of the real component, with several values outside the range
// that the component keeps. Loading it shows how each one is corrected.
class Effector2DStoredPoint
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "PointEffector2D"; }
    PPtr<GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    bool m_UseColliderMask = true;
    Effector2DStoredMask m_ColliderMask;
    // Below the lower limit, so it loads as -1000000.
    float m_ForceMagnitude = -2e7f;
    float m_ForceVariation = 0.0f;
    // Zero loads as the smallest scale, 0.0001.
    float m_DistanceScale = 0.0f;
    float m_Drag = -1.0f;
    // NaN makes ordinary comparisons false, so a plain check against a minimum could let it
    // through. It has to load as 0.
    float m_AngularDrag = std::numeric_limits<float>::quiet_NaN();
    // Of the three selections only the target is in range and kept. Source 3 loads as 0 and mode 9
    // as 2.
    uint8_t m_ForceSource = 3;
    uint8_t m_ForceTarget = 1;
    uint8_t m_ForceMode = 9;
};
template<class TransferFunction>
void Effector2DStoredPoint::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Enabled, "m_Enabled");
    // Fields are written in call order, and the padding after the one-byte values puts the next
    // field on an aligned offset.
    transfer.Align();
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Effector2DStoredPoint)

class Effector2DStoredAreaV1
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "AreaEffector2D"; }
    PPtr<GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    bool m_UseColliderMask = false;
    Effector2DStoredMask m_ColliderMask;
    // Clamped on load, not wrapped: 400 becomes 359.9999 and not 40.
    float m_ForceDirection = 400.0f;
    float m_ForceMagnitude = 3.0f;
};
template<class TransferFunction>
void Effector2DStoredAreaV1::Transfer(TransferFunction& transfer)
{
    // Marks the record as version 1. The reader takes the angle of such a record as a world angle
    // and turns the global angle setting on.
    transfer.SetFieldVersion(1);
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask");
    // The older field name, which the reader has to match to the force angle.
    transfer.Transfer(m_ForceDirection, "m_ForceDirection");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
}
IMPLEMENT_TRANSFER_PASSES(Effector2DStoredAreaV1)

template<class Stored, class Target>
void Effector2DReadStored(Stored& stored, Target& target)
{
    // The tree describes the stored class and not the target, so the reader can match fields by
    // name even where the two layouts differ.
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    // A failed ASSERT only leaves this helper. The calling test goes on to its own checks with
    // whatever the target holds.
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    ASSERT_TRUE(ReadObjectByNameFromVector(target, bytes, tree));
    target.CheckConsistency();
}

// Makes a rotation about z from half the angle in radians, where 0.017453292 is pi / 180. For 90
// degrees the half angle is about 0.7854, so z and w are both about 0.7071.
Quaternionf Effector2DAboutZ(float degrees)
{
    const float half = degrees * 0.5f * 0.017453292f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}
}

class Effector2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        // Gravity would be added to the velocity from which the force is measured.
        m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    }
    // The game objects go as the engine destroys them, deactivated first, so that their contacts end
    // while their effectors still exist; the shared tear-down frees the rest in any order.
    void TearDown() override
    {
        std::vector<Object*> gameObjects;
        // The list is complete before the first object is destroyed. No test with this fixture
        // parents one object to another, and the loop relies on that: destroying a parent would
        // also take its children, which are still in the list.
        FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
        for (Object* object : gameObjects)
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
        Physics2DTest::TearDown();
    }
    // A trigger circle used by a new effector of the class, on a static game object.
    template<class T>
    T& MakeEffector(const char* name, const Vector3f& position, float radius = 5.0f)
    {
        GameObject& gameObject = MakeObject(name, position);
        CircleCollider2D& area = AddCircleCollider(gameObject, radius);
        // As a trigger the circle doesn't push bodies out, so they can rest inside it and change
        // speed only through the effector.
        area.SetIsTrigger(true);
        area.SetUsedByEffector(true);
        // The cast is unchecked and relies on T::kClassID naming the class T itself.
        return *static_cast<T*>(CreateAndAttachComponent(gameObject, T::kClassID, nullptr, nullptr));
    }
    // A 1 kg body with a small box at the position.
    Rigidbody2D& MakeTarget(const char* name, const Vector3f& position)
    {
        Rigidbody2D& body = MakeBody(name, position);
        AddBoxCollider(body.GetGameObject(), Vector2f(0.1f, 0.1f));
        // ForceOverOneStep doesn't divide by the mass, so its result is a force only for a body of
        // exactly 1 kg.
        EXPECT_EQ(body.GetMass(), 1.0f);
        return body;
    }
    float FixedStep() const { return m_Time->GetFixedDeltaTime(); }
    // The force that acted on a 1 kg body during one step that starts at rest.
    Vector2f ForceOverOneStep(Rigidbody2D& body)
    {
        // Starting from rest, the velocity after the step is force times step time for 1 kg. With
        // a step of 0.02 s, a force of 10 gives 0.2, and 0.2 / 0.02 is 10 again. The contact must
        // have begun in an earlier step.
        body.SetVelocity(Vector2f(0.0f, 0.0f));
        Step();
        const Vector2f v = body.GetVelocity();
        return Vector2f(v.x / FixedStep(), v.y / FixedStep());
    }
};

TEST_F(Effector2DTest, AreaEffectorPushesAlongItsAngle)
{
    // The effector keeps its default force of 10 at angle 0. Turning the object by 90 degrees
    // turns the push from x to y, unless the angle is global, in which case the rotation is
    // ignored.
    struct Case
    {
        float turn;
        bool global;
        Vector2f force;
    } cases[] = {{0.0f, false, {10.0f, 0.0f}}, {90.0f, false, {0.0f, 10.0f}}, {90.0f, true, {10.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        AreaEffector2D& effector = MakeEffector<AreaEffector2D>("Wind", Vector3f(0.0f, 0.0f, 0.0f));
        TransformOf(effector).SetRotation(Effector2DAboutZ(c.turn));
        effector.SetUseGlobalAngle(c.global);
        Rigidbody2D& body = MakeTarget("Leaf", Vector3f(1.0f, 0.0f, 0.0f));
        // Lets the contact begin. Any speed gained here is cleared before the measurement.
        Step();
        ASSERT_EQ(effector.GetContacts().size(), 1u);
        const Vector2f force = ForceOverOneStep(body);
        EXPECT_NEAR(force.x, c.force.x, 1e-3f) << c.turn << " " << c.global;
        EXPECT_NEAR(force.y, c.force.y, 1e-3f) << c.turn << " " << c.global;
        // The next case uses the same place, so a remaining effector would push the new body too.
        DestroyObjectChecked(&effector.GetGameObject(), false);
        DestroyObjectChecked(&body.GetGameObject(), false);
    }
}

TEST_F(Effector2DTest, PointEffectorFallsOffWithDistanceByMode)
{
    // Mode 0 pulls with 10 at each distance tried, mode 1 gives 10 / 2 = 5 and mode 2 gives 10 /
    // (2 * 2) = 2.5. At 0.5, mode 2 gives 10 and not 40, so the falloff doesn't raise the force at
    // short range.
    struct Case
    {
        int mode;
        float distance;
        // Positive means towards the effector. The body sits on its right, so the expected x force
        // is the negated value.
        float pull;
    } cases[] = {{0, 4.0f, 10.0f}, {0, 0.5f, 10.0f}, {2, 2.0f, 2.5f}, {2, 0.5f, 10.0f}, {1, 2.0f, 5.0f},
                 {7, 4.0f, -1.0f}}; // a mode a script stored unchecked: the bare direction, away from the source
    for (const Case& c : cases)
    {
        PointEffector2D& effector = MakeEffector<PointEffector2D>("Well", Vector3f(3.0f, 1.0f, 0.0f));
        effector.SetForceMode(c.mode);
        Rigidbody2D& body = MakeTarget("Stone", Vector3f(3.0f + c.distance, 1.0f, 0.0f));
        Step();
        const Vector2f force = ForceOverOneStep(body);
        EXPECT_NEAR(force.x, -c.pull, 1e-3f) << "mode " << c.mode << " at " << c.distance;
        EXPECT_NEAR(force.y, 0.0f, 1e-3f);
        DestroyObjectChecked(&effector.GetGameObject(), false);
        DestroyObjectChecked(&body.GetGameObject(), false);
    }
}

TEST_F(Effector2DTest, VariationIsOneDrawPerStepSharedByAllBodiesAndRepeatable)
{
    AreaEffector2D& first = MakeEffector<AreaEffector2D>("First", Vector3f(0.0f, 0.0f, 0.0f));
    first.SetForceVariation(5.0f);
    Rigidbody2D& a = MakeTarget("A", Vector3f(1.0f, 0.0f, 0.0f));
    Rigidbody2D& b = MakeTarget("B", Vector3f(-1.0f, 1.0f, 0.0f));
    // Has the same settings as the first but stands 100 units away, so with a radius of 5 neither
    // one reaches the other's bodies.
    AreaEffector2D& second = MakeEffector<AreaEffector2D>("Second", Vector3f(100.0f, 0.0f, 0.0f));
    second.SetForceVariation(5.0f);
    Rigidbody2D& c = MakeTarget("C", Vector3f(100.0f, 1.0f, 0.0f));
    Step();
    bool varied = false;
    float previous = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        // Clears the speed of the last step, so that each reading holds a single draw and not a
        // sum.
        for (Rigidbody2D* body : {&a, &b, &c})
            body->SetVelocity(Vector2f(0.0f, 0.0f));
        Step();
        const float fa = a.GetVelocity().x / FixedStep();
        // The variation only adds to the force: 10 plus a draw between 0 and 5.
        EXPECT_GE(fa, 10.0f - 1e-3f);
        EXPECT_LE(fa, 15.0f + 1e-3f);
        EXPECT_FLOAT_EQ(b.GetVelocity().x / FixedStep(), fa) << "the same draw for every body of the step";
        EXPECT_FLOAT_EQ(c.GetVelocity().x / FixedStep(), fa) << "equal effectors draw the same sequence";
        // The first step has no earlier draw to compare with, hence i > 0. One clear change in the
        // later steps is enough.
        varied |= i > 0 && std::fabs(fa - previous) > 1e-3f;
        previous = fa;
    }
    EXPECT_TRUE(varied);
}

TEST_F(Effector2DTest, DragSlowsTouchingBodiesPerStep)
{
    PointEffector2D& effector = MakeEffector<PointEffector2D>("Mud", Vector3f(0.0f, 0.0f, 0.0f));
    // Without a force, drag is all that changes the speed.
    effector.SetForceMagnitude(0.0f);
    effector.SetDrag(2.0f);
    Rigidbody2D& body = MakeTarget("Wader", Vector3f(1.0f, 0.0f, 0.0f));
    Step();
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    Step();
    // Drag divides the speed by 1 + drag * step time. With a step of 0.02 s that is 1 / 1.04,
    // about 0.9615.
    EXPECT_NEAR(body.GetVelocity().x, 1.0f / (1.0f + 2.0f * FixedStep()), 1e-5f);
}

TEST_F(Effector2DTest, ColliderMaskDecidesWhichCollidersTheEffectorTouches)
{
    AreaEffector2D& effector = MakeEffector<AreaEffector2D>("Field", Vector3f(0.0f, 0.0f, 0.0f));
    // Every layer bit is set except bit 8, the layer that the masked body is given below.
    effector.SetColliderMask(~(1u << 8));
    AddProbe(effector.GetGameObject());
    Rigidbody2D& masked = MakeTarget("Masked", Vector3f(1.0f, 0.0f, 0.0f));
    masked.GetGameObject().SetLayer(8);
    Rigidbody2D& seen = MakeTarget("Seen", Vector3f(-1.0f, 0.0f, 0.0f));
    AddProbe(masked.GetGameObject());
    Step(2);
    ASSERT_EQ(effector.GetContacts().size(), 1u);
    EXPECT_EQ(effector.GetContacts()[0].otherBody, seen.GetBody());
    EXPECT_TRUE(ContactProbe2D::MessagesOf("Masked").empty()) << "no callbacks for the masked layer";
    // An exact comparison works here, because the body started at rest and nothing may have acted
    // on it.
    EXPECT_EQ(masked.GetVelocity(), Vector2f(0.0f, 0.0f));

    // The refiltered pair is found at the end of one step and begins touching in the next.
    effector.SetUseColliderMask(false);
    Step(2);
    EXPECT_EQ(effector.GetContacts().size(), 2u) << "the layer matrix decides again";
    ASSERT_FALSE(ContactProbe2D::MessagesOf("Masked").empty());
    // The first message is an enter, so the pair counts as new once the mask no longer keeps it
    // out.
    EXPECT_EQ(ContactProbe2D::MessagesOf("Masked").front(), "OnTriggerEnter2D");
}

TEST_F(Effector2DTest, CollidersOnStaticBodiesAreNeverAccepted)
{
    // The effector rides a dynamic body so that its trigger can meet a static collider at all.
    Rigidbody2D& carrier = MakeBody("Carrier", Vector3f(0.0f, 0.0f, 0.0f));
    // The circle reaches 2 units and the wall stands at 1, so the shapes overlap throughout and
    // only the filter decides whether they touch.
    CircleCollider2D& area = AddCircleCollider(carrier.GetGameObject(), 2.0f);
    area.SetIsTrigger(true);
    area.SetUsedByEffector(true);
    auto& effector = *static_cast<AreaEffector2D*>(CreateAndAttachComponent(carrier.GetGameObject(), ClassIDs::AreaEffector2D, nullptr, nullptr));
    GameObject& wall = MakeObject("Wall", Vector3f(1.0f, 0.0f, 0.0f));
    AddBoxCollider(wall);
    AddProbe(wall);
    Step(2);
    EXPECT_TRUE(effector.GetContacts().empty());
    EXPECT_TRUE(ContactProbe2D::MessagesOf("Wall").empty());

    // The static collider is turned away only while the mask is in use, which is the default.
    effector.SetUseColliderMask(false);
    Step(2);
    EXPECT_EQ(effector.GetContacts().size(), 1u) << "without the mask the static wall is touched";
}

TEST_F(Effector2DTest, ContactRecordsLastFromBeginToEndAndForcesOnlyWhileEnabled)
{
    AreaEffector2D& effector = MakeEffector<AreaEffector2D>("Wind", Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    // Stops the forces but not the tracking, so the effector can push bodies already inside it as
    // soon as it is enabled.
    effector.SetEnabled(false);
    Rigidbody2D& body = MakeTarget("Leaf", Vector3f(0.5f, 0.0f, 0.0f));
    Step();
    ASSERT_EQ(effector.GetContacts().size(), 1u) << "recorded while disabled";
    EXPECT_EQ(ForceOverOneStep(body), Vector2f(0.0f, 0.0f)) << "but no force";
    effector.SetEnabled(true);
    EXPECT_NEAR(ForceOverOneStep(body).x, 10.0f, 1e-3f);
    // Far outside the radius of 1, so the next step ends the contact.
    body.SetPosition(Vector2f(10.0f, 0.0f));
    Step();
    EXPECT_TRUE(effector.GetContacts().empty());
    Rigidbody2D& again = MakeTarget("Again", Vector3f(0.0f, 0.5f, 0.0f));
    Step();
    ASSERT_EQ(effector.GetContacts().size(), 1u);
    // The contact goes at once, before any further step, so the effector doesn't keep a record of
    // a body that no longer exists.
    DestroyObjectChecked(&again.GetGameObject(), false);
    EXPECT_TRUE(effector.GetContacts().empty()) << "a destroyed body ends its contacts";
    Step();
}

TEST_F(Effector2DTest, OutOfRangeSettingsAreClampedOnLoadWhileTheSelectionSettersStoreThemUnchecked)
{
    Effector2DStoredPoint storedPoint;
    // The component is made without a game object, since only its settings are tested.
    auto* point = static_cast<PointEffector2D*>(ProduceObject(ClassIDs::PointEffector2D, 0, kMemBaseObject, kCreateObjectDefault));
    Effector2DReadStored(storedPoint, *point);
    EXPECT_EQ(point->GetForceMode(), 2) << "mode 9 becomes inverse squared";
    EXPECT_EQ(point->GetForceSource(), 0) << "source 3 becomes the body position";
    EXPECT_EQ(point->GetForceTarget(), 1);
    EXPECT_EQ(point->GetForceMagnitude(), -1000000.0f);
    EXPECT_EQ(point->GetDistanceScale(), 0.0001f);
    EXPECT_EQ(point->GetDrag(), 0.0f);
    EXPECT_EQ(point->GetAngularDrag(), 0.0f);

    point->SetForceMode(7);
    EXPECT_EQ(point->GetForceMode(), 7);
    point->SetForceMode(-1);
    // The selection is kept in one byte, so -1 reads back as 255, and -3 below as 256 - 3 = 253.
    EXPECT_EQ(point->GetForceMode(), 255) << "the low byte";
    point->SetForceSource(5);
    EXPECT_EQ(point->GetForceSource(), 5);
    point->SetForceTarget(-3);
    EXPECT_EQ(point->GetForceTarget(), 253);
    point->SetDistanceScale(0.0f);
    EXPECT_EQ(point->GetDistanceScale(), 0.0001f) << "the floats are clamped";
    // The same correction as on load: mode 7 becomes 2, while source 5 and target 253 become 0.
    point->CheckConsistency();
    EXPECT_EQ(point->GetForceMode(), 2);
    EXPECT_EQ(point->GetForceSource(), 0);
    EXPECT_EQ(point->GetForceTarget(), 0);

    Effector2DStoredAreaV1 storedArea;
    auto* area = static_cast<AreaEffector2D*>(ProduceObject(ClassIDs::AreaEffector2D, 0, kMemBaseObject, kCreateObjectDefault));
    Effector2DReadStored(storedArea, *area);
    EXPECT_TRUE(area->GetUseGlobalAngle()) << "version 1 angles were world angles";
    EXPECT_EQ(area->GetForceAngle(), 359.9999f) << "read from m_ForceDirection, then clamped";
    // Differs from the default of 10, so this shows that the stored value was really read. The
    // mask flag below does the same, being on by default.
    EXPECT_EQ(area->GetForceMagnitude(), 3.0f);
    EXPECT_FALSE(area->GetUseColliderMask());
}
