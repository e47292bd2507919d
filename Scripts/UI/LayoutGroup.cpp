/*
 * Lays out the children of a rect transform in a row, a column or a grid. A pass starts with
 * CalculateWidths, which collects the children into m_Children; the later steps work from that
 * list, and the linear groups also from the totals kept by SetAxisTotals, so the width calculation
 * must come first. Children are recorded in m_Tracker before their rects are written. Changes to
 * settings, children or the rect lead to LayoutRebuilder, which is asked for a new pass.
 */
#include "Scripts/UI/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/LayoutUtility.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// What a group drives on each child: anchored position, anchors and size on both axes.
constexpr int32_t kLayoutGroupDrivenChild = 0x3f06;

// Asks the engine's own bool operator instead of testing the pointer, so that an object counts by
// the engine's rule and not merely by a non-null reference.
bool LayoutGroupIsAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

// ceil and floor to a 32-bit count; out-of-range quotients (a division by zero) saturate.
int32_t LayoutGroupToCount(double value)
{
    // NaN, as from 0 divided by 0, would fail both range tests below and reach a cast that is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // A cast of a double outside the 32-bit range is undefined, so the limits are tested first. A
    // double holds both limits exactly.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
int32_t LayoutGroupCeil(float value)
{
    return LayoutGroupToCount(std::ceil(static_cast<double>(value)));
}
int32_t LayoutGroupFloor(float value)
{
    return LayoutGroupToCount(std::floor(static_cast<double>(value)));
}
// Below the minimum: the minimum; else above the maximum: the maximum.
template<class T>
T LayoutGroupClamp(T value, T min, T max)
{
    // Here max may lie below min, which std::clamp does not allow. An empty grid clamps 3 between
    // 1 and 0 and gets 0.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
} // namespace

// The child list exists from the start, because CollectChildren clears it without a null test.
LayoutGroup::LayoutGroup() : m_Padding(scripting::MakeRef<RectOffset>()), m_Children(ChildList::New()) {}
LayoutGroup::~LayoutGroup() = default;

scripting::Ref<RectOffset> LayoutGroup::get_padding() const
{
    return m_Padding;
}

void LayoutGroup::set_padding(const scripting::Ref<RectOffset>& value) { SetIfChanged(m_Padding, value); }

void LayoutGroup::SetIfChanged(Vector2& field, Vector2 value)
{
    if (field.EqualsObject(scripting::Box(value)))
        return;
    field = value;
    SetDirty();
}

// Compares references, not contents: assigning the same RectOffset again after changing its
// numbers marks nothing. A null is accepted, and the padding helpers then count it as 0.
void LayoutGroup::SetIfChanged(scripting::Ref<RectOffset>& field, const scripting::Ref<RectOffset>& value)
{
    if (field.Get() == value.Get())
        return;
    field = value;
    SetDirty();
}

void LayoutGroup::set_childAlignment(int32_t value)
{
    SetIfChanged(m_ChildAlignment, value);
}

// Looks the component up once and keeps it, and looks again when the kept one is no longer alive.
scripting::Ref<RectTransform> LayoutGroup::get_rectTransform()
{
    if (!LayoutGroupIsAlive(scripting::Ref<Object>(m_Rect)))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void LayoutGroup::CalculateWidths()
{
    CollectChildren();
}

// Rebuilds the list of children that take part in the layout, in sibling order. It runs from
// CalculateWidths, and the height and placement steps reuse its result, so a child added in
// between waits for the next pass.
void LayoutGroup::CollectChildren()
{
    m_Children->Clear();
    const scripting::Ref<RectTransform> rect = get_rectTransform();
    if (LayoutGroupIsAlive(scripting::Ref<Object>(rect)))
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
        {
            scripting::Ref<RectTransform> child(dynamic_cast<RectTransform*>(rect->GetChild(i).Get()));
            // The cast leaves null for a child without a rect transform. Children that are
            // inactive in the hierarchy take no space.
            if (!child || !child->get_gameObject()->get_activeInHierarchy())
                continue;
            // GetComponent gives a single ignorer, and its flag alone decides whether the child is
            // left out.
            const scripting::Ref<Component> ignorer = child->GetComponent(scripting::ClassOf<LayoutIgnorer>());
            if (auto* asIgnorer = dynamic_cast<LayoutIgnorer*>(ignorer.Get()); asIgnorer && asIgnorer->get_ignoreLayout())
                continue;
            m_Children->Add(child);
        }
    }
    // Lets go of the children driven in the last pass, including those that have since left the
    // group. The placement steps register the current ones again.
    m_Tracker.Clear();
}

// Padding of both sides together, for sums; LeadingPaddingOf gives the one side where placement
// starts.
float LayoutGroup::PaddingOf(int32_t axis) const
{
    if (!m_Padding)
        return 0.0f;
    return static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
}

float LayoutGroup::LeadingPaddingOf(int32_t axis) const
{
    if (!m_Padding)
        return 0.0f;
    return static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
}

void LayoutGroup::SetAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    m_TotalMin.set_Item(axis, totalMin);
    m_TotalPreferred.set_Item(axis, totalPreferred);
    m_TotalFlexible.set_Item(axis, totalFlexible);
}

// Finds where the content starts, taking its size without padding. For alignments 0 to 8 the
// remainder by 3 picks the horizontal place and the quotient the vertical one, each scaled to 0,
// 0.5 or 1. With 200 available, content of 100, padding of 20 in all with 10 leading, and
// alignment 4, the result is 10 + (200 - 120) * 0.5 = 50. Content that is too large makes the
// spare space negative, so centred or end-aligned content starts before the padding.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSizeWithoutPadding)
{
    const float requiredSpace = requiredSizeWithoutPadding + PaddingOf(axis);
    const float available = get_rectTransform()->get_rect().get_size()[axis];
    const float alignment = static_cast<float>(axis == 0 ? m_ChildAlignment % 3 : m_ChildAlignment / 3) * 0.5f;
    return LeadingPaddingOf(axis) + (available - requiredSpace) * alignment;
}

void LayoutGroup::PlaceChild(const scripting::Ref<RectTransform>& child, int32_t axis, float position, float size)
{
    if (!LayoutGroupIsAlive(scripting::Ref<Object>(child)))
        return;
    // The mask covers both axes although one call places only one, so the child is registered as
    // fully driven from the first call on.
    m_Tracker.Add(scripting::Ref<Object>(this), child, kLayoutGroupDrivenChild);
    child->PlaceAtParentEdge(axis == 0 ? 0 : 2, position, size);
}

// Looks no further than the direct parent. A ChildLayoutController found there makes this group a
// nested one, and whether that component is enabled is not asked.
bool LayoutGroup::IsRootLayoutGroup()
{
    const scripting::Ref<Transform> parent = get_transform()->get_parent();
    if (!LayoutGroupIsAlive(scripting::Ref<Object>(parent)))
        return true;
    return !LayoutGroupIsAlive(scripting::Ref<Object>(parent->GetComponent(scripting::ClassOf<ChildLayoutController>())));
}

void LayoutGroup::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkForRebuild(get_rectTransform());
}

void LayoutGroup::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    // Goes straight to LayoutRebuilder instead of through SetDirty, whose IsActive test could drop
    // the request while the group is being disabled.
    LayoutRebuilder::MarkForRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

void LayoutGroup::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    // A nested group gets its size from the parent's layout, so answering each resize with a new
    // request would repeat work that the parent's pass already covers.
    if (IsRootLayoutGroup())
        SetDirty();
}

// The list itself is left as it is; the requested pass collects the children anew.
void LayoutGroup::OnTransformChildrenChanged()
{
    SetDirty();
}

// The linear groups.

LinearLayoutGroup::LinearLayoutGroup() = default;
LinearLayoutGroup::~LinearLayoutGroup() = default;

// Both the totals and the placement take their sizes from here, so they agree on the forced
// expansion. Forcing lifts a flexible size of 0 to 1 and leaves 3 at 3, so that each child gets a
// share of the spare room.
void LinearLayoutGroup::ChildSizes(const scripting::Ref<RectTransform>& child, int32_t axis, float& min, float& preferred, float& flexible)
{
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
    if (axis == 0 ? m_ForceExpandWidth : m_ForceExpandHeight)
        flexible = std::max(flexible, 1.0f);
}

// Sums the sizes along the group's direction and takes the largest across it. With a padding of
// 20, a spacing of 5 and minimums of 30 and 40, the minimum along is 20 + 35 + 45 - 5 = 95, and
// across it is 40 + 20 = 60.
void LinearLayoutGroup::ComputeAxisTotals(int32_t axis, bool isVertical)
{
    const float pad = PaddingOf(axis);
    float totalMin = pad;
    float totalPreferred = pad;
    float totalFlexible = 0.0f;
    // True when the axis is not the one the children are lined up on: a vertical group on axis 0
    // or a horizontal group on axis 1.
    const bool across = isVertical != (axis == 1);
    for (int32_t i = 0; i < m_Children->Count(); ++i)
    {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        ChildSizes((*m_Children)[i], axis, min, preferred, flexible);
        if (across)
        {
            totalMin = std::max(min + pad, totalMin);
            totalPreferred = std::max(preferred + pad, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after each child, one more than there are gaps. An empty group added
    // none, so its total stays at the padding.
    if (!across && m_Children->Count() > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred at or above the minimum; the placement divides by their difference and
    // relies on it not being negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetAxisTotals(totalMin, totalPreferred, totalFlexible, axis);
}

// Gives each child its size and position on one axis. Along the group's direction it uses the
// totals that ComputeAxisTotals stored for the same axis, so that must have run first with the
// same children and settings.
void LinearLayoutGroup::PlaceChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const float size = get_rectTransform()->get_rect().get_size()[axis];
    const bool across = isVertical != (axis == 1);
    if (across)
    {
        const float inner = size - PaddingOf(axis);
        for (int32_t i = 0; i < m_Children->Count(); ++i)
        {
            const scripting::Ref<RectTransform> child = (*m_Children)[i];
            float min = 0.0f;
            float preferred = 0.0f;
            float flexible = 0.0f;
            ChildSizes(child, axis, min, preferred, flexible);
            // A child across the direction fills the inner space up to its preferred size, or
            // beyond that when it is flexible. With a size of 200, padding of 20 and a preferred
            // size of 100 it gets 100, and as a flexible child 180. The minimum wins even where it
            // does not fit: an inner space of 40 and a minimum of 50 give 50.
            const float childSize = LayoutGroupClamp(inner, min, flexible > 0.0f ? size : preferred);
            PlaceChild(child, axis, GetStartOffset(axis, childSize), childSize);
        }
        return;
    }

    float pos = LeadingPaddingOf(axis);
    const float totalMin = GetTotalMin(axis);
    const float totalPreferred = GetTotalPreferred(axis);
    const float totalFlexible = GetTotalFlexible(axis);
    // Alignment matters only when nothing stretches and room is left over. The stored total
    // includes the padding, which GetStartOffset adds itself, so it is taken off here.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - PaddingOf(axis));
    // Share of the way from minimum to preferred that the space allows: a size of 150 between
    // totals of 100 and 200 gives 0.5. Equal totals leave it at 0, which avoids dividing by zero
    // and makes no difference to the total.
    float t = 0.0f;
    if (totalMin != totalPreferred)
        t = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    // Room beyond the preferred total, per unit of flexible size. A size of 300, a preferred total
    // of 200 and flexible sizes of 1 and 3 give 25 per unit, so the children grow by 25 and 75.
    float extraPerFlexible = 0.0f;
    if (size > totalPreferred && totalFlexible > 0.0f)
        extraPerFlexible = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < m_Children->Count(); ++i)
    {
        const scripting::Ref<RectTransform> child = (*m_Children)[i];
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        ChildSizes(child, axis, min, preferred, flexible);
        const float childSize = min + (preferred - min) * t + extraPerFlexible * flexible;
        PlaceChild(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

HorizontalLayoutGroup::HorizontalLayoutGroup() = default;
HorizontalLayoutGroup::~HorizontalLayoutGroup() = default;

void HorizontalLayoutGroup::CalculateWidths()
{
    // Must come before the totals, which read the child list it fills.
    LayoutGroup::CalculateWidths();
    ComputeAxisTotals(0, false);
}
void HorizontalLayoutGroup::CalculateHeights()
{
    // Works on the children collected by CalculateWidths and does not collect them again.
    ComputeAxisTotals(1, false);
}
void HorizontalLayoutGroup::ApplyWidths()
{
    PlaceChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::ApplyHeights()
{
    PlaceChildrenAlongAxis(1, false);
}

VerticalLayoutGroup::VerticalLayoutGroup() = default;
VerticalLayoutGroup::~VerticalLayoutGroup() = default;

// The same steps as in the horizontal group; passing true makes axis 1 the direction of the line
// and axis 0 the one across it.
void VerticalLayoutGroup::CalculateWidths()
{
    LayoutGroup::CalculateWidths();
    ComputeAxisTotals(0, true);
}
void VerticalLayoutGroup::CalculateHeights()
{
    ComputeAxisTotals(1, true);
}
void VerticalLayoutGroup::ApplyWidths()
{
    PlaceChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::ApplyHeights()
{
    PlaceChildrenAlongAxis(1, true);
}

// The grid.

GridLayoutGroup::GridLayoutGroup() = default;
GridLayoutGroup::~GridLayoutGroup() = default;

void GridLayoutGroup::set_cellSize(Vector2 value) { SetIfChanged(m_CellSize, value); }

void GridLayoutGroup::set_spacing(Vector2 value) { SetIfChanged(m_Spacing, value); }

// A count below 1 is stored as 1, since the row and column counts are found by dividing by it.
void GridLayoutGroup::set_constraintCount(int32_t value)
{
    SetIfChanged(m_ConstraintCount, std::max(1, value));
}

int32_t GridLayoutGroup::FittingCells(int32_t axis)
{
    // With no room per cell every child fits on one line.
    const float step = m_CellSize[axis] + m_Spacing[axis];
    if (step <= 0.0f)
        return std::numeric_limits<int32_t>::max();
    const float size = get_rectTransform()->get_rect().get_size()[axis];
    // A line of cells has one gap fewer than cells, so one spacing is added before dividing. With
    // cells of 100, a spacing of 10 and no padding, a size of 320 gives 330.001 / 110, so 3 cells;
    // the 0.001 keeps an exact fit from rounding down to 2. At least one cell is reported however
    // small the rect is.
    return std::max(1, LayoutGroupFloor((size - PaddingOf(axis) + m_Spacing[axis] + 0.001f) / step));
}

// Settles the width from a number of columns. A fixed count gives the same minimum and preferred
// width, while the free arrangement asks for anything from one column up to a roughly square grid.
void GridLayoutGroup::CalculateWidths()
{
    LayoutGroup::CalculateWidths();
    const int32_t n = m_Children->Count();
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    switch (m_Constraint)
    {
        case GridConstraint::FixedColumnCount: minColumns = preferredColumns = m_ConstraintCount; break;
        case GridConstraint::FixedRowCount:
            // Seven children in 3 rows need 3 columns, and six need 2. The small subtraction keeps
            // rounding in the division from adding a column to an exact fit.
            minColumns = preferredColumns = LayoutGroupCeil(static_cast<float>(n) / static_cast<float>(m_ConstraintCount) - 0.001f);
            break;
        default:
            minColumns = 1;
            // The rounded-up square root gives 4 columns for 10 children.
            preferredColumns = LayoutGroupCeil(std::sqrt(static_cast<float>(n)));
            break;
    }
    const float step = m_CellSize.x + m_Spacing.x;
    // The last column has no gap after it, so one spacing comes off: 3 columns of 100 with a
    // spacing of 10 and a padding of 20 make 20 + 330 - 10 = 340.
    SetAxisTotals(PaddingOf(0) + step * static_cast<float>(minColumns) - m_Spacing.x,
                  PaddingOf(0) + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

// Minimum and preferred height are the same, because the number of rows is settled by now. The
// free arrangement reads the rect's present width through FittingCells, so the width has to be
// applied before this runs; 7 children at 3 columns then give 3 rows.
void GridLayoutGroup::CalculateHeights()
{
    const int32_t n = m_Children->Count();
    int32_t minRows = 0;
    switch (m_Constraint)
    {
        case GridConstraint::FixedColumnCount:
            minRows = LayoutGroupCeil(static_cast<float>(n) / static_cast<float>(m_ConstraintCount) - 0.001f);
            break;
        case GridConstraint::FixedRowCount: minRows = m_ConstraintCount; break;
        default:
        {
            // A cell width plus spacing of 0 or less puts every child in one row, as the placement does.
            const int32_t columns = FittingCells(0);
            minRows = LayoutGroupCeil(static_cast<float>(n) / static_cast<float>(columns));
            break;
        }
    }
    const float height = PaddingOf(1) + (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetAxisTotals(height, height, -1.0f, 1);
}

// On axis 0 the cells get just their anchors and size. On axis 1 they are positioned on both axes
// at once, because the column and row of a cell depend on the counts in both directions.
void GridLayoutGroup::PlaceCells(int32_t axis)
{
    if (axis == 0)
    {
        for (int32_t i = 0; i < m_Children->Count(); ++i)
        {
            const scripting::Ref<RectTransform> child = (*m_Children)[i];
            if (!LayoutGroupIsAlive(scripting::Ref<Object>(child)))
                continue;
            m_Tracker.Add(scripting::Ref<Object>(this), child, kLayoutGroupDrivenChild);
            // Both anchors sit on one point, so the size delta set below is the cell's full size.
            child->set_anchorMin(Vector2(0.0f, 1.0f));
            child->set_anchorMax(Vector2(0.0f, 1.0f));
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }

    const int32_t n = m_Children->Count();
    const float count = static_cast<float>(n);
    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    switch (m_Constraint)
    {
        case GridConstraint::FixedColumnCount:
            cellCountX = m_ConstraintCount;
            cellCountY = LayoutGroupCeil(count / static_cast<float>(m_ConstraintCount) - 0.001f);
            break;
        case GridConstraint::FixedRowCount:
            cellCountY = m_ConstraintCount;
            cellCountX = LayoutGroupCeil(count / static_cast<float>(m_ConstraintCount) - 0.001f);
            break;
        default:
            cellCountX = FittingCells(0);
            cellCountY = FittingCells(1);
            break;
    }
    // Splits the corner into a horizontal and a vertical half: 1 gives 1 and 0 and turns the
    // columns round, 2 gives 0 and 1 and turns the rows, 3 turns both.
    const int32_t cornerX = static_cast<int32_t>(m_StartCorner) % 2;
    const int32_t cornerY = static_cast<int32_t>(m_StartCorner) / 2;

    int32_t cellsPerMainAxis = 0;
    int32_t actualX = 0;
    int32_t actualY = 0;
    // The actual counts describe the block of cells in use, not the room available, so that the
    // alignment works on what is visible. Seven children with room for 3 columns and 5 rows,
    // filled by rows, use 3 by 3; two children use 2 by 1. This also brings the huge count from
    // FittingCells down to the number of children.
    if (m_StartAxis == GridAxis::Horizontal)
    {
        cellsPerMainAxis = cellCountX;
        actualX = LayoutGroupClamp(cellCountX, 1, n);
        actualY = LayoutGroupClamp(cellCountY, 1, LayoutGroupCeil(count / static_cast<float>(cellCountX)));
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualY = LayoutGroupClamp(cellCountY, 1, n);
        actualX = LayoutGroupClamp(cellCountX, 1, LayoutGroupCeil(count / static_cast<float>(cellCountY)));
    }
    // A count of 0 (no fixed count can be below 1, so only a degenerate rect) would divide by zero.
    cellsPerMainAxis = std::max(1, cellsPerMainAxis);

    // Size of the used block without padding, as GetStartOffset expects it.
    const Vector2 required(static_cast<float>(actualX) * m_CellSize.x + static_cast<float>(actualX - 1) * m_Spacing.x,
                           static_cast<float>(actualY) * m_CellSize.y + static_cast<float>(actualY - 1) * m_Spacing.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t column = 0;
        int32_t row = 0;
        // The cell index runs along the start axis first. With 3 cells per line, index 5 is column
        // 2, row 1 when filling by rows, and column 1, row 2 when filling by columns.
        if (m_StartAxis == GridAxis::Horizontal)
        {
            column = i % cellsPerMainAxis;
            row = i / cellsPerMainAxis;
        }
        else
        {
            column = i / cellsPerMainAxis;
            row = i % cellsPerMainAxis;
        }
        // Counts from the far side of the used block: of 3 columns, column 0 becomes 2. Using the
        // actual count keeps the block together where fewer columns are filled than would fit.
        if (cornerX == 1)
            column = actualX - 1 - column;
        if (cornerY == 1)
            row = actualY - 1 - row;
        const scripting::Ref<RectTransform> child = (*m_Children)[i];
        PlaceChild(child, 0, start.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(column), m_CellSize.x);
        PlaceChild(child, 1, start.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(row), m_CellSize.y);
    }
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::LayoutGroup, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "LayoutGroup")
{
    using QuarnEngine::UI::LayoutGroup;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::LayoutItem>();
    c.Implements<QuarnEngine::UI::ChildLayoutController>();
    c.Implements<QuarnEngine::UI::LayoutController>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    c.Field("m_Padding", &LayoutGroup::m_Padding, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    // The second attribute lets data saved under the earlier name load into this field, so it has
    // to stay as long as such data is in use.
    c.Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_Alignment");
    c.Property<&LayoutGroup::get_padding, &LayoutGroup::set_padding>("padding");
    c.Property<&LayoutGroup::get_childAlignment, &LayoutGroup::set_childAlignment>("childAlignment");
    c.Property<&LayoutGroup::get_rectTransform>("rectTransform");
    // The remaining calculate and apply steps are registered by the concrete groups further down.
    c.Method<&LayoutGroup::CalculateWidths>("CalculateWidths");
    c.Method<&LayoutGroup::get_layoutPriority>("get_layoutPriority");
    c.Method<&LayoutGroup::GetStartOffset>("GetStartOffset", scripting::kMethodFamily);
    c.Method<&LayoutGroup::SetAxisTotals>("SetAxisTotals", scripting::kMethodFamily);
    c.Method<&LayoutGroup::PlaceChild>("PlaceChild", scripting::kMethodFamily);
    c.Method<&LayoutGroup::IsRootLayoutGroup>("IsRootLayoutGroup");
    c.Method<&LayoutGroup::SetDirty>("SetDirty", scripting::kMethodFamily);
    c.Method<&LayoutGroup::OnTransformChildrenChanged>("OnTransformChildrenChanged");
}

// Carries no menu path, unlike the horizontal and vertical groups that derive from it and share
// the fields registered here.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::LinearLayoutGroup, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "LinearLayoutGroup")
{
    using QuarnEngine::UI::LinearLayoutGroup;
    c.Base<QuarnEngine::UI::LayoutGroup>();
    c.Field("m_Spacing", &LinearLayoutGroup::m_Spacing, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_ForceExpandWidth", &LinearLayoutGroup::m_ForceExpandWidth, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_ForceExpandHeight", &LinearLayoutGroup::m_ForceExpandHeight, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&LinearLayoutGroup::get_spacing, &LinearLayoutGroup::set_spacing>("spacing");
    c.Property<&LinearLayoutGroup::get_forceExpandWidth, &LinearLayoutGroup::set_forceExpandWidth>("forceExpandWidth");
    c.Property<&LinearLayoutGroup::get_forceExpandHeight, &LinearLayoutGroup::set_forceExpandHeight>("forceExpandHeight");
    c.Method<&LinearLayoutGroup::ComputeAxisTotals>("ComputeAxisTotals", scripting::kMethodFamily);
    c.Method<&LinearLayoutGroup::PlaceChildrenAlongAxis>("PlaceChildrenAlongAxis", scripting::kMethodFamily);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::HorizontalLayoutGroup, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "HorizontalLayoutGroup")
{
    using QuarnEngine::UI::HorizontalLayoutGroup;
    c.Base<QuarnEngine::UI::LinearLayoutGroup>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Layout/Horizontal Layout Group");
    c.Method<&HorizontalLayoutGroup::CalculateWidths>("CalculateWidths");
    c.Method<&HorizontalLayoutGroup::CalculateHeights>("CalculateHeights");
    c.Method<&HorizontalLayoutGroup::ApplyWidths>("ApplyWidths");
    c.Method<&HorizontalLayoutGroup::ApplyHeights>("ApplyHeights");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::VerticalLayoutGroup, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "VerticalLayoutGroup")
{
    using QuarnEngine::UI::VerticalLayoutGroup;
    c.Base<QuarnEngine::UI::LinearLayoutGroup>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Layout/Vertical Layout Group");
    c.Method<&VerticalLayoutGroup::CalculateWidths>("CalculateWidths");
    c.Method<&VerticalLayoutGroup::CalculateHeights>("CalculateHeights");
    c.Method<&VerticalLayoutGroup::ApplyWidths>("ApplyWidths");
    c.Method<&VerticalLayoutGroup::ApplyHeights>("ApplyHeights");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::GridCorner, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "GridCorner")
{
    using QuarnEngine::UI::GridCorner;
    c.Item("UpperLeft", GridCorner::UpperLeft);
    c.Item("UpperRight", GridCorner::UpperRight);
    c.Item("LowerLeft", GridCorner::LowerLeft);
    c.Item("LowerRight", GridCorner::LowerRight);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::GridAxis, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "GridAxis")
{
    using QuarnEngine::UI::GridAxis;
    c.Item("Horizontal", GridAxis::Horizontal);
    c.Item("Vertical", GridAxis::Vertical);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::GridConstraint, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "GridConstraint")
{
    using QuarnEngine::UI::GridConstraint;
    c.Item("Flexible", GridConstraint::Flexible);
    c.Item("FixedColumnCount", GridConstraint::FixedColumnCount);
    c.Item("FixedRowCount", GridConstraint::FixedRowCount);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::GridLayoutGroup, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "GridLayoutGroup")
{
    using QuarnEngine::UI::GridLayoutGroup;
    c.Base<QuarnEngine::UI::LayoutGroup>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Layout/Grid Layout Group");
    c.Field("m_StartCorner", &GridLayoutGroup::m_StartCorner, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_StartAxis", &GridLayoutGroup::m_StartAxis, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_CellSize", &GridLayoutGroup::m_CellSize, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    // One spacing per axis, whereas the field of the same name in the linear groups is a single
    // number.
    c.Field("m_Spacing", &GridLayoutGroup::m_Spacing, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_Constraint", &GridLayoutGroup::m_Constraint, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_ConstraintCount", &GridLayoutGroup::m_ConstraintCount, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&GridLayoutGroup::get_startCorner, &GridLayoutGroup::set_startCorner>("startCorner");
    c.Property<&GridLayoutGroup::get_startAxis, &GridLayoutGroup::set_startAxis>("startAxis");
    c.Property<&GridLayoutGroup::get_cellSize, &GridLayoutGroup::set_cellSize>("cellSize");
    c.Property<&GridLayoutGroup::get_spacing, &GridLayoutGroup::set_spacing>("spacing");
    c.Property<&GridLayoutGroup::get_constraint, &GridLayoutGroup::set_constraint>("constraint");
    c.Property<&GridLayoutGroup::get_constraintCount, &GridLayoutGroup::set_constraintCount>("constraintCount");
    c.Method<&GridLayoutGroup::CalculateWidths>("CalculateWidths");
    c.Method<&GridLayoutGroup::CalculateHeights>("CalculateHeights");
    c.Method<&GridLayoutGroup::ApplyWidths>("ApplyWidths");
    c.Method<&GridLayoutGroup::ApplyHeights>("ApplyHeights");
}
