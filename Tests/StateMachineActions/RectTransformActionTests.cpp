// The rect transform property actions on real rect transforms of the running player: the readers and
// writers of the 2D properties, the local position and rotation, placing the anchor rectangle by a
// reference point on a 1000 by 500 screen, and mirroring the layout.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/RectTransform/RectTransformPropertyActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
class RectTransformActions : public AddOnActionTest
{
protected:
    RectTransformActions() { UseScreen(1000, 500); }
    // A rect transform under a 400 by 200 parent, anchored at the parent's centre.
    Ref<QuarnEngine::RectTransform> Element(const std::string& name)
    {
        if (!m_Parent)
        {
            const GameObjectRef parentObject = Make("Panel");
            m_Parent = parentObject->AddComponent<QuarnEngine::RectTransform>();
            m_Parent->set_sizeDelta(Vector2(400, 200));
        }
        const GameObjectRef object = Make(name, Vector3(0, 0, 0), m_Parent->get_gameObject());
        Ref<QuarnEngine::RectTransform> rect = object->AddComponent<QuarnEngine::RectTransform>();
        rect->set_sizeDelta(Vector2(100, 50));
        return rect;
    }

private:
    Ref<QuarnEngine::RectTransform> m_Parent;
};

template<class A>
Ref<A> RectActionOn(const Ref<QuarnEngine::RectTransform>& rect)
{
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(rect->get_gameObject());
    return action;
}

TEST_F(RectTransformActions, Vector2WritersTakeTheVectorThenTheAxesThatAreNotNone)
{
    using Getter = std::function<Vector2(QuarnEngine::RectTransform&)>;
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(const Ref<QuarnEngine::RectTransform>&)> make;
        Getter read;
        Vector2 expected;
    };
    const Case cases[] = {
        {"anchor max, y overridden",
         [](const Ref<QuarnEngine::RectTransform>& r) { auto a = RectActionOn<RectTransformSetAnchorMax>(r); a->anchorMax = FsmVector2::FromVector2(0.8f, 0.9f); a->y = FsmFloat::FromFloat(1.0f); return Ref<FsmAction>(a); },
         [](QuarnEngine::RectTransform& r) { return r.get_anchorMax(); }, Vector2(0.8f, 1.0f)},
        {"anchor min, vector None keeps the current x",
         [](const Ref<QuarnEngine::RectTransform>& r) { auto a = RectActionOn<RectTransformSetAnchorMin>(r); a->anchorMin = NoneOf<FsmVector2>(); a->y = FsmFloat::FromFloat(0.1f); return Ref<FsmAction>(a); },
         [](QuarnEngine::RectTransform& r) { return r.get_anchorMin(); }, Vector2(0.5f, 0.1f)},
        {"anchored position",
         [](const Ref<QuarnEngine::RectTransform>& r) { auto a = RectActionOn<RectTransformSetAnchoredPosition>(r); a->anchoredPosition = FsmVector2::FromVector2(12, -3); return Ref<FsmAction>(a); },
         [](QuarnEngine::RectTransform& r) { return r.get_anchoredPosition(); }, Vector2(12, -3)},
        {"pivot, x only",
         [](const Ref<QuarnEngine::RectTransform>& r) { auto a = RectActionOn<RectTransformSetPivot>(r); a->pivot = NoneOf<FsmVector2>(); a->x = FsmFloat::FromFloat(0.0f); return Ref<FsmAction>(a); },
         [](QuarnEngine::RectTransform& r) { return r.get_pivot(); }, Vector2(0.0f, 0.5f)},
        {"size delta",
         [](const Ref<QuarnEngine::RectTransform>& r) { auto a = RectActionOn<RectTransformSetSizeDelta>(r); a->sizeDelta = FsmVector2::FromVector2(30, 40); return Ref<FsmAction>(a); },
         [](QuarnEngine::RectTransform& r) { return r.get_sizeDelta(); }, Vector2(30, 40)},
        {"offset max moves the upper corner",
         [](const Ref<QuarnEngine::RectTransform>& r) { auto a = RectActionOn<RectTransformSetOffsetMax>(r); a->offsetMax = FsmVector2::FromVector2(100, 100); return Ref<FsmAction>(a); },
         [](QuarnEngine::RectTransform& r) { return r.get_offsetMin(); }, Vector2(-50, -25)},
        {"offset min moves the lower corner",
         [](const Ref<QuarnEngine::RectTransform>& r) { auto a = RectActionOn<RectTransformSetOffsetMin>(r); a->offsetMin = FsmVector2::FromVector2(-60, -30); return Ref<FsmAction>(a); },
         [](QuarnEngine::RectTransform& r) { return r.get_sizeDelta(); }, Vector2(110, 55)},
    };
    for (const Case& c : cases)
    {
        const Ref<QuarnEngine::RectTransform> rect = Element(c.label);
        EXPECT_TRUE(Finished(Run(c.make(rect)))) << c.label;
        EXPECT_TRUE(NearVector2(c.read(*rect), c.expected)) << c.label;
    }
}

TEST_F(RectTransformActions, ReadersStoreTheWholeAndEachComponentEveryFrameWhenAsked)
{
    const Ref<QuarnEngine::RectTransform> rect = Element("Read");
    rect->set_anchoredPosition(Vector2(7, 8));
    Ref<RectTransformGetAnchoredPosition> position = RectActionOn<RectTransformGetAnchoredPosition>(rect);
    position->anchoredPosition = scripting::MakeRef<FsmVector2>();
    position->x = scripting::MakeRef<FsmFloat>();
    position->y = NoneVariable<FsmFloat>();
    position->everyFrame = true;
    Ref<RectTransformGetRect> area = RectActionOn<RectTransformGetRect>(rect);
    area->rect = scripting::MakeRef<FsmRect>();
    area->width = scripting::MakeRef<FsmFloat>();
    area->height = scripting::MakeRef<FsmFloat>();
    Ref<RectTransformGetOffsetMax> offset = RectActionOn<RectTransformGetOffsetMax>(rect);
    offset->offsetMax = scripting::MakeRef<FsmVector2>();
    const Ref<FsmInstance> machine = Run({position, area, offset});
    EXPECT_TRUE(NearVector2(position->anchoredPosition->ReadValue(), Vector2(7, 8)));
    EXPECT_EQ(position->x->ReadValue(), 7.0f);
    EXPECT_EQ(position->y->ReadValue(), 0.0f) << "None is not written";
    EXPECT_EQ(area->width->ReadValue(), 100.0f);
    EXPECT_EQ(area->height->ReadValue(), 50.0f);
    EXPECT_EQ(area->rect->ReadValue().x, -50.0f);
    EXPECT_TRUE(NearVector2(offset->offsetMax->ReadValue(), Vector2(57, 33)));
    rect->set_anchoredPosition(Vector2(1, 2));
    harness.StepFrame();
    EXPECT_TRUE(NearVector2(position->anchoredPosition->ReadValue(), Vector2(1, 2)));
    EXPECT_FALSE(Finished(machine));
}

TEST_F(RectTransformActions, LocalPositionCanBeMeasuredFromTheRectanglesCentre)
{
    const Ref<QuarnEngine::RectTransform> rect = Element("Measured");
    rect->set_pivot(Vector2(0, 0));
    rect->set_localPosition(Vector3(3, 4, 5));
    for (LocalPositionReference reference : {LocalPositionReference::Pivot, LocalPositionReference::Center})
    {
        Ref<RectTransformGetLocalPosition> read = RectActionOn<RectTransformGetLocalPosition>(rect);
        read->reference = reference;
        read->position = scripting::MakeRef<FsmVector3>();
        read->position2d = scripting::MakeRef<FsmVector2>();
        read->z = scripting::MakeRef<FsmFloat>();
        Run(read);
        const Vector3 expected = reference == LocalPositionReference::Center ? Vector3(53, 29, 5) : Vector3(3, 4, 5);
        EXPECT_TRUE(NearVector3(read->position->ReadValue(), expected)) << static_cast<int>(reference);
        EXPECT_TRUE(NearVector2(read->position2d->ReadValue(), Vector2(expected.x, expected.y)));
        EXPECT_EQ(read->z->ReadValue(), 5.0f);
    }
}

TEST_F(RectTransformActions, LocalPositionAndRotationWritersApplyTheirPartsInOrder)
{
    const Ref<QuarnEngine::RectTransform> rect = Element("Written");
    rect->set_localPosition(Vector3(1, 1, 1));
    Ref<RectTransformSetLocalPosition> place = RectActionOn<RectTransformSetLocalPosition>(rect);
    place->position3d = FsmVector3::FromVector3(7, 8, 9);
    place->position = FsmVector2::FromVector2(2, 3);
    place->z = FsmFloat::FromFloat(4);
    Ref<RectTransformSetEulerAngles> turn = RectActionOn<RectTransformSetEulerAngles>(rect);
    turn->z = FsmFloat::FromFloat(30);
    Ref<RectTransformGetEulerAngles> read = RectActionOn<RectTransformGetEulerAngles>(rect);
    read->rotation = scripting::MakeRef<FsmVector3>();
    read->z = scripting::MakeRef<FsmFloat>();
    Run({place, turn, read});
    EXPECT_TRUE(NearVector3(rect->get_localPosition(), Vector3(2, 3, 4)));
    EXPECT_NEAR(read->z->ReadValue(), 30.0f, 1e-3f);
    EXPECT_TRUE(NearVector3(read->rotation->ReadValue(), Vector3(0, 0, 30), 1e-3f));
}

TEST_F(RectTransformActions, AnchorRectangleIsPlacedByItsReferencePointInFractionsOrPixels)
{
    ASSERT_EQ(QuarnEngine::Screen::get_width(), 1000);
    ASSERT_EQ(QuarnEngine::Screen::get_height(), 500);
    struct Case
    {
        const char* label;
        AnchorReference reference;
        bool normalized;
        Ref<FsmVector2> position;
        Ref<FsmFloat> x;
        Vector2 expectedMin;
    };
    const Case cases[] = {
        {"centre, fractions", AnchorReference::MiddleCenter, true, FsmVector2::FromVector2(0.5f, 0.5f), NoneOf<FsmFloat>(), Vector2(0, 0)},
        {"centre, pixels", AnchorReference::MiddleCenter, false, FsmVector2::FromVector2(500, 250), NoneOf<FsmFloat>(), Vector2(0, 0)},
        {"bottom left, nothing given", AnchorReference::BottomLeft, true, NoneOf<FsmVector2>(), NoneOf<FsmFloat>(), Vector2(0.2f, 0.2f)},
        {"top right, x in pixels", AnchorReference::TopRight, false, NoneOf<FsmVector2>(), FsmFloat::FromFloat(900), Vector2(-0.1f, -0.8f)},
    };
    for (const Case& c : cases)
    {
        const Ref<QuarnEngine::RectTransform> rect = Element(c.label);
        rect->set_anchorMin(Vector2(0.2f, 0.2f));
        rect->set_anchorMax(Vector2(0.4f, 0.3f));
        Ref<RectTransformSetAnchorRectPosition> place = RectActionOn<RectTransformSetAnchorRectPosition>(rect);
        place->anchorReference = c.reference;
        place->normalized = FsmBool::FromBool(c.normalized);
        place->position = c.position;
        place->x = c.x;
        Run(place);
        EXPECT_TRUE(NearVector2(rect->get_anchorMin(), c.expectedMin)) << c.label;
        EXPECT_TRUE(NearVector2(rect->get_anchorMax(), c.expectedMin + Vector2(0.2f, 0.1f))) << c.label << ": the size is kept";
    }
}

TEST_F(RectTransformActions, FlipMirrorsPivotAnchorsAndPositionOrSwapsTheAxes)
{
    const Ref<QuarnEngine::RectTransform> mirrored = Element("Mirrored");
    mirrored->set_pivot(Vector2(0.2f, 0.5f));
    mirrored->set_anchorMin(Vector2(0.1f, 0.0f));
    mirrored->set_anchorMax(Vector2(0.3f, 1.0f));
    mirrored->set_anchoredPosition(Vector2(10, 5));
    Ref<RectTransformFlipLayout> flip = RectActionOn<RectTransformFlipLayout>(mirrored);
    flip->axis = FlipAxis::Horizontal;
    flip->keepPositioning = FsmBool::FromBool(false);
    EXPECT_TRUE(Finished(Run(flip)));
    EXPECT_TRUE(NearVector2(mirrored->get_pivot(), Vector2(0.8f, 0.5f)));
    EXPECT_TRUE(NearVector2(mirrored->get_anchorMin(), Vector2(0.7f, 0.0f)));
    EXPECT_TRUE(NearVector2(mirrored->get_anchorMax(), Vector2(0.9f, 1.0f)));
    EXPECT_TRUE(NearVector2(mirrored->get_anchoredPosition(), Vector2(-10, 5)));

    const Ref<QuarnEngine::RectTransform> swapped = Element("Swapped");
    swapped->set_pivot(Vector2(0.2f, 0.7f));
    swapped->set_anchoredPosition(Vector2(10, 5));
    Ref<RectTransformFlipLayout> swap = RectActionOn<RectTransformFlipLayout>(swapped);
    swap->keepPositioning = FsmBool::FromBool(true);
    Run(swap);
    EXPECT_TRUE(NearVector2(swapped->get_pivot(), Vector2(0.7f, 0.2f)));
    EXPECT_TRUE(NearVector2(swapped->get_sizeDelta(), Vector2(50, 100)));
    EXPECT_TRUE(NearVector2(swapped->get_anchoredPosition(), Vector2(10, 5))) << "kept with keepPositioning";

    Ref<RectTransformFlipLayout> plain = Restored<RectTransformFlipLayout>();
    plain->gameObject = ObjectSelector(Make("Not a UI element"));
    EXPECT_TRUE(Finished(Run(plain)));
}

TEST_F(RectTransformActions, ATargetWithoutARectTransformIsLeftAloneAndAnEarlierOneStaysInUse)
{
    const Ref<QuarnEngine::RectTransform> rect = Element("Cached");
    Ref<FsmGameObject> target = FsmGameObject::FromGameObject(rect->get_gameObject());
    Ref<RectTransformSetSizeDelta> size = Restored<RectTransformSetSizeDelta>();
    size->gameObject = ObjectSelector(nullptr);
    size->gameObject->SetObjectVariable(target);
    size->sizeDelta = FsmVector2::FromVector2(10, 10);
    const Ref<FsmInstance> machine = Run(size);
    EXPECT_TRUE(NearVector2(rect->get_sizeDelta(), Vector2(10, 10)));
    target->WriteValue(nullptr);
    size->sizeDelta->WriteValue(Vector2(20, 20));
    Reenter(machine);
    EXPECT_TRUE(NearVector2(rect->get_sizeDelta(), Vector2(20, 20))) << "the rect transform found before";
    Ref<RectTransformSetSizeDelta> plain = Restored<RectTransformSetSizeDelta>();
    plain->gameObject = ObjectSelector(Make("Plain"));
    plain->sizeDelta = FsmVector2::FromVector2(10, 10);
    EXPECT_TRUE(Finished(Run(plain)));
}
} // namespace
