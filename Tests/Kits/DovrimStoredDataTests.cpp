// What the Tools scene writer stores for a spawn pool and a placed item reaches the loaded scene: the
// pool takes its stored fields and registers at wake, and the placed item is adopted once the scene
// starts, under a prefab pool made between the scene's wake and its start.
#include <string>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace dovrimtest
{
namespace
{
using scripting::Ref;

TEST(DovrimStoredData, AStoredPoolAndPlacedItemComeAliveWithTheScene)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        Component* pool = scene.AddScript(scene.AddGameObject("EffectsPool"), ObjectPool::kObjectPoolLibrary.assembly,
                                          ObjectPool::kObjectPoolLibrary.nameSpace, "SpawnPool");
        ASSERT_NE(pool, nullptr) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*pool, "poolName", scripting::Value("Fx"))) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*pool, "scaleToOne", scripting::Value(true))) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*pool, "particleWaitLimit", scripting::Value(12.5f))) << scene.GetError();

        Component* item = scene.AddScript(scene.AddGameObject("Placed"), ObjectPool::kObjectPoolLibrary.assembly,
                                          ObjectPool::kObjectPoolLibrary.nameSpace, "PreRuntimePoolItem");
        ASSERT_NE(item, nullptr) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*item, "poolName", scripting::Value("Fx"))) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*item, "sourcePrefabName", scripting::Value("Spark"))) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*item, "startDespawned", scripting::Value(false))) << scene.GetError();
    })) << harness.GetError();

    // Registered at wake under the stored name, not the one its object suggests.
    Ref<ObjectPool::SpawnPool> pool;
    ASSERT_TRUE(ObjectPool::Dovrim::Pools()->TryGet("Fx", pool)) << ObjectPool::Dovrim::Pools()->ToString();
    EXPECT_FALSE(ObjectPool::Dovrim::Pools()->Contains("Effects"));
    EXPECT_TRUE(pool->scaleToOne);
    EXPECT_FLOAT_EQ(pool->particleWaitLimit, 12.5f);
    Ref<ObjectPool::PrefabPool> sparks = scripting::MakeRef<ObjectPool::PrefabPool>(QuarnEngine::GameObject::New("Spark")->get_transform());
    sparks->preloadAmount = 0;
    pool->CreatePrefabPool(sparks);

    harness.StepFrame();
    ASSERT_EQ(pool->get_Count(), 1);
    Ref<QuarnEngine::Transform> placed = pool->Item(0);
    EXPECT_EQ(placed->get_name(), "Placed001");
    EXPECT_TRUE(placed->get_gameObject()->get_activeSelf());
    EXPECT_EQ(placed->get_parent().Get(), pool->get_group().Get());
    EXPECT_EQ(sparks->get_TotalCount(), 1);
    harness.Stop();
    EXPECT_EQ(ObjectPool::Dovrim::Pools()->get_Count(), 0);
}
} // namespace
} // namespace dovrimtest
