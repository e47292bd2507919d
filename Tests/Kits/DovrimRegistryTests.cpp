// The pool registry: names derived at wake, creation on an owner, refused duplicates, created
// callbacks, destruction within a frame, and the read-only views of the registry, the prefab
// dictionary and a pool's spawned list. Also the listing of the kit's stored classes.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DovrimTestSupport.h"
#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"
#include "Scripts/Kits/Dovrim/PrefabDictionary.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace dovrimtest
{
namespace
{
using scripting::Ref;
using ObjectPool::Dovrim;
using ObjectPool::PoolCreatedCallback;
using ObjectPool::SpawnPool;

// Adds nothing to the scene fixture; its own type gives these tests a suite name of their own,
// which GoogleTest takes from the class.
class DovrimRegistry : public DovrimSceneTest
{
};

TEST_F(DovrimRegistry, CreateNamesTheObjectWithPoolAndRegistersTheNameWithoutIt)
{
    struct Case
    {
        const char* requested;
        const char* objectName;
        const char* registered;
    };
    // "Pool" is always appended for the object's name, and the registered name is then cleaned of
    // every "Pool" and of "(Clone)": "BulletPool" makes the object "BulletPoolPool" and registers
    // "Bullet".
    for (const Case& c : {Case{"Enemy", "EnemyPool", "Enemy"}, Case{"BulletPool", "BulletPoolPool", "Bullet"}, Case{"Spark(Clone)", "Spark(Clone)Pool", "Spark"}})
    {
        Ref<SpawnPool> pool = Dovrim::Pools()->Create(c.requested);
        ASSERT_TRUE(pool) << c.requested;
        EXPECT_EQ(pool->get_gameObject()->get_name(), c.objectName);
        EXPECT_EQ(pool->poolName, c.registered);
        // A new pool's group is its own transform.
        EXPECT_EQ(pool->get_group().Get(), pool->get_transform().Get());
        Ref<SpawnPool> found;
        ASSERT_TRUE(Dovrim::Pools()->TryGet(c.registered, found)) << c.requested;
        EXPECT_EQ(found.Get(), pool.Get());
    }
    // Counts the whole registry, so it holds only if no pool was registered before this test
    // began.
    EXPECT_EQ(Dovrim::Pools()->get_Count(), 3);
    // Names are exact and case-sensitive.
    EXPECT_FALSE(Dovrim::Pools()->Contains("enemy"));
}

TEST_F(DovrimRegistry, CreateOnAnOwnerKeepsTheOwnersNameAndRefusesATakenCleanedName)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Spawner");
    // With an owner, the pool's name comes from the requested text and not from the object:
    // "ShotPool" is cleaned to "Shot" while the object remains "Spawner".
    Ref<SpawnPool> pool = Dovrim::Pools()->Create("ShotPool", owner);
    ASSERT_TRUE(pool);
    EXPECT_EQ(owner->get_name(), "Spawner");
    EXPECT_EQ(pool->poolName, "Shot");
    EXPECT_EQ(harness.Log().CountContaining("\"ShotPool\" has the word \"Pool\" taken out"), 1u);

    Ref<QuarnEngine::GameObject> second = QuarnEngine::GameObject::New("Other");
    // "Shot" is taken because the first pool was cleaned to it. The refusal comes before the
    // component is added, so the second object is left without a pool.
    EXPECT_FALSE(Dovrim::Pools()->Create("Shot", second));
    EXPECT_FALSE(second->GetComponent<SpawnPool>());
    EXPECT_EQ(second->get_name(), "Other");
    EXPECT_EQ(harness.Log().CountContaining("A pool named \"Shot\" exists already"), 1u);
    // Without an owner the name is still checked first: a taken name refuses before the owner is
    // touched, and a free one fails on the missing owner as any use of a null reference does.
    EXPECT_FALSE(Dovrim::Pools()->Create("Shot", nullptr));
    EXPECT_THROW(Dovrim::Pools()->Create("Loose", nullptr), System::NullReferenceException);
    // The failed creation must leave no entry behind under the free name.
    EXPECT_FALSE(Dovrim::Pools()->Contains("Loose"));
}

TEST_F(DovrimRegistry, ASecondPoolOfATakenNameStaysOutAndItsTeardownLeavesTheFirstRegistered)
{
    Ref<SpawnPool> first = Dovrim::Pools()->Create("Enemy");
    // The expected error is announced before the step that logs it and checked after, here and in
    // the tests below.
    harness.Log().ExpectError("A pool named \"Enemy\" is registered already");
    // Unlike creation on an owner, this still returns a pool: the object is made first, and the
    // clash shows only when it wakes and its name is cleaned to "Enemy".
    Ref<SpawnPool> second = Dovrim::Pools()->Create("EnemyPool");
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Compares the objects, since a lookup by name alone would succeed for either pool.
    EXPECT_EQ(Dovrim::Pools()->Get("Enemy").Get(), first.Get());

    // The refused pool's teardown must not take the name from the pool that holds it.
    harness.Log().ExpectError("Cannot unregister the pool \"Enemy\"");
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(second->get_gameObject()), 0.0f);
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(Dovrim::Pools()->Get("Enemy").Get(), first.Get());
}

TEST_F(DovrimRegistry, CreatedCallbacksFireForEveryRegistrationOfTheirNameOnly)
{
    std::vector<std::string> calls;
    // The label is captured by value because the parameter is gone when the callback runs. The
    // calls vector is captured by reference, so it has to outlive every use of the callback.
    auto note = [&](const char* label) {
        return PoolCreatedCallback::FromFunction([&calls, label](Ref<SpawnPool> pool) { calls.push_back(std::string(label) + ":" + pool->poolName); });
    };
    Ref<PoolCreatedCallback> a = note("a");
    Ref<PoolCreatedCallback> b = note("b");
    Dovrim::Pools()->AddCreatedCallback("Coin", a);
    Dovrim::Pools()->AddCreatedCallback("Coin", b);
    Dovrim::Pools()->AddCreatedCallback("Gem", note("gem"));

    Ref<SpawnPool> coin = Dovrim::Pools()->Create("Coin");
    // Callbacks of one name run in the order they were added, and the one for "Gem" stays silent.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Coin", "b:Coin"}));

    // Added after its pool registered: not called until another pool of the name registers.
    calls.clear();
    Ref<PoolCreatedCallback> late = note("late");
    Dovrim::Pools()->AddCreatedCallback("Coin", late);
    EXPECT_TRUE(calls.empty());
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(coin->get_gameObject()), 0.0f);
    // The name is freed only by the pool's teardown in this frame; without the step the second
    // "Coin" would be refused as a duplicate.
    harness.StepFrame();
    Dovrim::Pools()->Create("Coin");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Coin", "b:Coin", "late:Coin"}));

    // A list emptied by removals stays and calls nothing.
    calls.clear();
    // Removal goes by the callback object itself, which is why the three references were kept.
    for (const Ref<PoolCreatedCallback>& callback : {a, b, late})
        Dovrim::Pools()->RemoveCreatedCallback("Coin", callback);
    // The key stays with an empty list. That sets "Coin" apart from "Nugget" below, which never
    // had a list and therefore raises.
    EXPECT_EQ(Dovrim::Pools()->GetCreatedCallbacks().count("Coin"), 1u);
    Dovrim::Pools()->DestroyAll();
    // DestroyAll has emptied the registry already, so the pool's teardown in the next frame finds
    // no "Coin" to take out and logs this.
    harness.Log().ExpectError("Cannot unregister the pool \"Coin\"");
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    Dovrim::Pools()->Create("Coin");
    EXPECT_TRUE(calls.empty());

    try
    {
        Dovrim::Pools()->RemoveCreatedCallback("Nugget", a);
        ADD_FAILURE() << "no error for a name without callbacks";
    }
    catch (const System::Collections::Generic::KeyNotFoundException& error)
    {
        EXPECT_NE(error.GetMessage().find("Nugget"), std::string::npos) << error.GetMessage();
    }
    // The callback holds a reference to the local calls vector, so it must not stay registered
    // after this test returns.
    Dovrim::Pools()->RemoveCreatedCallback("Gem", Dovrim::Pools()->GetCreatedCallbacks().at("Gem"));
}

TEST_F(DovrimRegistry, DestroyTakesEffectLaterInTheFrameAndAnUnknownNameIsAnError)
{
    Ref<SpawnPool> pool = Dovrim::Pools()->Create("Smoke");
    EXPECT_TRUE(Dovrim::Pools()->Destroy("Smoke"));
    // Destroy by name only schedules the destruction. The entry goes with the teardown during the
    // frame, whereas DestroyAll empties the registry at once.
    EXPECT_TRUE(Dovrim::Pools()->Contains("Smoke"));
    harness.StepFrame();
    EXPECT_FALSE(Dovrim::Pools()->Contains("Smoke"));
    EXPECT_FALSE(ObjectPool::IsAlive(pool));

    harness.Log().ExpectError("Cannot destroy the pool \"Smoke\"");
    // A missing name gives false and a logged error, not an exception, unlike Get.
    EXPECT_FALSE(Dovrim::Pools()->Destroy("Smoke"));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(DovrimRegistry, APoolMadeAfterDestroyAllInTheSameFrameKeepsItsName)
{
    Ref<SpawnPool> oldHit = Dovrim::Pools()->Create("Hit");
    Ref<SpawnPool> oldDust = Dovrim::Pools()->Create("Dust");
    Dovrim::Pools()->DestroyAll();
    EXPECT_EQ(Dovrim::Pools()->get_Count(), 0);
    // The old "Hit" component still exists at this point, but its name is free, so the new pool
    // registers without a clash.
    Ref<SpawnPool> newHit = Dovrim::Pools()->Create("Hit");
    EXPECT_EQ(Dovrim::Pools()->Get("Hit").Get(), newHit.Get());

    // The old pools' teardowns find no entry of their own: they report it and the new pool stays.
    harness.Log().ExpectError("Cannot unregister the pool \"Hit\"");
    harness.Log().ExpectError("Cannot unregister the pool \"Dust\"");
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(Dovrim::Pools()->Get("Hit").Get(), newHit.Get());
    // Only the components went; their objects (the groups) stay.
    EXPECT_FALSE(ObjectPool::IsAlive(oldDust));
    EXPECT_FALSE(ObjectPool::IsAlive(oldHit));
    // Asks for "DustPool" because only "Hit" was made anew: a search for "HitPool" could find the
    // new pool's object and prove nothing about the old one.
    EXPECT_TRUE(QuarnEngine::GameObject::Find("DustPool"));
}

TEST_F(DovrimRegistry, GetOfAnUnknownNameNamesItAndListsTheRegistry)
{
    // The registry lives as long as the process, and a new pool takes the slot the last pool to leave
    // it had, as the dictionary does: emptied at once, it lists the pools below in their order.
    ASSERT_EQ(Dovrim::Pools()->get_Count(), 0);
    Dovrim::Pools()->DestroyAll();
    Dovrim::Pools()->Create("Alpha");
    Dovrim::Pools()->Create("Beta");
    EXPECT_EQ(Dovrim::Pools()->ToString(), "[Alpha, Beta]");
    // Caught by hand because the message is checked too: it has to name the unknown pool in quotes
    // and list the registered ones.
    try
    {
        Dovrim::Pools()->Get("Gamma");
        ADD_FAILURE() << "no error for an unknown pool";
    }
    catch (const System::Collections::Generic::KeyNotFoundException& error)
    {
        EXPECT_NE(error.GetMessage().find("\"Gamma\""), std::string::npos) << error.GetMessage();
        EXPECT_NE(error.GetMessage().find("[Alpha, Beta]"), std::string::npos) << error.GetMessage();
    }
}

TEST_F(DovrimRegistry, ReadOnlyViewsRefuseEveryChangeAndKeepTheirContents)
{
    Ref<SpawnPool> pool = MakePool("View");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Orb");
    AddPrefabPool(pool, prefab, 1);
    Ref<QuarnEngine::Transform> instance = pool->Spawn(prefab);
    Ref<QuarnEngine::Transform> prefabTransform = prefab->get_transform();
    auto registry = Dovrim::Pools();
    auto dictionary = pool->get_prefabs();
    auto array = scripting::Array<Ref<SpawnPool>>::New(4);
    auto transforms = scripting::Array<Ref<QuarnEngine::Transform>>::New(4);

    // Each entry pairs a label for failure messages with one call that must raise. Some only read,
    // such as the registry's keys or the pool's IndexOf and Contains: the views do not support
    // those either. The lambdas capture by reference and run in the loop below, while the locals
    // are still alive.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"registry add", [&] { registry->Add("X", pool); }},
        {"registry remove", [&] { registry->Remove("View"); }},
        {"registry set", [&] { registry->Set("View", pool); }},
        {"registry clear", [&] { registry->Clear(); }},
        {"registry pair", [&] { registry->ContainsPair("View", pool); }},
        {"registry copy", [&] { registry->CopyTo(array, 0); }},
        {"registry keys", [&] { registry->Keys(); }},
        {"registry values", [&] { registry->Values(); }},
        {"dictionary add", [&] { dictionary->Add("X", prefabTransform); }},
        {"dictionary remove", [&] { dictionary->Remove("Orb"); }},
        {"dictionary set", [&] { dictionary->Set("Orb", prefabTransform); }},
        {"dictionary clear", [&] { dictionary->Clear(); }},
        {"dictionary pair", [&] { dictionary->ContainsPair("Orb", prefabTransform); }},
        {"dictionary copy", [&] { dictionary->CopyTo(transforms, 0); }},
        {"list add", [&] { pool->Add(instance); }},
        {"list remove", [&] { pool->Remove(instance); }},
        {"list set", [&] { pool->SetItem(0, instance); }},
        {"list index", [&] { pool->IndexOf(instance); }},
        {"list insert", [&] { pool->Insert(0, instance); }},
        {"list remove at", [&] { pool->RemoveAt(0); }},
        {"list contains", [&] { pool->Contains(instance); }},
        {"list clear", [&] { pool->Clear(); }},
    };
    for (const auto& [name, change] : changes)
    {
        // Only NotImplementedException is accepted; another exception type would leave the loop
        // and fail the test.
        try
        {
            change();
            ADD_FAILURE() << name << " was allowed";
        }
        catch (const System::NotImplementedException& error)
        {
            EXPECT_FALSE(error.GetMessage().empty()) << name;
        }
    }
    EXPECT_TRUE(registry->get_IsReadOnly());
    EXPECT_TRUE(dictionary->get_IsReadOnly());
    EXPECT_TRUE(pool->get_IsReadOnly());
    EXPECT_TRUE(registry->Contains("View"));
    EXPECT_EQ(dictionary->get_Count(), 1);
    ASSERT_EQ(pool->get_Count(), 1);
    // The one spawned instance is still in its place after all the refused calls.
    EXPECT_EQ(pool->Item(0).Get(), instance.Get());
    EXPECT_THROW(pool->Item(1), System::ArgumentOutOfRangeException);
    // The array has four slots and the pool one instance: starting at 3 it just fits, while
    // starting at 4 leaves no room and raises.
    pool->CopyTo(transforms, 3);
    EXPECT_EQ((*transforms)[3].Get(), instance.Get());
    EXPECT_THROW(pool->CopyTo(transforms, 4), System::ArgumentException);
    // With a single spawned instance the text is just its name, without brackets or a separator.
    EXPECT_EQ(pool->ToString(), instance->get_name());
}

TEST_F(DovrimRegistry, ThePrefabDictionarysNamesPrefabsAndEntriesAreLiveViewsOfItsMap)
{
    Ref<SpawnPool> pool = MakePool("Live");
    const Ref<ObjectPool::PrefabDictionary> dictionary = pool->get_prefabs();
    // Views taken before anything is added.
    const Ref<ObjectPool::PrefabDictionary::NameView> names = dictionary->Names();
    const Ref<ObjectPool::PrefabDictionary::PrefabView> prefabs = dictionary->Prefabs();
    const Ref<ObjectPool::PrefabDictionary::EntryView> entries = dictionary->Entries();
    EXPECT_EQ(names->get_Count(), 0);

    Ref<QuarnEngine::GameObject> orb = MakePrefab("Orb");
    Ref<QuarnEngine::GameObject> gem = MakePrefab("Gem");
    AddPrefabPool(pool, orb, 1);
    AddPrefabPool(pool, gem, 1);
    // Walks the one entry view taken at the start, so a changed result shows that the view follows
    // the map. An entry whose transform is not the orb's is labelled as the gem.
    const auto entryNames = [&] {
        std::vector<std::string> seen;
        entries->ForEach([&](const ObjectPool::PrefabDictionary::PrefabEntry& entry) {
            seen.push_back(entry.key + (entry.value.Get() == orb->get_transform().Get() ? "=orb" : "=gem"));
        });
        return seen;
    };
    EXPECT_EQ(names->Items(), (std::vector<std::string>{"Orb", "Gem"}));
    ASSERT_EQ(prefabs->get_Count(), 2);
    EXPECT_EQ(prefabs->Items()[1].Get(), gem->get_transform().Get());
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Orb=orb", "Gem=gem"}));

    // RemovePrefab, AddPrefab and ClearAll do change the map, unlike the dictionary's Remove, Add
    // and Clear, which raise.
    EXPECT_TRUE(dictionary->RemovePrefab("Orb"));
    EXPECT_EQ(names->Items(), (std::vector<std::string>{"Gem"}));
    EXPECT_EQ(prefabs->get_Count(), 1);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Gem=gem"}));

    // Changing the map while a view walks it is refused, as the map's own walk refuses it.
    EXPECT_THROW(names->ForEach([&](const std::string&) { dictionary->AddPrefab("Late", orb->get_transform()); }),
                 System::InvalidOperationException);
    dictionary->ClearAll();
    // The views remain usable after the map is emptied and report nothing; none has to be fetched
    // again.
    EXPECT_EQ(names->get_Count(), 0);
    EXPECT_TRUE(prefabs->Items().empty());
    EXPECT_TRUE(entryNames().empty());
}

TEST_F(DovrimRegistry, InstanceHooksReplaceTheEngineAndAPoolsOwnHooksComeFirst)
{
    int globalMade = 0;
    int poolMade = 0;
    std::vector<std::string> destroyed;
    ObjectPool::InstanceHooks::instantiateHook = ObjectPool::InstantiateHook::FromFunction(
        [&](Ref<QuarnEngine::GameObject> prefab, QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation) {
            ++globalMade;
            // Instantiate hands back the general object type, while the hook must return a game
            // object, hence the cast.
            return Ref<QuarnEngine::GameObject>(dynamic_cast<QuarnEngine::GameObject*>(
                QuarnEngine::Object::Instantiate(Ref<QuarnEngine::Object>(prefab), position, rotation).Get()));
        });
    ObjectPool::InstanceHooks::destroyHook = ObjectPool::DestroyHook::FromFunction([&](Ref<QuarnEngine::GameObject> instance) {
        destroyed.push_back(instance->get_name());
        // The hook takes the place of the engine's destruction, so it has to destroy the instance
        // itself; recording the name alone would leave the object in the scene.
        QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(instance), 0.0f);
    });
    Ref<SpawnPool> plain = MakePool("Plain");
    Ref<SpawnPool> own = MakePool("Own");
    own->instantiateHook = ObjectPool::InstantiateHook::FromFunction(
        [&](Ref<QuarnEngine::GameObject> prefab, QuarnEngine::Vector3, QuarnEngine::Quaternion) {
            ++poolMade;
            Ref<QuarnEngine::GameObject> made = QuarnEngine::GameObject::New(prefab->get_name() + "Made");
            return made;
        });
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Leaf");
    AddPrefabPool(plain, prefab, 2);
    AddPrefabPool(own, prefab, 3);
    // The plain pool's two preloads go through the shared hook. The other pool's three go to its
    // own hook alone, otherwise the shared count would be 5.
    EXPECT_EQ(globalMade, 2);
    EXPECT_EQ(poolMade, 3);
    Dovrim::Pools()->Destroy("Plain");
    harness.StepFrame();
    // Destroying the plain pool sends its two preloaded instances through the shared destroy hook;
    // the other pool still stands and adds nothing.
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST(DovrimDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    // The kit names its library itself; stored data knows it under the same texts.
    EXPECT_STREQ(ObjectPool::kObjectPoolLibrary.assembly, FsmStoredNames::kObjectPoolKit.assembly);
    EXPECT_STREQ(ObjectPool::kObjectPoolLibrary.nameSpace, FsmStoredNames::kObjectPoolKit.nameSpace);
    // Limited to the kit's own assembly, so classes of other libraries cannot change the result.
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kObjectPoolKit.assembly});
    std::ifstream file(QUARN_DOVRIM_LISTING_PATH);
    // The failure message carries the full current listing, from which the missing file can be
    // written.
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    // An empty comparison result means that the two listings agree; otherwise the text tells the
    // differences.
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
} // namespace
} // namespace dovrimtest
