// Application, debug-log and player-preference bindings called through the binding table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Runtime/Player/Screenshot.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/TargetFrameRate.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Object.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace ab = application_bindings;

// One call of the log hook, with the strings copied so that an entry can be read after the call
// has returned.
struct LoggedEntry
{
    std::string message;
    std::string file;
    int line = 0;
    int32_t mode = 0;
    int instanceID = 0;
};
// The hook is a plain function with no context argument, so its results have to go into a global.
// A test that uses it must clear the list first.
std::vector<LoggedEntry> g_LoggedEntries;

// Only records. The file and line arrive in a form that a hook could change, but this one leaves
// them as they are and reads the line through its pointer.
void RecordLoggedEntry(const std::string& message, std::string&, std::string&, int, std::string& file, int* line, int32_t mode,
                       int instanceID)
{
    g_LoggedEntries.push_back(LoggedEntry{message, file, *line, mode, instanceID});
}

TEST(DebugBindings, LogLevelsChooseTheModeAndAnythingElseIsAnAssertion)
{
    EnsureBindingsTestEnvironment();
    auto log = ResolvedBinding<ab::DebugLog>("QuarnEngine.Debug::Internal_Log(System.Int32,System.String,QuarnEngine.Object)");
    auto wrapper = scripting::MakeRef<QuarnEngine::Object>();
    // The ID is put straight on the wrapper and no engine object is made for it, so the log call
    // has to report the number that the wrapper carries.
    SetWrapperInstanceID(wrapper.Get(), 4242);

    // Levels 0, 1 and 2 have modes of their own. Any other number, negative or large, falls into
    // the same mode as level 3.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0x4400}, {1, 0x4200}, {2, 0x4100}, {3, 0x204000}, {-1, 0x204000}, {1000, 0x204000}};
    g_LoggedEntries.clear();
    SetLogMessageHook(&RecordLoggedEntry);
    for (const auto& [level, mode] : cases)
        log(level, ("level " + std::to_string(level)).c_str(), wrapper.Get());
    // This is the one entry beyond the table; without a context object its instance ID is 0.
    log(0, "no context", nullptr);
    // The hook is taken out before the checks, because a failing ASSERT leaves the test at once
    // and would otherwise keep the hook installed for later tests.
    SetLogMessageHook(nullptr);

    // This must stop the test on a mismatch, since the loop below indexes the entries by case
    // number.
    ASSERT_EQ(g_LoggedEntries.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const LoggedEntry& entry = g_LoggedEntries[i];
        EXPECT_EQ(entry.mode, cases[i].second) << "level " << cases[i].first;
        EXPECT_EQ(entry.message, "level " + std::to_string(cases[i].first));
        EXPECT_EQ(entry.instanceID, 4242);
        EXPECT_EQ(entry.line, ab::kScriptLogLine);
        EXPECT_EQ(entry.file, ab::kScriptLogSourceName);
    }
    EXPECT_EQ(g_LoggedEntries.back().instanceID, 0);
}

// Points the standard preference store at a file in a temporary folder, so that the tests neither
// read nor change the real preferences. The folder is a member: it exists before SetUp and is
// removed only after TearDown has put the old path back.
class PlayerPrefsBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // The old path has to be read before it is replaced, as TearDown restores it from here.
        m_PreviousPath = DefaultsStore::StandardPath();
        DefaultsStore::SetStandardPath(m_Folder / "prefs.bin");
    }
    void TearDown() override { DefaultsStore::SetStandardPath(m_PreviousPath); }

    TemporaryFolder m_Folder{"bindingprefs"};
    std::string m_PreviousPath;
};

TEST_F(PlayerPrefsBindings, AtSignsNameTheUnderscoreKeyAndReadsGiveTheDefaultForAnotherKind)
{
    auto setInt = ResolvedBinding<ab::PrefsTrySetInt>("QuarnEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    auto setFloat = ResolvedBinding<ab::PrefsTrySetFloat>("QuarnEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    auto setString = ResolvedBinding<ab::PrefsTrySetString>("QuarnEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    auto getInt = ResolvedBinding<ab::PrefsGetIntValue>("QuarnEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    auto getFloat = ResolvedBinding<ab::PrefsGetFloatValue>("QuarnEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    auto getString = ResolvedBinding<ab::PrefsGetStringValue>("QuarnEngine.PlayerPrefs::GetString(System.String,System.String)");
    auto hasKey = ResolvedBinding<ab::PrefsKeyQuery>("QuarnEngine.PlayerPrefs::HasKey(System.String)");
    auto deleteKey = ResolvedBinding<ab::PrefsKeyAction>("QuarnEngine.PlayerPrefs::DeleteKey(System.String)");

    // An at sign in a key is turned into an underscore, so "a@b" and "a_b" name one entry for
    // writing, reading and deleting.
    EXPECT_TRUE(setInt("a@b", 7));
    EXPECT_EQ(getInt("a_b", -1), 7);
    EXPECT_TRUE(hasKey("a_b"));
    EXPECT_TRUE(setInt("a_b", 8));
    EXPECT_EQ(getInt("a@b", -1), 8) << "one key under both spellings";

    EXPECT_TRUE(setFloat("volume", 0.25f));
    EXPECT_TRUE(setString("name", "Ada"));
    struct Case
    {
        const char* key;
        int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // A stored value is given back only for its own kind. "volume" holds 0.25 as a float, so the
    // integer read returns the caller's -1 and the string read returns "none". The defaults differ
    // from the stored values, so the two cannot be confused.
    const Case cases[] = {
        {"a_b", 8, -2.0f, "none"},
        {"volume", -1, 0.25f, "none"},
        {"name", -1, -2.0f, "Ada"},
        {"missing", -1, -2.0f, "none"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(getFloat(c.key, -2.0f), c.asFloat) << c.key;
        EXPECT_EQ(getString(c.key, "none"), c.asString) << c.key;
    }

    // A null key is the empty key.
    EXPECT_TRUE(setInt(nullptr, 3));
    EXPECT_EQ(getInt("", 0), 3);
    // The entry is deleted under one spelling and looked up under the other.
    deleteKey("a@b");
    EXPECT_FALSE(hasKey("a_b"));
}

TEST_F(PlayerPrefsBindings, DeleteAllAlsoRemovesKeysTheGameDidNotWriteAndSaveWritesTheFile)
{
    auto setInt = ResolvedBinding<ab::PrefsTrySetInt>("QuarnEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    auto hasKey = ResolvedBinding<ab::PrefsKeyQuery>("QuarnEngine.PlayerPrefs::HasKey(System.String)");
    auto deleteAll = ResolvedBinding<ab::PrefsAction>("QuarnEngine.PlayerPrefs::DeleteAll()");
    auto save = ResolvedBinding<ab::PrefsAction>("QuarnEngine.PlayerPrefs::Save()");

    setInt("score", 10);
    // This key is written to the store directly, not through the bindings, and DeleteAll must
    // remove it as well.
    DefaultsStore::Standard().SetString("SystemKeyboardLayout", "en");
    save();
    {
        // A second store opened on the same path shows that Save put the value into the file and
        // that it is not just held in memory by the standard store.
        DefaultsStore reread(m_Folder / "prefs.bin");
        DefaultsStore::Value value;
        ASSERT_TRUE(reread.Get("score", value));
        EXPECT_EQ(value.IntValue(), 10);
    }
    deleteAll();
    EXPECT_FALSE(hasKey("score"));
    EXPECT_FALSE(hasKey("SystemKeyboardLayout"));
    EXPECT_TRUE(DefaultsStore::Standard().Keys().empty());
}

// The screenshot request is global state, so it is cleared on both sides of a test: a request left
// by an earlier test is not seen here, and none is passed on.
class ApplicationBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        ClearScreenshotRequest();
    }
    void TearDown() override { ClearScreenshotRequest(); }
};

TEST_F(ApplicationBindings, AnUnknownLevelIsReportedAndGivesNoOperation)
{
    auto loadLevel = ResolvedBinding<ab::ApplicationLoadLevelAsync>(
        "QuarnEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");
    auto canLoad = ResolvedBinding<ab::ApplicationStringToBool>("QuarnEngine.Application::CanStreamedLevelBeLoadedByName(System.String)");
    auto levelCount = ResolvedBinding<ab::ApplicationGetInt>("QuarnEngine.Application::get_levelCount()");
    auto progress = ResolvedBinding<ab::ApplicationStringToFloat>("QuarnEngine.Application::GetStreamProgressForLevelByName(System.String)");

    auto* settings = static_cast<BuildSettings*>(ProduceObject(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The scenes are filled in before PostLoad, which is told to act as if the settings had been
    // read from a file.
    settings->scenes = {"Assets/Scenes/Menu.scene", "Assets/Scenes/Arena.scene"};
    settings->PostLoad(kPostLoadFromFile);
    SetGlobalManager(kBuildSettingsSlot, settings);

    {
        BindingsLogCapture log;
        EXPECT_FALSE(loadLevel("Nowhere", -1, false, false));
        EXPECT_EQ(log.messages, std::vector<std::string>{
                                    "Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.\n"
                                    "To add a level to the build settings use the menu File->Build Settings..."});
    }
    EXPECT_EQ(levelCount(), 2);
    // A level is found by its bare name, without folder, extension or regard to case: "arena"
    // matches "Assets/Scenes/Arena.scene".
    EXPECT_TRUE(canLoad("arena"));
    EXPECT_FALSE(canLoad("Nowhere"));
    // An unknown level counts as fully streamed, although it cannot be loaded.
    EXPECT_EQ(progress("Nowhere"), 1.0f);

    // The slot holds a plain pointer, so it is emptied before the object is destroyed. With no
    // settings in place the level count is 0.
    SetGlobalManager(kBuildSettingsSlot, nullptr);
    DestroyObjectNow(settings);
    EXPECT_EQ(levelCount(), 0);
}

TEST_F(ApplicationBindings, ScreenshotsStayInTheDocumentsFolderWithTheFactorClamped)
{
    auto capture = ResolvedBinding<ab::ApplicationCaptureScreenshot>("QuarnEngine.Application::CaptureScreenshot(System.String,System.Int32)");
    const std::string documents = DocumentsDirectory();
    struct Accepted
    {
        const char* name;
        int32_t superSize;
        int expectedSuperSize;
    };
    // The factor is held to 0..16, so -3 becomes 0 and 40 becomes 16. "a..b.png" is accepted
    // because its two dots are part of a file name and not a step to the parent folder.
    const Accepted accepted[] = {{"shot.png", 2, 2}, {"shots/level1/a.png", -3, 0}, {"big.png", 40, 16}, {"a..b.png", 16, 16}};
    for (const Accepted& c : accepted)
    {
        // Without this, a request left by the previous case would make the pending check pass even
        // if this capture did nothing.
        ClearScreenshotRequest();
        capture(c.name, c.superSize);
        ASSERT_TRUE(IsScreenshotPending()) << c.name;
        EXPECT_EQ(GetPendingScreenshotPath(), documents + "/" + c.name);
        EXPECT_EQ(GetPendingScreenshotSuperSize(), c.expectedSuperSize) << c.name;
    }

    // An empty or null name is joined like any other: it names the documents folder itself, and the
    // writer's store of the picture fails there.
    for (const char* name : {"", static_cast<const char*>(nullptr)})
    {
        ClearScreenshotRequest();
        capture(name, 1);
        ASSERT_TRUE(IsScreenshotPending()) << (name ? name : "null");
        EXPECT_EQ(GetPendingScreenshotPath(), documents + "/");
    }

    // These are absolute or climb out of the folder; "shots/../../shot.png" goes down one level
    // and up two. Each leaves no request and logs one message.
    const char* const refused[] = {"/tmp/shot.png", "../shot.png", "shots/../../shot.png", ".."};
    for (const char* name : refused)
    {
        ClearScreenshotRequest();
        BindingsLogCapture log;
        capture(name, 1);
        EXPECT_FALSE(IsScreenshotPending()) << (name ? name : "null");
        EXPECT_EQ(log.messages.size(), 1u) << (name ? name : "null");
    }
}

TEST_F(ApplicationBindings, FixedAnswersQuitAndFrameRate)
{
    EXPECT_FALSE(ResolvedBinding<ab::ApplicationGetBool>("QuarnEngine.Application::get_isEditor()")());
    EXPECT_EQ(ResolvedBinding<ab::ApplicationGetInt>("QuarnEngine.Application::get_platform()")(), 8);
    EXPECT_EQ(ResolvedBinding<ab::ApplicationGetString>("QuarnEngine.Application::get_quarnVersion()")(), "5.1.2p3");

    auto* input = static_cast<InputManager*>(ProduceObject(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kInputManagerSlot, input);
    // Quit only raises a flag on the input manager, so that manager must be in its slot first, and
    // the test process carries on.
    ResolvedBinding<ab::ApplicationAction>("QuarnEngine.Application::Quit()")();
    EXPECT_TRUE(input->ShouldQuit());
    SetGlobalManager(kInputManagerSlot, nullptr);
    DestroyObjectNow(input);

    // The frame rate is global to the process, so the earlier value is kept and put back at the
    // end.
    const int previous = GetTargetFrameRate();
    ResolvedBinding<ab::ApplicationSetInt>("QuarnEngine.Application::set_targetFrameRate(System.Int32)")(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    SetTargetFrameRate(previous);
}
} // namespace

// The fixture and the binding alias are declared in the unnamed namespace above, whose names stay
// visible in the rest of this source file.
TEST_F(ApplicationBindings, TurningRunInBackgroundOnResumesAPausedPlayer)
{
    auto setRunInBackground = ResolvedBinding<ab::ApplicationSetBool>("QuarnEngine.Application::set_runInBackground");
    auto* build = static_cast<BuildSettings*>(ProduceObject(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* player = static_cast<PlayerSettings*>(ProduceObject(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kBuildSettingsSlot, build);
    SetGlobalManager(kPlayerSettingsSlot, player);

    SetPlayerPause(2);
    // The setting starts as false, so this writes no new value and the pause stays at 2. Only the
    // change to true below brings it back to 0.
    setRunInBackground(false);
    EXPECT_EQ(GetPlayerPause(), 2) << "its current value changes nothing";
    setRunInBackground(true);
    EXPECT_TRUE(player->GetRunInBackground());
    EXPECT_EQ(GetPlayerPause(), 0);

    SetGlobalManager(kBuildSettingsSlot, nullptr);
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    DestroyObjectNow(build);
    DestroyObjectNow(player);
    // The pause state outlives the test, so it is set to 0 even if a check above did not hold.
    StorePlayerPause(0);
}
