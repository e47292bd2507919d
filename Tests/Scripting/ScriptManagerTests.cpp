/*
 * Checks the script manager's lookups and stored state against script classes registered at
 * namespace scope under an assembly, a namespace and a name. The fixture supplies a loaded manager
 * in m_Manager, and LoadManager loads it again with another assembly list, so what a lookup
 * returns depends on the list loaded last. Many tests hold a LogCapture and compare whole
 * messages, which ties them to the exact wording of the runtime's reports. The later tests swap
 * the program-wide script asset queries and run the manager's write, read, remap and type tree
 * passes, using plain native objects in place of real script assets.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "ScriptingTestSupport.h"

namespace Game
{
// The same name in the game and a plugin assembly, and a class that shadows a core-library one.
class Shared : public scripting::ScriptObject
{
};
// A separate C++ type registered under the same script name as Shared, so comparing a result with
// ClassOf tells which assembly supplied it.
class PluginShared : public scripting::ScriptObject
{
};
class FakeString : public scripting::ScriptObject
{
};
}
SCRIPT_REGISTER_CLASS(Game::Shared, "Game.dll", "Game", "Shared") {}
// Namespace and name equal those of Game::Shared and only the assembly differs, so the order of
// the loaded list decides which of the two a lookup returns.
SCRIPT_REGISTER_CLASS(Game::PluginShared, "Plugins.dll", "Game", "Shared") {}
// Claims the core library's System.String from a plugin assembly; the lookup test expects the core
// library's class to win over it.
SCRIPT_REGISTER_CLASS(Game::FakeString, "Plugins.dll", "System", "String") {}

namespace
{
using ScriptManagerAssemblies = ScriptManagerTest;

TEST_F(ScriptManagerAssemblies, MissingRequiredRowsAreReportedInTheirFormats)
{
    // The capture has to exist before the rebuild, because the missing rows are reported while
    // RebuildCommonClasses runs.
    LogCapture log;
    m_Manager->RebuildCommonClasses();
    EXPECT_EQ(log.Count("Unable to find method InvokeStatic in [QuarnEngine.dll]QuarnEngine.SetupCoroutine"), 1u);
    // The private-fields attribute joins a program with the whole script API; this one may lack it.
    const bool privateFields = FindEngineClass("SerializePrivateVariables", kFindEngineClassQuiet) != nullptr;
    // The lookup above passes the quiet flag and so logs nothing itself; this count covers only
    // what the rebuild reported.
    EXPECT_EQ(log.Count("Managed Class SerializePrivateVariables couldn't be found! This might lead to random crashes later on!"),
              privateFields ? 0u : 1u);
    for (const LogCapture::Entry& entry : log.entries)
    {
        EXPECT_EQ(entry.message.find("[corlib.dll]"), std::string::npos) << "the runtime defines every core-library row: " << entry.message;
        EXPECT_EQ(entry.message.find("RaycastHit"), std::string::npos) << "optional rows stay silent";
        EXPECT_EQ(entry.message.find("FormerlySerializedAsAttribute"), std::string::npos);
        EXPECT_EQ(entry.message.find("StackTraceUtility"), std::string::npos) << entry.message;
        // Applies to each captured entry, so a warning or plain message logged during the rebuild
        // would fail the test too.
        EXPECT_EQ(entry.type, kLogTypeError);
    }
    // Every required row is looked up, whatever part of the script API the program has: one that
    // the registry lacks is reported, one that it holds is not.
    struct RequiredRow
    {
        const char* nameSpace;
        const char* name;
        // Null marks a row that needs only its class; otherwise the named method must exist in
        // that class.
        const char* method;
    };
    const RequiredRow rows[] = {
        {"QuarnEngine", "CacheIndex", nullptr},
        {"QuarnEngine", "SkeletonBone", nullptr},
        {"QuarnEngine", "HumanBone", nullptr},
        {"QuarnEngine.Rendering", "ReflectionProbeBlendInfo", nullptr},
        {"QuarnEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr},
        {"QuarnEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr},
        {"QuarnEngine", "GUI", "CallWindowDelegate"},
    };
    for (const RequiredRow& row : rows)
    {
        // Presence is worked out from the registry at run time, so the test holds whichever engine
        // classes are linked into the program.
        const scripting::ScriptClass* found = FindClassInAssemblies("QuarnEngine.dll", row.nameSpace, row.name);
        const bool present = row.method == nullptr ? found != nullptr : FindMethodByName(found, row.method) != nullptr;
        // Rebuilds the expected text, for example "Unable to find type
        // [QuarnEngine.dll]QuarnEngine.CacheIndex" for a class row and "Unable to find method
        // CallWindowDelegate in [QuarnEngine.dll]QuarnEngine.GUI" for the method row.
        const std::string message = row.method == nullptr
                                        ? std::string("Unable to find type [QuarnEngine.dll]") + row.nameSpace + "." + row.name
                                        : std::string("Unable to find method ") + row.method + " in [QuarnEngine.dll]" + row.nameSpace + "." + row.name;
        // An absent row must be reported exactly once; a second report of the same row fails as
        // well.
        EXPECT_EQ(log.Count(message), present ? 0u : 1u) << message;
    }
    const CommonScriptingClasses& common = m_Manager->GetCommonClasses();
    // The legacy particle record is linked into a program only with the script API's particle classes, which
    // this program may or may not pull in: the row holds what the registry holds, and is reported only when absent.
    const scripting::ScriptClass* particle = FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", "Particle");
    EXPECT_EQ(common.particle, particle);
    EXPECT_EQ(log.Count("Unable to find type [QuarnEngine.dll]QuarnEngine.Particle"), particle == nullptr ? 1u : 0u);
    EXPECT_EQ(common.scriptBehaviour, scripting::ClassOf<QuarnEngine::ScriptBehaviour>());
    EXPECT_EQ(common.engineObject, scripting::ClassOf<QuarnEngine::Object>());
    EXPECT_EQ(common.systemString, scripting::ClassOf<std::string>());
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(common.extractStackTrace, nullptr);
    EXPECT_EQ(common.extractStackTrace->GetName(), "ExtractStackTrace");
    EXPECT_NE(common.floatSingleArray, nullptr);
    EXPECT_EQ(common.floatSingleArray->GetElementClass(), scripting::ClassOf<float>());
}

TEST_F(ScriptManagerAssemblies, ClassesResolveInTheCoreLibraryFirstThenInListOrder)
{
    EXPECT_EQ(FindClassInAssemblies("Game.dll", "Game", "Shared"), scripting::ClassOf<Game::Shared>());
    // No loaded assembly is called "whatever", yet the class is found: the assembly argument does
    // not narrow the search.
    EXPECT_EQ(FindClassInAssemblies("whatever", "Game", "Player"), scripting::ClassOf<Game::Player>());
    EXPECT_EQ(FindClassInAssemblies("QuarnEngine.dll", "Game", "Missing"), nullptr);

    LoadManager({"QuarnEngine.dll", "Plugins.dll", "Game.dll"});
    // The call asks for Game.dll but gets the plugin's class, because Plugins.dll now stands
    // earlier in the list.
    EXPECT_EQ(FindClassInAssemblies("Game.dll", "Game", "Shared"), scripting::ClassOf<Game::PluginShared>());
    // The core library is not in the list, yet its String is returned ahead of FakeString.
    EXPECT_EQ(FindClassInAssemblies("Plugins.dll", "System", "String"), scripting::ClassOf<std::string>());

    // An assembly left out of the list contributes nothing.
    LoadManager({"QuarnEngine.dll"});
    EXPECT_EQ(FindClassInAssemblies("Game.dll", "Game", "Shared"), nullptr);
}

TEST_F(ScriptManagerAssemblies, OnlyPlainRegisteredNamesOpenAnAssembly)
{
    struct Case
    {
        const char* name;
        bool opens;
        // True when the name is refused for its form. A plain name that is merely unregistered
        // fails to open without that message.
        bool reported;
    };
    // Names that hold a separator or a drive prefix, and "..", are refused and reported. "Game" is
    // plain but matches no registered assembly, which shows that no extension is added to it.
    const Case cases[] = {
        {"Game.dll", true, false},
        {"", false, false},
        {"Missing.dll", false, false},
        {"Game", false, false},
        {"../Game.dll", false, true},
        {"/tmp/Game.dll", false, true},
        {"Managed\\Game.dll", false, true},
        {"C:Game.dll", false, true},
        {"..", false, true},
    };
    for (const Case& c : cases)
    {
        // Created anew in each round, so a report from one name cannot count for the next.
        LogCapture log;
        LoadManager({"QuarnEngine.dll", c.name});
        SCOPED_TRACE(c.name);
        // A name that does not open keeps its place in the list with a null image, so indexes go
        // on matching the positions of the names.
        EXPECT_EQ(m_Manager->GetAssemblyCount(), 2);
        EXPECT_EQ(m_Manager->GetAssemblyImage(1) != nullptr, c.opens);
        bool reported = false;
        for (const LogCapture::Entry& entry : log.entries)
            reported = reported || entry.message.find("is not a plain assembly file name") != std::string::npos;
        EXPECT_EQ(reported, c.reported);
    }
    EXPECT_EQ(m_Manager->GetAssemblyIndex(scripting::ScriptRegistry::Get().GetAssembly("QuarnEngine.dll")), 0);
    EXPECT_EQ(m_Manager->GetAssemblyIndex(nullptr), -1);
    // Index 5 lies past the two entries and must give null.
    EXPECT_EQ(m_Manager->GetAssemblyImage(5), nullptr);
}

TEST_F(ScriptManagerAssemblies, EngineClassesComeFromTheFirstAssembly)
{
    LogCapture log;
    EXPECT_EQ(FindEngineClass("Component", 0), scripting::ClassOf<QuarnEngine::Component>());
    EXPECT_EQ(FindEngineClass("Nothing", kFindEngineClassQuiet), nullptr);
    // Checked before the loud lookup below, so it proves that both a hit and a quiet miss log
    // nothing.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(FindEngineClass("Nothing", 0), nullptr);
    EXPECT_EQ(log.Count("Managed Class Nothing couldn't be found! This might lead to random crashes later on!"), 1u);

    // With the game assembly first there is no engine class to find.
    LoadManager({"Game.dll", "QuarnEngine.dll"});
    EXPECT_EQ(FindEngineClass("Component", kFindEngineClassQuiet), nullptr);
}

TEST_F(ScriptManagerAssemblies, GetEngineScriptClassReportsOnlyRequiredMisses)
{
    LogCapture log;
    EXPECT_EQ(GetEngineScriptClass("Component", false), scripting::ClassOf<QuarnEngine::Component>());
    // The second argument marks the class as optional: a miss then returns null without a report,
    // and so does a null name.
    EXPECT_EQ(GetEngineScriptClass("Nothing", true), nullptr);
    EXPECT_EQ(GetEngineScriptClass(nullptr, true), nullptr);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(GetEngineScriptClass("Nothing", false), nullptr);
    EXPECT_EQ(log.Count("Managed Class Nothing couldn't be found! This might lead to random crashes later on!"), 1u);
}

TEST_F(ScriptManagerAssemblies, ClassIDTablesPairNativeAndScriptClasses)
{
    const int32_t kTransform = ClassIDs::Transform;
    const int32_t kComponent = ClassIDs::Component;
    const int32_t kGameObject = ClassIDs::GameObject;
    struct Case
    {
        int32_t classID;
        const scripting::ScriptClass* scriptClass;
    };
    // Several IDs can share one script class: both 0 and WrapTarget's ID give Object. A negative
    // ID and one far beyond the table, 1 << 20 = 1048576, must give null.
    const Case cases[] = {
        {0, scripting::ClassOf<QuarnEngine::Object>()},
        {kComponent, scripting::ClassOf<QuarnEngine::Component>()},
        {kTransform, scripting::ClassOf<QuarnEngine::Transform>()},
        {kGameObject, scripting::ClassOf<QuarnEngine::GameObject>()},
        {ClassIDs::ScriptBehaviour, scripting::ClassOf<QuarnEngine::ScriptBehaviour>()},
        {WrapTarget::kClassID, scripting::ClassOf<QuarnEngine::Object>()},
        {-3, nullptr},
        {1 << 20, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Manager->ClassForClassID(c.classID), c.scriptClass) << c.classID;

    EXPECT_EQ(m_Manager->ClassIDForClass(scripting::ClassOf<QuarnEngine::Component>()), kComponent);
    // The reverse direction has a single answer: although WrapTarget's ID also maps to Object,
    // Object maps back to 0.
    EXPECT_EQ(m_Manager->ClassIDForClass(scripting::ClassOf<QuarnEngine::Object>()), 0);
    // An exact lookup knows only classes with an ID of their own, so a game script gives -1; the
    // nearest lookup below climbs its base classes until it meets ScriptBehaviour.
    EXPECT_EQ(m_Manager->ClassIDForClass(scripting::ClassOf<Game::Player>()), -1);
    EXPECT_EQ(m_Manager->NearestClassIDForClass(scripting::ClassOf<Game::Player>()), ClassIDs::ScriptBehaviour);
    // A scriptable object's native side is a ScriptBehaviour too, hence the same ID as for a
    // script component.
    EXPECT_EQ(m_Manager->NearestClassIDForClass(scripting::ClassOf<QuarnEngine::ScriptableObject>()), ClassIDs::ScriptBehaviour);
    EXPECT_EQ(m_Manager->NearestClassIDForClass(scripting::ClassOf<QuarnEngine::GameObject>()), kGameObject);
    // Probe has no engine class among its bases, so the climb ends without a match.
    EXPECT_EQ(m_Manager->NearestClassIDForClass(scripting::ClassOf<Game::Probe>()), -1);
    EXPECT_EQ(m_Manager->NearestClassIDForClass(nullptr), -1);
}

TEST_F(ScriptManagerAssemblies, PostLoadRegistersTheUnhandledExceptionCatcherAndTheLogHook)
{
    // Taken as a baseline, because the fixture has already loaded the manager before this test
    // body runs; only the difference counts.
    const int registrations = UnhandledCatcherRegistrations();
    LoadManager({"QuarnEngine.dll", "Game.dll"});
    EXPECT_EQ(UnhandledCatcherRegistrations(), registrations + 1);
    QuarnEngine::StackTraceUtility::s_Stack = "  at Game.Player.Update ()";
    LogCapture log;
    LogString("hello");
    ASSERT_EQ(log.entries.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test and the stack may
    // go on after it.
    EXPECT_EQ(log.entries[0].stack.rfind("processed:  at Game.Player.Update ()", 0), 0u) << log.entries[0].stack;

    DestroyObjectNow(m_Manager);
    // The manager was destroyed just above; clearing the member keeps the fixture from holding a
    // dangling pointer.
    m_Manager = nullptr;
    LogString("after");
    EXPECT_EQ(log.entries.back().stack, "");
}

// Script assets stand in as plain native objects whose class the queries answer.
struct FakeScriptAssets
{
    static const scripting::ScriptClass* GetClass(Object* script)
    {
        // Each object other than the chosen player counts as a Probe, so the test needs to record
        // just one ID.
        return script->GetInstanceID() == s_PlayerScript ? scripting::ClassOf<Game::Player>() : scripting::ClassOf<Game::Probe>();
    }
    static std::string GetName(Object* script) { return script->GetInstanceID() == s_PlayerScript ? "Player" : "Probe"; }
    // Holds the ID of the object that answers as Player; the test must set it before the first
    // search.
    static inline int32_t s_PlayerScript = 0;
};

TEST_F(ScriptManagerAssemblies, ScriptSearchesDropUnloadedScripts)
{
    // Kept so that the queries can be put back at the end; they are shared by the whole program.
    const ScriptAssetQueries installed = GetScriptAssetQueries();
    ScriptAssetQueries queries{&FakeScriptAssets::GetClass, &FakeScriptAssets::GetName};
    SetScriptAssetQueries(&queries);
    WrapTarget* probe = MakeNative<WrapTarget>();
    WrapTarget* player = MakeNative<WrapTarget>();
    FakeScriptAssets::s_PlayerScript = player->GetInstanceID();
    m_Manager->RegisterScript(probe);
    m_Manager->RegisterScript(player);
    // Registering the same script twice leaves one entry, so the size below is 2 and not 3.
    m_Manager->RegisterScript(player);
    EXPECT_EQ(m_Manager->GetScripts().size(), 2u);

    EXPECT_EQ(m_Manager->FindScriptByClass(scripting::ClassOf<Game::Player>()), player);
    EXPECT_EQ(m_Manager->FindScriptByClassName("Probe"), probe);
    EXPECT_EQ(m_Manager->FindScriptByClass(nullptr), nullptr);

    DestroyObjectNow(probe);
    // No script answers with this class, so the search matches nothing and has to pass the
    // destroyed probe's entry; afterwards the set has shrunk from 2 to 1.
    EXPECT_EQ(m_Manager->FindScriptByClass(scripting::ClassOf<QuarnEngine::Object>()), nullptr);
    EXPECT_EQ(m_Manager->GetScripts().size(), 1u);
    DestroyObjectNow(player);
    // The script assets' own queries serve the tests that follow.
    SetScriptAssetQueries(&installed);
}

class Relocate : public GenerateIDFunctor
{
public:
    // A fixed offset makes a remapped ID easy to recognise and keeps the order of the set. The
    // path argument is not used.
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t) override { return oldInstanceID + 1000; }
};

TEST_F(ScriptManagerAssemblies, TransferStoresTheScriptSetAndTheAssemblyNames)
{
    // A null script is ignored: the count written below is 2, for a and b alone.
    m_Manager->RegisterScript(nullptr);
    WrapTarget* a = MakeNative<WrapTarget>();
    WrapTarget* b = MakeNative<WrapTarget>();
    // Registered in the order b, a on purpose: the set is expected back in ascending instance ID
    // order, not in order of registration.
    m_Manager->RegisterScript(b);
    m_Manager->RegisterScript(a);

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteToVector(data, kTransferNone, [](SerializedWriter& w, void* o) { static_cast<ScriptManager*>(o)->TransferWrite(w); },
                              m_Manager));
    // count, then (file ID, path ID) per reference, then the names.
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(data.data()), 2);

    // The written manager becomes the read target, and a fresh one takes its place in m_Manager
    // for the fixture.
    ScriptManager* copy = m_Manager;
    m_Manager = MakeNative<ScriptManager>();
    // Reading must replace the list: if it appended, "stale" would still show up in the comparison
    // below.
    copy->SetAssemblyNames({"stale"});
    ASSERT_TRUE(ReadFromVector(data, kTransferNone, kMemSerialization,
                               [](SerializedReader& r, void* o) { static_cast<ScriptManager*>(o)->TransferRead(r); }, copy));
    EXPECT_EQ(copy->GetAssemblyNames(), (std::vector<std::string>{"QuarnEngine.dll", "Game.dll"}));
    std::vector<int32_t> ids;
    for (const auto& script : copy->GetScripts())
        ids.push_back(script.GetInstanceID());
    EXPECT_EQ(ids, (std::vector<int32_t>{std::min(a->GetInstanceID(), b->GetInstanceID()), std::max(a->GetInstanceID(), b->GetInstanceID())}));

    Relocate relocate;
    PPtrRemapper remapper(relocate);
    copy->TransferRemapReferences(remapper);
    // The first entry has the smallest ID, and adding 1000 to both IDs leaves it first.
    EXPECT_EQ(copy->GetScripts().begin()->GetInstanceID(), ids[0] + 1000);

    TypeTree tree;
    GenerateTypeTree(tree, kTransferNone, TypeTreeRoot{"ScriptManager", copy, sizeof(ScriptManager)},
                     [](TypeTreeBuilder& builder, void* o) { static_cast<ScriptManager*>(o)->TransferTypeTree(builder); }, copy);
    EXPECT_EQ(tree.Root().Node().m_Version, 2);
    TypeTreeIterator scripts = FindChildByPath(tree.Root(), "m_Scripts");
    ASSERT_TRUE(scripts);
    EXPECT_STREQ(scripts.TypeString(), "set");
    // A set is laid out as a container whose Array child holds the element type under data, so
    // paths to an element pass through both names.
    TypeTreeIterator element = FindChildByPath(tree.Root(), "m_Scripts.Array.data");
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.TypeString(), "PPtr<ScriptAsset>");
    EXPECT_STREQ(element.FirstChild().NameString(), "m_FileID");
    // Each reference is a file ID followed by a 64-bit path ID, the pair that the written data
    // holds for each script.
    EXPECT_STREQ(element.FirstChild().NextSibling().TypeString(), "SInt64");
    TypeTreeIterator names = FindChildByPath(tree.Root(), "m_AssemblyNames.Array.data");
    ASSERT_TRUE(names);
    EXPECT_STREQ(names.TypeString(), "string");

    DestroyObjectNow(copy);
    DestroyObjectNow(a);
    DestroyObjectNow(b);
}
}
