/*
 * Draws discs around lights as camera-facing fans, batched into one dynamic triangle strip per
 * render. AddHalo hands out a handle, UpdateHalo and RemoveHalo find their entry by it, and
 * PostLoad lists the manager with the camera registry until ReleaseBeforeDestroy takes it off.
 * RenderRenderable moves the stored positions into view space, skips halos that are too near or on
 * a layer outside the culling mask, fades colours through ComputeHaloColor and draws with identity
 * matrices.
 */
#include "Runtime/Camera/Effects/HaloManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTexture.h"

using Quarn::Material;

QUARN_IMPLEMENT_OBJECT_CLASS(HaloManager, kConcreteClass);

namespace
{
constexpr uint32_t kHaloHiddenFlags = 61;
// Position, colour, first texture coordinate.
constexpr uint32_t kHaloChannelMask = 13;

CachedVertexFormatHandle g_HaloVertexFormat{kHaloChannelMask, nullptr};
// The halo material by instance ID, made on the first draw and kept for the run.
int32_t g_HaloMaterial = 0;

// Written straight into the buffer chunk, with sizeof as the stride: 12 bytes of position, 4 of
// colour, 8 of texture coordinate.
struct HaloVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24, "halo vertices are 24 bytes");

Material* HaloMaterial()
{
    // An ID that is 0 or no longer names a material fails the cast, and the material is made again
    // below.
    if (auto* existing = dynamic_cast<Material*>(InstanceIDMapFind(g_HaloMaterial)))
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName("Hidden/Internal-Halo") : nullptr;
    Material* material = shader != nullptr ? Material::NewForShader(shader, kHaloHiddenFlags) : nullptr;
    // A failed lookup stores 0, so the next draw tries again.
    g_HaloMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

HaloManager::HaloManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode), m_Halos(kMemRenderer) {}

HaloManager::~HaloManager() = default;

void HaloManager::ReleaseBeforeDestroy()
{
    // The registry holds a plain pointer to this manager, so it has to go before the object does.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveRenderable(this);
    Super::ReleaseBeforeDestroy();
}

void HaloManager::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (CameraRegistry* registry = GetCameraRegistryPtr())
    {
        // A second load of the same manager is listed once.
        registry->RemoveRenderable(this);
        registry->AddRenderable(this, kHaloQueue);
    }
}

int32_t HaloManager::AddHalo()
{
    Halo halo;
    // Appending last plus one and erasing in place keep the handles ascending, so no two listed
    // halos share one: with 1, 2, 3 and 2 removed, the next is 4.
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int32_t handle, ColorRGBA32 color, uint32_t layers, const Vector3f& position, float size)
{
    for (Halo& halo : m_Halos)
    {
        if (halo.handle != handle)
            continue;
        halo.color = color;
        halo.layers = layers;
        halo.position = position;
        halo.size = size;
        return;
    }
}

void HaloManager::RemoveHalo(int32_t handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        if (m_Halos[i].handle == handle)
        {
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
    }
}

ColorRGBA32 HaloManager::ComputeHaloColor(ColorRGBA32 color, float z, float r, bool linear)
{
    // From two radii on the colour stays as it is, which meets the factor 256 reached there.
    // Radius 5 at z -7.5 gives f = 129, so a channel of 200 becomes 100. For radius 0 the drawing
    // code passes z at or below 0, which fails this test and keeps the division from running.
    if (z > -2.0f * r)
    {
        // 1 at one radius in front of the camera, 256 at two.
        const int f = std::clamp(1 + int(-255.0f * z / r - 255.0f + 0.5f), 1, 256);
        color = ColorRGBA32(uint8_t(color.r * f / 256), uint8_t(color.g * f / 256), uint8_t(color.b * f / 256), uint8_t(color.a * f / 256));
    }
    // Conversion comes after the fade, so the fade works on the stored gamma values; alpha is
    // never converted.
    if (linear)
    {
        const ColorRGBAf unpacked(GammaToLinearSpace(float(color.r) / 255.0f), GammaToLinearSpace(float(color.g) / 255.0f),
                                  GammaToLinearSpace(float(color.b) / 255.0f), float(color.a) / 255.0f);
        color = PackColorRGBA32(unpacked);
    }
    return color;
}

void HaloManager::RenderRenderable(const CullResults& cullResults, GlobalShaderState& passContext)
{
    // Reset before the early returns, so a render that draws nothing reports 0.
    m_DrawnCount = 0;
    if (m_Halos.empty() || cullResults.replacementShader != nullptr)
        return;
    Material* material = HaloMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    const CameraRegistry* registry = GetCameraRegistryPtr();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    DynamicVBO* vbo = device != nullptr ? device->GetSharedDynamicVBO() : nullptr;
    if (shader == nullptr || camera == nullptr || vbo == nullptr)
        return;
    // The limit counts listed halos, not visible ones: entries past the first 3120 are left out
    // even when earlier ones are skipped.
    const size_t count = std::min(m_Halos.size(), size_t(kMaxHalos));
    void* vertices = nullptr;
    void* indices = nullptr;
    // Room is reserved for the worst case, every halo visible; ReleaseChunk later states how many
    // vertices were really written.
    if (!vbo->GetChunk(sizeof(HaloVertex), uint32_t(count * kVerticesPerHalo), 0, kPrimitiveTriangleStrip, &vertices, &indices))
        return;

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const uint32_t mask = camera->GetCullingMask();
    const bool linear = GetActiveColorSpace() == 1;
    auto* out = static_cast<HaloVertex*>(vertices);
    int emitted = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Halo& halo = m_Halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(halo.position);
        const float r = halo.size;
        // View space looks down negative z, so a halo closer than one radius is skipped: radius 2
        // is drawn at z -2 but not at -1.5. The negated form also drops a NaN depth.
        if (!(p.z <= -r) || (halo.layers & mask) == 0)
            continue;
        const ColorRGBA32 color = ComputeHaloColor(halo.color, p.z, r, linear);
        // The centre sits a third of a radius nearer the camera than the rim, making a shallow
        // cone; at the nearest allowed depth it is still in front of the camera.
        const HaloVertex centre{p.x, p.y, p.z + r * 0.333f, color, 0.5f, 0.5f};
        const HaloVertex rim[9] = {
            {p.x - r, p.y, p.z, color, 0.0f, 0.5f},     {p.x - r, p.y - r, p.z, color, 0.0f, 0.0f}, {p.x, p.y - r, p.z, color, 0.5f, 0.0f},
            {p.x + r, p.y - r, p.z, color, 1.0f, 0.0f}, {p.x + r, p.y, p.z, color, 1.0f, 0.5f},     {p.x + r, p.y + r, p.z, color, 1.0f, 1.0f},
            {p.x, p.y + r, p.z, color, 0.5f, 1.0f},     {p.x - r, p.y + r, p.z, color, 0.0f, 1.0f}, {p.x - r, p.y, p.z, color, 0.0f, 0.5f},
        };
        // C C R1 C R2 ... C R9 C C: one strip over all halos, joined by degenerate triangles.
        *out++ = centre;
        // The first and last rim points coincide and close the fan, giving eight visible
        // triangles. One leading centre, nine pairs and two trailing centres make the 21 vertices
        // of kVerticesPerHalo.
        for (const HaloVertex& point : rim)
        {
            *out++ = centre;
            *out++ = point;
        }
        *out++ = centre;
        *out++ = centre;
        ++emitted;
    }
    vbo->ReleaseChunk(uint32_t(emitted * kVerticesPerHalo), 0);

    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetViewMatrix(Matrix4x4f::identity);
    // The vertices are in view space, so the world matrix goes to the identity as well: left as the last
    // draw set it, that object's transform would move and scale every halo away from its light.
    device->SetWorldMatrix(Matrix4x4f::identity);
    if (const ChannelAssigns* channels = material->SetPass(0, passContext, shader->GetActiveSubShaderIndex()))
    {
        VertexFormat* format = GetCachedVertexFormat(g_HaloVertexFormat);
        // Only channels that the pass reads and HaloVertex also holds go into the declaration.
        VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels->GetSourceMask() & kHaloChannelMask, nullptr) : nullptr;
        vbo->DrawChunk(*channels, declaration);
        m_DrawnCount = emitted;
    }
    // Restored even when SetPass gave no channels, so later draws find the matrices they had.
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

HaloManager* GetHaloManager() { return dynamic_cast<HaloManager*>(GetGlobalManager(kHaloManagerSlot)); }
