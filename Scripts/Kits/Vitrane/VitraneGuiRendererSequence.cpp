/*
 * Shows a bar as one picture picked by the displayed value, either a cell of a sheet or an entry
 * of a texture list. Update brings the grid fields into range, and NativeSize reports the pixel
 * size of one frame. On a draw, DrawContent asks CanDraw whether there is a source, then
 * CurrentFrame turns the value into an index through FrameIndex and the index into a texture with
 * a source rectangle. The background layers, the frame and the foreground layers are then painted
 * in that order.
 */
#include "Scripts/Kits/Vitrane/VitraneGuiRendererSequence.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Vitrane/Gui/PelLog.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using scripting::Ref;

// Ends the switches over the frame source, whose stored number may match no enum item. It always
// throws, so functions that return a value can finish with this call and need no return after it.
[[noreturn]] void VitraneGuiBadSource(VitraneGuiFrameSource source)
{
    PelLog::Assert(false, std::string(VitraneGuiRendererSequence::kFrameSourceMessage) + std::to_string(static_cast<int32_t>(source)));
    throw System::ArgumentOutOfRangeException("frameSource");
}
} // namespace

VitraneGuiRendererSequence::VitraneGuiRendererSequence() = default;
VitraneGuiRendererSequence::~VitraneGuiRendererSequence() = default;

Vector2 VitraneGuiRendererSequence::PositionInPixels()
{
    // A relative position is a fraction of the screen: x = 0.5 on a screen 800 wide gives 400.
    if (positionRelativeToScreen)
        return Vector2(position.x * static_cast<float>(ScreenWidth()), position.y * static_cast<float>(ScreenHeight()));
    return position;
}

void VitraneGuiRendererSequence::KeepGridInRange()
{
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // This lower limit matters for a manual count only; otherwise the count is replaced below by
    // columns times rows, which is at least 1 because both were raised first.
    frameCount = std::max(frameCount, 1);
    // The product is taken in 64 bits and capped at the largest count: grid sizes from data could
    // overflow 32 bits, which is undefined.
    if (!manualFrameCount)
        frameCount = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(columns) * rows, 2147483647));
}

void VitraneGuiRendererSequence::Update()
{
    RunEffects();
    KeepGridInRange();
}

Vector2 VitraneGuiRendererSequence::NativeSize()
{
    switch (frameSource)
    {
    case VitraneGuiFrameSource::Grid:
        if (!Object::OperatorBool(sheetTexture))
            return Vector2(1.0f, 1.0f);
        // Integer division drops leftover pixels: a sheet 130 wide with 4 columns gives 32. The
        // divisors are limited here too, since the fields may still hold 0 if no update has run.
        return Vector2(static_cast<float>(sheetTexture->get_width() / std::max(columns, 1)),
                       static_cast<float>(sheetTexture->get_height() / std::max(rows, 1)));
    case VitraneGuiFrameSource::TextureList:
        // The first texture gives the size for the whole list, whichever frame is showing.
        if (frameTextures && frameTextures->Length() > 0 && Object::OperatorBool((*frameTextures)[0]))
            return Vector2(static_cast<float>((*frameTextures)[0]->get_width()), static_cast<float>((*frameTextures)[0]->get_height()));
        return Vector2(1.0f, 1.0f);
    }
    VitraneGuiBadSource(frameSource);
}

Rect VitraneGuiRendererSequence::BarRect()
{
    const Vector2 s = RoundVector(SizeInPixels());
    const Vector2 p = ScreenPosition(RoundVector(PositionInPixels()), SizeInPixels());
    return Rect(p.x, p.y, s.x, s.y);
}

int32_t VitraneGuiRendererSequence::FrameIndex(int32_t count) const
{
    // With 4 frames, 0.5 gives 2 and 0.99 gives 3; a full bar gives 4, which the cap below brings
    // back to 3, the last frame. NaN counts as 0.
    const float at = std::floor(static_cast<float>(count) * VitraneMath::Number(displayedValue));
    // Not below 0: a negative value set by a script would index before the first frame.
    return std::max(std::min(VitraneMath::TruncToInt(at), count - 1), 0);
}

// A list is judged by its first entry alone, so an empty first entry stops the draw even when
// later entries are set.
bool VitraneGuiRendererSequence::CanDraw()
{
    GetBar();
    switch (frameSource)
    {
    case VitraneGuiFrameSource::Grid: return columns > 0 && rows > 0 && Object::OperatorBool(sheetTexture);
    case VitraneGuiFrameSource::TextureList:
        return frameTextures && frameTextures->Length() > 0 && Object::OperatorBool((*frameTextures)[0]);
    }
    VitraneGuiBadSource(frameSource);
}

bool VitraneGuiRendererSequence::CurrentFrame(Ref<QuarnEngine::Texture2D>& texture, Rect& source)
{
    switch (frameSource)
    {
    case VitraneGuiFrameSource::Grid:
    {
        // A script may set the columns or rows to 0 after the update: the cell arithmetic would divide
        // by zero, so the grid is brought into range first, as the next update would.
        KeepGridInRange();
        const int32_t i = FrameIndex(frameCount);
        const int32_t c = i % columns;
        const int32_t r = i / columns;
        const float cols = static_cast<float>(columns);
        const float rws = static_cast<float>(rows);
        // Frames count from the top but texture coordinates start at the bottom, so the row is
        // flipped. In a 2 x 2 grid, frame 1 has c = 1 and r = 0 and gives (0.5, 0.5, 0.5, 0.5),
        // the top right cell.
        source = Rect(static_cast<float>(c) / cols, static_cast<float>(rows - 1 - r) / rws, 1.0f / cols, 1.0f / rws);
        texture = sheetTexture;
        break;
    }
    case VitraneGuiFrameSource::TextureList:
    {
        if (!frameTextures || frameTextures->Length() == 0)
            return false;
        source = Rect(0.0f, 0.0f, 1.0f, 1.0f);
        // The entry picked may be empty; the check at the end then returns false.
        texture = (*frameTextures)[FrameIndex(frameTextures->Length())];
        break;
    }
    default: VitraneGuiBadSource(frameSource);
    }
    return Object::OperatorBool(texture);
}

bool VitraneGuiRendererSequence::DrawContent()
{
    if (!CanDraw())
        return false;
    Ref<QuarnEngine::Texture2D> texture;
    Rect source;
    // Without a texture for the current frame the layers are skipped as well, yet the result is
    // still true.
    if (CurrentFrame(texture, source))
    {
        DrawBackgroundLayers();
        const Vector2 s = RoundVector(SizeInPixels());
        const Vector2 p = ScreenPosition(RoundVector(PositionInPixels()), s);
        DrawTintedRegion(Rect(p.x, p.y, s.x, s.y), Ref<QuarnEngine::Texture>(texture), source, frameColor);
        DrawForegroundLayers();
    }
    return true;
}

void VitraneGuiRendererSequence::UpgradeDataUnconditionally()
{
    UpgradeSizing(legacyScreenSize, legacyNativeSize);
    version = kCurrentVersion;
}

void VitraneGuiRendererSequence::UpgradeData()
{
    // Only data at the start version is converted; the call then writes the current version.
    if (version == kStartVersion)
        UpgradeDataUnconditionally();
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneGuiFrameSource, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneGuiFrameSource")
{
    c.Item("Grid", VitraneToolkit::VitraneGuiFrameSource::Grid).Item("TextureList", VitraneToolkit::VitraneGuiFrameSource::TextureList);
}

// The field list is the macro the class is declared with, so a field added there is registered
// here too.
SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneGuiRendererSequence, VitraneToolkit::kVitraneLibrary, "VitraneGuiRendererSequence",
                               VITRANE_GUI_RENDERER_SEQUENCE_FIELDS)
{
    using VitraneToolkit::VitraneGuiRendererSequence;
    c.Base<VitraneToolkit::VitraneGuiRendererBase>();
    c.Method<&VitraneGuiRendererSequence::CanDraw>("CanDraw");
}
