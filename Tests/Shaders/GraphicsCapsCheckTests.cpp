// The graphics start-up services of the shader code: the GPU check, the deferred-path decision, the
// built-in time and colour-space values and the warm-up geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Shell/SystemInfo.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/BuiltinTimeValues.h"
#include "Runtime/Shaders/GraphicsCapsError.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"

namespace
{
TEST(GraphicsCapsCheck, UnsupportedOpenGLVersionsGiveTheStartUpText)
{
    // Each row is one device and the version its driver reports. ES 3 at level 2 needs 3.0, so 2.9
    // is refused, while level 3 needs 3.1, so 3.0 is refused. A version of 0.0 gives the text
    // without version numbers on ES 3, yet passes on ES 2 at level 0.
    const struct
    {
        GfxDeviceRenderer renderer;
        int level;
        int major;
        int minor;
        // An empty text means the device is accepted. The Metal and null renderers get it even
        // with version 0.0, since the OpenGL version does not count for them.
        const char* expected;
    } cases[] = {
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 2, 9, "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.9"},
        {kGfxRendererOpenGLES3x, 3, 3, 0, "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, 5, 3, 1, ""},
        {kGfxRendererOpenGLES20, 1, 1, 9, "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererOpenGLES20, 0, 0, 0, ""},
        {kGfxRendererOpenGLCore, 0, 3, 1, "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, 0, 3, 2, ""},
        {kGfxRendererMetal, 2, 0, 0, ""},
        {kGfxRendererNone, 2, 0, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.renderer) + " level " + std::to_string(c.level) + " " + std::to_string(c.major) + "." +
                     std::to_string(c.minor));
        // New caps for each row keep one row's level and version from reaching the next.
        GraphicsCaps caps;
        caps.rendererString = "Test GPU";
        caps.gles.level = c.level;
        caps.gles.glMajorVersion = c.major;
        caps.gles.glMinorVersion = c.minor;
        EXPECT_EQ(GetGraphicsCapsError(caps, c.renderer), c.expected);
    }
}

// The probe takes no arguments, so the row's memory size reaches it through this global. It has to
// be set before UpdateDeferredSupport runs.
int g_CapsCheckMemoryMB = 0;
int CapsCheckMemoryProbe() { return g_CapsCheckMemoryMB; }

TEST(GraphicsCapsCheck, DeferredLightingNeedsLevelThreeDepthTargetsAndMemory)
{
    // Untouched caps come first: the table below changes single fields and relies on the rest
    // keeping these start values, such as format 1 being off.
    GraphicsCaps defaults;
    EXPECT_EQ(defaults.shaderCaps, 20);
    EXPECT_EQ(defaults.videoMemoryMB, 16.0f);
    EXPECT_EQ(defaults.npotSupport, 0);
    EXPECT_TRUE(defaults.supportsRenderTextureFormat[7] && defaults.supportsRenderTextureFormat[9]);
    EXPECT_FALSE(defaults.supportsRenderTextureFormat[1]);

    // The first three rows test the memory limit: 450 passes, 449 fails, and 0 passes because an
    // unknown size does not rule the path out. The last three have 1024 MB and spoil one other
    // condition each: shader level 20, no format 1, or no second depth-stencil flag.
    const struct
    {
        int shaderCaps;
        bool depthFormat;
        bool secondDepthStencilFlag;
        int memoryMB;
        bool expected;
    } cases[] = {
        {30, true, true, 450, true}, {30, true, true, 0, true},    {30, true, true, 449, false},
        {20, true, true, 1024, false}, {30, false, true, 1024, false}, {30, true, false, 1024, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shaderCaps << " " << c.depthFormat << " " << c.secondDepthStencilFlag << " " << c.memoryMB);
        g_CapsCheckMemoryMB = c.memoryMB;
        SetPhysicalMemoryProbe(&CapsCheckMemoryProbe);
        GraphicsCaps caps;
        caps.shaderCaps = c.shaderCaps;
        caps.hasRenderTextures = true;
        caps.supportsRenderTextureFormat[1] = c.depthFormat;
        // This flag is on in every row, so the sixth row shows that it does not replace the second
        // flag.
        caps.hasPackedDepthStencil = true;
        caps.hasPackedDepthStencil2 = c.secondDepthStencilFlag;
        // Set to true on purpose: the check after the update then proves that
        // UpdateDeferredSupport clears it, even in rows where deferred lighting is granted.
        caps.hasDeferredShading = true;
        caps.UpdateDeferredSupport();
        EXPECT_EQ(caps.hasDeferredLighting, c.expected);
        EXPECT_FALSE(caps.hasDeferredShading);
        // The probe is taken out again after each row so that later tests do not read this test's
        // memory size.
        SetPhysicalMemoryProbe(nullptr);
    }
}

using BuiltinTimeValuesTest = ShaderRuntimeTest;

// Looks the name up in the built-in table and reads that slot from the device. An unknown name
// leaves the index at -1, which fails the test and returns zero instead of reading outside the
// values.
Vector4f TimeVector(const GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinParamValues().GetVector(index) : Vector4f::zero;
}

// Compares component by component with a small tolerance, because the values come out of float
// arithmetic and library functions. The index in the message tells which component is off.
void ExpectVectorNear(const Vector4f& actual, const Vector4f& expected)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

TEST_F(BuiltinTimeValuesTest, LevelStartWritesTimeZeroAndTheColourSpaceConstants)
{
    // The colour space is 1 for linear, 0 for gamma and -1 for none. Grey shows the difference:
    // 0.5 in gamma is about 0.214 in linear.
    const struct
    {
        int colorSpace;
        float grey;
        Vector4f luminance;
        Vector4f lightGamma;
    } cases[] = {
        {1, 0.21404114f, Vector4f(0.039681915f, 0.45802179f, 0.0060965395f, 1.0f), Vector4f(0.78539819f, 0.15915494f, 8.0f, 0.79788452f)},
        {0, 0.5f, Vector4f(0.22f, 0.707f, 0.071f, 0.0f), Vector4f(0.57937318f, 0.021774162f, 97.005867f, 0.60024792f)},
        // Undetermined: gamma values, except the light constants, which only gamma itself selects.
        {-1, 0.5f, Vector4f(0.22f, 0.707f, 0.071f, 0.0f), Vector4f(0.78539819f, 0.15915494f, 8.0f, 0.79788452f)},
    };
    // The current queries are kept as a copy and put back after the loop, so the device's own
    // answer about linear colour returns for later tests.
    const GfxDeviceQueries savedQueries = GetGfxDeviceQueries();
    GfxDeviceQueries linearCapable;
    linearCapable.supportsLinearColorSpace = [] { return true; };
    SetGfxDeviceQueries(&linearCapable);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        PlayerSettings* settings = nullptr;
        // The -1 row installs no settings object, and without one the active colour space is
        // undetermined.
        if (c.colorSpace >= 0)
        {
            settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemDefault, kCreateObjectDefault));
            settings->m_ActiveColorSpace = c.colorSpace;
            SetGlobalManager(kPlayerSettingsSlot, settings);
        }
        // Checks the premise of the row first; otherwise a wrong colour space would show up as a
        // puzzling difference in the constants below.
        ASSERT_EQ(GetActiveColorSpace(), c.colorSpace);

        // No time manager: the level has just started and the frame took no time.
        SetBuiltinTimeValues(-1.0f);
        ExpectVectorNear(TimeVector(*m_Device, "_Time"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        ExpectVectorNear(TimeVector(*m_Device, "_CosTime"), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        ExpectVectorNear(TimeVector(*m_Device, "_SinTime"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        ExpectVectorNear(TimeVector(*m_Device, "quarn_DeltaTime"), Vector4f(0.005f, 200.0f, 0.005f, 200.0f));
        ExpectVectorNear(TimeVector(*m_Device, "quarn_ColorSpaceGrey"), Vector4f(c.grey, c.grey, c.grey, 0.5f));
        ExpectVectorNear(TimeVector(*m_Device, "quarn_ColorSpaceLuminance"), c.luminance);
        ExpectVectorNear(TimeVector(*m_Device, "quarn_LightGammaCorrectionConsts"), c.lightGamma);
        // The fourth component is one minus the reflectance: about 0.96 in linear and 0.78 in
        // gamma. Computing it from the first value checks that the two stay complementary.
        const float dielectric = c.colorSpace == 1 ? 0.040002052f : 0.22092226f;
        ExpectVectorNear(TimeVector(*m_Device, "quarn_ColorSpaceDielectricSpec"), Vector4f(dielectric, dielectric, dielectric, 1.0f - dielectric));

        if (settings != nullptr)
        {
            // The slot is emptied before the object is destroyed, so the manager table does not
            // point at a dead object.
            SetGlobalManager(kPlayerSettingsSlot, nullptr);
            DestroyObjectNow(settings);
        }
    }
    SetGfxDeviceQueries(&savedQueries);

    // A given time is used as it is.
    SetBuiltinTimeValues(4.0f);
    // At time 4 the components of _Time are t/20, t, 2t and 3t, so 0.2, 4, 8 and 12. The sine
    // vector uses t/8, t/4, t/2 and t instead. The last vector holds t to 4t, each reduced modulo
    // pi: 4 becomes about 0.858.
    ExpectVectorNear(TimeVector(*m_Device, "_Time"), Vector4f(0.2f, 4.0f, 8.0f, 12.0f));
    ExpectVectorNear(TimeVector(*m_Device, "_SinTime"), Vector4f(std::sin(0.5f), std::sin(1.0f), std::sin(2.0f), std::sin(4.0f)));
    ExpectVectorNear(TimeVector(*m_Device, "_PiTime"), Vector4f(std::fmod(4.0f, 3.1415927f), std::fmod(8.0f, 3.1415927f),
                                                                std::fmod(12.0f, 3.1415927f), std::fmod(16.0f, 3.1415927f)));
}

// A null device that keeps the ranges it was asked to draw and the bytes of the vertex buffer drawn.
class WarmUpRecordingDevice final : public NullGfxDevice
{
public:
    using NullGfxDevice::NullGfxDevice;
    // Records first and then hands the call to the null device unchanged, so the base class still
    // sees each draw.
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        // Ranges pile up over all calls, so a second draw would show in the count. The stride and
        // bytes below are replaced by each call that has a first stream with a buffer.
        for (int i = 0; i < rangeCount; ++i)
            drawn.push_back(ranges[i]);
        if (streamCount > 0 && streams[0].buffer != nullptr)
        {
            stride = streams[0].stride;
            // The bytes are copied out during the draw, so the test can inspect them after the
            // call has returned.
            vertexBytes = GetBufferBytes(*streams[0].buffer);
        }
        NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    std::vector<DrawBuffersRange> drawn;
    uint32_t stride = 0;
    std::vector<uint8_t> vertexBytes;
};

TEST(ShaderWarmUpGeometry, IsOneZeroedThreeVertexStripAndNoneOnTheNullDevice)
{
    // The hooks and reset caps are in place before a device is set, so the geometry is made from a
    // known state.
    InstallDynamicVBOHooks();
    GetGraphicsCaps().Reset();
    {
        WarmUpRecordingDevice device(kGfxRendererOpenGLES3x);
        SetGfxDevice(&device);
        DynamicVBO* geometry = AcquireWarmUpGeometry();
        ASSERT_NE(geometry, nullptr);
        // The draw is what makes the recording device see the geometry; acquiring it alone leaves
        // nothing to inspect.
        geometry->DrawChunk(ChannelAssigns(), nullptr);
        ASSERT_EQ(device.drawn.size(), 1u);
        EXPECT_EQ(device.drawn[0].topology, kPrimitiveTriangleStrip);
        EXPECT_EQ(device.drawn[0].vertexCount, 3u);
        EXPECT_EQ(device.drawn[0].indexCount, 0u);
        // Three vertices of 60 bytes make the 180 bytes checked below. The buffer may be larger,
        // so its size is only tested as a lower bound and the rest is not looked at.
        EXPECT_EQ(device.stride, 60u);
        ASSERT_GE(device.vertexBytes.size(), 180u);
        for (size_t i = 0; i < 180; ++i)
            ASSERT_EQ(device.vertexBytes[i], 0) << "byte " << i;
        // The device lives in this block, so the global pointer is cleared before the block ends
        // and the device is destroyed.
        SetGfxDevice(nullptr);
    }
    {
        // The class is the same as above and only the renderer type differs, so it is the type
        // that decides that no geometry is given.
        WarmUpRecordingDevice device(kGfxRendererNone);
        SetGfxDevice(&device);
        EXPECT_EQ(AcquireWarmUpGeometry(), nullptr);
        SetGfxDevice(nullptr);
    }
}
} // namespace
