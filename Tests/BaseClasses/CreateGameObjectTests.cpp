#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "ComponentTestClasses.h"
#include "SceneTestSupport.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/Core/Log.h"

namespace
{
using Names = std::vector<std::string>;

// Records what primitive creation asks of the mesh, material and physics owners.
class RecordingPrimitiveServices : public PrimitiveServices
{
public:
    std::vector<std::string> calls;

    int32_t FindBuiltinMesh(const char* fileName) override
    {
        calls.push_back(std::string("FindBuiltinMesh ") + fileName);
        return std::string(fileName) == "Quad.fbx" ? 0 : 77;
    }
    void SetSharedMesh(Component& meshFilter, int32_t mesh) override
    {
        calls.push_back(FormatToString("SetSharedMesh %s %d", GetClassName(&meshFilter), mesh));
    }
    void SetCapsuleHeight(Component& capsule, float height) override
    {
        calls.push_back(FormatToString("SetCapsuleHeight %s %g", GetClassName(&capsule), height));
    }
    int32_t GetDefaultMaterial() override { return 88; }
    void SetMaterial(Component& renderer, int32_t material, int32_t index) override
    {
        calls.push_back(FormatToString("SetMaterial %s %d %d", GetClassName(&renderer), material, index));
    }
};

class CreateGameObjectTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        SetPrimitiveServices(&services);
    }
    void TearDown() override
    {
        SetPrimitiveServices(nullptr);
        SceneTest::TearDown();
    }
    RecordingPrimitiveServices services;
};

size_t LiveObjectCount()
{
    size_t count = 0;
    for (size_t bucket = InstanceIDMapSkipFree(0); bucket < InstanceIDMapBucketCount(); bucket = InstanceIDMapSkipFree(bucket + 1))
        ++count;
    return count;
}

TEST_F(CreateGameObjectTest, PrimitivesHaveTheirComponentsMeshMaterialAndFittedCollider)
{
    struct Case
    {
        int32_t kind;
        const char* name;
        const char* collider;
        const char* mesh;
        int32_t meshID;
        const char* physics; // the capsule height call, or empty
        bool colliderRefitted;
    };
    const Case cases[] = {
        {kPrimitiveSphere, "Sphere", "SphereCollider", "New-Sphere.fbx", 77, "", false},
        {kPrimitiveCapsule, "Capsule", "CapsuleCollider", "New-Capsule.fbx", 77, "SetCapsuleHeight CapsuleCollider 2", false},
        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx", 77, "SetCapsuleHeight CapsuleCollider 2", false},
        {kPrimitiveCube, "Cube", "BoxCollider", "Cube.fbx", 77, "", true},
        {kPrimitivePlane, "Plane", "MeshCollider", "New-Plane.fbx", 77, "", true},
        // A missing built-in mesh leaves an empty reference.
        {kPrimitiveQuad, "Quad", "MeshCollider", "Quad.fbx", 0, "", true},
    };
    for (const Case& c : cases)
    {
        services.calls.clear();
        GameObject* primitive = CreatePrimitive(c.kind);
        ASSERT_NE(primitive, nullptr) << c.name;
        EXPECT_STREQ(primitive->GetName(), c.name);
        EXPECT_TRUE(primitive->IsActiveInHierarchy());
        EXPECT_EQ(ComponentClassNames(*primitive), (Names{"Transform", "MeshFilter", c.collider, "MeshRenderer"})) << c.name;

        std::vector<std::string> expected = {std::string("FindBuiltinMesh ") + c.mesh,
                                             FormatToString("SetSharedMesh MeshFilter %d", c.meshID)};
        if (c.physics[0] != '\0')
            expected.push_back(c.physics);
        expected.push_back("SetMaterial MeshRenderer 88 0");
        EXPECT_EQ(services.calls, expected) << c.name;

        auto* collider = dynamic_cast<standins::Collider*>(primitive->GetComponentAt(2));
        ASSERT_NE(collider, nullptr);
        // Attached (mode 8) and created (mode 4); re-fitted to the mesh with mode 0 where the kind asks.
        const auto refits = std::count(collider->postLoads.begin(), collider->postLoads.end(), kPostLoadDefault);
        EXPECT_EQ(refits, c.colliderRefitted ? 1 : 0) << c.name;
    }
}

TEST_F(CreateGameObjectTest, UnknownPrimitiveKindsCreateNothing)
{
    const size_t before = LiveObjectCount();
    EXPECT_EQ(CreatePrimitive(6), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
    EXPECT_EQ(LiveObjectCount(), before);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(CreateGameObjectTest, PrimitivesWithoutServicesKeepEmptyReferences)
{
    SetPrimitiveServices(nullptr);
    GameObject* cube = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(ComponentClassNames(*cube), (Names{"Transform", "MeshFilter", "BoxCollider", "MeshRenderer"}));
}

TEST_F(CreateGameObjectTest, ScriptConstructorGivesANamedObjectWithATransform)
{
    GameObject* unnamed = CreateGameObjectFromScript(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "New Game Object");
    EXPECT_EQ(ComponentClassNames(*unnamed), (Names{"Transform"}));
    EXPECT_TRUE(unnamed->IsActiveInHierarchy());
    EXPECT_LT(unnamed->GetInstanceID(), 0);

    GameObject* named = CreateGameObjectFromScript("Player");
    EXPECT_STREQ(named->GetName(), "Player");
}

TEST_F(CreateGameObjectTest, HiddenObjectsCanStayInactive)
{
    GameObject* hidden = CreateGameObjectWithHideFlags("Probe Camera", false, 61, "Camera", nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsSelfActive());
    EXPECT_FALSE(hidden->IsActiveInHierarchy());
    EXPECT_EQ(hidden->GetHideFlags(), 61u);
    EXPECT_EQ(hidden->GetComponentAt(1)->GetHideFlags(), 61u);
    EXPECT_EQ(hidden->GetActiveNode().next, nullptr);
    EXPECT_EQ(ComponentClassNames(*hidden), (Names{"Transform", "Camera"}));

    GameObject* shown = CreateGameObjectWithHideFlags("Shown", true, 1, "Transform", nullptr);
    EXPECT_TRUE(shown->IsActiveInHierarchy());
    EXPECT_NE(shown->GetActiveNode().next, nullptr);
}
}
