// The start-up components in a running player: scenes written with them, loaded one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameBootstrap.h"
#include "Scripts/Game/NavigationMapRefresher.h"
#include "Scripts/Game/RootObjectLogger.h"
#include "Scripts/Game/TaggedStaticBatcher.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Harness/FakeTirrow2D.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

namespace gametest
{
namespace
{
// Looks the ID up in the current level's list of kept objects; with no level, or an ID that is not
// on the list, the answer is false.
bool StartupKeptAcrossLoads(int32_t instanceID)
{
    const CurrentLevel* level = GetCurrentLevel();
    if (level == nullptr)
        return false;
    return std::find(level->keepAcrossLoads.begin(), level->keepAcrossLoads.end(), instanceID) != level->keepAcrossLoads.end();
}

// Gives 0 when no loaded object has the name, so StartupRateWatch can ask about an object whose
// scene has not been loaded yet.
int32_t StartupInstanceID(const std::string& name)
{
    ::GameObject* native = SceneHarness::FindGameObject(name);
    return native != nullptr ? native->GetInstanceID() : 0;
}

// Null stands both for a missing object and for one without a mesh renderer, so callers check the
// result before reading from it.
const Renderer* StartupRendererOf(const std::string& name)
{
    ::GameObject* owner = SceneHarness::FindGameObject(name);
    return owner != nullptr ? dynamic_cast<const Renderer*>(owner->FindComponentOfClass(ClassIDs::MeshRenderer)) : nullptr;
}

// The instance ID of the mesh the object's mesh filter holds; 0 for none.
int32_t StartupMeshOf(const std::string& name)
{
    ::GameObject* owner = SceneHarness::FindGameObject(name);
    const auto* filter = owner != nullptr ? dynamic_cast<const MeshFilter*>(owner->FindComponentOfClass(ClassIDs::MeshFilter)) : nullptr;
    return filter != nullptr ? filter->GetSharedMesh() : 0;
}

// Stands between the engine's target frame rate and the running application: notes, at each change,
// whether the bootstrap objects of the given names were marked to survive by then.
class StartupRateWatch
{
public:
    // One call of the listener. The entry kept[i] belongs to the i-th name handed to the
    // constructor, so the order of the names there decides which index a test reads.
    struct Change
    {
        int rate;
        std::vector<bool> kept;
    };

    // The listener is given the address of this object, so a watch must stay where it was built
    // until its destructor runs, and the application must outlive it.
    StartupRateWatch(ShellApplication& application, std::vector<std::string> names) : m_Application(application), m_Names(std::move(names))
    {
        SetTargetFrameRateListener(&StartupRateWatch::Changed, this);
    }
    ~StartupRateWatch()
    {
        // Later changes go straight to the application again. The context is the application and
        // no longer the watch, so the listener holds no pointer to a destroyed object. The lambda
        // captures nothing because it has to convert to a plain function pointer.
        SetTargetFrameRateListener([](int rate, void* self) { static_cast<ShellApplication*>(self)->SetTargetFrameRate(rate); },
                                   &m_Application);
    }

    std::vector<Change> changes;

private:
    static void Changed(int rate, void* context)
    {
        auto& watch = *static_cast<StartupRateWatch*>(context);
        Change change{rate, {}};
        // The marks are read inside the call that changes the rate, which is what proves the
        // order: an object marked only after that call would be noted as false. Names are resolved
        // at each change, so objects from later scenes are found too.
        for (const std::string& name : watch.m_Names)
            change.kept.push_back(StartupKeptAcrossLoads(StartupInstanceID(name)));
        watch.changes.push_back(change);
        // Passes the rate on, so the application runs at the rate it would have without the watch.
        watch.m_Application.SetTargetFrameRate(rate);
    }

    ShellApplication& m_Application;
    std::vector<std::string> m_Names;
};

// A machine that moves from "Idle" to "Started" on the game's scene-started event.
Ref<FsmInstance> StartupListeningMachine(const std::string& machineName)
{
    // Started has no transition out, so a machine that got the event at some point is still found
    // there however many frames later a test looks.
    return MakeGameMachine(machineName, {{"Idle", {}, {{FsmStoredNames::kGameSceneStartedEvent, "Started"}}}, {"Started", {}, {}}});
}

// Counts the engine messages a script component of its object receives.
class StartupLifeProbe : public QuarnEngine::ScriptBehaviour
{
public:
    // One list for the probes of all objects. It is static and outlives a stopped player, so
    // GameStartupTest::Start empties it.
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> s_Seen;
        return s_Seen;
    }
    // Entries start with the object's name, as in "Bystander Update", so a test can count messages
    // per object and see their order across objects.
    void Update() { Seen().push_back(get_gameObject()->get_name() + " Update"); }
    void OnDisable() { Seen().push_back(get_gameObject()->get_name() + " OnDisable"); }
};
} // namespace

// Each test fills its scenes through Start and then steps frames itself. Tests with several cases
// call TearDown and Start again within one body, so neither may rely on running just once.
class GameStartupTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The fakes are made after the player has started and are released before it stops. After
        // a test that calls TearDown itself the framework calls it once more, so both lines also
        // run with no fakes and a stopped player.
        fakes.reset();
        harness.Stop();
    }
    bool Start(const std::function<void(DataFolderWriter&)>& fill)
    {
        EventJournal().clear();
        StartupLifeProbe::Seen().clear();
        const bool started = harness.Start(fill);
        EXPECT_TRUE(started) << harness.GetError();
        // A failed start leaves fakes null. The EXPECT above only records the failure, so callers
        // wrap Start in ASSERT_TRUE to leave the test before they use the fakes or the scene.
        if (started)
            fakes = std::make_unique<HarnessFakes>();
        return started;
    }
    // Loads the scene of the build index and runs its first frames.
    void LoadScene(int32_t index)
    {
        // The index follows the order of the AddScene calls from 0, so 1 is the second scene
        // added. After the frames below, tests rely on Start having run for the components of the
        // new scene.
        QuarnEngine::Application::LoadLevel(index);
        harness.StepFrames(2);
    }

    // Declared before fakes: members are destroyed in reverse order, so the fakes go first here
    // too.
    SceneHarness harness;
    std::unique_ptr<HarnessFakes> fakes;
};

// The bootstrap object and its child survive the next loads; the object was marked to survive before
// the rate went to 60.
TEST_F(GameStartupTest, BootstrapSurvivesLoadsAndWasMarkedBeforeTheRateWasSet)
{
    ASSERT_TRUE(Start([](DataFolderWriter& data) {
        SceneWriter& first = data.AddScene("Assets/Boot.scene");
        GameObject& boot = first.AddGameObject("Boot");
        first.AddGameObject("BootChild", &boot);
        // The counterpart to Boot: nothing marks it, so it has to be gone after the first load.
        first.AddGameObject("Scenery");
        AddGameScript(first, boot, "GameBootstrap");
        data.AddScene("Assets/Level.scene").AddGameObject("Floor");
    }));
    // Installed between loading and the first frame. The bootstrap sets the rate in its Start, so
    // a watch made after StepFrame would miss the change.
    StartupRateWatch watch(harness.Application(), {"Boot"});
    harness.StepFrame();
    // An ASSERT, because the lines below index the first change.
    ASSERT_EQ(watch.changes.size(), 1u);
    EXPECT_EQ(watch.changes[0].rate, 60);
    EXPECT_TRUE(watch.changes[0].kept[0]) << "marked to survive before the rate was set";
    EXPECT_EQ(GetTargetFrameRate(), 60);

    // The first pass replaces the boot scene, the second loads the level over itself, so an object
    // that survived just one load would be caught.
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        LoadScene(1);
        EXPECT_NE(SceneHarness::FindGameObject("Floor"), nullptr);
        EXPECT_NE(SceneHarness::FindGameObject("Boot"), nullptr);
        ASSERT_NE(SceneHarness::FindGameObject("BootChild"), nullptr);
        // Surviving alone is not enough: a child that was kept but cut loose from Boot would pass
        // the checks above.
        EXPECT_TRUE(LoadedObject("BootChild")->get_transform()->get_parent()) << "still the bootstrap's child";
        EXPECT_EQ(SceneHarness::FindGameObject("Scenery"), nullptr);
    }
    EXPECT_EQ(GetTargetFrameRate(), 60);
    EXPECT_EQ(watch.changes.size(), 1u) << "Start runs once per component";
}

// A scene with a bootstrap of its own sets the rate again and keeps its own object too: after the next
// load both bootstrap objects are there, and every load of that scene adds another.
TEST_F(GameStartupTest, EveryBootstrapObjectSurvivesTheLoadsAfterIt)
{
    ASSERT_TRUE(Start([](DataFolderWriter& data) {
        SceneWriter& first = data.AddScene("Assets/Boot.scene");
        AddGameScript(first, first.AddGameObject("Boot"), "GameBootstrap");
        data.AddScene("Assets/Level.scene").AddGameObject("Floor");
        SceneWriter& again = data.AddScene("Assets/Again.scene");
        AddGameScript(again, again.AddGameObject("BootAgain"), "GameBootstrap");
    }));
    // Boot is index 0 and BootAgain index 1. At the first change BootAgain is not loaded yet, so
    // its name resolves to ID 0.
    StartupRateWatch watch(harness.Application(), {"Boot", "BootAgain"});
    harness.StepFrame();
    LoadScene(2);
    // The second bootstrap sets 60 while the rate is already 60, and the listener is still called,
    // so the count goes from 1 to 2.
    ASSERT_EQ(watch.changes.size(), 2u);
    EXPECT_EQ(watch.changes[1].rate, 60);
    EXPECT_TRUE(watch.changes[1].kept[1]) << "the second bootstrap marks its own object as well";
    LoadScene(1);
    EXPECT_NE(SceneHarness::FindGameObject("Boot"), nullptr);
    EXPECT_NE(SceneHarness::FindGameObject("BootAgain"), nullptr) << "no check for a bootstrap kept already";
    EXPECT_NE(SceneHarness::FindGameObject("Floor"), nullptr);

    LoadScene(2);
    LoadScene(1);
    // FindGameObject hands back a single object, so duplicates of one name can only be counted by
    // going through all game objects.
    const auto bootAgainCount = [] {
        const auto objects = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::GameObject>();
        int count = 0;
        for (int32_t i = 0; i < objects->Length(); ++i)
            if ((*objects)[i]->get_name() == "BootAgain")
                ++count;
        return count;
    };
    // The first visit to scene 2 left one BootAgain, and the second visit found that one still
    // there and added its own. The loads of scene 1 in between remove neither, which makes 2.
    EXPECT_EQ(bootAgainCount(), 2) << "each load of the scene adds a surviving bootstrap object";
    EXPECT_EQ(GetTargetFrameRate(), 60);
}

// Every active root object of the loaded scenes once at level 0 without context, the kept one included;
// no inactive root, no child. The marker beside the logger changes nothing.
TEST_F(GameStartupTest, RootObjectLoggerLogsEachActiveRootOnce)
{
    ASSERT_TRUE(Start([](DataFolderWriter& data) {
        SceneWriter& first = data.AddScene("Assets/Boot.scene");
        // The bootstrap carries Keeper over into the level, where it is a root that the level's
        // own scene does not contain.
        AddGameScript(first, first.AddGameObject("Keeper"), "GameBootstrap");
        SceneWriter& level = data.AddScene("Assets/Level.scene");
        GameObject& alpha = level.AddGameObject("Alpha");
        level.AddGameObject("AlphaChild", &alpha);
        level.AddGameObject("Hidden", nullptr, false);
        GameObject& logger = level.AddGameObject("Logger");
        AddGameScript(level, logger, "RootObjectLogger");
        AddGameScript(level, logger, "SceneMarker");
    }));
    harness.StepFrame();
    // Entries up to here come from the first scene and are skipped, so only what the level logs is
    // compared.
    const size_t before = harness.Log().Entries().size();
    LoadScene(1);

    std::vector<std::string> logged;
    const std::vector<HarnessLog::Entry>& entries = harness.Log().Entries();
    const std::vector<std::string> lines = harness.Log().Transcript();
    for (size_t i = before; i < entries.size(); ++i)
    {
        // Cuts the transcript line after its first space and compares the whole rest, so another
        // level or an added context breaks the match. A line without a space would be compared in
        // full, as npos + 1 wraps to 0.
        EXPECT_EQ(lines[i].substr(lines[i].find(' ') + 1), "log " + entries[i].text) << "level 0, no context: " << lines[i];
        logged.push_back(entries[i].text);
    }
    // Sorted because the order in which the roots are visited is not part of what is tested.
    // Duplicates stay in the list, so a root logged twice would still fail.
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, (std::vector<std::string>{"Alpha", "Keeper", "Logger"}));

    Ref<Quarn::Game::RootObjectLogger> component = LoadedComponent<Quarn::Game::RootObjectLogger>("Logger");
    ASSERT_TRUE(component);
    std::vector<std::string> kept = component->GetRootNames()->Items();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, logged) << "the list keeps what was logged";
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().Entries().size(), entries.size()) << "logged once per start";
}

// The deactivator's object goes off at start: the other component is disabled and updated no more.
TEST_F(GameStartupTest, SelfDeactivatorSwitchesItsObjectOff)
{
    ASSERT_TRUE(Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& owner = scene.AddGameObject("Switch");
        AddGameScript(scene, owner, "SelfDeactivator");
        // The assembly, namespace and class names have to match the registration at the end of the
        // file, through which the probe is found.
        scene.AddScript(owner, "Quarn.Game.Tests.dll", "Quarn.Game.Tests", "StartupLifeProbe");
        GameObject& other = scene.AddGameObject("Bystander");
        scene.AddScript(other, "Quarn.Game.Tests.dll", "Quarn.Game.Tests", "StartupLifeProbe");
    }));
    harness.StepFrames(3);
    Ref<QuarnEngine::GameObject> owner = LoadedObject("Switch");
    ASSERT_TRUE(owner);
    EXPECT_FALSE(owner->get_activeSelf());
    EXPECT_TRUE(LoadedObject("Bystander")->get_activeSelf());
    const std::vector<std::string>& seen = StartupLifeProbe::Seen();
    // With exactly one entry certain, the find below cannot return the end, and the count after it
    // covers a real stretch of the list.
    ASSERT_EQ(std::count(seen.begin(), seen.end(), "Switch OnDisable"), 1);
    const auto disabled = std::find(seen.begin(), seen.end(), "Switch OnDisable");
    EXPECT_EQ(std::count(disabled, seen.end(), "Switch Update"), 0) << "no update after the switch";
    // Three frames give three updates here, which shows that the probes do run and that the
    // missing updates of Switch come from the switch.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Bystander Update"), 3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Bystander OnDisable"), 0);
}

// The broadcaster's event reaches the enabled machines of every loaded scene, the one on the object kept
// from the first scene included; a disabled machine component does not get it.
TEST_F(GameStartupTest, FsmEventBroadcasterReachesEveryEnabledMachineKeptOnesIncluded)
{
    ASSERT_TRUE(Start([](DataFolderWriter& data) {
        SceneWriter& first = data.AddScene("Assets/Boot.scene");
        GameObject& keeper = first.AddGameObject("Keeper");
        AddGameScript(first, keeper, "GameBootstrap");
        // A failing ASSERT returns from this lambda only and leaves the remaining scenes
        // unwritten, while the failure still counts against the test.
        ASSERT_NE(AddStateMachine(first, keeper, StartupListeningMachine("Kept")), nullptr) << first.GetError();
        SceneWriter& level = data.AddScene("Assets/Level.scene");
        GameObject& ship = level.AddGameObject("Ship");
        ASSERT_NE(AddStateMachine(level, ship, StartupListeningMachine("Ship")), nullptr) << level.GetError();
        GameObject& crate = level.AddGameObject("Crate");
        Component* off = AddStateMachine(level, crate, StartupListeningMachine("Crate"));
        ASSERT_NE(off, nullptr) << level.GetError();
        // Switched off in the written scene, so the machine is already disabled when the level
        // loads and the event is sent.
        static_cast<Behaviour*>(off)->SetEnabled(false);
        AddGameScript(level, level.AddGameObject("Hub"), "FsmEventBroadcaster");
    }));
    harness.StepFrame();
    // Without this check, a Keeper that had left Idle before the broadcast would pass the test
    // below.
    EXPECT_EQ(ActiveStateOf("Keeper"), "Idle") << "nothing broadcast in the first scene";
    LoadScene(1);
    EXPECT_EQ(ActiveStateOf("Keeper"), "Started");
    EXPECT_EQ(ActiveStateOf("Ship"), "Started");
    // Only Started is ruled out, because the test makes no assumption about which state, if any, a
    // disabled machine reports.
    EXPECT_NE(ActiveStateOf("Crate"), "Started");
}

// The batcher takes its own object as the root on awake and statically batches the active objects of its
// tag on start, under that root: none of them leaves every mesh as it was, a tag the project lacks fails
// the lookup before anything is batched.
TEST_F(GameStartupTest, TaggedStaticBatcherCombinesTheActiveTaggedObjectsUnderItsObject)
{
    // tagDefined says whether the project knows the tag, tagged whether the rocks carry it, and
    // combined names the rocks expected to end up sharing one mesh.
    struct Case
    {
        const char* name;
        bool tagDefined;
        bool tagged;
        std::vector<std::string> combined;
    };
    const Case cases[] = {
        {"tagged objects", true, true, {"RockA", "RockB"}},
        {"no tagged object", true, false, {}},
        {"tag not defined", false, false, {}},
    };
    // RockOff is inactive and Loose never gets the tag, so in the first case RockA and RockB are
    // the only ones that meet both conditions.
    const char* const rocks[] = {"RockA", "RockB", "RockOff", "Loose"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start([&](DataFolderWriter& data) {
            constexpr uint16_t kBatchTag = TagManager::kFirstProjectTag;
            if (c.tagDefined)
                static_cast<TagManager*>(data.GetManager(2))->RegisterTag(kBatchTag, FsmStoredNames::kGameStaticBatchTag);
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            const uint16_t tag = c.tagged ? kBatchTag : 0;
            // All rocks share this material, so a rock that stays out of the batch does not do so
            // because of a different one.
            auto* material = Quarn::Material::NewForShader(nullptr, 0);
            scene.AddObject(material);
            for (const char* rock : rocks)
            {
                const bool loose = std::string(rock) == "Loose";
                GameObject& gameObject = scene.AddGameObject(rock, nullptr, std::string(rock) != "RockOff", 0, loose ? 0 : tag);
                // Each rock has a mesh of its own, so two rocks holding the same mesh ID later on
                // can only come from batching.
                Mesh* mesh = CreateMeshObject();
                const Vector3f triangle[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
                mesh->SetVertices(triangle, 3);
                const uint32_t indices[] = {0, 1, 2};
                mesh->SetSubMeshCount(1, true);
                mesh->SetIndices32(indices, 3, 0, kPrimitiveTriangles);
                scene.AddObject(mesh);
                auto* filter = dynamic_cast<MeshFilter*>(scene.AddComponent(gameObject, "MeshFilter"));
                auto* renderer = dynamic_cast<Renderer*>(scene.AddComponent(gameObject, "MeshRenderer"));
                ASSERT_TRUE(filter != nullptr && renderer != nullptr) << scene.GetError();
                renderer->SetMaterialCount(1);
                renderer->SetMaterial(0, material->GetInstanceID());
                filter->SetSharedMesh(mesh->GetInstanceID());
            }
            AddGameScript(scene, scene.AddGameObject("Batcher"), "TaggedStaticBatcher");
        }));
        // Looked at before any frame has run: awake has already set the root, while the tagged
        // objects are collected on start and are still null.
        Ref<Quarn::Game::TaggedStaticBatcher> batcher = LoadedComponent<Quarn::Game::TaggedStaticBatcher>("Batcher");
        ASSERT_TRUE(batcher);
        EXPECT_EQ(batcher->GetBatchRoot().Get(), LoadedObject("Batcher").Get()) << "taken on awake";
        EXPECT_FALSE(batcher->GetTaggedObjects());
        // Mesh IDs before batching, in the order of rocks, so that before[i] belongs to rocks[i].
        std::vector<int32_t> before;
        for (const char* rock : rocks)
            before.push_back(StartupMeshOf(rock));
        // Has to be announced before the frame that logs it.
        if (!c.tagDefined)
            harness.Log().ExpectError("Tag: StaticBatch is not defined.");
        harness.StepFrame();

        // Takes the mesh ID of the first combined rock, with 0 meaning none seen yet; the later
        // ones are compared with it.
        int32_t combinedMesh = 0;
        for (size_t i = 0; i < std::size(rocks); ++i)
        {
            SCOPED_TRACE(rocks[i]);
            const Renderer* renderer = StartupRendererOf(rocks[i]);
            ASSERT_NE(renderer, nullptr);
            if (std::find(c.combined.begin(), c.combined.end(), rocks[i]) == c.combined.end())
            {
                EXPECT_EQ(StartupMeshOf(rocks[i]), before[i]) << "left alone";
                EXPECT_EQ(renderer->GetStaticBatchRoot(), 0);
                continue;
            }
            EXPECT_NE(StartupMeshOf(rocks[i]), before[i]) << "draws from the combined mesh";
            if (combinedMesh == 0)
                combinedMesh = StartupMeshOf(rocks[i]);
            EXPECT_EQ(StartupMeshOf(rocks[i]), combinedMesh) << "one batch";
            EXPECT_EQ(renderer->GetStaticBatchRoot(), LoadedObject("Batcher")->get_transform()->GetObjectId()) << "under the batcher";
        }
        // Null and empty differ here: a failed lookup leaves the array null, while a known tag
        // without objects gives an array of length 0. The first case gives length 2.
        if (!c.tagDefined)
            EXPECT_FALSE(batcher->GetTaggedObjects());
        else
        {
            ASSERT_TRUE(batcher->GetTaggedObjects());
            EXPECT_EQ(batcher->GetTaggedObjects()->Length(), static_cast<int32_t>(c.combined.size()));
        }
        // The next case writes a new scene and needs a newly started player.
        TearDown();
    }
}

// With a map the refresher regenerates it, master boundary included; without one it warns and does nothing.
TEST_F(GameStartupTest, NavigationMapRefresherRegeneratesTheCurrentMapOrWarns)
{
    for (const bool withMap : {true, false})
    {
        SCOPED_TRACE(withMap);
        // The Map object is in the scene in both runs. What differs is whether the fake is told to
        // report it as the current map.
        ASSERT_TRUE(Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            scene.AddScript(scene.AddGameObject("Map"), kFakeTirrow2DAssembly, "", "Tirrow2D");
            AddGameScript(scene, scene.AddGameObject("Refresher"), "NavigationMapRefresher");
        }));
        ::GameObject* map = SceneHarness::FindGameObject("Map");
        ASSERT_NE(map, nullptr);
        Component* mapComponent = map->FindComponentOfClass(ClassIDs::ScriptBehaviour);
        // Set before the first frame, because the refresher asks for the map when it starts.
        if (withMap)
            fakes->Navigation2D().ScriptCurrent(mapComponent);
        harness.StepFrames(2);

        const std::vector<FakeNavigation2D::Generate>& generates = fakes->Navigation2D().generates;
        const std::optional<HarnessLog::Entry> warning = harness.Log().Find(Quarn::Game::NavigationMapRefresher::kNoMapWarning);
        if (withMap)
        {
            ASSERT_EQ(generates.size(), 1u);
            EXPECT_EQ(generates[0].map, mapComponent->GetInstanceID());
            EXPECT_TRUE(generates[0].includeMaster);
            EXPECT_FALSE(warning.has_value());
        }
        else
        {
            EXPECT_TRUE(generates.empty());
            ASSERT_TRUE(warning.has_value());
            EXPECT_EQ(warning->contextName, "Refresher");
            // Two frames have run, so a warning repeated every frame would be counted twice.
            EXPECT_EQ(harness.Log().Count(Quarn::Game::NavigationMapRefresher::kNoMapWarning), 1u);
        }
        // Releases the fakes and with them the list that generates refers to, so nothing may read
        // it after this.
        TearDown();
    }
}
} // namespace gametest

// The engine finds the probe and its messages by these names. A further message function on the
// probe needs a Method line here as well.
SCRIPT_REGISTER_CLASS(gametest::StartupLifeProbe, "Quarn.Game.Tests.dll", "Quarn.Game.Tests", "StartupLifeProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&gametest::StartupLifeProbe::Update>("Update");
    c.Method<&gametest::StartupLifeProbe::OnDisable>("OnDisable");
}
