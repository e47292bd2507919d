/*
 * Fades lens flares in and out per camera and draws them as textured quads in view space. A
 * FlareLayer registers its object's camera with the FlareManager, which keeps one table of flares
 * and, for each registered camera, an array of visibilities indexed by the same handle.
 * RenderFlares takes the current camera, advances its visibilities, then passes each visible flare
 * to DrawFlare. There the Flare asset supplies the elements and, through GetCell, the part of the
 * texture each one shows. The flare table and the camera arrays must stay in step, so slots are
 * reused but never erased.
 */
#include "Runtime/Camera/Effects/Flare.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/SegmentBounds.h"

using Quarn::Material;

QUARN_IMPLEMENT_OBJECT_CLASS(Flare, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(FlareLayer, kConcreteClass);

namespace
{
constexpr uint32_t kFlareEditorFlags = 0x800;
constexpr uint32_t kFlareHiddenFlags = 61;
// Position, colour, first texture coordinate.
constexpr uint32_t kFlareChannelMask = 13;
// A ray towards a directional light's flare reaches this far.
constexpr float kFlareDirectionalRayLength = 10000.0f;

LabelledStatic<FlareManager> g_FlareManager(kMemRenderer, "Camera", "FlareManager", kCreateOnFirstUse);
CachedVertexFormatHandle g_FlareVertexFormat{kFlareChannelMask, nullptr};
// Stays negative until the first FlareManager registers the name, and is shared by any later one.
int32_t g_FlareTextureProperty = -1;

struct FlareVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// 12 bytes of position, 4 of packed colour and 8 of texture coordinates. The size is passed to
// GetChunk as the vertex stride, so padding would misplace every vertex after the first.
static_assert(sizeof(FlareVertex) == 24, "flare vertices are 24 bytes");

// The packed colour with r, g and b taken from sRGB to linear, for a linear project.
ColorRGBA32 FlareToLinear(ColorRGBA32 color)
{
    // Alpha is a coverage value and skips the curve. A channel of 128 is about 0.502 in sRGB and
    // 0.216 in linear, which packs to about 55.
    const ColorRGBAf unpacked(GammaToLinearSpace(float(color.r) / 255.0f), GammaToLinearSpace(float(color.g) / 255.0f),
                              GammaToLinearSpace(float(color.b) / 255.0f), float(color.a) / 255.0f);
    return PackColorRGBA32(unpacked);
}

// Whether the segment hits a collider on the mask. The type information of IRaycast lives with the
// physics module, which stands above the cameras: the sanitizer's check of the virtual call would tie
// every program with cameras to it, so this one call goes unchecked (the interface comes from
// GetIRaycast, which only ever holds the physics module's).
__attribute__((no_sanitize("vptr"))) bool FlareSegmentHits(IRaycast& raycast, const SegmentRecord& segment, int32_t mask)
{
    RaycastSegmentHit hit{};
    return raycast.RaycastBatch(&segment, 1, &hit, mask, false) > 0;
}

// The caller keeps an instance ID, not a pointer, so a material that no longer resolves is simply
// made again. On failure the ID becomes 0 and the next call tries once more.
Material* FlareMaterial(int32_t& instanceID)
{
    if (auto* existing = dynamic_cast<Material*>(InstanceIDMapFind(instanceID)))
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName("Hidden/Internal-Flare") : nullptr;
    Material* material = shader != nullptr ? Material::NewForShader(shader, kFlareHiddenFlags) : nullptr;
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

template<class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", kFlareEditorFlags);
    transfer.Transfer(m_Position, "m_Position", kFlareEditorFlags);
    transfer.Transfer(m_Size, "m_Size", kFlareEditorFlags);
    transfer.Transfer(m_Color, "m_Color", kFlareEditorFlags);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

Flare::Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Flare::~Flare() = default;

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remapping pass visits the texture alone, because it is the one object reference among
    // these fields; elements hold only numbers, colours and switches.
    if (transfer.IsRemapping())
    {
        transfer.Transfer(m_FlareTexture, "m_FlareTexture", kFlareEditorFlags);
        return;
    }
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kFlareEditorFlags);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", kFlareEditorFlags);
    transfer.Transfer(m_Elements, "m_Elements", kFlareEditorFlags);
    transfer.Transfer(m_UseFog, "m_UseFog");
}
IMPLEMENT_TRANSFER_PASSES(Flare)

void Flare::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
    m_TextureLayout = 0;
}

void Flare::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // -1 marks the half texels as not yet computed. Loading may have changed the texture, so the
    // cached sizes are dropped and the next GetHalfTexelU or GetHalfTexelV works them out again.
    m_HalfTexelU = m_HalfTexelV = -1.0f;
}

void Flare::SetTextureID(int32_t texture)
{
    m_FlareTexture.SetInstanceID(texture);
    m_HalfTexelU = m_HalfTexelV = -1.0f;
}

// Without a texture both insets become 0, which counts as a computed result: it stays until
// SetTextureID or PostLoad puts the -1 back.
void Flare::ComputeHalfTexel()
{
    const Texture* texture = dynamic_cast<Texture*>(ResolvePPtr(m_FlareTexture.GetInstanceID()));
    m_HalfTexelU = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
    m_HalfTexelV = texture != nullptr ? 0.5f * texture->GetTexelSizeY() : 0.0f;
}

float Flare::GetHalfTexelU()
{
    if (m_HalfTexelU == -1.0f)
        ComputeHalfTexel();
    return m_HalfTexelU;
}

float Flare::GetHalfTexelV()
{
    // Testing the U value covers both, since the two are always set and reset together.
    if (m_HalfTexelU == -1.0f)
        ComputeHalfTexel();
    return m_HalfTexelV;
}

// Cells are given with v growing downwards from the top of the image; DrawFlare flips it. The
// half-texel inset keeps texture filtering from blending in the neighbouring cell. A negative
// layout matches no branch and leaves the whole texture, without inset.
void Flare::GetCell(uint32_t k, float& uMin, float& uMax, float& vMin, float& vMax)
{
    const float w = GetHalfTexelU();
    const float h = GetHalfTexelV();
    const int32_t layout = m_TextureLayout;
    uMin = vMin = 0.0f;
    uMax = vMax = 1.0f;
    if (layout == 0)
    {
        if (k == 0)
        {
            uMin = w, uMax = 1.0f - w, vMin = h, vMax = 0.5f - h;
            return;
        }
        // Cell 0 fills one half of the texture, and cells 1 to 4 form a two by two grid in the
        // other. For k = 4, col is 1 and row is 1, giving u from 0.5 to 1 and v from 0.75 to 1
        // before the inset.
        const float col = float((k - 1) % 2);
        const float row = float((k - 1) / 2);
        uMin = col * 0.5f + w, uMax = (col + 1.0f) * 0.5f - w;
        vMin = 0.5f + row * 0.25f + h, vMax = 0.5f + (row + 1.0f) * 0.25f - h;
    }
    else if (layout == 1)
    {
        if (k == 0)
            uMin = 0.0f, uMax = 1.0f - w, vMin = 0.0f, vMax = 0.5f - h;
        else if (k == 1)
            uMin = 0.0f, uMax = 0.5f - w, vMin = 0.5f, vMax = 0.75f - h;
        else if (k == 2)
            uMin = 0.0f, uMax = 0.5f - w, vMin = 0.75f, vMax = 1.0f - h;
        else
        {
            // Cells from 3 on are a quarter wide and an eighth high, two to a row, in the quadrant
            // beside cells 1 and 2. For k = 6, col is 1 and row is 1, giving u from 0.75 to 1 and
            // v from 0.625 to 0.75 before the inset.
            const float col = float((k - 3) % 2);
            const float row = float((k - 3) / 2);
            uMin = 0.5f + col * 0.25f + w, uMax = 0.5f + (col + 1.0f) * 0.25f - w;
            vMin = 0.5f + row * 0.125f + h, vMax = 0.5f + (row + 1.0f) * 0.125f - h;
        }
    }
    else if (layout >= 2)
    {
        // Layout n is a square grid with n - 1 cells on a side. Layout 4 is three by three, so k =
        // 5 falls in column 2, row 1. Layout 2 is a single cell, and starting the branch there
        // keeps the divisor above zero.
        const uint32_t cells = uint32_t(layout - 1);
        const float n = float(cells);
        const float col = float(k % cells);
        const float row = float(k / cells);
        uMin = col / n + w, uMax = (col + 1.0f) / n - w;
        vMin = row / n + h, vMax = (row + 1.0f) / n - h;
    }
}

FlareLayer::FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

FlareLayer::~FlareLayer() = default;

// An object without a camera passes null on, which AddCamera ignores.
void FlareLayer::JoinManagers()
{
    GameObject* gameObject = GetGameObjectPtr();
    GetFlareManager().AddCamera(gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->FindComponentOfClass(ClassIDs::Camera)) : nullptr);
}

void FlareLayer::LeaveManagers()
{
    GameObject* gameObject = GetGameObjectPtr();
    // Uses the pointer getter so that leaving does not create a manager merely to remove a camera
    // from it.
    if (FlareManager* manager = GetFlareManagerPtr())
        manager->RemoveCamera(gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->FindComponentOfClass(ClassIDs::Camera)) : nullptr);
}

FlareManager& GetFlareManager() { return g_FlareManager.GetOrCreate(); }
FlareManager* GetFlareManagerPtr() { return g_FlareManager.Get(); }

// Looks only at the component and its enabled state; whether the manager has the camera registered
// is HasCamera's answer.
bool CameraHasFlareLayer(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    const auto* layer = gameObject != nullptr ? dynamic_cast<Behaviour*>(gameObject->FindComponentOfClass(ClassIDs::FlareLayer)) : nullptr;
    return layer != nullptr && layer->GetEnabled();
}

FlareManager::FlareManager() : m_Flares(kMemRenderer)
{
    if (g_FlareTextureProperty < 0)
        RegisterPropertyName(&g_FlareTextureProperty, "_FlareTexture");
}

FlareManager::~FlareManager() = default;

// The handle is the slot index. The first free slot is reused before the table grows, and its
// visibility is zeroed for every camera so the new flare does not inherit the old one's fade. This
// only reserves the slot; its data comes through UpdateFlare.
int32_t FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (m_Flares[i].used)
            continue;
        m_Flares[i].used = true;
        for (auto& camera : m_Cameras)
            camera.second[i] = 0.0f;
        return int32_t(i);
    }
    // The table and every camera's array grow together, which keeps one handle valid for both.
    m_Flares.push_back(FlareEntry());
    for (auto& camera : m_Cameras)
        camera.second.push_back(0.0f);
    return int32_t(m_Flares.size() - 1);
}

// The brightness set here is the flare's own strength. The visibility each camera has faded to is
// kept apart, so moving or recolouring a flare does not restart its fade.
void FlareManager::UpdateFlare(int32_t handle, int32_t flare, const Vector3f& position, bool directional, const ColorRGBAf& color,
                               int32_t layerBit, uint32_t ignoreLayers, float brightness, float fadeSpeed)
{
    if (handle < 0 || size_t(handle) >= m_Flares.size())
        return;
    FlareEntry& entry = m_Flares[size_t(handle)];
    entry.flare = flare;
    entry.position = position;
    entry.directional = directional;
    entry.color = color;
    entry.layerBit = layerBit;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
}

// The slot is only marked free, because erasing it would shift the later handles. After removing 1
// from handles 0, 1 and 2, handle 2 still works and the next AddFlare returns 1.
void FlareManager::RemoveFlare(int32_t handle)
{
    if (handle >= 0 && size_t(handle) < m_Flares.size())
        m_Flares[size_t(handle)].used = false;
}

void FlareManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    dynamic_array<float>& brightness = m_Cameras[camera->GetInstanceID()];
    // Adding a camera again restarts it: clearing first makes the resize write zeros throughout,
    // so its flares fade in from nothing.
    brightness.clear();
    brightness.resize_initialized(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera* camera)
{
    if (camera != nullptr)
        m_Cameras.erase(camera->GetInstanceID());
}

bool FlareManager::HasCamera(const Camera& camera) const { return m_Cameras.count(camera.GetInstanceID()) != 0; }

float FlareManager::GetBrightness(const Camera& camera, int32_t handle) const
{
    auto found = m_Cameras.find(camera.GetInstanceID());
    if (found == m_Cameras.end() || handle < 0 || size_t(handle) >= found->second.size())
        return 0.0f;
    return found->second[size_t(handle)];
}

void FlareManager::UpdateVisibility(Camera& camera)
{
    const TimeManager* time = GetTimeManager();
    // Without a time manager the step is zero and the visibilities stand still. RenderFlares calls
    // this, so a camera's fade advances with each of its flare renders.
    UpdateVisibility(camera, time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void FlareManager::UpdateVisibility(Camera& camera, float deltaTime)
{
    auto found = m_Cameras.find(camera.GetInstanceID());
    if (found == m_Cameras.end() || m_Flares.empty())
        return;
    dynamic_array<float>& brightness = found->second;
    if (brightness.size() < m_Flares.size())
        brightness.resize_initialized(m_Flares.size(), 0.0f);
    const Vector3f cameraPosition = camera.GetPosition();
    IRaycast* raycast = GetIRaycast();
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        if (!entry.used)
            continue;
        float& b = brightness[i];
        const float step = entry.fadeSpeed * deltaTime;
        float target = 0.0f;
        const Vector3f p = camera.WorldToViewportPoint(entry.directional ? cameraPosition + entry.position : entry.position);
        // The far limit applies to point flares alone; a directional flare has no real distance to
        // compare.
        const bool beyondFar = !entry.directional && p.z >= camera.GetFar();
        if (!beyondFar && p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f)
        {
            target = 1.0f;
            // With no physics interface nothing can block the flare, so lying inside the viewport
            // is enough.
            if (raycast != nullptr)
            {
                // A directional light's flare is tested along the light's way back, far out; a point's
                // up to the light itself.
                const Vector3f end = entry.directional ? cameraPosition - entry.position * kFlareDirectionalRayLength : entry.position;
                const SegmentRecord segment{0, {cameraPosition.x, cameraPosition.y, cameraPosition.z}, {end.x, end.y, end.z}};
                // The entry stores the layers to ignore, while the raycast wants the layers to
                // hit, hence the inversion.
                if (FlareSegmentHits(*raycast, segment, int32_t(~entry.ignoreLayers)))
                    target = 0.0f;
            }
        }
        // Fading out runs at half the speed of fading in, and the clamps stop it at 0 and 1. With
        // fadeSpeed 3 and 0.1 seconds the step is 0.3: visibility climbs 0.3, 0.6, 0.9, 1, then
        // falls by 0.15 a call.
        if (target > b)
            b = std::min(b + step, 1.0f);
        else if (target < b)
            b = std::max(b - step * 0.5f, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    // Reset before any early return, so a call that draws nothing reports zero.
    m_DrawnCount = 0;
    Material* material = FlareMaterial(m_Material);
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const CameraRegistry* registry = GetCameraRegistryPtr();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (shader == nullptr || camera == nullptr || device == nullptr)
        return;
    UpdateVisibility(*camera);
    auto found = m_Cameras.find(camera->GetInstanceID());
    // Leaves before the device matrices are touched, so there is nothing to restore.
    if (found == m_Cameras.end())
        return;
    const dynamic_array<float>& brightness = found->second;

    // The vertices are in view space. The world matrix is whatever the scene's last draw left, so it
    // goes to the identity for the flares too, and both come back afterwards.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    GlobalShaderState& context = GetGlobalShaderState();
    int32_t lastTexture = 0;
    const ChannelAssigns* channels = nullptr;
    for (size_t i = 0; i < m_Flares.size() && i < brightness.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        if (!entry.used || brightness[i] <= 0.0f)
            continue;
        auto* flare = dynamic_cast<Flare*>(ResolvePPtr(entry.flare));
        auto* texture = flare != nullptr ? dynamic_cast<Texture*>(ResolvePPtr(flare->GetTextureID())) : nullptr;
        if (texture == nullptr)
            continue;
        // A directional entry holds a direction, so it is rotated without translation, then
        // reversed and scaled to twice the near distance. A view-space direction of (0, 0, 1) with
        // near 0.3 gives an anchor of (0, 0, -0.6). The short distance does not enlarge the flare,
        // as DrawFlare scales the quads with z.
        const Vector3f anchor = entry.directional ? worldToCamera.MultiplyVector3(entry.position) * (-2.0f * camera->GetNear())
                                                  : worldToCamera.MultiplyPoint3(entry.position);
        // Consecutive flares with the same texture share one SetPass. The texture goes into the
        // global sheet first so that the pass is set up with it.
        if (texture->GetInstanceID() != lastTexture)
        {
            context.globalSheet.SetTexture(g_FlareTextureProperty, texture);
            channels = material->SetPass(0, context, shader->GetActiveSubShaderIndex());
            lastTexture = texture->GetInstanceID();
        }
        // The camera's faded visibility times the flare's own strength.
        if (channels != nullptr)
            DrawFlare(*flare, anchor, entry, channels, brightness[i] * entry.brightness);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void FlareManager::DrawFlare(Flare& flare, const Vector3f& anchor, const FlareEntry& entry, const ChannelAssigns* channels, float brightness)
{
    GfxDevice& device = GetGfxDevice();
    const float x = anchor.x;
    const float y = anchor.y;
    const float z = anchor.z;
    float dx = 1.0f;
    float dy = 0.0f;
    // Unit direction from the view axis to the anchor, for rotated elements. Close to the axis the
    // length nears zero, so the default (1, 0) stands in and the division is avoided.
    if (x * x + y * y > 1e-5f)
    {
        const float length = std::sqrt(x * x + y * y);
        dx = x / length;
        dy = y / length;
    }
    if (flare.GetUseFog())
        if (const RenderSettings* settings = GetRenderSettings())
            brightness *= 1.0f - settings->CalculateFogFactor(z);

    const std::vector<FlareElement>& elements = flare.GetElements();
    DynamicVBO* vbo = device.GetSharedDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Four vertices per element and no indices, since the chunk is drawn as quads. Nothing has
    // been acquired when this fails, so returning leaves no chunk open.
    if (elements.empty() || vbo == nullptr ||
        !vbo->GetChunk(sizeof(FlareVertex), uint32_t(4 * elements.size()), 0, kPrimitiveQuads, &vertices, &indices))
        return;
    // Element colours are scaled as sRGB values, so the brightness is brought to the same curve:
    // 0.5 becomes about 0.735. In a linear project FlareToLinear later undoes the curve on the
    // product.
    const float gamma = LinearToGammaSpace(brightness);
    const bool linear = GetActiveColorSpace() == 1;
    auto* out = static_cast<FlareVertex*>(vertices);
    for (const FlareElement& element : elements)
    {
        float uMin, uMax, vMin, vMax;
        flare.GetCell(element.m_ImageIndex, uMin, uMax, vMin, vMax);
        ColorRGBAf color = element.m_Color;
        // An element tinted by the light dims only if m_Fade is set; one with its own colour
        // always dims. Without m_Fade or m_Zoom a tinted element keeps its full look until
        // RenderFlares skips the flare at zero visibility.
        if (element.m_UseLightColor)
        {
            color = ColorRGBAf(color.r * entry.color.r, color.g * entry.color.g, color.b * entry.color.b, color.a * entry.color.a);
            if (element.m_Fade)
                color = color * gamma;
        }
        else
            color = color * gamma;
        ColorRGBA32 packed = PackColorRGBA32(color);
        if (linear)
            packed = FlareToLinear(packed);

        // Growing with z cancels the perspective division, so the flare covers the same part of
        // the screen at any distance. m_Size 10 at z = -5 gives -0.5.
        float size = element.m_Size * z * 0.01f;
        // Zoom uses the brightness itself, not its gamma-curved form, so half brightness means
        // half size.
        if (element.m_Zoom)
            size *= brightness;
        float a = size;
        float b = size;
        if (element.m_Rotate)
        {
            // (a, b) is the half diagonal of the quad. Unrotated it is (size, size), about 1.414
            // times size long, so the factor 1.4 keeps nearly the same size while turning one
            // diagonal along the direction to the anchor.
            a = size * 1.4f * dx;
            b = size * 1.4f * dy;
        }
        // Elements lie on the line through the anchor and the view axis: position 0 is at the
        // anchor, 1 on the axis, 2 mirrored beyond it. With x = 4, position 0.5 gives 2 and 1.5
        // gives -2.
        const float cx = (1.0f - element.m_Position) * x;
        const float cy = (1.0f - element.m_Position) * y;
        // When z is negative so is size, and cx - a then lies to the right of the centre. This
        // corner therefore takes uMax, which keeps the image from being mirrored; 1 - v turns the
        // top-down cell into bottom-up coordinates.
        out[0] = FlareVertex{cx - a, cy - b, z, packed, uMax, 1.0f - vMin};
        out[1] = FlareVertex{cx + b, cy - a, z, packed, uMin, 1.0f - vMin};
        out[2] = FlareVertex{cx + a, cy + b, z, packed, uMin, 1.0f - vMax};
        out[3] = FlareVertex{cx - b, cy + a, z, packed, uMax, 1.0f - vMax};
        out += 4;
    }
    // The chunk is released with the full vertex count before it is drawn; the loop has filled
    // exactly four vertices for each element.
    vbo->ReleaseChunk(uint32_t(4 * elements.size()), 0);
    VertexFormat* format = GetCachedVertexFormat(g_FlareVertexFormat);
    // The declaration covers only channels that the pass reads and FlareVertex supplies.
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels->GetSourceMask() & kFlareChannelMask, nullptr) : nullptr;
    vbo->DrawChunk(*channels, declaration);
    ++m_DrawnCount;
}
