/*
 * Runs a GfxDeviceGLES on a fake GL that records its calls as text, and checks what draws, state
 * commits, constant buffers and property blocks send. Start makes the device, the buffers of one
 * quad and their declaration; BindProgram needs that device and puts a GLSL program with chosen
 * uniforms on it; Draw sends one range through the same buffers. The record of calls is cleared
 * before a measured step, so that a count covers that step and not the setup. Graphics caps are
 * shared state that some tests change in place, and the base fixture puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBufferSet.h"
#include "Runtime/GfxDevice/GLES/GlesFixedFunctionProgram.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
class DrawGLESTest : public FakeGLDeviceTest
{
protected:
    // Everything made through the device is given back through it, so this has to run before the
    // base TearDown destroys the device. The null checks cover a test that stopped before Start or
    // BindProgram, and one that freed the program itself and cleared the pointer.
    void TearDown() override
    {
        if (program != nullptr && device != nullptr)
            device->FreeGpuProgramObject(program);
        program = nullptr;
        record.Destroy();
        if (device != nullptr)
        {
            device->DeleteIndexBuffer(indices);
            device->DeleteVertexBuffer(vertices);
        }
        FakeGLDeviceTest::TearDown();
    }
    // Hides the base fixture's Start(int), so tests here get the level 2 device together with its
    // quad buffers. A failed Init is reported with EXPECT because the ASSERT macros need a
    // function that returns void.
    GfxDeviceGLES& Start()
    {
        device = std::make_unique<GfxDeviceGLES>();
        EXPECT_TRUE(device->Init(2, 5));
        // One triangle pair: four positions and six indices.
        const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        // Both triangles share the edge between vertices 0 and 2. The indices are 16 bits wide,
        // which is why the expected glDrawElements calls carry 0x1403, GL_UNSIGNED_SHORT.
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        vertices = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(vertices, 0, 0, sizeof(positions), positions, 0);
        indices = device->CreateIndexBuffer();
        device->UpdateIndexBuffer(indices, 0, 0, sizeof(quad), quad, 0);
        VertexChannelsLayout layout;
        // Three floats take 12 bytes, and the stream stride set below has to agree with that.
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        declaration = device->GetVertexDeclaration(layout);
        stream.buffer = vertices;
        stream.stride = 12;
        channels.Bind(kShaderChannelVertex, 0);
        // Drops the calls made by Init and the two buffer uploads, so a test starts with an empty
        // record.
        fake.ClearCalls();
        return *device;
    }
    // A GLSL program reading the listed uniforms, bound with a zeroed value block.
    void BindProgram(const std::vector<FakeGL::ActiveUniform>& uniforms, const std::map<std::string, GLint>& locations)
    {
        // The fake has to know the uniforms before the program is built, because record.parameters
        // is read right afterwards to size the value block.
        fake.activeUniforms = uniforms;
        fake.uniformLocations = locations;
        program = new GlslGpuProgramGLES("#ifdef VERTEX\n_glesVertex\n#endif\n#ifdef FRAGMENT\nF\n#endif\n", record);
        ASSERT_TRUE(program->IsSupported());
        // The 16 spare bytes also keep data() pointing at real storage when the program has no
        // parameters and GetValuesSize gives 0.
        values.assign(static_cast<size_t>(record.parameters->GetValuesSize()) + 16, 0);
        // Only the first stage slot is filled; aggregate initialisation leaves the others null, in
        // the lists and blocks as well.
        GpuProgram* programs[kShaderStageCount] = {program};
        const GpuProgramParameters* lists[kShaderStageCount] = {record.parameters};
        const uint8_t* blocks[kShaderStageCount] = {values.data()};
        device->SetProgramsFromRecording(programs, lists, blocks);
        // Binding already applies the zeroed values, so those uploads are dropped here. They stay
        // in the uniform cache, and a later test that sends a different value sees exactly that
        // upload.
        fake.ClearCalls();
    }
    // Draws a single range from the fixture's quad. Without indexed the index buffer is null,
    // which selects the glDrawArrays path, and the range's vertexCount then decides the length.
    void Draw(const DrawBuffersRange& range, bool indexed = true)
    {
        device->DrawFromBuffers(indexed ? indices : nullptr, &stream, 1, &range, 1, declaration, channels);
    }

    PropertyNamesScope names;
    // Receives the parameter layout when BindProgram builds the program, and is destroyed by hand
    // in TearDown after the program is gone.
    GpuProgramCreationRecord record;
    // Allocated in BindProgram and freed through FreeGpuProgramObject. A test that frees it early
    // must set it to null, or TearDown frees it a second time.
    GlslGpuProgramGLES* program = nullptr;
    // The value block handed to the device with the program. Tests overwrite its bytes and bind
    // again to change uniforms, so its layout has to follow record.parameters.
    std::vector<uint8_t> values;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    VertexStreamSource stream;
    ChannelAssigns channels;
};

// Leaves firstVertex and the other fields at their defaults; a caller that needs an offset sets it
// on the result. An indexCount of 0 is passed for draws without an index buffer.
DrawBuffersRange DrawRange(int topology, uint32_t indexCount, uint32_t vertexCount = 4, uint32_t instances = 1)
{
    DrawBuffersRange range;
    range.topology = topology;
    range.indexCount = indexCount;
    range.vertexCount = vertexCount;
    range.instanceCount = instances;
    return range;
}

TEST_F(DrawGLESTest, MatricesGoUpOnlyWhenTheirInputsChanged)
{
    GfxDeviceGLES& gles = Start();
    BindProgram({{"glstate_matrix_mvp", 1, GL_FLOAT_MAT4},
                 {"glstate_matrix_modelview0", 1, GL_FLOAT_MAT4},
                 {"_Object2World", 1, GL_FLOAT_MAT4},
                 {"_World2Object", 1, GL_FLOAT_MAT4},
                 {"_glesNormalMatrix", 1, GL_FLOAT_MAT3}},
                {{"glstate_matrix_mvp", 1}, {"glstate_matrix_modelview0", 2}, {"_Object2World", 3}, {"_World2Object", 4},
                 {"_glesNormalMatrix", 5}});
    Matrix4x4f world;
    world.SetIdentity();
    // Moves the object 2 units along x, so the world matrix is no longer the identity.
    world.Get(0, 3) = 2.0f;
    gles.SetWorldMatrix(world);
    Draw(DrawRange(kPrimitiveTriangles, 6));
    // Repeats the first draw with nothing changed in between, so an upload counted twice below was
    // sent without need, except for the MVP.
    Draw(DrawRange(kPrimitiveTriangles, 6));
    EXPECT_EQ(fake.Count("glUniformMatrix4fv(1, "), 2) << "the MVP goes up at every draw";
    EXPECT_EQ(fake.Count("glUniformMatrix4fv(2, "), 1);
    EXPECT_EQ(fake.Count("glUniformMatrix4fv(3, "), 1);
    EXPECT_EQ(fake.Count("glUniformMatrix4fv(4, "), 1);
    EXPECT_EQ(fake.Count("glUniformMatrix3fv(5, "), 1);
    // The fake prints location, count and transpose, then only the first and last element of the
    // matrix. Both are 1 here, and the translation falls in the part shown as dots.
    EXPECT_TRUE(fake.Called("glUniformMatrix4fv(3, 1, 0, 1, ..., 1)"));

    // A view matrix read back between draws still reaches the program.
    gles.SetWorldMatrix(world);
    (void)gles.GetWorldViewMatrix();
    fake.ClearCalls();
    Draw(DrawRange(kPrimitiveTriangles, 6));
    EXPECT_EQ(fake.Count("glUniformMatrix4fv(2, "), 1);

    // Another index buffer marks every matrix again.
    IndexBuffer* other = gles.CreateIndexBuffer();
    const uint16_t triangle[3] = {0, 1, 2};
    gles.UpdateIndexBuffer(other, 0, 0, sizeof(triangle), triangle, 0);
    fake.ClearCalls();
    const DrawBuffersRange range = DrawRange(kPrimitiveTriangles, 3);
    // The matrices are untouched since the last draw, so the uploads counted below come from the
    // change of index buffer alone.
    gles.DrawFromBuffers(other, &stream, 1, &range, 1, declaration, channels);
    EXPECT_EQ(fake.Count("glUniformMatrix4fv(2, "), 1);
    EXPECT_EQ(fake.Count("glUniformMatrix4fv(4, "), 1);
    // TearDown knows only the fixture's own index buffer, so this one is deleted here.
    gles.DeleteIndexBuffer(other);
}

TEST_F(DrawGLESTest, RangesIssueTheirDrawCallAndCountPrimitives)
{
    GfxDeviceGLES& gles = Start();
    struct Case
    {
        int topology;
        uint32_t count;
        bool indexed;
        int primitives;
        const char* call;
    };
    // Primitives are counted in whole units per topology: 6 indices make 6 / 3 = 2 triangles, 10
    // quad indices make 2 full quads and so 4 triangles, a strip of 4 makes 4 - 2 = 2, 5 line
    // vertices make 2 lines with one left over, and a line strip of 4 makes 3. The GL call still
    // gets the full count, as the 5 in the lines case shows. The quad case has a null call and
    // checks the counters alone.
    const Case cases[] = {
        {kPrimitiveTriangles, 6, true, 2, "glDrawElements(0x0004, 6, 0x1403, 0)"},
        {kPrimitiveQuads, 10, true, 4, nullptr},
        {kPrimitiveTriangleStrip, 4, false, 2, "glDrawArrays(0x0005, 0, 4)"},
        {kPrimitiveLines, 5, false, 2, "glDrawArrays(0x0001, 0, 5)"},
        {kPrimitiveLineStrip, 4, true, 3, "glDrawElements(0x0003, 4, 0x1403, 0)"},
        {kPrimitivePoints, 3, false, 3, "glDrawArrays(0x0000, 0, 3)"},
    };
    for (const Case& c : cases)
    {
        // The counters add up over draws, so each case starts from zero to be able to expect
        // exactly one draw call.
        gles.ResetFrameStats();
        fake.ClearCalls();
        Draw(DrawRange(c.topology, c.indexed ? c.count : 0, c.count), c.indexed);
        const GfxDeviceStats::DrawCounters& counters = gles.GetFrameStats().GetDrawCounters();
        EXPECT_EQ(counters.rangePrimitives, c.primitives) << c.topology;
        EXPECT_EQ(counters.drawCalls, 1) << c.topology;
        if (c.call != nullptr)
        {
            EXPECT_TRUE(fake.Called(c.call)) << c.call;
        }
    }

    // Two ranges: two draw calls, one batch, both ranges' primitives.
    gles.ResetFrameStats();
    // The index counts 6 and 3 give 2 + 1 = 3 primitives over the two ranges.
    const DrawBuffersRange ranges[2] = {DrawRange(kPrimitiveTriangles, 6), DrawRange(kPrimitiveTriangles, 3)};
    gles.DrawFromBuffers(indices, &stream, 1, ranges, 2, declaration, channels);
    EXPECT_EQ(gles.GetFrameStats().GetDrawCounters().drawCalls, 2);
    // This counter goes up once for the whole DrawFromBuffers call, however many ranges the call
    // carries.
    EXPECT_EQ(gles.GetFrameStats().GetDrawCounters().ranges, 1);
    EXPECT_EQ(gles.GetFrameStats().GetDrawCounters().rangePrimitives, 3);

    // No declaration: nothing drawn, nothing counted.
    gles.ResetFrameStats();
    fake.ClearCalls();
    gles.DrawFromBuffers(indices, &stream, 1, ranges, 1, nullptr, channels);
    EXPECT_EQ(fake.Count("glDraw"), 0);
    EXPECT_EQ(gles.GetFrameStats().GetDrawCounters().drawCalls, 0);
}

// A normal the mesh lacks is read from the constant stream for every vertex the draw reaches: the
// stream must hold up to the end of the furthest range, or the GPU reads past its buffer.
TEST_F(DrawGLESTest, TheConstantStreamReachesEveryVertexTheDrawReads)
{
    GfxDeviceGLES& gles = Start();
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelNormal] = {1, 0, kChannelFormatFloat, 3}; // one past the only stream
    VertexDeclaration* withNormal = gles.GetVertexDeclaration(layout);
    channels.Bind(kShaderChannelNormal, 2);
    struct Case
    {
        uint32_t firstVertex;
        uint32_t vertexCount;
        uint64_t leastBytes;
    };
    // The bound is the end of the furthest range times 8 bytes: vertices 100 to 149 need 150 * 8 =
    // 1200 bytes, not 50 * 8. It is a lower bound, as the buffer may be larger than the draw
    // needs.
    const Case cases[] = {{0, 4, 4 * 8}, {100, 50, 150 * 8}, {0, 3000, 3000 * 8}};
    for (const Case& c : cases)
    {
        // The first range reads a single vertex and the second reaches further, so a stream sized
        // from the first range alone would fail the check.
        DrawBuffersRange ranges[2] = {DrawRange(kPrimitiveTriangles, 0, 1), DrawRange(kPrimitiveTriangles, 0, c.vertexCount)};
        ranges[1].firstVertex = c.firstVertex;
        gles.DrawFromBuffers(nullptr, &stream, 1, ranges, 2, withNormal, channels);
        const VertexStreamSource constant = gles.GetDefaultVertexStream(1, 1);
        // Stops here on a null buffer, since the next line reads its size.
        ASSERT_NE(constant.buffer, nullptr);
        EXPECT_GE(constant.buffer->GetBufferSize(), c.leastBytes) << c.firstVertex << " + " << c.vertexCount;
    }
}

TEST_F(DrawGLESTest, IndexedDrawsPickTheInstancedAndBaseVertexForms)
{
    GfxDeviceGLES& gles = Start();
    GraphicsCaps& caps = GetGraphicsCaps();
    // The fake's ES 3.0 has no base-vertex extension: its entry point is loaded here.
    gles.GetApi().gl.DrawElementsInstancedBaseVertex =
        reinterpret_cast<PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC>(ResolveGlesProc("glDrawElementsInstancedBaseVertex"));
    struct Case
    {
        bool instancing;
        bool baseVertexCaps;
        int baseVertex;
        int instances;
        const char* call;
    };
    // All four ask for 6 indices from byte offset 12. A base vertex of 5 takes the instanced
    // base-vertex form even for one instance; without the base-vertex cap the 5 is dropped but the
    // 3 instances stay; without instancing the plain call is used and both are dropped, although
    // the base-vertex cap is set.
    const Case cases[] = {
        {true, true, 0, 1, "glDrawElements(0x0004, 6, 0x1403, 12)"},
        {true, true, 5, 1, "glDrawElementsInstancedBaseVertex(0x0004, 6, 0x1403, 12, 1, 5)"},
        {true, false, 5, 3, "glDrawElementsInstanced(0x0004, 6, 0x1403, 12, 3)"},
        {false, true, 5, 3, "glDrawElements(0x0004, 6, 0x1403, 12)"},
    };
    for (const Case& c : cases)
    {
        // The caps are changed between calls on a running device, so the form has to be chosen at
        // each draw and not fixed at Init.
        caps.hasInstancing = c.instancing;
        caps.gles.hasDrawBaseVertex = c.baseVertexCaps;
        fake.ClearCalls();
        gles.GetApi().DrawElements(kPrimitiveTriangles, 12, 6, c.baseVertex, c.instances);
        // Calling the API object directly leaves out the state setup of a full draw, so the draw
        // must be the only recorded call. It also guards the index below.
        ASSERT_EQ(fake.calls.size(), 1u) << c.call;
        EXPECT_EQ(fake.calls[0], c.call);
    }
    // The last case left instancing off, and the array draw needs it for its 4 instances.
    caps.hasInstancing = true;
    fake.ClearCalls();
    gles.GetApi().DrawArrays(kPrimitiveTriangles, 2, 3, 4);
    EXPECT_TRUE(fake.Called("glDrawArraysInstanced(0x0004, 2, 3, 4)"));
}

TEST_F(DrawGLESTest, CommitWritesTheFixedFunctionValues)
{
    GfxDeviceGLES& gles = Start();
    struct Case
    {
        int mode;
        float start, end, density;
        Vector4f expected;
    };
    // Linear fog from 10 to 30 gives z = -1 / (30 - 10) = -0.05 and w = 30 / 20 = 1.5, so z *
    // distance + w is 1 at the start and 0 at the end. With start equal to end that division has
    // no result, and z and w are 0. They are also 0 for exponential fog, whatever start and end
    // hold. x and y are the density times two fixed factors, in linear mode too.
    const Case cases[] = {
        {kFogLinear, 10.0f, 10.0f, 0.5f, Vector4f(0.5f * 1.2011224f, 0.5f * 1.442695f, 0.0f, 0.0f)},
        {kFogLinear, 10.0f, 30.0f, 0.0f, Vector4f(0.0f, 0.0f, -0.05f, 1.5f)},
        {kFogExp, 10.0f, 30.0f, 2.0f, Vector4f(2.0f * 1.2011224f, 2.0f * 1.442695f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.start = c.start;
        fog.end = c.end;
        fog.density = c.density;
        fog.color = ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f);
        gles.SetFogParams(fog);
        // The parameters are read only after the commit, which is the step that turns the fog
        // settings into shader values.
        gles.CommitPendingState();
        const Vector4f& params = gles.GetBuiltinParamValues().GetVector(kShaderVecFFFogParams);
        EXPECT_FLOAT_EQ(params.x, c.expected.x);
        EXPECT_FLOAT_EQ(params.y, c.expected.y);
        EXPECT_FLOAT_EQ(params.z, c.expected.z);
        EXPECT_FLOAT_EQ(params.w, c.expected.w);
        EXPECT_FLOAT_EQ(gles.GetBuiltinParamValues().GetVector(kShaderVecFFFogColor).y, 0.2f);
    }

    // Lighting copies the material and half of each active light's colour.
    gles.SetFixedFunctionLighting(true, false, 0);
    GfxFixedFunctionMaterial material;
    material.emissive = ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f);
    material.shininess = 0.5f;
    gles.SetFixedFunctionMaterial(material);
    gles.SetFixedFunctionLightCount(1);
    // Light 0 counts as active because the light count is 1. Its colour (1, 0.5) is expected at
    // half strength, (0.5, 0.25), after the commit.
    gles.GetBuiltinParamValues().SetVector(kShaderVecLight0Diffuse, Vector4f(1.0f, 0.5f, 0.0f, 1.0f));
    gles.ClearFogParams();
    gles.CommitPendingState();
    const BuiltinParamValues& builtins = gles.GetBuiltinParamValues();
    EXPECT_FLOAT_EQ(builtins.GetVector(kShaderVecFFMatEmission).y, 0.25f);
    // A shininess of 0.5 is scaled by 128 and lands in w as 64.
    EXPECT_FLOAT_EQ(builtins.GetVector(kShaderVecFFMatShininess).w, 64.0f);
    EXPECT_FLOAT_EQ(builtins.GetVector(kShaderVecFFLightColor0).x, 0.5f);
    EXPECT_FLOAT_EQ(builtins.GetVector(kShaderVecFFLightColor0).y, 0.25f);
}

TEST_F(DrawGLESTest, TextureStagesStopAtTheDeviceUnits)
{
    GfxDeviceGLES& gles = Start();
    TextureCombinerStage stages[6];
    for (int i = 0; i < 6; ++i)
        stages[i].combColor = 0x100u + static_cast<uint32_t>(i);
    // Marks stage 1 as the one that takes its scale-offset from the lightmap vector and not from
    // its own texels.
    stages[1].flags[0] = 1;
    TextureCombiners* combiners = gles.CreateTextureCombiners(6, stages, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);
    GfxTextureBinding textures[6];
    Vector4f texels[6];
    Vector4f colors[6];
    for (int i = 0; i < 6; ++i)
    {
        textures[i].flags = 2;
        // The stage index is coded into z and into the colour's w, so the values read back tell
        // which stage they came from: 0.2 for stage 2, 3 for stage 3.
        texels[i] = Vector4f(1.0f, 1.0f, 0.1f * static_cast<float>(i), 0.0f);
        colors[i] = Vector4f(0.0f, 0.0f, 0.0f, static_cast<float>(i));
    }
    // Lowered after the six-stage combiners were made, so the cut to four happens when they are
    // set.
    GetGraphicsCaps().maxTextureUnits = 4;
    // Nines appear in none of the stages' own texels, where x is 1, so finding 9 on stage 1 shows
    // where it came from.
    gles.GetBuiltinParamValues().SetVector(kShaderVecLightmapST, Vector4f(9.0f, 9.0f, 9.0f, 9.0f));
    gles.SetTextureCombinersThreadable(combiners, textures, texels, colors);
    EXPECT_EQ(gles.GetFixedFunctionStageCount(), 4);
    // GL numbers its texture units from 0x84C0, so 0x84C3 is unit 3, the last of four, and 0x84C4
    // would be the fifth.
    EXPECT_TRUE(fake.Called("glActiveTexture(0x84C3)"));
    EXPECT_FALSE(fake.Called("glActiveTexture(0x84C4)"));
    EXPECT_EQ(gles.GetState().units[3].colorCombiner, 0x103);

    gles.CommitPendingState();
    const BuiltinParamValues& builtins = gles.GetBuiltinParamValues();
    EXPECT_FLOAT_EQ(builtins.GetVector(kShaderVecFFTextureEnvColor0 + 3).w, 3.0f);
    EXPECT_FLOAT_EQ(builtins.GetVector(kShaderVecFFTextureST0 + 2).z, 0.2f);
    EXPECT_FLOAT_EQ(builtins.GetVector(kShaderVecFFTextureST0 + 1).x, 9.0f) << "the lightmap stage takes the lightmap's scale-offset";
    // A fixed-function pass without stages keeps none of them.
    gles.SetTextureCombiners(nullptr, nullptr, nullptr);
    EXPECT_EQ(gles.GetFixedFunctionStageCount(), 0);

    // Too many stages for the units left over give no combiners at all.
    EXPECT_EQ(gles.CreateTextureCombiners(1, stages, nullptr, false, false), nullptr);
    gles.DeleteTextureCombiners(combiners);
    // Deleting also clears the caller's pointer.
    EXPECT_EQ(combiners, nullptr);
}

TEST_F(DrawGLESTest, ConstantBufferUploadsOnlyChangedShadows)
{
    GfxDeviceGLES& gles = Start();
    GlesConstantBufferSet& set = gles.GetConstantBufferSet();
    gles.RegisterConstantBuffer(7, 128);
    // Registering the same id and size again must not add a second buffer.
    gles.RegisterConstantBuffer(7, 128);
    ASSERT_EQ(set.GetCount(), 1u);
    // Finds the buffer by id and size, and the 2 becomes the binding point used by
    // glBindBufferBase below. With the same id but a size of 64 the lookup fails and gives -1.
    const int index = set.Find(7, 2, 128);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(set.Find(7, -1, 64), -1);
    fake.ClearCalls();
    set.Commit(gles.GetApi());
    EXPECT_EQ(fake.Count("glBufferSubData("), 1) << "a new buffer goes up once";
    EXPECT_EQ(fake.Count("glBindBufferBase(0x8A11, 2, "), 1);
    fake.ClearCalls();

    float matrix[16] = {};
    matrix[0] = 3.0f;
    // Offset 64 plus 64 bytes ends exactly at the buffer's 128. The second write repeats the
    // first, and together they cost one upload at the commit.
    set.Write(index, 64, matrix, 64);
    set.Write(index, 64, matrix, 64);
    set.Commit(gles.GetApi());
    EXPECT_EQ(fake.Count("glBufferSubData("), 1);
    fake.ClearCalls();
    // The shadow already holds these bytes, so the write leaves the buffer unmarked and the commit
    // sends nothing.
    set.Write(index, 64, matrix, 64);
    set.Commit(gles.GetApi());
    EXPECT_EQ(fake.Count("glBufferSubData("), 0) << "clean after a commit";
    // A write past the end is cut to the shadow.
    set.Write(index, 120, matrix, 64);
    EXPECT_FALSE(fake.Called("buffer write out of range"));
}

TEST_F(DrawGLESTest, PropertyBlockReachesTheBoundProgramThroughItsUniformCache)
{
    GfxDeviceGLES& gles = Start();
    const GfxPropertyBlockView empty;
    // Applied with no records and before any program is bound; the call just has to return.
    gles.ApplyPropertyBlock(empty);
    BindProgram({{"_Color", 1, GL_FLOAT_VEC4}, {"_Steps", 1, GL_INT_VEC2}, {"_Warp", 1, GL_FLOAT_MAT4}, {"_MainTex", 1, GL_SAMPLER_2D}},
                {{"_Color", 6}, {"_Steps", 8}, {"_Warp", 9}, {"_MainTex", 7}});
    const TextureID texture(0x100000077ull); // above 32 bits: both float slots carry the id
    gles.BindOutsideTexture(texture, 55);

    // Values: a colour, two integer steps as floats, a matrix and the texture id's two slots.
    std::vector<float> floats = {0.5f, 0.25f, 0.125f, 1.0f, 3.0f, 4.0f};
    for (int i = 0; i < 16; ++i)
        floats.push_back(i == 0 ? 2.0f : i == 15 ? 3.0f : 0.0f);
    float slots[2];
    // Copies the 64-bit id bit for bit. Converting it to a float would lose its low bits.
    std::memcpy(slots, &texture.m_ID, sizeof(slots));
    floats.insert(floats.end(), slots, slots + 2);
    // The last field is the index into floats. The records are not sorted by it, and the calls are
    // expected in record order.
    const GfxPropertyRecord records[] = {
        {PropertyNamesScope::IdOf("_Warp"), 4, 4, 0, 1, 6},
        {PropertyNamesScope::IdOf("_Color"), 1, 4, 0, 1, 0},
        {PropertyNamesScope::IdOf("_Steps"), 1, 2, 0, 1, 4},
        {PropertyNamesScope::IdOf("_MainTex"), 1, 1, 2, 2, 22},
    };
    const GfxPropertyBlockView block{records, std::size(records), floats.data(), floats.size()};
    gles.ApplyPropertyBlock(block);
    const std::vector<std::string> expected = {"glUniformMatrix4fv(9, 1, 0, 2, ..., 3)", "glUniform4fv(6, 1, 0.5, 0.25, 0.125, 1)",
                                               "glUniform2iv(8, 1, 3, 4)", "glBindTexture(0x0DE1, 55)"};
    // Comparing the whole list checks the order and also that nothing else is sent. The steps 3.0
    // and 4.0 arrive as integers because _Steps is an integer uniform.
    EXPECT_EQ(fake.calls, expected);

    // The block's colour went through the cache: the same value again sends nothing, and the
    // material's own colour, which the cache held before, is sent again.
    fake.ClearCalls();
    // Passes the colour record alone, whose value the cache already holds.
    gles.ApplyPropertyBlock(GfxPropertyBlockView{records + 1, 1, floats.data(), floats.size()});
    EXPECT_EQ(fake.Count("glUniform4fv("), 0);
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* lists[kShaderStageCount] = {record.parameters};
    const uint8_t* blocks[kShaderStageCount] = {values.data()};
    // Binds the same program with its zeroed block. The cache now holds the property block's
    // colour, so the zeros differ from it and go up again.
    gles.SetProgramsFromRecording(programs, lists, blocks);
    EXPECT_TRUE(fake.Called("glUniform4fv(6, 1, 0, 0, 0, 0)"));

    // Without a bound program nothing is applied.
    GpuProgram* none[kShaderStageCount] = {};
    // Null in every stage slot leaves the device without a program, though the lists and blocks
    // are still passed.
    gles.SetProgramsFromRecording(none, lists, blocks);
    fake.ClearCalls();
    gles.ApplyPropertyBlock(block);
    EXPECT_TRUE(fake.calls.empty());
    gles.UnbindOutsideTexture(texture);
}

TEST_F(DrawGLESTest, BoundProgramAppliesItsValueBlock)
{
    GfxDeviceGLES& gles = Start();
    BindProgram({{"_Color", 1, GL_FLOAT_VEC4}, {"_MainTex", 1, GL_SAMPLER_2D}}, {{"_Color", 6}, {"_MainTex", 7}});
    EXPECT_TRUE(gles.IsProgramStageBound(kShaderStageVertex));
    EXPECT_FALSE(gles.IsProgramStageBound(kShaderStageGeometry));
    // One vector, then one texture binding of 16 bytes.
    ASSERT_EQ(record.parameters->GetValuesSize(), 32);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(values.data(), color, 16);
    const uint64_t texture = 77;
    // The id has to be tied to GL texture 42 before the block is applied, since binding looks it
    // up then.
    gles.BindOutsideTexture(TextureID(texture), 42);
    // The texture binding follows the 16 bytes of the colour: the id fills bytes 16 to 23, and
    // byte 28 is set as well.
    std::memcpy(values.data() + 16, &texture, 8);
    values[16 + 12] = 2;
    GpuProgram* programs[kShaderStageCount] = {program};
    const GpuProgramParameters* lists[kShaderStageCount] = {record.parameters};
    const uint8_t* blocks[kShaderStageCount] = {values.data()};
    gles.SetProgramsFromRecording(programs, lists, blocks);
    EXPECT_TRUE(fake.Called("glUniform4fv(6, 1, 0.25, 0.5, 0.75, 1)"));
    EXPECT_TRUE(fake.Called("glBindTexture(0x0DE1, 42)"));
    fake.ClearCalls();
    // Same program and same bytes as the bind before, so the uniform cache holds the colour
    // already.
    gles.SetProgramsFromRecording(programs, lists, blocks);
    EXPECT_EQ(fake.Count("glUniform4fv("), 0) << "an unchanged value is not sent again";

    // Freeing the bound program unbinds it; a non-GLSL slot clears the binding.
    gles.FreeGpuProgramObject(program);
    // Keeps TearDown from freeing the program again.
    program = nullptr;
    EXPECT_EQ(gles.GetBoundProgram(), nullptr);
    GpuProgram* none[kShaderStageCount] = {};
    gles.SetProgramsFromRecording(none, lists, blocks);
    EXPECT_FALSE(gles.IsProgramStageBound(kShaderStageVertex));
}
} // namespace
