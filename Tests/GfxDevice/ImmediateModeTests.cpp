// Begin/vertex/end drawing on the null device: chunking, strip carry-over, quads and the shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// A null device that keeps each draw's range, index bytes and vertices as they were at the draw.
class ImmediateRecordingDevice : public NullGfxDevice
{
public:
    // Holds copies, not pointers, because the chunk buffer is written again for the next chunk and
    // would show later vertices. A value of -1 means not recorded: indexUsage and indexMode keep
    // it when a draw has no index buffer.
    struct Draw
    {
        bool indexed = false;
        DrawBuffersRange range;
        uint32_t stride = 0;
        std::vector<uint16_t> indices;
        int indexUsage = -1, indexMode = -1, vertexUsage = -1, vertexMode = -1;
        std::vector<ImmediateVertex> vertices;
        ChannelAssigns channels;
        VertexChannelsLayout layout;
    };

    // A draw receives the finished declaration and not its layout, so the layout is caught here
    // when the declaration is requested. The next recorded draw takes it along; without a new
    // request it gets the previous one again.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        lastLayout = layout;
        return NullGfxDevice::GetVertexDeclaration(layout);
    }
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override
    {
        return failMapping ? nullptr : NullGfxDevice::BeginVertexBufferWrite(buffer, offset, size);
    }
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        Draw draw;
        draw.indexed = indices != nullptr;
        draw.range = ranges[0];
        draw.stride = streams[0].stride;
        draw.channels = channels;
        draw.layout = lastLayout;
        if (indices != nullptr)
        {
            const std::vector<uint8_t>& bytes = GetBufferBytes(*indices);
            draw.indices.resize(ranges[0].indexCount);
            // firstIndexByte counts bytes, so it is added to the byte pointer before the copy; the
            // factor 2 is the size of a 16-bit index.
            std::memcpy(draw.indices.data(), bytes.data() + ranges[0].firstIndexByte, draw.indices.size() * 2);
            draw.indexUsage = indices->GetUsage();
            draw.indexMode = indices->GetMode();
        }
        draw.vertexUsage = streams[0].buffer->GetUsage();
        draw.vertexMode = streams[0].buffer->GetMode();
        const std::vector<uint8_t>& vertexBytes = GetBufferBytes(*streams[0].buffer);
        draw.vertices.resize(ranges[0].vertexCount);
        // Vertices are read from the buffer's first byte, so a recorded chunk is expected to start
        // at offset 0 and to be packed as ImmediateVertex.
        std::memcpy(draw.vertices.data(), vertexBytes.data(), draw.vertices.size() * sizeof(ImmediateVertex));
        draws.push_back(draw);
        NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    }

    std::vector<Draw> draws;
    VertexChannelsLayout lastLayout;
    bool failMapping = false;
};

// A shared dynamic VBO that records what the immediate mode asks of it.
class ImmediateFakeVBO : public DynamicVBO
{
public:
    // Hands out zeroed memory that the next call replaces, so a chunk's pointer is good until
    // then. The four arguments go into one list of unsigned numbers, in this order, which lets a
    // test compare a request as a whole.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices,
                  void** outIndices) override
    {
        requests.push_back({stride, maxVertices, maxIndices, uint32_t(topology)});
        storage.assign(size_t(stride) * maxVertices, 0);
        *outVertices = storage.data();
        if (outIndices != nullptr)
            *outIndices = nullptr;
        return true;
    }
    void ReleaseChunk(uint32_t verticesWritten, uint32_t) override { released.push_back(verticesWritten); }
    void DrawChunk(const ChannelAssigns&, VertexDeclaration*) override { ++drawn; }

    std::vector<std::vector<uint32_t>> requests;
    std::vector<uint32_t> released;
    std::vector<uint8_t> storage;
    int drawn = 0;
};

class ImmediateSharedVBODevice : public NullGfxDevice
{
public:
    DynamicVBO* CreateSharedDynamicVBO() override { return &vbo; }
    // Members are destroyed before the base destructor runs, so the helper buffers are released
    // here, while the vbo that CreateSharedDynamicVBO handed out still exists.
    ~ImmediateSharedVBODevice() override { ReleaseHelperBuffers(); }
    ImmediateFakeVBO vbo;
};

// The caps are global and some tests change them, so they are reset on both sides of a test.
class ImmediateModeTest : public ::testing::Test
{
protected:
    void SetUp() override { GetGraphicsCaps().Reset(); }
    void TearDown() override { GetGraphicsCaps().Reset(); }

    // x is the vertex's running number, so a recorded position tells which vertex it was.
    void AddVertices(ImmediateRecordingDevice& device, int count)
    {
        for (int i = 0; i < count; ++i)
            device.ImmediateAddVertex(float(i), 0.0f, 0.0f);
    }
};
} // namespace

// A chunk holds 768 vertices: 1000 are drawn as 768 and 232. For a strip of 800, the second chunk
// starts with copies of vertices 766 and 767 and adds the remaining 32, which makes 34. Without
// the copies the two triangles that span the border would be missing.
TEST_F(ImmediateModeTest, FullChunksAreDrawnAsTheyFillAndStripsCarryTheirLastTwoVertices)
{
    struct Case
    {
        GfxPrimitiveType topology;
        int vertices;
        std::vector<uint32_t> drawnVertexCounts;
    };
    // 768 line vertices fill one chunk exactly. It is drawn when full, and the end finds nothing
    // left, so there is no empty second draw.
    const Case cases[] = {
        {kPrimitiveTriangles, 1000, {768, 232}},
        {kPrimitiveTriangleStrip, 800, {768, 34}},
        {kPrimitiveLines, 768, {768}},
        {kPrimitiveTriangles, 2, {}}, // no whole triangle: nothing is drawn
    };
    for (const Case& c : cases)
    {
        ImmediateRecordingDevice device;
        device.ImmediateBeginPrimitive(c.topology, nullptr);
        AddVertices(device, c.vertices);
        device.ImmediateEndAndDraw();
        std::vector<uint32_t> counts;
        for (const auto& draw : device.draws)
        {
            EXPECT_FALSE(draw.indexed);
            EXPECT_EQ(draw.stride, 88u);
            EXPECT_EQ(draw.range.topology, int32_t(c.topology));
            counts.push_back(draw.range.vertexCount);
        }
        EXPECT_EQ(counts, c.drawnVertexCounts) << c.topology << " " << c.vertices;
        EXPECT_FALSE(device.GetImmediateModeState()->IsOpen()) << "the end closes the primitive";
        if (c.topology == kPrimitiveTriangleStrip)
        {
            ASSERT_EQ(device.draws.size(), 2u);
            const std::vector<ImmediateVertex>& second = device.draws[1].vertices;
            EXPECT_EQ(second[0].vertex.x, 766.0f);
            EXPECT_EQ(second[1].vertex.x, 767.0f);
            EXPECT_EQ(second[2].vertex.x, 768.0f);
            EXPECT_EQ(second.back().vertex.x, 799.0f);
        }
    }
}

// A vertex takes the attributes current when it is added: the normal set after the first vertex
// shows on the second and third, while the first has the zero normal. The call for all units comes
// before the one for unit 1, which it would otherwise overwrite.
TEST_F(ImmediateModeTest, VerticesCarryTheCurrentAttributesAndTheDeclarationFollowsTheChannels)
{
    ImmediateRecordingDevice device;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelTexCoord1, 3);
    device.ImmediateBeginPrimitive(kPrimitiveTriangles, &channels);
    device.ImmediateSetColor(0.5f, 0.25f, 1.0f, 0.75f);
    device.ImmediateSetTexCoordAllUnits(1, 2, 3);
    device.ImmediateSetTexCoord(1, 7, 8, 9);
    device.ImmediateSetTexCoord(4, 5, 5, 5); // above unit 3: ignored
    device.ImmediateAddVertex(1, 2, 3);
    device.ImmediateSetNormal(0, 0, 1);
    device.ImmediateAddVertex(4, 5, 6);
    device.ImmediateAddVertex(7, 8, 9);
    device.ImmediateEndAndDraw();

    ASSERT_EQ(device.draws.size(), 1u);
    const auto& draw = device.draws[0];
    EXPECT_EQ(draw.channels, channels);
    EXPECT_EQ(draw.vertices[0].color, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(draw.vertices[0].normal, Vector3f(0, 0, 0));
    EXPECT_EQ(draw.vertices[1].normal, Vector3f(0, 0, 1));
    EXPECT_EQ(draw.vertices[2].vertex, Vector3f(7, 8, 9));
    EXPECT_EQ(draw.vertices[2].texCoords[0], Vector3f(1, 2, 3));
    EXPECT_EQ(draw.vertices[2].texCoords[1], Vector3f(7, 8, 9));
    EXPECT_EQ(draw.vertices[2].texCoords[3], Vector3f(1, 2, 3));
    // Position and the second texture coordinate set, at their places in the 88-byte vertex.
    EXPECT_EQ(draw.layout.channels[kShaderChannelVertex].dimension, 3);
    // 52 is 12 bytes of position, 12 of normal, 16 of colour and 12 of the first texture set.
    // Colour is stored in the vertex too, but as it was not bound its dimension stays 0.
    EXPECT_EQ(draw.layout.channels[kShaderChannelTexCoord1].offset, 52);
    EXPECT_EQ(draw.layout.channels[kShaderChannelColor].dimension, 0);
}

// Binding the tangent is not enough: it is declared only if the caps list it among the default
// channels, and then as four components from stream 1. A default tangent that is not bound stays
// out as well, as the first case shows.
TEST_F(ImmediateModeTest, TheDeclarationHoldsOnlyTheWantedChannelsAndATangentFromTheDefaultStream)
{
    struct Case
    {
        const char* name;
        uint32_t wanted;
        uint32_t defaultChannels;
        int positionDimension;
        int tangentStream, tangentDimension;
    };
    const uint32_t tangent = 1u << kShaderChannelTangent;
    const uint32_t position = 1u << kShaderChannelVertex;
    const Case cases[] = {
        {"no channel wanted", 0, tangent, 0, 0, 0},
        {"tangent without a default stream", position | tangent, 0, 3, 0, 0},
        {"tangent from the default stream", position | tangent, tangent, 3, 1, 4},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().defaultVertexChannels = c.defaultChannels;
        ImmediateRecordingDevice device;
        ChannelAssigns channels;
        // Bit n of wanted stands for channel n; the shift is done before the mask.
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if ((c.wanted >> channel & 1u) != 0)
                channels.Bind(ShaderChannel(channel), channel);
        device.ImmediateBeginPrimitive(kPrimitiveTriangles, &channels);
        AddVertices(device, 3);
        device.ImmediateEndAndDraw();
        ASSERT_EQ(device.draws.size(), 1u) << c.name;
        const VertexChannelsLayout& layout = device.draws[0].layout;
        EXPECT_EQ(layout.channels[kShaderChannelVertex].dimension, c.positionDimension) << c.name;
        EXPECT_EQ(layout.channels[kShaderChannelTangent].dimension, c.tangentDimension) << c.name;
        EXPECT_EQ(layout.channels[kShaderChannelTangent].stream, c.tangentStream) << c.name;
        EXPECT_EQ(layout.channels[kShaderChannelNormal].dimension, 0) << c.name;
    }
}

// Both ways draw the same 40 vertices. With native quads there is no index buffer and the topology
// stays quads; otherwise the draw turns into triangles through shared quad indices.
TEST_F(ImmediateModeTest, QuadsDrawThroughTheQuadIndexBufferUnlessTheApiDrawsThem)
{
    for (bool native : {false, true})
    {
        GetGraphicsCaps().hasNativeQuads = native;
        ImmediateRecordingDevice device;
        device.ImmediateBeginPrimitive(kPrimitiveQuads, nullptr);
        AddVertices(device, 40);
        device.ImmediateEndAndDraw();
        ASSERT_EQ(device.draws.size(), 1u);
        const auto& draw = device.draws[0];
        EXPECT_EQ(draw.range.vertexCount, 40u);
        // The chunk buffer is rewritten often, the quad indices written once; both in mode 1.
        EXPECT_EQ(draw.vertexUsage, 1);
        EXPECT_EQ(draw.vertexMode, 1);
        if (native)
        {
            EXPECT_FALSE(draw.indexed);
            EXPECT_EQ(draw.range.topology, kPrimitiveQuads);
            continue;
        }
        EXPECT_TRUE(draw.indexed);
        EXPECT_EQ(draw.range.topology, kPrimitiveTriangles);
        EXPECT_EQ(draw.indexUsage, 0);
        EXPECT_EQ(draw.indexMode, 1);
        // 40 vertices are 10 quads, and two triangles each make 60 indices. Entries 6 to 11 belong
        // to the second quad, vertices 4 to 7: triangles 5, 6, 4 and 6, 7, 4.
        ASSERT_EQ(draw.indices.size(), 60u);
        EXPECT_EQ(std::vector<uint16_t>(draw.indices.begin() + 6, draw.indices.begin() + 12),
                  (std::vector<uint16_t>{5, 6, 4, 6, 7, 4}));
    }
}

// The second begin is ignored along with its topology, so the two vertices form one line. Had it
// started triangles instead, the single vertex after it would have drawn nothing.
TEST_F(ImmediateModeTest, ABeginWhileOpenChangesNothingAndAnUnmappedChunkDrawsNothing)
{
    ImmediateRecordingDevice device;
    device.ImmediateBeginPrimitive(kPrimitiveLines, nullptr);
    device.ImmediateAddVertex(0, 0, 0);
    device.ImmediateBeginPrimitive(kPrimitiveTriangles, nullptr);
    device.ImmediateAddVertex(1, 0, 0);
    device.ImmediateEndAndDraw();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].range.topology, kPrimitiveLines);
    EXPECT_EQ(device.draws[0].range.vertexCount, 2u);

    // With the mapping refused, the vertices and the end are still called and must pass without a
    // draw. The count stays at 1 until mapping works again.
    device.failMapping = true;
    device.ImmediateBeginPrimitive(kPrimitiveTriangles, nullptr);
    AddVertices(device, 3);
    device.ImmediateEndAndDraw();
    EXPECT_EQ(device.draws.size(), 1u);
    device.failMapping = false;
    device.ImmediateBeginPrimitive(kPrimitiveTriangles, nullptr);
    AddVertices(device, 3);
    device.ImmediateEndAndDraw();
    EXPECT_EQ(device.draws.size(), 2u) << "the failed begin left no primitive open";
}

// For 1000 vertices the mode asks twice for room for 768 vertices of 88 bytes and no indices. On
// release it reports what was really written, 768 and then 232, and each released chunk is drawn.
TEST_F(ImmediateModeTest, WithTheSharedDynamicVBOChunksAreRequestedReleasedAndDrawn)
{
    GetGraphicsCaps().immediateUsesSharedDynamicVBO = true;
    ImmediateSharedVBODevice device;
    device.ImmediateBeginPrimitive(kPrimitiveTriangles, nullptr);
    for (int i = 0; i < 1000; ++i)
        device.ImmediateAddVertex(float(i), 0, 0);
    device.ImmediateEndAndDraw();
    ASSERT_EQ(device.vbo.requests.size(), 2u);
    EXPECT_EQ(device.vbo.requests[0], (std::vector<uint32_t>{88, 768, 0, uint32_t(kPrimitiveTriangles)}));
    EXPECT_EQ(device.vbo.released, (std::vector<uint32_t>{768, 232}));
    EXPECT_EQ(device.vbo.drawn, 2);
    EXPECT_TRUE(device.GetVertexBufferList().IsEmpty()) << "no vertex buffer of its own";
}

// The size is the distance from the centre to a face: 2 around (10, 20, 30) puts the first corner
// at (12, 18, 28). Six faces of four vertices give 24, and six indices a face give 36.
TEST_F(ImmediateModeTest, ShapesAreABoxOfQuadsAndADodecahedronAndOtherKindsAreRefused)
{
    ImmediateRecordingDevice device;
    device.DrawImmediateShape(0, 10, 20, 30, 2);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].range.vertexCount, 24u);
    EXPECT_EQ(device.draws[0].indices.size(), 36u);
    EXPECT_EQ(device.draws[0].vertices[0].vertex, Vector3f(12, 18, 28));
    EXPECT_EQ(device.draws[0].vertices[23].vertex, Vector3f(12, 22, 32));

    device.DrawImmediateShape(1, 1, 2, 3, 0.5f);
    ASSERT_EQ(device.draws.size(), 2u);
    const auto& sphere = device.draws[1];
    EXPECT_EQ(sphere.range.topology, kPrimitiveTriangles);
    // Twelve pentagons, each a fan of three triangles, give 12 * 3 * 3 = 108 vertices.
    ASSERT_EQ(sphere.range.vertexCount, 108u);
    // Every corner lies on the circumscribed sphere: radius 0.5 * 1.258408 around the centre.
    for (const ImmediateVertex& v : sphere.vertices)
    {
        const Vector3f d(v.vertex.x - 1, v.vertex.y - 2, v.vertex.z - 3);
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.629204f, 2e-3f);
    }
    // Vertices 0 to 2 are the first triangle and 3 to 5 the second, so vertices[1] is corner 1 and
    // vertices[5] is corner 3 of the first face.
    EXPECT_NEAR(sphere.vertices[1].vertex.x, 1 + 0.188f * 0.629204f, 1e-5f) << "the first fan is 0, 1, 2";
    EXPECT_NEAR(sphere.vertices[5].vertex.x, 1 - 0.491f * 0.629204f, 1e-5f) << "the second fan is 0, 2, 3";

    // Capturing starts with an empty list, so the message found below comes from the refused call.
    // That call must also leave the draw count at 2.
    LogCapture log;
    device.DrawImmediateShape(2, 0, 0, 0, 1);
    EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
    EXPECT_EQ(device.draws.size(), 2u);
}
