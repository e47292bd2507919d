#include <gtest/gtest.h>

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

namespace
{
const char* const kCachedProgramSource = "#ifdef VERTEX\n_glesVertex\n#endif\n#ifdef FRAGMENT\nF\n#endif\n";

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
    bool BuildOnce()
    {
        GpuProgramCreationRecord record;
        const bool supported = GlslGpuProgramGLES(kCachedProgramSource, record).IsSupported();
        record.Destroy();
        return supported;
    }
    std::string CacheFile() const
    {
        return folder.Path() + "/QuarnShaderCache/" + ProgramBinaryCacheFileName(kCachedProgramSource);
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

// A folder the cache cannot use is told in one line, with the system's reason, and its writes, which
// fail for want of it, add none: the cache stays on and programs build from source.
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

    // A caches folder that takes no new folder: the cache's folder is told, with the reason, and only it.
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
    const std::string line = "CreateDirectory '" + folder.Path() + "/QuarnShaderCache/' failed: ";
    const size_t at = log.printed.find(line);
    ASSERT_NE(at, std::string::npos) << log.printed;
    EXPECT_EQ(log.printed.substr(at + line.size(), log.printed.find('\n', at) - at - line.size()), locked.Refusal());
    EXPECT_EQ(log.printed.find("QuarnShaderCache", at + line.size()), std::string::npos) << log.printed;
    EXPECT_EQ(CacheWarningsNaming(log, ""), 0u) << ::testing::PrintToString(log.messages);
}
} // namespace
