/*
 * Draws 2D sprites, singly through the shared dynamic vertex buffer or in runs through the
 * device's dynamic batch. The sprite is held by instance id and resolved on use; its texture goes
 * into the renderer's property block and its tint is packed into the vertices at draw time. Both
 * drawing paths refresh the sprite's coordinates first, then take counts from
 * GetSpriteGeometryCounts, which decides whether there is anything to draw. Class initialization
 * installs hooks that let other systems find a sprite and that look up the default material when
 * graphics starts; class cleanup takes them out again.
 */
#include "Runtime/Renderers/SpriteRenderer.h"

#include <cmath>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Mesh/VectorKernels.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/SpriteRendererAnimationBinding.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"

QUARN_IMPLEMENT_OBJECT_CLASS(SpriteRenderer, kConcreteClass, .initialize = &SpriteRenderer::InitializeClass,
                             .cleanup = &SpriteRenderer::CleanupClass);

namespace
{
constexpr char kSpriteDefaultMaterialName[] = "Sprites-Default.mat";
// The low bits of a transform type: 2 is non-uniform scale, never mirrored.
constexpr int32_t kSpriteTransformTypeLowBits = 7;
constexpr int32_t kSpriteTransformTypeNonUniform = 2;

// Both ids start at -1 as constant initialization, which happens before the registering object
// below is constructed, so a registered value cannot be overwritten by these initializers.
int32_t g_SpriteMainTexID = -1;
int32_t g_SpriteMainTexTexelSizeID = -1;

struct SpriteRendererPropertyNames
{
    SpriteRendererPropertyNames()
    {
        RegisterPropertyName(&g_SpriteMainTexID, "_MainTex");
        RegisterPropertyName(&g_SpriteMainTexTexelSizeID, "_MainTex_TexelSize");
    }
};
const SpriteRendererPropertyNames g_SpriteRendererPropertyNames;

// The default sprite material; not owned: the built-in resource table holds it.
int32_t g_SpriteDefaultMaterial = 0;

// The shutdown empties the built-in table: a renderer made after it (a scene written before the next
// start) names no material of the run that ended, until the next graphics start looks it up again.
void ForgetDefaultSpriteMaterial() { g_SpriteDefaultMaterial = 0; }

// One handle per channel mask the sprite renderer draws with (the optional normal and tangent).
CachedVertexFormatHandle g_SpriteVertexFormats[4] = {
    {kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0, nullptr},
    {kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0, nullptr},
    {kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTangent, nullptr},
    {kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0 |
         kVertexChannelMaskTangent,
     nullptr},
};

// Normal adds 1 and tangent adds 2, so a mask with both picks entry 3 and one with tangent alone
// picks entry 2. The order of the table above must stay in step with this sum.
CachedVertexFormatHandle& SpriteVertexFormatFor(uint32_t mask)
{
    const int index = ((mask & kVertexChannelMaskNormal) != 0 ? 1 : 0) + ((mask & kVertexChannelMaskTangent) != 0 ? 2 : 0);
    return g_SpriteVertexFormats[index];
}

// The format depends on the channels stored in the vertices, the declaration also on the channels
// the shader reads. Gives null when no format is available.
VertexDeclaration* SpriteVertexDeclaration(uint32_t mask, const ChannelAssigns& channels)
{
    VertexFormat* format = GetCachedVertexFormat(SpriteVertexFormatFor(mask));
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMask(), nullptr) : nullptr;
}

// The cast is unchecked: the draws handed to this renderer's batch code must come from sprite
// renderers. A draw without a renderer counts as having no sprite.
Sprite* SpriteOfDraw(const BatchedDraw& draw)
{
    const auto* renderer = static_cast<const SpriteRenderer*>(draw.renderer);
    return renderer != nullptr ? renderer->GetSprite() : nullptr;
}

// Draws draws [first, last) as one dynamic batch of the given totals.
void SpriteRendererDrawBatch(const BatchedDraw* first, const BatchedDraw* last, uint32_t indexTotal, uint32_t vertexTotal,
                             const ChannelAssigns& channels)
{
    if (indexTotal == 0 || vertexTotal == 0 || first == last)
        return;
    GfxDevice& device = GetGfxDevice();
    const auto* leader = static_cast<const SpriteRenderer*>(first->renderer);
    // One property block serves the whole batch, taken from the first draw, so the draws in a run
    // must agree on their properties. Tint may differ, because it travels with the vertices.
    if (MaterialPropertyBlock* block = leader->GetCustomProperties())
        device.ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
    const uint32_t mask = Sprite::GetVertexChannels(channels.GetSourceMask());
    const uint32_t stride = ComputePackedOffsets(mask, GetDefaultVertexFormatTable());
    // The fence number is fetched before any sprite is appended, so that sprites can be marked
    // with it, and the fence itself is inserted after the flush, behind the work that reads their
    // vertices.
    const uint32_t fence = device.GetNextCpuFence();
    device.StartDynamicBatch(channels, mask, stride, SpriteVertexDeclaration(mask, channels), static_cast<int>(vertexTotal),
                             static_cast<int>(indexTotal), kPrimitiveTriangles);
    for (const BatchedDraw* draw = first; draw != last; ++draw)
    {
        const auto* renderer = static_cast<const SpriteRenderer*>(draw->renderer);
        Sprite* sprite = renderer->GetSprite();
        uint32_t indexCount = 0;
        uint32_t vertexCount = 0;
        // A run may contain draws without usable geometry; they added nothing to the totals, so
        // skipping them keeps the appended amounts equal to what StartDynamicBatch was told.
        if (sprite == nullptr || !renderer->GetSpriteGeometryCounts(indexCount, vertexCount))
            continue;
        // The render thread reads the sprite's vertices until this fence has passed.
        sprite->SetRenderFence(fence);
        const SpriteRenderData& data = sprite->GetRenderData();
        device.AppendSpriteToDynamicBatch(*draw, reinterpret_cast<const uint8_t*>(data.vertices.data()), static_cast<int>(vertexCount),
                                          data.indices.data(), static_cast<int>(indexCount), renderer->GetPackedTint());
    }
    device.FlushDynamicBatch(0);
    device.InsertCpuFence();
}
}

float SpriteTintGammaToLinear(float value) { return GammaToLinearSpace(value); }

// Starts with a white tint, which leaves the sprite's colors unchanged, and with shadows and
// probes turned off.
SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererType, label, mode), m_Color(1.0f, 1.0f, 1.0f, 1.0f)
{
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

SpriteRenderer::~SpriteRenderer() = default;

namespace
{
// What the polygon paths ask: the sprite of the game object's sprite renderer (exact class).
Sprite* SpriteRendererSpriteOf(GameObject& gameObject)
{
    // The exact-class search is what makes the static_cast below valid.
    Component* component = gameObject.FindComponentExactClass(ClassIDs::SpriteRenderer);
    return component != nullptr ? static_cast<SpriteRenderer*>(component)->GetSprite() : nullptr;
}

// What a RectTransform added beside a sprite renderer sizes itself to.
bool SpriteRendererRectTransformSprite(Component& component, RectTransformSpriteMetrics& out)
{
    // The component may be of another class; the cast then yields null and the query reports false
    // without touching the output.
    const auto* renderer = dynamic_cast<SpriteRenderer*>(&component);
    const Sprite* sprite = renderer != nullptr ? renderer->GetSprite() : nullptr;
    if (sprite == nullptr)
        return false;
    out.pixelWidth = sprite->GetRect().width;
    out.pixelHeight = sprite->GetRect().height;
    out.pixelsToUnits = sprite->GetPixelsToUnits();
    const AABB bounds = sprite->GetBounds(0.0f, 0.0f);
    out.boundsCenter = bounds.center;
    out.boundsExtents = bounds.extent;
    return true;
}
}

void SpriteRenderer::InitializeClass()
{
    SetSpriteOfGameObjectLookup(&SpriteRendererSpriteOf);
    SetRectTransformSpriteQuery(&SpriteRendererRectTransformSprite);
    GetEngineHookTable()->gfxInitialized.Register(&SpriteRenderer::LoadDefaultSpriteMaterial);
    GetEngineHookTable()->playerShutdown.Register(&ForgetDefaultSpriteMaterial);
    CreateSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    // The hook is cleared just when it still points here, so a lookup installed by someone else in
    // the meantime survives. The same holds for the RectTransform query.
    if (GetSpriteOfGameObjectLookup() == &SpriteRendererSpriteOf)
        SetSpriteOfGameObjectLookup(nullptr);
    if (GetRectTransformSpriteQuery() == &SpriteRendererRectTransformSprite)
        SetRectTransformSpriteQuery(nullptr);
    DestroySpriteRendererAnimationBinding();
    GetEngineHookTable()->gfxInitialized.Unregister(&SpriteRenderer::LoadDefaultSpriteMaterial);
    GetEngineHookTable()->playerShutdown.Unregister(&ForgetDefaultSpriteMaterial);
    g_SpriteDefaultMaterial = 0;
    // The format manager goes with the clean-up pass.
    for (CachedVertexFormatHandle& handle : g_SpriteVertexFormats)
        handle.format = nullptr;
}

// Runs on the graphics-initialized hook. When the built-in table has no such material the id
// becomes 0, which also replaces an id from an earlier start.
void SpriteRenderer::LoadDefaultSpriteMaterial()
{
    Object* material = GetDefaultResourceTable().Find(ClassIDs::Material, kSpriteDefaultMaterialName);
    g_SpriteDefaultMaterial = material != nullptr ? material->GetInstanceID() : 0;
}

int32_t SpriteRenderer::GetDefaultSpriteMaterial() { return g_SpriteDefaultMaterial; }

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    // The order and names of these calls define the serialized layout: base class data first, then
    // the sprite reference, then the color.
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(SpriteRenderer)

// ---- life ----

void SpriteRenderer::PostLoad(int32_t loadMode)
{
    // Bounds and the texture properties are derived from the sprite reference and are not among
    // the fields transferred here, so they are rebuilt after loading.
    Super::PostLoad(loadMode);
    MarkBoundsDirty();
    UpdateSpriteTexture();
}

// Leaves one material slot holding the default sprite material, or id 0 if the graphics start has
// not looked it up yet.
void SpriteRenderer::ResetFromContext()
{
    Super::ResetFromContext();
    SetMaterialCount(1);
    SetMaterial(0, g_SpriteDefaultMaterial);
}

// ---- the sprite ----

Sprite* SpriteRenderer::GetSprite() const
{
    // Id 0 means no sprite and skips the lookup. An id that resolves to an object of another class
    // also gives null, so callers need one null test.
    const int32_t id = m_Sprite.GetInstanceID();
    return id != 0 ? dynamic_cast<Sprite*>(ResolvePPtr(id)) : nullptr;
}

void SpriteRenderer::SetSprite(int32_t spriteInstanceID)
{
    // Setting the same id again is free: bounds and property block stay as they are.
    if (spriteInstanceID == m_Sprite.GetInstanceID())
        return;
    m_Sprite.SetInstanceID(spriteInstanceID);
    MarkBoundsDirty();
    UpdateSpriteTexture();
}

void SpriteRenderer::UpdateSpriteTexture()
{
    Sprite* sprite = GetSprite();
    // Without a sprite the block keeps its previous texture. That does not show, because the
    // drawing paths skip a renderer whose sprite is null.
    if (sprite == nullptr)
        return;
    MaterialPropertyBlock& block = GetOrCreatePropertyBlock();
    WriteMainTexture(block, sprite->GetTexture());
    // Hashed after both properties are written, so that the hash matches the block's final
    // contents.
    block.ComputeHash();
}

// Stores the texture together with its size vector: texel size in x and y, source width and height
// in z and w. A null texture gives an empty texture id and a zero vector, replacing what was
// there.
void SpriteRenderer::WriteMainTexture(MaterialPropertyBlock& block, Texture2D* texture)
{
    block.SetTexture(g_SpriteMainTexID, 2, texture != nullptr ? texture->GetGpuTextureId() : TextureID());
    float texel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (texture != nullptr)
    {
        texel[0] = texture->GetTexelSizeX();
        texel[1] = texture->GetTexelSizeY();
        texel[2] = static_cast<float>(texture->GetSourceWidth());
        texel[3] = static_cast<float>(texture->GetSourceHeight());
    }
    block.SetVector(g_SpriteMainTexTexelSizeID, texel);
}

uint32_t SpriteRenderer::GetPackedTint() const
{
    ColorRGBAf color = m_Color;
    // In color space 1 the three color channels are converted before packing while alpha is left
    // alone: a tint of (0.5, 0.5, 0.5, 0.5) becomes roughly (0.21, 0.21, 0.21, 0.5). The
    // conversion works on a copy, so m_Color keeps the value that was set.
    if (GetActiveColorSpace() == 1)
    {
        color.r = SpriteTintGammaToLinear(color.r);
        color.g = SpriteTintGammaToLinear(color.g);
        color.b = SpriteTintGammaToLinear(color.b);
    }
    return PackColorRGBA32(color).AsUInt32();
}

// Both counts are zeroed up front and stay zero on a false return. RenderBatch depends on this,
// since it ignores the result and adds the counts.
bool SpriteRenderer::GetSpriteGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const
{
    indexCount = 0;
    vertexCount = 0;
    const Sprite* sprite = GetSprite();
    if (sprite == nullptr)
        return false;
    const SpriteRenderData& data = sprite->GetRenderData();
    if (data.vertices.empty() || data.indices.empty() || !data.meshValid)
        return false;
    indexCount = static_cast<uint32_t>(data.indices.size());
    vertexCount = static_cast<uint32_t>(data.vertices.size());
    return true;
}

// Applies the same tests as GetSpriteGeometryCounts, so the pointers are either both set or both
// null. They point into the sprite's own arrays and must not outlive them.
void SpriteRenderer::GetSpriteGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const
{
    vertices = nullptr;
    indices = nullptr;
    const Sprite* sprite = GetSprite();
    if (sprite == nullptr || sprite->GetRenderData().vertices.empty() || sprite->GetRenderData().indices.empty() ||
        !sprite->GetRenderData().meshValid)
        return;
    vertices = sprite->GetRenderData().vertices.data();
    indices = sprite->GetRenderData().indices.data();
}

// ---- bounds ----

void SpriteRenderer::UpdateTransformInfo()
{
    // The base class fills in the transform first; the type and world box are then replaced.
    // Called later, it would overwrite both.
    Renderer::UpdateTransformInfo();
    // A mirrored sprite must not flip the device's cull mode: its type never says negative scale.
    m_TransformInfo.transformType = (m_TransformInfo.transformType & ~kSpriteTransformTypeLowBits) | kSpriteTransformTypeNonUniform;
    // The world box is rebuilt from the transformed corners of the local box, so it encloses the
    // sprite under rotation too.
    TransformAABBByCorners(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void SpriteRenderer::UpdateLocalAABB()
{
    // A renderer without a sprite gets the zero box.
    const Sprite* sprite = GetSprite();
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds(0.0f, 0.0f) : AABBZero;
}

// ---- drawing ----

void SpriteRenderer::Render(int32_t, const ChannelAssigns& channels)
{
    Sprite* sprite = GetSprite();
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    // The submesh index is ignored, as a sprite is drawn whole. Sprites with no vertices, no
    // indices or no valid mesh stop here.
    if (sprite == nullptr || !GetSpriteGeometryCounts(indexCount, vertexCount))
        return;
    // Coordinates go stale when textures reload or the texture quality changes, and the sprite's
    // post-load, the only other refresh, does not run again: drawn without this, the sprite would
    // show coordinates made for the texture's old size.
    sprite->RefreshUVs(false);
    // The mask fixes which attributes are written and the stride follows from it. The chunk, the
    // vertex transform and the declaration must all use this same mask, or the attributes would be
    // read at wrong offsets.
    const uint32_t mask = Sprite::GetVertexChannels(channels.GetSourceMask());
    const uint32_t stride = ComputePackedOffsets(mask, GetDefaultVertexFormatTable());
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetSharedDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // The chunk is requested for the exact counts; if none is available, the sprite is not drawn
    // this time.
    if (vbo == nullptr || !vbo->GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, &vertices, &indices))
        return;
    const SpriteRenderData& data = sprite->GetRenderData();
    // The identity matrix leaves positions in the sprite's local space, so the object's transform
    // is not baked into the vertices here.
    TransformSpriteVertices(static_cast<uint8_t*>(vertices), static_cast<uint16_t*>(indices), mask, Matrix4x4f::identity,
                            reinterpret_cast<const uint8_t*>(data.vertices.data()), vertexCount, data.indices.data(), indexCount,
                            GetPackedTint(), 0);
    // The chunk is released with the amounts written before it is drawn; the pointers from
    // GetChunk must not be used past this point.
    vbo->ReleaseChunk(vertexCount, indexCount);
    if (MaterialPropertyBlock* block = GetCustomProperties())
        device.ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
    vbo->DrawChunk(channels, SpriteVertexDeclaration(mask, channels));
}

// Walks the draws once and gathers them greedily into runs that stay within kMaxBatchIndices. If
// the limit were 100, draws of 60, 30 and 20 indices would give a run of 90, then a new run
// starting with the 20, since 110 is too many.
void SpriteRenderer::RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels)
{
    const BatchedDraw* draws = batch.draws;
    const size_t count = batch.count;
    const BatchedDraw* runStart = nullptr;
    uint32_t runIndices = 0;
    uint32_t runVertices = 0;
    const BatchedDraw* end = draws + count;
    for (const BatchedDraw* draw = draws; draw != end; ++draw)
    {
        Sprite* sprite = SpriteOfDraw(*draw);
        // A draw without a sprite neither starts nor ends a run. It may lie inside the range drawn
        // later, where SpriteRendererDrawBatch passes over it.
        if (sprite == nullptr)
            continue;
        sprite->RefreshUVs(false);
        uint32_t indexCount = 0;
        uint32_t vertexCount = 0;
        static_cast<const SpriteRenderer*>(draw->renderer)->GetSpriteGeometryCounts(indexCount, vertexCount);
        // Tested before the draw is added, so the current run is closed without it; the range end
        // is exclusive, which leaves this draw to open the next run.
        if (runStart != nullptr && runIndices + indexCount > kMaxBatchIndices)
        {
            SpriteRendererDrawBatch(runStart, draw, runIndices, runVertices, channels);
            runStart = nullptr;
        }
        if (runStart == nullptr)
        {
            runStart = draw;
            runIndices = 0;
            runVertices = 0;
        }
        runIndices += indexCount;
        runVertices += vertexCount;
        // A sprite above the limit on its own is drawn alone.
        if (runIndices > kMaxBatchIndices)
        {
            // Any earlier run was closed by the test above, so the range holds this one draw; draw
            // + 1 is the exclusive end that includes it.
            SpriteRendererDrawBatch(runStart, draw + 1, runIndices, runVertices, channels);
            runStart = nullptr;
        }
    }
    // Draws the last run, which no later draw has closed. Its range reaches to the end of the
    // list, including trailing draws without a sprite, which add nothing.
    if (runStart != nullptr)
        SpriteRendererDrawBatch(runStart, end, runIndices, runVertices, channels);
}
