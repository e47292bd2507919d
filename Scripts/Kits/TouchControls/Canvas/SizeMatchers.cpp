/*
 * Copies the size of a source rect, plus padding, to another UI element on the chosen axes. One
 * matcher resizes its own rect transform directly, while the other writes preferred sizes to a
 * layout element, which has to be found or assigned before Apply runs. Both do nothing when
 * neither axis is chosen or the source is not alive.
 */
#include "Scripts/Kits/TouchControls/Canvas/SizeMatchers.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/UI/LayoutElement.h"

namespace Ruskel2
{
namespace
{
// False for null as well as for an object whose native side was destroyed.
bool MatcherLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }
} // namespace

void RectSizeMatcher::Apply()
{
    if ((!matchWidth && !matchHeight) || !MatcherLive(source.Get()))
        return;
    // This check comes after the early return, so an object without a rect transform throws only
    // once there is a live source and an axis to match.
    auto* own = dynamic_cast<QuarnEngine::RectTransform*>(get_transform().Get());
    if (own == nullptr)
        throw System::InvalidCastException("A size matcher needs a rect transform.");
    const QuarnEngine::Rect rect = source->get_rect();
    // Axis 1 is vertical and axis 0 horizontal. Padding is added to the source's size, so a height
    // of 200 with heightPadding -20 gives 180.
    if (matchHeight)
        own->SetSizeAlongAxis(1, rect.height + heightPadding);
    if (matchWidth)
        own->SetSizeAlongAxis(0, rect.width + widthPadding);
}

void LayoutSizeMatcher::FindLayoutElement()
{
    // A live element that was already assigned is kept, even if it sits on another object; the
    // lookup on this object only fills a gap.
    if (!MatcherLive(layoutElement.Get()))
        layoutElement = GetComponent<QuarnEngine::UI::LayoutElement>();
}

void LayoutSizeMatcher::Apply()
{
    if ((!matchWidth && !matchHeight) || !MatcherLive(source.Get()))
        return;
    // Apply does not search for the element itself, so with a live source and a chosen axis a
    // missing one raises an exception.
    if (!MatcherLive(layoutElement.Get()))
        throw System::NullReferenceException("");
    const QuarnEngine::Rect rect = source->get_rect();
    // An axis that is not matched keeps the preferred size it had.
    if (matchHeight)
        layoutElement->set_preferredHeight(rect.height + heightPadding);
    if (matchWidth)
        layoutElement->set_preferredWidth(rect.width + widthPadding);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::RectSizeMatcher, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "RectSizeMatcher")
{
    using Ruskel2::RectSizeMatcher;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("source", &RectSizeMatcher::source);
    c.Field("matchWidth", &RectSizeMatcher::matchWidth);
    c.Field("matchHeight", &RectSizeMatcher::matchHeight);
    c.Field("widthPadding", &RectSizeMatcher::widthPadding);
    c.Field("heightPadding", &RectSizeMatcher::heightPadding);
    c.Method<&RectSizeMatcher::Update>("Update");
}

SCRIPT_REGISTER_CLASS(Ruskel2::LayoutSizeMatcher, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "LayoutSizeMatcher")
{
    using Ruskel2::LayoutSizeMatcher;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("layoutElement", &LayoutSizeMatcher::layoutElement);
    c.Field("matchWidth", &LayoutSizeMatcher::matchWidth);
    c.Field("matchHeight", &LayoutSizeMatcher::matchHeight);
    c.Field("widthPadding", &LayoutSizeMatcher::widthPadding);
    c.Field("heightPadding", &LayoutSizeMatcher::heightPadding);
    c.Field("source", &LayoutSizeMatcher::source);
    c.Method<&LayoutSizeMatcher::Awake>("Awake");
    c.Method<&LayoutSizeMatcher::Update>("Update");
}
