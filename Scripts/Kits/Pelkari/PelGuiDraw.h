#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace PelLevelManager
{
// What line drawing needs of the immediate-mode GUI inside a GUI pass: the global GUI colour, the GUI
// clip matrix, unclipping a point into clip space, and drawing a texture stretched over a rectangle.
class PelGuiCanvas
{
public:
    virtual ~PelGuiCanvas();
    virtual QuarnEngine::Color GetColor() = 0;
    virtual void SetColor(const QuarnEngine::Color& color) = 0;
    virtual QuarnEngine::Matrix4x4 GetMatrix() = 0;
    virtual void SetMatrix(const QuarnEngine::Matrix4x4& matrix) = 0;
    virtual QuarnEngine::Vector2 Unclip(const QuarnEngine::Vector2& point) = 0;
    virtual void DrawImage(const QuarnEngine::Rect& rect, const scripting::Ref<QuarnEngine::Texture>& texture) = 0;
};

// Straight lines and cubic Bezier curves drawn with the immediate-mode GUI, each line one textured quad
// (anti-aliased lines three times as thick with transparent outer texels). Which placement a line takes
// follows the engine's platform code: 7 the shifted one, 0 the centred one; any other code (this player
// reports 8) draws nothing. GUI colour and clip matrix are as they were after every call.
class PelGuiDraw final
{
public:
    static constexpr int32_t kShiftedPlatform = 7;
    static constexpr int32_t kCentredPlatform = 0;

    static void DrawLine(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, QuarnEngine::Color color, float width, bool antiAlias);
    static void DrawBezier(QuarnEngine::Vector2 start, QuarnEngine::Vector2 startTangent, QuarnEngine::Vector2 end, QuarnEngine::Vector2 endTangent,
                           QuarnEngine::Color color, float width, bool antiAlias, int32_t segments);
    static QuarnEngine::Vector2 BezierPoint(QuarnEngine::Vector2 start, QuarnEngine::Vector2 startTangent, QuarnEngine::Vector2 end,
                                            QuarnEngine::Vector2 endTangent, float t);
    static void DrawLineCentred(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, QuarnEngine::Color color, float width, bool antiAlias);
    static void DrawLineShifted(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, QuarnEngine::Color color, float width, bool antiAlias);
    static QuarnEngine::Matrix4x4 TranslationMatrix(QuarnEngine::Vector3 offset);

    // Made on first use, and again when destroyed.
    static scripting::Ref<QuarnEngine::Texture2D> AntiAliasedLineTexture();
    static scripting::Ref<QuarnEngine::Texture2D> SolidLineTexture();

    // The GUI the lines draw into: the engine's immediate-mode GUI unless another is installed (null
    // puts the engine's back).
    static void SetCanvas(PelGuiCanvas* canvas);
    static PelGuiCanvas& Canvas();
    static bool UsesEngineCanvas();
};
} // namespace PelLevelManager
