#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace Quarn::Game
{
using ClearViewRectArray = scripting::Array<scripting::Ref<QuarnEngine::RectTransform>>;
using ClearViewAreaArray = scripting::Array<QuarnEngine::Rect>;

#define CLEAR_VIEW_FIT_FIELDS(FIELD)                                     \
    FIELD(public, QuarnEngine::Vector2, areaCenter, )                    \
    FIELD(public, QuarnEngine::Vector2, areaSize, )                      \
    FIELD(public, scripting::Ref<ClearViewRectArray>, clearOf, )         \
    FIELD(public, scripting::Ref<ClearViewAreaArray>, guiAreas, )        \
    FIELD(public, QuarnEngine::Vector2, guiReferenceSize, )

// On an orthographic camera that draws on the whole screen: frames a world area (areaCenter, areaSize)
// so that it shows whole, as large as the screen allows, without any part of it under what is drawn
// over the scene: the rect transforms of clearOf (on screen-space overlay canvases, whose world space
// is the screen's pixels; an inactive one is left out) and the immediate-mode GUI's guiAreas (from the
// screen's top left: in GUI pixels, or with a guiReferenceSize in points of a screen of that size,
// scaled by the smaller of the screen's width and height ratios to that one). Of the places the area fits at that size, it takes the one nearest the
// middle of the screen; where nothing covers the area's plain fit, that fit is kept, centred. When no
// place is clear at any size, the plain fit is used. The camera's size and its x and y follow the
// screen and those rectangles when the camera starts and after every frame's updates. Without an
// orthographic camera beside it, or with an area of no size, it says so once and changes nothing.
class ClearViewFit final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ClearViewFit, CLEAR_VIEW_FIT_FIELDS);
    static constexpr const char* kNoCameraMessage = "ClearViewFit: the object has no orthographic camera to frame the area with";
    static constexpr const char* kBadAreaMessage = "ClearViewFit: an area cannot be framed with a size of ";

    // A rectangle on the screen, in pixels from the bottom left.
    struct ScreenBox
    {
        float left, bottom, right, top;
        bool operator==(const ScreenBox&) const = default;
    };
    // Where the area shows: pixels per world unit, and its bottom left corner on the screen.
    struct Placement
    {
        float scale;
        float left, bottom;
    };

    ClearViewFit() = default;
    ~ClearViewFit() override;

    void Start() { Fit(); }
    void LateUpdate() { Fit(); }
    void Fit();

    // The largest placement of an areaWidth x areaHeight area on a screenWidth x screenHeight screen
    // that overlaps none of the covers (touching is allowed), nearest the middle; the plain centred
    // fit when no place is clear.
    static Placement Place(float screenWidth, float screenHeight, float areaWidth, float areaHeight, const std::vector<ScreenBox>& covers);
    // What covers the screen on this one: clearOf and guiAreas in pixels.
    std::vector<ScreenBox> Covers(float screenWidth, float screenHeight) const;

private:
    bool m_Reported = false;
    // The last placement and what it was found for: the search runs again only when one of these
    // changes, not in every frame.
    bool m_Placed = false;
    float m_PlacedWidth = 0.0f, m_PlacedHeight = 0.0f;
    QuarnEngine::Vector2 m_PlacedAreaSize;
    std::vector<ScreenBox> m_PlacedCovers;
    Placement m_Placement{};
};
} // namespace Quarn::Game
