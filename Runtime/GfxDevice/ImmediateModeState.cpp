/*
 * Collects vertices given one at a time between a begin and an end call and draws them in chunks.
 * The GfxDevice functions at the end forward to one ImmediateModeState; the attribute setters
 * change only its current vertex, and AddVertex copies that whole vertex into mapped memory. The
 * memory is a chunk of the device's shared dynamic VBO or this object's own vertex buffer, as the
 * caps said at construction. A null writePointer is the sole sign that no primitive is open: begin
 * does nothing while one is open, adding and ending do nothing while none is.
 */
#include "Runtime/GfxDevice/ImmediateModeState.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr uint32_t kImmediateStride = sizeof(ImmediateVertex);
// Offsets and dimensions of the seven channels of an immediate vertex (no tangent).
constexpr uint8_t kImmediateChannelOffsets[7] = {0, 12, 24, 40, 52, 64, 76};
// The offsets are running sums of these dimensions times four bytes: 3, 3 and 4 floats put the
// first texture coordinates at 12 + 12 + 16 = 40, and the last set ends at 76 + 12 = 88, the
// stride. A change to ImmediateVertex must be carried into both tables.
constexpr uint8_t kImmediateChannelDimensions[7] = {3, 3, 4, 3, 3, 3, 3};

// The regular dodecahedron of unit circumradius and its twelve faces.
constexpr float kImmediateDodecahedronVertices[20][3] = {
    {0.607f, 0.0f, 0.795f},     {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f},  {0.982f, 0.0f, 0.188f},     {0.795f, 0.577f, -0.188f}, {0.304f, 0.934f, 0.188f},
    {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f},  {-0.982f, 0.0f, -0.188f},  {-0.795f, -0.577f, 0.188f},
    {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},   {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};
constexpr uint8_t kImmediateDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},      {0, 5, 6, 7, 1},      {1, 7, 8, 9, 2},      {2, 9, 10, 11, 3},
    {3, 11, 12, 13, 4},   {4, 13, 14, 5, 0},    {15, 16, 8, 7, 6},    {16, 17, 10, 9, 8},
    {17, 18, 12, 11, 10}, {18, 19, 14, 13, 12}, {19, 15, 6, 5, 14},   {15, 19, 18, 17, 16},
};
// The box's six faces as corner signs of (x, y, z).
constexpr int8_t kImmediateBoxCorners[24][3] = {
    {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  // z-
    {-1, -1, 1}, {1, -1, 1},   {1, 1, 1},   {-1, 1, 1},  // z+
    {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},  // x-
    {1, -1, -1}, {1, 1, -1},   {1, 1, 1},   {1, -1, 1},  // x+
    {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1}, // y-
    {1, 1, -1},  {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},   // y+
};
} // namespace

ImmediateModeState::ImmediateModeState(GfxDevice& owner) : device(owner)
{
    defaultChannels = MakeDefaultChannels();
    channels = defaultChannels;
    // Read once, so the caps must be filled before this object is made; a later change is not
    // seen.
    useSharedDynamicVBO = GetGraphicsCaps().immediateUsesSharedDynamicVBO;
    ResetCurrentVertex();
    current.vertex = Vector3f(0.0f, 0.0f, 0.0f);
    saved = current;
}

ImmediateModeState::~ImmediateModeState()
{
    if (vertexBuffer != nullptr)
        device.DeleteVertexBuffer(vertexBuffer);
    if (quadIndexBuffer != nullptr)
        device.DeleteIndexBuffer(quadIndexBuffer);
}

ChannelAssigns ImmediateModeState::MakeDefaultChannels()
{
    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelVertex, 0);
    assigns.Bind(kShaderChannelColor, 1);
    assigns.Bind(kShaderChannelNormal, 2);
    for (int unit = 0; unit < 4; ++unit)
        assigns.Bind(kShaderChannelTexCoord0 + unit, 4 + unit);
    return assigns;
}

void ImmediateModeState::ResetCurrentVertex()
{
    current.normal = Vector3f(0.0f, 0.0f, 0.0f);
    current.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    for (Vector3f& uv : current.texCoords)
        uv = Vector3f(0.0f, 0.0f, 0.0f);
}

// Maps the next chunk and leaves its address in writePointer. When no memory can be had the
// pointer ends null, so IsOpen turns false and later vertices are dropped until a begin succeeds.
void ImmediateModeState::OpenChunk()
{
    void* pointer = nullptr;
    if (useSharedDynamicVBO)
    {
        DynamicVBO* vbo = device.GetSharedDynamicVBO();
        if (vbo == nullptr || !vbo->GetChunk(kImmediateStride, kChunkVertices, 0, topology, &pointer, nullptr))
            pointer = nullptr;
    }
    else if (vertexBuffer != nullptr)
        pointer = device.BeginVertexBufferWrite(vertexBuffer, 0, 0);
    writePointer = static_cast<uint8_t*>(pointer);
    vertexCount = 0;
}

// Normal, colour and texture coordinates must be set after this call, because it resets them. A
// begin while a primitive is open is ignored, and the open one keeps its topology and channels.
void ImmediateModeState::BeginPrimitive(GfxPrimitiveType primitive, const ChannelAssigns* assigns)
{
    if (IsOpen())
        return;
    if (!useSharedDynamicVBO && vertexBuffer == nullptr)
    {
        // Made once at full chunk size, 768 * 88 = 67584 bytes, without data, and reused for later
        // chunks.
        vertexBuffer = device.CreateVertexBuffer();
        if (vertexBuffer != nullptr)
            device.UpdateVertexBuffer(vertexBuffer, 1, 1, kChunkBytes, nullptr, 0);
    }
    channels = assigns != nullptr ? *assigns : defaultChannels;
    topology = primitive;
    OpenChunk();
    ResetCurrentVertex();
    current.vertex = Vector3f(0.0f, 0.0f, 0.0f);
}

// Writes one vertex, and at 768 draws the chunk and maps another. 768 divides by 2, 3 and 4, so a
// chunk boundary never cuts a line, triangle or quad of a list: 256 triangles or 192 quads fit
// exactly.
void ImmediateModeState::AddVertex(float x, float y, float z)
{
    if (!IsOpen())
        return;
    current.vertex = Vector3f(x, y, z);
    std::memcpy(writePointer, &current, kImmediateStride);
    writePointer += kImmediateStride;
    ++vertexCount;
    const bool strip = topology == kPrimitiveTriangleStrip;
    // This keeps the 767th vertex; the 768th is still in current when the chunk is full, and the
    // strip restarts from the two. A full chunk holds 766 triangles, an even number, so the
    // winding order goes on unchanged in the next chunk.
    if (strip && vertexCount == kChunkVertices - 1)
        saved = current;
    if (vertexCount < kChunkVertices)
        return;
    DrawChunk();
    OpenChunk();
    if (strip && IsOpen())
    {
        // The strip goes on in the new chunk from its last two vertices.
        std::memcpy(writePointer, &saved, kImmediateStride);
        std::memcpy(writePointer + kImmediateStride, &current, kImmediateStride);
        writePointer += 2 * kImmediateStride;
        vertexCount = 2;
    }
}

VertexDeclaration* ImmediateModeState::GetDeclaration() const
{
    const uint32_t mask = channels.GetSourceMask();
    VertexChannelsLayout layout;
    for (int channel = 0; channel < 7; ++channel)
    {
        if ((mask >> channel & 1u) == 0)
            continue;
        VertexChannelLayout& entry = layout.channels[channel];
        entry.stream = 0;
        entry.offset = kImmediateChannelOffsets[channel];
        entry.format = kChannelFormatFloat;
        entry.dimension = kImmediateChannelDimensions[channel];
    }
    // The immediate vertex has no tangent. As in any vertex format's declaration, a wanted channel the
    // vertex lacks reads the device's default stream (the stream after the vertex's own) where the
    // device offers one for that channel.
    const uint32_t tangent = 1u << kShaderChannelTangent;
    if ((mask & tangent) != 0 && (GetGraphicsCaps().defaultVertexChannels & tangent) != 0)
    {
        VertexChannelLayout& entry = layout.channels[kShaderChannelTangent];
        entry.stream = 1;
        entry.offset = 0;
        entry.format = kChannelFormatColor;
        entry.dimension = 4;
    }
    return device.GetVertexDeclaration(layout);
}

bool ImmediateModeState::EnsureQuadIndexBuffer()
{
    if (quadIndexBuffer != nullptr)
        return true;
    quadIndexBuffer = device.CreateIndexBuffer();
    if (quadIndexBuffer == nullptr)
        return false;
    uint16_t indices[kQuadIndexCount];
    for (int q = 0; q < kQuadIndexCount / 6; ++q)
    {
        // Quad q uses vertices c to c + 3, so q = 1 gives the triangles (5, 6, 4) and (6, 7, 4).
        // The last quad, 191, reaches index 767, the last vertex of a chunk.
        const uint16_t c = uint16_t(4 * q);
        const uint16_t quad[6] = {uint16_t(c + 1), uint16_t(c + 2), c, uint16_t(c + 2), uint16_t(c + 3), c};
        std::memcpy(indices + 6 * q, quad, sizeof(quad));
    }
    device.UpdateIndexBuffer(quadIndexBuffer, 0, 1, sizeof(indices), indices, 0);
    return true;
}

// Closes the chunk and draws it if it holds a primitive. The chunk is released even with nothing
// to draw, because OpenChunk mapped it, and writePointer ends null either way; AddVertex opens
// another to go on, EndAndDraw does not.
void ImmediateModeState::DrawChunk()
{
    const int primitives = BatchPrimitiveCount(topology, vertexCount);
    VertexDeclaration* declaration = GetDeclaration();
    if (useSharedDynamicVBO)
    {
        if (DynamicVBO* vbo = device.GetSharedDynamicVBO())
        {
            vbo->ReleaseChunk(uint32_t(vertexCount), 0);
            if (primitives > 0)
                vbo->DrawChunk(channels, declaration);
        }
    }
    else
    {
        device.EndVertexBufferWrite(vertexBuffer, size_t(vertexCount) * kImmediateStride);
        if (primitives > 0)
        {
            DrawBuffersRange range;
            range.topology = topology;
            range.firstIndexByte = 0;
            range.indexCount = 0;
            range.baseVertex = 0;
            range.firstVertex = 0;
            range.vertexCount = uint32_t(vertexCount);
            IndexBuffer* indices = nullptr;
            if (topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
            {
                if (EnsureQuadIndexBuffer())
                {
                    indices = quadIndexBuffer;
                    range.topology = kPrimitiveTriangles;
                    // Whole quads only: 10 vertices give 10 / 4 * 6 = 12 indices, and the last two
                    // vertices are not drawn.
                    range.indexCount = uint32_t(vertexCount / 4 * 6);
                }
            }
            if (topology != kPrimitiveQuads || GetGraphicsCaps().hasNativeQuads || indices != nullptr)
            {
                VertexStreamSource stream;
                stream.buffer = vertexBuffer;
                stream.stride = kImmediateStride;
                device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, channels);
            }
        }
    }
    writePointer = nullptr;
    vertexCount = 0;
}

void ImmediateModeState::EndAndDraw()
{
    if (!IsOpen())
        return;
    DrawChunk();
}

// Kind 0 is a box and kind 1 a dodecahedron, both centred on (x, y, z); other kinds only log an
// error. Begin resets the attributes, so the vertices are white with zero texture coordinates
// whatever was set before. For the box, size is half an edge: size 2 at the origin spans -2 to 2.
void GfxDevice::DrawImmediateShape(int shapeKind, float x, float y, float z, float size)
{
    if (shapeKind == 0)
    {
        ImmediateBeginPrimitive(kPrimitiveQuads, nullptr);
        ImmediateSetNormal(0.0f, 0.0f, 0.0f);
        for (const int8_t* corner : kImmediateBoxCorners)
            ImmediateAddVertex(x + corner[0] * size, y + corner[1] * size, z + corner[2] * size);
        ImmediateEndAndDraw();
    }
    else if (shapeKind == 1)
    {
        // Scaled so that the inscribed sphere, not the circumscribed one, has the radius.
        const float scale = size * 1.258408f;
        ImmediateBeginPrimitive(kPrimitiveTriangles, nullptr);
        ImmediateSetNormal(0.0f, 0.0f, 0.0f);
        for (const uint8_t* face : kImmediateDodecahedronFaces)
        {
            // A five-cornered face becomes three triangles sharing its first corner, (0, 1, 2),
            // (0, 2, 3) and (0, 3, 4), so the twelve faces add 108 vertices, which fit one chunk.
            for (int fan = 1; fan <= 3; ++fan)
            {
                for (int corner : {0, fan, fan + 1})
                {
                    const float* v = kImmediateDodecahedronVertices[face[corner]];
                    ImmediateAddVertex(x + v[0] * scale, y + v[1] * scale, z + v[2] * scale);
                }
            }
        }
        ImmediateEndAndDraw();
    }
    else
        ErrorString("Unknown ImmediateShape");
}

void GfxDevice::ImmediateAddVertex(float x, float y, float z)
{
    if (m_Immediate != nullptr)
        m_Immediate->AddVertex(x, y, z);
}

void GfxDevice::ImmediateSetNormal(float x, float y, float z)
{
    if (m_Immediate != nullptr)
        m_Immediate->current.normal = Vector3f(x, y, z);
}

void GfxDevice::ImmediateSetColor(float r, float g, float b, float a)
{
    if (m_Immediate != nullptr)
        m_Immediate->current.color = ColorRGBAf(r, g, b, a);
}

void GfxDevice::ImmediateSetTexCoordAllUnits(float x, float y, float z)
{
    if (m_Immediate == nullptr)
        return;
    for (Vector3f& uv : m_Immediate->current.texCoords)
        uv = Vector3f(x, y, z);
}

void GfxDevice::ImmediateSetTexCoord(int unit, float x, float y, float z)
{
    // A unit outside 0 to 3 is ignored, since it would index past texCoords.
    if (m_Immediate != nullptr && unit >= 0 && unit < ImmediateModeState::kMaxTexCoords)
        m_Immediate->current.texCoords[unit] = Vector3f(x, y, z);
}

void GfxDevice::ImmediateBeginPrimitive(GfxPrimitiveType topology, const ChannelAssigns* channels)
{
    if (m_Immediate != nullptr)
        m_Immediate->BeginPrimitive(topology, channels);
}

void GfxDevice::ImmediateEndAndDraw()
{
    if (m_Immediate != nullptr)
        m_Immediate->EndAndDraw();
}
