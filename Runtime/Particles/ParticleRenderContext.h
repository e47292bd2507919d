#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class ChannelAssigns;
class ParticleSystemRenderer;
struct ParticleBuffer;
struct ParticleAppearance;

// What one draw of a particle renderer computes once and the vertex writers read. Drawing only.
struct ParticleRenderContext
{
    Matrix4x4f viewMatrix;            // the device's view matrix when the draw started
    Matrix4x4f modelView;             // viewMatrix x the storage's local-to-world
    Matrix4x4f inverseView;           // affine inverse of viewMatrix
    Matrix4x4f localToWorld;          // of a local-space system drawn from its own storage, else identity
    Vector3f cameraVelocityView{0.0f, 0.0f, 0.0f};
    const ParticleSystemRenderer* renderer = nullptr;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    float tileCount = 1.0f;
    float inverseTilesX = 1.0f;
    float inverseTilesY = 1.0f;
    float maxSizeScale = 0.0f;
    float maxSizeOffset = -1.0f; // negative: no limit
    Vector3f axisA{0.0f, 0.0f, 0.0f};
    Vector3f axisB{0.0f, 0.0f, 0.0f};
    bool hasFrames = false;
    float cornerNormalFactor = 0.0f;
    Vector3f baseNormal{0.0f, 0.0f, 0.0f};
};

// Writes four quad vertices (52 bytes each) per particle of [first, first + count) into output.
void GenerateQuads(const ParticleRenderContext& context, const ParticleBuffer& storage, const ParticleAppearance& appearance,
                   void* output, size_t first, size_t count, int32_t renderMode);

// The mesh render mode's part of a draw: the cached meshes copied per particle into chunks of the
// device's shared dynamic buffer.
void DrawMeshParticles(const ParticleRenderContext& context, const ParticleSystemRenderer& renderer, const ChannelAssigns& channels,
                       const ParticleBuffer& storage, const ParticleAppearance& appearance, size_t n);
