// The layout groups on real rect transforms: rows and columns sharing space between minimum,
// preferred and flexible sizes, the children that take part, and grids from each corner and
// constraint.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/LayoutElement.h"
#include "Scripts/UI/LayoutGroup.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "UITestSupport.h"

namespace LayoutGroupTests
{
namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using RectRef = scripting::Ref<qe::RectTransform>;
using ObjectRef = scripting::Ref<qe::GameObject>;

// Builds small trees of rect transforms and runs the layout on demand, without stepping frames.
class LayoutGroups : public uitest::UISceneTest
{
protected:
    void SetUp() override
    {
        uitest::UISceneTest::SetUp();
        // Works off whatever the scene's setup has queued, so that tests which count the queue
        // start from zero.
        ui::CanvasRebuildRegistry::PerformUpdate();
    }
    // The object is parented first and gets its rect transform after that, so one helper serves
    // both roots and children.
    ObjectRef MakeRect(const std::string& name, const ObjectRef& parent = nullptr)
    {
        auto gameObject = Make(name, parent);
        Add<qe::RectTransform>(gameObject);
        return gameObject;
    }
    // The cast gives null for an object with a plain transform, so callers may pass only objects
    // made with a rect transform.
    static RectRef RectOf(const ObjectRef& gameObject) { return RectRef(dynamic_cast<qe::RectTransform*>(gameObject->get_transform().Get())); }
    // A child laid out by its layout element: min and preferred on both axes.
    ObjectRef MakeChild(const ObjectRef& parent, float min, float preferred, float flexible = -1.0f)
    {
        // The number is the parent's child count before this child is attached, so the first is
        // "child0".
        auto child = MakeRect("child" + std::to_string(RectOf(parent)->get_childCount()), parent);
        auto element = Add<ui::LayoutElement>(child);
        element->set_minWidth(min);
        element->set_preferredWidth(preferred);
        // The default of -1 reports no flexible size, which leaves the group's own force expand
        // setting to decide the weight.
        element->set_flexibleWidth(flexible);
        element->set_minHeight(min);
        element->set_preferredHeight(preferred);
        element->set_flexibleHeight(flexible);
        return child;
    }
    static void Layout(const ObjectRef& root, float width, float height)
    {
        // The roots have no parent rect to stretch with, so the size delta is their actual size.
        RectOf(root)->set_sizeDelta(qe::Vector2(width, height));
        ui::LayoutRebuilder::MarkForRebuild(RectOf(root));
        // Runs the queued rebuild at once; without it the positions read afterwards would be the
        // old ones.
        ui::CanvasRebuildRegistry::PerformUpdate();
    }
    // The child's left edge and top edge, as insets from the parent's left and top edges.
    static float LeftOf(const ObjectRef& child)
    {
        const RectRef rect = RectOf(child);
        // The sum below is an inset from the parent's left edge only if the child is anchored
        // there, so the anchor is checked on each read.
        EXPECT_EQ(rect->get_anchorMin().x, 0.0f);
        // The rect's x is the left edge measured from the pivot. With a centred pivot, a width of
        // 100 and an anchored x of 50, the inset is 50 - 50 = 0.
        return rect->get_anchoredPosition().x + rect->get_rect().x;
    }
    static float TopOf(const ObjectRef& child)
    {
        const RectRef rect = RectOf(child);
        EXPECT_EQ(rect->get_anchorMin().y, 1.0f);
        // Heights run upwards, so an inset from the top needs the sign turned. A child 20 high
        // with a centred pivot at y = -50 has its top at -50 + 10 = -40, an inset of 40.
        return -(rect->get_anchoredPosition().y + rect->get_rect().get_yMax());
    }
    static float WidthOf(const ObjectRef& child) { return RectOf(child)->get_rect().width; }
};

TEST_F(LayoutGroups, ARowSharesSpaceBetweenMinimumPreferredAndFlexibleSizes)
{
    struct Case
    {
        const char* what;
        float width;
        // Alignments are numbered row by row, three to a row: 0 is upper left, 1 upper centre and
        // 4 middle centre.
        int32_t alignment;
        bool forceExpand;
        float expectedWidth;
        float expectedSecondX;
        float expectedFirstX;
    };
    // Two children of 50 to 100 with spacing 10 need 110 and prefer 210. At 150 each gets 50 + 50
    // * (150 - 110) / (210 - 110) = 70, and the second starts at 80. At 300 the surplus is 90:
    // centred, it puts 45 before the row; with force expand, each child grows by 45 to 145.
    const Case cases[] = {
        {"preferred fits, upper left", 300.0f, 0, false, 100.0f, 110.0f, 0.0f},
        {"preferred fits, upper centre aligns the row", 300.0f, 1, false, 100.0f, 155.0f, 45.0f},
        {"between minimum and preferred", 150.0f, 0, false, 70.0f, 80.0f, 0.0f},
        {"force expand shares the surplus", 300.0f, 0, true, 145.0f, 155.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        auto root = MakeRect(c.what);
        auto group = Add<ui::HorizontalLayoutGroup>(root);
        group->set_spacing(10.0f);
        group->set_forceExpandWidth(c.forceExpand);
        group->set_childAlignment(c.alignment);
        auto first = MakeChild(root, 50.0f, 100.0f);
        auto second = MakeChild(root, 50.0f, 100.0f);
        Layout(root, c.width, 120.0f);

        // The group's own sizes do not depend on the width it was given: minimum 50 + 50 + 10 and
        // preferred 100 + 100 + 10 in every case.
        EXPECT_EQ(group->get_minWidth(), 110.0f) << c.what;
        EXPECT_EQ(group->get_preferredWidth(), 210.0f) << c.what;
        // Force expand gives each child a weight of at least 1, so two children add up to 2.
        // Without it, children that report no flexible size add nothing.
        EXPECT_EQ(group->get_flexibleWidth(), c.forceExpand ? 2.0f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(WidthOf(first), c.expectedWidth) << c.what;
        EXPECT_FLOAT_EQ(WidthOf(second), c.expectedWidth) << c.what;
        EXPECT_FLOAT_EQ(LeftOf(first), c.expectedFirstX) << c.what;
        EXPECT_FLOAT_EQ(LeftOf(second), c.expectedSecondX) << c.what;
        // Across the row (force expand height on by default) each child fills the height.
        EXPECT_FLOAT_EQ(RectOf(first)->get_rect().height, 120.0f) << c.what;
        EXPECT_FLOAT_EQ(TopOf(first), 0.0f) << c.what;
    }
}

TEST_F(LayoutGroups, FlexibleWeightsAndTheCrossAxis)
{
    auto root = MakeRect("row");
    auto group = Add<ui::HorizontalLayoutGroup>(root);
    // With force expand off on this axis, each child's own flexible height decides whether it
    // stretches, so the two children come out differently.
    group->set_forceExpandHeight(false);
    group->set_childAlignment(4); // middle centre
    // The weight of 3 holds for both axes: along the row it sets the share of the surplus, across
    // it the child fills the height.
    auto heavy = MakeChild(root, 10.0f, 20.0f, 3.0f);
    auto light = MakeChild(root, 10.0f, 20.0f);
    Layout(root, 80.0f, 100.0f);
    // Force expand width makes the light child weigh 1; the heavy one keeps its 3.
    EXPECT_EQ(group->get_flexibleWidth(), 4.0f);
    // Preferred widths take 40 of the 80, leaving 40 to share by weight: three quarters make 50
    // wide, one quarter makes 30.
    EXPECT_FLOAT_EQ(WidthOf(heavy), 20.0f + 40.0f * 0.75f);
    EXPECT_FLOAT_EQ(WidthOf(light), 20.0f + 40.0f * 0.25f);
    // Across: the flexible child fills the height; the other keeps its preferred 20, centred.
    EXPECT_FLOAT_EQ(RectOf(heavy)->get_rect().height, 100.0f);
    EXPECT_FLOAT_EQ(RectOf(light)->get_rect().height, 20.0f);
    // The remaining height is 100 - 20 = 80, and half of it lies above the child.
    EXPECT_FLOAT_EQ(TopOf(light), 40.0f);
    // Across the row the group takes the largest child and not the sum, so two children of minimum
    // 10 still need only 10.
    EXPECT_EQ(group->get_minHeight(), 10.0f);
    EXPECT_EQ(group->get_preferredHeight(), 20.0f);
}

TEST_F(LayoutGroups, AColumnStacksFromTheTopInsideThePadding)
{
    auto root = MakeRect("column");
    auto group = Add<ui::VerticalLayoutGroup>(root);
    // The arguments are left, right, top and bottom: the width adds 5 + 7 and the height 3 + 4.
    group->set_padding(scripting::MakeRef<qe::RectOffset>(5, 7, 3, 4));
    group->set_spacing(2.0f);
    // With force expand on, the 131 left of the height of 200 would be shared out and the second
    // child would not start at 35.
    group->set_forceExpandHeight(false);
    auto first = MakeChild(root, 10.0f, 30.0f);
    auto second = MakeChild(root, 10.0f, 30.0f);
    Layout(root, 100.0f, 200.0f);
    EXPECT_EQ(group->get_preferredHeight(), 3.0f + 4.0f + 30.0f + 2.0f + 30.0f);
    EXPECT_EQ(group->get_preferredWidth(), 5.0f + 7.0f + 30.0f);
    EXPECT_FLOAT_EQ(TopOf(first), 3.0f);
    // Top padding 3, the first child's 30 and the spacing of 2.
    EXPECT_FLOAT_EQ(TopOf(second), 35.0f);
    // Across the column force expand width fills the inner width.
    EXPECT_FLOAT_EQ(LeftOf(first), 5.0f);
    // The inner width is 100 - 5 - 7; the child's preferred 30 is exceeded because force expand is
    // on by default across the column.
    EXPECT_FLOAT_EQ(WidthOf(first), 88.0f);
}

TEST_F(LayoutGroups, IgnoredInactiveAndPlainChildrenNeitherCountNorMove)
{
    auto root = MakeRect("row");
    auto group = Add<ui::HorizontalLayoutGroup>(root);
    group->set_padding(scripting::MakeRef<qe::RectOffset>(4, 6, 1, 2));
    // A large spacing makes it visible if a child that should not count adds a gap, or if an empty
    // group subtracts one.
    group->set_spacing(10.0f);

    // No children: the padding only, with no spacing taken off.
    Layout(root, 300.0f, 50.0f);
    EXPECT_EQ(group->get_minWidth(), 10.0f);
    EXPECT_EQ(group->get_preferredWidth(), 10.0f);
    EXPECT_EQ(group->get_preferredHeight(), 3.0f);

    auto counted = MakeChild(root, 50.0f, 100.0f);
    auto ignored = MakeChild(root, 50.0f, 100.0f);
    // The element still reports its sizes, so only the ignore flag can keep this child out of the
    // sum.
    ignored->GetComponent<ui::LayoutElement>()->set_ignoreLayout(true);
    auto inactive = MakeChild(root, 50.0f, 100.0f);
    inactive->SetActive(false);
    auto plain = Make("plain", root);
    // A position no layout would produce serves as a marker: if the group places one of these
    // children, the value changes.
    for (const ObjectRef& untouched : {ignored, inactive})
        RectOf(untouched)->set_anchoredPosition(qe::Vector2(123.0f, 45.0f));
    Layout(root, 300.0f, 50.0f);

    EXPECT_EQ(group->children().Count(), 1);
    // Padding 4 + 6 and one child of 100. Any second child in the count would add its width and a
    // spacing of 10.
    EXPECT_EQ(group->get_preferredWidth(), 110.0f);
    EXPECT_FLOAT_EQ(LeftOf(counted), 4.0f);
    for (const ObjectRef& untouched : {ignored, inactive})
        EXPECT_EQ(RectOf(untouched)->get_anchoredPosition().x, 123.0f) << untouched->get_name();
}

TEST_F(LayoutGroups, PropertiesMarkTheGroupOnlyOnAChangeAndTheCountStaysPositive)
{
    auto root = MakeRect("grid");
    auto grid = Add<ui::GridLayoutGroup>(root);
    // Adding the grid queues its layout; this clears the queue, so that the counts below come from
    // the setters alone.
    ui::CanvasRebuildRegistry::PerformUpdate();
    const auto queued = [] { return ui::CanvasRebuildRegistry::instance().LayoutQueue().Count(); };
    // These three calls pass the values the grid already has, so nothing may be queued.
    grid->set_cellSize(qe::Vector2(100.0f, 100.0f));
    grid->set_constraintCount(2);
    grid->set_padding(grid->get_padding());
    EXPECT_EQ(queued(), 0);
    // A count below 1 is raised to 1. That differs from the 2 held before, so this call does mark
    // the group.
    grid->set_constraintCount(-4);
    EXPECT_EQ(grid->get_constraintCount(), 1);
    EXPECT_EQ(queued(), 1);
    EXPECT_TRUE(grid->IsRootLayoutGroup());
    ui::CanvasRebuildRegistry::PerformUpdate();
    // A value equal by its own equality is no change: NaN equals NaN, for a float and for a vector.
    auto row = Add<ui::HorizontalLayoutGroup>(MakeRect("row"));
    // The first NaN is a real change and is worked off below; only the second one tests the
    // comparison.
    row->set_spacing(NAN);
    grid->set_spacing(qe::Vector2(NAN, 1.0f));
    ui::CanvasRebuildRegistry::PerformUpdate();
    // NaN is unequal to itself under the == operator, so a setter comparing that way would queue a
    // layout on every call.
    row->set_spacing(NAN);
    grid->set_spacing(qe::Vector2(NAN, 1.0f));
    EXPECT_EQ(queued(), 0);
    // The engine tells the group when its child list changes.
    auto inner = MakeRect("inner", root);
    // The new child has no layout component, so the mark comes from the grid's changed child list.
    EXPECT_EQ(queued(), 1);
    // The parent object carries a layout group, so the inner one is not a root.
    EXPECT_FALSE(Add<ui::VerticalLayoutGroup>(inner)->IsRootLayoutGroup());
}

// (column, row) of each child, from its position in a grid of 100 x 100 cells.
std::vector<std::pair<int, int>> GridCells(const ObjectRef& root)
{
    // Cells are listed in child order, so the result shows in which order the grid was filled and
    // not only which cells are taken.
    std::vector<std::pair<int, int>> cells;
    auto rect = RectRef(dynamic_cast<qe::RectTransform*>(root->get_transform().Get()));
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        auto child = RectRef(dynamic_cast<qe::RectTransform*>(rect->GetChild(i).Get()));
        // The division below assumes cells 100 wide; a child the grid has not sized would fail
        // here first.
        EXPECT_EQ(child->get_rect().width, 100.0f);
        const float left = child->get_anchoredPosition().x + child->get_rect().x;
        const float top = -(child->get_anchoredPosition().y + child->get_rect().get_yMax());
        // The casts cut off fractions, which is harmless as the children sit on whole multiples of
        // 100: a left of 200 and a top of 100 give (2, 1).
        cells.emplace_back(static_cast<int>(left / 100.0f), static_cast<int>(top / 100.0f));
    }
    return cells;
}

TEST_F(LayoutGroups, GridsFillFromTheirStartCornerUnderEachConstraint)
{
    using Cells = std::vector<std::pair<int, int>>;
    struct Case
    {
        const char* what;
        ui::GridConstraint constraint;
        ui::GridCorner corner;
        int children;
        float width;
        float height;
        Cells expected;
        float preferredWidth;
        float preferredHeight;
    };
    // Five cells in a width of 250 fit two to a row and need three rows, while the preferred width
    // counts three columns regardless of the rect. From the lower right, filling runs leftwards
    // and then up. With two rows the columns are the child count halved and rounded up: five
    // children give 3, four give 2.
    const Case cases[] = {
        {"flexible in a rect of two columns", ui::GridConstraint::Flexible, ui::GridCorner::UpperLeft, 5, 250.0f, 350.0f,
         Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, 300.0f, 300.0f},
        {"two columns from the lower right", ui::GridConstraint::FixedColumnCount, ui::GridCorner::LowerRight, 3, 200.0f, 200.0f,
         Cells{{1, 1}, {0, 1}, {1, 0}}, 200.0f, 200.0f},
        {"two rows, five children: three columns", ui::GridConstraint::FixedRowCount, ui::GridCorner::UpperLeft, 5, 300.0f, 200.0f,
         Cells{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}, 300.0f, 200.0f},
        {"two rows, four children: two columns", ui::GridConstraint::FixedRowCount, ui::GridCorner::UpperLeft, 4, 200.0f, 200.0f,
         Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 200.0f, 200.0f},
    };
    for (const Case& c : cases)
    {
        auto root = MakeRect(c.what);
        auto grid = Add<ui::GridLayoutGroup>(root);
        // The constraint count is left at its default of 2, which is where the two columns and two
        // rows in the cases come from.
        grid->set_constraint(c.constraint);
        grid->set_startCorner(c.corner);
        // The cells carry no layout element; the grid sizes them from its cell size.
        for (int i = 0; i < c.children; ++i)
            MakeRect("cell" + std::to_string(i), root);
        Layout(root, c.width, c.height);
        EXPECT_EQ(GridCells(root), c.expected) << c.what;
        EXPECT_EQ(grid->get_preferredWidth(), c.preferredWidth) << c.what;
        EXPECT_EQ(grid->get_preferredHeight(), c.preferredHeight) << c.what;
        EXPECT_EQ(grid->get_flexibleWidth(), -1.0f) << c.what;
    }
}

TEST_F(LayoutGroups, AGridWithNoRoomPerCellPutsEveryChildInOneRow)
{
    auto root = MakeRect("grid");
    auto grid = Add<ui::GridLayoutGroup>(root);
    // With a width of zero, dividing the available width by the cell width gives no usable number
    // of columns, so the group needs a rule of its own.
    grid->set_cellSize(qe::Vector2(0.0f, 50.0f));
    for (int i = 0; i < 3; ++i)
        MakeRect("cell" + std::to_string(i), root);
    Layout(root, 100.0f, 300.0f);
    // The height counts one row, as the placement lays them out.
    EXPECT_EQ(grid->get_minHeight(), 50.0f);
    auto rect = RectOf(root);
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        auto child = RectRef(dynamic_cast<qe::RectTransform*>(rect->GetChild(i).Get()));
        // With one cell to a row, the tops would be 0, 50 and 100; all at 0 means the three share
        // a row.
        EXPECT_FLOAT_EQ(-(child->get_anchoredPosition().y + child->get_rect().get_yMax()), 0.0f);
    }
}
} // namespace
} // namespace LayoutGroupTests
