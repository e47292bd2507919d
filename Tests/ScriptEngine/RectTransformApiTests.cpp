// The script-side rect transform: corner offsets, edge placement, sizing along an axis, the corner
// arrays and the reapply notification, on native rect transforms through the bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/RectTransform.h"

namespace
{
namespace qe = QuarnEngine;
using RectRef = scripting::Ref<qe::RectTransform>;

// Absolute tolerance for values that went through float arithmetic. Values expected to be stored
// unchanged, such as anchors of 0 or 1, are compared exactly.
constexpr float kRectApiTolerance = 1e-4f;

// A failure is reported at the lines in here and not at the caller, so the text has to say which
// check it was.
void ExpectNearVector2(const qe::Vector2& actual, const qe::Vector2& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kRectApiTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kRectApiTolerance) << what;
}

class RectTransformApi : public EngineSceneTest
{
protected:
    // Uses EXPECT and not ASSERT, because ASSERT can only leave a function that returns void.
    // After a failure the caller gets an empty reference.
    RectRef MakeRect(const char* name, const scripting::Ref<qe::GameObject>& parent = nullptr)
    {
        auto rect = qe::detail::CastReference<qe::RectTransform>(TransformOf(Make(name, parent, "RectTransform")));
        EXPECT_TRUE(rect) << name << " has no script-side rect transform";
        return rect;
    }
    // Anchors, pivot, anchored position and size delta in one go.
    static void Lay(const RectRef& rect, qe::Vector2 anchorMin, qe::Vector2 anchorMax, qe::Vector2 pivot, qe::Vector2 anchored,
                    qe::Vector2 sizeDelta)
    {
        // Position and size are measured against the anchors and the pivot, so these are set first
        // and the other two last.
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        rect->set_pivot(pivot);
        rect->set_anchoredPosition(anchored);
        rect->set_sizeDelta(sizeDelta);
    }
    void TearDown() override
    {
        // The handlers are held in a static member and capture locals of the test by reference, so
        // they must not stay for the next test.
        qe::RectTransform::reapplyDrivenProperties = nullptr;
        EngineSceneTest::TearDown();
    }
};

TEST_F(RectTransformApi, OffsetsMoveOneCornerOnly)
{
    auto rect = MakeRect("Panel");
    Lay(rect, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10});
    // The lower corner is position - size delta * pivot, here 0 - (-20 * 0.5) = 10 and 0 - (-10 *
    // 0.5) = 5. The upper one is position + size delta * (1 - pivot), which gives -10 and -5.
    ExpectNearVector2(rect->get_offsetMin(), {10, 5}, "offsetMin");
    ExpectNearVector2(rect->get_offsetMax(), {-10, -5}, "offsetMax");

    rect->set_offsetMin(rect->get_offsetMin());
    ExpectNearVector2(rect->get_sizeDelta(), {-20, -10}, "its own value changes no size");
    ExpectNearVector2(rect->get_anchoredPosition(), {0, 0}, "its own value changes no position");

    // Moving the lower corner by 10 in x takes 10 from the size delta (-20 to -30) and shifts the
    // position by half of that, 0 to 5. The upper corner is then 5 - 15 = -10, as before.
    rect->set_offsetMin({20, 5});
    ExpectNearVector2(rect->get_offsetMin(), {20, 5}, "the moved corner");
    ExpectNearVector2(rect->get_offsetMax(), {-10, -5}, "the other corner stays");
    // The upper corner moves by 10 and 20, so the size delta becomes -20 and 10 and the position
    // 10 and 10. The lower corner stays at 10 + 10 = 20 and 10 - 5 = 5.
    rect->set_offsetMax({0, 15});
    ExpectNearVector2(rect->get_offsetMax(), {0, 15}, "the moved corner");
    ExpectNearVector2(rect->get_offsetMin(), {20, 5}, "the other corner stays");
}

TEST_F(RectTransformApi, AnchoredPositionWithDepthKeepsTheLocalDepth)
{
    auto rect = MakeRect("Layer");
    rect->set_anchoredPositionWithDepth(qe::Vector3(4, 6, -3));
    ExpectNearVector2(rect->get_anchoredPosition(), {4, 6}, "anchored position");
    // The depth has no place in the two-dimensional anchored position, so it is looked up as z of
    // the local position.
    EXPECT_NEAR(rect->get_localPosition().z, -3.0f, kRectApiTolerance);
    const qe::Vector3 read = rect->get_anchoredPositionWithDepth();
    EXPECT_NEAR(read.x, 4.0f, kRectApiTolerance);
    EXPECT_NEAR(read.z, -3.0f, kRectApiTolerance);
}

TEST_F(RectTransformApi, PlaceAtParentEdgeAnchorsToThatEdge)
{
    struct Case
    {
        int32_t edge;
        int32_t axis;
        float anchor;
        float anchored;
    };
    // With the distance 10, the size 100 and the pivot 0.5, the pivot lies 10 + 100 * 0.5 = 60
    // inside the edge. That is +60 from an edge at anchor 0 and -60 from an edge at anchor 1.
    const Case cases[] = {{0, 0, 0.0f, 60.0f}, {1, 0, 1.0f, -60.0f}, {2, 1, 1.0f, -60.0f}, {3, 1, 0.0f, 60.0f}};
    for (const Case& c : cases)
    {
        auto rect = MakeRect("Edge");
        // The start values differ between the axes and from the expected results, so a value
        // written to the wrong axis or not written at all shows up.
        Lay(rect, {0.3f, 0.4f}, {0.6f, 0.7f}, {0.5f, 0.5f}, {7, 8}, {30, 40});
        rect->PlaceAtParentEdge(c.edge, 10, 100);
        const std::string what = "edge " + std::to_string(c.edge);
        // Turns axis 0 into 1 and 1 into 0: the axis that the placement must leave alone.
        const int32_t other = 1 - c.axis;
        EXPECT_EQ(rect->get_anchorMin()[c.axis], c.anchor) << what;
        EXPECT_EQ(rect->get_anchorMax()[c.axis], c.anchor) << what;
        EXPECT_NEAR(rect->get_sizeDelta()[c.axis], 100.0f, kRectApiTolerance) << what;
        EXPECT_NEAR(rect->get_anchoredPosition()[c.axis], c.anchored, kRectApiTolerance) << what;
        EXPECT_NEAR(rect->get_anchorMin()[other], other == 0 ? 0.3f : 0.4f, kRectApiTolerance) << what << ": the other axis is kept";
        EXPECT_NEAR(rect->get_anchorMax()[other], other == 0 ? 0.6f : 0.7f, kRectApiTolerance) << what;
        EXPECT_NEAR(rect->get_sizeDelta()[other], other == 0 ? 30.0f : 40.0f, kRectApiTolerance) << what;
        EXPECT_NEAR(rect->get_anchoredPosition()[other], other == 0 ? 7.0f : 8.0f, kRectApiTolerance) << what;
    }
}

TEST_F(RectTransformApi, SetSizeAlongAxisAccountsForTheAnchorSpan)
{
    auto parentObject = Make("Parent", nullptr, "RectTransform");
    auto parent = qe::detail::CastReference<qe::RectTransform>(TransformOf(parentObject));
    // Both anchors are the same point, so the size delta is the size itself: 200 by 80.
    Lay(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
    ExpectNearVector2(parent->GetParentSize(), {0, 0}, "no rect-transform parent");
    auto child = MakeRect("Child", parentObject);
    // In x the anchors span 0.75 - 0.25 = half of the parent's 200, which is 100. In y they
    // coincide and span nothing.
    Lay(child, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ExpectNearVector2(child->GetParentSize(), {200, 80}, "the parent's rectangle");

    child->SetSizeAlongAxis(0, 50);
    // The size delta is what is left after the anchor span: 50 - 100 = -50. The rectangle adds the
    // span back and is 50 wide.
    EXPECT_NEAR(child->get_sizeDelta().x, -50.0f, kRectApiTolerance);
    EXPECT_NEAR(child->get_rect().width, 50.0f, kRectApiTolerance);
    parent->SetSizeAlongAxis(0, 50);
    EXPECT_NEAR(parent->get_sizeDelta().x, 50.0f, kRectApiTolerance) << "without a rect-transform parent, the size itself";

    EXPECT_THROW(child->SetSizeAlongAxis(2, 10), System::IndexOutOfRangeException);
    // The x value is still the -50 from above: neither the new width of the parent nor the refused
    // call touched the child's size delta.
    ExpectNearVector2(child->get_sizeDelta(), {-50, 0}, "an unknown axis changes nothing");
}

TEST_F(RectTransformApi, CornerArraysAreFilledOrRefused)
{
    auto rect = MakeRect("Corners");
    Lay(rect, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    // The world position is set after Lay, because setting the anchored position would move the
    // rectangle again.
    rect->set_position(qe::Vector3(10, 20, 0));

    auto corners = qe::RectTransform::CornerArray::New(4);
    rect->FillLocalCorners(corners);
    // The corners start at the lower left and go on to upper left, upper right and lower right.
    // The pivot is the middle, so they lie half the size, 50 and 25, to each side.
    const qe::Vector3 local[] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE((*corners)[i] == local[i]) << "local corner " << i;
    rect->FillWorldCorners(corners);
    // Without a parent, rotation or scale, a world corner is the local one plus the position:
    // (-50, -25) becomes (-40, -5).
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE((*corners)[i] == local[i] + qe::Vector3(10, 20, 0)) << "world corner " << i;

    // The number and the positions of the messages are checked below, so earlier ones have to go.
    ClearLog();
    auto tooShort = qe::RectTransform::CornerArray::New(3);
    // No corner of this rectangle has a 7 in it, so even a partial fill of the short array would
    // be seen.
    for (int32_t i = 0; i < 3; ++i)
        (*tooShort)[i] = qe::Vector3(7, 7, 7);
    rect->FillLocalCorners(tooShort);
    rect->FillWorldCorners(nullptr);
    ASSERT_EQ(log.messages.size(), 2u) << "one error each";
    EXPECT_EQ(log.messages[0], "FillLocalCorners needs an array of four corners.");
    EXPECT_EQ(log.messages[1], "FillWorldCorners needs an array of four corners.");
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE((*tooShort)[i] == qe::Vector3(7, 7, 7)) << "left as it was";
}

TEST_F(RectTransformApi, ReapplyHandlersRunInOrderAndTheNativeSideRaisesThem)
{
    auto rect = MakeRect("Driven");
    // Sent while no handler is set: the call has to return without doing anything.
    qe::RectTransform::SendReapplyDrivenProperties(rect);

    std::vector<std::string> calls;
    // The handlers are kept in variables because removing one takes the same handler that was
    // added.
    auto first = qe::RectTransform::DrivenPropertiesHandler::FromFunction(
        [&](RectRef driven) { calls.push_back("first " + driven->get_name()); });
    auto second = qe::RectTransform::DrivenPropertiesHandler::FromFunction(
        [&](RectRef driven) { calls.push_back("second " + driven->get_name()); });
    qe::RectTransform::add_reapplyDrivenProperties(first);
    qe::RectTransform::add_reapplyDrivenProperties(second);

    // The native rect transform raises the notification by name.
    static_cast<::RectTransform*>(GetWrapperCachedPtr(rect.Get()))->SendReapplyDrivenProperties();
    EXPECT_EQ(calls, (std::vector<std::string>{"first Driven", "second Driven"}));

    calls.clear();
    // Taking out the first handler must leave the second one in place, so the list of handlers is
    // not simply dropped.
    qe::RectTransform::remove_reapplyDrivenProperties(first);
    qe::RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_EQ(calls, std::vector<std::string>{"second Driven"});
}
} // namespace
