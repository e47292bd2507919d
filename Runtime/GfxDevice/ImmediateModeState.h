#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3f.h"

class GfxDevice;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;

// One vertex of begin/vertex/end drawing (88 bytes): position, normal, colour and four texture
// coordinate sets, in the order the immediate vertex layout reads them.
struct ImmediateVertex
{
    Vector3f vertex;
    Vector3f normal;
    ColorRGBAf color;
    Vector3f texCoords[4];
};
static_assert(sizeof(ImmediateVertex) == 88, "immediate vertices are 88 bytes");

// The device's begin/vertex/end drawing. Vertices are written straight into a mapped chunk of 768;
// a full chunk is drawn and a new one opened, strips carrying their last two vertices over.
struct ImmediateModeState
{
    enum
    {
        kMaxTexCoords = 4,
        kChunkVertices = 768,
        kChunkBytes = kChunkVertices * 88,
        kQuadIndexCount = 1152, // 192 quads as triangles
    };

    explicit ImmediateModeState(GfxDevice& owner);
    ~ImmediateModeState();
    ImmediateModeState(const ImmediateModeState&) = delete;
    ImmediateModeState& operator=(const ImmediateModeState&) = delete;

    // Normal 0, colour white, texture coordinates 0 (the position is left as it is).
    void ResetCurrentVertex();
    void BeginPrimitive(GfxPrimitiveType primitive, const ChannelAssigns* assigns);
    void AddVertex(float x, float y, float z);
    void EndAndDraw();
    bool IsOpen() const { return writePointer != nullptr; }
    // Vertex to slot 0, colour to 1, normal to 2, texture coordinates 0 to 3 to slots 4 to 7.
    static ChannelAssigns MakeDefaultChannels();

    GfxDevice& device;
    ChannelAssigns channels;
    ChannelAssigns defaultChannels;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* quadIndexBuffer = nullptr;
    uint8_t* writePointer = nullptr; // null: no primitive open
    ImmediateVertex current;
    ImmediateVertex saved;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    int vertexCount = 0;
    bool useSharedDynamicVBO = false;

private:
    void OpenChunk();
    void DrawChunk();
    VertexDeclaration* GetDeclaration() const;
    bool EnsureQuadIndexBuffer();
};
