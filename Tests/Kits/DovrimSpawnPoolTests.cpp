// The spawn pool: reuse of instances with one spawned and one despawned message each time, parenting,
// placement of new and reused instances, despawn errors, timed despawns, teardown, pools configured in
// data, and objects placed in a scene that a pool adopts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DovrimTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Dovrim/PreRuntimePoolItem.h"

namespace dovrimtest
{
namespace
{
using scripting::Ref;
using ObjectPool::Dovrim;
using ObjectPool::PrefabPool;
using ObjectPool::SpawnPool;
using QuarnEngine::Quaternion;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

// Runs the spawn pool through its script-facing calls on a fixture that adds nothing to the shared
// scene test. Most tests make a pool, hand it a prefab, spawn and despawn, then read three kinds
// of evidence: the pool's counts, the transform's state, and the message counters that the
// prefab's notes keep. Errors that the pool logs instead of throwing have to be announced to the
// harness log before the call that causes them, and CheckErrors then settles them. Tests that
// depend on time or on an object's start step frames by hand.
class DovrimSpawnPool : public DovrimSceneTest
{
};

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected)
{
    // Equality is the engine's own vector operator, so a position passes here exactly when scripts
    // would call it equal. Returning an assertion result instead of a bool lets EXPECT_TRUE print
    // both vectors on failure.
    if (Vector3::OperatorEqual(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ")";
}

// Follows one preloaded instance through two full rounds, so that the counters tell reuse from
// creation: two spawned and two despawned messages, yet a total count of one.
TEST_F(DovrimSpawnPool, SpawnAndDespawnReuseOneInstanceAndSendEachMessageOnce)
{
    Ref<SpawnPool> pool = MakePool("Shots");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Shot");
    Ref<PrefabPool> shots = AddPrefabPool(pool, prefab, 1);
    // Fatal on failure, because the next line indexes the first despawned entry.
    ASSERT_EQ(shots->get_despawned()->Count(), 1);
    Ref<Transform> preloaded = (*shots->get_despawned())[0];
    // Preloading sends no messages.
    EXPECT_EQ(NotesOf(preloaded)->spawnedCount + NotesOf(preloaded)->despawnedCount, 0);

    // A rotation other than identity, paired with a position other than zero, shows that both
    // arguments reach the reused instance.
    const Quaternion turned = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    Ref<Transform> first = pool->Spawn(prefab, Vector3(1.0f, 2.0f, 0.0f), turned);
    ASSERT_EQ(first.Get(), preloaded.Get());
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Near(first->get_position(), Vector3(1.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(Quaternion::OperatorEqual(first->get_rotation(), turned));
    EXPECT_EQ(first->get_parent().Get(), pool->get_group().Get());
    EXPECT_TRUE(pool->IsInstanceSpawned(first));
    // The pool's count covers spawned instances only: it is 1 here and drops to 0 after the
    // despawn, although the instance still exists and stays in the prefab pool's total.
    EXPECT_EQ(pool->get_Count(), 1);
    EXPECT_EQ(NotesOf(first)->spawnedCount, 1);
    // The child keeps notes of its own, which shows that the message reaches the instance's
    // children as well as its root.
    EXPECT_EQ(ChildNotesOf(first)->spawnedCount, 1);
    EXPECT_EQ(NotesOf(first)->lastPool, pool.Get());

    pool->Despawn(first);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(pool->get_Count(), 0);
    EXPECT_EQ(NotesOf(first)->despawnedCount, 1);
    EXPECT_EQ(ChildNotesOf(first)->despawnedCount, 1);

    Ref<Transform> again = pool->Spawn(prefab);
    EXPECT_EQ(again.Get(), first.Get());
    // A reused instance is placed exactly as asked: zero and identity mean the world origin.
    EXPECT_TRUE(Near(again->get_position(), Vector3()));
    EXPECT_EQ(NotesOf(again)->spawnedCount, 2);
    EXPECT_EQ(shots->get_TotalCount(), 1);

    // A second despawn of one instance, and one of an object no pool made, are reported and change nothing.
    pool->Despawn(again);
    // The expectation stands directly before the failing call; the first despawn above it must
    // succeed without an error.
    harness.Log().ExpectError("is despawned already");
    pool->Despawn(again);
    Ref<Transform> stranger = QuarnEngine::GameObject::New("Stranger")->get_transform();
    harness.Log().ExpectError("\"Stranger\" is not an instance of this pool");
    pool->Despawn(stranger);
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Two despawns have succeeded, one in each round. The refused one adds no message, and the
    // despawned list below still holds the instance once, not twice.
    EXPECT_EQ(NotesOf(again)->despawnedCount, 2);
    EXPECT_EQ(shots->get_despawned()->Count(), 1);
}

// Spawning a prefab that was never added makes the pool build a prefab pool for it on the spot,
// which then answers the same lookups as one added by hand.
TEST_F(DovrimSpawnPool, AnUnseenPrefabGetsADefaultPrefabPoolAndItsPreloadedInstance)
{
    // The group stands away from the origin so that "placed at the group" and "placed at zero"
    // give different positions in the checks below.
    Ref<SpawnPool> pool = MakePool("Fx", Vector3(5.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Flash");
    Ref<Transform> instance = pool->Spawn(prefab);
    ASSERT_TRUE(instance);
    Ref<PrefabPool> made = pool->FindPrefabPool(prefab);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_TotalCount(), 1);
    EXPECT_EQ(made->get_ownerPool(), pool.Get());
    // Created at the group's place while preloading, then reused at exactly the origin.
    EXPECT_TRUE(Near(instance->get_position(), Vector3()));
    // The number is a three-digit count of the prefab pool's instances in order of creation; the
    // second one below gets 002.
    EXPECT_EQ(instance->get_name(), "Flash(Clone)001");
    EXPECT_EQ(pool->get_prefabs()->Get("Flash").Get(), prefab->get_transform().Get());
    EXPECT_EQ(pool->GetPrefab(instance).Get(), prefab->get_transform().Get());
    EXPECT_EQ(pool->GetPrefab(instance->get_gameObject()).Get(), prefab.Get());
    // The lookup goes from an instance to its prefab. The prefab is not an instance of itself, so
    // the result is null.
    EXPECT_FALSE(pool->GetPrefab(prefab->get_transform()));

    // A second spawn finds nothing despawned and creates at the group when asked for zero and identity.
    Ref<Transform> second = pool->Spawn(prefab);
    EXPECT_TRUE(Near(second->get_position(), Vector3(5.0f, 0.0f, 0.0f)));
    EXPECT_EQ(second->get_name(), "Flash(Clone)002");
}

TEST_F(DovrimSpawnPool, ParentingFollowsTheGivenParentTheGroupOrNothing)
{
    Ref<SpawnPool> pool = MakePool("Parts");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Bolt");
    AddPrefabPool(pool, prefab, 1);
    Ref<Transform> holder = QuarnEngine::GameObject::New("Holder")->get_transform();
    holder->set_position(Vector3(3.0f, 0.0f, 0.0f));

    // The position is in world space: with the holder at x = 3, an instance placed locally at 4
    // would end up at 7, not at 4.
    Ref<Transform> held = pool->Spawn(prefab, Vector3(4.0f, 0.0f, 0.0f), Quaternion::get_identity(), holder);
    EXPECT_EQ(held->get_parent().Get(), holder.Get());
    EXPECT_TRUE(Near(held->get_position(), Vector3(4.0f, 0.0f, 0.0f)));

    // This overload takes the parent to move the instance to as it is despawned, here back from
    // the holder to the group.
    pool->Despawn(held, pool->get_group());
    EXPECT_EQ(held->get_parent().Get(), pool->get_group().Get());

    // With this set, neither the despawn nor the next spawn touches the parent, so the instance is
    // still under the holder when it comes back.
    pool->noReparent = true;
    Ref<Transform> loose = pool->Spawn(prefab);
    loose->SetParent(holder, true);
    pool->Despawn(loose);
    Ref<Transform> reused = pool->Spawn(prefab);
    EXPECT_EQ(reused.Get(), loose.Get());
    EXPECT_EQ(reused->get_parent().Get(), holder.Get());
}

TEST_F(DovrimSpawnPool, NewInstancesTakeTheGroupsLayerThroughoutAndUnitScaleWhenAsked)
{
    struct Case
    {
        const char* name;
        bool flags;
        int32_t layer;
        float scale;
    };
    // Both flags change together. Without them the instance keeps the prefab's scale of 2 and
    // layer 0; with them it gets scale 1 and the group's layer 5.
    for (const Case& c : {Case{"Plain", false, 0, 2.0f}, Case{"Flagged", true, 5, 1.0f}})
    {
        Ref<SpawnPool> pool = MakePool(c.name);
        // The layer and the flags are set before the first spawn, because that spawn creates the
        // instance and they apply to new instances.
        pool->get_gameObject()->set_layer(5);
        pool->scaleToOne = c.flags;
        pool->useGroupLayer = c.flags;
        Ref<QuarnEngine::GameObject> prefab = MakePrefab(std::string(c.name) + "Leaf");
        prefab->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
        Ref<Transform> instance = pool->Spawn(prefab);
        EXPECT_TRUE(Near(instance->get_localScale(), Vector3(c.scale, c.scale, c.scale))) << c.name;
        EXPECT_EQ(instance->get_gameObject()->get_layer(), c.layer) << c.name;
        // The child is checked too, since setting the layer on the root alone would leave it on
        // layer 0.
        EXPECT_EQ(instance->GetChild(0)->get_gameObject()->get_layer(), c.layer) << c.name;
    }
}

TEST_F(DovrimSpawnPool, ByNameSpawningUsesThePrefabDictionaryAndAnUnknownNameRaises)
{
    Ref<SpawnPool> pool = MakePool("Named");
    Ref<QuarnEngine::GameObject> rock = MakePrefab("Rock");
    Ref<QuarnEngine::GameObject> twin = MakePrefab("Rock");
    AddPrefabPool(pool, rock, 1);
    // A second prefab of the same name fails with the duplicate-key error after its prefab pool was
    // appended: the pool lists it, unpreloaded, while the name still leads to the first prefab.
    EXPECT_THROW(AddPrefabPool(pool, twin, 1), System::ArgumentException);
    EXPECT_EQ(pool->get_prefabPools()->Count(), 2);
    ASSERT_TRUE(pool->FindPrefabPool(twin));
    EXPECT_EQ(pool->FindPrefabPool(twin)->get_TotalCount(), 0);
    // The same prefab twice is a general error that changes nothing.
    EXPECT_THROW(AddPrefabPool(pool, rock, 1), System::Exception);
    EXPECT_EQ(pool->get_prefabPools()->Count(), 2);

    Ref<Transform> spawned = pool->Spawn("Rock", Vector3(1.0f, 1.0f, 0.0f), Quaternion::get_identity());
    // Both prefabs are called "Rock", so only comparing the source transform proves that the name
    // led to the first one.
    EXPECT_EQ(pool->GetPrefab(spawned).Get(), rock->get_transform().Get());
    try
    {
        pool->Spawn("Pebble");
        // Reached only when the spawn did not throw; without it, a missing exception would let the
        // test pass.
        ADD_FAILURE() << "no error for an unknown prefab name";
    }
    catch (const System::Collections::Generic::KeyNotFoundException& error)
    {
        EXPECT_NE(error.GetMessage().find("\"Pebble\""), std::string::npos) << error.GetMessage();
        // The message also lists the names the pool knows. "Rock" appears once, although two
        // prefab pools exist, because the second never entered the dictionary.
        EXPECT_NE(error.GetMessage().find("[Rock]"), std::string::npos) << error.GetMessage();
    }
}

TEST_F(DovrimSpawnPool, TimedDespawnsWaitTheirTimeAndStandDownWhenDespawnedMeanwhile)
{
    Ref<SpawnPool> pool = MakePool("Timed");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Puff");
    // Three instances are preloaded, one for each way of despawning tested below.
    AddPrefabPool(pool, prefab, 3);
    Ref<Transform> atOnce = pool->Spawn(prefab);
    Ref<Transform> later = pool->Spawn(prefab);
    Ref<Transform> early = pool->Spawn(prefab);

    // A delay of zero despawns within the call itself; the check follows before any frame is
    // stepped.
    pool->Despawn(atOnce, 0.0f);
    EXPECT_FALSE(pool->IsInstanceSpawned(atOnce));
    pool->Despawn(later, 0.1f);
    pool->Despawn(early, 0.1f);
    // Overtakes the timed despawn requested one line earlier, which is still pending for this
    // instance.
    pool->Despawn(early);
    // The 0.1 s delay has to end between the third and the sixth frame, so a change to the
    // harness's frame time can break these two checks.
    harness.StepFrames(3);
    EXPECT_TRUE(pool->IsInstanceSpawned(later));
    harness.StepFrames(3);
    EXPECT_FALSE(pool->IsInstanceSpawned(later));
    EXPECT_EQ(NotesOf(later)->despawnedCount, 1);
    // The timed despawn of the instance despawned early ended quietly: no already-despawned error.
    EXPECT_EQ(NotesOf(early)->despawnedCount, 1);
    EXPECT_EQ(harness.Log().CountContaining("despawned already"), 0u);
}

TEST_F(DovrimSpawnPool, DestroyingAPoolDestroysEveryInstanceAndDespawnAllEmptiesTheList)
{
    Ref<SpawnPool> pool = MakePool("Gone");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Crate");
    Ref<PrefabPool> crates = AddPrefabPool(pool, prefab, 3);
    Ref<Transform> a = pool->Spawn(prefab);
    Ref<Transform> b = pool->Spawn(prefab);
    pool->DespawnAllInstances();
    EXPECT_EQ(pool->get_Count(), 0);
    EXPECT_EQ(NotesOf(a)->despawnedCount + NotesOf(b)->despawnedCount, 2);
    // One instance is spawned again so that the teardown meets both kinds: one spawned and two
    // despawned.
    Ref<Transform> held = pool->Spawn(prefab);
    // A copy of the list, taken before the teardown empties the prefab pool, so the references
    // remain available for the checks.
    const std::vector<Ref<Transform>> all = crates->get_despawned()->Items();

    EXPECT_TRUE(Dovrim::Pools()->Destroy("Gone"));
    harness.StepFrame();
    EXPECT_FALSE(ObjectPool::IsAlive(held));
    for (const Ref<Transform>& instance : all)
        EXPECT_FALSE(ObjectPool::IsAlive(instance));
    EXPECT_EQ(crates->get_TotalCount(), 0);
    EXPECT_EQ(crates->get_ownerPool(), nullptr);
}

TEST_F(DovrimSpawnPool, OptionsFromDataBecomePrefabPoolsAtWakeAndAnEntryWithoutPrefabIsSkipped)
{
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Star");
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("SkyPool(Clone)");
    // Inactive while the component is added and filled, so that the wake runs only at
    // SetActive(true) and finds the options in place.
    owner->SetActive(false);
    Ref<SpawnPool> pool = owner->AddComponent<SpawnPool>();
    Ref<PrefabPool> stars = scripting::MakeRef<PrefabPool>();
    stars->prefab = prefab->get_transform();
    stars->preloadAmount = 2;
    pool->prefabPoolOptions->Add(stars);
    pool->prefabPoolOptions->Add(scripting::MakeRef<PrefabPool>());
    pool->logActivity = true;
    owner->SetActive(true);

    // The registry name is the object's name without "(Clone)" and "Pool": "SkyPool(Clone)"
    // becomes "Sky".
    ASSERT_EQ(Dovrim::Pools()->Get("Sky").Get(), pool.Get());
    EXPECT_EQ(pool->get_prefabPools()->Count(), 1);
    EXPECT_EQ(stars->get_TotalCount(), 2);
    EXPECT_EQ(stars->get_prefabObject().Get(), prefab.Get());
    EXPECT_EQ(harness.Log().CountContaining("has no prefab and is skipped"), 1u);
    EXPECT_EQ(harness.Log().CountContaining("preloading 2 of \"Star\""), 1u);

    // Options that list one prefab twice: the second is refused, the failure ends the wake and the pool
    // is never registered.
    Ref<QuarnEngine::GameObject> doubled = QuarnEngine::GameObject::New("TwicePool");
    doubled->SetActive(false);
    Ref<SpawnPool> twice = doubled->AddComponent<SpawnPool>();
    for (int i = 0; i < 2; ++i)
    {
        Ref<PrefabPool> option = scripting::MakeRef<PrefabPool>();
        option->prefab = prefab->get_transform();
        twice->prefabPoolOptions->Add(option);
    }
    harness.Log().ExpectError("has a prefab pool for the prefab \"Star\" already");
    doubled->SetActive(true);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(Dovrim::Pools()->Contains("Twice"));
    // The first option was accepted before the second failed, and it stays in the list.
    EXPECT_EQ(twice->get_prefabPools()->Count(), 1);
    // Its teardown unregisters a pool the registry never had, which the registry reports.
    harness.Log().ExpectError("Cannot unregister the pool \"Twice\"");
    // Destroys within the call, so the teardown's error is already logged when the next line
    // checks for it.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(doubled));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(DovrimSpawnPool, APlacedItemIsAdoptedAtStartAsDespawnedOrSpawned)
{
    Ref<SpawnPool> pool = MakePool("Props");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Barrel");
    // Nothing is preloaded, so the total count further down consists of adopted items alone.
    Ref<PrefabPool> barrels = AddPrefabPool(pool, prefab, 0);
    Ref<Transform> shelf = QuarnEngine::GameObject::New("Shelf")->get_transform();

    struct Case
    {
        const char* name;
        const char* poolName;
        bool startDespawned;
        bool keepParent;
    };
    std::vector<Ref<Transform>> placed;
    // "Stored" is to be despawned and moved to the group, "Standing" stays active under its shelf,
    // and "Lost" names a pool that does not exist.
    const std::vector<Case> cases = {{"Stored", "Props", true, false}, {"Standing", "Props", false, true}, {"Lost", "Nowhere", true, false}};
    for (const Case& c : cases)
    {
        Ref<QuarnEngine::GameObject> item = QuarnEngine::GameObject::New(c.name);
        item->get_transform()->SetParent(shelf, true);
        Ref<ObjectPool::PreRuntimePoolItem> marker = item->AddComponent<ObjectPool::PreRuntimePoolItem>();
        marker->poolName = c.poolName;
        marker->sourcePrefabName = "Barrel";
        marker->startDespawned = c.startDespawned;
        marker->keepParent = c.keepParent;
        placed.push_back(item->get_transform());
    }
    harness.Log().ExpectError("\"Lost\" names the pool \"Nowhere\"");
    // Adoption happens in this frame, not when the component is added, so the marker's fields can
    // be filled in after AddComponent.
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());

    const Ref<Transform>& stored = placed[0];
    // Adopted items are renamed with the same running number as created instances, but without
    // "(Clone)". "Lost" was not adopted and keeps its plain name.
    EXPECT_EQ(stored->get_name(), "Stored001");
    EXPECT_FALSE(stored->get_gameObject()->get_activeSelf());
    EXPECT_EQ(stored->get_parent().Get(), pool->get_group().Get());
    const Ref<Transform>& standing = placed[1];
    EXPECT_EQ(standing->get_name(), "Standing002");
    EXPECT_TRUE(standing->get_gameObject()->get_activeSelf());
    EXPECT_EQ(standing->get_parent().Get(), shelf.Get());
    EXPECT_TRUE(pool->IsInstanceSpawned(standing));
    const Ref<Transform>& lost = placed[2];
    EXPECT_EQ(lost->get_name(), "Lost");
    EXPECT_TRUE(lost->get_gameObject()->get_activeSelf());
    EXPECT_EQ(barrels->get_TotalCount(), 2);

    // Adopted instances are reused like any other: the stored one first, with no new copy made.
    pool->Despawn(standing);
    // The placed items are bare objects without the notes component, so despawning must also work
    // where nothing receives the message.
    EXPECT_FALSE(NotesOf(standing));
    Ref<Transform> reused = pool->Spawn(prefab);
    // Both items are despawned by now; the one despawned earlier is handed out first.
    EXPECT_EQ(reused.Get(), stored.Get());
    EXPECT_EQ(barrels->get_TotalCount(), 2);

    // A null instance throws, while an unknown prefab name is only logged, as the next call shows.
    EXPECT_THROW(pool->AdoptInstance(nullptr, "Barrel", true, true), System::ArgumentNullException);
    harness.Log().ExpectError("no prefab pool for the prefab \"Keg\"");
    pool->AdoptInstance(lost, "Keg", true, true);
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace dovrimtest
