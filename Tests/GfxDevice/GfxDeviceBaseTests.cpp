/*
 * Exercises the device behaviour that graphics back ends inherit, by driving a NullGfxDevice and
 * reading back what it kept: builtin shader parameters, cached state, buffer bytes, statistics and
 * a log of calls. A device is a local of the test that uses it, so cached state does not leak from
 * one test to the next. Some state is global instead: the graphics caps, the plugin records, the
 * current device, the processor count and the worker pool. A test that changes one of these puts
 * it back or clears it before it ends. The geometry job tests depend on order: allocate fences,
 * queue the jobs, then wait, since it is the wait that unmaps a buffer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Platform/Shell/PlatformInfo.h"

#include "Runtime/Core/NativePluginTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// Element i holds i + 1, so a misplaced or negated element can be told from its value. Storage is
// by column: row r of column c is element c * 4 + r, which makes m[13] (value 14) row 1 of column
// 3.
Matrix4x4f Sequential()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i + 1);
    return m;
}

TEST(GfxDeviceBase, ProjectionFlipNegatesOncePerChange)
{
    NullGfxDevice device;
    BuiltinParamValues& values = device.GetBuiltinParamValues();
    values.SetMatrix(kShaderMatProj, Sequential());

    device.SetProjectionFlipY(true);
    // The repeated call must do nothing. Negating again would turn -6 back into 6 while the
    // projection parameter still said flipped.
    device.SetProjectionFlipY(true);
    EXPECT_EQ(values.GetVector(kShaderVecProjectionParams).x, -1.0f);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[5], -6.0f);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[13], -14.0f);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[1], 2.0f) << "only the y scale and translation change";

    device.SetProjectionFlipY(false);
    EXPECT_EQ(values.GetVector(kShaderVecProjectionParams).x, 1.0f);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[5], 6.0f);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[13], 14.0f);
}

TEST(GfxDeviceBase, LodFadeQuantisesToSixteenths)
{
    const struct
    {
        // The second component is the fade rounded down to a sixteenth and capped at 15/16. For
        // 0.99, 0.99 * 16 = 15.84 gives 15, so 0.9375. For -0.01, -0.16 rounds down to -1, so
        // -0.0625 and not 0. The first component keeps the raw fade, even 7.
        float fade, quantized;
    } cases[] = {{0.5f, 0.5f}, {0.99f, 0.9375f}, {1.0f, 0.9375f}, {7.0f, 0.9375f}, {0.0f, 0.0f}, {0.07f, 0.0625f}, {-0.01f, -0.0625f}};
    NullGfxDevice device;
    for (const auto& c : cases)
    {
        device.SetLodFadeParam(c.fade);
        EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecLODFade), Vector4f(c.fade, c.quantized, 0, 0)) << c.fade;
    }
}

TEST(GfxDeviceBase, LightmapScaleOffsetFillsVectorAndMatrix)
{
    NullGfxDevice device;
    // Starting from a matrix full of other values shows that all sixteen elements are written, not
    // just the scale and the offset.
    device.GetBuiltinParamValues().SetMatrix(kShaderMatLightmapMatrix, Sequential());
    device.SetLightmapScaleOffset(Vector4f(2, 3, 0.25f, 0.5f));
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kShaderVecLightmapST), Vector4f(2, 3, 0.25f, 0.5f));
    // The scale lands on the diagonal at elements 0 and 5, and the offset in the last column at 12
    // and 13.
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0.25f, 0.5f, 0, 1};
    const Matrix4x4f& m = device.GetBuiltinParamValues().GetMatrix(kShaderMatLightmapMatrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
}

TEST(GfxDeviceBase, AdjustProjectionForApi)
{
    NullGfxDevice device;
    // With the first flag set the matrix must come back untouched, although a flip is requested
    // too.
    Matrix4x4f unchanged = Sequential();
    device.AdjustProjectionForApi(unchanged, true, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(unchanged[i], static_cast<float>(i + 1));

    for (bool flip : {false, true})
    {
        Matrix4x4f m = Sequential();
        device.AdjustProjectionForApi(m, false, flip);
        for (int column = 0; column < 4; ++column)
        {
            const float row0 = static_cast<float>(column * 4 + 1);
            const float row1 = static_cast<float>(column * 4 + 2);
            const float row2 = static_cast<float>(column * 4 + 3);
            const float row3 = static_cast<float>(column * 4 + 4);
            EXPECT_EQ(m.Get(0, column), row0);
            EXPECT_EQ(m.Get(1, column), flip ? -row1 : row1);
            // Depth is remapped from a -1..1 clip range to 0..1 by z' = 0.5z + 0.5w. In column 0
            // that is 0.5 * 3 + 0.5 * 4 = 3.5. Row 3 has to keep its old value, since it is the w
            // that this sum uses.
            EXPECT_EQ(m.Get(2, column), 0.5f * row2 + 0.5f * row3);
            EXPECT_EQ(m.Get(3, column), row3);
        }
    }
}

TEST(GfxDeviceBase, FixedFunctionLightParamsInViewSpace)
{
    NullGfxDevice device;
    // View: rotate 90 degrees about z (x -> y) and translate by (10, 20, 30).
    Matrix4x4f view;
    view.SetIdentity();
    view[0] = 0;
    view[1] = 1;
    view[4] = -1;
    view[5] = 0;
    view.SetPosition(Vector3f(10, 20, 30));
    device.SetViewMatrix(view);
    BuiltinParamValues& values = device.GetBuiltinParamValues();

    GfxFixedFunctionLight directional;
    directional.type = kLightDirectional;
    directional.position = Vector4f(1, 0, 0, 0);
    directional.color = ColorRGBAf(0.5f, 0.25f, 1, 1);
    directional.range = 3;
    directional.quadAtten = 0.125f;
    device.SetFixedFunctionLight(2, directional);
    EXPECT_EQ(values.GetVector(kShaderVecLight0Diffuse + 2), Vector4f(0.5f, 0.25f, 1, 1));
    // A directional light is rotated by the view but not translated, then negated: (1, 0, 0) turns
    // into (0, 1, 0) and is stored as (0, -1, 0) with w = 0.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position + 2), Vector4f(-0.0f, -1, -0.0f, 0));
    EXPECT_EQ(values.GetVector(kShaderVecLight0SpotDirection + 2), Vector4f(0, 0, 1, 0));
    // A light that is not a spot gets -1 and 1 in the two cone terms. The third component is the
    // quadratic attenuation and the last is the squared range, 3 * 3 = 9.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Atten + 2), Vector4f(-1, 1, 0.125f, 9));

    GfxFixedFunctionLight spot;
    spot.type = kLightSpot;
    spot.position = Vector4f(1, 2, 3, 1);
    spot.spotDirection = Vector4f(0, 1, 0, 0);
    spot.spotAngle = 90.0f;
    spot.range = 2;
    device.SetFixedFunctionLight(7, spot);
    // A positioned light takes the whole view transform: (1, 2, 3) rotates to (-2, 1, 3), and
    // adding (10, 20, 30) gives (8, 21, 33). It is not negated, unlike a direction.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position + 7), Vector4f(8, 21, 33, 1));
    // The spot direction is rotated and negated like a directional light: (0, 1, 0) becomes (-1,
    // 0, 0) and is stored as (1, 0, 0).
    EXPECT_EQ(values.GetVector(kShaderVecLight0SpotDirection + 7), Vector4f(1, -0.0f, -0.0f, 0));
    const float radians = 90.0f / 360.0f * 2.0f * 3.1415927f;
    const float cosHalf = std::cos(radians / 2.0f);
    const float cosQuarter = std::cos(radians / 4.0f);
    // The cone terms are the cosine of half the spot angle and the reciprocal of the falloff width
    // between a quarter and a half of it. For 90 degrees that is cos 45 = 0.707 and 1 / (0.924 -
    // 0.707), about 4.6.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Atten + 7), Vector4f(cosHalf, 1.0f / (cosQuarter - cosHalf), 0, 4));

    // Indices outside the eight lights change nothing.
    const Vector4f before = values.GetVector(kShaderVecLight0Position + 7);
    device.SetFixedFunctionLight(8, directional);
    device.SetFixedFunctionLight(-1, directional);
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position + 7), before);
    // Light 0 was not set in this test. Had -1 been clamped to 0, the directional light would have
    // left (0, 0, 1, 0) here; had 8 been clamped to 7, the check above would have seen it.
    EXPECT_EQ(values.GetVector(kShaderVecLight0SpotDirection), Vector4f(0, 0, 0, 0));
}

TEST(GfxDeviceBase, FreshDeviceState)
{
    NullGfxDevice device;
    const BuiltinParamValues& values = device.GetBuiltinParamValues();
    // An unset light still has a non-zero direction in its position vector, whereas the fade
    // vector starts at zero.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position + 3), Vector4f(1, 0, 0, 0));
    EXPECT_EQ(values.GetVector(kShaderVecLODFade), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(device.GetForcedCullMode(), -1);
    EXPECT_EQ(device.GetRenderTargetValue(), -1);
    EXPECT_EQ(device.GetStencilRefMask(), 0);
    EXPECT_EQ(device.GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(device.GetDisplayColorTarget(), nullptr);
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().drawCalls, 0);
    EXPECT_TRUE(device.GetIndexBufferList().IsEmpty());
}

TEST(GfxDeviceBase, ResetCachedStateForgetsFogCullAndImmediateVertex)
{
    NullGfxDevice device;
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.start = 2;
    // Everything set from here to the reset differs from the values expected afterwards, so a
    // field that the reset missed would show.
    device.SetFogParams(fog);
    device.SetForcedCullMode(kCullFront);
    device.SetGlobalCullFlip(true);
    device.ImmediateSetColor(0.1f, 0.2f, 0.3f, 0.4f);
    device.ImmediateSetNormal(1, 2, 3);
    device.ImmediateSetTexCoord(2, 4, 5, 6);

    device.ResetCachedState();
    const GfxFogParams& reset = device.GetFogParams();
    // Reset fog is unknown rather than off: the mode and the -1 values differ from those just set,
    // including fields left at their defaults.
    EXPECT_EQ(reset.mode, kFogUnknown);
    EXPECT_EQ(reset.color, ColorRGBAf(-1, -1, -1, -1));
    EXPECT_EQ(reset.start, -1.0f);
    EXPECT_EQ(reset.end, -1.0f);
    EXPECT_EQ(reset.density, -1.0f);
    EXPECT_EQ(device.GetForcedCullMode(), -1);
    EXPECT_FALSE(device.GetGlobalCullFlip());
    const ImmediateVertex& current = device.GetImmediateModeState()->current;
    // The immediate vertex returns to white, not to black or to the last colour, while its normal
    // and texture coordinates return to zero.
    EXPECT_EQ(current.color, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(current.normal, Vector3f(0, 0, 0));
    EXPECT_EQ(current.texCoords[2], Vector3f(0, 0, 0));
}

TEST(GfxDeviceBase, WorldTransformTakesCullFlipFromBitTwo)
{
    NullGfxDevice device;
    const Matrix4x4f m = Sequential();
    // Only the bit of value 4 matters: 4 to 7 and 12 (8 + 4) turn the cull flip on, 8 alone does
    // not. Going from 7 to 8 also shows that the flag is cleared again.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12})
    {
        device.SetWorldTransform(m, kind);
        EXPECT_EQ(device.GetTransformCullFlip(), (kind & 4) != 0) << kind;
        // The matrix itself is stored whatever the kind.
        EXPECT_EQ(device.GetWorldMatrix()[7], 8.0f);
    }
}

TEST(GfxDeviceBase, RecordingOperationsReportOnApiDevices)
{
    NullGfxDevice device;
    const GfxVectorRef color;
    const GfxFloatRef value;
    LogCapture log;
    device.RecordSetBlendState(nullptr, value, nullptr, nullptr);
    device.RecordSetFixedFunctionMaterial(color, color, color, color, value, nullptr, nullptr);
    device.RecordSetFixedFunctionColor(color, nullptr, nullptr);
    device.RecordSetFogParams(kFogLinear, color, value, value, value, nullptr, nullptr);
    // An assertion that ends the test, because the loop below would pass without checking anything
    // if no message had been logged.
    ASSERT_EQ(log.Messages().size(), 4u);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message, "GfxDevice does not support recording");
    EXPECT_TRUE(device.GetCallLog().empty()) << "nothing is applied";

    device.SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
}

// A device that keeps the base's bodies for every optional operation.
class BareDevice : public NullGfxDevice
{
public:
    // The qualified call skips the NullGfxDevice override and runs the base body, which creates
    // nothing.
    IndexBuffer* CreateIndexBuffer() override { return GfxDevice::CreateIndexBuffer(); }
    VertexBuffer* CreateVertexBuffer() override { return GfxDevice::CreateVertexBuffer(); }
};

TEST(GfxDeviceBase, AbsentFeaturesGiveNeutralResults)
{
    BareDevice device;
    EXPECT_EQ(device.CreateIndexBuffer(), nullptr);
    // BareDevice differs from NullGfxDevice only in the two create functions, so the null results
    // here and for the vertex stream come from the failed creation being passed on instead of
    // dereferenced.
    EXPECT_EQ(device.GetCustomIndexBuffer(), nullptr);
    EXPECT_EQ(device.GetDefaultVertexStream(0, 4).buffer, nullptr);
    EXPECT_EQ(device.AllocateSkinPoseBuffer(), nullptr);
    EXPECT_EQ(device.GetApiTextureHandle(TextureID(12)), nullptr);
    EXPECT_EQ(device.GetApiDeviceHandle(), nullptr);
    EXPECT_EQ(device.BuildComputeProgram(nullptr, 0), nullptr);
    EXPECT_EQ(device.GetSharedDynamicVBO(), nullptr);
    EXPECT_EQ(device.InsertCpuFence(), 0u);
    EXPECT_FALSE(device.FlushToDevice(0));
    EXPECT_TRUE(device.RecoverDisturbedContext());
    EXPECT_TRUE(device.ReservedQueryA());
    EXPECT_EQ(device.GetPreferredRenderTextureFormat(), 0);
    EXPECT_EQ(device.GetPreferredHDRRenderTextureFormat(), 2);
    // Zeroed first, so that the ones read below must have been written by the query.
    int32_t answer[2] = {0, 0};
    device.ReservedSyncQuery(nullptr, nullptr, answer);
    EXPECT_EQ(answer[0], 1);
    EXPECT_EQ(answer[1], 1);
    // Earlier calls may have left entries; after the clear the log holds just what
    // PresentToDisplay does, which is to go on to PresentFrame.
    device.ClearCallLog();
    device.PresentToDisplay(nullptr);
    ASSERT_EQ(device.GetCallLog().size(), 1u);
    EXPECT_EQ(device.GetCallLog()[0], "PresentFrame");
}

class CountedProgram : public GpuProgram
{
public:
    // The counter is held by reference because the program is gone by the time the test reads it,
    // so the counter must outlive the program.
    explicit CountedProgram(int& destroyed) : m_Destroyed(destroyed) {}
    ~CountedProgram() override { ++m_Destroyed; }
    void ApplyParameters(const GpuProgramParameters&, const uint8_t*) override {}

private:
    int& m_Destroyed;
};

TEST(GfxDeviceBase, DeleteGpuProgramIgnoresNull)
{
    NullGfxDevice device;
    int destroyed = 0;
    device.DeleteGpuProgram(nullptr);
    // The device takes over the program and deletes it; the test must not.
    device.DeleteGpuProgram(new CountedProgram(destroyed));
    EXPECT_EQ(destroyed, 1);
}

TEST(GfxDeviceBase, RenderTargetSizeLimitIsInclusive)
{
    NullGfxDevice device;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are shared by the whole process, so the old limit is put back at the end. The loop
    // uses EXPECT rather than ASSERT, which would return before the restore.
    const int saved = caps.maxRenderTextureSize;
    caps.maxRenderTextureSize = 2048;
    const struct
    {
        // Each side is compared with the limit on its own, and there is no lower bound: 0 x 0
        // counts as supported.
        int width, height;
        bool supported;
    } cases[] = {{2048, 2048, true}, {2049, 16, false}, {16, 2049, false}, {1, 1, true}, {0, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(device.IsRenderTargetSizeSupported(c.width, c.height), c.supported) << c.width << "x" << c.height;
    caps.maxRenderTextureSize = saved;
}

TEST(GfxDeviceBase, IdentifiersCountUpAndAreNeverReused)
{
    NullGfxDevice device;
    const TextureID first = device.AllocateTextureId();
    EXPECT_GE(first.m_ID, 11u) << "texture ids start at 11";
    device.ReleaseTextureId(first);
    // Releasing an id does not make it available again: if the first is 11, the next is 12. Only
    // the lower bound and the step are checked, so the count reached before does not matter.
    EXPECT_EQ(device.AllocateTextureId().m_ID, first.m_ID + 1);
    const ComputeBufferID compute = device.CreateComputeBufferID();
    EXPECT_GE(compute, 1u);
    device.ReleaseComputeBufferID(compute);
    EXPECT_EQ(device.CreateComputeBufferID(), compute + 1);
}

TEST(GfxDeviceBase, OutsideTexturesShareTheIdMap)
{
    NullGfxDevice device;
    const TextureID id = device.AllocateTextureId();
    EXPECT_EQ(device.GetNativeTextureName(id), 0);
    device.BindOutsideTexture(id, static_cast<uintptr_t>(0x1234567800000042ull));
    EXPECT_EQ(device.GetNativeTextureName(id), 0x42) << "the low 32 bits of the handle";
    // Binding an id that is already bound replaces its handle.
    device.BindOutsideTexture(id, 7);
    EXPECT_EQ(device.GetNativeTextureName(id), 7);
    ASSERT_NE(GetTextureIdMap(), nullptr);
    EXPECT_NE(GetTextureIdMap()->Find(id), nullptr);
    device.UnbindOutsideTexture(id);
    EXPECT_EQ(device.GetNativeTextureName(id), 0);
    // Unbinding an id that is no longer bound must be harmless.
    device.UnbindOutsideTexture(id);
}

TEST(GfxDeviceBase, DefaultVertexStreamsGrowToPowersOfTwo)
{
    const struct
    {
        // The count is rounded up to a power of two, with at least one element: 5 gives 8, 9 gives
        // 16, and 0 and -3 both give 1. An element is two 32-bit words, hence the stride of 8, and
        // the kind picks the two words that are repeated.
        int kind, count;
        size_t elements;
        uint32_t first, second;
    } cases[] = {{0, 0, 1, 0x00000000u, 0xFFFFFFFFu}, {1, 5, 8, 0x000000FFu, 0x00FF0000u}, {0, 9, 16, 0, 0xFFFFFFFFu}, {1, -3, 1, 0xFF, 0x00FF0000u}};
    for (const auto& c : cases)
    {
        // A new device for each case, since a stream that had already grown would hide the size a
        // smaller count asks for.
        NullGfxDevice device;
        const VertexStreamSource stream = device.GetDefaultVertexStream(c.kind, c.count);
        ASSERT_NE(stream.buffer, nullptr);
        EXPECT_EQ(stream.stride, 8u);
        const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*stream.buffer);
        ASSERT_EQ(bytes.size(), c.elements * 8) << c.kind << " " << c.count;
        for (size_t e = 0; e < c.elements; ++e)
        {
            uint32_t words[2];
            std::memcpy(words, bytes.data() + e * 8, 8);
            EXPECT_EQ(words[0], c.first);
            EXPECT_EQ(words[1], c.second);
        }
        EXPECT_EQ(stream.buffer->GetUsage(), 0);
        EXPECT_EQ(stream.buffer->GetMode(), 1);
    }

    NullGfxDevice device;
    const VertexStreamSource stream = device.GetDefaultVertexStream(1, 5);
    const int uploads = device.GetFrameStats().GetDrawCounters().vertexBufferUploads;
    // The request for 5 made room for 8, so asking for 8 must return the same buffer without
    // another upload.
    EXPECT_EQ(device.GetDefaultVertexStream(1, 8).buffer, stream.buffer);
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().vertexBufferUploads, uploads) << "8 or fewer reuse the stream";
    EXPECT_EQ(device.GetDefaultVertexStream(0, 1).buffer == stream.buffer, false) << "each kind has its own stream";
    device.GetDefaultVertexStream(1, 9);
    // Growing refills the existing buffer object, so the pointer obtained earlier stays valid and
    // now shows 16 elements of 8 bytes.
    EXPECT_EQ(NullGfxDevice::GetBufferBytes(*stream.buffer).size(), 16u * 8);
}

TEST(GfxDeviceBase, BufferListsFollowCreationAndDeletion)
{
    NullGfxDevice device;
    VertexBuffer* a = device.CreateVertexBuffer();
    VertexBuffer* b = device.CreateVertexBuffer();
    IndexBuffer* i = device.CreateIndexBuffer();
    EXPECT_EQ(device.GetVertexBufferList().Count(), 2);
    // New buffers go to the front of the list, so the last one created comes first.
    EXPECT_EQ(device.GetVertexBufferList().GetFirst(), b);
    EXPECT_EQ(device.GetIndexBufferList().Count(), 1);
    device.RegisterVertexBuffer(*a);
    EXPECT_EQ(device.GetVertexBufferList().GetFirst(), a) << "registering again moves it to the front";
    EXPECT_EQ(device.GetVertexBufferList().Count(), 2);
    device.DeleteVertexBuffer(a);
    EXPECT_EQ(device.GetVertexBufferList().Count(), 1);
    EXPECT_EQ(device.GetVertexBufferList().GetFirst(), b);
    device.UnregisterVertexBuffer(*b);
    // Unregistering a buffer that is not in the list must leave the list intact.
    device.UnregisterVertexBuffer(*b);
    EXPECT_TRUE(device.GetVertexBufferList().IsEmpty());
    // Put back in the list so that the device's destructor frees it; an unlisted buffer would
    // leak.
    device.RegisterVertexBuffer(*b);
    device.DeleteIndexBuffer(i);
    EXPECT_TRUE(device.GetIndexBufferList().IsEmpty());
    // The device frees what is still listed when it goes.
}

TEST(GfxDeviceBase, ReleaseHelperBuffersDeletesSupportObjects)
{
    NullGfxDevice device;
    // The streams and the custom index buffer are created on first request, so they must be asked
    // for before there is anything to release.
    device.GetDefaultVertexStream(0, 1);
    device.GetDefaultVertexStream(1, 1);
    ASSERT_NE(device.GetCustomIndexBuffer(), nullptr);
    EXPECT_EQ(device.GetVertexBufferList().Count(), 2);
    device.ReleaseHelperBuffers();
    EXPECT_TRUE(device.GetVertexBufferList().IsEmpty());
    EXPECT_TRUE(device.GetIndexBufferList().IsEmpty());
    EXPECT_EQ(device.GetImmediateModeState(), nullptr);
    // Immediate calls after the release are ignored rather than crashing.
    device.ImmediateBeginPrimitive(kPrimitiveTriangles, nullptr);
    device.ImmediateAddVertex(1, 2, 3);
    device.ImmediateEndAndDraw();
    // The reset also covers the immediate vertex, so it too has to cope with that state being
    // gone.
    device.ResetCachedState();
}

struct FillJob
{
    // The device writes the mapped address to the start of the job data without knowing this type,
    // so this must stay the first member. ReleasedFillJob follows the same layout.
    void* mapped;
    uint8_t value;
};

void FillMapped(void* data)
{
    auto* job = static_cast<FillJob*>(data);
    // A job still runs when its map failed, and then finds null here.
    if (job->mapped != nullptr)
        std::memset(job->mapped, job->value, 4);
}

TEST(GfxDeviceBase, GeometryJobsFillMappedBuffersAndUnmapOnWait)
{
    NullGfxDevice device;
    VertexBuffer* buffer = device.CreateVertexBuffer();
    // The buffer has 12 bytes: the first two jobs take bytes 0 to 3 and 4 to 7, while the third
    // would need 10 to 13 and cannot be mapped.
    device.UpdateVertexBuffer(buffer, 1, 1, 12, nullptr, 0);
    FillJob jobs[3] = {{nullptr, 0xAA}, {nullptr, 0xBB}, {nullptr, 0xCC}};
    uint32_t fences[3];
    for (uint32_t& fence : fences)
        fence = device.AllocateGeometryJobFence();
    EXPECT_EQ(fences[0], 0x01000001u) << "a slot index in the low 24 bits, a generation above";
    GeometryJobRecord records[3];
    records[0] = {fences[0], 0, &jobs[0], buffer, 0, 4};
    records[1] = {fences[1], 0, &jobs[1], buffer, 4, 4};
    records[2] = {fences[2], 0, &jobs[2], buffer, 10, 4}; // past the end: the map fails, the job sees null
    // This test creates no worker pool and reads the bytes before any wait, so the jobs have to be
    // finished when the call returns.
    device.QueueGeometryJobs(&FillMapped, records, 3);
    EXPECT_EQ(jobs[2].mapped, nullptr);
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*buffer);
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[4], 0xBB);
    EXPECT_EQ(bytes[8], 0);

    device.ClearCallLog();
    device.WaitGeometryJobFence(fences[0]);
    EXPECT_EQ(device.GetCallLog().size(), 1u);
    device.WaitGeometryJobFence(fences[0]);
    device.WaitGeometryJobFence(fences[2]);
    // Adding 0x01000000 keeps the slot and raises the generation by one, so it must not be taken
    // for the job that is still mapped there. The plain 1000 below has generation 0.
    device.WaitGeometryJobFence(fences[1] + 0x01000000u); // a generation not handed out
    device.WaitGeometryJobFence(1000);
    EXPECT_EQ(device.GetCallLog().size(), 1u) << "a finished or failed job is unmapped once at most";
    device.WaitAllGeometryJobs();
    // Only the second job was still mapped. The first was unmapped by its own wait and the third
    // had nothing to unmap.
    EXPECT_EQ(device.GetCallLog().size(), 2u);
}

// A job that fills its mapped bytes once the test releases it, waiting a bounded time: run inside
// QueueGeometryJobs on the calling thread it could never see the release.
struct ReleasedFillJob
{
    void* mapped;
    std::atomic<bool>* released;
    // Written on a worker thread without a lock, so the test reads it only after waiting for the
    // job's fence.
    bool sawRelease;
};

void FillMappedOnceReleased(void* data)
{
    auto* job = static_cast<ReleasedFillJob*>(data);
    // The limit makes a job that runs on the calling thread end with sawRelease false instead of
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!job->released->load() && std::chrono::steady_clock::now() < deadline)
    {
    }
    job->sawRelease = job->released->load();
    if (job->mapped != nullptr)
        std::memset(job->mapped, 0xDD, 4);
}

TEST(GfxDeviceBase, GeometryJobsRunOnTheJobWorkersAndTheWaitUnmapsAfterThem)
{
    // Set before the pool is created, so that the test does not depend on the number of processors
    // in the machine.
    SetProcessorCountOverride(2);
    CreateWorkerPool();
    {
        // The inner scope destroys the device before the worker pool goes.
        NullGfxDevice device;
        VertexBuffer* buffer = device.CreateVertexBuffer();
        device.UpdateVertexBuffer(buffer, 1, 1, 8, nullptr, 0);
        std::atomic<bool> released{false};
        ReleasedFillJob jobs[2] = {{nullptr, &released, false}, {nullptr, &released, false}};
        // The second fence's slot lies beyond the slots made so far.
        const uint32_t first = device.AllocateGeometryJobFence();
        uint32_t second = 0;
        // The fences between the first and the last get no job. WaitAllGeometryJobs must pass over
        // them, which the final count of two log entries confirms.
        for (int i = 0; i < 70; ++i)
            second = device.AllocateGeometryJobFence();
        GeometryJobRecord records[2];
        records[0] = {first, 0, &jobs[0], buffer, 0, 4};
        records[1] = {second, 0, &jobs[1], buffer, 4, 4};
        device.ClearCallLog();
        device.QueueGeometryJobs(&FillMappedOnceReleased, records, 2);
        EXPECT_TRUE(device.GetCallLog().empty()) << "nothing is unmapped before its job was waited for";
        // Released only after QueueGeometryJobs has returned, so a job can see it only if it was
        // still running elsewhere.
        released = true;
        device.WaitGeometryJobFence(first);
        EXPECT_TRUE(jobs[0].sawRelease) << "the job ran inside QueueGeometryJobs instead of on a worker";
        EXPECT_EQ(NullGfxDevice::GetBufferBytes(*buffer)[0], 0xDD);
        EXPECT_EQ(device.GetCallLog().size(), 1u);
        device.WaitAllGeometryJobs();
        EXPECT_TRUE(jobs[1].sawRelease);
        EXPECT_EQ(NullGfxDevice::GetBufferBytes(*buffer)[4], 0xDD);
        EXPECT_EQ(device.GetCallLog().size(), 2u);
        // Deleted after both waits, because the jobs write into this buffer's mapped memory.
        device.DeleteVertexBuffer(buffer);
    }
    DestroyWorkerPool();
    SetProcessorCountOverride(0);
}

// The plugin callback is a plain function that receives just the event id, so its results are
// passed to the test through globals.
int g_PluginEvents = 0;
int g_LastPluginEvent = -1;
void PluginRenderEvent(int32_t eventID)
{
    ++g_PluginEvents;
    g_LastPluginEvent = eventID;
    // The device reset its cached state before calling the plugin.
    EXPECT_EQ(GetExecutingGfxDevice().GetFogParams().mode, kFogUnknown);
}

TEST(GfxDeviceBase, PluginEventsRunBetweenStateResetsOnlyWithADevice)
{
    ClearNativePluginRecordsForTests();
    NativePluginRecord record = {};
    record.renderEvent = &PluginRenderEvent;
    AddNativePluginRecordForTests(record);
    // A record without a render callback must be skipped, not called.
    AddNativePluginRecordForTests(NativePluginRecord{});
    g_PluginEvents = 0;

    NullGfxDevice device;
    // The device object exists, but events depend on the current global device, which is null
    // here.
    SetGfxDevice(nullptr);
    device.IssuePluginEvent(3);
    EXPECT_EQ(g_PluginEvents, 0) << "no device exists";

    SetGfxDevice(&device);
    GfxFogParams fog;
    fog.mode = kFogExp;
    device.SetFogParams(fog);
    device.IssuePluginEvent(7);
    EXPECT_EQ(g_PluginEvents, 1);
    EXPECT_EQ(g_LastPluginEvent, 7);
    EXPECT_EQ(device.GetFogParams().mode, kFogUnknown);
    // The device is a local, so the global pointer must be cleared before it goes out of scope.
    SetGfxDevice(nullptr);
    ClearNativePluginRecordsForTests();
}

TEST(GfxDeviceBase, SharedStateRecords)
{
    NullGfxDevice device;
    GfxBlendState blend;
    GfxBlendState reservedDiffers = blend;
    // The reserved field is part of the lookup key: equal records share one state object, and a
    // difference in this field alone gives another.
    reservedDiffers.reserved = 1;
    EXPECT_EQ(device.CreateBlendState(blend), device.CreateBlendState(GfxBlendState()));
    EXPECT_NE(device.CreateBlendState(blend), device.CreateBlendState(reservedDiffers));
    GfxStencilState stencil;
    EXPECT_EQ(stencil.readMask, 255);
    EXPECT_EQ(stencil.writeMask, 255);

    VertexChannelsLayout empty;
    VertexDeclaration* declaration = device.GetVertexDeclaration(empty);
    ASSERT_NE(declaration, nullptr) << "a layout without channels is a valid key";
    EXPECT_EQ(device.GetVertexDeclaration(VertexChannelsLayout()), declaration);
    VertexChannelsLayout withPosition;
    withPosition.channels[kShaderChannelVertex].dimension = 3;
    EXPECT_NE(device.GetVertexDeclaration(withPosition), declaration);
}

TEST(GfxDeviceBase, ChannelAssignsKeepsMasksInStep)
{
    ChannelAssigns assigns;
    EXPECT_TRUE(assigns.IsEmpty());
    EXPECT_EQ(assigns.GetSourceForTarget(0), -1);
    assigns.Bind(kShaderChannelNormal, 2);
    assigns.Bind(kShaderChannelTexCoord1, 27);
    // A target of -1 records the channel as a source without giving it a slot: the source mask
    // gains a bit and the target mask does not.
    assigns.Bind(kShaderChannelColor, -1);
    EXPECT_EQ(assigns.GetTargetMask(), (1u << 2) | (1u << 27));
    EXPECT_EQ(assigns.GetSourceMask(), (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelColor));
    EXPECT_EQ(assigns.GetSourceForTarget(2), kShaderChannelNormal);
    EXPECT_EQ(assigns.GetSourceForTarget(27), kShaderChannelTexCoord1);
    assigns.Unbind(2);
    EXPECT_EQ(assigns.GetTargetMask(), 1u << 27);
    EXPECT_EQ(assigns.GetSourceForTarget(2), -1);
    EXPECT_NE(assigns.GetSourceMask() & (1u << kShaderChannelNormal), 0u) << "unbinding a slot keeps the channel bit";
    // Out-of-range slots and channels change nothing.
    const ChannelAssigns before = assigns;
    // Slots run from 0 to 27, so the 27 bound above is the last valid one and 28 is the first to
    // be refused.
    assigns.Bind(kShaderChannelVertex, 28);
    assigns.Unbind(40);
    assigns.Bind(-1, 3);
    EXPECT_EQ(assigns.GetTargetMask(), before.GetTargetMask());
    assigns.Init();
    EXPECT_EQ(assigns, ChannelAssigns());
}

TEST(GfxDeviceBase, DrawStatisticsFromTheNullDevice)
{
    NullGfxDevice device;
    DrawBuffersRange ranges[2];
    ranges[0].topology = kPrimitiveTriangles;
    ranges[0].indexCount = 30;
    ranges[0].vertexCount = 12;
    ranges[1].topology = kPrimitiveTriangleStrip;
    ranges[1].indexCount = 6;
    ranges[1].vertexCount = 6;
    IndexBuffer* indices = device.CreateIndexBuffer();
    device.DrawFromBuffers(indices, nullptr, 0, ranges, 2, nullptr, ChannelAssigns());
    // A reference to the live counters, so the render target check further down reads the updated
    // value through it.
    const GfxDeviceStats::DrawCounters& draw = device.GetFrameStats().GetDrawCounters();
    EXPECT_EQ(draw.drawCalls, 1);
    EXPECT_EQ(draw.ranges, 2);
    // A triangle list makes 30 / 3 = 10 primitives and a strip 6 - 2 = 4, together 14. Both ranges
    // go out as one draw call.
    EXPECT_EQ(draw.rangePrimitives, 14);
    EXPECT_EQ(draw.rangeVertices, 18);

    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = device.CreateColorTarget(TextureID(), 4, 4, 0, 1, 2, 0, 0);
    device.SetRenderTargets(setup);
    device.SetRenderTargets(setup);
    EXPECT_EQ(draw.renderTargetChanges, 1) << "an unchanged set-up is not a change";
    // Destroying a surface that is still bound must also drop it from the current targets, or the
    // device would keep a dangling pointer.
    device.DestroyTargetSurface(setup.color[0]);
    EXPECT_EQ(device.GetCurrentColorTarget(0), nullptr);
}
} // namespace
