/*
 * Shows the GI textures of one system over the camera's picture, with the renderer's bounds and UV
 * layout. A start-up callback creates the view and hooks its Draw into the camera; Draw picks a
 * system, rebuilds a cached texture when its content hash changes, and then draws the bounds box
 * and the overlay. Texture contents come from the albedo and emissive buffers, from the output
 * atlas, or from an input-lighting copy made by the update manager. Objects are kept by instance
 * ID and looked up again before use, because they can be destroyed between frames. The drawing
 * functions need a current camera or device state, which they put back afterwards.
 */
#include "Runtime/GI/GIDebugView.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIAtlasTextures.h"
#include "Runtime/GI/GICommands.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Time/TimeManager.h"

// Referenced by the player's link so that the view's start-up registration is kept.
extern "C" int g_QuarnGIDebugViewAnchor;
int g_QuarnGIDebugViewAnchor = 0;

namespace
{
GIDebugView* g_GIDebugView = nullptr;

// Creates the view if none exists and installs the camera hook. The lambda captures nothing and
// reads the global pointer at each call, so it draws nothing while there is no view.
void DebugViewStartup(void*)
{
    if (g_GIDebugView == nullptr)
        g_GIDebugView = new (AllocateWithLabel(sizeof(GIDebugView), kMemGI, alignof(GIDebugView), "", __LINE__)) GIDebugView();
    SetCameraGIDebugDrawer([] {
        if (g_GIDebugView != nullptr)
            g_GIDebugView->Draw();
    });
}
void DebugViewCleanup(void*)
{
    // The hook is removed before the view is destroyed, so the camera has no path left to an
    // object that is going away.
    SetCameraGIDebugDrawer(nullptr);
    if (g_GIDebugView == nullptr)
        return;
    g_GIDebugView->~GIDebugView();
    FreeWithLabel(g_GIDebugView, kMemGI);
    g_GIDebugView = nullptr;
}
// Constructing this static object registers both callbacks, so nothing else in the code has to
// create the view.
StartupCallbackRegistrar g_GIDebugViewRegistrar(&DebugViewStartup, &DebugViewCleanup);

const ColorRGBAf kDebugLineColour(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);
const ColorRGBAf kDebugBorderScaled(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kDebugBorderUnscaled(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);

// Copies the 16 bytes as they are, as DebugGuidOf does in the other direction, so a GUID turned
// into a hash and back is unchanged.
Hash128 DebugHashOf(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, &guid, 16);
    return hash;
}

const EnlightenSceneMapping* DebugSceneMapping()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

// Goes from system GUID to radiosity hash to the loaded data, since the data is filed under that
// hash. Callers must expect null, which is also the answer without a runtime manager.
RadiosityData* DebugRecord(const Geo::GeoGuid& system)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    return manager != nullptr ? manager->GetRadiosityData().FindSystemData(manager->GetRadiosityHash(system)) : nullptr;
}

// A material made once for the shader (hide flags 61) and kept, by instance ID: the player's shutdown
// destroys every object, and the next run makes it again. Null without the shader.
Quarn::Material* DebugMaterial(const char* shaderName, int32_t& slot)
{
    // The ID is resolved at each call, and a material that has been destroyed since is not found.
    // The slot is then cleared and refilled below; it stays 0 when the shader is missing, so the
    // next call tries again.
    if (auto* kept = slot != 0 ? dynamic_cast<Quarn::Material*>(InstanceIDMapFind(slot)) : nullptr)
        return kept;
    slot = 0;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName(shaderName) : nullptr;
    Quarn::Material* material = shader != nullptr ? Quarn::Material::NewForShader(shader, 61) : nullptr;
    if (material != nullptr)
        slot = material->GetInstanceID();
    return material;
}
int32_t g_DebugColourMaterial = 0;
int32_t g_DebugTextureMaterial = 0;
int32_t g_DebugUVMaterial = 0;

const ChannelAssigns* DebugColourPass(const ColorRGBAf& colour)
{
    Quarn::Material* material = DebugMaterial("Unlit/Color", g_DebugColourMaterial);
    if (material == nullptr)
        return nullptr;
    // The colour is set before the pass is applied so that the pass picks it up. The material is
    // shared by the border and the bounds box, which is why each use sets its own colour.
    material->SetColor(PropertyIDForName("_Color"), colour);
    return material->SetPass(0, GetGlobalShaderState(), material->GetShader()->GetActiveSubShaderIndex());
}

// A quad over the whole viewport, texture coordinates 0..1 (v = 0 at the top: the projection's y runs
// downwards).
void DebugQuad(const ChannelAssigns* channels, bool textured)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBeginPrimitive(kPrimitiveQuads, channels);
    device.ImmediateSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Counter-clockwise on screen under that projection, so that culled passes draw it too.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The corner values serve as both position and texture coordinate. The coordinate goes first
    // because, in immediate mode, a vertex takes the attributes current at the moment it is added.
    for (const auto& corner : corners)
    {
        if (textured)
            device.ImmediateSetTexCoordAllUnits(corner[0], corner[1], 0.0f);
        device.ImmediateAddVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEndAndDraw();
}

// A rectangle of the camera given from its top-left corner, as the device viewport wants it.
RectInt DebugDeviceRect(GfxDevice& device, const Rectf& cameraRect, const RectInt& fromTopLeft)
{
    // Converts a distance from the top into one from the bottom. For a camera with y 0 and height
    // 600, a rectangle 4 pixels from the top and 397 high starts at 600 - 4 - 397 = 199. The final
    // flip then adapts it to the current render target.
    const int32_t top = static_cast<int32_t>(cameraRect.y + cameraRect.height);
    RectInt rect{fromTopLeft.x, top - fromTopLeft.y - fromTopLeft.height, fromTopLeft.width, fromTopLeft.height};
    FlipRectToRenderTarget(device, rect);
    return rect;
}

// The terrain-chunk grid the system starts, when it starts one.
bool DebugChunkGrid(const EnlightenSceneMapping& mapping, int32_t systemIndex, int32_t& chunksX, int32_t& chunksY)
{
    // Matches the first system of a grid alone. Any other chunk of that grid gives false, leaves
    // the outputs untouched and is shown as a system of its own.
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
        if (chunks.firstSystemId == systemIndex && chunks.numChunksInX > 0 && chunks.numChunksInY > 0)
        {
            chunksX = chunks.numChunksInX;
            chunksY = chunks.numChunksInY;
            return true;
        }
    return false;
}

Geo::GeoGuid DebugGuidOf(const Hash128& hash)
{
    Geo::GeoGuid guid;
    std::memcpy(&guid, hash.bytes, 16);
    return guid;
}
} // namespace

GIDebugView* GetGIDebugView() { return g_GIDebugView; }

GIDebugView::~GIDebugView() { ReleaseTexture(); }

void GIDebugView::ReleaseTexture()
{
    // The shutdown may have destroyed it with every other object already.
    if (Object* texture = m_TextureID != 0 ? InstanceIDMapFind(m_TextureID) : nullptr)
        DestroyObjectNow(texture);
    m_Texture = nullptr;
    m_TextureID = 0;
}

// Moves the selection by step entries in the renderer list, wrapping at both ends. With 5 entries,
// index 4 and step 1 give 5, which wraps to 0; index 1 and step -7 give 1 - 2 = -1, which wraps to
// 4.
void GIDebugView::SelectSystem(int32_t step)
{
    const EnlightenSceneMapping* mapping = DebugSceneMapping();
    const int32_t n = mapping != nullptr ? static_cast<int32_t>(mapping->m_Renderers.size()) : 0;
    if (n == 0)
        return;
    int32_t index = m_Index + step % n;
    if (index >= n)
        index -= n;
    if (index < 0)
        index += n;
    // One wrap is not enough when the list has shrunk since the last selection: with 3 entries
    // left, an old index of 9 and step 1 give 10, then 7, and this clamp brings it to 2.
    index = index < 0 ? 0 : (index >= n ? n - 1 : index);
    m_Index = index;
    const EnlightenRendererInformation& entry = mapping->m_Renderers[static_cast<size_t>(index)];
    m_Renderer = entry.renderer.GetInstanceID();
    // The system is normally found through the renderer. An entry without a renderer falls back on
    // its own system index, which is checked against the list before use.
    m_System = DebugGuidOf(GetInputSystemHashForRenderer(*mapping, m_Renderer));
    if (m_Renderer == 0 && entry.systemId >= 0 && static_cast<size_t>(entry.systemId) < mapping->m_Systems.size())
        m_System = DebugGuidOf(mapping->m_Systems[static_cast<size_t>(entry.systemId)].inputSystemHash);
}

// Rebuilds the cached texture when the hash of system, kind and data version differs from the
// stored one. The new hash is stored even if extraction gave no texture, so a failure is not
// repeated each frame but waits until one of those inputs changes.
void GIDebugView::RefreshTexture()
{
    const Hash128 hash = GetGITextureHash(m_System, m_TextureKind);
    if (hash == m_TextureHash)
        return;
    ClearHash128(m_TextureHash);
    ReleaseTexture();
    m_Texture = ExtractGITexture(m_System, m_TextureKind);
    m_TextureID = m_Texture != nullptr ? m_Texture->GetInstanceID() : 0;
    m_TextureHash = hash;
}

void GIDebugView::Draw()
{
    if (!HasEnlightenRuntimeManager())
        return;
    if (m_AutoCycle && !m_Paused)
    {
        const TimeManager* time = GetTimeManager();
        const double now = time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
        // The next switch is counted from the current time, not from the missed deadline, so after
        // a long pause the view advances by one entry instead of racing through several.
        if (now > m_NextSwitch)
        {
            m_NextSwitch = now + m_Interval;
            SelectSystem(1);
        }
    }
    // Looking the renderer up by ID ends the drawing here once it has been destroyed, before any
    // texture work is done.
    Object* renderer = m_Renderer != 0 ? InstanceIDMapFind(m_Renderer) : nullptr;
    if (renderer == nullptr)
        return;
    RefreshTexture();
    // An unchanged hash makes RefreshTexture return early without looking at the object, so the
    // texture is resolved again in case it was destroyed in the meantime.
    m_Texture = m_TextureID != 0 ? dynamic_cast<Texture2D*>(InstanceIDMapFind(m_TextureID)) : nullptr;
    if (m_Texture == nullptr)
        return;
    // The filter mode belongs to the texture, so the view's choice is applied for this draw and
    // the former one is put back at the end.
    const int32_t filter = m_Texture->GetSettings().m_FilterMode;
    m_Texture->SetFilterMode(m_FilterMode);
    if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
        DrawBoundsBox(meshRenderer->GetTransformInfo().worldAABB);
    DrawGITextureOverlay(*m_Texture, 1, renderer, m_TextureKind, 1.0f);
    m_Texture->SetFilterMode(filter);
}

// Builds the key that tells RefreshTexture when its texture is stale. The GUID seeds the hash,
// then the kind and a version counter are mixed in, so a new version alone gives a new key.
// Without a manager, or for a kind outside both groups, the key depends on the GUID and kind
// alone.
Hash128 GetGITextureHash(const Geo::GeoGuid& system, int32_t kind)
{
    const Hash128 guid = DebugHashOf(system);
    uint64_t seed1 = guid.u64[0];
    uint64_t seed2 = guid.u64[1];
    SpookyHash128(&kind, sizeof(kind), &seed1, &seed2);
    if (const EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
    {
        if (kind == kGITextureAlbedo || kind == kGITextureEmission)
        {
            const uint32_t version = manager->GetAlbedoVersion();
            SpookyHash128(&version, sizeof(version), &seed1, &seed2);
        }
        else if (kind == kGITextureIrradiance || kind == kGITextureDirectional || kind == kGITextureInputLighting)
        {
            const uint32_t version = manager->GetTextureVersion();
            SpookyHash128(&version, sizeof(version), &seed1, &seed2);
        }
    }
    Hash128 hash;
    hash.u64[0] = seed1;
    hash.u64[1] = seed2;
    return hash;
}

// Reports the size of one system's texture, and by returning false also tells that there is
// nothing to show. The outputs are meaningful on true alone, since some paths write them before
// failing.
bool GetGITextureSize(const Geo::GeoGuid& system, int32_t kind, int32_t& width, int32_t& height)
{
    if (kind == kGITextureNone)
        kind = kGITextureIrradiance;
    RadiosityData* record = DebugRecord(system);
    if (record == nullptr)
        return false;
    switch (kind)
    {
    case kGITextureAlbedo:
    case kGITextureEmission:
    {
        const uint8_t* buffer = kind == kGITextureAlbedo ? record->PeekAlbedoBuffer() : record->PeekEmissiveBuffer();
        return record->m_SystemCore != nullptr && buffer != nullptr && record->GetAlbedoSize(width, height);
    }
    case kGITextureIrradiance:
    case kGITextureDirectional:
        if (record->m_SystemCore == nullptr)
            return false;
        width = record->m_SystemCore->m_OutputWidth;
        height = record->m_SystemCore->m_OutputHeight;
        return width > 0 && height > 0;
    case kGITextureInputLighting:
    {
        const int32_t n = record->m_InputWorkspace != nullptr ? Enlighten::GetInputWorkspaceNumPoints(record->m_InputWorkspace) : -1;
        if (n <= 0)
            return false;
        // The points have no two-dimensional layout, so they are laid out in a near-square that
        // has room for all: 10 points give width 3 and height 10 / 3 + 1 = 4, or 12 texels. The
        // extra row is there even when the division is exact, so 9 points also get 3 x 4.
        width = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
        width = width < 1 ? 1 : width;
        height = n / width + 1;
        return true;
    }
    default:
        return false;
    }
}

// Appends one entry per lit point and does not clear the vector, so callers wanting just this
// system pass an empty one. The copy is queued and flushed, which makes this a heavier call than
// the other queries.
bool CopyInputLighting(const Geo::GeoGuid& system, std::vector<GIInputLightingEntry>& entries)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    RadiosityData* record = DebugRecord(system);
    if (manager == nullptr || record == nullptr || record->m_InputWorkspace == nullptr)
        return false;
    HLRTManager* updateManager = manager->GetUpdateManager();
    if (updateManager == nullptr)
        return false;
    void* lighting = CopySystemInputLighting(*updateManager, system);
    if (lighting == nullptr)
        return false;
    const int32_t n = Enlighten::GetInputWorkspaceNumPoints(record->m_InputWorkspace);
    for (int32_t i = 0; i < n; ++i)
    {
        Enlighten::InputWorkspaceLitDebugPoint point;
        // Points that cannot be read are left out, so an entry's position in the vector can be
        // lower than its point index; the index is kept in the tag.
        if (!Enlighten::GetInputWorkspaceLitDebugPoint(record->m_InputWorkspace, &point, i, lighting))
            continue;
        GIInputLightingEntry entry;
        // The low 24 bits hold the point index and the top byte is 1: point 5 becomes 0x01000005.
        entry.tag = 0x01000000u | (static_cast<uint32_t>(point.point.index) & 0x00FFFFFFu);
        std::memcpy(entry.colour, point.lighting, sizeof(entry.colour));
        entry.debug[0] = point.point.position[0];
        entry.debug[1] = point.point.position[1];
        entry.debug[2] = point.point.position[2];
        entry.debug[3] = 0.0f;
        entry.values[0] = point.point.albedoTexel;
        entry.values[1] = point.point.cluster;
        entries.push_back(entry);
    }
    // The copy belongs to this function and is needed for each point above, so it is released
    // after the loop.
    Geo::GeoFree(lighting, "InputLightingCopy");
    return true;
}

// Fills a caller's buffer of texelCount RGBA8 texels. Irradiance and directional are refused,
// because ExtractGITexture takes those from the atlas.
bool ReadGITexturePixels(const Geo::GeoGuid& system, int32_t kind, uint8_t* buffer, int32_t texelCount)
{
    if (buffer == nullptr || texelCount <= 0)
        return false;
    const size_t bytes = static_cast<size_t>(texelCount) * 4;
    if (kind == kGITextureAlbedo || kind == kGITextureEmission)
    {
        RadiosityData* record = DebugRecord(system);
        int32_t width = 0, height = 0;
        const uint8_t* source = record == nullptr ? nullptr : (kind == kGITextureAlbedo ? record->PeekAlbedoBuffer() : record->PeekEmissiveBuffer());
        // A missing record makes source null, so the test stops before record is used. The whole
        // image must fit: nothing is copied when width x height exceeds texelCount, and the
        // product is taken in 64 bits so that it cannot overflow.
        if (source == nullptr || !record->GetAlbedoSize(width, height) || static_cast<int64_t>(width) * height > texelCount)
            return false;
        std::memcpy(buffer, source, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        return true;
    }
    if (kind != kGITextureInputLighting)
        return false;
    // Clearing first leaves transparent black in the texels beyond the last entry. It also means
    // that a failed copy below has already changed the buffer.
    std::memset(buffer, 0, bytes);
    std::vector<GIInputLightingEntry> entries;
    if (!CopyInputLighting(system, entries))
        return false;
    for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(texelCount); ++i)
    {
        const float* c = entries[i].colour;
        const ColorRGBA32 packed = PackColorRGBA32(ColorRGBAf(c[0], c[1], c[2], c[3]));
        buffer[i * 4 + 0] = packed.r;
        buffer[i * 4 + 1] = packed.g;
        buffer[i * 4 + 2] = packed.b;
        buffer[i * 4 + 3] = packed.a;
    }
    return true;
}

// Assembles the pixels on the CPU and uploads them as a new texture, which the caller has to
// destroy. Null means that some part was not available; a grid is shown complete or not at all.
Texture2D* ExtractGITexture(const Geo::GeoGuid& system, int32_t kind)
{
    int32_t width = 0, height = 0;
    // The size query treats kGITextureNone as irradiance and succeeds, so that kind has to be
    // ruled out here separately.
    if (!GetGITextureSize(system, kind, width, height) || kind == kGITextureNone)
        return nullptr;
    const EnlightenSceneMapping* mapping = DebugSceneMapping();
    const int32_t systemIndex = mapping != nullptr ? FindSystemIndexByInputHash(*mapping, DebugHashOf(system)) : -1;
    if (systemIndex < 0)
        return nullptr;
    // The 1 x 1 default lets the code below treat a lone system as a grid with a single chunk.
    int32_t chunksX = 1, chunksY = 1;
    const bool grid = DebugChunkGrid(*mapping, systemIndex, chunksX, chunksY);
    std::vector<uint8_t> pixels;
    if (kind != kGITextureIrradiance && kind != kGITextureDirectional)
    {
        const int32_t totalW = width * chunksX;
        const int32_t totalH = height * chunksY;
        pixels.assign(static_cast<size_t>(totalW) * static_cast<size_t>(totalH) * 4, 0);
        std::vector<uint8_t> chunk(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // The chunks of a grid are consecutive systems, row by row. In a 3 x 2 grid starting at
        // system 10, j = 4 is system 14 at column 1, row 1.
        for (int32_t j = 0; j < chunksX * chunksY; ++j)
        {
            const int32_t index = systemIndex + j;
            if (static_cast<size_t>(index) >= mapping->m_Systems.size())
                return nullptr;
            const Geo::GeoGuid chunkGuid = grid ? DebugGuidOf(mapping->m_Systems[static_cast<size_t>(index)].inputSystemHash) : system;
            int32_t w = 0, h = 0;
            // Each chunk must have the size of the first, because the target offsets below and the
            // scratch buffer are based on that one size.
            if (!GetGITextureSize(chunkGuid, kind, w, h) || w != width || h != height ||
                !ReadGITexturePixels(chunkGuid, kind, chunk.data(), width * height))
                return nullptr;
            const int32_t column = j % chunksX;
            const int32_t row = j / chunksX;
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(&pixels[(static_cast<size_t>(row * height + y) * totalW + static_cast<size_t>(column) * width) * 4],
                            &chunk[static_cast<size_t>(y) * width * 4], static_cast<size_t>(width) * 4);
        }
        width = totalW;
        height = totalH;
    }
    else
    {
        EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
        // The default iterator merely gives the expression a type when there is no manager; the
        // null test comes first in the condition below, so it is not compared.
        auto found = manager != nullptr ? manager->GetSystems().find(system) : std::map<Geo::GeoGuid, AtlasedSystem*>::iterator();
        if (manager == nullptr || found == manager->GetSystems().end())
            return nullptr;
        Texture2D* atlas = manager->GetSystemOutputTexture(*found->second, kind == kGITextureIrradiance ? 0 : 1);
        const SharedTextureData* data = atlas != nullptr ? atlas->GetTextureData() : nullptr;
        if (data == nullptr)
            return nullptr;
        // In the atlas neighbouring chunks share their edge texels, so a grid is narrower than the
        // sum of its parts: two chunks of 33 take 2 * 32 + 1 = 65. The loop below copies that area
        // as one rectangle starting at the first chunk's offset.
        if (grid)
        {
            width = chunksX * (width - 1) + 1;
            height = chunksY * (height - 1) + 1;
        }
        const EnlightenSystemInformation& info = mapping->m_Systems[static_cast<size_t>(systemIndex)];
        const int32_t atlasWidth = atlas->GetSourceWidth();
        const int32_t atlasHeight = atlas->GetSourceHeight();
        // The sums are made in 64 bits so that a huge offset cannot overflow and pass; a rectangle
        // that leaves the atlas would make the copy read outside its pixels.
        if (info.atlasOffsetX < 0 || info.atlasOffsetY < 0 || static_cast<int64_t>(info.atlasOffsetX) + width > atlasWidth ||
            static_cast<int64_t>(info.atlasOffsetY) + height > atlasHeight)
            return nullptr;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        const size_t rowBytes = static_cast<size_t>(atlasWidth) * 4;
        // Source rows are a full atlas row apart and target rows are packed, so the copy goes row
        // by row. It takes atlas texels to be 4 bytes.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width * 4],
                        data->GetPixels() + static_cast<size_t>(info.atlasOffsetY + y) * rowBytes + static_cast<size_t>(info.atlasOffsetX) * 4,
                        static_cast<size_t>(width) * 4);
    }

    static const int32_t kLightmapFormats[8] = {0, 0, 2, 2, 0, 0, 0, 0};
    const std::string name = FormatToString("Quarn GI textype:%d (%dx%d)", kind, width, height);
    // The mask keeps the table index within 0 to 7, whatever the kind.
    Texture2D* texture = CreateGIOutputTexture(width, height, kTexFormatRGBA32, kLightmapFormats[kind & 7], name.c_str());
    if (texture == nullptr)
        return nullptr;
    if (kind != kGITextureEmission && kind != kGITextureIrradiance)
        texture->SetStoredColorSpace(1);
    // The pixels have to be in the texture's memory before UploadPixels is called, or the new
    // contents would not be part of the upload.
    if (SharedTextureData* data = texture->GetTextureData())
        std::memcpy(data->GetPixels(), pixels.data(), pixels.size());
    texture->UploadPixels();
    if (kind == kGITextureAlbedo || kind == kGITextureEmission || kind == kGITextureInputLighting)
        texture->SetFilterMode(0);
    return texture;
}

// Places the overlay 5 pixels from the camera's left and top edges. A scale of 0 or less keeps the
// texture's own size; otherwise it is fitted with its aspect preserved. For an 800 x 600 camera
// and a 256 x 128 texture at scale 1, aspect is 0.5, the height limit is 590 and the width limit
// is 790 * 0.5 = 395. The smaller wins, giving 790 x 395.
RectInt ComputeGIOverlayRect(const Rectf& cameraRect, int32_t width, int32_t height, float scale)
{
    int32_t drawnWidth = width;
    int32_t drawnHeight = height;
    if (scale > 0.0f && width > 0)
    {
        const float aspect = static_cast<float>(height) / static_cast<float>(width);
        const int32_t byHeight = static_cast<int32_t>((static_cast<float>(static_cast<int32_t>(cameraRect.height)) - 10.0f + 0.5f) * scale);
        const int32_t byWidth = static_cast<int32_t>(
            static_cast<float>(static_cast<int32_t>((static_cast<float>(static_cast<int32_t>(cameraRect.width)) - 10.0f + 0.5f) * scale)) * aspect);
        const int32_t side = byHeight < byWidth ? byHeight : byWidth;
        drawnHeight = side;
        drawnWidth = static_cast<int32_t>(static_cast<float>(side) / aspect);
    }
    return RectInt{static_cast<int32_t>(cameraRect.x) + 5, 5, drawnWidth, drawnHeight};
}

// Prepares the shared texture material and applies its pass. False means that the shader or its
// pass is not available, and the caller must not draw the textured quad then.
bool SetDebugTextureMaterial(Texture2D& texture, int32_t kind, const Vector4f& scaleOffset)
{
    Quarn::Material* material = DebugMaterial("Hidden/GIDebug/TextureUV", g_DebugTextureMaterial);
    if (material == nullptr)
        return false;
    material->SetTexture(PropertyIDForName("_MainTex"), &texture);
    material->SetFloat(PropertyIDForName("_StaticUV1"), kind == 5 || kind == 6 ? 1.0f : 0.0f);
    // The kind selects the decoding multiplier: 2 gives 97, the same factor the emissive buffers
    // are sent with, 3 and 5 give 5, and the others give -1.
    const float decode = kind == 2 ? 97.0f : (kind == 3 || kind == 5 ? 5.0f : -1.0f);
    material->SetColor(PropertyIDForName("_Decode_HDR"), ColorRGBAf(decode, 1.0f, 0.0f, 0.0f));
    const bool gamma = GetActiveColorSpace() != 1;
    material->SetFloat(PropertyIDForName("_ConvertToLinearSpace"), (kind == 2 || kind == 3) && gamma ? 1.0f : 0.0f);
    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    // Both scale-offset slots receive the same value, so the result does not depend on which of
    // the two the shader reads.
    builtins.SetVector(kShaderVecLightmapST, scaleOffset);
    builtins.SetVector(kShaderVecDynamicLightmapST, scaleOffset);
    return material->SetPass(0, GetGlobalShaderState(), material->GetShader()->GetActiveSubShaderIndex()) != nullptr;
}

void DrawGITextureOverlay(Texture2D& texture, int32_t uvSet, Object* renderer, int32_t kind, float scale)
{
    GfxDevice* device = GetGfxDevicePtr();
    CameraRegistry* registry = GetCameraRegistryPtr();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (device == nullptr || camera == nullptr)
        return;
    // The device state is read before anything is changed and written back at the end. The early
    // return lies above this point, so no path leaves the overlay's projection or viewport behind.
    const RectInt viewport = device->GetViewport();
    const Matrix4x4f projection = device->GetProjectionMatrix();
    const Matrix4x4f view = device->GetViewMatrix();
    const Matrix4x4f world = device->GetWorldMatrix();

    const Rectf cameraRect = camera->GetPixelRect();
    const RectInt inner = ComputeGIOverlayRect(cameraRect, texture.GetSourceWidth(), texture.GetSourceHeight(), scale);
    // One pixel larger on each side: an inner rectangle at (5, 5) of 790 x 395 gets a border at
    // (4, 4) of 792 x 397. The border is drawn first as a filled quad, and the texture then covers
    // all but its rim.
    const RectInt border{inner.x - 1, inner.y - 1, inner.width + 2, inner.height + 2};
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device->SetProjectionMatrix(ortho);
    device->SetViewMatrix(identity);
    device->SetWorldMatrix(identity);

    bool drawn = false;
    if (const ChannelAssigns* channels = DebugColourPass(scale > 0.0f ? kDebugBorderScaled : kDebugBorderUnscaled))
    {
        device->SetViewport(DebugDeviceRect(*device, cameraRect, border));
        DebugQuad(channels, false);
        if (SetDebugTextureMaterial(texture, kind, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)))
        {
            Quarn::Material* material = DebugMaterial("Hidden/GIDebug/TextureUV", g_DebugTextureMaterial);
            // The helper returns just a bool, so the pass is applied once more to get the
            // channels. It also has to be current again directly before the quad is drawn.
            const ChannelAssigns* textured = material->SetPass(0, GetGlobalShaderState(), material->GetShader()->GetActiveSubShaderIndex());
            device->SetViewport(DebugDeviceRect(*device, cameraRect, inner));
            DebugQuad(textured, true);
            drawn = true;
        }
    }
    if (drawn && scale > 0.0f && renderer != nullptr)
        if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
        {
            Matrix4x4f unit;
            // The layout needs y running upwards, unlike the quads. The inner viewport is still
            // set, so the lines are confined to the area of the texture. They are left out when
            // the texture was not drawn or the overlay is unscaled.
            unit.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
            device->SetProjectionMatrix(unit);
            DrawRendererUVLayout(uvSet, *meshRenderer);
        }

    device->SetViewport(viewport);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
}

// Draws the mesh as wireframe with its UVs as positions, moved into the part of the map that the
// renderer uses. Viewport and projection must have been set by the caller, as DrawGITextureOverlay
// does.
void DrawRendererUVLayout(int32_t uvSet, MeshRenderer& renderer)
{
    Mesh* mesh = renderer.GetCachedMesh();
    Quarn::Material* material = DebugMaterial("Hidden/GIDebug/UV1sAsPositions", g_DebugUVMaterial);
    if (mesh == nullptr || material == nullptr)
        return;
    // Set 1 uses the system mapping's scale and offset, adjusted for static batching; set 0 uses
    // the renderer's own. Any other set, or a renderer the mapping does not know, keeps scale 1
    // and offset 0, which draws the UVs where they are.
    Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
    if (uvSet == 1)
    {
        const EnlightenSceneMapping* mapping = DebugSceneMapping();
        const EnlightenRendererInformation* info = mapping != nullptr ? FindRendererInformation(*mapping, renderer.GetInstanceID()) : nullptr;
        if (info != nullptr)
            scaleOffset = AdjustLightmapSTForStaticBatch(&renderer, *info);
    }
    else if (uvSet == 0)
        scaleOffset = renderer.GetLightmapST();
    GfxDevice& device = GetGfxDevice();
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    builtins.SetVector(kShaderVecLightmapST, scaleOffset);
    builtins.SetVector(kShaderVecDynamicLightmapST, scaleOffset);
    material->SetColor(PropertyIDForName("_Color"), kDebugLineColour);
    material->SetFloat(PropertyIDForName("_StaticUV1"), uvSet == 0 ? 1.0f : 0.0f);
    const ChannelAssigns* channels = material->SetPass(0, GetGlobalShaderState(), material->GetShader()->GetActiveSubShaderIndex());
    if (channels == nullptr)
        return;
    // Wireframe is device-wide, so the former setting is kept and restored; without that, later
    // draws would come out as lines too.
    const bool wireframe = device.IsWireframeDrawing();
    device.SetWireframeDrawing(true);
    // A renderer may use a range of the mesh's subsets, so each material slot is translated to its
    // subset before drawing.
    for (int32_t slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        DrawMeshSubMesh(*channels, *mesh, renderer.GetSubsetIndex(slot), nullptr);
    device.SetWireframeDrawing(wireframe);
}

// Draws the box in world space with the camera's current view and projection; the world matrix is
// set to identity for this, as the corners are already world positions, and then restored.
void DrawBoundsBox(const AABB& bounds)
{
    const ChannelAssigns* channels = DebugColourPass(kDebugLineColour);
    if (channels == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f world = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    // The box is made 1 percent larger so that its lines lie just outside the bounds: centre 10
    // with extent 2 runs from 7.98 to 12.02.
    const Vector3f lo = bounds.center - bounds.extent * 1.01f;
    const Vector3f hi = bounds.center + bounds.extent * 1.01f;
    const Vector3f corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                                 {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Corners 0 to 3 go round the bottom, and corner i + 4 lies above corner i. The pairs are
    // therefore four bottom edges, four top edges and four uprights, and reordering the corners
    // would break them.
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    device.ImmediateBeginPrimitive(kPrimitiveLines, channels);
    device.ImmediateSetColor(kDebugLineColour.r, kDebugLineColour.g, kDebugLineColour.b, kDebugLineColour.a);
    for (const auto& edge : kEdges)
    {
        device.ImmediateAddVertex(corners[edge[0]].x, corners[edge[0]].y, corners[edge[0]].z);
        device.ImmediateAddVertex(corners[edge[1]].x, corners[edge[1]].y, corners[edge[1]].z);
    }
    device.ImmediateEndAndDraw();
    device.SetWorldMatrix(world);
}
