#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Tests/Support/FolderLock.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UsersLinks.h"
#include "Tests/Support/WithoutReadOverride.h"

namespace
{
const char* const kCachedProgramSource = "#ifdef VERTEX\n_glesVertex\n#endif\n#ifdef FRAGMENT\nF\n#endif\n";
const char* const kOtherCachedProgramSource = "#ifdef VERTEX\n_glesVertex\n#endif\n#ifdef FRAGMENT\nG\n#endif\n";

std::vector<unsigned char> CacheReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes beyond the size limit fail as on a full disk (EFBIG, with the signal ignored).
class CacheFileSizeLimit
{
public:
    explicit CacheFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        m_Signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CacheFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_Signal);
    }

private:
    rlimit m_Saved{};
    void (*m_Signal)(int) = SIG_DFL;
};

// A cache file as the store writes it.
std::vector<unsigned char> CacheFileOf(uint32_t format, const std::vector<unsigned char>& binary)
{
    const std::string file = EncodeProgramBinaryCacheFile(format, binary.data(), binary.size());
    return std::vector<unsigned char>(file.begin(), file.end());
}

void CacheWriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pid of a process that has ended.
pid_t CacheGonePid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

size_t CacheAdvice(const LogCapture& log, const std::string& path)
{
    size_t advised = 0;
    for (const std::string& message : log.messages)
        advised += message.find("The file '" + path + "' is corrupted! Remove it and launch quarn again!") == 0 ? 1 : 0;
    return advised;
}

size_t CacheWarningsNaming(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& message : log.messages)
        count += message.find("Shader binary cache") != std::string::npos && message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class ProgramBinaryCacheGLESTest : public FakeGLDeviceTest
{
protected:
    void SetUp() override
    {
        FakeGLDeviceTest::SetUp();
        fake.integers[GL_NUM_PROGRAM_BINARY_FORMATS] = 1;
    }
    void Start()
    {
        device = std::make_unique<GfxDeviceGLES>();
        ASSERT_TRUE(device->Init(2, 5));
        fake.ClearCalls();
    }
    // Builds the program and throws it away; whether it could be used.
    bool BuildOnce(const char* source = kCachedProgramSource)
    {
        GpuProgramCreationRecord record;
        const bool supported = GlslGpuProgramGLES(source, record).IsSupported();
        record.Destroy();
        return supported;
    }
    std::string CacheFile(const char* source = kCachedProgramSource) const
    {
        return folder.Path() + "/QuarnShaderCache/" + ProgramBinaryCacheFileName(source);
    }

    PropertyNamesScope names;
    TemporaryFolder folder{"glescache"};
    CachesDirectoryScope caches{folder.Path()};
};

TEST_F(ProgramBinaryCacheGLESTest, LinkedProgramsAreStoredAndLoadedAgain)
{
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    EXPECT_TRUE(DirectoryExists(folder.Path() + "/QuarnShaderCache"));

    // First build: compiled, linked, written as format word + binary + the check of both.
    ASSERT_TRUE(BuildOnce());
    EXPECT_EQ(fake.Count("glCompileShader("), 2);
    EXPECT_EQ(fake.Count("glLinkProgram("), 1);
    const std::vector<unsigned char> file = CacheReadBytes(CacheFile());
    ASSERT_EQ(file.size(), fake.programBinary.size() + 4 + 16);
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 4), (std::vector<unsigned char>{0x30, 0x91, 0, 0}));
    EXPECT_EQ(std::vector<unsigned char>(file.begin() + 4, file.end() - 16), fake.programBinary);
    EXPECT_EQ(file, CacheFileOf(0x9130, fake.programBinary));
    EXPECT_EQ(ProgramBinaryCacheFileName(kCachedProgramSource).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(ProgramBinaryCacheFileName(kCachedProgramSource).size(), 32u);

    // Second build: the binary is loaded, nothing is compiled, and the attributes are bound first.
    fake.ClearCalls();
    ASSERT_TRUE(BuildOnce());
    EXPECT_EQ(fake.Count("glCompileShader("), 0);
    EXPECT_EQ(fake.Count("glProgramBinary("), 1);
    EXPECT_EQ(fake.lastLoadedBinary, fake.programBinary);
    EXPECT_EQ(fake.Count("glBindAttribLocation("), 1);
    EXPECT_TRUE(fake.Called("glBindAttribLocation(" + std::to_string(fake.nextName - 1) + ", 0, _glesVertex)"));

    // A binary the driver refuses is rebuilt from source and the file rewritten.
    fake.acceptProgramBinary = false;
    fake.programBinary = {0xC1, 0xC2, 0xC3};
    fake.ClearCalls();
    ASSERT_TRUE(BuildOnce());
    EXPECT_EQ(fake.Count("glCompileShader("), 2);
    EXPECT_EQ(CacheReadBytes(CacheFile()), CacheFileOf(0x9130, {0xC1, 0xC2, 0xC3}));
}

// A whole binary the driver merely refuses (one of another driver version) is replaced without a
// word. A file that is damaged is told with the advice to remove it: one whose check does not agree
// with its bytes (cut short, grown, changed with its length kept, or of no layout the store writes),
// and one whose format word the driver raises an error on. Either way the program is built from
// source, the file written anew, and no error is left for the next check to find.
TEST_F(ProgramBinaryCacheGLESTest, ADamagedFileIsToldAndARefusedOneIsNotBothAreRewritten)
{
    const std::vector<unsigned char> word = {0x30, 0x91, 0, 0};
    const std::vector<unsigned char> whole = CacheFileOf(0x9130, fake.programBinary);
    std::vector<unsigned char> grown = whole;
    grown.push_back(0xEE);
    std::vector<unsigned char> changed = whole;
    changed[5] ^= 0x40;
    std::vector<unsigned char> bare = word;
    bare.insert(bare.end(), fake.programBinary.begin(), fake.programBinary.end());
    const struct
    {
        const char* name;
        std::vector<unsigned char> file;
        bool refused;
        bool loaded; // handed to the driver
        size_t advised;
    } cases[] = {
        {"refused by the driver", CacheFileOf(0x9130, {0xD1, 0xD2}), true, true, 0},
        {"a format word the driver does not know", CacheFileOf(0x917e, {0xD1, 0xD2}), false, true, 1},
        {"cut short", std::vector<unsigned char>(whole.begin(), whole.end() - 2), false, false, 1},
        {"cut by its last byte", std::vector<unsigned char>(whole.begin(), whole.end() - 1), false, false, 1},
        {"with bytes added", grown, false, false, 1},
        {"a byte of the binary changed", changed, false, false, 1},
        {"the format word and the binary without their check", bare, false, false, 1},
        {"empty", {}, false, false, 1},
        {"shorter than the format word", {0x30, 0x91}, false, false, 1},
        {"the format word and its check alone", CacheFileOf(0x9130, {}), false, false, 1},
    };
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CacheWriteBytes(CacheFile(), c.file);
        fake.acceptProgramBinary = !c.refused;
        fake.ClearCalls();
        LogCapture log;
        ASSERT_TRUE(BuildOnce());
        EXPECT_EQ(fake.Count("glProgramBinary("), c.loaded ? 1 : 0);
        EXPECT_EQ(fake.Count("glCompileShader("), 2);
        EXPECT_EQ(CacheAdvice(log, CacheFile()), c.advised) << log.printed;
        EXPECT_EQ(log.messages.size(), c.advised) << log.printed;
        EXPECT_EQ(fake.pendingError, static_cast<GLenum>(GL_NO_ERROR)) << "the driver's error was taken";
        EXPECT_EQ(CacheReadBytes(CacheFile()), whole) << "the file is written anew";
    }
}

// What a read of the cache finds is told as what it is. A file that the system will not let the player
// read says nothing of its bytes: the cache is told once for the run, with the system's reason and the
// folder where it cannot be entered, the file otherwise, and is then neither read nor written, whatever
// the other files hold. A damaged file is told with the advice to remove it, each file on its own line,
// and written anew; a missing one is no fault. Two programs, each built twice: the builds read the
// first program's file first.
TEST_F(ProgramBinaryCacheGLESTest, AnUnreadableCacheIsToldOnceForTheRunADamagedFileOnceForEachFile)
{
    const std::string cache = folder.Path() + "/QuarnShaderCache/";
    const std::vector<std::string> files = {CacheFile(), CacheFile(kOtherCachedProgramSource)};
    const std::vector<unsigned char> whole = CacheFileOf(0x9130, fake.programBinary);
    const std::vector<unsigned char> damaged(whole.begin(), whole.end() - 1);
    const std::string skipped = "; the cache is not used in this run: its programs are compiled from source and none is stored.";
    const struct
    {
        const char* name;
        std::vector<unsigned char> bytes; // of both files; none stands there when empty
        std::function<bool()> arrange;    // then, with the power to read any file lowered
        bool byPermission;                // the arrangement takes a permission away
        std::string told;                 // the one warning, none when empty
        size_t advised;                   // damaged-file lines, one for each file
    } cases[] = {
        {"the folder cannot be entered", damaged, [&] { return chmod(cache.c_str(), 0600) == 0; }, true,
         "Shader binary cache: the folder '" + cache.substr(0, cache.size() - 1) + "' cannot be entered (Permission denied)" + skipped, 0},
        {"files of mode 0", damaged, [&] { return chmod(files[0].c_str(), 0) == 0 && chmod(files[1].c_str(), 0) == 0; }, true,
         "Shader binary cache: '" + files[0] + "' could not be read (Permission denied)" + skipped, 0},
        // Reading a process's memory at address 0 fails with the system's I/O error.
        {"a file whose read fails", damaged,
         [&] { return unlink(files[0].c_str()) == 0 && symlink("/proc/self/mem", files[0].c_str()) == 0; }, false,
         "Shader binary cache: '" + files[0] + "' could not be read (Input/output error)" + skipped, 0},
        {"damaged files", damaged, [] { return true; }, false, "", 2},
        {"missing files", {}, [] { return true; }, false, "", 0},
    };
    ASSERT_TRUE(std::filesystem::create_directory(cache));
    FolderReopenedAtEnd reopened(cache);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& file : files)
        {
            std::filesystem::remove(file);
            if (!c.bytes.empty())
                CacheWriteBytes(file, c.bytes);
        }
        LogCapture log;
        bool built = false;
        size_t stored = 0;
        {
            WithoutReadOverride lowered;
            ASSERT_TRUE(lowered.Lowered());
            ASSERT_TRUE(c.arrange()) << std::strerror(errno);
            if (c.byPermission && !lowered.CannotRead(files[0]))
                GTEST_SKIP() << "a file without read permission can be read here";
            Start();
            ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
            built = BuildOnce() && BuildOnce(kOtherCachedProgramSource) && BuildOnce() && BuildOnce(kOtherCachedProgramSource);
            stored = static_cast<size_t>(fake.Count("glGetProgramBinary("));
            device.reset();
            GetGraphicsCaps().Reset();
            if (c.byPermission)
            {
                chmod(cache.c_str(), 0755);
                for (const std::string& file : files)
                    chmod(file.c_str(), 0644);
            }
        }
        EXPECT_TRUE(built);
        EXPECT_EQ(CacheWarningsNaming(log, ""), c.told.empty() ? 0u : 1u) << log.printed;
        EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), c.told), c.told.empty() ? 0 : 1) << log.printed;
        EXPECT_EQ(CacheAdvice(log, files[0]) + CacheAdvice(log, files[1]), c.advised) << log.printed;
        EXPECT_EQ(log.messages.size(), c.advised + (c.told.empty() ? 0 : 1)) << log.printed;
        // An unreadable cache is left as it was; otherwise each program's file is written once, whole.
        EXPECT_EQ(stored, c.told.empty() ? 2u : 0u);
        if (c.told.empty())
            for (const std::string& file : files)
                EXPECT_EQ(CacheReadBytes(file), whole) << file;
        else
            EXPECT_EQ(CacheReadBytes(files[1]), c.bytes) << "the other file is neither read nor written";
    }
}

// A run as root in a user's home reads the cache there as the user: where the user's links lead into
// root's folders, nothing of root's is read, loaded or changed, and nothing is told as damaged. A link
// at the caches folder's way into a folder of root's of 0700 hides the cache, which says nothing (the
// caches folder is told where it is made); a link at a cache file to a file of root's of 0600 is told
// once, with the words that say as whom the run read it, and the cache is skipped.
TEST_F(ProgramBinaryCacheGLESTest, ARunAsRootReadsAUsersCacheAsTheUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root works as another user in their folder";
    const std::vector<unsigned char> whole = CacheFileOf(0x9130, fake.programBinary);
    const UsersLinks links(folder.Path("links"), std::string(whole.begin(), whole.end()));
    ASSERT_TRUE(links.Ready());
    if (const std::string unreachable = links.UserCannotReachIt(); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    const std::string name = ProgramBinaryCacheFileName(kCachedProgramSource);
    // A cache of root's, beside root's file: its program's file whole, in a folder of 0700.
    const UsersLinkTarget& rootsFile = links.Targets()[2];
    const std::string rootsCaches = std::filesystem::path(rootsFile.path).parent_path().string() + "/quarn3d";
    ASSERT_TRUE(std::filesystem::create_directories(rootsCaches + "/Quarn/QuarnShaderCache"));
    ASSERT_EQ(chmod(rootsCaches.c_str(), 0700), 0);
    CacheWriteBytes(rootsCaches + "/Quarn/QuarnShaderCache/" + name, whole);
    const UsersLinkTarget rootsFolder{"a folder of root's", rootsCaches, false, true, ""};
    const std::string before = links.NotTheUsers();
    const struct
    {
        const char* name;
        std::string link; // in the home
        const UsersLinkTarget& target;
        std::string caches; // in the home
        std::string told;
    } cases[] = {
        {"the caches folder's way into a folder of root's", ".cache/quarn3d", rootsFolder, ".cache/quarn3d/Quarn", ""},
        {"a cache file to a file of root's", "caches/QuarnShaderCache/" + name, rootsFile, "caches",
         "Shader binary cache: '" + links.Home() + "/caches/QuarnShaderCache/" + name + "' " + rootsFile.denied + links.AsTheUser() +
             "; the cache is not used in this run: its programs are compiled from source and none is stored."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(links.Link(c.link, c.target));
        CachesDirectoryScope where(links.Home() + "/" + c.caches);
        LogCapture log;
        Start();
        ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
        EXPECT_TRUE(BuildOnce() && BuildOnce());
        EXPECT_EQ(fake.Count("glProgramBinary("), 0) << "nothing of the cache is loaded";
        EXPECT_EQ(fake.Count("glGetProgramBinary("), 0) << "nothing is stored";
        EXPECT_EQ(log.messages, c.told.empty() ? std::vector<std::string>() : std::vector<std::string>{c.told});
        struct stat info;
        ASSERT_EQ(lstat((links.Home() + "/" + c.link).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
        device.reset();
        GetGraphicsCaps().Reset();
    }
    EXPECT_EQ(links.NotTheUsers(), before) << "a run as root made or changed something outside the user's folders";
}

// What stands in place of a cache file and is no file of the bound at most is neither opened for
// reading nor read: it is told as damaged, the program built from source, and the file written in its
// place where a file can be (a folder stays, and that the file could not be written is told once).
TEST_F(ProgramBinaryCacheGLESTest, AnythingButACacheFileIsToldAndReplacedWhereItCanBe)
{
    const struct
    {
        const char* name;
        std::function<bool(const std::string& path)> arrange;
        bool replaced;
    } cases[] = {
        {"a named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }, true},
        {"a link to a device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }, true},
        {"a sparse file of 4 GiB",
         [](const std::string& path) { return std::ofstream(path).good() && truncate(path.c_str(), off_t(4) << 30) == 0; }, true},
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }, false},
    };
    const std::vector<unsigned char> whole = CacheFileOf(0x9130, fake.programBinary);
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(CacheFile());
        ASSERT_TRUE(c.arrange(CacheFile()));
        fake.ClearCalls();
        LogCapture log;
        ASSERT_TRUE(BuildOnce());
        EXPECT_EQ(fake.Count("glProgramBinary("), 0);
        EXPECT_EQ(fake.Count("glCompileShader("), 2);
        EXPECT_EQ(CacheAdvice(log, CacheFile()), 1u) << log.printed;
        if (c.replaced)
        {
            EXPECT_EQ(log.messages.size(), 1u) << log.printed;
            EXPECT_EQ(CacheReadBytes(CacheFile()), whole) << "the file is written in its place";
        }
        else
        {
            EXPECT_EQ(CacheWarningsNaming(log, "could not be renamed to '" + CacheFile() + "' (Is a directory)"), 1u) << log.printed;
            EXPECT_TRUE(std::filesystem::is_directory(CacheFile()));
        }
    }
}

// Whatever stands at the name of the temporary a write of this process goes through (the name the
// cache used, "<file>.tmp.<pid>", and the first the own-file layer takes) is never opened: a named pipe
// does not hold the build, a link to a user's file does not get that file overwritten, and the cache
// file is written whole in its place.
TEST_F(ProgramBinaryCacheGLESTest, WhatStandsAtTheTemporaryNameIsNeitherOpenedNorWaitedOn)
{
    const std::string user = folder.Path("user-notes.txt");
    const struct
    {
        const char* name;
        std::function<bool(const std::string& path)> plant;
    } cases[] = {
        {"a named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
        {"a hard link to a user's file", [&](const std::string& path) { return link(user.c_str(), path.c_str()) == 0; }},
        {"a symbolic link to a user's file", [&](const std::string& path) { return symlink(user.c_str(), path.c_str()) == 0; }},
    };
    const std::vector<unsigned char> whole = CacheFileOf(0x9130, fake.programBinary);
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.Path() + "/QuarnShaderCache");
        ASSERT_TRUE(std::filesystem::create_directory(folder.Path() + "/QuarnShaderCache"));
        CacheWriteBytes(user, {'m', 'i', 'n', 'e'});
        const std::string planted = CacheFile() + ".tmp." + std::to_string(getpid());
        ASSERT_TRUE(c.plant(planted)) << std::strerror(errno);
        LogCapture log;
        bool built = false;
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(planted, [&] { built = BuildOnce(); }));
        EXPECT_TRUE(built);
        EXPECT_EQ(CacheReadBytes(user), (std::vector<unsigned char>{'m', 'i', 'n', 'e'})) << "the user's file is left alone";
        struct stat info;
        ASSERT_EQ(lstat(CacheFile().c_str(), &info), 0);
        ASSERT_TRUE(S_ISREG(info.st_mode)) << "a pipe renamed into place would hold the next read";
        EXPECT_EQ(CacheReadBytes(CacheFile()), whole);
        EXPECT_EQ(CacheWarningsNaming(log, ""), 0u) << log.printed;
    }
}

// A temporary that a run killed while it wrote left behind, of either name, is removed when the cache
// starts, once it was left for longer than any write takes; a live process's temporary, one of a gone
// process written more lately (a writer in another pid namespace, which this process takes for gone,
// may still be making it) and the cache's files stay.
TEST_F(ProgramBinaryCacheGLESTest, TheTemporariesOfGoneProcessesAreRemovedWhenTheCacheStarts)
{
    const std::string cache = folder.Path() + "/QuarnShaderCache/";
    ASSERT_TRUE(std::filesystem::create_directory(cache));
    const std::string name = ProgramBinaryCacheFileName(kCachedProgramSource);
    const std::string gone = std::to_string(CacheGonePid());
    const std::string live = std::to_string(getppid());
    const std::vector<std::string> stale = {name + ".quarn-save." + gone + ".0", name + ".quarn-save." + gone + ".3", name + ".tmp." + gone};
    const std::vector<std::string> kept = {name, name + ".quarn-save." + live + ".0", name + ".tmp." + live, "notes.tmp." + gone};
    const std::string goneToo = std::to_string(CacheGonePid());
    const std::vector<std::string> recent = {name + ".quarn-save." + gone + ".4", name + ".tmp." + goneToo};
    for (const std::vector<std::string>* files : {&stale, &kept})
        for (const std::string& file : *files)
        {
            CacheWriteBytes(cache + file, {1, 2, 3});
            ASSERT_TRUE(BackdateFile(cache + file, kOwnSaveStaleSeconds)) << file;
        }
    for (const std::string& file : recent)
        CacheWriteBytes(cache + file, {1, 2, 3});
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    for (const std::string& file : stale)
        EXPECT_FALSE(std::filesystem::exists(cache + file)) << file;
    for (const std::vector<std::string>* files : {&kept, &recent})
        for (const std::string& file : *files)
            EXPECT_TRUE(std::filesystem::exists(cache + file)) << file;
}

// A driver out of memory neither loads nor hands out a binary: that says nothing about the file, which
// is not called damaged and not overwritten with what the driver did not give.
TEST_F(ProgramBinaryCacheGLESTest, ADriverOutOfMemoryLeavesTheFileAsItWasAndUntold)
{
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    ASSERT_TRUE(BuildOnce());
    const std::vector<unsigned char> stored = CacheReadBytes(CacheFile());
    ASSERT_EQ(stored, CacheFileOf(0x9130, fake.programBinary));

    fake.programBinaryError = GL_OUT_OF_MEMORY;
    fake.ClearCalls();
    {
        LogCapture log;
        ASSERT_TRUE(BuildOnce());
        EXPECT_EQ(fake.Count("glProgramBinary("), 1);
        EXPECT_EQ(fake.Count("glCompileShader("), 2) << "built from source instead";
        EXPECT_EQ(fake.Count("glGetProgramBinary("), 1);
        EXPECT_TRUE(log.messages.empty()) << log.printed;
    }
    EXPECT_EQ(fake.pendingError, static_cast<GLenum>(GL_NO_ERROR)) << "the driver's error was taken";
    EXPECT_EQ(CacheReadBytes(CacheFile()), stored);

    // With memory again the file loads as before.
    fake.programBinaryError = GL_NO_ERROR;
    fake.ClearCalls();
    ASSERT_TRUE(BuildOnce());
    EXPECT_EQ(fake.Count("glCompileShader("), 0);
    EXPECT_EQ(fake.lastLoadedBinary, fake.programBinary);
}

TEST_F(ProgramBinaryCacheGLESTest, CacheStaysOffWhereItCannotWork)
{
    struct Case
    {
        const char* what;
        int formats;
        const char* renderer;
        bool emptyCachesPath;
    };
    const Case cases[] = {
        {"no binary formats", 0, "Fake Renderer", false},
        {"an Immersion renderer", 1, "Immersion Fake", false},
        {"no caches folder", 1, "Fake Renderer", true},
    };
    for (const Case& c : cases)
    {
        fake.integers[GL_NUM_PROGRAM_BINARY_FORMATS] = c.formats;
        fake.renderer = c.renderer;
        CachesDirectoryScope where(c.emptyCachesPath ? std::string() : folder.Path());
        Start();
        EXPECT_FALSE(GetGraphicsCaps().gles.programBinaryCacheEnabled) << c.what;
        EXPECT_FALSE(DirectoryExists(folder.Path() + "/QuarnShaderCache")) << c.what;
        EXPECT_FALSE(DirectoryExists("/QuarnShaderCache")) << c.what;
        ASSERT_TRUE(BuildOnce());
        EXPECT_EQ(fake.Count("glGetProgramBinary("), 0) << c.what;
        device.reset();
        GetGraphicsCaps().Reset();
    }
}
TEST_F(ProgramBinaryCacheGLESTest, AFullDiskKeepsTheOldFileWholeAndIsToldOnce)
{
    Start();
    ASSERT_TRUE(BuildOnce());
    const std::vector<unsigned char> before = CacheReadBytes(CacheFile());
    ASSERT_EQ(before, CacheFileOf(0x9130, fake.programBinary));

    // The driver refuses the cached binary, so each build links again and stores a longer one.
    fake.acceptProgramBinary = false;
    fake.programBinary.assign(64, 0xAB);
    LogCapture log;
    {
        CacheFileSizeLimit full(8);
        ASSERT_TRUE(BuildOnce());
        ASSERT_TRUE(BuildOnce());
    }
    EXPECT_EQ(CacheReadBytes(CacheFile()), before) << "the old file is neither cut short nor emptied";
    EXPECT_EQ(CacheWarningsNaming(log, "File too large"), 1u) << ::testing::PrintToString(log.messages);
    EXPECT_EQ(CacheWarningsNaming(log, CacheFile()), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/QuarnShaderCache"))
        EXPECT_FALSE(IsOwnTemporaryName(entry.path().filename().string())) << "no temporary is left behind";

    // With room again the next link writes the new binary whole.
    ASSERT_TRUE(BuildOnce());
    EXPECT_EQ(CacheReadBytes(CacheFile()), CacheFileOf(0x9130, fake.programBinary));
}

// A folder the cache cannot use is told in one line, which names it (this platform keeps no error text
// to follow), and its reads and writes, which would fail for want of it, add none: the cache stays on
// and programs build from source.
TEST_F(ProgramBinaryCacheGLESTest, AnUnusableFolderIsToldInOneLine)
{
    // A caches folder under a regular file cannot be made, by root either; where the caches folder is
    // made, that is told already, so the cache says nothing.
    std::ofstream(folder.Path() + "/a-file") << "x";
    {
        CachesDirectoryScope where(folder.Path() + "/a-file/caches");
        LogCapture log;
        Start();
        EXPECT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
        EXPECT_TRUE(BuildOnce() && BuildOnce());
        EXPECT_EQ(log.printed.find("QuarnShaderCache"), std::string::npos) << log.printed;
        EXPECT_EQ(CacheWarningsNaming(log, ""), 0u) << ::testing::PrintToString(log.messages);
        device.reset();
        GetGraphicsCaps().Reset();
    }

    // A caches folder that cannot be entered hides the cache's folder in it: that folder is told, and
    // none of its files is read.
    {
        const std::string closed = folder.Path("closed");
        const std::string file = closed + "/QuarnShaderCache/" + ProgramBinaryCacheFileName(kCachedProgramSource);
        ASSERT_TRUE(std::filesystem::create_directories(closed + "/QuarnShaderCache"));
        CacheWriteBytes(file, {1, 2, 3});
        FolderReopenedAtEnd reopened(closed);
        CachesDirectoryScope where(closed);
        LogCapture log;
        bool tried = false;
        {
            WithoutReadOverride lowered;
            ASSERT_EQ(chmod(closed.c_str(), 0600), 0);
            tried = lowered.CannotRead(file);
            if (tried)
            {
                Start();
                EXPECT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
                EXPECT_TRUE(BuildOnce() && BuildOnce());
                device.reset();
                GetGraphicsCaps().Reset();
            }
            ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
        }
        if (tried)
        {
            const std::string line = "CreateDirectory '" + closed + "/QuarnShaderCache/' failed: \n";
            const size_t at = log.printed.find(line);
            ASSERT_NE(at, std::string::npos) << log.printed;
            EXPECT_EQ(log.printed.find("QuarnShaderCache", at + line.size()), std::string::npos) << log.printed;
            EXPECT_TRUE(log.messages.empty()) << ::testing::PrintToString(log.messages);
            EXPECT_EQ(CacheReadBytes(file), (std::vector<unsigned char>{1, 2, 3}));
        }
    }

    // A caches folder that takes no new folder: the cache's folder is told, and only it.
    FolderLock locked(folder.Path());
    if (!locked.Locked())
        GTEST_SKIP() << "the caches folder cannot be made read-only here";
    LogCapture log;
    Start();
    const bool enabled = GetGraphicsCaps().gles.programBinaryCacheEnabled;
    const bool built = BuildOnce() && BuildOnce();
    ASSERT_TRUE(locked.Unlock());
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(built);
    const std::string line = "CreateDirectory '" + folder.Path() + "/QuarnShaderCache/' failed: \n";
    const size_t at = log.printed.find(line);
    ASSERT_NE(at, std::string::npos) << log.printed;
    EXPECT_EQ(log.printed.find("QuarnShaderCache", at + line.size()), std::string::npos) << log.printed;
    EXPECT_EQ(CacheWarningsNaming(log, ""), 0u) << ::testing::PrintToString(log.messages);
}
} // namespace
