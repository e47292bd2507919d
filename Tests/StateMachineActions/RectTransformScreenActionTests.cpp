// The rect transform actions that relate an element's rectangle to the screen, on a 1000 by 500
// screen: containment of a screen point with and without a camera, where a screen point meets the
// element's plane, pixel snapping without a canvas, and the element's screen position.
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/RectTransform/RectTransformScreenActions.h"
#include "Scripts/UI/EventSystem.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
class RectTransformScreenActions : public AddOnActionTest
{
protected:
    RectTransformScreenActions() { UseScreen(1000, 500); }
    // A 100 by 50 element centred on the position, in no canvas: a screen overlay's world is its screen.
    Ref<QuarnEngine::RectTransform> Element(const std::string& name, const Vector3& position)
    {
        const GameObjectRef object = Make(name, position);
        Ref<QuarnEngine::RectTransform> rect = object->AddComponent<QuarnEngine::RectTransform>();
        rect->set_sizeDelta(Vector2(100, 50));
        object->get_transform()->set_position(position);
        return rect;
    }
};

template<class A>
Ref<A> ScreenActionOn(const Ref<QuarnEngine::RectTransform>& rect, Vector2 point)
{
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(rect->get_gameObject());
    action->screenPointVector2 = FsmVector2::FromVector2(point.x, point.y);
    return action;
}

TEST_F(RectTransformScreenActions, ContainmentOfAScreenPointStoresTheAnswerAndRaisesItsEvent)
{
    const Ref<QuarnEngine::RectTransform> centred = Element("Centred", Vector3(500, 250, 0));
    const Ref<QuarnEngine::RectTransform> atOrigin = Element("At origin", Vector3(0, 0, 0));
    const Ref<QuarnEngine::Camera> camera = MakeCamera("Ortho camera", false, Vector3(0, 0, -10), true);
    struct Case
    {
        const char* label;
        Ref<QuarnEngine::RectTransform> rect;
        Vector2 point;
        bool normalized;
        bool useVector3;
        bool useCamera;
        bool inside;
    };
    const Case cases[] = {
        {"the centre pixel", centred, Vector2(500, 250), false, false, false, true},
        {"a corner pixel", centred, Vector2(10, 10), false, false, false, false},
        {"the centre as a fraction of the screen", centred, Vector2(0.5f, 0.5f), true, false, false, true},
        {"the Vector3 point overrides the Vector2", centred, Vector2(10, 10), false, true, false, true},
        {"through the camera the centre pixel sees the origin", atOrigin, Vector2(500, 250), false, false, true, true},
        {"without the camera the same pixel misses it", atOrigin, Vector2(500, 250), false, false, false, false},
    };
    for (const Case& c : cases)
    {
        Ref<RectTransformContainsScreenPoint> contains = ScreenActionOn<RectTransformContainsScreenPoint>(c.rect, c.point);
        contains->normalized = c.normalized;
        if (c.useVector3)
            contains->screenPointVector3 = FsmVector3::FromVector3(500, 250, 7);
        if (c.useCamera)
            contains->camera = FsmGameObject::FromGameObject(camera->get_gameObject());
        contains->isContained = FsmBool::FromBool(!c.inside);
        contains->isContainedEvent = EventRef("A");
        contains->isNotContainedEvent = EventRef("B");
        const Ref<FsmInstance> machine = Run(contains);
        EXPECT_EQ(contains->isContained->ReadValue(), c.inside) << c.label;
        EXPECT_EQ(StateOf(machine.Get()), c.inside ? "A" : "B") << c.label;
    }

    // With the camera field None, the camera on the active event system's object is used.
    camera->get_gameObject()->AddComponent<QuarnEngine::UI::EventSystem>();
    harness.StepFrame();
    ASSERT_EQ(QuarnEngine::UI::EventSystem::GetActiveSystem()->get_gameObject(), camera->get_gameObject());
    Ref<RectTransformContainsScreenPoint> throughSystem = ScreenActionOn<RectTransformContainsScreenPoint>(atOrigin, Vector2(500, 250));
    throughSystem->isContained = FsmBool::FromBool(false);
    Run(throughSystem);
    EXPECT_TRUE(throughSystem->isContained->ReadValue());
}

TEST_F(RectTransformScreenActions, APointOnThePlaneOutsideTheRectangleIsAHitInLocalAndWorldSpace)
{
    const Ref<QuarnEngine::RectTransform> rect = Element("Element", Vector3(500, 250, 0));
    Ref<RectTransformScreenPointToLocal> toLocal = ScreenActionOn<RectTransformScreenPointToLocal>(rect, Vector2(700, 240));
    toLocal->localPosition = FsmVector3::FromVector3(9, 9, 9);
    toLocal->localPosition2d = FsmVector2::FromVector2(9, 9);
    toLocal->isHit = FsmBool::FromBool(false);
    toLocal->hitEvent = EventRef("A");
    toLocal->notHitEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(toLocal).Get()), "A");
    EXPECT_TRUE(toLocal->isHit->ReadValue());
    EXPECT_TRUE(NearVector2(toLocal->localPosition2d->ReadValue(), Vector2(200, -10)));
    EXPECT_TRUE(NearVector3(toLocal->localPosition->ReadValue(), Vector3(200, -10, 0)));

    Ref<RectTransformScreenPointToWorld> toWorld = ScreenActionOn<RectTransformScreenPointToWorld>(rect, Vector2(700, 240));
    toWorld->worldPosition = FsmVector3::FromVector3(9, 9, 9);
    toWorld->isHit = FsmBool::FromBool(false);
    EXPECT_TRUE(Finished(Run(toWorld)));
    EXPECT_TRUE(toWorld->isHit->ReadValue());
    EXPECT_TRUE(NearVector3(toWorld->worldPosition->ReadValue(), Vector3(700, 240, 0)));

    // A plane behind the overlay's view is missed: the world point is stored as zero all the same.
    rect->get_transform()->set_position(Vector3(500, 250, -500));
    Ref<RectTransformScreenPointToWorld> missed = ScreenActionOn<RectTransformScreenPointToWorld>(rect, Vector2(700, 240));
    missed->worldPosition = FsmVector3::FromVector3(9, 9, 9);
    missed->hitEvent = EventRef("A");
    missed->notHitEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(missed).Get()), "B");
    EXPECT_TRUE(NearVector3(missed->worldPosition->ReadValue(), Vector3(0, 0, 0)));
}

TEST_F(RectTransformScreenActions, WithoutATargetElementTheTestsStoreNothing)
{
    Ref<RectTransformContainsScreenPoint> contains = Restored<RectTransformContainsScreenPoint>();
    contains->gameObject = ObjectSelector(Make("No rect transform"));
    contains->isContained = FsmBool::FromBool(true);
    contains->isNotContainedEvent = EventRef("B");
    EXPECT_TRUE(Finished(Run(contains)));
    EXPECT_TRUE(contains->isContained->ReadValue());
}

TEST_F(RectTransformScreenActions, TheScreenPositionWithoutACameraIsTheWorldPositionAndNormalizeDividesByTheScreen)
{
    const Ref<QuarnEngine::RectTransform> rect = Element("Element", Vector3(250, 100, 3));
    for (bool normalize : {false, true})
    {
        Ref<RectTransformWorldToScreenPoint> toScreen = Restored<RectTransformWorldToScreenPoint>();
        toScreen->gameObject = ObjectSelector(rect->get_gameObject());
        toScreen->screenPoint = FsmVector3::FromVector3(9, 9, 9);
        toScreen->screenX = FsmFloat::FromFloat(0);
        toScreen->screenY = FsmFloat::FromFloat(0);
        toScreen->normalize = FsmBool::FromBool(normalize);
        EXPECT_TRUE(Finished(Run(toScreen)));
        const Vector2 expected = normalize ? Vector2(0.25f, 0.2f) : Vector2(250, 100);
        EXPECT_TRUE(NearVector3(toScreen->screenPoint->ReadValue(), Vector3(expected.x, expected.y, 0))) << normalize;
        EXPECT_FLOAT_EQ(toScreen->screenX->ReadValue(), expected.x);
        EXPECT_FLOAT_EQ(toScreen->screenY->ReadValue(), expected.y);
    }
}

TEST_F(RectTransformScreenActions, PixelSnappingWithoutACanvasLeavesThePointAndTheRectangleAsTheyAre)
{
    const Ref<QuarnEngine::RectTransform> rect = Element("Element", Vector3(500, 250, 0));
    Ref<RectTransformPixelAdjustPoint> point = Restored<RectTransformPixelAdjustPoint>();
    point->gameObject = ObjectSelector(rect->get_gameObject());
    point->screenPoint = FsmVector2::FromVector2(10.4f, 20.6f);
    point->pixelPoint = FsmVector2::FromVector2(0, 0);
    Ref<RectTransformPixelAdjustRect> area = Restored<RectTransformPixelAdjustRect>();
    area->gameObject = ObjectSelector(rect->get_gameObject());
    area->pixelRect = FsmRect::FromRect(0, 0, 0, 0);
    EXPECT_TRUE(Finished(Run({point, area})));
    EXPECT_TRUE(NearVector2(point->pixelPoint->ReadValue(), Vector2(10.4f, 20.6f)));
    const QuarnEngine::Rect snapped = area->pixelRect->ReadValue();
    EXPECT_EQ(snapped, rect->get_rect());

    // A target without a rect transform: both skip their work and leave their stores as they were.
    const GameObjectRef plain = QuarnEngine::GameObject::New("Plain");
    point->gameObject = ObjectSelector(plain);
    point->pixelPoint = FsmVector2::FromVector2(-1, -1);
    area->gameObject = ObjectSelector(plain);
    area->pixelRect = FsmRect::FromRect(1, 2, 3, 4);
    EXPECT_TRUE(Finished(Run({point, area})));
    EXPECT_TRUE(NearVector2(point->pixelPoint->ReadValue(), Vector2(-1.0f, -1.0f)));
    EXPECT_EQ(area->pixelRect->ReadValue(), QuarnEngine::Rect(1, 2, 3, 4));
}
} // namespace
