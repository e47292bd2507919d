#pragma once

namespace VitraneToolkit
{
// The shaders of the immediate-mode bar renderers, by the names they are found under, and the
// properties the renderers set before each draw. Material i of a renderer is made from shader i: the
// five kinds in order, each plain and then for premultiplied colours. The texts live with the engine's
// built-in shaders (Tools/BuiltinResources/Shaders/Vitrane).
struct VitraneGuiShaders
{
    static constexpr int kMaterialCount = 10;
    static constexpr const char* kNames[kMaterialCount] = {
        "Vitrane/Gui Tinted",          "Vitrane/Gui Tinted Premultiplied",
        "Vitrane/Gui Horizontal Fill", "Vitrane/Gui Horizontal Fill Premultiplied",
        "Vitrane/Gui Vertical Fill",   "Vitrane/Gui Vertical Fill Premultiplied",
        "Vitrane/Gui Expand Fill",     "Vitrane/Gui Expand Fill Premultiplied",
        "Vitrane/Gui Radial Fill",     "Vitrane/Gui Radial Fill Premultiplied",
    };
    // The draw colour, already through the renderer's colour filter.
    static constexpr const char* kTint = "_Color";
    // 1 to fill from the other edge (or the other way round), 0 not.
    static constexpr const char* kInvert = "_Invert";
    // The fraction 0..1 shown.
    static constexpr const char* kProgress = "_Progress";
    // The opaque area of the texture as (xMin, yMax, xMax, yMin) in texture coordinates.
    static constexpr const char* kBounds = "_Bounds";
    // Where a radial fill starts, in turns from the top, and the part of the turn a full bar covers.
    static constexpr const char* kRadialOffset = "_RadialOffset";
    static constexpr const char* kRadialLength = "_RadialLength";
};

// The five kinds of draw; material index = 2 x kind + (premultiplied ? 1 : 0).
enum class VitraneGuiDrawKind : int
{
    Tinted = 0,
    HorizontalFill = 1,
    VerticalFill = 2,
    ExpandFill = 3,
    RadialFill = 4,
    // Not a material: a text the renderer put on screen.
    Label = 5,
};
} // namespace VitraneToolkit
