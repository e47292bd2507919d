#pragma once
#include <cstdint>

#include "Runtime/Math/ColorRGBA32.h"

class ChannelAssigns;
class DynamicVBO;
namespace Quarn
{
class Material;
}
using Quarn::Material;
class Shader;
class VertexDeclaration;

// The textured quads of the screen-space GUI and the immediate-mode GUI: position, colour and the first
// texture coordinate (channel mask 13), 24 bytes a vertex, written straight into the device's shared
// dynamic vertex buffer. Main thread.

// The vertex channels of a GUI quad: position, colour and texture coordinate 0.
constexpr uint32_t kGUIQuadChannelMask = 13;

// The four columns (x with their u) and the four rows (y with their v) of a nine-slice quad, outer edges
// first and last; the inner ones leave the unscaled borders.
struct GUIQuadGrid
{
    float x[4];
    float u[4];
    float y[4];
    float v[4];
};

// Writes the quad into the buffer: the one quad of the outer corners (4 vertices, 6 indices) when simple,
// else the 4 x 4 grid (16 vertices, 54 indices). False, drawing nothing, when the buffer cannot be had.
bool FillGUIQuadChunk(DynamicVBO& vbo, const GUIQuadGrid& grid, ColorRGBA32 color, bool simple);
// The device's declaration of the GUI quad layout for the channels a pass reads.
VertexDeclaration* GetGUIQuadDeclaration(const ChannelAssigns& channels);
// Draws the filled chunk once per pass of the material (each pass counted as a set-pass call).
void DrawGUIQuadChunk(DynamicVBO& vbo, Material& material);

// The GUI texture shader "Internal-GUITexture.shader" and its one material (hide flags 61), made on first
// use by any GUI texture or immediate GUI texture draw; null when the built-in resources lack the shader.
Material* GetGUITextureMaterial();
Shader* GetGUITextureShader();
