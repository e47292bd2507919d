/*
 * Draws a bar as one picture out of a series, picked by the displayed value. Each update hashes
 * the settings and rebuilds the sprites if the hash differs, then tints the frame sprite, points
 * it at the current frame and sets its size and pivot. A sheet frame is selected through the
 * sprite's texture repeat and offset, a list frame by swapping its texture or atlas item. Both
 * sources get their index from the same calculation, and both need the sprite that the rebuild
 * creates.
 */
#include "Scripts/Kits/Vitrane/VitraneMeshRendererSequence.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/Gui/PelPanel.h"
#include "Scripts/Kits/Vitrane/Gui/PelText.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using scripting::Ref;

VitraneMeshRendererSequence::VitraneMeshRendererSequence() = default;
VitraneMeshRendererSequence::~VitraneMeshRendererSequence() = default;

// A manual count is returned as stored, even when it is zero, negative or larger than the sheet.
// Otherwise the count is columns times rows, so 65536 by 65536 wraps to 0 and FrameIndex then
// yields -1.
int32_t VitraneMeshRendererSequence::GridFrameCount() const
{
    if (manualFrameCount)
        return frameCount;
    // The cells multiply in wrapping 32-bit arithmetic, as the stored counts are int32 (a signed
    // product that overflows has no defined value here).
    return static_cast<int32_t>(static_cast<uint32_t>(UsedColumns()) * static_cast<uint32_t>(UsedRows()));
}

// Cuts the value range into equal steps, one per frame, and caps the result at the last frame.
// With 4 frames a value of 0.5 gives floor(2.0) = 2, while 1.0 gives 4, which is capped to 3.
int32_t VitraneMeshRendererSequence::FrameIndex(int32_t count)
{
    const float scaled = std::floor(static_cast<float>(count) * VitraneMath::Number(displayedValue));
    // Widened to 64 bits before subtracting, since the lowest int32 minus 1 would overflow. A
    // count of 0 makes this -1, which is below a scaled value of 0 and so becomes the index.
    const float last = static_cast<float>(static_cast<int64_t>(count) - 1);
    return VitraneMath::TruncToInt(scaled < last ? scaled : last);
}

void VitraneMeshRendererSequence::ShowFrame()
{
    switch (frameSource)
    {
    case VitraneMeshFrameSource::Grid: ShowGridFrame(); return;
    case VitraneMeshFrameSource::TextureList: ShowListFrame(); return;
    }
    // Reached when the stored number matches neither enumerator, because both cases return. The
    // sprite then keeps the image it already has.
    Report(ReportLevel::Info, kFrameSourceMessage + std::to_string(static_cast<int32_t>(frameSource)));
}

// Shows one cell by shrinking the sampled area to a cell and shifting it. The used columns and
// rows are at least 1, so none of the divisions here has a zero divisor.
void VitraneMeshRendererSequence::ShowGridFrame()
{
    PelSprite& sprite = VitranePresent(m_FrameSprite);
    if (UsesAtlas())
    {
        sprite.inputType = PelSpriteInputType::Atlas;
        sprite.atlas = atlas;
        sprite.atlasItemGuid = sheetAtlasItem;
    }
    else
        sprite.texture = sheetTexture;
    const int32_t c = UsedColumns();
    const int32_t r = UsedRows();
    const int32_t k = FrameIndex(GridFrameCount());
    sprite.textureRepeat = Vector2(1.0f / static_cast<float>(c), 1.0f / static_cast<float>(r));
    // Cells count left to right and row by row, with the first row at the highest vertical offset.
    // On a 2 by 2 sheet, index 1 gives offset (0.5, 0.5) and index 2 gives (0, 0).
    sprite.textureOffset = Vector2(static_cast<float>(k % c) / static_cast<float>(c), static_cast<float>(r - k / c - 1) / static_cast<float>(r));
}

// An empty or null list leaves the sprite's image alone, so the sheet image assigned at creation
// stays visible. The length check also keeps FrameIndex from returning -1 as an array index.
void VitraneMeshRendererSequence::ShowListFrame()
{
    PelSprite& sprite = VitranePresent(m_FrameSprite);
    if (UsesAtlas())
    {
        if (frameAtlasItems && frameAtlasItems->Length() > 0)
        {
            sprite.atlas = atlas;
            sprite.atlasItemGuid = (*frameAtlasItems)[FrameIndex(frameAtlasItems->Length())];
        }
        return;
    }
    if (frameTextures && frameTextures->Length() > 0)
        sprite.texture = (*frameTextures)[FrameIndex(frameTextures->Length())];
}

// Assigns the sheet image whichever frame source is set; ShowFrame replaces it later if a list has
// entries. Returns the depth for whatever is drawn next.
int32_t VitraneMeshRendererSequence::CreateFrameSprite(int32_t depth)
{
    m_FrameSprite = CreateChild<PelSprite>(kFrameName);
    m_FrameSprite->depth = depth;
    AssignImage(m_FrameSprite, sheetTexture, sheetAtlasItem);
    return VitraneMath::AddSaturated(depth, 1);
}

void VitraneMeshRendererSequence::Rebuild()
{
    VitraneMeshRendererBase::Rebuild();
    // The old sprite's game object has to go before a new one is made, or both would remain under
    // the same name.
    if (Object::OperatorBool(m_FrameSprite))
        PelObjectUtil::DestroyObject(Ref<Object>(m_FrameSprite->get_gameObject()));
    m_FrameSprite = nullptr;
    // Each step takes the depth returned by the previous one, so this order is the stacking order:
    // background, frame, foreground, label.
    int32_t depth = CreateBackground(FirstDepth());
    depth = CreateFrameSprite(depth);
    depth = CreateForeground(depth);
    CreateLabel(depth);
    SyncContainer();
}

// Prefers the rectangle of the live sprite. Before one can draw, the area is estimated from the
// sheet texture and the pivot, and without a sheet texture it is empty.
QuarnEngine::Rect VitraneMeshRendererSequence::BarRect()
{
    if (Object::OperatorBool(m_FrameSprite) && m_FrameSprite->CanDraw())
        return m_FrameSprite->GetRectInParent();
    if (!Object::OperatorBool(sheetTexture))
        return QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    float w = static_cast<float>(sheetTexture->get_width());
    float h = static_cast<float>(sheetTexture->get_height());
    if (frameSource == VitraneMeshFrameSource::Grid)
    {
        // Only one cell is visible at a time: a 128 by 64 sheet of 2 by 2 cells gives an area of
        // 64 by 32.
        w /= static_cast<float>(UsedColumns());
        h /= static_cast<float>(UsedRows());
    }
    const Vector2 factors = PivotFactors(pivot);
    return QuarnEngine::Rect(factors.x * w, (1.0f - factors.y) * h, w, h);
}

// Covers the settings whose change calls for new sprites. The displayed value, frame color and
// pivot are left out because UpdateRenderer applies them on each pass; a new setting that is used
// only while building must be added here, or editing it will have no effect until something else
// triggers a rebuild.
int32_t VitraneMeshRendererSequence::SettingsHashNow()
{
    int32_t hash = PelHash::kSeed;
    hash = HashInt(hash, static_cast<int32_t>(textureMode));
    hash = HashObjectId(hash, Ref<Object>(atlas));
    hash = HashRecords(hash, backgroundLayers);
    hash = HashRecords(hash, atlasBackgroundLayers);
    hash = HashRecords(hash, foregroundLayers);
    hash = HashRecords(hash, atlasForegroundLayers);
    hash = HashInt(hash, static_cast<int32_t>(frameSource));
    hash = HashObjectId(hash, Ref<Object>(sheetTexture));
    hash = HashObject(hash, scripting::Value(sheetAtlasItem));
    // Entries are hashed one by one, so replacing an element inside the same array is noticed too.
    // A null array adds a 0, an empty one adds nothing.
    if (!frameTextures)
        hash = HashInt(hash, 0);
    else
        for (int32_t i = 0; i < frameTextures->Length(); ++i)
            hash = HashObjectId(hash, Ref<Object>((*frameTextures)[i]));
    if (!frameAtlasItems)
        hash = HashInt(hash, 0);
    else
        for (int32_t i = 0; i < frameAtlasItems->Length(); ++i)
            hash = HashObject(hash, scripting::Value((*frameAtlasItems)[i]));
    hash = HashInt(hash, columns);
    hash = HashInt(hash, rows);
    hash = HashBool(hash, manualFrameCount);
    hash = HashInt(hash, frameCount);
    hash = HashInt(hash, drawDepth);
    hash = HashBool(hash, labelEnabled);
    hash = HashObjectId(hash, Ref<Object>(labelFont));
    return HashBool(hash, alternateShader);
}

void VitraneMeshRendererSequence::UpdateRenderer()
{
    UpdateCommon();
    if (SettingsChanged(SettingsHashNow()))
        Rebuild();
    // A rebuild may just have replaced the sprite, so it is tested after that step and not before.
    if (!Object::OperatorBool(panel) || !Object::OperatorBool(m_FrameSprite))
        return;
    m_FrameSprite->tint = ColorFilter(frameColor);
    ShowFrame();
    if (frameSource == VitraneMeshFrameSource::Grid && m_FrameSprite->CanDraw())
    {
        const Vector2 size = m_FrameSprite->get_size();
        // The shown size is a scale over the sprite's own size: of a size of 0 it would be 0 / 0, a
        // scale that is no number.
        if (size.x > 0.0f && size.y > 0.0f)
            m_FrameSprite->SetShownSize(size.x / static_cast<float>(UsedColumns()), size.y / static_cast<float>(UsedRows()));
    }
    m_FrameSprite->pivot = ToSpritePivot(pivot);
}

// The sprite reference is a private member outside the declared field list, so it is handed to the
// visitor here.
void VitraneMeshRendererSequence::TraceSprites(const scripting::RefVisitor& visitor) const { visitor(m_FrameSprite.Get()); }
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneMeshFrameSource, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneMeshFrameSource")
{
    using S = VitraneToolkit::VitraneMeshFrameSource;
    c.Item("Grid", S::Grid).Item("TextureList", S::TextureList);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneMeshRendererSequence, VitraneToolkit::kVitraneLibrary, "VitraneMeshRendererSequence",
                               VITRANE_MESH_RENDERER_SEQUENCE_FIELDS)
{
    using VitraneToolkit::VitraneMeshRendererSequence;
    c.Base<VitraneToolkit::VitraneMeshRendererBase>();
    c.TraceReferences<&VitraneMeshRendererSequence::TraceSprites>();
    c.Method<&VitraneMeshRendererSequence::FrameIndex>("FrameIndex");
    c.Method<&VitraneMeshRendererSequence::ShowFrame>("ShowFrame");
}
