#include "Runtime/Camera/Skybox.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
struct SkyboxCubeVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(SkyboxCubeVertex) == kSkyboxCubeStride, "cube vertices are 24 bytes");

struct SkySphereVertex
{
    float position[3];
    uint8_t color[4];
    float uv[3];
};
static_assert(sizeof(SkySphereVertex) == kSkySphereStride, "sphere vertices are 28 bytes");

SkyboxCubeVertex g_SkyboxCubeVertices[kSkyboxCubeVertexCount];
bool g_SkyboxCubeVerticesReady = false;

// The buffers belong to the device they were made on; a device switch goes through
// ReleaseSkyboxBuffers (shutdown) before the next device draws.
VertexBuffer* g_SkyboxCubeBuffer = nullptr;
VertexBuffer* g_SkySphereBuffer = nullptr;
uint32_t g_SkySphereVertexCount = 0;

// The uv of the six vertices of every face, in vertex order: two triangles over the unit square.
constexpr float kSkyboxFaceUV[6][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};

// The corner of face f at uv (u, v), with s = 2u - 1 and t = 2v - 1 in [-1, 1]: each face is laid out
// as seen from the centre, u to the right and v up.
void SkyboxFaceCorner(int face, float s, float t, float out[3])
{
    switch (face)
    {
    case 0: out[0] = s, out[1] = t, out[2] = 1.0f; break;   // +z: right is +x
    case 1: out[0] = -s, out[1] = t, out[2] = -1.0f; break; // -z: right is -x
    case 2: out[0] = 1.0f, out[1] = t, out[2] = -s; break;  // +x: right is -z
    case 3: out[0] = -1.0f, out[1] = t, out[2] = s; break;  // -x: right is +z
    case 4: out[0] = s, out[1] = 1.0f, out[2] = -t; break;  // +y: up is -z
    default: out[0] = s, out[1] = -1.0f, out[2] = t; break; // -y: up is +z
    }
}

void SkyboxChannels(uint32_t uvDimension, ChannelInfo channels[kShaderChannelCount])
{
    for (int i = 0; i < kShaderChannelCount; ++i)
        channels[i] = ChannelInfo();
    channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, static_cast<uint8_t>(uvDimension)};
}

VertexFormat* SkyboxVertexFormat(uint32_t uvDimension)
{
    ChannelInfo channels[kShaderChannelCount];
    SkyboxChannels(uvDimension, channels);
    return GetMeshVertexFormatManager().FindOrCreate(channels);
}

VertexBuffer* SkyboxCubeBuffer(GfxDevice& device)
{
    if (g_SkyboxCubeBuffer == nullptr)
    {
        InitSkyboxCubeVertices();
        g_SkyboxCubeBuffer = device.CreateVertexBuffer();
        if (g_SkyboxCubeBuffer != nullptr)
            device.UpdateVertexBuffer(g_SkyboxCubeBuffer, 0, 0, sizeof(g_SkyboxCubeVertices), g_SkyboxCubeVertices, 1);
    }
    return g_SkyboxCubeBuffer;
}

VertexBuffer* SkySphereBuffer(GfxDevice& device)
{
    if (g_SkySphereBuffer == nullptr)
    {
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        BuildSkySphereTriangles(positions);
        dynamic_array<SkySphereVertex> vertices(kMemTempAlloc);
        vertices.resize_uninitialized(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const Vector3f& p = positions[i];
            SkySphereVertex& v = vertices[i];
            v.position[0] = v.uv[0] = p.x;
            v.position[1] = v.uv[1] = p.y;
            v.position[2] = v.uv[2] = p.z;
            std::memset(v.color, 255, sizeof(v.color));
        }
        g_SkySphereBuffer = device.CreateVertexBuffer();
        if (g_SkySphereBuffer == nullptr)
            return nullptr;
        device.UpdateVertexBuffer(g_SkySphereBuffer, 0, 0, vertices.size() * sizeof(SkySphereVertex), vertices.data(), 0);
        g_SkySphereVertexCount = static_cast<uint32_t>(vertices.size());
    }
    return g_SkySphereBuffer;
}

void SkyboxDrawVertices(GfxDevice& device, VertexBuffer* buffer, uint32_t stride, uint32_t uvDimension, uint32_t firstVertex,
                        uint32_t vertexCount, const ChannelAssigns& channels)
{
    VertexFormat* format = SkyboxVertexFormat(uvDimension);
    VertexDeclaration* declaration = format->GetVertexDeclaration(channels.GetSourceMask(), nullptr);
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = stride;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    device.DrawFromBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
}

const ShaderLang::SubShader* SkyboxActiveSubShader(const Shader* shader)
{
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
}

// Passes the device cannot run are taken out of a subshader when its shader is parsed, so the passes
// the active subshader still counts as valid are the usable ones. The sphere skips grab passes, which
// draw nothing.
bool SkyboxPassDrawable(const ShaderLang::SubShader& subShader, int pass, bool sphere)
{
    if (pass < 0 || pass >= subShader.validPassCount || static_cast<size_t>(pass) >= subShader.passes.size())
        return false;
    return !sphere || subShader.passes[static_cast<size_t>(pass)]->kind != ShaderLang::kPassGrab;
}

Vector3f SkySphereMidpoint(const Vector3f& a, const Vector3f& b) { return Normalize((a + b) * 0.5f); }

void SkySphereEmit(dynamic_array<Vector3f>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

void SkySphereSubdivide(const dynamic_array<Vector3f>& in, dynamic_array<Vector3f>& out)
{
    out.clear();
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[i + 1];
        const Vector3f& c = in[i + 2];
        const Vector3f ab = SkySphereMidpoint(a, b);
        const Vector3f bc = SkySphereMidpoint(b, c);
        const Vector3f ca = SkySphereMidpoint(c, a);
        SkySphereEmit(out, a, ab, ca);
        SkySphereEmit(out, ab, b, bc);
        SkySphereEmit(out, bc, ca, ab);
        SkySphereEmit(out, c, ca, bc);
    }
}

// Triangles lying wholly in the band |y| <= threshold are cut in three: the apex opposite the edge
// closest to level keeps a smaller triangle, and the quadrilateral under it is cut along its shorter
// diagonal. The winding stays the same.
void SkySphereSplitHorizon(const dynamic_array<Vector3f>& in, dynamic_array<Vector3f>& out, float threshold)
{
    out.clear();
    for (size_t i = 0; i + 2 < in.size(); i += 3)
    {
        const Vector3f& c0 = in[i];
        const Vector3f& c1 = in[i + 1];
        const Vector3f& c2 = in[i + 2];
        if (std::fabs(c0.y) > threshold || std::fabs(c1.y) > threshold || std::fabs(c2.y) > threshold)
        {
            SkySphereEmit(out, c0, c1, c2);
            continue;
        }
        const float d01 = std::fabs(c1.y - c0.y);
        const float d12 = std::fabs(c1.y - c2.y);
        const float d20 = std::fabs(c2.y - c0.y);
        Vector3f p0, p1, apex;
        if (d01 < d12 && d01 < d20)
            p0 = c0, p1 = c1, apex = c2;
        else if (d12 < d01 && d12 < d20)
            p0 = c1, p1 = c2, apex = c0;
        else
            p0 = c2, p1 = c0, apex = c1;
        const Vector3f m0 = SkySphereMidpoint(apex, p0);
        const Vector3f m1 = SkySphereMidpoint(apex, p1);
        SkySphereEmit(out, apex, m0, m1);
        if (SqrMagnitude(m1 - p0) > SqrMagnitude(m0 - p1))
        {
            SkySphereEmit(out, m0, p0, p1);
            SkySphereEmit(out, m1, m0, p1);
        }
        else
        {
            SkySphereEmit(out, m1, m0, p0);
            SkySphereEmit(out, m1, p0, p1);
        }
    }
}
} // namespace

void InitSkyboxCubeVertices()
{
    if (g_SkyboxCubeVerticesReady)
        return;
    for (int face = 0; face < kSkyboxFaceCount; ++face)
        for (int k = 0; k < 6; ++k)
        {
            SkyboxCubeVertex& v = g_SkyboxCubeVertices[face * 6 + k];
            const float u = kSkyboxFaceUV[k][0];
            const float w = kSkyboxFaceUV[k][1];
            SkyboxFaceCorner(face, 2.0f * u - 1.0f, 2.0f * w - 1.0f, v.position);
            std::memset(v.color, 255, sizeof(v.color));
            v.uv[0] = u;
            v.uv[1] = w;
        }
    g_SkyboxCubeVerticesReady = true;
}

void BuildSkySphereTriangles(dynamic_array<Vector3f>& positions)
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    dynamic_array<Vector3f> a(kMemTempAlloc);
    dynamic_array<Vector3f> b(kMemTempAlloc);
    SkySphereEmit(a, py, nz, px);
    SkySphereEmit(a, py, px, pz);
    SkySphereEmit(a, py, pz, nx);
    SkySphereEmit(a, py, nx, nz);
    SkySphereEmit(a, ny, px, nz);
    SkySphereEmit(a, ny, pz, px);
    SkySphereEmit(a, ny, nx, pz);
    SkySphereEmit(a, ny, nz, nx);
    for (int round = 0; round < 3; ++round)
    {
        SkySphereSubdivide(a, b);
        a.swap(b);
    }
    SkySphereSplitHorizon(a, b, 0.5f);
    SkySphereSplitHorizon(b, a, 0.25f);
    positions.assign(a.begin(), a.end());
}

void SetupSkyboxLighting(GfxDevice& device)
{
    const RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    ColorRGBAf color(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f direction(0.0f, 0.0f, -1.0f);
    if (sun != nullptr)
    {
        if (!IsRenderingReflectionProbe())
            color = sun->GetFinalColor();
        if (const Transform* transform = QueryTransform(sun->GetGameObject()))
            direction = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    }
    BuiltinParamValues& values = device.GetBuiltinParamValues();
    values.SetVector(kShaderVecLightColor0, Vector4f(color.r, color.g, color.b, color.a));
    values.SetVector(kShaderVecWorldSpaceLightPos0, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    device.SetFixedFunctionLightCount(0);
    // The zero harmonics go through the per-object state as every loop writes them, so shaders that
    // read ambient probe values see none.
    DrawBatcher batcher;
    batcher.Init(device, nullptr);
    ObjectSHState sh;
    sh.Init(batcher, nullptr);
}

void DrawSkyboxCubeFace(Quarn::Material& material, int face)
{
    if (face < 0 || face >= kSkyboxFaceCount)
        return;
    Shader* shader = material.GetShader();
    const ShaderLang::SubShader* subShader = SkyboxActiveSubShader(shader);
    if (subShader == nullptr || !SkyboxPassDrawable(*subShader, face, false))
        return;
    const ChannelAssigns* channels = material.SetPass(face, GetGlobalShaderState(), shader->GetActiveSubShaderIndex());
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    VertexBuffer* buffer = SkyboxCubeBuffer(device);
    if (buffer == nullptr)
        return;
    SkyboxDrawVertices(device, buffer, kSkyboxCubeStride, 2, static_cast<uint32_t>(face) * 6, 6, *channels);
}

void DrawSkySphere(Quarn::Material& material)
{
    Shader* shader = material.GetShader();
    const ShaderLang::SubShader* subShader = SkyboxActiveSubShader(shader);
    if (subShader == nullptr)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    GfxDevice& device = GetGfxDevice();
    const int passCount = material.GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        if (!SkyboxPassDrawable(*subShader, pass, true))
            continue;
        const ChannelAssigns* channels = material.SetPass(pass, GetGlobalShaderState(), subShaderIndex);
        if (channels == nullptr)
            continue;
        VertexBuffer* buffer = SkySphereBuffer(device);
        if (buffer == nullptr)
            return;
        SkyboxDrawVertices(device, buffer, kSkySphereStride, 3, 0, g_SkySphereVertexCount, *channels);
    }
}

void DrawSkybox(Quarn::Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    GfxMatrixScope matrices(device);
    Matrix4x4f world;
    if (camera.IsRenderingStereo())
    {
        // The cube's corners land at 0.99 x far; the eye's projection stays.
        const float scale = camera.GetFar() * 0.99f * 0.577350269f;
        world.SetScale(Vector3f(scale, scale, scale));
    }
    else
    {
        const float nearClip = 0.01f * camera.GetNear();
        const float farScale = 10.0f * camera.GetFar();
        Matrix4x4f projection;
        if (camera.GetOrthographic())
            projection.SetIdentity();
        else
            camera.GetImplicitProjectionWithNear(projection, nearClip);
        // An infinite far plane, pulled in slightly so the sky never fails the depth test at the far end.
        projection.Get(2, 2) = -0.999999f;
        projection.Get(3, 2) = -1.0f;
        projection.Get(2, 3) = -1.999999f * nearClip;
        device.SetProjectionMatrix(projection);
        world.SetScale(Vector3f(farScale, farScale, farScale));
    }
    world.SetPosition(camera.GetPosition());
    device.SetWorldMatrix(world);
    SetupSkyboxLighting(device);

    // Six passes are the six faces. (Shaders here have no switch that keeps a six-pass material on the
    // sphere.)
    if (material->GetPassCount() == kSkyboxFaceCount)
    {
        for (int face = 0; face < kSkyboxFaceCount; ++face)
            DrawSkyboxCubeFace(*material, face);
    }
    else
        DrawSkySphere(*material);
}

Quarn::Material* GetSkyboxComponentMaterial(const GameObject&) { return nullptr; }

bool HasSkyboxCubeBuffer() { return g_SkyboxCubeBuffer != nullptr; }
bool HasSkySphereBuffer() { return g_SkySphereBuffer != nullptr; }

void ReleaseSkyboxBuffers()
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->DeleteVertexBuffer(g_SkyboxCubeBuffer);
        device->DeleteVertexBuffer(g_SkySphereBuffer);
    }
    // Without a device the handles are forgotten too: the device that made them is gone with its
    // buffers, and keeping them would have the next device draw from freed buffers.
    g_SkyboxCubeBuffer = nullptr;
    g_SkySphereBuffer = nullptr;
    g_SkySphereVertexCount = 0;
}
