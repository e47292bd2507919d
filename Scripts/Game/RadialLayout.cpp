/*
 * Lays child rects out on an arc by walking the children once and adding a fixed angle step for
 * each one placed. Enabling the component and both calculation passes run the same Arrange, which
 * starts from the fields each time, so repeated runs give the same result; the apply passes have
 * nothing left to do.
 */
#include "Scripts/Game/RadialLayout.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
namespace
{
constexpr float kRadialDegreesToRadians = 0.017453292f;
// Position, anchors and pivot of each placed child.
constexpr int32_t kRadialDrivenChild = 0x3f06 | 0xc000;
} // namespace

RadialLayout::~RadialLayout() = default;

void RadialLayout::OnEnable()
{
    QuarnEngine::UI::LayoutGroup::OnEnable();
    Arrange();
}

void RadialLayout::Arrange()
{
    // Cleared before the early return, so a layout that has lost its last child drives none.
    m_Tracker.Clear();
    const scripting::Ref<QuarnEngine::Transform> own = get_transform();
    const int32_t count = own->get_childCount();
    if (count == 0)
        return;
    // With start 0, minimum 0, maximum 180, distance 100 and three rect children, the step is 180
    // / 2 = 90 and they land at about (100, 0), (0, 100) and (-100, 0).
    float angle = startAngle;
    // One child: a division by zero whose result is never used.
    const float step = (maxAngle - minAngle) / static_cast<float>(count - 1);
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        scripting::Ref<QuarnEngine::RectTransform> child(dynamic_cast<QuarnEngine::RectTransform*>(own->GetChild(i).Get()));
        if (!child)
            continue;
        m_Tracker.Add(scripting::Ref<QuarnEngine::Object>(this), child, kRadialDrivenChild);
        const float radians = angle * kRadialDegreesToRadians;
        child->set_localPosition(QuarnEngine::Vector3(std::cos(radians) * fDistance, std::sin(radians) * fDistance, 0.0f));
        const QuarnEngine::Vector2 centre(0.5f, 0.5f);
        child->set_pivot(centre);
        child->set_anchorMax(centre);
        child->set_anchorMin(centre);
        angle += step;
    }
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::RadialLayout, FsmStoredNames::kGameScriptsLibrary, "RadialLayout", RADIAL_LAYOUT_FIELDS)
{
    using Quarn::Game::RadialLayout;
    c.Base<QuarnEngine::UI::LayoutGroup>();
    c.Method<&RadialLayout::CalculateWidths>("CalculateWidths");
    c.Method<&RadialLayout::CalculateHeights>("CalculateHeights");
    c.Method<&RadialLayout::ApplyWidths>("ApplyWidths");
    c.Method<&RadialLayout::ApplyHeights>("ApplyHeights");
    c.Method<&RadialLayout::Arrange>("Arrange");
}
