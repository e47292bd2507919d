#include "Scripts/Game/ClearViewFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
namespace
{
using ScreenBox = ClearViewFit::ScreenBox;

// How far two rectangles may reach into each other, in pixels, and still count as only touching: an
// area placed against a cover's edge lands there up to rounding.
constexpr float kClearViewTouchSlack = 1e-3f;
// Halvings of the search for the largest clear size: the last one is a trillionth of the plain fit.
constexpr int kClearViewSearchSteps = 40;

bool ClearViewOverlap(const ScreenBox& a, const ScreenBox& b)
{
    return a.left < b.right - kClearViewTouchSlack && b.left < a.right - kClearViewTouchSlack && a.bottom < b.top - kClearViewTouchSlack &&
           b.bottom < a.top - kClearViewTouchSlack;
}

// The places along one axis worth trying for a box of that size on a screen of that span: the two
// screen edges, the middle, and against either side of every cover. A clear place nearest the middle,
// when there is one, has each coordinate among these: pushed towards the middle along one axis, the box
// stops at the middle or against a cover's edge.
std::vector<float> ClearViewStops(float span, float size, const std::vector<ScreenBox>& covers, bool horizontal)
{
    // A box as wide as the screen may come out a rounding wider.
    const float last = std::max(0.0f, span - size);
    std::vector<float> stops = {0.0f, last, 0.5f * last};
    for (const ScreenBox& cover : covers)
    {
        // Off the screen, a stop lands on its edge, which is tried anyway.
        stops.push_back(std::clamp(horizontal ? cover.right : cover.top, 0.0f, last));
        stops.push_back(std::clamp((horizontal ? cover.left : cover.bottom) - size, 0.0f, last));
    }
    return stops;
}

// The clear place of a width x height box nearest the middle of the screen; false when none is clear.
bool ClearViewNearest(float screenWidth, float screenHeight, float width, float height, const std::vector<ScreenBox>& covers, float& left,
                      float& bottom)
{
    const std::vector<float> xs = ClearViewStops(screenWidth, width, covers, true);
    const std::vector<float> ys = ClearViewStops(screenHeight, height, covers, false);
    const float middleX = 0.5f * (screenWidth - width), middleY = 0.5f * (screenHeight - height);
    float best = std::numeric_limits<float>::infinity();
    for (float x : xs)
        for (float y : ys)
        {
            const float distance = (x - middleX) * (x - middleX) + (y - middleY) * (y - middleY);
            if (distance >= best)
                continue;
            const ScreenBox box{x, y, x + width, y + height};
            if (std::none_of(covers.begin(), covers.end(), [&](const ScreenBox& cover) { return ClearViewOverlap(box, cover); }))
            {
                best = distance;
                left = x;
                bottom = y;
            }
        }
    return best != std::numeric_limits<float>::infinity();
}
} // namespace

ClearViewFit::~ClearViewFit() = default;

ClearViewFit::Placement ClearViewFit::Place(float screenWidth, float screenHeight, float areaWidth, float areaHeight,
                                            const std::vector<ScreenBox>& covers)
{
    const float plain = std::min(screenWidth / areaWidth, screenHeight / areaHeight);
    Placement placement{plain, 0.5f * (screenWidth - areaWidth * plain), 0.5f * (screenHeight - areaHeight * plain)};
    if (ClearViewNearest(screenWidth, screenHeight, areaWidth * plain, areaHeight * plain, covers, placement.left, placement.bottom))
        return placement;
    // A box that fits clear at one size fits clear at every smaller size (inside its own place), so the
    // largest clear size is found by halving.
    float clear = 0.0f, covered = plain;
    for (int step = 0; step < kClearViewSearchSteps; ++step)
    {
        const float scale = 0.5f * (clear + covered);
        float left = 0.0f, bottom = 0.0f;
        if (ClearViewNearest(screenWidth, screenHeight, areaWidth * scale, areaHeight * scale, covers, left, bottom))
            clear = scale;
        else
            covered = scale;
    }
    if (clear > 0.0f)
    {
        placement.scale = clear;
        ClearViewNearest(screenWidth, screenHeight, areaWidth * clear, areaHeight * clear, covers, placement.left, placement.bottom);
    }
    return placement;
}

std::vector<ClearViewFit::ScreenBox> ClearViewFit::Covers(float screenWidth, float screenHeight) const
{
    std::vector<ScreenBox> covers;
    if (clearOf)
    {
        const auto corners = QuarnEngine::RectTransform::CornerArray::New(4);
        for (const scripting::Ref<QuarnEngine::RectTransform>& rect : *clearOf)
        {
            if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(rect)) || !rect->get_gameObject()->get_activeInHierarchy())
                continue;
            rect->FillWorldCorners(corners);
            ScreenBox box{(*corners)[0].x, (*corners)[0].y, (*corners)[0].x, (*corners)[0].y};
            for (int32_t c = 1; c < 4; ++c)
            {
                box.left = std::min(box.left, (*corners)[c].x);
                box.right = std::max(box.right, (*corners)[c].x);
                box.bottom = std::min(box.bottom, (*corners)[c].y);
                box.top = std::max(box.top, (*corners)[c].y);
            }
            covers.push_back(box);
        }
    }
    if (guiAreas)
    {
        const bool referenced = guiReferenceSize.x > 0.0f && guiReferenceSize.y > 0.0f;
        const float scale = referenced ? std::min(screenWidth / guiReferenceSize.x, screenHeight / guiReferenceSize.y) : 1.0f;
        for (const QuarnEngine::Rect& area : *guiAreas)
        {
            // The immediate-mode GUI counts y down from the top of the screen.
            const float x0 = area.x * scale, x1 = (area.x + area.width) * scale;
            const float y0 = screenHeight - area.y * scale, y1 = screenHeight - (area.y + area.height) * scale;
            covers.push_back({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
        }
    }
    return covers;
}

void ClearViewFit::Fit()
{
    const scripting::Ref<QuarnEngine::Camera> camera = GetComponent<QuarnEngine::Camera>();
    const bool hasCamera = QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(camera)) && camera->get_orthographic();
    const bool goodArea = std::isfinite(areaSize.x) && std::isfinite(areaSize.y) && areaSize.x > 0.0f && areaSize.y > 0.0f &&
                          std::isfinite(areaCenter.x) && std::isfinite(areaCenter.y);
    if (!hasCamera || !goodArea)
    {
        if (!m_Reported)
            QuarnEngine::Debug::LogError(scripting::Value(!hasCamera ? std::string(kNoCameraMessage)
                                                                     : kBadAreaMessage + std::to_string(areaSize.x) + " x " +
                                                                           std::to_string(areaSize.y) + " at " + std::to_string(areaCenter.x) +
                                                                           ", " + std::to_string(areaCenter.y)),
                                         scripting::Ref<QuarnEngine::Object>(get_gameObject()));
        m_Reported = true;
        return;
    }
    const float width = static_cast<float>(QuarnEngine::Screen::get_width());
    const float height = static_cast<float>(QuarnEngine::Screen::get_height());
    if (!(width > 0.0f && height > 0.0f))
        return;
    std::vector<ScreenBox> covers = Covers(width, height);
    if (!m_Placed || width != m_PlacedWidth || height != m_PlacedHeight || areaSize.x != m_PlacedAreaSize.x ||
        areaSize.y != m_PlacedAreaSize.y || covers != m_PlacedCovers)
    {
        m_Placement = Place(width, height, areaSize.x, areaSize.y, covers);
        m_Placed = true;
        m_PlacedWidth = width;
        m_PlacedHeight = height;
        m_PlacedAreaSize = areaSize;
        m_PlacedCovers = std::move(covers);
    }
    const Placement& placement = m_Placement;
    camera->set_orthographicSize(0.5f * height / placement.scale);
    // The camera looks at the world point that the screen's middle shows with the area in its place.
    const float middleX = placement.left + 0.5f * areaSize.x * placement.scale;
    const float middleY = placement.bottom + 0.5f * areaSize.y * placement.scale;
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    QuarnEngine::Vector3 position = transform->get_position();
    position.x = areaCenter.x - (middleX - 0.5f * width) / placement.scale;
    position.y = areaCenter.y - (middleY - 0.5f * height) / placement.scale;
    transform->set_position(position);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::ClearViewFit, FsmStoredNames::kGameScriptsLibrary, "ClearViewFit", CLEAR_VIEW_FIT_FIELDS)
{
    using C = Quarn::Game::ClearViewFit;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&C::Start>("Start").Method<&C::LateUpdate>("LateUpdate");
}
