#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Mesh/Mesh.h"

// Channel values of a mesh as floats (dimension per vertex), converted from the channel's format.
std::vector<float> ReadChannelFloats(const Mesh& mesh, int channel, uint8_t dimension);
// Gives the mesh the channel as float × dimension and writes the values (dimension per vertex).
void WriteChannelFloats(Mesh& mesh, int channel, uint8_t dimension, const std::vector<float>& values);
// The index buffer as 16-bit values.
std::vector<uint16_t> ReadIndices(const Mesh& mesh);

// A mesh of 6 vertices with every kind of content the stored form carries: positions, normals,
// tangents, two texture-coordinate sets (2 and 3 components), 8-bit colours, two triangle submeshes,
// skin, two bind poses, bone-name hashes, blend shapes with two channels, bounds and usage flags.
void FillSampleMesh(Mesh& mesh);
