/*
 * Checks how start-up turns the strings, limits and extensions reported by GL into the global
 * graphics caps. A test changes the fake's renderer, version, integers or extension list, then
 * calls Detect, which clears the caps, starts a new GlesApi and returns the caps. That result
 * refers to one shared object, so values must be read before the next Detect overwrites them.
 * Physical memory comes from a replaceable probe, which the fixture installs and removes around
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/SystemInfo.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// A global because the probe is a plain function pointer and cannot carry a value of its own. A
// test changes it before detecting.
int g_PhysicalMemory = 1024;
int FakePhysicalMemory() { return g_PhysicalMemory; }

class GlesCapsTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        SetPhysicalMemoryProbe(&FakePhysicalMemory);
    }
    void TearDown() override
    {
        // The probe is removed before the base class tears down, so later tests do not read the
        // fake amount.
        SetPhysicalMemoryProbe(nullptr);
        FakeGLTest::TearDown();
    }
    // Runs start-up (which detects the caps) at the level on the fake.
    const GraphicsCaps& Detect(int level)
    {
        // Clearing first keeps flags found at an earlier level from showing up in this result.
        GetGraphicsCaps().Reset();
        // The new object is built before the assignment destroys the old one, so for a moment both
        // exist.
        api = std::make_unique<GlesApi>();
        api->Init(level, level <= 5 ? 5 : 15);
        return GetGraphicsCaps();
    }

    // Held by the fixture so that the API outlives Detect and is still there while the test reads
    // the caps.
    std::unique_ptr<GlesApi> api;
};

TEST_F(GlesCapsTest, VersionStringsParse)
{
    struct Case
    {
        const char* version;
        int esMajor;
        const char* driver;
        const char* full;
    };
    // In the first row the ES prefix and version number are cut off and the rest becomes the
    // driver text. With nothing left over the driver is n/a. A string without the ES prefix gives
    // major version 0, and the full version gains "OpenGL " unless it already begins that way.
    const Case cases[] = {
        {"OpenGL ES 3.0 Apple A7 GPU - 53.13", 3, "Apple A7 GPU - 53.13", "OpenGL ES 3.0 Apple A7 GPU - 53.13"},
        {"2.1 Mesa", 0, "n/a", "OpenGL 2.1 Mesa"},
        {"OpenGL ES 2.0", 2, "n/a", "OpenGL ES 2.0"},
        {"OpenGL 4.6", 0, "n/a", "OpenGL 4.6"},
        {"", 0, "n/a", "OpenGL "},
    };
    for (const Case& c : cases)
    {
        fake.version = c.version;
        const GraphicsCaps& caps = Detect(2);
        EXPECT_EQ(caps.gles.esMajorVersion, c.esMajor) << c.version;
        EXPECT_EQ(caps.driverVersionString, c.driver) << c.version;
        EXPECT_EQ(caps.fullVersionString, c.full) << c.version;
        EXPECT_EQ(caps.versionString, c.version);
    }
}

TEST_F(GlesCapsTest, LimitsAreClamped)
{
    // The unit count is held between 1 and 32: 48 is cut to 32, 0 is raised to 1 and 16 passes
    // unchanged. The three caps below all receive the same clamped number.
    const int units[][2] = {{48, 32}, {0, 1}, {16, 16}};
    for (const auto& c : units)
    {
        fake.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = c[0];
        const GraphicsCaps& caps = Detect(2);
        EXPECT_EQ(caps.maxTextureUnits, c[1]) << c[0];
        EXPECT_EQ(caps.maxTextureCoords, c[1]);
        EXPECT_EQ(caps.maxTextureBindings, c[1]);
    }
    // Here 11 is the ceiling: 16 and 12 come down to it, while 8 is kept because the driver offers
    // no more.
    const int attributes[][2] = {{16, 11}, {12, 11}, {11, 11}, {8, 8}};
    for (const auto& c : attributes)
    {
        fake.integers[GL_MAX_VERTEX_ATTRIBS] = c[0];
        EXPECT_EQ(Detect(2).gles.maxVertexAttribs, c[1]) << c[0];
    }
    // Twelve attachments are reported, but the device uses at most eight render targets.
    fake.integers[GL_MAX_COLOR_ATTACHMENTS] = 12;
    EXPECT_EQ(Detect(2).maxMRTs, 8);
}

TEST_F(GlesCapsTest, VideoMemoryIsAQuarterOfThePowerOfTwoAbovePhysicalMemory)
{
    // An exact power of two counts as its own upper bound: 2048 gives 2048 / 4 = 512. The others
    // are rounded up first, 3000 to 4096 for 1024 and 1000 to 1024 for 256.
    const std::pair<int, float> cases[] = {{2048, 512.0f}, {3000, 1024.0f}, {1000, 256.0f}};
    for (const auto& [physical, video] : cases)
    {
        g_PhysicalMemory = physical;
        SetPhysicalMemoryProbe(&FakePhysicalMemory);
        EXPECT_EQ(Detect(2).videoMemoryMB, video) << physical;
    }
}

TEST_F(GlesCapsTest, VendorFlagsForceTheTileBasedFamily)
{
    fake.renderer = "Mali-T880";
    fake.version = "OpenGL ES 2.0 build";
    const GraphicsCaps& mali = Detect(1);
    EXPECT_TRUE(mali.gles.isMali);
    EXPECT_TRUE(mali.gles.isES2PowerVROrMali);
    EXPECT_FALSE(mali.hiddenSurfaceRemovalGPU);

    // This renderer matches none of the known vendor names, yet the tile-based flags are set. The
    // flag on the ES 2.0 pair stays off, so it is not simply derived from the forced one.
    fake.renderer = "llvmpipe";
    const GraphicsCaps& caps = Detect(1);
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_TRUE(caps.isTileBasedGpu);
    EXPECT_TRUE(caps.isPowerVRGpu);
    EXPECT_TRUE(caps.gles.isPowerVROrAdreno);
    EXPECT_FALSE(caps.gles.isES2PowerVROrMali);
    EXPECT_FALSE(caps.gles.adrenoQuirks);
    EXPECT_FALSE(caps.hiddenSurfaceRemovalGPU) << "the forced family does not remove hidden surfaces";

    // The name itself is now in the renderer string, and that is what turns hidden surface removal
    // on. The forced family alone did not.
    fake.renderer = "PowerVR SGX 543";
    EXPECT_TRUE(Detect(1).hiddenSurfaceRemovalGPU);
}

TEST_F(GlesCapsTest, HighpDefaultIsOffOnlyAtLevelOneWithoutTegraOrAdreno)
{
    // The first and last rows share a renderer, so the level alone makes the difference between
    // them. The middle rows show the two vendor names that turn the default on at level 1.
    const struct
    {
        int level;
        const char* renderer;
        bool highp;
    } cases[] = {{1, "PowerVR SGX", false}, {1, "Adreno 330", true}, {1, "NVIDIA Tegra", true}, {2, "PowerVR SGX", true}};
    for (const auto& c : cases)
    {
        fake.renderer = c.renderer;
        EXPECT_EQ(Detect(c.level).gles.useHighpDefault, c.highp) << c.level << " " << c.renderer;
    }
}

TEST_F(GlesCapsTest, MultisamplingAtLevelOneNeedsAnExtension)
{
    const GraphicsCaps& bare = Detect(1);
    EXPECT_FALSE(bare.hasMultisample);
    // One sample stands for no multisampling, so the value is never 0 in this case.
    EXPECT_EQ(bare.gles.maxSamples, 1);

    // The extension brings functions of its own. The fake has to resolve them, or the loader would
    // find the name in the list but no code behind it.
    fake.resolveUnknownNames = true;
    fake.extensions = {"GL_APPLE_framebuffer_multisample"};
    fake.integers[GL_MAX_SAMPLES] = 4;
    const GraphicsCaps& apple = Detect(1);
    EXPECT_TRUE(apple.gles.hasAppleMultisample);
    EXPECT_TRUE(apple.hasMultisample);
    EXPECT_EQ(apple.gles.maxSamples, 4);
}

TEST_F(GlesCapsTest, LevelsDecideFeatureFlags)
{
    const GraphicsCaps& es2 = Detect(1);
    EXPECT_TRUE(es2.isGLES20);
    EXPECT_FALSE(es2.gles.hasSamplerObjects);
    EXPECT_FALSE(es2.gles.hasUniformBuffers);
    EXPECT_EQ(es2.gles.glslVersion, 100);
    EXPECT_EQ(es2.shaderCaps, 30);
    ASSERT_EQ(es2.gles.shaderTargetCount, 1);
    // The blank at the end is part of the target name, so a comparison without it would fail.
    EXPECT_EQ(es2.gles.shaderTargetNames[0], "gles ");

    const GraphicsCaps& es3 = Detect(2);
    EXPECT_TRUE(es3.isES);
    EXPECT_TRUE(es3.gles.hasSamplerObjects);
    EXPECT_TRUE(es3.gles.hasInvalidateFramebuffer);
    // The loader already provides vertex array functions at level 2, but the device does not use
    // the objects until level 3.
    EXPECT_FALSE(es3.gles.useVertexArrayObjects);
    EXPECT_FALSE(es3.hasComputeShaders);
    EXPECT_EQ(es3.shaderCaps, 40);
    EXPECT_EQ(es3.gles.shaderTargetNames[0], "gles3 ");

    const GraphicsCaps& es31 = Detect(3);
    EXPECT_TRUE(es31.gles.useVertexArrayObjects);
    EXPECT_TRUE(es31.hasComputeShaders);
    EXPECT_EQ(es31.gles.glslVersion, 310);

    // Desktop targets: the compatibility extensions are tested by their full names.
    fake.extensions = {"GL_ARB_ES2_compatibility"};
    const GraphicsCaps& desktop = Detect(12);
    EXPECT_TRUE(desktop.usesDesktopGL);
    // The compatibility extension gives a desktop device the ES 2.0 shader target as its second
    // entry, after the one at index 0.
    ASSERT_EQ(desktop.gles.shaderTargetCount, 2);
    EXPECT_EQ(desktop.gles.shaderTargetNames[1], "gles ");
}

TEST_F(GlesCapsTest, MeshFacingCapsAreSetAtEveryLevel)
{
    for (int level : {1, 2, 3, 12})
    {
        // Flags a previous device left set must not survive detection.
        GetGraphicsCaps().hasNativeQuads = true;
        // The flags are planted as true on purpose, so the checks fail if detection merely leaves
        // them alone.
        GetGraphicsCaps().hasSNorm8Vertices = true;
        GetGraphicsCaps().compressedNeedsPowerOfTwo = true;
        // Detect is not used here because it resets the caps first, which would wipe the planted
        // flags and make the test pass for the wrong reason.
        api = std::make_unique<GlesApi>();
        api->Init(level, level <= 5 ? 5 : 15);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_FALSE(caps.hasNativeQuads) << level;
        EXPECT_FALSE(caps.hasSNorm8Vertices) << level;
        EXPECT_FALSE(caps.compressedNeedsPowerOfTwo) << level;
        // The mask has one bit per shader channel, shifted by the channel number, so exactly
        // normal, color and tangent are set.
        EXPECT_EQ(caps.defaultVertexChannels, (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent))
            << level;
    }
}

TEST_F(GlesCapsTest, RgbmVertexLightmapsOnlyAtDesktopLevels)
{
    // This has to be read before the first Detect, since the ES levels turn the flag off.
    EXPECT_TRUE(GetGraphicsCaps().vertexLitRGBMCapable) << "on before a device says otherwise";
    const struct
    {
        int level;
        bool rgbm;
    } cases[] = {{1, false}, {2, false}, {5, false}, {7, true}, {12, true}, {15, true}};
    for (const auto& c : cases)
    {
        const GraphicsCaps& caps = Detect(c.level);
        EXPECT_EQ(caps.vertexLitRGBMCapable, c.rgbm) << c.level;
        EXPECT_FALSE(caps.multisampleAutoResolve) << c.level;
    }
}

TEST_F(GlesCapsTest, DetectionLogsTheDeviceAndItsExtensions)
{
    fake.extensions = {"GL_X"};
    ConsoleCapture console;
    Detect(2);
    EXPECT_TRUE(console.Contains("Renderer: Fake Renderer\nVendor:   Quarn\nVersion:  OpenGL ES 3.0 Fake\nGLES:     3\n"));
    EXPECT_TRUE(console.Contains(" GL_X"));

    // A list longer than a printed line is broken between names, never inside one: every line starts
    // with a name and together they are the list.
    fake.extensions.clear();
    // Each name is 39 characters plus its digits. With the blanks in front, the 150 names make
    // 6340 characters, so at 1023 per line the list cannot fit in fewer than seven lines.
    for (int i = 0; i < 150; ++i)
        fake.extensions.push_back("GL_VENDOR_a_rather_long_extension_name_" + std::to_string(i));
    // A second capture, so the text searched below holds the output of the long list alone.
    ConsoleCapture many;
    Detect(2);
    std::vector<std::string> lines;
    // Starts at the first name and steps from line to line. The first line that does not begin
    // with a blank and GL_ ends the list, so later log output is not mistaken for names.
    for (size_t at = many.Text().find(" GL_VENDOR"); at != std::string::npos && at < many.Text().size();)
    {
        const size_t end = many.Text().find('\n', at);
        if (many.Text().compare(at, 4, " GL_") != 0)
            break;
        lines.push_back(many.Text().substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 5u) << many.Text();
    std::string joined;
    for (const std::string& line : lines)
    {
        EXPECT_LE(line.size(), 1023u);
        // Nothing is put between the lines: each one brings its own leading blank, so joining them
        // gives back the original list if no name was cut, lost or moved.
        joined += line;
    }
    std::string expected;
    for (const std::string& name : fake.extensions)
        expected += " " + name;
    EXPECT_EQ(joined, expected) << "every name, whole and in order";

    fake.extensions.clear();
    ConsoleCapture empty;
    Detect(2);
    // An empty list is logged as a failed query rather than as a blank line.
    EXPECT_TRUE(empty.Contains("glGetString(GL_EXTENSIONS) - failure"));
}
} // namespace
