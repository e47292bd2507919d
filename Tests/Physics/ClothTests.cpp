// Cloth over a skin source: the settings it clamps, the particles it makes of a mesh, tethers that need
// a fixed particle, and a cloth step that lets the free particles fall while the fixed ones stay.
#include <cstring>
#include <vector>

#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A skin source over a mesh and the transform of a test's game object.
class TestSkin final : public ClothSkinSource
{
public:
    TestSkin(Mesh* mesh, Transform* root) : m_Mesh(mesh), m_Root(root) {}
    Mesh* GetClothMesh() override { return m_Mesh; }
    Transform* GetClothRoot() override { return m_Root; }
    void SetClothLink(Cloth* cloth) override { linked = cloth; }
    Cloth* linked = nullptr;

private:
    Mesh* m_Mesh;
    Transform* m_Root;
};

// The job system's workers for one test, so that skin jobs run off the main thread as on a device.
struct ClothTestWorkers
{
    ClothTestWorkers() : owned(GetJobQueue() == nullptr) { CreateWorkerPool(); }
    ~ClothTestWorkers()
    {
        if (owned)
            DestroyWorkerPool();
    }
    bool owned;
};

class Cloths : public PhysicsTest
{
protected:
    // A 3 x 3 vertex sheet in the xz plane, one unit between vertices; row z = 0 first.
    static Mesh& Sheet()
    {
        std::vector<Vector3f> positions;
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
                positions.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
        std::vector<uint16_t> indices;
        for (int z = 0; z < 2; ++z)
            for (int x = 0; x < 2; ++x)
            {
                const uint16_t a = static_cast<uint16_t>(z * 3 + x);
                indices.insert(indices.end(), {a, static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                                               static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 4)});
            }
        auto* mesh = static_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices16(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles);
        return *mesh;
    }
    // The vertices of Sheet(), in its order.
    static std::vector<Vector3f> SheetVertices()
    {
        std::vector<Vector3f> vertices;
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
                vertices.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
        return vertices;
    }
};

TEST_F(Cloths, SettingsOutOfRangeAreReportedAndClamped)
{
    Cloth cloth;
    struct Case
    {
        const char* name;
        void (*set)(Cloth&);
        float (*get)(const Cloth&);
        float expected;
        const char* message;
    };
    const Case cases[] = {
        {"bending 1.5", [](Cloth& c) { c.SetBendingStiffness(1.5f); }, [](const Cloth& c) { return c.GetBendingStiffness(); }, 1.0f,
         "value must be smaller than or equal to 1"},
        {"bending -1", [](Cloth& c) { c.SetBendingStiffness(-1.0f); }, [](const Cloth& c) { return c.GetBendingStiffness(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {"damping 2", [](Cloth& c) { c.SetDamping(2.0f); }, [](const Cloth& c) { return c.GetDamping(); }, 1.0f,
         "value must be smaller than or equal to 1"},
        {"friction -0.5", [](Cloth& c) { c.SetFriction(-0.5f); }, [](const Cloth& c) { return c.GetFriction(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {"solver frequency 0", [](Cloth& c) { c.SetSolverFrequency(0); }, [](const Cloth& c) { return static_cast<float>(c.GetSolverFrequency()); },
         1.0f, "value must be greater than or equal to 1"},
        {"stretching 0.5", [](Cloth& c) { c.SetStretchingStiffness(0.5f); }, [](const Cloth& c) { return c.GetStretchingStiffness(); }, 0.5f,
         nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.set(cloth);
        EXPECT_EQ(c.get(cloth), c.expected) << c.name;
        if (c.message != nullptr)
            EXPECT_EQ(log.Count(c.message), 1u) << c.name;
        else
            EXPECT_TRUE(log.messages.empty()) << c.name;
    }
}

TEST_F(Cloths, ASheetWithoutFixedParticlesHasNoTethersAndWithAFixedRowItHangsThere)
{
    Mesh& sheet = Sheet();
    GameObject& holder = MakeObject("Holder", Vector3f(0.0f, 5.0f, 0.0f));
    TestSkin skin(&sheet, QueryTransform(holder));
    Cloth cloth;
    {
        LogCapture quiet;
        Cloth missing;
        missing.Initialize(nullptr);
        EXPECT_EQ(quiet.Count("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"), 1u);
    }
    cloth.Initialize(&skin);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(skin.linked, &cloth);
    EXPECT_EQ(cloth.GetParticleCount(), 9u);
    EXPECT_FALSE(cloth.HasFixedParticles());
    EXPECT_EQ(cloth.GetKitCloth()->getTetherStiffness(), 0.0f) << "tethers need a fixed particle";

    // The row at z = 0 may not leave its skinned place.
    for (int i = 0; i < 3; ++i)
        cloth.GetCoefficients()[static_cast<size_t>(i)].maxDistance = 0.0f;
    cloth.Initialize(&skin);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth.HasFixedParticles());
    EXPECT_EQ(cloth.GetKitCloth()->getTetherStiffness(), 1.0f);

    // A stretching stiffness of 0 is stored as asked while the kit keeps a little, whichever setter
    // passes it on; then the sheet gets its own values back.
    const float bending = cloth.GetBendingStiffness();
    const float stretching = cloth.GetStretchingStiffness();
    {
        LogCapture log;
        cloth.SetStretchingStiffness(0.0f);
        EXPECT_EQ(log.Count("value must be greater than 0"), 1u);
    }
    EXPECT_EQ(cloth.GetStretchingStiffness(), 0.0f);
    EXPECT_GT(cloth.GetKitCloth()->getStretchStiffness(), 0.0f);
    cloth.SetBendingStiffness(bending > 0.5f ? 0.25f : 0.75f);
    EXPECT_GT(cloth.GetKitCloth()->getStretchStiffness(), 0.0f) << "the bending setter hands over the stretching too";
    cloth.SetBendingStiffness(bending);
    cloth.SetStretchingStiffness(stretching);
    EXPECT_EQ(cloth.GetKitCloth()->getStretchStiffness(), stretching);

    // The skinned vertices as the renderer hands them over, about the root without its position; the
    // cloth writes back into them.
    EnterFixedStep();
    ASSERT_GT(m_Time->GetDeltaTime(), 0.0f);
    std::vector<Vector3f> vertices = SheetVertices();
    for (int frame = 0; frame < 20; ++frame)
    {
        cloth.UpdateFromSkinning(&vertices[0].x, nullptr, sizeof(Vector3f));
        Manager().ClothStep();
    }
    EXPECT_NEAR(vertices[1].y, 0.0f, 1e-3f) << "a fixed particle stays where the skin puts it";
    EXPECT_LT(vertices[7].y, -0.1f) << "a free one falls";
    EXPECT_LT(vertices[7].z, 2.0f) << "and swings in towards the fixed row";
    cloth.Release();
    EXPECT_EQ(skin.linked, nullptr);
}

// The coefficients belong to the mesh the cloth was made from: a different mesh that is still loaded
// drops them, while a mesh that took the place of one since destroyed keeps them.
TEST_F(Cloths, CoefficientsStayWhenTheOldMeshIsGoneAndGoWhenAnotherLiveMeshReplacesIt)
{
    GameObject& holder = MakeObject("Holder", Vector3f(0.0f, 5.0f, 0.0f));
    Mesh* first = &Sheet();
    TestSkin skin(first, QueryTransform(holder));
    Cloth cloth;
    cloth.Initialize(&skin);
    ASSERT_EQ(cloth.GetCoefficients().size(), 9u);
    cloth.GetCoefficients()[0].maxDistance = 0.0f;

    Mesh& second = Sheet();
    DestroyObjectChecked(first, false);
    skin = TestSkin(&second, QueryTransform(holder));
    cloth.Initialize(&skin);
    ASSERT_EQ(cloth.GetCoefficients().size(), 9u);
    EXPECT_EQ(cloth.GetCoefficients()[0].maxDistance, 0.0f) << "the mesh it was made from is gone";
    EXPECT_TRUE(cloth.HasFixedParticles());

    Mesh& third = Sheet();
    skin = TestSkin(&third, QueryTransform(holder));
    cloth.Initialize(&skin);
    ASSERT_EQ(cloth.GetCoefficients().size(), 9u);
    EXPECT_EQ(cloth.GetCoefficients()[0].maxDistance, 3.40282347e38f) << "a live mesh was replaced";
    EXPECT_FALSE(cloth.HasFixedParticles());
    cloth.Release();
}

// Separation spheres hold a particle off its skinned place only where its coefficients give a
// collision sphere distance: an unconstrained particle's sphere lies out of its reach along the
// normal, so a sheet whose fixed row keeps a separation moves as one given no normals at all.
TEST_F(Cloths, AnUnconstrainedParticlesSeparationSphereNeverPushesIt)
{
    Mesh& sheet = Sheet();
    GameObject& holder = MakeObject("Holder", Vector3f(0.0f, 5.0f, 0.0f));
    TestSkin skin(&sheet, QueryTransform(holder));
    EnterFixedStep();
    const auto hang = [&](bool withNormals) {
        Cloth cloth;
        cloth.Initialize(&skin);
        for (size_t i = 0; i < 3; ++i)
            cloth.GetCoefficients()[i] = Cloth::Coefficient{0.0f, 0.1f};
        cloth.Initialize(&skin);
        EXPECT_NE(cloth.GetKitCloth(), nullptr);
        std::vector<Vector3f> vertices = SheetVertices();
        std::vector<Vector3f> normals(vertices.size(), Vector3f(0.0f, 1.0f, 0.0f));
        for (int frame = 0; frame < 20 && cloth.GetKitCloth() != nullptr; ++frame)
        {
            cloth.UpdateFromSkinning(&vertices[0].x, withNormals ? &normals[0].x : nullptr, sizeof(Vector3f));
            if (withNormals)
                EXPECT_GT(cloth.GetKitCloth()->getNbSeparationConstraints(), 0u);
            Manager().ClothStep();
        }
        cloth.Release();
        return vertices;
    };
    const std::vector<Vector3f> free = hang(false);
    const std::vector<Vector3f> separated = hang(true);
    ASSERT_EQ(free.size(), separated.size());
    EXPECT_LT(free[7].y, -0.1f) << "the free rows hang down";
    for (size_t vertex = 0; vertex < free.size(); ++vertex)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(separated[vertex][axis], free[vertex][axis], 1e-4f) << vertex << " axis " << axis;
}

// A cloth made over a game object takes the object's skinned mesh renderer as its skin source: the
// renderer leaves the render pass, and the player loop's cloth pass skins it on the job system into
// its physics output, hands that to the cloth as the skinned pose and steps the cloth, which writes
// the simulated sheet back into it. A game object without the renderer is reported.
TEST_F(Cloths, TheEnginesClothPassSkinsARenderersSheetForItsClothEveryFrame)
{
    Mesh& sheet = Sheet();
    sheet.RecalculateNormals();
    {
        LogCapture log;
        Cloth bare;
        bare.Initialize(MakeObject("No renderer", Vector3f(0.0f, 0.0f, 0.0f)));
        EXPECT_EQ(log.Count("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"), 1u);
        EXPECT_EQ(bare.GetKitCloth(), nullptr);
    }
    GameObject& holder = MakeObject("Skinned sheet", Vector3f(0.0f, 5.0f, 0.0f));
    auto& renderer = Add<SkinnedMeshRenderer>(holder, ClassIDs::SkinnedMeshRenderer);
    renderer.SetMesh(&sheet);
    ASSERT_EQ(SkinnedMeshRenderer::GetActiveCount(), 1);
    Cloth cloth;
    cloth.Initialize(holder);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(renderer.GetCloth(), &cloth);
    for (int i = 0; i < 3; ++i)
        cloth.GetCoefficients()[static_cast<size_t>(i)].maxDistance = 0.0f;
    cloth.Initialize(holder);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(renderer.GetCloth(), &cloth);

    dynamic_array<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &prepared);
    EXPECT_TRUE(prepared.empty()) << "a renderer with a cloth is not the render pass's";

    // The pass the player loop runs once a rendered frame, as the physics module installed it.
    void (*const clothPass)() = GetPlayerLoopHooks().physicsFrameUpdate;
    ASSERT_NE(clothPass, nullptr);
    EnterFixedStep();
    const ClothTestWorkers workers;
    ASSERT_NE(GetJobQueue(), nullptr);
    for (int frame = 0; frame < 20; ++frame)
        clothPass();
    EXPECT_TRUE(renderer.GetSkinnedThisFrame());
    const dynamic_array<uint8_t>& output = renderer.GetPhysicsOutput();
    const size_t stride = output.size() / 9;
    ASSERT_EQ(output.size(), stride * 9);
    ASSERT_GE(stride, sizeof(Vector3f));
    const auto position = [&output, stride](size_t vertex) {
        Vector3f p;
        std::memcpy(&p, output.data() + vertex * stride, sizeof(p));
        return p;
    };
    EXPECT_NEAR(position(1).y, 0.0f, 1e-3f) << "a fixed particle stays where the skin puts it";
    EXPECT_LT(position(7).y, -0.1f) << "a free one falls";
    EXPECT_LT(position(7).z, 2.0f) << "and swings in towards the fixed row";

    // The renderer is bounded by the simulated cloth, in its own space (it has no root bone), not by its
    // flat mesh; once the cloth is gone the mesh bounds it again.
    renderer.UpdateLocalAABB();
    const AABB& world = cloth.GetBounds();
    const AABB& local = renderer.GetLocalAABB();
    EXPECT_GT(world.extent.y, 0.05f) << "the hanging sheet is no longer flat";
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(local.center[axis], world.center[axis] - (axis == 1 ? 5.0f : 0.0f), 1e-4f) << axis;
        EXPECT_NEAR(local.extent[axis], world.extent[axis], 1e-4f) << axis;
    }

    cloth.Release();
    EXPECT_EQ(renderer.GetCloth(), nullptr);
    renderer.UpdateLocalAABB();
    EXPECT_EQ(renderer.GetLocalAABB().center, sheet.GetBounds().center);
    EXPECT_EQ(renderer.GetLocalAABB().extent, sheet.GetBounds().extent);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &prepared);
    EXPECT_TRUE(prepared.empty()) << "without its cloth the renderer leaves the physics pass";
}

// Collision shapes: each sphere collider is one sphere however many pairs name it, each pair of two
// different spheres is a capsule, and each capsule collider adds two spheres and the capsule between
// them, also when the pairs outnumber the spheres. Skinning updates move the spheres and add no shapes.
TEST_F(Cloths, EveryPairAndEveryCapsuleColliderGivesTheClothOneCapsule)
{
    Mesh& sheet = Sheet();
    GameObject& holder = MakeObject("Holder", Vector3f(0.0f, 5.0f, 0.0f));
    TestSkin skin(&sheet, QueryTransform(holder));
    std::vector<int32_t> spheres;
    for (int i = 0; i < 4; ++i)
        spheres.push_back(AddSphere(MakeObject("Ball", Vector3f(static_cast<float>(i), 3.0f, 0.0f)), 0.25f).GetInstanceID());
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t a = 0; a < spheres.size(); ++a)
        for (size_t b = a + 1; b < spheres.size(); ++b)
            pairs.emplace_back(spheres[a], spheres[b]);
    pairs.emplace_back(spheres[0], spheres[0]);
    const int32_t capsule = AddCapsule(MakeObject("Rod", Vector3f(1.0f, 2.0f, 1.0f)), 0.25f, 2.0f, 0).GetInstanceID();
    Cloth cloth;
    cloth.SetSphereColliders(pairs);
    cloth.SetCapsuleColliders({capsule, 0});
    cloth.Initialize(&skin);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionSpheres(), 6u) << "four balls and the rod's two ends";
    EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionCapsules(), 7u) << "six pairs of different balls and the rod";

    EnterFixedStep();
    std::vector<Vector3f> vertices = SheetVertices();
    for (int frame = 0; frame < 3; ++frame)
        cloth.UpdateFromSkinning(&vertices[0].x, nullptr, sizeof(Vector3f));
    EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionSpheres(), 6u);
    EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionCapsules(), 7u);
    cloth.Release();
}

// A renderer destroyed under its cloth leaves the cloth without a source to skin or write into: the
// cloth pass goes on without touching the renderer's freed output.
TEST_F(Cloths, ARendererDestroyedUnderItsClothIsNoLongerWrittenInto)
{
    Mesh& sheet = Sheet();
    GameObject& holder = MakeObject("Short-lived sheet", Vector3f(0.0f, 5.0f, 0.0f));
    auto& renderer = Add<SkinnedMeshRenderer>(holder, ClassIDs::SkinnedMeshRenderer);
    renderer.SetMesh(&sheet);
    Cloth cloth;
    cloth.Initialize(holder);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    void (*const clothPass)() = GetPlayerLoopHooks().physicsFrameUpdate;
    ASSERT_NE(clothPass, nullptr);
    EnterFixedStep();
    const ClothTestWorkers workers;
    clothPass();
    ASSERT_FALSE(renderer.GetPhysicsOutput().empty());
    DestroyObjectChecked(&renderer, false);
    for (int frame = 0; frame < 3; ++frame)
        clothPass();
    cloth.Release();
}
} // namespace
