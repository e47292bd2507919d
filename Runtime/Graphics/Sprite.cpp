/*
 * Keeps a sprite as a pixel rectangle of a texture plus a small mesh whose positions are in units
 * around the pivot. Initialize builds the mesh as a quad or a traced shape, while Transfer loads a
 * stored one; both check the indices and mark the texture coordinates dirty. RefreshUVs then works
 * the coordinates out from the positions, uvTransform and the texture's size, and PostLoad calls
 * it after either path. The bounds, padding and UV queries are computed from the stored
 * rectangles, not from the vertices.
 */
#include "Runtime/Graphics/Sprite.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/SpriteMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Sprite, kConcreteClass);

namespace
{
// Tight meshes are only traced for rectangles at least this many pixels wide and high.
constexpr float kSpriteTightMeshMinimumSize = 32.0f;
// The quad is flat at z 0; this gives its bounding box a depth of 0.2.
constexpr float kSpriteBoundsHalfDepth = 0.1f;

}

// ---- stored forms ----

template<class TransferFunction>
void SpriteVertex::Transfer(TransferFunction& transfer)
{
    // Version 2 stores the position alone, as the coordinate can be worked out again.
    transfer.SetFieldVersion(2);
    transfer.Transfer(pos, "pos");
    // Old files stored the coordinate with the position; only a read by name can meet them.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        if (transfer.VersionAtMost(1))
            transfer.Transfer(uv, "uv");
    }
}

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    // The indices take two bytes each, so an odd count would leave the floats that follow
    // misaligned.
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
    // Loaded coordinates come from uvTransform and the texture's current size.
    if (transfer.IsReading())
        uvDirty = true;
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        // The texture is the only reference a sprite holds.
        transfer.Transfer(m_RD.texture, "texture");
    }
    else
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
        transfer.Transfer(m_RD, "m_RD");
        transfer.Align();
        // The renderer hands the indices to the device as they are: one past the vertices would read
        // outside the vertex buffer.
        if (transfer.IsReading())
        {
            // Worked out again on each read, after m_RD has loaded, because the flag depends on
            // both arrays and is not stored.
            m_RD.meshValid = m_RD.IndicesAddressVertices();
            if (!m_RD.meshValid)
                ErrorStringObject(FormatToString("Sprite '%s' has triangle indices past its %d vertices; it is not drawn.", EscapeStoredText(GetName()).c_str(),
                                                 static_cast<int>(m_RD.vertices.size())),
                                  GetInstanceID());
        }
    }
}
IMPLEMENT_TRANSFER_PASSES(Sprite)

bool SpriteRenderData::IndicesAddressVertices() const
{
    const size_t count = vertices.size();
    // Four vertices allow indices 0 to 3. An empty index list passes.
    return std::all_of(indices.begin(), indices.end(), [count](uint16_t index) { return index < count; });
}

// ---- life ----

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Sprite::~Sprite() { m_Listeners.UnlinkAll(); }

void Sprite::ReleaseBeforeDestroy()
{
    // The render thread may still read the vertices of a draw recorded before.
    if (m_RenderFencePending)
    {
        // The wait comes before anything is torn down. Without a device there is nothing to wait
        // on, and the pending flag is cleared all the same.
        if (GfxDevice* device = GetGfxDevicePtr())
            device->WaitOnCpuFence(m_RenderFence);
        m_RenderFencePending = false;
    }
    // Users must be told while they are still linked; unlinking first would leave nobody to
    // notify.
    NotifyIntermediateMeshUsers(m_Listeners, MeshListenerList::kMeshDestroyed);
    m_Listeners.UnlinkAll();
    Super::ReleaseBeforeDestroy();
}

void Sprite::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // No force is needed: both loading and Initialize have left the coordinates dirty.
    RefreshUVs(false);
}

Texture2D* Sprite::GetTexture() const
{
    const int32_t id = m_RD.texture.GetInstanceID();
    // An ID that resolves to some other kind of object gives null, just like an empty reference.
    return id != 0 ? dynamic_cast<Texture2D*>(ResolvePPtr(id)) : nullptr;
}

// ---- building ----

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
                        int32_t meshType, const Vector4f& border)
{
    const SharedTextureData* pixels = texture != nullptr ? texture->GetTextureData() : nullptr;
    // Tracing needs mesh type 1, both sides at least 32 pixels and pixels in CPU memory. A sprite
    // 31 pixels wide, or one whose texture has no CPU pixels, gets a quad.
    const bool tight = meshType == 1 && rect.width >= kSpriteTightMeshMinimumSize && rect.height >= kSpriteTightMeshMinimumSize &&
                       pixels != nullptr && pixels->GetPixels() != nullptr;

    m_Rect = rect;
    // The offset is the pivot's distance from the rectangle's centre, in pixels. For a width of
    // 100, pivot 0 gives -50, 0.5 gives 0 and 1 gives 50.
    m_Offset = Vector2f(rect.x + rect.width * pivot.x - (rect.x + rect.width * 0.5f),
                        rect.y + rect.height * pivot.y - (rect.y + rect.height * 0.5f));
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_RD.texture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);

    if (tight)
    {
        Rectf bounds(0.0f, 0.0f, 0.0f, 0.0f);
        // The extrusion is clamped because the signed parameter would turn larger unsigned values
        // negative.
        GenerateSpriteMesh(m_RD.texture.GetInstanceID(), rect, m_Offset, 0, 1, static_cast<int32_t>(std::min<uint32_t>(extrude, 0x7FFFFFFF)),
                           1, nullptr, pixelsToUnits, -1.0f, &m_RD.vertices, &m_RD.indices, &bounds, &m_RD.uvTransform);
        // The traced bounds are relative to the sprite's rectangle, so its corner is added to get
        // texture pixels.
        m_RD.textureRect = Rectf(bounds.x + rect.x, bounds.y + rect.y, bounds.width, bounds.height);
        m_RD.settingsRaw |= kSpriteSettingTightMesh;
    }
    else
    {
        // BuildQuad reads m_Rect, m_Offset and m_PixelsToUnits, so they have to be set before this
        // call.
        BuildQuad();
        m_RD.textureRect = rect;
        // The flag follows the low bit of the requested mesh type, so a sprite that asked for a
        // tight mesh keeps it even when it got a quad.
        m_RD.settingsRaw = (m_RD.settingsRaw & ~kSpriteSettingTightMesh) | (meshType & 1 ? kSpriteSettingTightMesh : 0u);
    }
    // For a quad the two rectangles are the same and this is zero.
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_RD.uvDirty = true;
    // Must follow the mesh building, since it checks the new indices against the new vertices.
    m_RD.meshValid = m_RD.IndicesAddressVertices();
}

void Sprite::BuildQuad()
{
    const float w = m_Rect.width;
    const float h = m_Rect.height;
    const float ox = m_Offset.x;
    const float oy = m_Offset.y;
    const float p = m_PixelsToUnits;
    // Maps a position back to a texture pixel: x * p plus the pivot's pixel. With rect.x 10, width
    // 100, a centred pivot and p 100, the left edge at -0.5 gives -50 + 60 = 10 and the right edge
    // at 0.5 gives 110.
    m_RD.uvTransform = Vector4f(p, w / 2.0f + m_Rect.x + ox, p, h / 2.0f + m_Rect.y + oy);
    // The coordinates are only placeholders until RefreshUVs fills them in.
    const Vector2f zero(0.0f, 0.0f);
    m_RD.vertices = {
        {Vector3f((-w / 2.0f - ox) / p, (h / 2.0f - oy) / p, 0.0f), zero},
        {Vector3f((w / 2.0f - ox) / p, (h / 2.0f - oy) / p, 0.0f), zero},
        {Vector3f((-w / 2.0f - ox) / p, (-h / 2.0f - oy) / p, 0.0f), zero},
        {Vector3f((w / 2.0f - ox) / p, (-h / 2.0f - oy) / p, 0.0f), zero},
    };
    // The vertices run top left, top right, bottom left, bottom right. Both triangles share the
    // diagonal from 1 to 2 and have the same winding, so they face the same way.
    m_RD.indices = {0, 1, 2, 2, 1, 3};
}

// ---- queries ----

AABB Sprite::GetBounds(float extraX, float extraY) const
{
    const float p = m_PixelsToUnits;
    // The rectangle's edges are taken relative to the pivot, in units, then shifted by the extra
    // amount. A width of 100 with offset -50 and p 100 spans 0 to 1.
    const float x0 = -0.5f * m_Rect.width / p - m_Offset.x / p + extraX;
    const float x1 = 0.5f * m_Rect.width / p - m_Offset.x / p + extraX;
    const float y0 = -0.5f * m_Rect.height / p - m_Offset.y / p + extraY;
    const float y1 = 0.5f * m_Rect.height / p - m_Offset.y / p + extraY;
    // Folding both corners into a min-max box keeps a negative size a proper box.
    const Vector3f minimum(std::min(x0, x1), std::min(y0, y1), -kSpriteBoundsHalfDepth);
    const Vector3f maximum(std::max(x0, x1), std::max(y0, y1), kSpriteBoundsHalfDepth);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Undoes the centring done in Initialize, giving the pivot from the rectangle's lower corner:
// width 100 with offset -50 gives 0.
Vector2f Sprite::GetPivotPixels() const { return Vector2f(m_Rect.width / 2.0f + m_Offset.x, m_Rect.height / 2.0f + m_Offset.y); }

Vector4f Sprite::GetPadding() const
{
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    // The order is left, bottom, right, top. In a rectangle 100 wide, a texture rectangle 70 wide
    // at offset 10 leaves 10 on the left and 20 on the right.
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + t.width), m_Rect.height - (o.y + t.height));
}

Vector4f Sprite::GetOuterUV()
{
    const Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = static_cast<float>(texture->GetGpuWidth());
    const float h = static_cast<float>(texture->GetGpuHeight());
    const Rectf& t = m_RD.textureRect;
    // Left, bottom, right and top as fractions of the texture: x 32 with width 64 in a 256 wide
    // texture gives 0.125 and 0.375. Without a texture the answer above is the full 0 to 1 range.
    return Vector4f(t.x / w, t.y / h, (t.x + t.width) / w, (t.y + t.height) / h);
}

Vector4f Sprite::GetInnerUV()
{
    const Texture2D* texture = GetTexture();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = static_cast<float>(texture->GetGpuWidth());
    const float h = static_cast<float>(texture->GetGpuHeight());
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    const Vector4f padding = GetPadding();
    // Borders are measured from the sprite's full rectangle, but the texture rectangle may already
    // be trimmed, so the padding is taken off each border. A left border of 12 with 10 pixels of
    // padding lies 2 pixels inside the texture rectangle.
    return Vector4f((t.x + m_Border.x - o.x) / w, (t.y + m_Border.y - o.y) / h, (t.x + t.width - (m_Border.z - padding.z)) / w,
                    (t.y + t.height - (m_Border.w - padding.w)) / h);
}

uint32_t Sprite::GetVertexChannels(uint32_t requestedChannels)
{
    // Position, colour and the first texture coordinate are included whether requested or not.
    // Normals and tangents come only on request, and other requested channels are dropped.
    return (requestedChannels & (kVertexChannelMaskNormal | kVertexChannelMaskTangent)) | kVertexChannelMaskPosition |
           kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
}

void Sprite::RefreshUVs(bool force)
{
    if (!m_RD.uvDirty && !force)
        return;
    const Texture2D* texture = GetTexture();
    // The dirty flag stays set here, so a later call tries again once the texture can be found.
    if (texture == nullptr)
        return;
    const float w = static_cast<float>(texture->GetGpuWidth());
    const float h = static_cast<float>(texture->GetGpuHeight());
    const Vector4f& t = m_RD.uvTransform;
    // uvTransform turns the position into a pixel, and the division turns that into a fraction.
    // This is why a change of texture size needs new coordinates but no new mesh.
    for (SpriteVertex& vertex : m_RD.vertices)
        vertex.uv = Vector2f((vertex.pos.x * t.x + t.y) / w, (vertex.pos.y * t.z + t.w) / h);
    m_RD.uvDirty = false;
}

void Sprite::GenerateOutline(int32_t alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& paths, int32_t extrude,
                             float detail)
{
    // A negative extrusion selects the sprite's own, clamped to the signed range; 0 is a real
    // request for none.
    const int32_t usedExtrude = extrude < 0 ? static_cast<int32_t>(std::min<uint32_t>(m_Extrude, 0x7FFFFFFF)) : extrude;
    // The mesh outputs are null, so only the paths are filled and the sprite's own vertices and
    // indices stay unchanged.
    GenerateSpriteMesh(m_RD.texture.GetInstanceID(), m_Rect, m_Offset, alphaTolerance, holeDetection ? 1 : 0, usedExtrude, 1, &paths,
                       m_PixelsToUnits, detail, nullptr, nullptr, nullptr, nullptr);
}

// ---- free functions ----

void MarkAllSpritesDirty()
{
    std::vector<Object*> sprites;
    FindObjectsOfClass(ClassIDs::Sprite, &sprites, false);
    // This only sets the flags; each sprite recomputes its coordinates at its next RefreshUVs.
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->MarkUVsDirty();
}

Sprite* CreateSpriteFromScript(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
                               int32_t meshType, const Vector4f& border)
{
    if (texture == nullptr)
        return nullptr;
    const int width = texture->GetSourceWidth();
    const int height = texture->GetSourceHeight();
    // The far edges may touch the texture's border: x 192 with width 64 fits a texture 256 wide.
    // The check comes before the object is made, so a rejected rectangle leaves no sprite behind.
    if (rect.x + rect.width > static_cast<float>(width) || rect.y + rect.height > static_cast<float>(height))
        ThrowArgumentException("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.", rect.x, rect.y, rect.width, rect.height,
                               width, height);
    auto* sprite = static_cast<Sprite*>(ProduceObject(ClassIDs::Sprite, 0, kMemBaseObject, kCreateObjectDefault));
    if (sprite == nullptr)
        return nullptr;
    sprite->Initialize(texture, rect, pivot, pixelsToUnits, extrude, meshType, border);
    // Has to come after Initialize, because it computes the coordinates from the mesh and texture
    // set there.
    sprite->PostLoad(kPostLoadCreated);
    return sprite;
}

Rectf GetSpriteTextureRectForScript(const Sprite& sprite)
{
    // The rectangle is handed out only while the render data says it is valid; otherwise the
    // script gets an exception instead of a meaningless value.
    if (!sprite.GetRenderData().IsTextureRectValid())
        ThrowQuarnException("Sprite is not rectangle-packed. TextureRect is invalid.");
    return sprite.GetRenderData().textureRect;
}

Vector2f GetSpriteTextureRectOffsetForScript(const Sprite& sprite)
{
    // The offset is derived from the texture rectangle, so it is subject to the same condition.
    if (!sprite.GetRenderData().IsTextureRectValid())
        ThrowQuarnException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    return sprite.GetRenderData().textureRectOffset;
}
