/*
 * Writes GUI quads into a dynamic vertex buffer, draws the filled chunk with a material and
 * supplies the shared GUI texture material. The order is fill, then draw: FillGUIQuadChunk gets,
 * writes and releases the chunk, and DrawGUIQuadChunk issues a draw for each pass that yields
 * channel assignments. The vertex struct, the channel mask and the declaration must agree on one
 * layout. The material is looked up by instance ID at each request and made when that finds none.
 */
#include "Runtime/GUIElements/GUIQuad.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Copied into the buffer as it stands, so member order and size are part of the vertex layout: 12
// bytes of position, 4 of colour and 8 of texture coordinate give 24.
struct GUIQuadVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIQuadVertex) == 24, "GUI quad vertices are 24 bytes");

constexpr uint32_t kGUIQuadHideFlags = 61;

// The built-in objects are kept by instance ID, so that one destroyed with the engine's objects is made
// again at the next use.
int32_t g_GUITextureMaterialID = 0;

GUIQuadVertex GUIQuadMakeVertex(float x, float y, float u, float v, ColorRGBA32 color) { return GUIQuadVertex{x, y, 0.0f, color, u, v}; }
} // namespace

bool FillGUIQuadChunk(DynamicVBO& vbo, const GUIQuadGrid& grid, ColorRGBA32 color, bool simple)
{
    // A cell is two triangles, 6 indices; the 4 x 4 vertices enclose 3 x 3 cells, so the grid
    // needs 9 * 6 = 54.
    const uint32_t vertexCount = simple ? 4 : 16;
    const uint32_t indexCount = simple ? 6 : 54;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (!vbo.GetChunk(sizeof(GUIQuadVertex), vertexCount, indexCount, kPrimitiveTriangles, &vertexData, &indexData) ||
        vertexData == nullptr || indexData == nullptr)
        return false;
    auto* vertices = static_cast<GUIQuadVertex*>(vertexData);
    auto* indices = static_cast<uint16_t*>(indexData);
    if (simple)
    {
        // Entries 0 and 3 of each axis are the outer edges; the inner entries, and with them the
        // borders, are not read here.
        vertices[0] = GUIQuadMakeVertex(grid.x[0], grid.y[0], grid.u[0], grid.v[0], color);
        vertices[1] = GUIQuadMakeVertex(grid.x[3], grid.y[0], grid.u[3], grid.v[0], color);
        vertices[2] = GUIQuadMakeVertex(grid.x[0], grid.y[3], grid.u[0], grid.v[3], color);
        vertices[3] = GUIQuadMakeVertex(grid.x[3], grid.y[3], grid.u[3], grid.v[3], color);
        // The two triangles share the diagonal 1-2 and wind the same way as the grid's cells
        // below, so both forms face the same side.
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[i] = quad[i];
    }
    else
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                vertices[4 * row + column] = GUIQuadMakeVertex(grid.x[column], grid.y[row], grid.u[column], grid.v[row], color);
        int at = 0;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // The cell's first corner; the same column in the next row is 4 vertices on. The
                // centre cell (row 1, column 1) has i = 5 and gives the triangles 5, 9, 6 and 6,
                // 9, 10.
                const uint16_t i = static_cast<uint16_t>(4 * row + column);
                indices[at++] = i;
                indices[at++] = static_cast<uint16_t>(i + 4);
                indices[at++] = static_cast<uint16_t>(i + 1);
                indices[at++] = static_cast<uint16_t>(i + 1);
                indices[at++] = static_cast<uint16_t>(i + 4);
                indices[at++] = static_cast<uint16_t>(i + 5);
            }
    }
    vbo.ReleaseChunk(vertexCount, indexCount);
    return true;
}

VertexDeclaration* GetGUIQuadDeclaration(const ChannelAssigns& channels)
{
    VertexFormat* format = GetMeshVertexFormatManager().GetFormat(kGUIQuadChannelMask);
    // The source mask narrows the full layout to what the pass reads; the result is null when
    // there is no format for the mask.
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMask(), nullptr) : nullptr;
}

void DrawGUIQuadChunk(DynamicVBO& vbo, Material& material)
{
    GfxDevice& device = GetGfxDevice();
    Shader* shader = material.GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material.GetPassCount(); ++pass)
    {
        device.AddSetPassCall();
        const ChannelAssigns* channels = material.SetPass(pass, GetGlobalShaderState(), subShader);
        // A pass without channel assignments draws nothing, though it has already been counted
        // above.
        if (channels != nullptr)
            vbo.DrawChunk(*channels, GetGUIQuadDeclaration(*channels));
    }
}

Shader* GetGUITextureShader()
{
    Material* material = GetGUITextureMaterial();
    return material != nullptr ? material->GetShader() : nullptr;
}

Material* GetGUITextureMaterial()
{
    // Falls through to a new material when the stored ID finds none, as on the first call.
    if (auto* material = dynamic_cast<Material*>(InstanceIDMapFind(g_GUITextureMaterialID)))
        return material;
    auto* shader = dynamic_cast<Shader*>(GetDefaultResourceTable().Find(ClassIDs::Shader, "Internal-GUITexture.shader"));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::NewForShader(shader, kGUIQuadHideFlags);
    // If creation fails the ID returns to its initial 0, so the next call tries again.
    g_GUITextureMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
