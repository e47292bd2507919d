#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
const char* const kCachedProgramSource = "#ifdef VERTEX\n_glesVertex\n#endif\n#ifdef FRAGMENT\nF\n#endif\n";

std::vector<unsigned char> CacheReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ProgramBinaryCacheGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        SetGLESContextProvider(&provider);
        fake.integers[GL_NUM_PROGRAM_BINARY_FORMATS] = 1;
    }
    void TearDown() override
    {
        device.reset();
        SetGLESContextProvider(nullptr);
        GetGraphicsCaps().Reset();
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

    FakeGL fake;
    FakeContextProvider provider;
    PropertyNamesScope names;
    TemporaryFolder folder{"glescache"};
    CachesDirectoryScope caches{folder.Path()};
    std::unique_ptr<GfxDeviceGLES> device;
};

TEST_F(ProgramBinaryCacheGLESTest, LinkedProgramsAreStoredAndLoadedAgain)
{
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    EXPECT_TRUE(DirectoryExists(folder.Path() + "/QuarnShaderCache"));

    // First build: compiled, linked, written as format word + binary.
    ASSERT_TRUE(BuildOnce());
    EXPECT_EQ(fake.Count("glCompileShader("), 2);
    EXPECT_EQ(fake.Count("glLinkProgram("), 1);
    const std::vector<unsigned char> file = CacheReadBytes(CacheFile());
    ASSERT_EQ(file.size(), fake.programBinary.size() + 4);
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 4), (std::vector<unsigned char>{0x30, 0x91, 0, 0}));
    EXPECT_EQ(std::vector<unsigned char>(file.begin() + 4, file.end()), fake.programBinary);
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
    EXPECT_EQ(CacheReadBytes(CacheFile()).size(), 7u);
    EXPECT_EQ(CacheReadBytes(CacheFile()).back(), 0xC3);
}

TEST_F(ProgramBinaryCacheGLESTest, FilesWithoutAFormatWordAreIgnored)
{
    Start();
    ASSERT_TRUE(GetGraphicsCaps().gles.programBinaryCacheEnabled);
    {
        std::ofstream shortFile(CacheFile(), std::ios::binary);
        shortFile.write("\x30\x91", 2);
    }
    ASSERT_TRUE(BuildOnce());
    EXPECT_EQ(fake.Count("glProgramBinary("), 0);
    EXPECT_EQ(fake.Count("glCompileShader("), 2);
    EXPECT_EQ(CacheReadBytes(CacheFile()).size(), fake.programBinary.size() + 4) << "the next link writes a whole file";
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
} // namespace
