#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererBase.h"

namespace VitraneToolkit
{
class VitraneSpriteGraphic;

// Where a sequence renderer's frames come from.
enum class VitraneSequenceSource : int32_t
{
    Grid = 0,
    SpriteList = 1,
};

#define VITRANE_CANVAS_RENDERER_SEQUENCE_FIELDS(FIELD)                                                      \
    FIELD(public, VitraneSequenceSource, sequenceSource, VitraneSequenceSource::Grid)                       \
    FIELD(public, scripting::Ref<VitraneSpriteEntry>, gridSprite, scripting::MakeRef<VitraneSpriteEntry>())  \
    FIELD(public, int32_t, gridColumns, 3)                                                                  \
    FIELD(public, int32_t, gridRows, 3)                                                                     \
    FIELD(public, bool, useAllCells, true)                                                                  \
    FIELD(public, int32_t, frameCount, 0)                                                                   \
    FIELD(public, scripting::Ref<VitraneSpriteEntryList>, frameSprites, VitraneSpriteEntryList::New())      \
    FIELD(public, QuarnEngine::Color, spriteListColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))

// A bar on the canvas as one frame of an animation chosen by the displayed value, frame 0 at 0 and the
// last at 1: a cell of a grid in one sprite (cells row by row from the top left, selected through the
// sprite graphic's texture offset and scale) or a sprite of a list. A grid is at least one cell, and a
// manual frame count lies between one and the grid's cells.
class VitraneCanvasRendererSequence final : public VitraneCanvasRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneCanvasRendererSequence, VITRANE_CANVAS_RENDERER_SEQUENCE_FIELDS);
    VitraneCanvasRendererSequence();
    ~VitraneCanvasRendererSequence() override;

    void SetNativeSize() override;
    void Rebuild();
    void RefreshFrame();
    // At least 1: the cell arithmetic divides by the columns and rows, and 0 from data would crash it.
    int32_t Columns() const { return gridColumns < 1 ? 1 : gridColumns; }
    int32_t Rows() const { return gridRows < 1 ? 1 : gridRows; }
    int32_t FrameCount() const;
    int32_t FrameIndex() const;
    const scripting::Ref<VitraneSpriteGraphic>& get_frameGraphic() const { return m_FrameGraphic; }
    void TraceGraphics(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    scripting::Ref<VitraneSpriteGraphic> m_FrameGraphic;
};
} // namespace VitraneToolkit
