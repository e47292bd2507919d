#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererBase.h"

namespace VitraneToolkit
{
// Where the frames of a sequence come from.
enum class VitraneMeshFrameSource : int32_t
{
    Grid = 0,
    TextureList = 1,
};

using VitraneMeshTextureArray = scripting::Array<scripting::Ref<QuarnEngine::Texture2D>>;

#define VITRANE_MESH_RENDERER_SEQUENCE_FIELDS(FIELD)                                                         \
    FIELD(public, VitraneMeshFrameSource, frameSource, VitraneMeshFrameSource::Grid)                         \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, sheetTexture, )                                    \
    FIELD(public, std::string, sheetAtlasItem, )                                                             \
    FIELD(public, int32_t, columns, 2)                                                                       \
    FIELD(public, int32_t, rows, 2)                                                                          \
    FIELD(public, bool, manualFrameCount, false)                                                             \
    FIELD(public, int32_t, frameCount, 4)                                                                    \
    FIELD(public, QuarnEngine::Color, frameColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))              \
    FIELD(public, scripting::Ref<VitraneMeshTextureArray>, frameTextures, VitraneMeshTextureArray::New(0))   \
    FIELD(public, scripting::Ref<scripting::Array<std::string>>, frameAtlasItems, scripting::Array<std::string>::New(0))

// A bar of the sprite GUI as one frame of a sequence chosen by the displayed value: a cell of a sheet
// cut into a grid (the sprite's texture offset and repeat select it), or one texture or atlas item of
// a list. The grid is at least one cell each way; a manual frame count is taken as stored, so that a
// count of 0 shows the cell before the first (index -1) and a count beyond the sheet runs past it.
class VitraneMeshRendererSequence final : public VitraneMeshRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneMeshRendererSequence, VITRANE_MESH_RENDERER_SEQUENCE_FIELDS);
    // The frame sprite's name, shared with the filled renderer's bar sprite.
    static constexpr const char* kFrameName = "Bar";
    static constexpr const char* kFrameSourceMessage = "Bar frame source out of range: ";

    VitraneMeshRendererSequence();
    ~VitraneMeshRendererSequence() override;

    void Rebuild() override;
    QuarnEngine::Rect BarRect() override;

    // The grid as used: at least 1 x 1.
    int32_t UsedColumns() const { return columns < 1 ? 1 : columns; }
    int32_t UsedRows() const { return rows < 1 ? 1 : rows; }
    // The frames of the grid: the manual count, or every cell.
    int32_t GridFrameCount() const;
    int32_t FrameIndex(int32_t count);
    void ShowFrame();
    void ShowGridFrame();
    void ShowListFrame();
    int32_t CreateFrameSprite(int32_t depth);
    int32_t SettingsHashNow();

    const scripting::Ref<PelSprite>& get_frameSprite() const { return m_FrameSprite; }
    void TraceSprites(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    scripting::Ref<PelSprite> m_FrameSprite;
};
} // namespace VitraneToolkit
