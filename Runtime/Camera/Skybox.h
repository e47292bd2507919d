#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class GameObject;
class GfxDevice;
namespace Quarn
{
class Material;
}

// The sky a camera with skybox clear flags draws after its opaque geometry: a six-sided cube (one
// material pass per face) or a subdivided unit sphere drawn with every pass, centred on the camera,
// scaled far out and projected with an infinite far plane so that it sits just inside the far end
// of the depth range. Both vertex buffers are made on first use and kept. Main thread only.

// The six cube faces in buffer order: +z, -z, +x, -x, +y, -y.
constexpr int kSkyboxFaceCount = 6;
// Vertices of the cube buffer: six per face, 24 bytes each (position, white colour, uv).
constexpr int kSkyboxCubeVertexCount = 36;
constexpr uint32_t kSkyboxCubeStride = 24;
// Vertices of the sphere buffer are 28 bytes: position, white colour, a 3-component uv (= position).
constexpr uint32_t kSkySphereStride = 28;
// Position, colour and texture coordinate 0.
constexpr uint32_t kSkyboxChannelMask = 13;

// Draws the sky with the material into the current target around the camera. No material: nothing.
// The device's world, view and projection matrices are the same afterwards.
void DrawSkybox(Quarn::Material* material, Camera& camera);

// The sun as the sky shaders see it: _LightColor0 = its final colour (black while a reflection probe
// renders, or without a sun) and _WorldSpaceLightPos0 = (the direction towards the sun, 0), i.e. the
// sun transform's -z axis ((0, 0, -1) without a sun); no fixed-function lights; ambient harmonics
// all zero.
void SetupSkyboxLighting(GfxDevice& device);

// One cube face (0..5) with the material's pass of the same index; nothing when the pass cannot be
// set. The device's matrices are the caller's.
void DrawSkyboxCubeFace(Quarn::Material& material, int face);
// The whole sphere once with each pass of the material that can draw it.
void DrawSkySphere(Quarn::Material& material);

// The sky material of a Skybox component on the camera's game object. The engine has no Skybox
// component class, so no game object carries one and the answer is null: the render settings'
// material is the sky.
Quarn::Material* GetSkyboxComponentMaterial(const GameObject& cameraObject);

// Frees both buffers on the device (the player's shutdown clean-up). Without a device they are only
// forgotten, since the device took them with it. The next sky draw makes them again.
void ReleaseSkyboxBuffers();
// Fills the cube's vertex table once (start-up, with the camera hooks); the first cube draw does it
// too when start-up did not.
void InitSkyboxCubeVertices();

// The sphere's triangles, three positions each, on the unit sphere: an octahedron subdivided three
// times, then triangles near the horizon split twice more so that the horizon stays smooth.
void BuildSkySphereTriangles(dynamic_array<Vector3f>& positions);

// Whether the current device holds the sky buffers (for tests of their lifetime).
bool HasSkyboxCubeBuffer();
bool HasSkySphereBuffer();
