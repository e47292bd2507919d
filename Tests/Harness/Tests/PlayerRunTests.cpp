// The player program on a Tools-built data folder with the null device, and the scene writer's script
// fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "HarnessScripts.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// A Tools-built bundle in a home of its own, and the environment that runs the player on it there.
// A test may change the folder's managers before it is written.
struct PlayerRunBundle
{
    TemporaryFolder home{"harness-player"};
    std::vector<std::string> environment;

    explicit PlayerRunBundle(const std::function<void(DataFolderWriter&)>& change = {})
    {
        {
            SceneHarness setUp; // the engine's classes, for the writer
            DataFolderWriter data;
            SceneWriter& scene = data.AddScene("Assets/Scenes/Run.scene");
            GameObject& ship = scene.AddGameObject("Ship");
            scene.AddGameObject("Wing", &ship);
            std::string error;
            EXPECT_TRUE(AddBuiltinResources(data, error)) << error;
            if (change)
                change(data);
            EXPECT_TRUE(data.Write(home.Path("Bundle/Data"))) << data.GetError();
        }
        environment = {"HOME=" + home.Path(), "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                       "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "QUARN_MAX_FRAMES", "QUARN_SURVEY_HOST", "QUARN_FAIL_THREAD_START",
                       "QUARN_BUNDLE_PATH=" + home.Path("Bundle"), "QUARN_DATA_PATH=" + home.Path("app"),
                       "QUARN_CACHES_PATH=" + home.Path("caches"), "QUARN_PREFS_PATH=" + home.Path("prefs.bin"),
                       "TMPDIR=" + home.Path("tmp")};
        // The player's temporary files stay in its home and go with it: the sound server's client makes
        // a folder of its own there when the session names none.
        std::filesystem::create_directory(home.Path("tmp"));
#ifdef QUARN_SANITIZER
        // The GL library the window loads is unloaded before the exit, so its blocks cannot be told from ours.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    }
};
}

TEST(PlayerRun, ThePlayerRunsAToolsBuiltFolderOnTheNullDeviceForTheFramesAskedAndEndsWithZero)
{
    PlayerRunBundle bundle;
    const ProgramResult result = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "3", "-nographics"}, bundle.environment);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Ran 3 frames"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("mainData"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("runtime error"), std::string::npos) << result.output;
}

// Threads the system refuses (QUARN_FAIL_THREAD_START, read by the engine at start): the player goes on
// without those it can do without, saying so, and ends at once with one line and status 1 for one it
// needs; it never waits for a thread that did not come.
TEST(PlayerRun, ThreadsTheSystemRefusesAreDoneWithoutOrEndThePlayerWithOneLine)
{
    PlayerRunBundle bundle;
    struct Case
    {
        const char* refused;
        int status;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The silent output is used only where there is no sound device: it is refused, not looked for.
        // Warnings, each with an empty stack text below it and its source position (an empty file).
        {"QuarnWorker,BatchDeleteObjects,AsyncReadManager,QuarnSubstanceThread,Silent sound output",
         0,
         {"\"QuarnWorker\" worker threads could not start (Resource temporarily unavailable); jobs run on the threads that wait for them"
          "\n \n(Filename:  Line: ",
          "The BatchDeleteObjects thread could not start (Resource temporarily unavailable); objects are deleted on the thread that deletes them"
          "\n \n(Filename:  Line: ",
          "The AsyncReadManager thread could not start (Resource temporarily unavailable); files are read on the threads that ask for them"
          "\n \n(Filename:  Line: ",
          "The QuarnSubstanceThread thread could not start (Resource temporarily unavailable); procedural textures are generated in the frame "
          "update\n \n(Filename:  Line: ",
          "Ran 3 frames"}},
        {"QuarnPreload", 1, {"The system could not start the thread \"QuarnPreload\" (Resource temporarily unavailable); the program ends.\n"}},
        // Every thread: the first one the player needs ends it.
        {"*", 1, {"(Resource temporarily unavailable); the program ends.\n"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> environment = bundle.environment;
        environment.push_back(std::string("QUARN_FAIL_THREAD_START=") + c.refused);
        const ProgramResult result = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "3", "-nographics"}, environment);
        EXPECT_EQ(result.status, c.status) << c.refused << "\n" << result.output;
        for (const std::string& line : c.lines)
            EXPECT_NE(result.output.find(line), std::string::npos) << c.refused << ": no " << line << "\n" << result.output;
        if (c.status != 0)
        {
            EXPECT_EQ(result.output.find("Ran 3 frames"), std::string::npos) << result.output;
            // The line naming the thread is the last one.
            const size_t lineStart = result.output.rfind('\n', result.output.size() - 2) + 1;
            EXPECT_EQ(result.output.compare(lineStart, 37, "The system could not start the thread"), 0) << result.output;
            EXPECT_TRUE(result.output.ends_with(c.lines.back())) << result.output;
        }
        EXPECT_EQ(result.output.find("runtime error"), std::string::npos) << result.output;
    }
}

// A stored fixed step the frames cannot run on (the physics refuses a step that is not a positive
// number, and a tiny one never lets a frame's fixed steps end), or a maximum step that caps nothing (a
// frame after a stall would run every fixed step of it), is told once with the step used instead; steps
// that are each within range but ask together for more fixed steps a frame than a frame runs (up to ten
// million) have the rest dropped, told once. Either way the player plays the frames asked at once and
// ends with 0.
TEST(PlayerRun, AStoredStepTheFramesCannotRunOnIsToldAndThePlayerPlaysOn)
{
    const std::string fixedRule = "The fixed timestep must be from 0.0001 to 10 seconds. Using ";
    const std::string maximumRule = "The maximum allowed timestep must be from the fixed timestep to 10 seconds. Using ";
    // A warning's message is followed by an empty stack text and its source position (an empty file).
    const std::string position = "\n \n(Filename:  Line: ";
    const std::string dropped = "TimeManager: a frame had more than 1000 fixed steps due (fixed timestep ";
    const float maximum = TimeManager::kDefaultMaximumTimestep;
    const struct
    {
        float fixedStep;
        float maximumStep;
        float scale;
        std::string told;
    } cases[] = {
        {0.0f, maximum, 1.0f, "TimeManager \"Fixed Timestep\" stored as 0: " + fixedRule + "0.0001." + position},
        {-0.02f, maximum, 1.0f, "TimeManager \"Fixed Timestep\" stored as -0.02: " + fixedRule + "0.0001." + position},
        {std::numeric_limits<float>::quiet_NaN(), maximum, 1.0f, "TimeManager \"Fixed Timestep\" stored as nan: " + fixedRule + "0.02." + position},
        {std::numeric_limits<float>::infinity(), maximum, 1.0f, "TimeManager \"Fixed Timestep\" stored as inf: " + fixedRule + "10." + position},
        {1e-30f, maximum, 1.0f, "TimeManager \"Fixed Timestep\" stored as 1e-30: " + fixedRule + "0.0001." + position},
        {0.02f, std::numeric_limits<float>::infinity(), 1.0f,
         "TimeManager \"Maximum Allowed Timestep\" stored as inf: " + maximumRule + "10." + position},
        {0.02f, 1e30f, 1.0f, "TimeManager \"Maximum Allowed Timestep\" stored as 1e+30: " + maximumRule + "10." + position},
        {0.0001f, 10.0f, 100.0f, dropped + "0.0001, maximum allowed timestep 10, time scale 100)"},
        {0.0001f, 0.3333333f, 100.0f, dropped + "0.0001, maximum allowed timestep 0.333333, time scale 100)"},
        {0.0001f, 10.0f, 10.0f, dropped + "0.0001, maximum allowed timestep 10, time scale 10)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.told);
        PlayerRunBundle bundle([&c](DataFolderWriter& data) {
            // The record as stored: fixed step, maximum step, time scale. The setters would clamp the steps.
            const float record[3] = {c.fixedStep, c.maximumStep, c.scale};
            const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(record), reinterpret_cast<const uint8_t*>(record + 3));
            ASSERT_NE(data.GetManager(kTimeManagerSlot), nullptr);
            ASSERT_TRUE(ReadObjectFromVector(*data.GetManager(kTimeManagerSlot), bytes));
        });
        const ProgramResult result = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "30", "-nographics"}, bundle.environment);
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 0) << out;
        EXPECT_NE(out.find("Ran 30 frames"), std::string::npos) << out;
        const size_t at = out.find(c.told);
        EXPECT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find(c.told, at + 1), std::string::npos) << "told once\n" << out;
        EXPECT_EQ(out.find("Scene::simulate"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    }
}

namespace
{
// A game object of a stored file as its bytes give it: where its data lies, its component entries'
// path IDs in order, and its own path ID.
struct PlayerRunStoredGameObject
{
    int64_t pathID = 0;
    uint32_t at = 0;
    std::vector<int64_t> entries;
};

template<class T>
T PlayerRunLoad(const std::string& bytes, size_t at)
{
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

// The game objects of the file, by name: the stored list (a count, then per entry a class ID, a file
// index and a path ID), the layer and the name.
std::map<std::string, PlayerRunStoredGameObject> PlayerRunGameObjectsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, PlayerRunStoredGameObject> found;
    SerializedFile* file = new SerializedFile();
    if (file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1) == SerializedFile::kOpenOk)
        for (int64_t pathID = 1; pathID <= file->GetHighestID(); ++pathID)
        {
            const SerializedObjectInfo* info = file->FindObject(pathID);
            if (info == nullptr || info->classID != ClassIDs::GameObject)
                continue;
            PlayerRunStoredGameObject stored{pathID, info->byteStart, {}};
            const int32_t count = PlayerRunLoad<int32_t>(bytes, info->byteStart);
            for (int32_t i = 0; i < count; ++i)
                stored.entries.push_back(PlayerRunLoad<int64_t>(bytes, info->byteStart + 4 + 16 * size_t(i) + 8));
            const size_t nameAt = info->byteStart + 4 + 16 * size_t(count) + 4;
            const int32_t length = PlayerRunLoad<int32_t>(bytes, nameAt);
            found[bytes.substr(nameAt + 4, size_t(length))] = stored;
        }
    file->Release();
    return found;
}
}

// The first scene with a component list as a few changed bytes leave it: the player ends with 0 when
// the scene reads to its end (the lists are mended as it wakes), with 1 when later data of the scene
// cannot be read (nothing of it wakes), and in neither case is anything destroyed twice or touched
// after it is gone.
TEST(PlayerRun, InconsistentComponentListsOfTheFirstSceneEndTheRunCleanlyWhetherOrNotTheReadsStop)
{
    struct Case
    {
        const char* what;
        // The stored game objects "Holder" and "Other", each with a transform, a collider and a
        // renderer: the entry to change (of which, which index) and the path ID it is to name.
        const char* lister;
        size_t entry;
        std::function<int64_t(const PlayerRunStoredGameObject& holder, const PlayerRunStoredGameObject& other)> names;
    };
    const Case cases[] = {
        {"a component listed twice", "Holder", 0, [](const auto& holder, const auto&) { return holder.entries[2]; }},
        {"the transform listed twice", "Holder", 2, [](const auto& holder, const auto&) { return holder.entries[0]; }},
        {"a component listed by two game objects", "Other", 2, [](const auto& holder, const auto&) { return holder.entries[2]; }},
        {"an entry naming an object of another class", "Holder", 2, [](const auto&, const auto& other) { return other.pathID; }},
    };
    PlayerRunBundle bundle([](DataFolderWriter& data) {
        SceneWriter& scene = data.GetScene(0);
        for (const char* name : {"Holder", "Other"})
        {
            GameObject& gameObject = scene.AddGameObject(name);
            ASSERT_NE(scene.AddComponent(gameObject, "BoxCollider2D"), nullptr) << scene.GetError();
            ASSERT_NE(scene.AddComponent(gameObject, "SpriteRenderer"), nullptr) << scene.GetError();
        }
        scene.AddGameObject("Tail");
    });
    const std::string mainData = bundle.home.Path("Bundle/Data/mainData");
    std::string good;
    {
        std::ifstream in(mainData, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::map<std::string, PlayerRunStoredGameObject> stored = PlayerRunGameObjectsOf(mainData);
    ASSERT_EQ(stored.count("Holder") + stored.count("Other") + stored.count("Tail"), 3u);
    ASSERT_EQ(stored["Holder"].entries.size(), 3u);
    ASSERT_EQ(stored["Other"].entries.size(), 3u);
    for (const Case& c : cases)
        for (const bool damaged : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (damaged ? ", later data damaged" : ""));
            std::string bytes = good;
            const int64_t names = c.names(stored["Holder"], stored["Other"]);
            std::memcpy(bytes.data() + stored[c.lister].at + 4 + 16 * c.entry + 8, &names, sizeof(names));
            // From the last game object on, every stored count and length reads as -1.
            if (damaged)
                std::fill(bytes.begin() + stored["Tail"].at, bytes.end(), '\xff');
            std::ofstream(mainData, std::ios::binary | std::ios::trunc) << bytes;

            const ProgramResult result = RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "3", "-nographics"}, bundle.environment);
            const std::string& out = result.output;
            const std::string told = "The player's data is damaged: '" + mainData + "' holds object data that cannot be read";
            EXPECT_EQ(result.status, damaged ? 1 : 0) << out;
            EXPECT_EQ(out.find(told) != std::string::npos, damaged) << out;
            if (damaged)
                EXPECT_EQ(out.find("Removing it!"), std::string::npos) << "nothing of the half-read scene is looked at\n" << out;
            else
                EXPECT_NE(out.find("Ran 3 frames"), std::string::npos) << out;
            EXPECT_EQ(out.find("Freeing memory that no allocator owns"), std::string::npos) << out;
            EXPECT_EQ(out.find("ERROR: AddressSanitizer"), std::string::npos) << out;
            EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
        }
}

TEST(SceneWriterFields, ScriptFieldsAreSetByNameOnlyWhereTheInstanceHasThem)
{
    SceneHarness setUp;
    ASSERT_TRUE(setUp.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& ship = scene.AddGameObject("Ship");
        Component* logger = scene.AddScript(ship, "HarnessGame.dll", "HarnessGame", "Logger");
        ASSERT_NE(logger, nullptr);
        EXPECT_FALSE(scene.SetScriptField(*logger, "speed", scripting::Value(1.0f)));
        EXPECT_EQ(scene.GetError(), "the script class 'HarnessGame.Logger' has no field 'speed'");
        EXPECT_FALSE(scene.SetScriptField(*logger, "label", scripting::Value(2.5f)));
        EXPECT_NE(scene.GetError().find("the field 'label' cannot take the value"), std::string::npos) << scene.GetError();
        Component* unknown = scene.AddScript(ship, "Game.dll", "Game", "NotInThisProgram");
        ASSERT_NE(unknown, nullptr);
        EXPECT_FALSE(scene.SetScriptField(*unknown, "label", scripting::Value("x")));
        EXPECT_EQ(scene.GetError(), "the field 'label' cannot be set: the component has no script instance");
    })) << setUp.GetError();
}
