/*
 * Shows a bar as a single image whose picture is a frame chosen by the value, either a cell of one
 * grid sprite or an entry of a sprite list. UpdateRenderer rebuilds the child images when the
 * layer hash changes or a rebuild is requested, then calls RefreshFrame. FrameCount and FrameIndex
 * turn the value into a frame number, and RefreshFrame turns that number into sprite, texture
 * window, colour and material. An unknown sequence source ends in an exception.
 */
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererSequence.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using scripting::Ref;

// Marked noreturn so that FrameCount can end with this call after its switch without returning a
// value.
[[noreturn]] void VitraneBadSource(VitraneSequenceSource source)
{
    throw System::ArgumentOutOfRangeException("sequenceSource", "Bar sequence source out of range: " + std::to_string(static_cast<int32_t>(source)));
}
} // namespace

VitraneCanvasRendererSequence::VitraneCanvasRendererSequence() = default;
VitraneCanvasRendererSequence::~VitraneCanvasRendererSequence() = default;

int32_t VitraneCanvasRendererSequence::FrameCount() const
{
    switch (sequenceSource)
    {
    // A null list counts as empty, which also keeps RefreshFrame from dereferencing it.
    case VitraneSequenceSource::SpriteList: return frameSprites ? frameSprites->Count() : 0;
    case VitraneSequenceSource::Grid:
    {
        // The product in 64 bits, capped at the largest count: grid sizes from data could overflow 32
        // bits, which is undefined. A count set by hand is taken as it stands, also beyond the cells.
        const int64_t cells = static_cast<int64_t>(Columns()) * Rows();
        return useAllCells ? static_cast<int32_t>(std::min<int64_t>(cells, 2147483647)) : frameCount;
    }
    }
    VitraneBadSource(sequenceSource);
}

int32_t VitraneCanvasRendererSequence::FrameIndex() const
{
    // The value within 0..1 (NaN as 0), so that a sprite list is never indexed outside itself; a grid
    // count of 0 or less gives a cell before the first, as the count says.
    const int64_t last = static_cast<int64_t>(FrameCount()) - 1;
    // With 10 frames last is 9, so a value of 0.5 gives floor(4.5) = 4. The last frame appears
    // only when the product reaches 9, at a full value.
    return VitraneMath::TruncToInt(std::floor(static_cast<float>(last) * VitraneMath::Unit(displayedValue)));
}

void VitraneCanvasRendererSequence::SetNativeSize()
{
    switch (sequenceSource)
    {
    case VitraneSequenceSource::Grid:
        // A missing sprite gets one rebuild and a second look before the warning, and the rect is
        // then left as it is.
        if (!gridSprite || !gridSprite->HasSprite())
        {
            Rebuild();
            if (!gridSprite || !gridSprite->HasSprite())
            {
                QuarnEngine::Debug::LogWarning(scripting::Value(kNoSpriteWarning), Ref<Object>(this));
                return;
            }
        }
        {
            const QuarnEngine::Rect pixels = gridSprite->sprite->get_rect();
            // The native size is that of one cell, not of the whole sprite: 512 by 256 pixels in 4
            // columns and 2 rows gives 128 by 128.
            SetRectSize(OwnRect(), pixels.width / static_cast<float>(Columns()), pixels.height / static_cast<float>(Rows()));
        }
        return;
    case VitraneSequenceSource::SpriteList:
        if (!frameSprites || frameSprites->Count() == 0)
        {
            Rebuild();
            if (!frameSprites || frameSprites->Count() == 0)
            {
                QuarnEngine::Debug::LogWarning(scripting::Value(kNoSpriteWarning), Ref<Object>(this));
                return;
            }
        }
        // The first entry sets the size for the whole list. If it is null or has no sprite, the
        // rect keeps its size.
        if (const Ref<VitraneSpriteEntry> first = (*frameSprites)[0]; first && first->HasSprite())
        {
            const QuarnEngine::Rect pixels = first->sprite->get_rect();
            SetRectSize(OwnRect(), pixels.width, pixels.height);
        }
        return;
    }
    VitraneBadSource(sequenceSource);
}

void VitraneCanvasRendererSequence::Rebuild()
{
    RemoveCreatedObjects();
    // Dropped at once so that the member does not refer to a removed image while the new ones are
    // made.
    m_FrameGraphic = nullptr;
    // Background, bar and foreground are created in this order so that they stack from back to
    // front.
    CreateBackgroundImages();
    m_FrameGraphic = CreateChildImage<VitraneSpriteGraphic>(kBarImageName);
    CreateForegroundImages();
    SizeCreatedObjects();
    KeepLabelOnTop();
}

void VitraneCanvasRendererSequence::RefreshFrame()
{
    SizeCreatedObjects();
    // The image may be null or already destroyed. The sizing above still runs in that case.
    if (!Object::OperatorBool(m_FrameGraphic))
        return;
    VitraneSpriteGraphic& frame = *m_FrameGraphic;
    switch (sequenceSource)
    {
    case VitraneSequenceSource::Grid:
    {
        const int32_t k = FrameIndex();
        const float columns = static_cast<float>(Columns());
        const float rows = static_cast<float>(Rows());
        frame.uvScale = Vector2(1.0f / columns, 1.0f / rows);
        // Frames run left to right from the top row down, while v grows upwards, hence the
        // subtraction from 1. In 4 columns and 2 rows, frame 0 starts at (0, 0.5) and frame 5, in
        // column 1 of row 1, at (0.25, 0).
        frame.uvOffset = Vector2(static_cast<float>(k % Columns()) / columns, 1.0f - static_cast<float>(k / Columns() + 1) / rows);
        const VitraneSpriteEntry& entry = VitranePresent(gridSprite);
        frame.sprite = entry.sprite;
        frame.SetColor(entry.color);
        frame.SetMaterial(entry.material);
        frame.MarkAllDirty();
        break;
    }
    case VitraneSequenceSource::SpriteList:
        // An empty list leaves the previous picture in place and only the colour below is updated.
        if (FrameCount() > 0)
        {
            const Ref<VitraneSpriteEntry> entry = (*frameSprites)[FrameIndex()];
            // A null entry clears the picture, while the material stays that of the frame before.
            frame.sprite = entry ? entry->sprite : nullptr;
            if (entry)
            {
                frame.SetColor(entry->color);
                frame.SetMaterial(entry->material);
            }
            // Back to the full texture, since the grid source may have left the window on a single
            // cell.
            frame.uvOffset = Vector2();
            frame.uvScale = Vector2(1.0f, 1.0f);
            frame.MarkAllDirty();
        }
        break;
    default: VitraneBadSource(sequenceSource);
    }
    // Replaces the colour set in the switch. For a list the shared spriteListColor is used instead
    // of the entry's own colour, and both sources pass through ColorFilter.
    frame.SetColor(ColorFilter(sequenceSource == VitraneSequenceSource::SpriteList ? spriteListColor : VitranePresent(gridSprite).color));
}

void VitraneCanvasRendererSequence::UpdateRenderer()
{
    UpdateCommon();
    const int32_t hash = HashLayers(PelHash::kSeed);
    // The frame settings need no rebuild of their own, because RefreshFrame reads them again on
    // each update.
    if (hash != m_Hash || m_NeedsRebuild)
    {
        m_Hash = hash;
        m_NeedsRebuild = false;
        Rebuild();
    }
    RefreshFrame();
}

void VitraneCanvasRendererSequence::TraceGraphics(const scripting::RefVisitor& visitor) const
{
    TraceCreated(visitor);
    // The frame image is not a declared field, so it is reported by hand.
    visitor(m_FrameGraphic.Get());
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneSequenceSource, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneSequenceSource")
{
    c.Item("Grid", VitraneToolkit::VitraneSequenceSource::Grid).Item("SpriteList", VitraneToolkit::VitraneSequenceSource::SpriteList);
}

// Uses the field list macro that also names the class's settings, and makes RefreshFrame callable
// by name.
SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneCanvasRendererSequence, VitraneToolkit::kVitraneLibrary, "VitraneCanvasRendererSequence",
                               VITRANE_CANVAS_RENDERER_SEQUENCE_FIELDS)
{
    using VitraneToolkit::VitraneCanvasRendererSequence;
    c.Base<VitraneToolkit::VitraneCanvasRendererBase>();
    c.TraceReferences<&VitraneCanvasRendererSequence::TraceGraphics>();
    c.Method<&VitraneCanvasRendererSequence::RefreshFrame>("RefreshFrame");
}
