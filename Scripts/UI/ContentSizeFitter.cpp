/*
 * Fits a rect transform to its own layout sizes in two stages. Setters, enabling and dimension
 * changes go through SetDirty, which only queues the rect with LayoutRebuilder. The rebuild then
 * calls ApplyWidths and after it ApplyHeights, and both use FitAxis to record the driven size and
 * set it. The two passes share m_Tracker, which makes their order matter.
 */
#include "Scripts/UI/ContentSizeFitter.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/LayoutUtility.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// The driven-property bits of the size delta on each axis.
constexpr int32_t kFitterDrivenSize[2] = {0x1000, 0x2000};
} // namespace

ContentSizeFitter::ContentSizeFitter() = default;
ContentSizeFitter::~ContentSizeFitter() = default;

scripting::Ref<RectTransform> ContentSizeFitter::GetRectTransform()
{
    // Looked up on first use and again whenever the engine's comparison reports the cached
    // reference as null.
    if (Object::OperatorEqual(scripting::Ref<Object>(m_Rect), nullptr))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void ContentSizeFitter::SetHorizontalFit(FitMode value)
{
    // Setting the same mode again must not cost a layout rebuild.
    if (m_HorizontalFit == value)
        return;
    m_HorizontalFit = value;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode value)
{
    if (m_VerticalFit == value)
        return;
    m_VerticalFit = value;
    SetDirty();
}

void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkForRebuild(GetRectTransform());
}

void ContentSizeFitter::FitAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // An axis without a fit returns before the tracker is touched, so its size is neither marked
    // as driven nor changed.
    if (fit == FitMode::None)
        return;
    const scripting::Ref<RectTransform> rect = GetRectTransform();
    m_Tracker.Add(scripting::Ref<Object>(this), rect, kFitterDrivenSize[axis == 0 ? 0 : 1]);
    // With a minimum of 40 and a preferred size of 120, MinSize sets 40 and PreferredSize sets
    // 120.
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeAlongAxis(axis, size);
}

void ContentSizeFitter::ApplyWidths()
{
    // The width pass runs before the height pass, so the tracker is cleared once per rebuild.
    m_Tracker.Clear();
    FitAxis(0);
}

// Leaves the tracker alone: clearing it here would drop the width entry that ApplyWidths has just
// added.
void ContentSizeFitter::ApplyHeights()
{
    FitAxis(1);
}

void ContentSizeFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Marked directly and not through SetDirty, whose IsActive check could swallow the request
    // while the component is being disabled.
    LayoutRebuilder::MarkForRebuild(GetRectTransform());
    UIComponentBase::OnDisable();
}

void ContentSizeFitter::OnRectTransformDimensionsChange()
{
    SetDirty();
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::FitMode, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "FitMode")
{
    using QuarnEngine::UI::FitMode;
    c.Item("None", FitMode::None);
    c.Item("MinSize", FitMode::MinSize);
    c.Item("PreferredSize", FitMode::PreferredSize);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ContentSizeFitter, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ContentSizeFitter")
{
    using QuarnEngine::UI::ContentSizeFitter;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::SelfLayoutController>();
    c.Implements<QuarnEngine::UI::LayoutController>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Layout/Content Size Fitter");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    // The fields are registered as well as the properties; writing a field skips the setter and so
    // asks for no rebuild.
    c.Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&ContentSizeFitter::GetHorizontalFit, &ContentSizeFitter::SetHorizontalFit>("horizontalFit");
    c.Property<&ContentSizeFitter::GetVerticalFit, &ContentSizeFitter::SetVerticalFit>("verticalFit");
    c.Method<&ContentSizeFitter::SetDirty>("SetDirty", scripting::kMethodFamily);
    c.Method<&ContentSizeFitter::FitAxis>("FitAxis");
    c.Method<&ContentSizeFitter::ApplyWidths>("ApplyWidths");
    c.Method<&ContentSizeFitter::ApplyHeights>("ApplyHeights");
}
