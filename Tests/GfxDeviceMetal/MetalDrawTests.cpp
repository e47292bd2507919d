/*
 * Drives the Metal device through draws and checks the recorded Metal calls, the pipelines and
 * depth-stencil states created, and the draw counters. DrawScene does the common setup, so a test
 * typically changes some state, draws and then reads the record. Recorded arguments are read by
 * position, integers from ints and floats from reals, in the order in which the selector names
 * them. The property block test at the end works without a draw and reads the constant ring
 * directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

namespace
{
// A device in a frame with programs bound, one 4-vertex buffer and a 6-index buffer.
struct DrawScene
{
    // Declared first, so it is built before and destroyed after the other members; the destructor
    // still needs its device to delete the buffers.
    MetalTestDevice fixture;
    MetalTestPrograms programs;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels = MetalTestChannels();

    DrawScene()
    {
        GfxDeviceMetal& device = fixture.device();
        fixture.StartShellFrame();
        device.BeginFrame();
        programs.Bind(device);
        vertices = device.CreateVertexBuffer();
        // These 12800 bytes are 800 vertices at the stride of 16 used by Draw, so a range with
        // base vertex 100, starting at byte 1600, still lies inside.
        std::vector<uint8_t> bytes(4 * 16 * 200, 0);
        device.UpdateVertexBuffer(vertices, 0, 0, bytes.size(), bytes.data(), 0);
        indices = device.CreateIndexBuffer();
        const uint16_t six[6] = {0, 1, 2, 2, 3, 0};
        device.UpdateIndexBuffer(indices, 0, 0, sizeof(six), six, 0);
        declaration = MetalTestDeclaration(device);
        // Default states for blend, depth and raster, which a test replaces before its draw where
        // it needs others. No stencil state is set here.
        device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.5f);
        device.SetDepthState(device.CreateDepthState(GfxDepthState()));
        device.SetRasterState(device.CreateRasterState(GfxRasterState()));
    }
    ~DrawScene()
    {
        fixture.device().DeleteVertexBuffer(vertices);
        fixture.device().DeleteIndexBuffer(indices);
    }
    // The index buffer decides the kind of call: with a null one the device issues drawPrimitives,
    // otherwise the indexed form. All ranges go out in a single DrawFromBuffers call.
    void Draw(const DrawBuffersRange* ranges, int count, bool indexed = true)
    {
        // The stride of 16 covers a position of three floats, 12 bytes, and a four-byte colour.
        VertexStreamSource stream{vertices, 16};
        fixture.device().DrawFromBuffers(indexed ? indices : nullptr, &stream, 1, ranges, count, declaration, channels);
    }
    void DrawOne(int topology = kPrimitiveTriangles, bool indexed = true)
    {
        DrawBuffersRange range;
        range.topology = topology;
        range.indexCount = 6;
        range.vertexCount = 4;
        Draw(&range, 1, indexed);
    }
};

TEST(MetalStateObjects, EqualDescriptionsShareOneObject)
{
    MetalTestDevice fixture;
    GfxDeviceMetal& device = fixture.device();
    GfxBlendState blend;
    DeviceBlendState* first = device.CreateBlendState(blend);
    EXPECT_EQ(device.CreateBlendState(blend), first);
    blend.alphaTest = kFuncGreater;
    EXPECT_NE(device.CreateBlendState(blend), first);
    GfxBlendState reserved;
    // Even this field takes part in the comparison, so it has to hold the same value in states
    // that are meant to share one object.
    reserved.reserved = 1;
    EXPECT_NE(device.CreateBlendState(reserved), first);
    GfxStencilState stencil;
    EXPECT_EQ(device.CreateStencilState(stencil), device.CreateStencilState(stencil));
    GfxDepthState depth;
    depth.depthWrite = 0;
    EXPECT_NE(device.CreateDepthState(depth), device.CreateDepthState(GfxDepthState()));
}

// The second draw finds pipeline, stream, depth and cull state already set on the encoder, so just
// the constants and the draw itself are sent again.
TEST(MetalDraws, TwoEqualDrawsSetThePipelineAndBuffersOnce)
{
    DrawScene scene;
    scene.DrawOne();
    scene.DrawOne();
    EXPECT_EQ(MetalTestDevice::Count("setRenderPipelineState:"), 1u);
    // Vertex stream 0 at index 1; the constant buffer of the two stages at index 0 on every draw.
    size_t streamBinds = 0;
    // Constants go through the same selector at index 0, so the index in ints[1] has to tell the
    // stream binds apart.
    for (const MetalCall* call : FindMetalCalls("setVertexBuffer:offset:atIndex:"))
        streamBinds += call->ints[1] == 1;
    EXPECT_EQ(streamBinds, 1u);
    EXPECT_EQ(MetalTestDevice::Count("setFragmentBuffer:offset:atIndex:"), 2u);
    EXPECT_EQ(MetalTestDevice::Count("setDepthStencilState:"), 1u);
    EXPECT_EQ(MetalTestDevice::Count("setCullMode:"), 1u);
    auto draws = FindMetalCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->ints[0], int64_t(kMtlPrimTriangle));
    EXPECT_EQ(draws[0]->ints[1], 6);
    EXPECT_EQ(draws[0]->ints[2], int64_t(kMtlIndexUInt16));
    EXPECT_EQ(scene.fixture.device().GetPipelineCacheSize(), 1u);
    // After a present the cached state is forgotten: the next draw binds everything again.
    scene.fixture.device().PresentFrame();
    // A new Metal encoder does not inherit the state of the last one, so calls skipped because of
    // the previous frame would leave the new encoder without that state.
    scene.fixture.StartShellFrame();
    scene.programs.Bind(scene.fixture.device());
    scene.DrawOne();
    // The counts run on from the first frame, so 2 means one more call since the present.
    EXPECT_EQ(MetalTestDevice::Count("setRenderPipelineState:"), 2u);
    EXPECT_EQ(MetalTestDevice::Count("setDepthStencilState:"), 2u);
    EXPECT_EQ(MetalTestDevice::Count("setCullMode:"), 2u);
}

TEST(MetalDraws, StreamsAreRebindOnlyWhenTheBaseVertexChanges)
{
    DrawScene scene;
    DrawBuffersRange ranges[3];
    for (DrawBuffersRange& range : ranges)
    {
        range.indexCount = 6;
        range.vertexCount = 4;
    }
    // The base vertex is applied through the buffer offset, 100 * 16 = 1600. The first two ranges
    // share base 0, so one bind serves both.
    ranges[2].baseVertex = 100;
    scene.Draw(ranges, 3);
    std::vector<int64_t> offsets;
    for (const MetalCall* call : FindMetalCalls("setVertexBuffer:offset:atIndex:"))
        if (call->ints[1] == 1)
            offsets.push_back(call->ints[0]);
    EXPECT_EQ(offsets, (std::vector<int64_t>{0, 1600}));
    const GfxDeviceStats::DrawCounters& counters = scene.fixture.device().GetFrameStats().GetDrawCounters();
    // One DrawFromBuffers call counts as one draw call, however many ranges it holds.
    EXPECT_EQ(counters.drawCalls, 1);
    EXPECT_EQ(counters.ranges, 3);
}

TEST(MetalDraws, PrimitiveCountsFollowTheTopology)
{
    struct Case
    {
        int topology;
        bool indexed;
        int count; // indices or vertices
        uint64_t primitive;
        // For n elements the expected count is n / 3 for triangles, n - 2 for a strip, n / 2 for
        // lines, n - 1 for a line strip and n for points. Quads give two triangles for every four
        // indices, so 8 indices make 4, and they go out as triangles because Metal has no quad
        // primitive.
        int primitives;
    };
    const Case cases[] = {
        {kPrimitiveTriangles, true, 9, kMtlPrimTriangle, 3},   {kPrimitiveTriangleStrip, true, 10, kMtlPrimTriangleStrip, 8},
        {kPrimitiveQuads, true, 8, kMtlPrimTriangle, 4},       {kPrimitiveLines, false, 10, kMtlPrimLine, 5},
        {kPrimitiveLineStrip, false, 10, kMtlPrimLineStrip, 9}, {kPrimitivePoints, false, 10, kMtlPrimPoint, 10},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case keeps earlier calls and counters out, which the expected count
        // of exactly one call relies on.
        DrawScene scene;
        DrawBuffersRange range;
        range.topology = c.topology;
        // Without indices the primitives are counted from vertexCount, so the non-indexed cases
        // all use its value of 10.
        range.indexCount = c.indexed ? c.count : 0;
        range.vertexCount = 10;
        scene.Draw(&range, 1, c.indexed);
        const GfxDeviceStats::DrawCounters& counters = scene.fixture.device().GetFrameStats().GetDrawCounters();
        EXPECT_EQ(counters.rangePrimitives, c.primitives) << c.topology;
        EXPECT_EQ(counters.rangeVertices, 10) << c.topology;
        const char* selector = c.indexed ? "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"
                                         : "drawPrimitives:vertexStart:vertexCount:";
        ASSERT_EQ(MetalTestDevice::Count(selector), 1u);
        EXPECT_EQ(FindMetalCalls(selector)[0]->ints[0], int64_t(c.primitive)) << c.topology;
    }
}

TEST(MetalDraws, CullWindingBiasAndFillFollowTheFlipsAndOverrides)
{
    struct Case
    {
        int rasterCull;
        // kCullUnknown leaves the raster state's mode in force, while kCullOff replaces it, as the
        // fourth case shows.
        int forced;
        // The global flip alone reverses the winding; with the projection flip added the two
        // cancel out, so the third case is clockwise again.
        bool globalFlip, projectionFlip;
        uint64_t cull, winding;
    };
    const Case cases[] = {
        {kCullBack, kCullUnknown, false, false, kMtlCullBack, kMtlWindingClockwise},
        {kCullBack, kCullUnknown, true, false, kMtlCullBack, kMtlWindingCounterClockwise},
        {kCullBack, kCullUnknown, true, true, kMtlCullBack, kMtlWindingClockwise},
        {kCullBack, kCullOff, false, false, kMtlCullNone, kMtlWindingClockwise},
        {kCullFront, kCullUnknown, false, false, kMtlCullFront, kMtlWindingClockwise},
    };
    for (const Case& c : cases)
    {
        DrawScene scene;
        GfxDeviceMetal& device = scene.fixture.device();
        GfxRasterState raster;
        raster.cullMode = c.rasterCull;
        raster.depthBias = 1;
        raster.slopeScaledDepthBias = 2.0f;
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetForcedCullMode(c.forced);
        device.SetGlobalCullFlip(c.globalFlip);
        device.SetProjectionFlipY(c.projectionFlip);
        // The extra bias is added to that of the raster state: 1 + 0.5 = 1.5 for the depth and 2 +
        // 0.25 = 2.25 for the slope.
        device.SetExtraDepthBias(0.5f, 0.25f);
        // Wireframe is tied to the one case with kCullOff, so the same table covers both fill
        // modes.
        device.SetWireframeDrawing(c.forced == kCullOff);
        scene.DrawOne();
        EXPECT_EQ(FindMetalCalls("setCullMode:").back()->ints[0], int64_t(c.cull));
        EXPECT_EQ(FindMetalCalls("setFrontFacingWinding:").back()->ints[0], int64_t(c.winding));
        const MetalCall* bias = FindMetalCalls("setDepthBias:slopeScale:clamp:").back();
        EXPECT_FLOAT_EQ(bias->reals[0], 1.5f);
        EXPECT_FLOAT_EQ(bias->reals[1], 2.25f);
        EXPECT_EQ(FindMetalCalls("setTriangleFillMode:").back()->ints[0], int64_t(c.forced == kCullOff ? kMtlFillLines : kMtlFillFill));
    }
}

TEST(MetalDraws, ThePerDrawMatricesAreWrittenIntoTheBoundConstants)
{
    DrawScene scene;
    GfxDeviceMetal& device = scene.fixture.device();
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(0, 3) = 5.0f;
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(1, 3) = 2.0f;
    device.SetViewMatrix(view);
    EXPECT_EQ(device.GetWorldMatrix().Get(0, 3), 0.0f); // the view resets the world to identity
    // Has to follow SetViewMatrix, which would otherwise reset this matrix to identity.
    device.SetWorldMatrix(world);
    Matrix4x4f projection;
    projection.SetIdentity();
    device.SetProjectionMatrix(projection);
    // Before the first draw every stage has the device's own table of absent slots.
    EXPECT_EQ(device.GetStagePerDrawMatrices(0)[kShaderMatMVP].index, -1);
    // The programs were bound in the constructor, yet the table still showed -1 above; their slots
    // are in place once this draw has been made.
    scene.DrawOne();
    const MetalCall* bind = nullptr;
    // Keeps the last bind at index 0, the one in force at the draw. Index 1 carries the vertex
    // stream.
    for (const MetalCall* call : FindMetalCalls("setVertexBuffer:offset:atIndex:"))
        if (call->ints[1] == 0)
            bind = call;
    ASSERT_NE(bind, nullptr);
    const auto* buffer = static_cast<const MetalBuffer*>(bind->object);
    // The bind gives a byte offset into a larger buffer, so the block is read from there and not
    // from the start of the contents.
    const float* constants = reinterpret_cast<const float*>(buffer->bytes().data() + bind->ints[0]);
    Matrix4x4f mvp;
    std::memcpy(mvp.GetPtr(), constants, 64);
    // Read from right to left: world, view, projection, so the shifts of 5 in x and 2 in y both
    // reach the result. The projection is taken back from the device in its API form, which need
    // not equal the matrix passed in.
    const Matrix4x4f expected = device.GetApiProjectionMatrix() * (view * world);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(mvp[i], expected[i]) << i;
    Matrix4x4f objectToWorld;
    // Sixteen floats on is byte 64, directly behind the first matrix.
    std::memcpy(objectToWorld.GetPtr(), constants + 16, 64);
    EXPECT_FLOAT_EQ(objectToWorld.Get(0, 3), 5.0f);
    // The fragment stage's constants follow the vertex stage's 128 bytes in the same block.
    const MetalCall* fragment = FindMetalCalls("setFragmentBuffer:offset:atIndex:").back();
    EXPECT_EQ(fragment->ints[0], bind->ints[0] + 128);
    // The device's per-stage tables are the bound programs' slots.
    EXPECT_EQ(device.GetStagePerDrawMatrices(0), scene.programs.vertexParameters->GetPerDrawMatrices());
    EXPECT_EQ(device.GetStagePerDrawMatrices(1), scene.programs.fragmentParameters->GetPerDrawMatrices());
}

TEST(MetalPipelines, BlendingFollowsTheFactorsAndAPartialWriteMask)
{
    struct Case
    {
        uint32_t mask;
        uint8_t src, dst;
        // Factors one and zero just copy the source, so blending stays off for the full mask of
        // 15, but a mask of 7 turns it on with the same factors.
        bool enabled;
        uint64_t srcFactor, dstFactor;
    };
    const Case cases[] = {
        {15, kBlendOne, kBlendZero, false, kMtlBlendOne, kMtlBlendZero},
        {7, kBlendOne, kBlendZero, true, kMtlBlendOne, kMtlBlendZero},
        {15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, true, kMtlBlendSourceAlpha, kMtlBlendOneMinusSourceAlpha},
        {15, kBlendDstColor, kBlendSrcColor, true, kMtlBlendDestinationColor, kMtlBlendSourceColor},
    };
    for (const Case& c : cases)
    {
        DrawScene scene;
        GfxDeviceMetal& device = scene.fixture.device();
        GfxBlendState blend;
        blend.renderTargetWriteMask = c.mask;
        blend.srcBlend = c.src;
        blend.dstBlend = c.dst;
        device.SetBlendState(device.CreateBlendState(blend), 0.0f);
        scene.DrawOne();
        // Pipelines are made by draws, and the scene's default blend state was replaced before the
        // first one, so a single pipeline is expected.
        ASSERT_EQ(scene.fixture.recorder().pipelines().size(), 1u);
        const MetalRenderPipelineColorAttachmentDescriptor& attachment = scene.fixture.recorder().pipelines()[0]->descriptor.colorAttachments[0];
        EXPECT_EQ(attachment.pixelFormat, kMtlPixelFormatBGRA8Unorm);
        EXPECT_EQ(attachment.blendingEnabled, c.enabled) << c.mask;
        EXPECT_EQ(attachment.writeMask, c.mask);
        EXPECT_EQ(attachment.sourceRGBBlendFactor, c.srcFactor);
        EXPECT_EQ(attachment.destinationRGBBlendFactor, c.dstFactor);
    }
}

TEST(MetalPipelines, VertexLayoutAndTheDefaultAttribute)
{
    DrawScene scene;
    // Feed slot 2 (the normal) from the normal channel, which the declaration lacks.
    scene.channels.Bind(kShaderChannelNormal, 2);
    scene.DrawOne();
    ASSERT_EQ(scene.fixture.recorder().pipelines().size(), 1u);
    const MetalRenderPipelineState& pipeline = *scene.fixture.recorder().pipelines()[0];
    const MetalVertexDescriptor& layout = pipeline.vertexDescriptor;
    EXPECT_EQ(layout.attributes[0].format, kMtlVertexFloat3);
    // Buffer index 0 is taken by the constants, so vertex stream 0 goes to index 1.
    EXPECT_EQ(layout.attributes[0].bufferIndex, 1u);
    EXPECT_EQ(layout.attributes[1].format, kMtlVertexUChar4Normalized);
    EXPECT_EQ(layout.attributes[1].offset, 12u);
    EXPECT_EQ(layout.attributes[2].format, kMtlVertexFloat4);
    EXPECT_EQ(layout.attributes[2].bufferIndex, 5u);
    EXPECT_EQ(layout.layouts[1].stride, 16u);
    EXPECT_EQ(layout.layouts[1].stepFunction, kMtlStepPerVertex);
    EXPECT_EQ(layout.layouts[5].stride, 16u);
    // With a constant step every vertex reads the same 16 bytes, which gives the attribute a value
    // although no stream supplies it. Metal requires a step rate of 0 with this step function.
    EXPECT_EQ(layout.layouts[5].stepFunction, kMtlStepConstant);
    EXPECT_EQ(layout.layouts[5].stepRate, 0u);
    EXPECT_EQ(pipeline.descriptor.depthAttachmentPixelFormat, kMtlPixelFormatDepth32Float);
    EXPECT_EQ(pipeline.descriptor.stencilAttachmentPixelFormat, kMtlPixelFormatStencil8);
    // The default-attribute buffer (four 1.0) is bound at index 5.
    bool boundDefault = false;
    // Compares the object as well as the index, since streams and constants are bound through the
    // same selector.
    for (const MetalCall* call : FindMetalCalls("setVertexBuffer:offset:atIndex:"))
        boundDefault |= call->ints[1] == 5 && call->object == scene.fixture.device().GetDefaultAttributeBuffer().get();
    EXPECT_TRUE(boundDefault);
    const float* ones = reinterpret_cast<const float*>(scene.fixture.device().GetDefaultAttributeBuffer()->bytes().data());
    EXPECT_EQ(ones[3], 1.0f);
}

TEST(MetalPipelines, DepthWriteIsPartOfTheKeyAndFailuresAreCachedOnce)
{
    DrawScene scene;
    GfxDeviceMetal& device = scene.fixture.device();
    scene.DrawOne();
    GfxDepthState noWrite;
    // Depth write belongs to Metal's depth-stencil state, but here it also enters the pipeline
    // key, so a draw that is otherwise the same makes a second pipeline.
    noWrite.depthWrite = 0;
    device.SetDepthState(device.CreateDepthState(noWrite));
    scene.DrawOne();
    EXPECT_EQ(device.GetPipelineCacheSize(), 2u);
    EXPECT_EQ(scene.fixture.recorder().pipelines().size(), 2u);

    scene.fixture.recorder().SetFailPipelines(true);
    GfxBlendState blend;
    // A new blend factor gives a key that is not cached yet. With the old one the draw would find
    // a working pipeline and never reach the failing creation.
    blend.srcBlend = kBlendSrcAlpha;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    scene.DrawOne();
    scene.DrawOne();
    // Two successful creations and one failed attempt for two draws: the failure is cached as
    // well, so the second draw does not try again.
    EXPECT_EQ(MetalTestDevice::Count("newRenderPipelineStateWithDescriptor:error:"), 3u);
    EXPECT_EQ(device.GetPipelineCacheSize(), 3u);
    // The failed (none) pipeline is set like any other: once, when it replaces the working one.
    auto sets = FindMetalCalls("setRenderPipelineState:");
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[2]->object, nullptr);
}

TEST(MetalPipelines, DepthStencilStatesAreLabelledAndTheFacesSwapOnOldSystems)
{
    DrawScene scene;
    GfxDeviceMetal& device = scene.fixture.device();
    GfxStencilState stencil;
    // The faces differ in both compare function and pass operation, so an exchange of the two is
    // visible in the descriptors.
    stencil.stencilFuncFront = kFuncEqual;
    stencil.stencilPassOpFront = kStencilOpReplace;
    stencil.stencilFuncBack = kFuncAlways;
    stencil.stencilPassOpBack = kStencilOpInvert;
    device.SetStencilState(device.CreateStencilState(stencil), 7);
    scene.DrawOne();
    EXPECT_EQ(FindMetalCalls("setStencilReferenceValue:").back()->ints[0], 7);
    // The version is given as ten times its number, so 80 is 8.0. The stencil description stays
    // the same, but together with the flip it leads to a second Metal object.
    device.SetSystemVersionForStencilFaces(80);
    device.SetProjectionFlipY(true);
    scene.DrawOne();
    device.SetProjectionFlipY(false);
    GfxStencilState off;
    off.stencilFuncFront = 0;
    off.stencilFuncBack = 0;
    device.SetStencilState(device.CreateStencilState(off), 0);
    scene.DrawOne();
    auto& states = scene.fixture.recorder().depthStencilStates();
    // One state for each of the three draws, in draw order, and the labels count from 0 in that
    // order.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]->descriptor.label, "DepthState_#0");
    EXPECT_EQ(states[2]->descriptor.label, "DepthState_#2");
    ASSERT_NE(states[0]->descriptor.frontFaceStencil, nullptr);
    EXPECT_EQ(states[0]->descriptor.frontFaceStencil->stencilCompareFunction, kMtlCompareEqual);
    EXPECT_EQ(states[0]->descriptor.frontFaceStencil->depthStencilPassOperation, kMtlStencilReplace);
    // The scene's default depth state ends up in the same Metal object as the stencil faces.
    EXPECT_EQ(states[0]->descriptor.depthCompareFunction, kMtlCompareLessEqual);
    EXPECT_TRUE(states[0]->descriptor.depthWriteEnabled);
    // 8.0 with the projection flipped: front and back exchanged.
    EXPECT_EQ(states[1]->descriptor.frontFaceStencil->depthStencilPassOperation, kMtlStencilInvert);
    EXPECT_EQ(states[1]->descriptor.backFaceStencil->depthStencilPassOperation, kMtlStencilReplace);
    // Compare 0 on a face means no stencil test there.
    EXPECT_EQ(states[2]->descriptor.frontFaceStencil, nullptr);
    EXPECT_EQ(states[2]->descriptor.backFaceStencil, nullptr);
}

TEST(MetalDraws, ADrawWithoutDeclarationDrawsNothing)
{
    DrawScene scene;
    VertexStreamSource stream{scene.vertices, 16};
    DrawBuffersRange range;
    range.indexCount = 6;
    // The null declaration stops the call before it draws, and also before it is counted.
    scene.fixture.device().DrawFromBuffers(scene.indices, &stream, 1, &range, 1, nullptr, scene.channels);
    EXPECT_EQ(MetalTestDevice::Count("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"), 0u);
    EXPECT_EQ(scene.fixture.device().GetFrameStats().GetDrawCounters().drawCalls, 0);
}
}

namespace
{
TEST(MetalPropertyBlocks, OverridesReachTheBoundStagesConstantsInTheirStorageType)
{
    DrawScene scene;
    GfxDeviceMetal& device = scene.fixture.device();
    const TextureID texture = device.AllocateTextureId();
    const uint8_t pixel[4] = {1, 2, 3, 4};
    device.UploadTexture2D(texture, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    // Each record's last field is an index into this array: 0, 4 and 8 for the three vectors and
    // 12 for the texture id, which has the last two of the 14 floats.
    float values[4 + 4 + 4 + 2] = {0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    // Copies the bits of the id unchanged; a conversion to float could round a large id.
    std::memcpy(&values[12], &texture.m_ID, sizeof(texture.m_ID));
    const GfxPropertyRecord records[] = {
        {GpuProgramPropertyID("_Tint"), 1, 4, 0, 1, 0},
        {GpuProgramPropertyID("_HalfTint"), 1, 4, 0, 1, 4},
        {GpuProgramPropertyID("_Edge"), 1, 4, 0, 1, 8},
        {GpuProgramPropertyID("_MainTex"), 1, 1, 2, 2, 12},
        {GpuProgramPropertyID("_Unknown"), 1, 4, 0, 1, 0},
        {GpuProgramPropertyID("_Tint"), 1, 4, 0, 1, 100}, // values out of range: skipped
    };
    GfxPropertyBlockView view;
    view.records = records;
    view.recordCount = std::size(records);
    view.values = values;
    view.valueCount = std::size(values);
    // No draw follows, so the constants and the texture and sampler binds must be written by this
    // call itself.
    device.ApplyPropertyBlock(view);
    const uint8_t* constants = device.GetConstantRing().StageConstants(2);
    float tint[4];
    std::memcpy(tint, constants + 16, sizeof(tint));
    // The last record also names _Tint but points at value 100 of 14. Skipping it must leave the
    // values of the first record in place.
    EXPECT_EQ(tint[1], 0.5f);
    EXPECT_EQ(tint[3], 1.0f);
    uint16_t half[3];
    // The same four-float input is stored here as two-byte halves, so three components take 6
    // bytes; the 3.0 between the checked ones would be 0x4200.
    std::memcpy(half, constants + 32, sizeof(half));
    EXPECT_EQ(half[0], 0x4000); // 2.0
    EXPECT_EQ(half[2], 0x4400); // 4.0
    // The parameter that would run past the block is not written.
    float edge = 0.0f;
    std::memcpy(&edge, constants + 60, sizeof(edge));
    EXPECT_NE(edge, 9.0f);
    auto bound = FindMetalCalls("setFragmentTexture:atIndex:");
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0]->ints[0], 2);
    // Texture and sampler have separate indices, 2 and 3 here, so one cannot be derived from the
    // other.
    EXPECT_EQ(FindMetalCalls("setFragmentSamplerState:atIndex:").at(0)->ints[0], 3);
}
}
