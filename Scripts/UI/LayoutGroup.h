#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ValueSetter.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine
{
class RectOffset;
}

namespace QuarnEngine::UI
{
// Sizes and places the child rect transforms of its own rect transform. In the calculate passes it
// sums its children's sizes into totals it reports to its own parent (padding included); in the
// apply passes it writes the children's anchors, positions and sizes, laid out from the top-left
// corner of its rect inside the padding. Axis 0 is horizontal, 1 vertical.
class LayoutGroup : public UIComponentBase, public LayoutItem, public ChildLayoutController
{
public:
    using ChildList = scripting::List<scripting::Ref<RectTransform>>;

    LayoutGroup();
    ~LayoutGroup() override;

    scripting::Ref<RectOffset> get_padding() const;
    void set_padding(const scripting::Ref<RectOffset>& value);
    // Column = value mod 3 (left, centre, right), row = value div 3 (upper, middle, lower).
    int32_t get_childAlignment() const { return m_ChildAlignment; }
    void set_childAlignment(int32_t value);

    // Collects the children that take part; groups then compute their column totals.
    void CalculateWidths() override;
    float get_minWidth() override { return m_TotalMin.x; }
    float get_preferredWidth() override { return m_TotalPreferred.x; }
    float get_flexibleWidth() override { return m_TotalFlexible.x; }
    float get_minHeight() override { return m_TotalMin.y; }
    float get_preferredHeight() override { return m_TotalPreferred.y; }
    float get_flexibleHeight() override { return m_TotalFlexible.y; }
    int32_t get_layoutPriority() override { return 0; }

    scripting::Ref<RectTransform> get_rectTransform();
    const ChildList& children() const { return *m_Children; }

    float GetTotalMin(int32_t axis) const { return m_TotalMin[axis]; }
    float GetTotalPreferred(int32_t axis) const { return m_TotalPreferred[axis]; }
    float GetTotalFlexible(int32_t axis) const { return m_TotalFlexible[axis]; }
    void SetAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // Where a block of the given size (padding excluded) starts on the axis under the child alignment.
    float GetStartOffset(int32_t axis, float requiredSizeWithoutPadding);
    // Anchors the child's axis to the left (top) edge and sets its size there, position units inside.
    void PlaceChild(const scripting::Ref<RectTransform>& child, int32_t axis, float position, float size);
    // True without a parent, or when no component of the parent drives its children.
    bool IsRootLayoutGroup();
    void SetDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged();

    // Stored with the scene.
    scripting::Ref<RectOffset> m_Padding;
    int32_t m_ChildAlignment = 0;

protected:
    void CollectChildren();
    // The padding on one axis (left + right or top + bottom), 0 without a padding.
    float PaddingOf(int32_t axis) const;
    float LeadingPaddingOf(int32_t axis) const;
    // Stores the value and marks the group when it differs: by the value type's own equality (under
    // which NaN equals NaN), a vector's exact components, or a reference's identity.
    template<class T>
    void SetIfChanged(T& field, const T& value)
    {
        if (ValueSetter::SetIfChanged(field, value))
            SetDirty();
    }
    void SetIfChanged(Vector2& field, Vector2 value);
    void SetIfChanged(scripting::Ref<RectOffset>& field, const scripting::Ref<RectOffset>& value);

    DrivenPropertyTracker m_Tracker;
    Vector2 m_TotalMin;
    Vector2 m_TotalPreferred;
    Vector2 m_TotalFlexible;
    scripting::Ref<ChildList> m_Children;

private:
    scripting::Ref<RectTransform> m_Rect;
};

// Children in one row or one column, with a gap between them.
class LinearLayoutGroup : public LayoutGroup
{
public:
    LinearLayoutGroup();
    ~LinearLayoutGroup() override;

    float get_spacing() const { return m_Spacing; }
    void set_spacing(float value) { SetIfChanged(m_Spacing, value); }
    bool get_forceExpandWidth() const { return m_ForceExpandWidth; }
    void set_forceExpandWidth(bool value) { SetIfChanged(m_ForceExpandWidth, value); }
    bool get_forceExpandHeight() const { return m_ForceExpandHeight; }
    void set_forceExpandHeight(bool value) { SetIfChanged(m_ForceExpandHeight, value); }

    void ComputeAxisTotals(int32_t axis, bool isVertical);
    void PlaceChildrenAlongAxis(int32_t axis, bool isVertical);

    float m_Spacing = 0.0f;
    // A child's flexible size on the axis counts as at least 1.
    bool m_ForceExpandWidth = true;
    bool m_ForceExpandHeight = true;

private:
    void ChildSizes(const scripting::Ref<RectTransform>& child, int32_t axis, float& min, float& preferred, float& flexible);
};

class HorizontalLayoutGroup : public LinearLayoutGroup
{
public:
    HorizontalLayoutGroup();
    ~HorizontalLayoutGroup() override;
    void CalculateWidths() override;
    void CalculateHeights() override;
    void ApplyWidths() override;
    void ApplyHeights() override;
};

class VerticalLayoutGroup : public LinearLayoutGroup
{
public:
    VerticalLayoutGroup();
    ~VerticalLayoutGroup() override;
    void CalculateWidths() override;
    void CalculateHeights() override;
    void ApplyWidths() override;
    void ApplyHeights() override;
};

enum class GridCorner : int32_t
{
    UpperLeft = 0,
    UpperRight = 1,
    LowerLeft = 2,
    LowerRight = 3,
};

enum class GridAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

enum class GridConstraint : int32_t
{
    Flexible = 0,
    FixedColumnCount = 1,
    FixedRowCount = 2,
};

// Children in cells of one size, filled row by row or column by column from a start corner. The
// grid ignores its children's own sizes and gives its parent no flexible size.
class GridLayoutGroup : public LayoutGroup
{
public:
    GridLayoutGroup();
    ~GridLayoutGroup() override;

    GridCorner get_startCorner() const { return m_StartCorner; }
    void set_startCorner(GridCorner value) { SetIfChanged(m_StartCorner, value); }
    GridAxis get_startAxis() const { return m_StartAxis; }
    void set_startAxis(GridAxis value) { SetIfChanged(m_StartAxis, value); }
    Vector2 get_cellSize() const { return m_CellSize; }
    void set_cellSize(Vector2 value);
    Vector2 get_spacing() const { return m_Spacing; }
    void set_spacing(Vector2 value);
    GridConstraint get_constraint() const { return m_Constraint; }
    void set_constraint(GridConstraint value) { SetIfChanged(m_Constraint, value); }
    int32_t get_constraintCount() const { return m_ConstraintCount; }
    // Stores at least 1.
    void set_constraintCount(int32_t value);

    void CalculateWidths() override;
    void CalculateHeights() override;
    void ApplyWidths() override { PlaceCells(0); }
    void ApplyHeights() override { PlaceCells(1); }
    void PlaceCells(int32_t axis);

    GridCorner m_StartCorner = GridCorner::UpperLeft;
    GridAxis m_StartAxis = GridAxis::Horizontal;
    Vector2 m_CellSize{100.0f, 100.0f};
    Vector2 m_Spacing{0.0f, 0.0f};
    GridConstraint m_Constraint = GridConstraint::Flexible;
    int32_t m_ConstraintCount = 2;

private:
    // How many cells of the axis fit in the group's rect (the Flexible constraint).
    int32_t FittingCells(int32_t axis);
};
} // namespace QuarnEngine::UI
