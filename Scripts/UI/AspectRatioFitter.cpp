/*
 * Sizes a rect transform to a width-to-height ratio by one of four rules. The setters and OnEnable
 * go through SetDirty to UpdateRect, and a change of the rect's dimensions calls UpdateRect
 * directly. Each update drops the old driven-property records, then records and writes the
 * properties the current mode controls. Disabling releases those records and asks for a layout
 * rebuild.
 */
#include "Scripts/UI/AspectRatioFitter.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// The driven-property bits the fitter records: the size on one axis, or anchors, anchored position and size.
constexpr int32_t kDrivenSizeDeltaX = 0x1000;
constexpr int32_t kDrivenSizeDeltaY = 0x2000;
// Includes both size bits above (0x1000 + 0x2000 = 0x3000), since fitting to the parent writes the
// size delta on both axes.
constexpr int32_t kDrivenFitParent = 0x3f06;
} // namespace

AspectRatioFitter::AspectRatioFitter() = default;
AspectRatioFitter::~AspectRatioFitter() = default;

scripting::Ref<RectTransform> AspectRatioFitter::GetRectTransform()
{
    // Looked up on first use and cached; the lookup repeats whenever the engine's own equality
    // test says the cached object is null.
    if (Object::OperatorEqual(scripting::Ref<Object>(m_Rect), nullptr))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void AspectRatioFitter::SetAspectMode(AspectMode value)
{
    if (m_AspectMode == value)
        return;
    m_AspectMode = value;
    SetDirty();
}

void AspectRatioFitter::SetAspectRatio(float value)
{
    // An exact comparison: setting the same ratio again does no work, while the smallest
    // difference resizes the rect.
    if (m_AspectRatio == value)
        return;
    m_AspectRatio = value;
    SetDirty();
}

void AspectRatioFitter::SetDirty()
{
    // While inactive, a setter only stores its value; OnEnable applies it later.
    if (!IsActive())
        return;
    UpdateRect();
}

void AspectRatioFitter::UpdateRect()
{
    // Tested again here because dimension changes and script calls arrive without passing through
    // SetDirty.
    if (!IsActive())
        return;
    // Clearing first keeps a mode change from leaving the former mode's properties marked as
    // driven. Mode None stops there, and the rect keeps its present size.
    m_Tracker.Clear();
    const scripting::Ref<RectTransform> rect = GetRectTransform();
    const float ratio = m_AspectRatio;
    switch (m_AspectMode)
    {
        case AspectMode::HeightFromWidth:
            m_Tracker.Add(scripting::Ref<Object>(this), rect, kDrivenSizeDeltaY);
            // Axis 1 is the height: a width of 200 at ratio 2 gives a height of 100.
            rect->SetSizeAlongAxis(1, rect->get_rect().width / ratio);
            break;
        case AspectMode::WidthFromHeight:
            m_Tracker.Add(scripting::Ref<Object>(this), rect, kDrivenSizeDeltaX);
            // Axis 0 is the width: a height of 100 at ratio 1.5 gives a width of 150.
            rect->SetSizeAlongAxis(0, rect->get_rect().height * ratio);
            break;
        case AspectMode::FitInsideParent:
        case AspectMode::CoverParent:
        {
            m_Tracker.Add(scripting::Ref<Object>(this), rect, kDrivenFitParent);
            rect->set_anchorMin(Vector2(0.0f, 0.0f));
            rect->set_anchorMax(Vector2(1.0f, 1.0f));
            rect->set_anchoredPosition(Vector2(0.0f, 0.0f));
            // Zero under a parent that is no rect transform.
            const Vector2 parent = rect->GetParentSize();
            // One axis keeps a delta of zero and so fills the parent; the mode picks which. In a
            // 400 by 200 parent at ratio 1, the height-based width is 200, less than 400.
            // FitInsideParent then sets x to 200 - 400 = -200, giving 200 by 200, while
            // CoverParent sets y to 400 - 200 = 200, giving 400 by 400.
            Vector2 sizeDelta(0.0f, 0.0f);
            // The anchors span the whole parent now, so the size delta that gives size s is s - parent size.
            if ((parent.y * ratio < parent.x) != (m_AspectMode == AspectMode::FitInsideParent))
                sizeDelta.y = parent.x / ratio - parent.y;
            else
                sizeDelta.x = parent.y * ratio - parent.x;
            rect->set_sizeDelta(sizeDelta);
            break;
        }
        default: break;
    }
}

void AspectRatioFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    // Runs after the base class has enabled the component, and applies settings changed while it
    // was off.
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    // The rect is not put back to an earlier size; the rebuild lets layout settle it now that
    // nothing here drives it.
    LayoutRebuilder::MarkForRebuild(GetRectTransform());
    UIComponentBase::OnDisable();
}

void AspectRatioFitter::OnRectTransformDimensionsChange()
{
    // The same inputs give the same size, so a run set off by the fitter's own resize settles.
    UpdateRect();
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::AspectMode, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "AspectMode")
{
    using QuarnEngine::UI::AspectMode;
    c.Item("None", AspectMode::None);
    c.Item("HeightFromWidth", AspectMode::HeightFromWidth);
    c.Item("WidthFromHeight", AspectMode::WidthFromHeight);
    c.Item("FitInsideParent", AspectMode::FitInsideParent);
    c.Item("CoverParent", AspectMode::CoverParent);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::AspectRatioFitter, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "AspectRatioFitter")
{
    using QuarnEngine::UI::AspectRatioFitter;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::SelfLayoutController>();
    c.Implements<QuarnEngine::UI::LayoutController>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Layout/Aspect Ratio Fitter");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    c.Field("m_AspectMode", &AspectRatioFitter::m_AspectMode, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_AspectRatio", &AspectRatioFitter::m_AspectRatio, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&AspectRatioFitter::GetAspectMode, &AspectRatioFitter::SetAspectMode>("aspectMode");
    c.Property<&AspectRatioFitter::GetAspectRatio, &AspectRatioFitter::SetAspectRatio>("aspectRatio");
    c.Method<&AspectRatioFitter::SetDirty>("SetDirty", scripting::kMethodFamily);
    c.Method<&AspectRatioFitter::UpdateRect>("UpdateRect");
    // The two layout-pass methods have empty bodies and exist for the layout interfaces.
    c.Method<&AspectRatioFitter::ApplyWidths>("ApplyWidths");
    c.Method<&AspectRatioFitter::ApplyHeights>("ApplyHeights");
}
