// The player program on a copy of the build's data folder with one file damaged: each fault is named
// in one clear line before the player ends with status 1, and nothing after it pretends the run went on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/OwnFileTemporaries.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"

extern char** environ;

namespace
{
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t BigEndianAt(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

void SetBigEndianAt(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The same garbage on every run over bytes [from, end).
void Scramble(std::string& bytes, size_t from, size_t end)
{
    uint32_t noise = 0x9e3779b9u;
    for (size_t i = from; i < std::min(end, bytes.size()); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(noise >> 24);
    }
}

// Whether the text holds a byte that is not printable ASCII, a line break aside.
bool HoldsRawUnprintable(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char byte) {
        return byte != '\n' && (byte < 0x20 || byte == 0x7f || static_cast<unsigned char>(byte) >= 0x80);
    });
}

// Where the data of the file's first object of the class starts; 0 when it has none.
uint32_t FirstObjectOfClassAt(const std::string& path, int32_t classID)
{
    SerializedFile* file = new SerializedFile();
    uint32_t at = 0;
    if (file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1) == SerializedFile::kOpenOk)
        for (int64_t pathID = 1; pathID <= file->GetHighestID() && at == 0; ++pathID)
            if (const SerializedObjectInfo* info = file->FindObject(pathID); info != nullptr && info->classID == classID)
                at = info->byteStart;
    file->Release();
    return at;
}

// The class of the file's object whose data holds the byte; 0 when none does.
int32_t ClassOfObjectHolding(const std::string& path, size_t at)
{
    SerializedFile* file = new SerializedFile();
    int32_t classID = 0;
    if (file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1) == SerializedFile::kOpenOk)
        for (int64_t pathID = 1; pathID <= file->GetHighestID() && classID == 0; ++pathID)
            if (const SerializedObjectInfo* info = file->FindObject(pathID); info != nullptr && info->byteStart <= at && at - info->byteStart < info->byteSize)
                classID = info->classID;
    file->Release();
    return classID;
}

// What the player printed after the first line that holds the text (a note saying so when none does).
std::string After(const std::string& text, const std::string& line)
{
    const size_t at = text.find(line);
    if (at == std::string::npos)
        return "(no line '" + line + "')";
    const size_t end = text.find('\n', at);
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

// What follows an error entry's line: the entry ends with its source position, a line with a blank,
// "(Filename:  Line: N)" and an empty line; what comes after that, or a note when the position is not
// there.
std::string AfterEntry(const std::string& text, const std::string& line)
{
    const std::string rest = After(text, line);
    const std::string begin = " \n(Filename:  Line: ";
    const size_t close = rest.find(")\n\n");
    if (rest.rfind(begin, 0) != 0 || close == std::string::npos ||
        rest.find_first_not_of("0123456789", begin.size()) != close || close == begin.size())
        return "(no source position after '" + line + "': '" + rest + "')";
    return rest.substr(close + 3);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class PlayerDataFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path built = std::filesystem::path(QUARN_PLAYER_PROGRAM).parent_path() / "Data";
        std::filesystem::create_directories(m_Home.Path("bundle"));
        std::filesystem::copy(built, m_Home.Path("bundle/Data"), std::filesystem::copy_options::recursive);
    }
    std::string DataFile(const std::string& name) const { return m_Home.Path("bundle/Data/" + name); }
    // Three frames on the damaged copy, with the player's folders in the test's home. With the
    // driver's binaries the driver keeps its own shader cache (in the test's home), without which it
    // hands out no program binaries and the player's shader cache stays off; the run is then ended
    // after two minutes, so that a player that blocks fails the test instead of holding it up.
    ProgramResult Play(bool driverBinaries = false) const
    {
        const std::vector<std::string> environment = Environment(driverBinaries);
        if (driverBinaries)
            return RunProgram("/usr/bin/timeout", {"-s", "KILL", "120", QUARN_PLAYER_PROGRAM, "-frames", "3"}, environment);
        return RunProgram(QUARN_PLAYER_PROGRAM, {"-frames", "3"}, environment);
    }
    // Play(driverBinaries) as a user runs the player, who cannot read a file without read permission. A
    // test process run as root can, and so would the player it starts: the player is then started through
    // setpriv with that power gone from what it may ever hold, which its start cannot give back.
    ProgramResult PlayAsAUser(bool driverBinaries = false) const
    {
        std::vector<std::string> player = {QUARN_PLAYER_PROGRAM, "-frames", "3"};
        if (driverBinaries)
            player.insert(player.begin(), {"/usr/bin/timeout", "-s", "KILL", "120"});
        const std::vector<std::string> command = AsAUser(player);
        return RunProgram(command[0], std::vector<std::string>(command.begin() + 1, command.end()), Environment(driverBinaries));
    }
    // Whether a program started as PlayAsAUser starts the player is refused the file (it is not where
    // root's power cannot be given up).
    static bool AUserCannotRead(const std::string& path)
    {
        const std::vector<std::string> command = AsAUser({"/bin/cat", path});
        const ProgramResult result = RunProgram(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
        return result.status == 1 && result.output.find("Permission denied") != std::string::npos;
    }
    // PlayAsAUser with path (a file or a folder) at mode 0, its mode put back after; false, with nothing
    // played, where a user can read probe all the same.
    bool PlayWithoutReadPermission(const std::string& path, const std::string& probe, ProgramResult& result) const
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || chmod(path.c_str(), 0) != 0)
            return false;
        const bool refused = AUserCannotRead(probe);
        if (refused)
            result = PlayAsAUser();
        chmod(path.c_str(), info.st_mode & 07777);
        return refused;
    }
    static std::vector<std::string> AsAUser(std::vector<std::string> command)
    {
        if (geteuid() != 0)
            return command;
        command.insert(command.begin(),
                       {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--inh-caps=-all", "--"});
        return command;
    }
    // Play(true) with the player started as the test's own child, so that beforeStart gets the pid it
    // runs under before it starts; one still running after two minutes is killed.
    ProgramResult PlayUnderThePidGiven(const std::function<void(pid_t pid)>& beforeStart) const
    {
        RunningProgram program(QUARN_PLAYER_PROGRAM, {"-frames", "3"}, Environment(true), beforeStart);
        const pid_t pid = program.Pid();
        auto finished = std::async(std::launch::async, [&program] { return program.Finish(); });
        if (finished.wait_for(std::chrono::minutes(2)) != std::future_status::ready && pid > 0)
            kill(pid, SIGKILL);
        return finished.get();
    }
    // The shader cache's files after a run, in order, and their bytes; none where the driver keeps no
    // program binaries.
    std::vector<std::string> ShaderCacheFiles(std::vector<std::string>& bytes) const
    {
        std::vector<std::string> files;
        std::error_code noFolder;
        for (const auto& entry : std::filesystem::directory_iterator(m_Home.Path(".cache/quarn3d/Quarn/QuarnShaderCache"), noFolder))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        bytes.clear();
        for (const std::string& file : files)
            bytes.push_back(ReadBytes(file));
        return files;
    }
    std::vector<std::string> Environment(bool driverBinaries) const
    {
        std::vector<std::string> environment = {"HOME=" + m_Home.Path(), "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        // The driver keeps program binaries only with its shader cache on; the cache goes into the test's
        // home, afresh for each test, not the user's (the driver finds that through the user database).
        if (driverBinaries)
        {
            environment.emplace_back("MESA_SHADER_CACHE_DISABLE");
            environment.push_back("MESA_SHADER_CACHE_DIR=" + m_Home.Path(".cache"));
        }
        // None of the user's settings, then the damaged copy as the bundle.
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "QUARN_", 6) == 0)
                environment.emplace_back(*variable, std::strchr(*variable, '=') - *variable);
        environment.push_back("QUARN_BUNDLE_PATH=" + m_Home.Path("bundle"));
#ifdef QUARN_SANITIZER
        // The GL driver is unloaded before the player exits; its blocks cannot be told from ours.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
        return environment;
    }

    TemporaryFolder m_Home{"player-data-fault"};
};
} // namespace

// A mainData the reader cannot open: the line before the managers' line says how it is damaged.
TEST_F(PlayerDataFaultTest, ADamagedMainDataIsNamedWithWhatTheReaderFound)
{
    const std::string path = DataFile("mainData");
    const std::string good = ReadBytes(path);
    ASSERT_GT(good.size(), 1000u);
    const uint32_t dataOffset = BigEndianAt(good, 12);
    struct Case
    {
        const char* name;
        std::function<std::string(std::string)> damage;
        std::string reason;
        std::string engineSays = {}; // the engine's own report of the file, once
    };
    const std::string anotherTarget =
        "The file can not be loaded because it was created for another build target that is not compatible with this "
        "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
        "Build target is: ";
    std::string garbledHeader = good;
    Scramble(garbledHeader, 0, 20);
    const std::vector<Case> cases = {
        {"truncated", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); },
         "is truncated: " + std::to_string(good.size() / 2) + " bytes where its header gives " + std::to_string(good.size())},
        {"shorter than a header", [](std::string bytes) { return bytes.substr(0, 12); }, "is truncated: 12 bytes, fewer than the 20 of a header"},
        {"wrong header",
         [](std::string bytes) {
             SetBigEndianAt(bytes, 8, 1); // format version 1 was never a file the engine wrote
             return bytes;
         },
         "has a wrong header: format version 1"},
        // Random bytes give a format version far past any build's: damage, not a file of a newer player.
        {"garbage over the header", [garbledHeader](std::string) { return garbledHeader; },
         "has a damaged header: it gives format version " + std::to_string(BigEndianAt(garbledHeader, 8)) + ", which no build writes"},
        {"object table out of range",
         [dataOffset](std::string bytes) {
             SetBigEndianAt(bytes, 4, dataOffset + 1); // the header says the objects' data ends after one byte
             return bytes;
         },
         "has an object table out of range: object "},
        // The engine names the stored target as it is; the player's line tells a real target from damage.
        {"made for another build target",
         [](std::string bytes) {
             // The target follows the engine version's text, in the file's (little-endian) byte order.
             const size_t at = bytes.find('\0', 20) + 1;
             bytes[at] = 13;
             return bytes;
         },
         "was made for another build target (13)", anotherTarget + "13\n"},
        {"garbage from the engine version on",
         [](std::string bytes) {
             Scramble(bytes, 20, bytes.size());
             return bytes;
         },
         "has a damaged header: it gives build target ", anotherTarget},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.damage(good));
        const ProgramResult result = Play();
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 1) << out;
        const std::string named = "The player's data file '" + path + "' " + c.reason;
        const std::string system = "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0\n";
        const size_t namedAt = out.find(named);
        EXPECT_NE(namedAt, std::string::npos) << out;
        EXPECT_EQ(Count(out, "The player's data file '"), 1u) << out;
        EXPECT_NE(out.find(system, namedAt), std::string::npos) << "the engine's own line follows\n" << out;
        // The player's look at the file adds its name, and repeats nothing the engine said of it.
        EXPECT_EQ(Count(out, "created for another build target"), c.engineSays.empty() ? 0u : 1u) << out;
        if (!c.engineSays.empty())
            EXPECT_LT(out.find(c.engineSays), namedAt) << out;
        EXPECT_EQ(out.find("Renderer:"), std::string::npos) << out;
        EXPECT_EQ(out.find("Ran "), std::string::npos) << out;
    }
}

// Object data of the bundle that cannot be read is the player's data damaged: it says so once, instead
// of advising to remove a file and playing on, and ends with status 1. The managers' file fails while
// the engine starts, before anything runs. The first scene's data fails while the scene loads, with the
// engine running: the player stops there, so nothing of the half-read scene wakes and no script runs
// (the scene's scripts would complain of missing scripts and shaders), nothing more is said about the
// data, and the run ends through the life cycle.
TEST_F(PlayerDataFaultTest, UnreadableObjectDataOfTheBundleStopsThePlayer)
{
    const std::string lifeCycleEnd = "-> applicationWillResignActive()\n-> applicationWillTerminate()\nRan 0 frames on offscreen\n";
    struct Case
    {
        const char* name;
        const char* file;
        int32_t firstDamagedClass; // the objects from the first of this class on; -1: every object
        const char* after;         // what the player prints after the line; null: start-up's end
    };
    const Case cases[] = {
        {"the managers", "mainData", -1, nullptr},
        {"the first scene's shared assets", "sharedassets0.assets", -1, lifeCycleEnd.c_str()},
        {"the first scene's objects", "mainData", ClassIDs::GameObject, lifeCycleEnd.c_str()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = DataFile(c.file);
        const std::string good = ReadBytes(path);
        std::string bytes = good;
        const uint32_t from = c.firstDamagedClass < 0 ? BigEndianAt(good, 12) : FirstObjectOfClassAt(path, c.firstDamagedClass);
        ASSERT_GT(from, 0u);
        ASSERT_LT(from, bytes.size());
        // Every stored count and text length reads as -1: none of these objects can be read.
        for (size_t i = from; i < bytes.size(); ++i)
            bytes[i] = '\xff';
        WriteBytes(path, bytes);
        const ProgramResult result = Play();
        WriteBytes(path, good);
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 1) << out;
        const std::string line = "The player's data is damaged: '" + path + "' holds object data that cannot be read [Position out of bounds!]; the player stops";
        EXPECT_EQ(Count(out, line), 1u) << out;
        EXPECT_EQ(out.find("is corrupted! Remove it"), std::string::npos) << out;
        if (c.after != nullptr)
            EXPECT_EQ(AfterEntry(out, line), c.after) << out;
        else
            EXPECT_EQ(out.find("Ran "), std::string::npos) << out;
    }
}

// Every file a scene of the build needs is opened before anything starts. The first scene's shared
// assets hold the shaders and pictures every scene names: without them it is one line and status 1,
// as for a damaged file, and nothing else is said. The other scenes' shared assets hold only an empty
// preload list, which their scenes load as well without: removing one changes nothing, and nothing
// names it.
TEST_F(PlayerDataFaultTest, ARemovedSharedAssetsFileStopsThePlayerOnlyWhereAScenesNeedsIt)
{
    int files = 0;
    for (int index = 0; std::filesystem::exists(DataFile("sharedassets" + std::to_string(index) + ".assets")); ++index)
    {
        ++files;
        const std::string name = "sharedassets" + std::to_string(index) + ".assets";
        SCOPED_TRACE(name);
        const std::string path = DataFile(name);
        const std::string good = ReadBytes(path);
        std::filesystem::remove(path);
        const ProgramResult result = Play();
        WriteBytes(path, good);
        const std::string& out = result.output;
        if (index == 0)
        {
            EXPECT_EQ(result.status, 1) << out;
            const std::string line = "The player's data is damaged: '" + path + "' is missing, so level 'Select' (0) cannot be loaded; the player stops\n";
            EXPECT_EQ(Count(out, line), 1u) << out;
            EXPECT_EQ(AfterEntry(out, line), "") << out;
            EXPECT_EQ(out.find("Renderer:"), std::string::npos) << out;
        }
        else
        {
            EXPECT_EQ(result.status, 0) << out;
            EXPECT_EQ(out.find(name), std::string::npos) << out;
            EXPECT_EQ(out.find("The player's data is damaged"), std::string::npos) << out;
            EXPECT_NE(out.find("-> applicationWillTerminate()\nRan 3 frames on offscreen\n"), std::string::npos) << out;
        }
    }
    EXPECT_GE(files, 2) << "the build writes shared assets for every scene";
}

// Without its built-in shaders the player cannot draw: the file is checked first, and one line names it.
TEST_F(PlayerDataFaultTest, AMissingOrDamagedBuiltinResourceFileIsOneLineAndStatusOne)
{
    const std::string path = DataFile("quarn default resources");
    const std::string good = ReadBytes(path);
    const struct
    {
        const char* name;
        bool remove;
        const char* reason;
    } cases[] = {
        {"missing", true, "is missing"},
        {"truncated", false, "is truncated: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.remove)
            std::filesystem::remove(path);
        else
            WriteBytes(path, good.substr(0, good.size() - 100));
        const ProgramResult result = Play();
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 1) << out;
        const std::string line = "The built-in resources file '" + path + "' " + c.reason;
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_NE(out.find("; without its shaders the player cannot draw\n"), std::string::npos) << out;
        // Nothing was loaded from it, so nothing else complains about it.
        EXPECT_EQ(Count(out, "quarn default resources"), 1u) << out;
        EXPECT_EQ(out.find("could not be loaded from the resource file"), std::string::npos) << out;
        EXPECT_EQ(out.find("Renderer:"), std::string::npos) << out;
    }
}

// Data/Art holds the pictures, which only the data writer reads (it imports them into the shared
// assets), and the coins' chime, which the player reads as the clip loads and can play without: no
// fault there ends the run. A chime that cannot be read is one error naming it and what the sound kit
// found (a file not found for every chime the file layer cannot open); a picture is never opened, so its
// loss is not even told.
TEST_F(PlayerDataFaultTest, NothingInTheArtFolderEndsTheRun)
{
    const std::filesystem::path builtArt = std::filesystem::path(QUARN_PLAYER_PROGRAM).parent_path() / "Data/Art";
    const auto garble = [](std::string bytes) {
        Scramble(bytes, 0, bytes.size());
        return bytes;
    };
    const auto empty = [](std::string) { return std::string(); };
    struct Case
    {
        const char* name;
        const char* file;                                // inside the data folder
        std::function<std::string(std::string)> damage; // none: the file or folder is removed, unless locked
        const char* chimeSays;                           // null: nothing names the art folder
        std::function<void(const std::string&)> replace = {}; // puts something else in the removed file's place
        bool locked = false; // the file or folder without read permission, the player run as a user
    };
    const char* const notFound = "(The file was not found.)";
    const std::vector<Case> cases = {
        {"the chime removed", "Art/Coin.wav", nullptr, notFound},
        {"the chime empty", "Art/Coin.wav", empty, "(The end of the file was reached.)"},
        {"the chime garbled", "Art/Coin.wav", garble, "(The data is not in a format the kit can open.)"},
        {"the folder removed", "Art", nullptr, notFound},
        // There but not to be opened: not found, as the file layer answers the kit. Opened for reading, a
        // pipe would hold the player up for good.
        {"the chime a named pipe", "Art/Coin.wav", nullptr, notFound,
         [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"the chime a folder", "Art/Coin.wav", nullptr, notFound,
         [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
        {"a picture removed", "Art/Ball.png", nullptr, nullptr},
        {"a picture garbled", "Art/Coin.png", garble, nullptr},
        {"a picture empty", "Art/GroundTile.png", empty, nullptr},
        // Last: skipped where root's power to read any file cannot be given up.
        {"the chime without read permission", "Art/Coin.wav", nullptr, notFound, {}, true},
        {"the folder without permission", "Art", nullptr, notFound, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = DataFile(c.file);
        if (c.damage)
            WriteBytes(path, c.damage(ReadBytes(path)));
        else if (!c.locked)
            std::filesystem::remove_all(path);
        if (c.replace)
            c.replace(path);
        ProgramResult result;
        if (!c.locked)
            result = Play();
        else if (!PlayWithoutReadPermission(path, DataFile("Art/Coin.wav"), result))
            GTEST_SKIP() << "a file without read permission can be read here";
        std::filesystem::remove_all(DataFile("Art"));
        std::filesystem::copy(builtArt, DataFile("Art"), std::filesystem::copy_options::recursive);
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 0) << out;
        EXPECT_NE(out.find("-> applicationWillTerminate()\nRan 3 frames on offscreen\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("The player's data is damaged"), std::string::npos) << out;
        if (c.chimeSays != nullptr)
        {
            EXPECT_EQ(Count(out, std::string("for resource Art/Coin.wav, ") + c.chimeSays + "\n"), 1u) << out;
            EXPECT_EQ(Count(out, "Coin.wav"), 1u) << out;
        }
        else
            EXPECT_EQ(out.find("Art/"), std::string::npos) << out;
    }
}

// Garbage over the metadata of a level's file or of a scene's shared assets, or a level file that is
// gone: every level is opened before anything starts, so the player names the file, what the reader
// found and the level it belongs to, once, and ends with status 1, instead of playing on without the
// first scene's shaders or waiting for ever on the loading screen of a level that never comes.
TEST_F(PlayerDataFaultTest, ALevelThatCannotBeLoadedIsNamedBeforeAnythingStarts)
{
    struct Case
    {
        const char* name;
        const char* file;
        size_t from;   // garbage from this byte ...
        size_t length; // ... for this many bytes (0: to the end); none when the file is removed
        bool remove;
        std::string says;
    };
    const std::string unreadable = "holds object data that cannot be read (it ";
    const std::vector<Case> cases = {
        {"the first scene's shared assets", "sharedassets0.assets", 5000, 200000, false, "), so level 'Select' (0) cannot be loaded"},
        {"the demo level's file", "level0", 11000, 0, false, "), so level 'Level' (1) cannot be loaded"},
        {"the demo level's file removed", "level0", 0, 0, true, "is missing, so level 'Level' (1) cannot be loaded"},
        {"shared assets that no scene names", "sharedassets1.assets", 20, 0, false, "), so level 'Level' (1) cannot be loaded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = DataFile(c.file);
        const std::string good = ReadBytes(path);
        if (c.remove)
            std::filesystem::remove(path);
        else
        {
            // The damage is meant for the metadata, which is read when the file opens.
            ASSERT_LT(c.from, BigEndianAt(good, 12)) << "the file's objects now start before the garbage";
            std::string bytes = good;
            Scramble(bytes, c.from, c.length == 0 ? bytes.size() : c.from + c.length);
            WriteBytes(path, bytes);
        }
        const ProgramResult result = Play();
        WriteBytes(path, good);
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 1) << out;
        const std::string line = "The player's data is damaged: '" + path + "' " + (c.remove ? "" : unreadable);
        const size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << out;
        const size_t end = out.find('\n', at);
        EXPECT_NE(out.substr(at, end - at).find(c.says + "; the player stops"), std::string::npos) << out;
        EXPECT_EQ(Count(out, "The player's data is damaged: "), 1u) << out;
        // Nothing started: no graphics, no frames, and none of the engine's load errors meant for scripts.
        EXPECT_EQ(out.find("Renderer:"), std::string::npos) << out;
        EXPECT_EQ(out.find("Ran "), std::string::npos) << out;
        EXPECT_EQ(out.find("build settings"), std::string::npos) << out;
        EXPECT_EQ(out.find("Unknown error occurred"), std::string::npos) << out;
    }
}

// A file of the data that is there and cannot be opened, because the user may not read it (or its
// folder) or because a folder stands in its place, is whole as far as anyone knows: it is told once,
// named with the file layer's reason and no word of damage, before anything starts, and the run ends
// with status 1 as for a file that is missing. The levels' files name the first level that needs them.
TEST_F(PlayerDataFaultTest, ADataFileThatCannotBeOpenedIsToldWithTheReasonBeforeAnythingStarts)
{
    const std::string denied = "cannot be opened (Permission denied)";
    const std::string folder = "is a folder, not a file";
    const auto stopped = [](const std::string& file, const std::string& reason, const std::string& level) {
        return "The player's data file '" + file + "' " + reason + ", so level " + level +
               " cannot be loaded; the player stops\n";
    };
    const auto engineStopped = [](const std::string& file, const std::string& reason) {
        return "The player's data file '" + file + "' " + reason + "\n   engine intialization failed\n";
    };
    const auto builtins = [](const std::string& file, const std::string& reason) {
        return "The built-in resources file '" + file + "' " + reason + "; without its shaders the player cannot draw\n";
    };
    struct Case
    {
        const char* file; // in the data folder; empty: the folder itself, whose mainData is named
        bool locked;      // without read permission, the player run as a user; else a folder in its place
        std::string told; // the whole line
    };
    const std::string mainData = DataFile("mainData");
    const std::string level0 = DataFile("level0");
    const std::string shared0 = DataFile("sharedassets0.assets");
    const std::string resources = DataFile("quarn default resources");
    const std::vector<Case> cases = {
        {"mainData", false, engineStopped(mainData, folder)},
        {"level0", false, stopped(level0, folder, "'Level' (1)")},
        {"sharedassets0.assets", false, stopped(shared0, folder, "'Select' (0)")},
        {"quarn default resources", false, builtins(resources, folder)},
        // Last: skipped where root's power to read any file cannot be given up.
        {"mainData", true, engineStopped(mainData, denied)},
        {"level0", true, stopped(level0, denied, "'Level' (1)")},
        {"level1", true, stopped(DataFile("level1"), denied, "'Sprites' (2)")},
        {"sharedassets0.assets", true, stopped(shared0, denied, "'Select' (0)")},
        // Shared assets no scene names, opened all the same.
        {"sharedassets1.assets", true, stopped(DataFile("sharedassets1.assets"), denied, "'Level' (1)")},
        {"quarn default resources", true, builtins(resources, denied)},
        // Nothing in it can be opened; the first file looked for in it is named.
        {"", true, engineStopped(mainData, denied)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + (c.locked ? " without read permission" : " a folder"));
        const std::string path = c.file[0] == '\0' ? m_Home.Path("bundle/Data") : DataFile(c.file);
        const std::string named = c.file[0] == '\0' ? mainData : path;
        const std::string good = c.locked ? std::string() : ReadBytes(path);
        ProgramResult result;
        if (c.locked)
        {
            if (!PlayWithoutReadPermission(path, named, result))
                GTEST_SKIP() << "a file without read permission can be read here";
        }
        else
        {
            ASSERT_TRUE(std::filesystem::remove(path));
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            result = Play();
            ASSERT_TRUE(std::filesystem::remove(path));
            WriteBytes(path, good);
        }
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 1) << out;
        EXPECT_EQ(Count(out, c.told), 1u) << out;
        EXPECT_EQ(Count(out, named), 1u) << "told once\n" << out;
        for (const char* word : {"damaged", "corrupted", "Position out of bounds", "Could not open file", "cannot be read",
                                 "file handle is bad", "No mainData", "Renderer:", "Ran "})
            EXPECT_EQ(out.find(word), std::string::npos) << word << "\n" << out;
    }
}

// Bytes changed inside a level file's list of the files it refers to: the name it gives is no file the
// data ever had, so the fault is the level file's, and the line names it and the name it gives, with
// the name's unprintable bytes escaped (an escape sequence in it never reaches the terminal), instead
// of sending the user after a file that was never there. A shared-assets file that the level names
// right and that is gone is still told as missing (ARemovedSharedAssetsFileStopsThePlayer...).
TEST_F(PlayerDataFaultTest, ADamagedReferenceIsToldAsDamageOfTheFileThatHoldsIt)
{
    const std::string path = DataFile("level0");
    const std::string good = ReadBytes(path);
    const std::string name = "sharedassets0.assets";
    const size_t at = good.find(name + '\0');
    ASSERT_NE(at, std::string::npos) << "the level refers to the first scene's shared assets";
    ASSERT_EQ(good.find(name + '\0', at + 1), std::string::npos);
    const struct
    {
        const char* name;
        std::string stored; // as many bytes as the name it replaces
        std::string printed;
    } cases[] = {
        {"letters changed", "shaXXdassets0.assets", "shaXXdassets0.assets"},
        {"an escape sequence written in", "sh\x1b[31massets.assets", "sh\\x1b[31massets.assets"},
        {"binary bytes", "sh\x01\x7f\xff\xc2\x9b" "asets0.assets", "sh\\x01\\x7f\\xff\\xc2\\x9b" "asets0.assets"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.stored.size(), name.size());
        std::string bytes = good;
        bytes.replace(at, name.size(), c.stored);
        WriteBytes(path, bytes);
        const ProgramResult result = Play();
        WriteBytes(path, good);
        const std::string& out = result.output;
        EXPECT_EQ(result.status, 1) << out;
        const std::string line = "The player's data is damaged: '" + path + "' refers to '" + c.printed +
                                 "', and no such file is in the data, so level 'Level' (1) cannot be loaded; the player stops\n";
        EXPECT_EQ(Count(out, line), 1u) << out;
        EXPECT_EQ(Count(out, "The player's data is damaged: "), 1u) << out;
        EXPECT_EQ(out.find("is missing"), std::string::npos) << out;
        EXPECT_FALSE(HoldsRawUnprintable(out)) << out;
        EXPECT_EQ(out.find("Renderer:"), std::string::npos) << out;
        EXPECT_EQ(out.find("Ran "), std::string::npos) << out;
    }
}

// A file of the shader cache is the caches folder's, not the player's own data: damaged, or anything
// but a file of the bound at most in its place, it is told with the advice to remove it, the player
// plays on, the program is built again and its file written anew where a file can be, and no stray
// driver error is printed after it.
TEST_F(PlayerDataFaultTest, ADamagedShaderCacheFileIsToldWithTheAdviceAndThePlayerPlaysOn)
{
    const ProgramResult first = Play(true);
    ASSERT_EQ(first.status, 0) << first.output;
    std::vector<std::string> good;
    const std::vector<std::string> files = ShaderCacheFiles(good);
    if (files.empty())
        GTEST_SKIP() << "the driver keeps no program binaries here";
    ASSERT_GT(good[0].size(), 8u);
    const auto damageFirst = [&](std::function<std::string(std::string)> damage) {
        return [&, damage](const std::string& path) { return WriteBytes(path, damage(good[0])), true; };
    };
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& path)> damage; // of the first file
        bool everyFile = false;
        bool replaced = true; // a file can stand where the damage is
    };
    const Case cases[] = {
        // The format word too, which the cache's check finds before the driver does.
        {"garbage from the first byte", damageFirst([](std::string bytes) { return std::string(bytes.size(), '\x5a'); })},
        {"cut short", damageFirst([](std::string bytes) { return bytes.substr(0, bytes.size() / 2); })},
        {"cut to 1000 bytes", damageFirst([](std::string bytes) { return bytes.substr(0, 1000); })},
        {"cut by its last byte", damageFirst([](std::string bytes) { return bytes.substr(0, bytes.size() - 1); })},
        {"empty", damageFirst([](std::string) { return std::string(); })},
        {"garbage after the format word, the length kept", damageFirst([](std::string bytes) {
             Scramble(bytes, 4, bytes.size());
             return bytes;
         })},
        {"a named pipe", [](const std::string& path) { return unlink(path.c_str()) == 0 && mkfifo(path.c_str(), 0644) == 0; }},
        {"a link to a device", [](const std::string& path) { return unlink(path.c_str()) == 0 && symlink("/dev/zero", path.c_str()) == 0; }},
        {"a sparse file of 4 GiB", [](const std::string& path) { return truncate(path.c_str(), off_t(4) << 30) == 0; }},
        {"every file a folder",
         [](const std::string& path) { return unlink(path.c_str()) == 0 && mkdir(path.c_str(), 0755) == 0; }, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t damaged = c.everyFile ? files.size() : 1;
        for (size_t i = 0; i < damaged; ++i)
            ASSERT_TRUE(c.damage(files[i])) << std::strerror(errno);
        const ProgramResult second = Play(true);
        const std::string& out = second.output;
        EXPECT_EQ(second.status, 0) << out;
        size_t told = 0;
        for (size_t i = 0; i < damaged; ++i)
            told += Count(out, "The file '" + files[i] + "' is corrupted! Remove it and launch quarn again!");
        EXPECT_EQ(told, damaged) << out;
        EXPECT_EQ(Count(out, "is corrupted!"), damaged) << out;
        EXPECT_EQ(Count(out, "Shader binary cache: "), c.replaced ? 0u : 1u) << out;
        EXPECT_EQ(out.find("OpenGLES error"), std::string::npos) << out;
        EXPECT_EQ(out.find("The player's data is damaged"), std::string::npos) << out;
        EXPECT_NE(out.find("Ran 3 frames"), std::string::npos) << out;
        for (size_t i = 0; i < damaged; ++i)
        {
            if (c.replaced)
                EXPECT_EQ(ReadBytes(files[i]), good[i]) << "the program's file is written anew";
            else
                ASSERT_TRUE(std::filesystem::remove(files[i]));
        }
    }
}

// A shader cache the player may not read is not damaged: a folder it cannot enter, files it may not
// read, files whose reads fail. It is told in one line for the run, with the system's reason, the
// player plays on with its programs built from source, and the cache is left as it was: nothing is
// written into it. A first run, which finds no cache, tells nothing of it.
TEST_F(PlayerDataFaultTest, AShaderCacheThatCannotBeReadIsToldOnceAndLeftAsItWas)
{
    const ProgramResult first = Play(true);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(Count(first.output, "Shader binary cache: "), 0u) << first.output;
    EXPECT_EQ(Count(first.output, "is corrupted!"), 0u) << first.output;
    std::vector<std::string> good;
    const std::vector<std::string> files = ShaderCacheFiles(good);
    if (files.empty())
        GTEST_SKIP() << "the driver keeps no program binaries here";
    const std::string cache = m_Home.Path(".cache/quarn3d/Quarn/QuarnShaderCache");
    const std::string skipped = "; the cache is not used in this run: its programs are compiled from source and none is stored.";
    const auto everyFile = [&](const std::function<bool(const std::string& file)>& change) {
        return std::all_of(files.begin(), files.end(), change);
    };
    struct stat folderInfo, fileInfo;
    ASSERT_EQ(stat(cache.c_str(), &folderInfo), 0);
    ASSERT_EQ(stat(files[0].c_str(), &fileInfo), 0);
    struct Case
    {
        const char* name;
        std::function<bool()> arrange;
        bool byPermission; // a user cannot read the first file then
        bool folder;       // the line names the folder, else the first file read (whichever that is)
        const char* reason;
        std::function<bool()> undo;
    };
    const Case cases[] = {
        {"the folder at mode 0600", [&] { return chmod(cache.c_str(), 0600) == 0; }, true, true, "Permission denied",
         [&] { return chmod(cache.c_str(), folderInfo.st_mode & 07777) == 0; }},
        {"every file at mode 0", [&] { return everyFile([](const std::string& file) { return chmod(file.c_str(), 0) == 0; }); }, true,
         false, "Permission denied",
         [&] { return everyFile([&](const std::string& file) { return chmod(file.c_str(), fileInfo.st_mode & 07777) == 0; }); }},
        // Reading a process's memory at address 0 fails with the system's I/O error.
        {"every file one whose read fails",
         [&] {
             return everyFile(
                 [](const std::string& file) { return unlink(file.c_str()) == 0 && symlink("/proc/self/mem", file.c_str()) == 0; });
         },
         false, false, "Input/output error",
         [&] {
             for (size_t i = 0; i < files.size(); ++i)
             {
                 struct stat info;
                 if (lstat(files[i].c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || unlink(files[i].c_str()) != 0)
                     return false;
                 WriteBytes(files[i], good[i]);
             }
             return true;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.arrange()) << std::strerror(errno);
        if (c.byPermission && !AUserCannotRead(files[0]))
        {
            c.undo();
            GTEST_SKIP() << "a user can read a file without read permission here";
        }
        const ProgramResult second = PlayAsAUser(true);
        ASSERT_TRUE(c.undo()) << "the cache is left as it was (a link is not replaced)";
        const std::string& out = second.output;
        EXPECT_EQ(second.status, 0) << out;
        size_t told = 0;
        if (c.folder)
            told = Count(out, "Shader binary cache: the folder '" + cache + "' cannot be entered (" + c.reason + ")" + skipped);
        else
            for (const std::string& file : files)
                told += Count(out, "Shader binary cache: '" + file + "' could not be read (" + c.reason + ")" + skipped);
        EXPECT_EQ(told, 1u) << out;
        EXPECT_EQ(Count(out, "Shader binary cache: "), 1u) << out;
        EXPECT_EQ(Count(out, "is corrupted!"), 0u) << out;
        EXPECT_EQ(out.find("OpenGLES error"), std::string::npos) << out;
        EXPECT_NE(out.find("Ran 3 frames"), std::string::npos) << out;
        std::vector<std::string> after;
        EXPECT_EQ(ShaderCacheFiles(after), files) << "nothing is made in the cache";
        EXPECT_EQ(after, good);
    }
}

// What stands at the names of the temporaries the player's shader cache writes through, planted for
// the player's pid before it starts (the cache's former "<file>.tmp.<pid>" and the own-file layer's
// first names), is never opened: named pipes there do not hold the player, and hard links there to a
// user's file do not get that file overwritten with a program binary. A temporary a run that is gone
// left behind long ago is removed by the next start. Either way the player plays its frames and writes every
// program's file whole.
TEST_F(PlayerDataFaultTest, WhatStandsAtTheShaderCacheTemporariesNeitherHoldsThePlayerNorIsWrittenThrough)
{
    const ProgramResult first = Play(true);
    ASSERT_EQ(first.status, 0) << first.output;
    std::vector<std::string> good;
    const std::vector<std::string> files = ShaderCacheFiles(good);
    if (files.empty())
        GTEST_SKIP() << "the driver keeps no program binaries here";
    const std::string user = m_Home.Path("notes.txt");
    const auto playerNames = [](const std::string& file, pid_t pid) {
        std::vector<std::string> names = {file + ".tmp." + std::to_string(pid)};
        for (int n = 0; n < 32; ++n)
            names.push_back(file + ".quarn-save." + std::to_string(pid) + "." + std::to_string(n));
        return names;
    };
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    struct Case
    {
        const char* name;
        bool forThePlayer; // planted for the player's pid, else for the pid of a process that is gone
        std::function<bool(const std::string& path)> plant;
    };
    const Case cases[] = {
        {"named pipes", true, [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"hard links to a user's file", true, [&](const std::string& path) { return link(user.c_str(), path.c_str()) == 0; }},
        {"temporaries a gone run left long ago", false,
         [](const std::string& path) { return WriteBytes(path, "left"), BackdateFile(path, kOwnSaveStaleSeconds); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(user, "the user's own words");
        for (const std::string& file : files)
            ASSERT_TRUE(std::filesystem::remove(file));
        std::vector<std::string> planted;
        const auto plant = [&](pid_t pid) {
            for (const std::string& file : files)
                for (const std::string& name : playerNames(file, pid))
                    if (c.plant(name))
                        planted.push_back(name);
        };
        ProgramResult second;
        if (c.forThePlayer)
            second = PlayUnderThePidGiven(plant);
        else
        {
            plant(gone);
            second = Play(true);
        }
        const std::string& out = second.output;
        ASSERT_EQ(planted.size(), files.size() * 33) << std::strerror(errno);
        EXPECT_EQ(second.status, 0) << out;
        EXPECT_NE(out.find("Ran 3 frames"), std::string::npos) << out;
        EXPECT_EQ(Count(out, "Shader binary cache: "), 0u) << out;
        EXPECT_EQ(ReadBytes(user), "the user's own words");
        for (size_t i = 0; i < files.size(); ++i)
        {
            struct stat info;
            ASSERT_EQ(lstat(files[i].c_str(), &info), 0) << files[i];
            ASSERT_TRUE(S_ISREG(info.st_mode)) << files[i] << " (a pipe renamed into place would hold a read)";
            EXPECT_EQ(ReadBytes(files[i]), good[i]) << "the program's file is written whole";
        }
        if (!c.forThePlayer)
            for (const std::string& name : planted)
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name))) << name;
        for (const std::string& name : planted)
            std::filesystem::remove(name);
    }
}

// Terminal control bytes written into the data, lengths kept, reach the output only escaped, whichever
// message quotes them: a script's warning quotes the band shaders' names, a script exception's message
// a line of the bitmap font, and a shader that fails to compile is listed with the damaged line in it.
// The player plays on or stops as it does for the damage itself, and never with a crash.
TEST_F(PlayerDataFaultTest, ControlBytesInTheDataReachTheOutputOnlyEscaped)
{
    struct Damage
    {
        std::string stored;
        std::string written; // as many bytes as the stored text
    };
    struct Case
    {
        const char* name;
        const char* file;
        std::function<std::vector<size_t>(const std::string& path, const std::string& bytes, const std::string& stored)> where;
        std::vector<Damage> damages; // one for each place, in order
        std::vector<std::string> printed;
    };
    const auto everyPlace = [](const std::string&, const std::string& bytes, const std::string& stored) {
        std::vector<size_t> places;
        for (size_t at = bytes.find(stored); at != std::string::npos; at = bytes.find(stored, at + 1))
            places.push_back(at);
        return places;
    };
    const std::vector<Case> cases = {
        {"the band shaders' names, in the scripts' fields",
         "mainData",
         [](const std::string& path, const std::string& bytes, const std::string& stored) {
             std::vector<size_t> places;
             for (size_t at = bytes.find(stored); at != std::string::npos; at = bytes.find(stored, at + 1))
                 if (ClassOfObjectHolding(path, at) == ClassIDs::ScriptBehaviour)
                     places.push_back(at);
             return places;
         },
         {{"Demo/Opaque Sprite", "De\x1b[31m\x07que Sprite"}, {"Demo/Opaque Sprite", "Demo\x9b\xff\x7f\x01que Sprite"}},
         {"SpriteShaderChoice: no shader is named \"De\\x1b[31m\\x07que Sprite\"; the sprite keeps",
          "SpriteShaderChoice: no shader is named \"Demo\\x9b\\xff\\x7f\\x01que Sprite\"; the sprite keeps"}},
        {"a line of the bitmap font",
         "mainData",
         everyPlace,
         {{"char id=53", "ch\x1b[31m\x07" "53"}},
         // The exception names the script it came from.
         {"PelAssertionException: Unknown bitmap font line: ch\\x1b[31m\\x0753\n  at PelLevelManager.PelMeshBatcher.LateUpdate ()\n"}},
        {"the sprite shader's fragment programs",
         "sharedassets0.assets",
         [](const std::string&, const std::string& bytes, const std::string& stored) {
             const size_t shader = bytes.find("Shader \"Demo/Opaque Sprite\" {");
             const size_t next = bytes.find("Shader \"", shader + 1);
             std::vector<size_t> places;
             for (size_t at = bytes.find(stored, shader); at < next; at = bytes.find(stored, at + 1))
                 places.push_back(at);
             return places;
         },
         {{"(_MainTex, v_TexCoord);", "(_M\x1b[31m\x07x, v\x9b\xff\x7f" "Coord);"},
          {"(_MainTex, v_TexCoord);", "(_M\x1b[31m\x07x, v\x9b\xff\x7f" "Coord);"}},
         {"-------- Shader compilation failed\n", "(_M\\x1b[31m\\x07x, v\\x9b\\xff\\x7fCoord);\n",
          "Creation of internal variant of shader 'Demo/Opaque Sprite' failed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = DataFile(c.file);
        const std::string good = ReadBytes(path);
        const std::vector<size_t> places = c.where(path, good, c.damages[0].stored);
        ASSERT_EQ(places.size(), c.damages.size()) << "the data holds the text where it did";
        std::string bytes = good;
        for (size_t i = 0; i < places.size(); ++i)
        {
            ASSERT_EQ(c.damages[i].written.size(), c.damages[i].stored.size());
            bytes.replace(places[i], c.damages[i].stored.size(), c.damages[i].written);
        }
        WriteBytes(path, bytes);
        const ProgramResult result = Play();
        WriteBytes(path, good);
        const std::string& out = result.output;
        EXPECT_TRUE(result.status == 0 || result.status == 1) << result.status << "\n" << out;
        for (const std::string& line : c.printed)
            EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
        EXPECT_FALSE(HoldsRawUnprintable(out)) << out;
    }
}
