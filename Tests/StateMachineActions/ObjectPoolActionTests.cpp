// The object pool's state actions, run in machines on the headless player: pool creation and lookups,
// prefab pools, counts, destruction, spawning and despawning, with their events and stored results.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/StateMachine/Actions/ObjectPool/PoolActions.h"

namespace actiontest
{
namespace
{
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using ObjectPool::Dovrim;
using ObjectPool::SpawnPool;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;

// Shared ground for the pool tests: it builds actions with their defaults, runs each in a small
// machine whose end state names the event that was sent, and checks after every test that the pool
// registry is empty.
class ObjectPoolActions : public ActionSceneTest
{
protected:
    // The base teardown has to come first: tests leave their pools registered, and the registry is
    // expected to be empty only once the scene is gone. It is reached through a static call and
    // outlives a test, so a leftover pool would show up in the next test's counts.
    void TearDown() override
    {
        ActionSceneTest::TearDown();
        EXPECT_EQ(Dovrim::Pools()->get_Count(), 0) << Dovrim::Pools()->ToString();
    }

    // Defaults are restored before the action is handed out, so a test sets just the fields it
    // cares about; restoring them later would wipe those settings.
    template<class A>
    static Ref<A> Fresh()
    {
        Ref<A> action = scripting::MakeRef<A>();
        action->RestoreDefaults();
        return action;
    }
    // The action alone in state "Act"; OK, EXISTS, MISSING and FAIL lead to states of those names,
    // FINISHED to "Done".
    Ref<FsmInstance> Run(const Ref<FsmAction>& action, const std::string& host = "Host")
    {
        // The end states have no actions or transitions, so the machine rests where the first
        // event took it. An action that sends nothing and does not finish leaves it in Act, which
        // tests rely on as well.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {action}, {{"OK", "Ok"}, {"EXISTS", "Exists"}, {"MISSING", "Missing"}, {"FAIL", "Fail"}, {"FINISHED", "Done"}}},
                                                     {"Ok", {}, {}},
                                                     {"Exists", {}, {}},
                                                     {"Missing", {}, {}},
                                                     {"Fail", {}, {}},
                                                     {"Done", {}, {}}});
        // Starting the machine enters Act before this returns, so callers can read the state and
        // the stored results without stepping a frame.
        StartMachine(host, machine);
        return machine;
    }
    // A prefab here is an ordinary scene object; a pool treats it as one when it is passed to
    // Spawn or to a prefab pool.
    static GameObjectRef Prefab(const std::string& name) { return QuarnEngine::GameObject::New(name); }
    static Ref<SpawnPool> Pool(const std::string& name) { return Dovrim::Pools()->Create(name); }
};

// Four runs against one registry, whose order matters: the first creates the pool, the next two
// find it, and the last must leave the count at one.
TEST_F(ObjectPoolActions, PoolCreateMakesOrFindsAPoolAndChoosesItsEvent)
{
    Ref<PoolCreate> create = Fresh<PoolCreate>();
    create->poolName = FsmString::FromString("Enemies");
    create->dontDestroyOnLoad = FsmBool::FromBool(true);
    create->logMessages = FsmBool::FromBool(true);
    create->storePool = scripting::MakeRef<FsmObject>();
    create->storePoolObject = scripting::MakeRef<FsmGameObject>();
    create->alreadyExistsEvent = EventRef("EXISTS");
    create->createdEvent = EventRef("OK");
    Ref<FsmInstance> machine = Run(create);
    EXPECT_EQ(StateOf(machine.Get()), "Ok");
    Ref<SpawnPool> pool = Dovrim::Pools()->Get("Enemies");
    EXPECT_EQ(create->storePool->ReadValue().Get(), pool.Get());
    EXPECT_EQ(create->storePoolObject->ReadValue().Get(), pool->get_gameObject().Get());
    // The pool's object takes the pool's name with "Pool" added, so Enemies becomes EnemiesPool,
    // while lookups in the registry use the bare name.
    EXPECT_EQ(create->storePoolObject->ReadValue()->get_name(), "EnemiesPool");
    EXPECT_TRUE(pool->logActivity);
    EXPECT_TRUE(pool->get_surviveSceneLoad());

    // Found again: the already-exists event, and the flags overwritten.
    Ref<PoolCreate> again = Fresh<PoolCreate>();
    // logMessages is left at its default here, and the check after the run shows that this default
    // replaces the true written by the first action. Finding a pool is thus not a read-only
    // operation.
    again->poolName = FsmString::FromString("Enemies");
    again->alreadyExistsEvent = EventRef("EXISTS");
    again->createdEvent = EventRef("OK");
    EXPECT_EQ(StateOf(Run(again, "Again").Get()), "Exists");
    EXPECT_FALSE(pool->logActivity);

    // Without an already-exists event an existing pool counts as created.
    Ref<PoolCreate> plain = Fresh<PoolCreate>();
    // With no event for the existing case the action falls back to the created event, so a machine
    // that just needs the pool to be there can wire a single event.
    plain->poolName = FsmString::FromString("Enemies");
    plain->createdEvent = EventRef("OK");
    EXPECT_EQ(StateOf(Run(plain, "Plain").Get()), "Ok");
    EXPECT_EQ(Dovrim::Pools()->get_Count(), 1);

    // An empty name sends nothing and finishes.
    Ref<PoolCreate> empty = Fresh<PoolCreate>();
    // Both events are wired, so ending in Done shows that neither was sent and that FINISHED alone
    // moved the machine.
    empty->createdEvent = EventRef("OK");
    empty->failureEvent = EventRef("FAIL");
    EXPECT_EQ(StateOf(Run(empty, "Empty").Get()), "Done");
    EXPECT_EQ(Dovrim::Pools()->get_Count(), 1);
}

TEST_F(ObjectPoolActions, PoolCreatePrefabPoolCopiesItsSettingsAndStoresThePoolsSpawnedCount)
{
    Ref<SpawnPool> pool = Pool("Shots");
    // Two instances of another prefab are out in the scene; the preloaded ones wait despawned.
    GameObjectRef other = Prefab("Spark");
    // Spark has no prefab pool set up beforehand; spawning it is enough. Both instances stay out,
    // which makes the spawn pool's spawned count 2 before the action runs.
    pool->Spawn(other->get_transform());
    pool->Spawn(other->get_transform());
    GameObjectRef prefab = Prefab("Shot");
    Ref<PoolCreatePrefabPool> add = Fresh<PoolCreatePrefabPool>();
    add->poolName = FsmString::FromString("Shots");
    add->prefab = FsmGameObject::FromGameObject(prefab);
    // The limit, the cull threshold and the delay have different values, 8, 6 and 3, so a setting
    // copied into the wrong field would be noticed.
    add->limitInstances = FsmBool::FromBool(true);
    add->limitAmount = FsmInteger::FromInt(8);
    add->cullDespawned = FsmBool::FromBool(true);
    add->cullAbove = FsmInteger::FromInt(6);
    add->cullDelay = FsmInteger::FromInt(3);
    add->successEvent = EventRef("OK");
    add->failureEvent = EventRef("FAIL");
    EXPECT_EQ(StateOf(Run(add).Get()), "Ok");
    Ref<ObjectPool::PrefabPool> made = pool->FindPrefabPool(prefab);
    ASSERT_TRUE(made);
    // No preload amount is set, so these 5 instances come from the action's default. They wait
    // despawned, which is why the stored count below is still the 2 Sparks and not 7.
    EXPECT_EQ(made->get_TotalCount(), 5);
    EXPECT_EQ(add->preloadedAmount->ReadValue(), 2) << "the spawn pool's count of spawned instances";
    EXPECT_TRUE(made->limitInstances);
    EXPECT_EQ(made->limitAmount, 8);
    EXPECT_TRUE(made->cullingEnabled);
    EXPECT_EQ(made->cullAbove, 6);
    EXPECT_EQ(made->cullWaitSeconds, 3);

    // The same prefab again: the pool refuses; the action warns and fails.
    Ref<PoolCreatePrefabPool> twice = Fresh<PoolCreatePrefabPool>();
    twice->poolName = FsmString::FromString("Shots");
    twice->prefab = FsmGameObject::FromGameObject(prefab);
    // The already-exists event is wired but not sent: the action recognises instances and not the
    // prefab itself, so it goes on to the pool, is refused and ends in Fail.
    twice->alreadyExistsEvent = EventRef("EXISTS");
    twice->failureEvent = EventRef("FAIL");
    // Earlier runs may have logged as well; clearing first lets the counts of one below speak for
    // this run alone.
    harness.Log().Clear();
    EXPECT_EQ(StateOf(Run(twice, "Twice").Get()), "Fail");
    EXPECT_EQ(harness.Log().CountContaining("has a prefab pool for the prefab \"Shot\" already"), 1u);
    EXPECT_EQ(harness.Log().CountContaining("Pool registry entry: Shots"), 1u);

    // One of the pool's own instances given as the prefab, with an already-exists event.
    Ref<PoolCreatePrefabPool> instance = Fresh<PoolCreatePrefabPool>();
    instance->poolName = FsmString::FromString("Shots");
    // An instance the pool has spawned is recognised as belonging to it, so this run ends in
    // Exists where the prefab itself ended in Fail.
    instance->prefab = FsmGameObject::FromGameObject(pool->Spawn(prefab)->get_gameObject());
    instance->alreadyExistsEvent = EventRef("EXISTS");
    EXPECT_EQ(StateOf(Run(instance, "Instance").Get()), "Exists");
}

// The pool is looked for before the prefab matters, so the second case names a pool that exists in
// order to get as far as the missing prefab. The two problems are logged at different levels, an
// error for the pool and a warning for the prefab.
TEST_F(ObjectPoolActions, PoolCreatePrefabPoolReportsEachMissingPieceAndFails)
{
    Pool("Known");
    struct Case
    {
        const char* name;
        const char* poolName;
        bool withPrefab;
        FsmLogEntryKind kind;
        const char* line;
    };
    const std::vector<Case> cases = {{"NoPool", "Unknown", true, FsmLogEntryKind::Error, kPoolMissingMessage},
                                     {"NoPrefab", "Known", false, FsmLogEntryKind::Warning, kPoolMissingPrefabMessage}};
    // The machine's error lines reach the engine log too.
    harness.Log().ExpectError(kPoolMissingMessage);
    for (const Case& c : cases)
    {
        Ref<PoolCreatePrefabPool> add = Fresh<PoolCreatePrefabPool>();
        add->poolName = FsmString::FromString(c.poolName);
        if (c.withPrefab)
            add->prefab = FsmGameObject::FromGameObject(Prefab("Thing"));
        add->failureEvent = EventRef("FAIL");
        Ref<FsmInstance> machine = Run(add, c.name);
        EXPECT_EQ(StateOf(machine.Get()), "Fail") << c.name;
        // The whole list is compared, so the machine must hold exactly one line of that kind, with
        // the action's name in front.
        EXPECT_EQ(ActionLines(machine.Get(), c.kind), std::vector<std::string>{std::string("PoolCreatePrefabPool: ") + c.line}) << c.name;
    }
    // With no pool name set, the action reports the empty name with a message of its own and
    // fails, as it does for an unknown pool.
    Ref<PoolCreatePrefabPool> empty = Fresh<PoolCreatePrefabPool>();
    empty->failureEvent = EventRef("FAIL");
    harness.Log().ExpectError(kPoolEmptyNameMessage);
    EXPECT_EQ(StateOf(Run(empty, "Empty").Get()), "Fail");
    // This settles both expected errors at once, the missing pool from the loop and the empty
    // name.
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The question asked is whether the object is one of the pool's instances. The prefab therefore
// gets the does-not-exist event, even though the pool has just spawned from it.
TEST_F(ObjectPoolActions, PoolPrefabPoolExistsAnswersForInstancesOnly)
{
    Ref<SpawnPool> pool = Pool("Look");
    GameObjectRef prefab = Prefab("Gem");
    GameObjectRef instance = pool->Spawn(prefab)->get_gameObject();
    struct Case
    {
        const char* name;
        const char* poolName;
        GameObjectRef object;
        bool withExistsEvent;
        const char* state;
    };
    // Each row ends in a different way: the machine rests in Exists, Missing or Done by the object
    // and the wired events, and in Fail when the pool cannot be found or is not named.
    const std::vector<Case> cases = {
        {"Instance", "Look", instance, true, "Exists"},
        {"PrefabItself", "Look", prefab, true, "Missing"},
        // Without an already-exists event a known instance sends nothing, never does-not-exist.
        {"InstanceNoEvent", "Look", instance, false, "Done"},
        {"UnknownPool", "Nowhere", instance, true, "Fail"},
        {"EmptyName", "", instance, true, "Fail"},
    };
    for (const Case& c : cases)
    {
        Ref<PoolPrefabPoolExists> exists = Fresh<PoolPrefabPoolExists>();
        exists->poolName = FsmString::FromString(c.poolName);
        exists->prefab = FsmGameObject::FromGameObject(c.object);
        if (c.withExistsEvent)
            exists->alreadyExistsEvent = EventRef("EXISTS");
        exists->doesNotExistEvent = EventRef("MISSING");
        exists->failureEvent = EventRef("FAIL");
        Ref<FsmInstance> machine = Run(exists, c.name);
        EXPECT_EQ(StateOf(machine.Get()), c.state) << c.name;
        // The name is turned into a string because comparing two char pointers would compare
        // addresses and not text.
        if (std::string(c.name) == "UnknownPool")
        {
            // For this action an unknown pool is a warning, and the line ends with the name that
            // was looked up.
            EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning), std::vector<std::string>{std::string("PoolPrefabPoolExists: ") + kPoolNotFoundMessage + "Nowhere"});
        }
    }
}

TEST_F(ObjectPoolActions, CountsAndTheGroupAreReadByNameAndTheQueryActionsFinishAsTold)
{
    // This runs while no pool exists yet, so the count must be 0; starting the store at -1 tells a
    // written 0 from an untouched one.
    Ref<PoolGetPoolCount> none = Fresh<PoolGetPoolCount>();
    none->storeCount = FsmInteger::FromInt(-1);
    EXPECT_EQ(StateOf(Run(none, "None").Get()), "Done");
    EXPECT_EQ(none->storeCount->ReadValue(), 0);

    Ref<SpawnPool> pool = Pool("Counted");
    // The second pool exists just to raise the pool count to 2; it has no instances, and the
    // spawned count of Counted must not be affected by it.
    Pool("Other");
    GameObjectRef prefab = Prefab("Bead");
    pool->Spawn(prefab);

    Ref<PoolGetPoolCount> pools = Fresh<PoolGetPoolCount>();
    pools->storeCount = FsmInteger::FromInt(0);
    pools->everyFrame = true;
    Ref<PoolGetSpawnedCount> spawned = Fresh<PoolGetSpawnedCount>();
    spawned->poolName = FsmString::FromString("Counted");
    spawned->storeCount = FsmInteger::FromInt(0);
    spawned->everyFrame = true;
    Ref<PoolGetGroup> group = Fresh<PoolGetGroup>();
    group->poolName = FsmString::FromString("Counted");
    group->group = scripting::MakeRef<FsmGameObject>();
    // All three actions share one state, whose FINISHED event needs each of them to finish. Their
    // first results are read straight after the start, before any frame.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {pools, spawned, group}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Reader", machine);
    EXPECT_EQ(pools->storeCount->ReadValue(), 2);
    EXPECT_EQ(spawned->storeCount->ReadValue(), 1);
    EXPECT_EQ(group->group->ReadValue().Get(), pool->get_gameObject().Get());
    // Both counts change between frames, from 2 pools to 3 and from 1 instance to 2, and the
    // every-frame actions have to pick that up in the next frame.
    pool->Spawn(prefab);
    Pool("Third");
    harness.StepFrame();
    EXPECT_EQ(pools->storeCount->ReadValue(), 3);
    EXPECT_EQ(spawned->storeCount->ReadValue(), 2);
    // The group action never finishes, so the state stays.
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(machine.Get()), "Act");

    // Unknown names report and fail, every frame for the counting action.
    Ref<PoolGetSpawnedCount> lost = Fresh<PoolGetSpawnedCount>();
    // Even with everyFrame set the first failure comes on entering, and its event takes the
    // machine out of the state at once.
    lost->poolName = FsmString::FromString("Lost");
    lost->everyFrame = true;
    lost->failureEvent = EventRef("FAIL");
    Ref<FsmInstance> failing = Run(lost, "Lost");
    EXPECT_EQ(StateOf(failing.Get()), "Fail");
    Ref<PoolGetGroup> lostGroup = Fresh<PoolGetGroup>();
    lostGroup->poolName = FsmString::FromString("Lost");
    lostGroup->failureEvent = EventRef("FAIL");
    EXPECT_EQ(StateOf(Run(lostGroup, "LostGroup").Get()), "Fail");
}

// The two actions differ in what is put off. Destroying one pool leaves it registered until the
// frame has run; destroying all empties the registry immediately, while the pool objects go later
// in the frame.
TEST_F(ObjectPoolActions, DestroyActionsNeverFinishAndTakeEffectLaterInTheFrame)
{
    Pool("First");
    Pool("Second");
    Ref<PoolDestroy> destroy = Fresh<PoolDestroy>();
    destroy->poolName = FsmString::FromString("First");
    Ref<FsmInstance> machine = Run(destroy);
    // The pool is still found directly after the action ran, so actions later in the same state
    // can still reach it.
    EXPECT_TRUE(Dovrim::Pools()->Contains("First"));
    harness.StepFrame();
    EXPECT_FALSE(Dovrim::Pools()->Contains("First"));
    EXPECT_EQ(StateOf(machine.Get()), "Act");

    Ref<PoolDestroy> unknown = Fresh<PoolDestroy>();
    unknown->poolName = FsmString::FromString("Nothing");
    // The expected error is announced before the run that causes it. An unknown name is reported
    // in the log and raises no exception here.
    harness.Log().ExpectError("Cannot destroy the pool \"Nothing\"");
    Run(unknown, "Unknown");
    EXPECT_TRUE(harness.Log().CheckErrors());

    Ref<FsmInstance> all = Run(scripting::MakeRef<PoolDestroyAll>(), "All");
    EXPECT_EQ(Dovrim::Pools()->get_Count(), 0);
    // The registry has already dropped Second when its object is destroyed in the coming frame, so
    // the pool's own attempt to unregister finds no entry and logs this. First was destroyed
    // earlier and causes no such line.
    harness.Log().ExpectError("Cannot unregister the pool \"Second\"");
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(StateOf(all.Get()), "Act");
}

// Position is the marker's plus the offset, and rotation is the marker's; whatever is left out
// counts as the origin and no rotation.
TEST_F(ObjectPoolActions, PoolSpawnPlacesTheInstanceAndStoresIt)
{
    Ref<SpawnPool> pool = Pool("Spawner");
    GameObjectRef prefab = Prefab("Rocket");
    GameObjectRef marker = QuarnEngine::GameObject::New("Marker");
    marker->get_transform()->set_position(Vector3(2.0f, 3.0f, 0.0f));
    const Quaternion turned = Quaternion::Euler(0.0f, 0.0f, 45.0f);
    marker->get_transform()->set_rotation(turned);
    struct Case
    {
        const char* name;
        bool useMarker;
        bool useOffset;
        Vector3 position;
        Quaternion rotation;
    };
    // In the last row (2, 3, 0) plus (1, 0, 0) gives (3, 3, 0). The offset is added along world
    // axes: turned with the marker's 45 degrees it would land near (2.71, 3.71, 0).
    const std::vector<Case> cases = {{"Bare", false, false, Vector3(), Quaternion::get_identity()},
                                     {"Offset", false, true, Vector3(1.0f, 0.0f, 0.0f), Quaternion::get_identity()},
                                     {"Both", true, true, Vector3(3.0f, 3.0f, 0.0f), turned}};
    for (const Case& c : cases)
    {
        Ref<PoolSpawn> spawn = Fresh<PoolSpawn>();
        spawn->poolName = FsmString::FromString("Spawner");
        spawn->gameObject = FsmGameObject::FromGameObject(prefab);
        if (c.useMarker)
            spawn->spawnTransform = FsmGameObject::FromGameObject(marker);
        if (c.useOffset)
            spawn->spawnPosition = FsmVector3::FromVector3(1.0f, 0.0f, 0.0f);
        spawn->storeObject = scripting::MakeRef<FsmGameObject>();
        spawn->successEvent = EventRef("OK");
        EXPECT_EQ(StateOf(Run(spawn, c.name).Get()), "Ok") << c.name;
        GameObjectRef stored = spawn->storeObject->ReadValue();
        ASSERT_TRUE(stored) << c.name;
        EXPECT_TRUE(pool->IsInstanceSpawned(stored->get_transform())) << c.name;
        EXPECT_TRUE(Vector3::OperatorEqual(stored->get_transform()->get_position(), c.position)) << c.name;
        EXPECT_TRUE(Quaternion::OperatorEqual(stored->get_transform()->get_rotation(), c.rotation)) << c.name;
        // The log is not cleared between rows, so a count of one also needs each instance to have
        // a name of its own.
        EXPECT_EQ(harness.Log().CountContaining("Spawned " + stored->get_name()), 1u) << c.name;
    }

    // At the cap the pool gives nothing: the failure event.
    pool->FindPrefabPool(prefab)->limitInstances = true;
    // The three instances from the loop are still out, so a limit of 3 is already reached and the
    // next spawn is the first to be refused.
    pool->FindPrefabPool(prefab)->limitAmount = 3;
    Ref<PoolSpawn> capped = Fresh<PoolSpawn>();
    capped->poolName = FsmString::FromString("Spawner");
    capped->gameObject = FsmGameObject::FromGameObject(prefab);
    capped->successEvent = EventRef("OK");
    capped->failureEvent = EventRef("FAIL");
    EXPECT_EQ(StateOf(Run(capped, "Capped").Get()), "Fail");
}

// Unlike the other actions, which answer an unknown pool with their failure event, this one lets
// the registry's exception through. It reaches the test because the action runs while the machine
// is being started.
TEST_F(ObjectPoolActions, PoolSpawnOfAnUnknownPoolRaisesTheRegistrysErrorAndSendsNothing)
{
    Ref<PoolSpawn> spawn = Fresh<PoolSpawn>();
    spawn->poolName = FsmString::FromString("Ghosts");
    spawn->gameObject = FsmGameObject::FromGameObject(Prefab("Ghost"));
    spawn->successEvent = EventRef("OK");
    spawn->failureEvent = EventRef("FAIL");
    try
    {
        Run(spawn);
        // Reaching this line means that nothing was thrown, which counts as a failure.
        ADD_FAILURE() << "no error for an unknown pool";
    }
    catch (const System::Collections::Generic::KeyNotFoundException& error)
    {
        EXPECT_NE(error.GetMessage().find("\"Ghosts\""), std::string::npos) << error.GetMessage();
    }
    // The exception cut the action short, so it is not marked as finished and the machine has no
    // FINISHED event to follow.
    EXPECT_FALSE(spawn->GetFinished());
}

TEST_F(ObjectPoolActions, PoolDespawnHandsBackAtOnceOrAfterTheDelay)
{
    Ref<SpawnPool> pool = Pool("Back");
    GameObjectRef prefab = Prefab("Disc");
    // Instances are spawned under this parent, away from the pool's group, so a later change of
    // parent can be seen.
    Ref<QuarnEngine::Transform> holder = QuarnEngine::GameObject::New("Holder")->get_transform();
    struct Case
    {
        const char* name;
        float delay;
        bool reparent;
        int framesBeforeDespawned;
    };
    // A negative delay acts like zero. In the last row 0.1 seconds must have passed within 6
    // frames; the other rows step no frames, so they have to be despawned already.
    for (const Case& c : {Case{"Zero", 0.0f, false, 0}, Case{"Negative", -1.0f, false, 0}, Case{"Later", 0.1f, true, 6}})
    {
        Ref<QuarnEngine::Transform> instance = pool->Spawn(prefab, holder);
        Ref<PoolDespawn> despawn = Fresh<PoolDespawn>();
        despawn->poolName = FsmString::FromString("Back");
        despawn->gameObject = FsmGameObject::FromGameObject(instance->get_gameObject());
        despawn->delay = FsmFloat::FromFloat(c.delay);
        despawn->reparentToGroup = FsmBool::FromBool(c.reparent);
        // The action finishes at once even when the despawn is still to come, so the machine moves
        // on and does not wait for the delay.
        EXPECT_EQ(StateOf(Run(despawn, c.name).Get()), "Done") << c.name;
        // Reparenting is not delayed: in the Later row the instance is already under the group
        // while it still counts as spawned.
        EXPECT_EQ(instance->get_parent().Get(), (c.reparent ? pool->get_group() : holder).Get()) << c.name;
        EXPECT_EQ(pool->IsInstanceSpawned(instance), c.framesBeforeDespawned > 0) << c.name;
        harness.StepFrames(c.framesBeforeDespawned);
        EXPECT_FALSE(pool->IsInstanceSpawned(instance)) << c.name;
    }

    // A user-interface instance goes back under the group through the native parent setter, without
    // the warning that the parent property gives a rect transform.
    GameObjectRef panelPrefab = Prefab("Panel");
    panelPrefab->AddComponent<QuarnEngine::RectTransform>();
    Ref<QuarnEngine::Transform> panel = pool->Spawn(panelPrefab, holder);
    ASSERT_TRUE(panel);
    // The cast makes sure the instance really has a rect transform; with a plain one, the missing
    // warning checked below would prove nothing.
    ASSERT_TRUE(scripting::RefCast<QuarnEngine::RectTransform>(panel));
    Ref<PoolDespawn> panelBack = Fresh<PoolDespawn>();
    panelBack->poolName = FsmString::FromString("Back");
    panelBack->gameObject = FsmGameObject::FromGameObject(panel->get_gameObject());
    panelBack->reparentToGroup = FsmBool::FromBool(true);
    // Spawning under the holder may have logged the same warning, so the log is cleared to look at
    // the despawn alone.
    harness.Log().Clear();
    EXPECT_EQ(StateOf(Run(panelBack, "Panel").Get()), "Done");
    EXPECT_EQ(panel->get_parent().Get(), pool->get_group().Get());
    EXPECT_EQ(harness.Log().CountContaining("The parent of a RectTransform"), 0u);

    Ref<PoolDespawn> lost = Fresh<PoolDespawn>();
    // The pool lookup fails first, so it does not matter that the object given is a prefab and not
    // an instance.
    lost->poolName = FsmString::FromString("Elsewhere");
    lost->gameObject = FsmGameObject::FromGameObject(prefab);
    lost->failureEvent = EventRef("FAIL");
    Ref<FsmInstance> machine = Run(lost, "Lost");
    EXPECT_EQ(StateOf(machine.Get()), "Fail");
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning), std::vector<std::string>{std::string("PoolDespawn: ") + kPoolNotFoundMessage + "Elsewhere"});

    // Not one of the pool's instances: the pool reports it; the action finishes and sends nothing.
    Ref<PoolDespawn> stranger = Fresh<PoolDespawn>();
    stranger->poolName = FsmString::FromString("Back");
    stranger->gameObject = FsmGameObject::FromGameObject(QuarnEngine::GameObject::New("Stranger"));
    // The failure event is wired, so ending in Done shows it was not sent: it covers a pool that
    // cannot be found, while an object foreign to the pool shows up in the log alone.
    stranger->failureEvent = EventRef("FAIL");
    harness.Log().ExpectError("\"Stranger\" is not an instance of this pool");
    EXPECT_EQ(StateOf(Run(stranger, "Stranger").Get()), "Done");
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace actiontest
