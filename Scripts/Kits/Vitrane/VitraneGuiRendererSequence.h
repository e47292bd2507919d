#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererBase.h"

namespace VitraneToolkit
{
// Where the frames of an immediate-mode sequence come from.
enum class VitraneGuiFrameSource : int32_t
{
    Grid = 0,
    TextureList = 1,
};

using VitraneGuiTextureArray = scripting::Array<scripting::Ref<QuarnEngine::Texture2D>>;

#define VITRANE_GUI_RENDERER_SEQUENCE_FIELDS(FIELD)                                                        \
    FIELD(public, QuarnEngine::Vector2, position, )                                                       \
    FIELD(public, bool, positionRelativeToScreen, false)                                                  \
    FIELD(public, QuarnEngine::Vector2, size, )                                                           \
    FIELD(public, QuarnEngine::Color, frameColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))           \
    FIELD(public, VitraneGuiFrameSource, frameSource, VitraneGuiFrameSource::Grid)                        \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, sheetTexture, )                                 \
    FIELD(public, int32_t, columns, 2)                                                                    \
    FIELD(public, int32_t, rows, 2)                                                                       \
    FIELD(public, bool, manualFrameCount, false)                                                          \
    FIELD(public, int32_t, frameCount, 4)                                                                 \
    FIELD(public, scripting::Ref<VitraneGuiTextureArray>, frameTextures, VitraneGuiTextureArray::New(0))                                \
    FIELD(public, bool, legacyScreenSize, false)                                                          \
    FIELD(public, bool, legacyNativeSize, true)

// An immediate-mode bar as one frame of a sequence picked by the displayed value: a cell of a sheet
// (counted row by row from the top left) or a texture of a list. The grid is at least one cell each
// way and the frame count at least 1.
class VitraneGuiRendererSequence final : public VitraneGuiRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneGuiRendererSequence, VITRANE_GUI_RENDERER_SEQUENCE_FIELDS);
    static constexpr const char* kFrameSourceMessage = "Bar frame source out of range: ";

    VitraneGuiRendererSequence();
    ~VitraneGuiRendererSequence() override;

    void Update() override;
    QuarnEngine::Rect BarRect() override;
    QuarnEngine::Vector2 SizeInPixels() override { return PixelSize(size); }
    void SetSizeInPixels(float width, float height) override { StoreSizeFromPixels(width, height, size); }
    QuarnEngine::Vector2 NativeSize() override;
    void UpgradeData() override;
    void UpgradeDataUnconditionally() override;

    QuarnEngine::Vector2 PositionInPixels();
    int32_t FrameIndex(int32_t count) const;
    bool CanDraw();
    // The frame's texture and source rectangle; false when there is no texture.
    bool CurrentFrame(scripting::Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Rect& source);

protected:
    bool DrawContent() override;

private:
    // The grid as used: at least 1 x 1 and one frame; without a manual count, the frame count is the
    // number of cells. A manual count above the cells picks rows below the sheet (negative texture
    // coordinates).
    void KeepGridInRange();
};
} // namespace VitraneToolkit
