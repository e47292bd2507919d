// The script-side canvas classes: the will-render event, the vertex limit of canvas renderers, the
// canvas group's raycast filter, and the rect-transform utility's screen conversions and layout
// mirroring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"

namespace
{
namespace qe = QuarnEngine;
using RectRef = scripting::Ref<qe::RectTransform>;
using Utility = qe::RectTransformUtility;

constexpr float kCanvasApiTolerance = 1e-4f;
// Counted in the log below: one entry for each call that goes over the limit.
const char* const kCanvasApiVertexWarning = "A canvas renderer takes at most 65535 vertices; the geometry was not set.";

// Builds rect-transform objects and native UI components for the canvas tests. TearDown also
// empties the static will-render event.
class CanvasApi : public EngineSceneTest
{
protected:
    RectRef MakeRect(const char* name, const scripting::Ref<qe::GameObject>& parent = nullptr)
    {
        // Naming "RectTransform" gives the object that kind of transform, which the cast to
        // RectTransform relies on.
        return qe::detail::CastReference<qe::RectTransform>(TransformOf(Make(name, parent, "RectTransform")));
    }
    // The script side of a native component added to a new rect-transform object.
    template<class T>
    scripting::Ref<T> AddNative(const char* name, int32_t classID)
    {
        auto gameObject = Make(name, nullptr, "RectTransform");
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        Component* component = AddComponentValidated(*native, classID, nullptr, nullptr);
        EXPECT_NE(component, nullptr) << name;
        return qe::detail::CastReference<T>(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(component)));
    }
    static void ExpectNear(const qe::Vector2& actual, const qe::Vector2& expected, const std::string& what)
    {
        EXPECT_NEAR(actual.x, expected.x, kCanvasApiTolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, kCanvasApiTolerance) << what;
    }
    void TearDown() override
    {
        // The event is static and its listeners capture a local vector of the test by reference,
        // so it is emptied before the scene goes down.
        qe::Canvas::willRenderCanvases = nullptr;
        EngineSceneTest::TearDown();
    }
};

TEST_F(CanvasApi, WillRenderListenersRunInOrderAndTheNativeSideFindsTheEvent)
{
    // Raising the event without listeners must do nothing.
    qe::Canvas::SendWillRenderCanvases();
    std::vector<std::string> calls;
    auto first = qe::Canvas::WillRenderCanvases::FromFunction([&] { calls.push_back("first"); });
    auto second = qe::Canvas::WillRenderCanvases::FromFunction([&] { calls.push_back("second"); });
    qe::Canvas::add_willRenderCanvases(first);
    qe::Canvas::add_willRenderCanvases(second);

    // The native canvas module raises the event by this name before canvases are drawn.
    ScriptingInvocationNoArgs invocation("QuarnEngine.dll", "QuarnEngine", "Canvas", "SendWillRenderCanvases");
    // The lookup goes by assembly, namespace, class and method name; a null method would mean that
    // one of them no longer matches.
    ASSERT_NE(invocation.method, nullptr);
    invocation.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    qe::Canvas::remove_willRenderCanvases(first);
    // The forced update raises the same event, so only the listener that is still registered runs.
    qe::Canvas::UpdateCanvasesNow();
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST_F(CanvasApi, DefaultVertexFacesTheViewerInWhite)
{
    const qe::UIVertex& vertex = qe::UIVertex::defaultVertex;
    EXPECT_TRUE(vertex.position == qe::Vector3(0, 0, 0));
    // The normal points along -z, back towards a viewer who looks along +z.
    EXPECT_TRUE(vertex.normal == qe::Vector3(0, 0, -1));
    EXPECT_EQ(vertex.color.r, 255);
    EXPECT_EQ(vertex.color.a, 255);
    EXPECT_EQ(vertex.tangent.x, 1.0f);
    EXPECT_EQ(vertex.tangent.w, -1.0f);
    EXPECT_EQ(qe::UIVertex::defaultTangent.w, -1.0f);
    EXPECT_EQ(qe::UIVertex::defaultColor.g, 255);
}

// Checks both sides of the vertex limit, for the list overload and for the one that takes an array
// and a count.
TEST_F(CanvasApi, VerticesOverTheLimitDrawNothingAndEmptyTheCallersList)
{
    auto renderer = AddNative<qe::CanvasRenderer>("Element", ClassIDs::CanvasRenderer);
    ASSERT_TRUE(renderer);
    auto* native = static_cast<UI::CanvasRenderer*>(GetWrapperCachedPtr(renderer.Get()));
    ClearLog();

    auto vertices = qe::CanvasRenderer::VertexList::New();
    // 65535 is the largest count accepted, so this call must succeed without a message.
    vertices->Items().assign(65535, qe::UIVertex::defaultVertex);
    renderer->SetVertices(vertices);
    EXPECT_EQ(native->GetVertexCount(), 65535);
    EXPECT_TRUE(log.messages.empty());

    // One more makes 65536, which replaces the geometry set before with nothing.
    vertices->Add(qe::UIVertex::defaultVertex);
    renderer->SetVertices(vertices);
    EXPECT_EQ(native->GetVertexCount(), 0) << "nothing drawn";
    EXPECT_EQ(vertices->Count(), 0) << "the caller's list is emptied";
    EXPECT_EQ(log.Count(kCanvasApiVertexWarning), 1u);

    auto array = qe::CanvasRenderer::VertexArray::New(3);
    renderer->SetVertices(array, 3);
    EXPECT_EQ(native->GetVertexCount(), 3);
    // The count goes far beyond the array's 3 elements, so the call has to be refused on the count
    // alone, before any element is read.
    renderer->SetVertices(array, 65536);
    EXPECT_EQ(native->GetVertexCount(), 0);
    EXPECT_EQ(log.Count(kCanvasApiVertexWarning), 2u);

    // The typed empty reference selects the list overload.
    EXPECT_THROW(renderer->SetVertices(scripting::Ref<qe::CanvasRenderer::VertexList>()), System::NullReferenceException);
}

TEST_F(CanvasApi, GroupFiltersRaycastsByItsBlockingFlagAlone)
{
    auto group = AddNative<qe::CanvasGroup>("Group", ClassIDs::CanvasGroup);
    ASSERT_TRUE(group);
    for (bool blocks : {false, true})
    {
        group->set_blocksRaycasts(blocks);
        // The points range from the origin to far outside any likely rect, yet the answer must
        // equal the flag each time.
        for (qe::Vector2 point : {qe::Vector2(0, 0), qe::Vector2(-5000, 12), qe::Vector2(1e6f, 1e6f)})
            EXPECT_EQ(group->FilterRaycast(point, nullptr), blocks) << point.x;
    }
}

TEST_F(CanvasApi, ScreenPointsMeetTheRectPlaneOrMissIt)
{
    // Without a camera, screen pixels are taken as world x and y, and the ray starts at z = -100
    // and runs along +z.
    const qe::Ray ray = Utility::ScreenPointToRay(nullptr, qe::Vector2(10, 20));
    EXPECT_TRUE(ray.get_origin() == qe::Vector3(10, 20, -100));
    EXPECT_TRUE(ray.get_direction() == qe::Vector3(0, 0, 1));
    ExpectNear(Utility::WorldToScreenPoint(nullptr, qe::Vector3(3, 4, 5)), {3, 4}, "no camera: the world point's x and y");

    auto rect = MakeRect("Panel");
    rect->set_position(qe::Vector3(5, 5, 0));
    qe::Vector2 local(-1, -1);
    // The rect's pivot is at (5, 5), so the screen point (15, 25) becomes (10, 20) in its local
    // space.
    EXPECT_TRUE(Utility::ScreenPointToLocalInRect(rect, qe::Vector2(15, 25), nullptr, local));
    ExpectNear(local, {10, 20}, "facing the screen");

    // A third of a turn about (1, 1, 1): the rect's normal becomes exactly the x axis.
    rect->set_rotation(qe::Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    // Set to a nonzero value again, so the zeros checked below must come from the call.
    local = qe::Vector2(-1, -1);
    // The ray runs along z and the normal along x, so ray and plane are parallel and never meet.
    EXPECT_FALSE(Utility::ScreenPointToLocalInRect(rect, qe::Vector2(15, 25), nullptr, local)) << "seen edge-on";
    ExpectNear(local, {0, 0}, "the output is zeroed");

    qe::Vector3 world(1, 1, 1);
    EXPECT_THROW(Utility::ScreenPointToWorldInRect(nullptr, qe::Vector2(0, 0), nullptr, world), System::NullReferenceException);
    // The output started as (1, 1, 1), so it was zeroed before the null rect raised the exception.
    EXPECT_TRUE(world == qe::Vector3(0, 0, 0));
}

// Mirrors one rect along x, first keeping its positioning and then not. After that come an axis
// out of range and a null rect.
TEST_F(CanvasApi, MirrorLayoutOnAxisFlipsPivotThenPositioning)
{
    auto rect = MakeRect("Bar");
    // Each call changes the rect, so the starting values are laid down again before the next one.
    auto lay = [&] {
        rect->set_anchorMin({0.2f, 0.1f});
        rect->set_anchorMax({0.5f, 0.3f});
        rect->set_pivot({0.25f, 0.4f});
        rect->set_anchoredPosition({7, 9});
    };
    lay();
    // Only the pivot flips, from 0.25 to 1 - 0.25 = 0.75; anchors and position stay because
    // positioning is kept.
    Utility::MirrorLayoutOnAxis(rect, 0, true, false);
    ExpectNear(rect->get_pivot(), {0.75f, 0.4f}, "keep positioning: pivot");
    ExpectNear(rect->get_anchorMin(), {0.2f, 0.1f}, "keep positioning: anchorMin");
    ExpectNear(rect->get_anchorMax(), {0.5f, 0.3f}, "keep positioning: anchorMax");
    ExpectNear(rect->get_anchoredPosition(), {7, 9}, "keep positioning: anchored position");

    lay();
    Utility::MirrorLayoutOnAxis(rect, 0, false, false);
    ExpectNear(rect->get_pivot(), {0.75f, 0.4f}, "pivot");
    // The anchors swap roles as they flip: the new minimum is 1 - 0.5 = 0.5 and the new maximum 1
    // - 0.2 = 0.8, so the minimum stays below the maximum. The y values are untouched.
    ExpectNear(rect->get_anchorMin(), {0.5f, 0.1f}, "anchorMin");
    ExpectNear(rect->get_anchorMax(), {0.8f, 0.3f}, "anchorMax");
    ExpectNear(rect->get_anchoredPosition(), {-7, 9}, "anchored position");

    lay();
    // Valid axes are 0 and 1. The exception comes before the first write, as the unchanged pivot
    // and anchor show.
    EXPECT_THROW(Utility::MirrorLayoutOnAxis(rect, 2, false, false), System::IndexOutOfRangeException);
    ExpectNear(rect->get_pivot(), {0.25f, 0.4f}, "an unknown axis changes nothing");
    ExpectNear(rect->get_anchorMin(), {0.2f, 0.1f}, "an unknown axis changes nothing");

    // A null rect is passed over without an exception.
    Utility::MirrorLayoutOnAxis(nullptr, 0, false, true);
}

TEST_F(CanvasApi, RecursiveLayoutChangesMoveChildrenInFull)
{
    auto parentObject = Make("Parent", nullptr, "RectTransform");
    auto parent = qe::detail::CastReference<qe::RectTransform>(TransformOf(parentObject));
    auto child = MakeRect("Child", parentObject);
    child->set_anchorMin({0.1f, 0.2f});
    child->set_anchorMax({0.3f, 0.6f});
    child->set_pivot({0.25f, 0.5f});
    child->set_anchoredPosition({4, 0});
    child->set_sizeDelta({10, 30});

    // Keeping the positioning applies to the root alone. The child's x anchors 0.1 and 0.3 become
    // 0.7 and 0.9, and its position 4 becomes -4.
    Utility::MirrorLayoutOnAxis(parent, 0, true, true);
    ExpectNear(child->get_pivot(), {0.75f, 0.5f}, "child pivot");
    ExpectNear(child->get_anchorMin(), {0.7f, 0.2f}, "the child's positioning is mirrored whatever the root keeps");
    ExpectNear(child->get_anchorMax(), {0.9f, 0.6f}, "child anchorMax");
    ExpectNear(child->get_anchoredPosition(), {-4, 0}, "child anchored position");

    // Starts from the mirrored values, not the original ones: x and y trade places, so the pivot
    // (0.75, 0.5) becomes (0.5, 0.75).
    Utility::SwapLayoutAxes(parent, false, true);
    ExpectNear(child->get_pivot(), {0.5f, 0.75f}, "swapped pivot");
    ExpectNear(child->get_sizeDelta(), {30, 10}, "swapped size");
    ExpectNear(child->get_anchorMin(), {0.2f, 0.7f}, "swapped anchorMin");
    ExpectNear(child->get_anchorMax(), {0.6f, 0.9f}, "swapped anchorMax");
    ExpectNear(child->get_anchoredPosition(), {0, -4}, "swapped anchored position");

    // Unequal coordinates are needed here, since a swap would turn (1, 2) into (2, 1).
    parent->set_anchoredPosition({1, 2});
    Utility::SwapLayoutAxes(parent, true, false);
    ExpectNear(parent->get_anchoredPosition(), {1, 2}, "keep positioning leaves the position");
}
} // namespace
