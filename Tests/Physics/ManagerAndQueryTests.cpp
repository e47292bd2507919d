// The physics manager's settings and scene, its queries, the physic material and the module interface
// other engine code reaches the physics through.
#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/SegmentBounds.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A material as files of older versions stored it, with the bounciness under its misspelt name.
class StoredOldPhysicMaterial
{
public:
    // Declares the Transfer template that is defined below the class.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "PhysicMaterial"; }

    // The numbers differ from one another, so a value read into the wrong field shows.
    std::string m_Name = "Rubber";
    float dynamicFriction = 0.3f;
    float staticFriction = 0.4f;
    float bouncyness = 0.75f;
};

template<class TransferFunction>
void StoredOldPhysicMaterial::Transfer(TransferFunction& transfer)
{
    // A read by name matches these strings, not the C++ members. The order here is the order of
    // the values in the bytes.
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(dynamicFriction, "dynamicFriction");
    transfer.Transfer(staticFriction, "staticFriction");
    transfer.Transfer(bouncyness, "bouncyness");
}
IMPLEMENT_TRANSFER_PASSES(StoredOldPhysicMaterial)

class ManagerAndQueries : public PhysicsTest
{
protected:
    // Makes a material the way a load would: defaults first, then the value under test, then
    // PostLoad, which hands the values to the kit. Resetting later would wipe the bounciness, and
    // setting it after PostLoad would leave the kit with the old one.
    PhysicMaterial& NewMaterial(float bounciness)
    {
        auto* material = static_cast<PhysicMaterial*>(ProduceObject(ClassIDs::PhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
        material->ResetToDefaults();
        material->bounciness = bounciness;
        material->PostLoad(0);
        return *material;
    }
};

TEST_F(ManagerAndQueries, LayerNumbersOutsideTheThirtyTwoAreAnErrorThatAnswersCollide)
{
    LogCapture log;
    // An answer of false means "not ignored", so a bad number leaves the pair colliding. 32 is one
    // past the end and -1 one before the start; either side of the pair is checked.
    EXPECT_FALSE(Manager().GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(Manager().GetIgnoreLayerCollision(0, -1));
    EXPECT_EQ(log.Count("layer numbers must be between 0 and 31"), 2u);
    EXPECT_FALSE(Manager().GetIgnoreLayerCollision(31, 31));
}

TEST_F(ManagerAndQueries, BodiesNestedTooDeepReportTheOrderingErrorAndShareTheLastList)
{
    Transform* parent = nullptr;
    std::vector<Rigidbody*> bodies;
    {
        // Building the chain already inserts the deepest body and may log the error. This capture
        // takes those messages and ends with the block, so the counts below start from nothing.
        LogCapture quiet;
        for (int depth = 0; depth < 64; ++depth)
        {
            GameObject& object = MakeObject("Nested", Vector3f(0.0f, 0.0f, 0.0f), parent);
            bodies.push_back(&AddBody(object));
            bodies.back()->SetUseGravity(false);
            // The next object hangs under this one, so a body's index in the vector is also its
            // depth, 0 to 63.
            parent = QueryTransform(object);
        }
    }
    const char* const kTooDeep = "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange";
    LogCapture log;
    // Loading again inserts the body into its list again, which lets a single depth be tested on
    // its own.
    bodies[62]->PostLoad(0);
    EXPECT_EQ(log.Count(kTooDeep), 0u) << "depth 62 still has a list of its own";
    bodies[63]->PostLoad(0);
    // The second call has to log as well: the error isn't held back after its first report.
    bodies[63]->PostLoad(0);
    EXPECT_EQ(log.Count(kTooDeep), 2u) << "once for each insertion past the last list";
    // Nothing is checked after this; the step just has to get through with two depths sharing a
    // list.
    Step();
}

TEST_F(ManagerAndQueries, AnEmptiedSceneIsMadeAgainWithTheManagersGravity)
{
    // A value other than the usual gravity, so that a new scene left at its own default would be
    // noticed.
    Manager().SetGravity(Vector3f(0.0f, -3.0f, 0.0f));
    GameObject& wall = MakeObject("Wall", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(wall);
    KitScene* before = GetKitScene();
    RecreateSceneIfEmpty();
    EXPECT_EQ(GetKitScene(), before) << "a scene with a collider left stays";
    // The wall's collider goes with it, and that leaves the scene empty.
    DestroyObjectChecked(&wall, false);
    RecreateSceneIfEmpty();
    // The new pointer isn't compared with the old one, since a new scene may be given the same
    // address. The gravity is what is tested.
    ASSERT_NE(GetKitScene(), nullptr);
    const KitVec3 gravity = GetKitScene()->getGravity();
    EXPECT_EQ(gravity.y, -3.0f);
}

TEST_F(ManagerAndQueries, AStoredGravityThatIsNotAFiniteNumberIsToldAndReplacedAsTheManagerLoads)
{
    {
        // The setter's own complaints end up in this capture and are dropped. The bad values are
        // stored all the same, and PostLoad finds them there.
        LogCapture refused;
        Manager().SetGravity(Vector3f(std::nanf(""), -3.0f, INFINITY));
    }
    LogCapture log;
    Manager().PostLoad(0);
    // One message for each bad component, x before z, and none for y, whose -3 is kept. The lists
    // are compared whole, so an extra message fails.
    const std::vector<std::string> told = {
        "PhysicsManager \"m_Gravity.x\" stored as nan: Gravity must be a finite number. Using 0.",
        "PhysicsManager \"m_Gravity.z\" stored as inf: Gravity must be a finite number. Using 0."};
    EXPECT_EQ(log.messages, told);
    EXPECT_EQ(Manager().GetGravity().x, 0.0f);
    EXPECT_EQ(Manager().GetGravity().y, -3.0f);
    EXPECT_EQ(Manager().GetGravity().z, 0.0f);
    // The repaired values have to reach the scene too, not just the manager.
    const KitVec3 gravity = GetKitScene()->getGravity();
    EXPECT_EQ(gravity.x, 0.0f);
    EXPECT_EQ(gravity.y, -3.0f);
    EXPECT_EQ(gravity.z, 0.0f);
}

TEST_F(ManagerAndQueries, RaycastAllFindsEveryHitHoweverManyAndTriggersOnlyWhenAsked)
{
    // The slabs stand at z = 2, 4, up to 300, well within the ray's 1000. The first begins at
    // 1.75, so the gate, from 0.95 to 1.05, is the nearest thing on the ray.
    for (int i = 0; i < 150; ++i)
        AddBox(MakeObject("Slab", Vector3f(0.0f, 0.0f, 2.0f + static_cast<float>(i) * 2.0f)), Vector3f(1.0f, 1.0f, 0.5f));
    GameObject& gate = MakeObject("Gate", Vector3f(0.0f, 0.0f, 1.0f));
    BoxCollider& trigger = AddBox(gate, Vector3f(1.0f, 1.0f, 0.1f));
    trigger.SetIsTrigger(true);
    const Ray ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    Manager().SetRaycastsHitTriggers(false);
    EXPECT_EQ(Manager().RaycastAll(ray, -1, 1000.0f).size(), 150u);
    RaycastHit hit;
    ASSERT_TRUE(Manager().RaycastClosest(ray, hit, -1, 1000.0f));
    EXPECT_NE(hit.collider, &trigger) << "triggers are invisible";
    // This small sphere lies inside the gate and far from the first slab, so the answer depends on
    // the trigger setting alone.
    EXPECT_FALSE(Manager().CheckSphere(Vector3f(0.0f, 0.0f, 1.0f), 0.01f, -1));
    Manager().SetRaycastsHitTriggers(true);
    // The 150 slabs and the gate.
    EXPECT_EQ(Manager().RaycastAll(ray, -1, 1000.0f).size(), 151u);
    ASSERT_TRUE(Manager().RaycastClosest(ray, hit, -1, 1000.0f));
    EXPECT_EQ(hit.collider, &trigger);
    EXPECT_TRUE(Manager().CheckSphere(Vector3f(0.0f, 0.0f, 1.0f), 0.01f, -1));
}

TEST_F(ManagerAndQueries, TheBatchRaycastsScratchArraysAreTemporaryMemory)
{
    AddBox(MakeObject("Slab", Vector3f(0.0f, 0.0f, 5.0f)));
    // A tag, a start and an end. Segment 7 runs through the slab, which reaches from z = 4.5 to
    // 5.5; segment 8 runs beside it at x = 3 and misses, so the batch counts one hit.
    const SegmentRecord segments[2] = {{7, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}}, {8, {3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 10.0f}}};
    RaycastSegmentHit hits[2] = {};
    // Started after the slab is made, so that the blocks of the setup aren't among those examined.
    AllocationLabelWatch watch;
    ASSERT_NE(GetIRaycast(), nullptr);
    ASSERT_EQ(GetIRaycast()->RaycastBatch(segments, 2, hits, -1, false), 1);
    EXPECT_EQ(hits[0].segmentTag, 7);
    // The touch buffer and the candidate list, 256 entries each.
    const size_t sizes[2] = {256 * sizeof(KitQueryHit), 256 * sizeof(const KitShape*)};
    for (size_t size : sizes)
    {
        int found = 0;
        for (size_t i = 0; i < watch.GetBlockCount(); ++i)
        {
            const AllocationLabelWatch::Block block = watch.GetBlock(i);
            if (block.size != size || block.allocated != kMemTempAlloc)
                continue;
            ++found;
            // A block has to be freed under the label it was allocated with.
            EXPECT_EQ(block.freed, kMemTempAlloc) << size;
        }
        // One block of each size for two segments: the arrays are shared by the batch, not made
        // anew for a segment.
        EXPECT_EQ(found, 1) << size;
    }
}

TEST_F(ManagerAndQueries, ACapsuleCastBetweenOnePointIsASphereCast)
{
    AddBox(MakeObject("Post", Vector3f(1.2f, 0.0f, 10.0f)));
    RaycastHit hit;
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    // Both end points are the same, so the capsule has no length left and just its radius counts.
    ASSERT_TRUE(Manager().CapsuleCast(origin, origin, 1.0f, Vector3f(0.0f, 0.0f, 1.0f), hit, 100.0f, -1));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), std::string("Post"));
    // The sphere meets the box's near edge at x = 0.7: its surface touches after z = 9.5 - sqrt(1 - 0.49),
    // a little later as the kit rounds box edges by a few hundredths.
    EXPECT_NEAR(hit.distance, 9.5f - std::sqrt(1.0f - 0.49f), 0.03f);
    EXPECT_EQ(hit.faceID, 0xFFFFFFFFu);
    // The radius of 0.5 is less than the 0.7 to the box's edge, so the sphere goes by.
    EXPECT_FALSE(Manager().CapsuleCast(origin, origin, 0.5f, Vector3f(0.0f, 0.0f, 1.0f), hit, 100.0f, -1)) << "a thinner one passes";
    AddBox(MakeObject("Wall", Vector3f(-20.0f, 0.0f, 10.0f)), Vector3f(4.0f, 4.0f, 1.0f));
    ASSERT_TRUE(Manager().CapsuleCast(Vector3f(-20.0f, 0.0f, 0.0f), Vector3f(-20.0f, 0.0f, 0.0f), 1.0f, Vector3f(0.0f, 0.0f, 1.0f), hit, 100.0f, -1));
    // The wall's front is at z = 10 - 0.5 = 9.5, less the radius of 1. No edge is involved, so the
    // tolerance can be much tighter than above.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f) << "flat on a face";
}

TEST_F(ManagerAndQueries, AMaterialClampsItsBouncinessForTheKitButKeepsItsOwnValue)
{
    struct Case
    {
        float bounciness, restitution;
    };
    // One value above the range, one below and one inside, which has to pass through unchanged.
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}})
    {
        PhysicMaterial& material = NewMaterial(c.bounciness);
        ASSERT_NE(material.GetKitMaterial(), nullptr);
        EXPECT_FLOAT_EQ(material.GetKitMaterial()->getRestitution(), c.restitution) << c.bounciness;
        // The clamping is done on the way to the kit; the field still holds what was set, 1.5 for
        // instance.
        EXPECT_FLOAT_EQ(material.bounciness, c.bounciness);
    }

    // The project's default material becomes the kit's default, which every shape without a material uses.
    PhysicMaterial& bouncy = NewMaterial(0.9f);
    Manager().SetDefaultMaterialInstanceID(bouncy.GetInstanceID());
    // Setting the id is not enough: this call carries the material's values over to the kit.
    Manager().ApplyDefaultMaterial();
    BoxCollider& plain = AddBox(MakeObject("Plain", Vector3f(0.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(plain.GetShape()->getMaterial()->getRestitution(), 0.9f);
    Manager().SetDefaultMaterialInstanceID(0);
    Manager().ApplyDefaultMaterial();
    // The box was made before the change and isn't touched, yet it follows: its shape refers to
    // the default and holds no copy of the old values.
    EXPECT_FLOAT_EQ(plain.GetShape()->getMaterial()->getRestitution(), 0.0f) << "back to the defaults";

    // A copy for an owner is named after the shared one, and asked again it is the same.
    bouncy.SetName("Bouncy");
    // The collider is the owner. What comes back is a material of its own with the values of the
    // shared one.
    PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(&bouncy, plain);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->GetName(), "Bouncy (Instance)");
    EXPECT_FLOAT_EQ(own->bounciness, 0.9f);
    // Handing in the owner's instance returns it as it is, so repeated calls don't pile up copies
    // or "(Instance)" endings.
    EXPECT_EQ(PhysicMaterial::GetInstantiatedMaterial(own, plain), own);
    // Without a source the instance starts from the default values, with 0.6 for both frictions.
    PhysicMaterial* fresh = PhysicMaterial::GetInstantiatedMaterial(nullptr, plain);
    EXPECT_STREQ(fresh->GetName(), "Default (Instance)");
    EXPECT_FLOAT_EQ(fresh->dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(fresh->staticFriction, 0.6f);
}

TEST_F(ManagerAndQueries, AnOldMaterialLoadsItsBouncinessFromTheMisspeltField)
{
    StoredOldPhysicMaterial stored;
    TypeTree tree;
    // The tree describes the layout of the old class and goes with the bytes. The reader uses it
    // to find the fields by name, which is how the old spelling gets to the present class.
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    // Starts at 0, so a bounciness of 0.75 can only have come from the stored bytes.
    PhysicMaterial& material = NewMaterial(0.0f);
    ASSERT_TRUE(ReadObjectByNameFromVector(material, bytes, tree));
    EXPECT_FLOAT_EQ(material.bounciness, 0.75f);
    // A field whose name never differed, to show that the ordinary matching works beside the old
    // one.
    EXPECT_FLOAT_EQ(material.staticFriction, 0.4f);
}

TEST_F(ManagerAndQueries, TheModuleInterfaceReachesBodiesCapsulesAndMaterials)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr) << "the module is in its slot";
    // Null has to be accepted; there is nothing to check but that the call returns.
    physics->FreeMemory(nullptr);

    GameObject& object = MakeObject("Body", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(object);
    body.SetUseGravity(false);
    // Position, rotation, velocity and angular velocity, in that order. The rotation is the
    // identity, with its 1 in the last place.
    const RigidbodyState set{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    physics->SetRigidbodyState(&body, set);
    RigidbodyState read{};
    // No step lies between writing and reading, so the numbers have to come back exactly.
    physics->GetRigidbodyState(&body, read);
    EXPECT_EQ(read.position[2], 3.0f);
    EXPECT_EQ(read.velocity[0], 4.0f);
    EXPECT_EQ(read.angularVelocity[1], 0.5f);
    Vector3f velocity;
    physics->GetRigidbodyVelocity(&body, velocity);
    EXPECT_EQ(velocity, Vector3f(4.0f, 0.0f, 0.0f));
    Vector3f gravity;
    physics->GetGravity(gravity);
    EXPECT_EQ(gravity, Manager().GetGravity());

    CapsuleCollider& capsule = AddCapsule(MakeObject("Capsule", Vector3f(5.0f, 0.0f, 0.0f)), 0.5f, 2.0f, 1);
    physics->SetCapsuleHeight(&capsule, 4.0f);
    EXPECT_EQ(capsule.GetHeight(), 4.0f);
    // The kit counts half of the straight part without the caps: 4 / 2 - 0.5 = 1.5. A half height
    // of 2 would mean that the radius was not taken off.
    EXPECT_NEAR(capsule.GetShape()->getGeometry().halfHeight, 1.5f, 1e-5f);
    // No material is answered with the id 0.
    EXPECT_EQ(physics->GetColliderMaterialID(&capsule), 0);
    PhysicMaterial& material = NewMaterial(0.1f);
    capsule.SetMaterial(material.GetInstanceID());
    EXPECT_EQ(physics->GetColliderMaterialID(&capsule), material.GetInstanceID());
}
} // namespace
