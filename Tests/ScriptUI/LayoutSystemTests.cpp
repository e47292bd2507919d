// The layout system on real rect transforms: which root a change queues, the order of the four
// passes, the size queries' priority rules, and the layout element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/LayoutElement.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/LayoutUtility.h"
#include "UITestSupport.h"

namespace LayoutSystemTests
{
// Shared by the three components below, so their calls appear in one sequence. It lives as long as
// the program, which is why each test's setup has to clear it.
std::vector<std::string>& LayoutTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

// A layout item of priority 0 with settable sizes, as an image or a text reports them.
class SizedItem : public QuarnEngine::UI::UIComponentBase, public QuarnEngine::UI::LayoutItem
{
public:
    // Each entry is the object's name and the pass, so "root:cw" stands for the width calculation
    // on root.
    void CalculateWidths() override { LayoutTrace().push_back(get_gameObject()->get_name() + ":cw"); }
    void CalculateHeights() override { LayoutTrace().push_back(get_gameObject()->get_name() + ":ch"); }
    float get_minWidth() override { return minWidth; }
    float get_preferredWidth() override { return preferredWidth; }
    // A negative size means that the item reports none; queries pass over it and look at the other
    // items.
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return -1.0f; }
    float get_preferredHeight() override { return -1.0f; }
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return priority; }

    // Plain fields: setting one marks nothing for rebuild, so tests that only query sizes leave
    // the queue alone.
    float minWidth = -1.0f;
    float preferredWidth = -1.0f;
    // Lower than the 1 of a layout element, so an element with a value wins over this item.
    int32_t priority = 0;
};

// A layout group: arranges its children.
class GroupController : public QuarnEngine::UI::UIComponentBase, public QuarnEngine::UI::ChildLayoutController
{
public:
    // The tag differs from the fitter's, so the two can be told apart when both sit on one object.
    void ApplyWidths() override { LayoutTrace().push_back(get_gameObject()->get_name() + ":group-w"); }
    void ApplyHeights() override { LayoutTrace().push_back(get_gameObject()->get_name() + ":group-h"); }
};

// A fitter: sizes its own rect transform.
class FitterController : public QuarnEngine::UI::UIComponentBase, public QuarnEngine::UI::SelfLayoutController
{
public:
    // Has the same two methods as the group; only the interface it implements makes the layout run
    // it earlier.
    void ApplyWidths() override { LayoutTrace().push_back(get_gameObject()->get_name() + ":fit-w"); }
    void ApplyHeights() override { LayoutTrace().push_back(get_gameObject()->get_name() + ":fit-h"); }
};
} // namespace LayoutSystemTests

// Registered at global scope, which is why the namespace is closed before these blocks and opened
// again after them.
SCRIPT_REGISTER_CLASS(LayoutSystemTests::SizedItem, "ScriptUITests.dll", "LayoutSystemTests", "SizedItem")
{
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::LayoutItem>();
}
// LayoutController is named here too, although the class itself lists only ChildLayoutController
// as a base.
SCRIPT_REGISTER_CLASS(LayoutSystemTests::GroupController, "ScriptUITests.dll", "LayoutSystemTests", "GroupController")
{
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::ChildLayoutController>();
    c.Implements<QuarnEngine::UI::LayoutController>();
}
// Registered like the group, with the self controller interface in place of the child one.
SCRIPT_REGISTER_CLASS(LayoutSystemTests::FitterController, "ScriptUITests.dll", "LayoutSystemTests", "FitterController")
{
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::SelfLayoutController>();
    c.Implements<QuarnEngine::UI::LayoutController>();
}

namespace LayoutSystemTests
{
namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using RectRef = scripting::Ref<qe::RectTransform>;

class LayoutSystem : public uitest::UISceneTest
{
protected:
    void SetUp() override
    {
        uitest::UISceneTest::SetUp();
        // The queue is emptied before the trace is cleared, since a rebuild that runs here could
        // itself write to the trace.
        ui::CanvasRebuildRegistry::PerformUpdate();
        LayoutTrace().clear();
    }
    scripting::Ref<qe::GameObject> MakeRectObject(const char* name, const scripting::Ref<qe::GameObject>& parent = nullptr)
    {
        auto gameObject = Make(name, parent);
        Add<qe::RectTransform>(gameObject);
        return gameObject;
    }
    static RectRef RectOf(const scripting::Ref<qe::GameObject>& gameObject)
    {
        // Gives a null reference for an object with a plain transform, so pass only objects from
        // MakeRectObject.
        return RectRef(dynamic_cast<qe::RectTransform*>(gameObject->get_transform().Get()));
    }
    // The roots queued for layout, by object name.
    static std::vector<std::string> QueuedRoots()
    {
        // Reading leaves the queue as it is; a test that wants a fresh start has to run
        // PerformUpdate. Entries that are not layout rebuilders are skipped.
        std::vector<std::string> names;
        const auto& queue = ui::CanvasRebuildRegistry::instance().LayoutQueue();
        for (int32_t i = 0; i < queue.Count(); ++i)
            if (auto* rebuilder = dynamic_cast<ui::LayoutRebuilder*>(queue[i].Get()))
                names.push_back(rebuilder->target()->get_gameObject()->get_name());
        return names;
    }
};

TEST_F(LayoutSystem, MarkingQueuesTheOutermostActiveGroupOnce)
{
    auto outer = MakeRectObject("outer");
    auto inner = MakeRectObject("inner", outer);
    auto leaf = MakeRectObject("leaf", inner);
    // Kept in a variable because the test disables it later.
    auto outerGroup = Add<GroupController>(outer);
    Add<GroupController>(inner);

    // Leaf and inner both lie below the outer group, so all three marks climb to the same root and
    // must end as one entry.
    ui::LayoutRebuilder::MarkForRebuild(RectOf(leaf));
    ui::LayoutRebuilder::MarkForRebuild(RectOf(leaf));
    ui::LayoutRebuilder::MarkForRebuild(RectOf(inner));
    EXPECT_EQ(QueuedRoots(), (std::vector<std::string>{"outer"}));
    // Empties the queue, so that the next list holds only what the next mark adds.
    ui::CanvasRebuildRegistry::PerformUpdate();

    // A disabled group on the outer object no longer extends the climb.
    outerGroup->set_enabled(false);
    ui::LayoutRebuilder::MarkForRebuild(RectOf(leaf));
    // The climb now ends at the inner group, the topmost one still enabled.
    EXPECT_EQ(QueuedRoots(), (std::vector<std::string>{"inner"}));
    ui::CanvasRebuildRegistry::PerformUpdate();

    // Nothing drives a loose rect transform, so marking it queues nothing.
    auto loose = MakeRectObject("loose");
    ui::LayoutRebuilder::MarkForRebuild(RectOf(loose));
    // A null reference is accepted and queues nothing.
    ui::LayoutRebuilder::MarkForRebuild(RectRef());
    EXPECT_TRUE(QueuedRoots().empty());
}

TEST_F(LayoutSystem, TheClimbStopsBelowAPlainTransform)
{
    auto plain = Make("plain");
    auto group = MakeRectObject("group", plain);
    auto child = MakeRectObject("child", group);
    Add<GroupController>(group);
    Add<GroupController>(plain); // on a plain transform: not part of the climb
    ui::LayoutRebuilder::MarkForRebuild(RectOf(child));
    // Every parent on the way up needs a rect transform. The plain object's group is not reached,
    // although it is enabled and further out.
    EXPECT_EQ(QueuedRoots(), (std::vector<std::string>{"group"}));
}

TEST_F(LayoutSystem, PassesRunWidthsBeforeHeightsFittersFirstAndStopWithoutItems)
{
    auto root = MakeRectObject("root");
    auto child = MakeRectObject("child", root);
    auto hidden = MakeRectObject("hidden", child);
    // The group is added before the fitter, yet the trace has the fitter first: the kind of
    // controller sets the order, not the order of the components.
    Add<GroupController>(root);
    Add<FitterController>(root);
    Add<SizedItem>(root);
    Add<SizedItem>(hidden); // below a child without items: never calculated

    ui::LayoutRebuilder::MarkForRebuild(RectOf(root));
    // Only root has been marked, so its rebuilder is the first entry; holding it lets the test
    // call single stages by hand.
    auto rebuilder = ui::CanvasRebuildRegistry::instance().LayoutQueue()[0];
    rebuilder->Rebuild(ui::CanvasRebuildStage::BeforeLayout);
    rebuilder->Rebuild(ui::CanvasRebuildStage::AfterLayout);
    // The trace also stays empty up to here because marking only queues and calculates nothing.
    EXPECT_TRUE(LayoutTrace().empty()) << "only the layout stage does anything";

    ui::CanvasRebuildRegistry::PerformUpdate();
    // Widths are applied before heights are calculated, so a height may depend on the final width.
    // The hidden item leaves no entry: its parent has no layout item, so the pass does not go down
    // that far.
    EXPECT_EQ(LayoutTrace(), (std::vector<std::string>{"root:cw", "root:fit-w", "root:group-w", "root:ch", "root:fit-h", "root:group-h"}));
}

TEST_F(LayoutSystem, QueriesTakeTheHighestPriorityThenTheLargestValue)
{
    struct Case
    {
        const char* what;
        float elementMinWidth; // -1: none
        float itemMinWidth;
        float secondItemMinWidth; // -1: no second item
        float expected;
    };
    // Priority counts only among items that report a value. In the first case the element's 50
    // wins over 80, but in the second its -1 drops out and the item's 80 is taken. With 30 and 70
    // at equal priority the larger wins, and with no value at all the result is 0.
    const Case cases[] = {
        {"priority 1 beats priority 0 although smaller", 50.0f, 80.0f, -1.0f, 50.0f},
        {"a negative value gives no value", -1.0f, 80.0f, -1.0f, 80.0f},
        {"equal priorities: the largest", -1.0f, 30.0f, 70.0f, 70.0f},
        {"nothing reports: the default", -1.0f, -1.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        auto owner = MakeRectObject(c.what);
        auto element = Add<ui::LayoutElement>(owner);
        element->set_minWidth(c.elementMinWidth);
        Add<SizedItem>(owner)->minWidth = c.itemMinWidth;
        // The second item is added only where the case has a size for it, so the other cases test
        // a single item.
        if (c.secondItemMinWidth >= 0.0f)
            Add<SizedItem>(owner)->minWidth = c.secondItemMinWidth;
        EXPECT_EQ(ui::LayoutUtility::GetMinWidth(RectOf(owner)), c.expected) << c.what;
        // Axis 0 is the width, so the general query has to agree with the named one.
        EXPECT_EQ(ui::LayoutUtility::GetMinSize(RectOf(owner), 0), c.expected) << c.what;
    }
    // A null rect transform gives 0 as well.
    EXPECT_EQ(ui::LayoutUtility::GetMinWidth(RectRef()), 0.0f);
}

TEST_F(LayoutSystem, PreferredIsNeverBelowMinimumAndDisabledElementsAreIgnored)
{
    auto owner = MakeRectObject("owner");
    auto element = Add<ui::LayoutElement>(owner);
    // The preferred size is set below the minimum on purpose: the query returns the larger of 20
    // and 60.
    element->set_preferredWidth(20.0f);
    element->set_minWidth(60.0f);
    EXPECT_EQ(ui::LayoutUtility::GetPreferredWidth(RectOf(owner)), 60.0f);
    EXPECT_EQ(ui::LayoutUtility::GetPreferredSize(RectOf(owner), 0), 60.0f);

    // Ignoring layout only concerns the parent group; the sizes still count.
    element->set_ignoreLayout(true);
    EXPECT_EQ(ui::LayoutUtility::GetMinWidth(RectOf(owner)), 60.0f);

    auto item = Add<SizedItem>(owner);
    item->minWidth = 10.0f;
    // While enabled, the element's 60 at priority 1 would hide the item's 10 at priority 0.
    // Getting 10 shows that the disabled element is left out.
    element->set_enabled(false);
    // Filled in by the query with the item that supplied the value, so the test can check where
    // the 10 came from.
    scripting::Ref<ui::LayoutItem> source;
    EXPECT_EQ(ui::LayoutUtility::GetLayoutProperty(
                  RectOf(owner), [](ui::LayoutItem& i) { return i.get_minWidth(); }, 0.0f, source),
              10.0f);
    EXPECT_EQ(source.GetObject(), item.Get());
}

TEST_F(LayoutSystem, ALayoutElementMarksItsRootOnlyWhenAValueChanges)
{
    auto group = MakeRectObject("group");
    auto child = MakeRectObject("child", group);
    Add<GroupController>(group);
    auto element = Add<ui::LayoutElement>(child);
    // Clears any mark left by adding the components, so that only the setters below can queue a
    // root.
    ui::CanvasRebuildRegistry::PerformUpdate();

    // An unset minimum height is already -1.
    element->set_minHeight(-1.0f);
    EXPECT_TRUE(QueuedRoots().empty()) << "the same value marks nothing";
    element->set_minHeight(12.0f);
    EXPECT_EQ(QueuedRoots(), (std::vector<std::string>{"group"}));
    // This priority is what lets an element override the sizes of an image or a text on the same
    // object, which report 0.
    EXPECT_EQ(element->get_layoutPriority(), 1);
}

TEST_F(LayoutSystem, AReapplyOfDrivenValuesMarksTheRectTransform)
{
    auto group = MakeRectObject("group");
    auto child = MakeRectObject("child", group);
    Add<GroupController>(group);
    // The handler has to be in place before the notification is sent, or nothing would turn it
    // into a mark.
    ui::LayoutRebuilder::EnsureReapplyHandler();
    // What the engine calls when a rect transform finishes loading or is deactivated.
    qe::RectTransform::SendReapplyDrivenProperties(RectOf(child));
    // The notification names the child, but the entry is the group: it climbs to the layout root
    // like any other mark.
    EXPECT_EQ(QueuedRoots(), (std::vector<std::string>{"group"}));
}
} // namespace
} // namespace LayoutSystemTests
