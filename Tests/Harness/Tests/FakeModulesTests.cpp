// The module stand-ins: each answers what the test scripted, in the scripted order, records what it was
// asked, and steps aside when a real implementation takes its slot.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// Callers as engine code calls the modules: through the table at every call.
std::vector<Component*> FakeTestsOverlapCaller() { return GetIPhysics()->OverlapSphere(Vector3f(0.0f, 0.0f, 0.0f), 1.0f, -1); }
bool FakeTestsRayCaller(RaycastHit& hit) { return GetIRaycast()->Raycast(Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)), 10.0f, hit, -1); }

// A real module in the IPhysics slot.
class FakeTestsOtherPhysics : public IPhysics
{
public:
    const std::vector<Component*>& OverlapSphere(const Vector3f&, float, int32_t) override { return m_None; }
    bool CheckSphere(const Vector3f&, float, int32_t) override { return false; }

private:
    std::vector<Component*> m_None;
};
}

class FakeModulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            scene.AddGameObject("Rock", nullptr, true, 0, 0);
            scene.AddGameObject("Enemy", nullptr, true, 8, 3);
            scene.AddGameObject("Crate", nullptr, true, 0, 0);
        })) << m_Harness.GetError();
    }
    static Component* ColliderOf(const char* name) { return QueryTransform(*SceneHarness::FindGameObject(name)); }

    SceneHarness m_Harness;
};

TEST_F(FakeModulesTest, OverlapSphereAndRaysAnswerWhatWasScriptedInOrderAndRecordTheQuestions)
{
    HarnessFakes fakes;
    FakePhysics& physics = fakes.Physics();
    physics.ScriptOverlapSphere({ColliderOf("Enemy"), ColliderOf("Rock")});
    const std::vector<Component*>& found = GetIPhysics()->OverlapSphere(Vector3f(1.0f, 2.0f, 3.0f), 4.0f, 1 << 8);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0]->GetGameObjectPtr()->GetName(), "Enemy");
    EXPECT_EQ(found[0]->GetGameObjectPtr()->GetTag(), 3) << "the collider's tag is its game object's";
    EXPECT_STREQ(found[1]->GetGameObjectPtr()->GetName(), "Rock");
    EXPECT_TRUE(GetIPhysics()->CheckSphere(Vector3f(0.0f, 0.0f, 0.0f), 0.5f, -1));
    ASSERT_EQ(physics.sphereQueries.size(), 2u);
    EXPECT_EQ(physics.sphereQueries[0].centre, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(physics.sphereQueries[0].radius, 4.0f);
    EXPECT_EQ(physics.sphereQueries[0].mask, 1 << 8);

    RaycastHit hit;
    EXPECT_FALSE(FakeTestsRayCaller(hit)) << "nothing scripted, nothing hit";
    RaycastHit near, far;
    near.distance = 2.0f;
    near.collider = ColliderOf("Crate");
    far.distance = 5.0f;
    far.collider = ColliderOf("Rock");
    physics.ScriptRaycast({near, far});
    ASSERT_TRUE(FakeTestsRayCaller(hit));
    EXPECT_EQ(hit.distance, 2.0f);
    EXPECT_EQ(GetIRaycast()->GetHitGameObject(hit), SceneHarness::FindGameObject("Crate"));
    std::vector<RaycastHit> all;
    GetIRaycast()->RaycastAll(Ray(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), 7.0f, 2, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider, ColliderOf("Rock"));
    ASSERT_EQ(physics.rayQueries.size(), 3u);
    EXPECT_EQ(physics.rayQueries[2].distance, 7.0f);
    EXPECT_EQ(physics.rayQueries[2].ray.origin, Vector3f(0.0f, 1.0f, 0.0f));
}

TEST_F(FakeModulesTest, ARealImplementationInTheSlotSwitchesEveryCaller)
{
    FakeTestsOtherPhysics real;
    {
        HarnessFakes fakes;
        fakes.Physics().ScriptOverlapSphere({ColliderOf("Rock")});
        EXPECT_EQ(FakeTestsOverlapCaller().size(), 1u);
        SetIPhysics(&real);
        EXPECT_TRUE(FakeTestsOverlapCaller().empty());
        EXPECT_EQ(fakes.InUse(), std::vector<std::string>{"IRaycast"});
    }
    EXPECT_EQ(GetIPhysics(), &real) << "the fakes leave a slot alone once something else fills it";
    EXPECT_EQ(GetIRaycast(), nullptr);
    SetIPhysics(nullptr);
}

// The stand-ins still in use; a module that lands takes its name off this list.
TEST_F(FakeModulesTest, FakesStillInUse)
{
    HarnessFakes fakes;
    EXPECT_EQ(fakes.InUse(), (std::vector<std::string>{"IPhysics", "IRaycast"}));
}
