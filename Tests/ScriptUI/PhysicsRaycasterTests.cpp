// The physics raycasters over the harness's 3D physics stand-in: masks, depth, and the order and
// indexes of the hits they append.
#include "UITestSupport.h"

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Physics2DRaycaster.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PhysicsRaycaster.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Tests/Harness/FakeModules.h"

namespace uitest
{
using namespace QuarnEngine::UI;

namespace
{
::GameObject* PhysicsRaycasterNative(const Ref<QuarnEngine::GameObject>& gameObject)
{
    // The cast gives null for a wrapper whose native object is not a game object. The caller
    // dereferences the result at once, so pass only a live one.
    return dynamic_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
}
} // namespace

class PhysicsRaycasterTest : public UISceneTest
{
protected:
    // The fakes live strictly inside the scene's lifetime: made after the base set-up, dropped
    // before the base tear-down.
    void SetUp() override
    {
        UISceneTest::SetUp();
        fakes = std::make_unique<HarnessFakes>();
    }
    void TearDown() override
    {
        fakes.reset();
        UISceneTest::TearDown();
    }

    std::unique_ptr<HarnessFakes> fakes;
};

TEST_F(PhysicsRaycasterTest, MaskAndDepthComeFromTheCameraOnTheSameObject)
{
    Ref<QuarnEngine::GameObject> object = Make("Eye");
    Ref<QuarnEngine::Camera> camera = Add<QuarnEngine::Camera>(object);
    Ref<PhysicsRaycaster> raycaster = Add<PhysicsRaycaster>(object);
    camera->set_cullingMask(0b0110);
    camera->set_depth(-1.7f);
    raycaster->SetEventMask(0b0011);
    // Only the bit set in both masks survives: 0b0110 & 0b0011 = 0b0010.
    EXPECT_EQ(raycaster->GetFinalEventMask(), 0b0010);
    // The camera's float depth is truncated toward zero, so -1.7 becomes -1; rounding down or to
    // nearest would give -2.
    EXPECT_EQ(raycaster->GetDepth(), -1);

    Ref<PointerEventInfo> record(new PointerEventInfo(nullptr));
    Ref<RaycastResultList> results = RaycastResultList::New();
    raycaster->Raycast(record, results);
    // Calling back() on an empty vector is undefined, so the test must stop here if no ray was
    // cast.
    ASSERT_FALSE(fakes->Physics().rayQueries.empty());
    EXPECT_EQ(fakes->Physics().rayQueries.back().mask, 0b0010);
    // The ray covers just the span between the clip planes. The comparison is exact, so the
    // raycaster has to arrive at the very same float difference.
    EXPECT_EQ(fakes->Physics().rayQueries.back().distance, camera->get_farClipPlane() - camera->get_nearClipPlane());

    // Without any camera (its own destroyed, no main one): every layer, the farthest depth, no cast.
    Ref<PhysicsRaycaster> alone = raycaster;
    QuarnEngine::Object::Destroy(camera);
    if (Ref<QuarnEngine::Camera> main = QuarnEngine::Camera::get_main())
        main->get_gameObject()->SetActive(false);
    // Destroy is deferred, so a frame must pass before the raycaster's own camera is really gone.
    harness.StepFrame();
    ASSERT_FALSE(QuarnEngine::Camera::get_main());
    // The earlier cast stays in the query log, so a missing cast shows as an unchanged count, not
    // as an empty log.
    const size_t queries = fakes->Physics().rayQueries.size();
    // -1 has every bit set: without a camera the event mask of 0b0011 no longer narrows the
    // result.
    EXPECT_EQ(alone->GetFinalEventMask(), -1);
    EXPECT_EQ(alone->GetDepth(), 16777215);
    alone->Raycast(record, results);
    EXPECT_EQ(fakes->Physics().rayQueries.size(), queries);
    // The same list served both calls, so this also shows that the first cast, with no hits
    // scripted, appended nothing.
    EXPECT_EQ(results->Count(), 0);
}

TEST_F(PhysicsRaycasterTest, HitsAreAppendedNearestFirstWithTheListLengthAsIndex)
{
    Ref<QuarnEngine::GameObject> object = Make("Eye");
    Add<QuarnEngine::Camera>(object);
    Ref<PhysicsRaycaster> raycaster = Add<PhysicsRaycaster>(object);
    std::vector<RaycastHit> hits;
    // The distances are out of order on purpose: handing the hits on as scripted would give 5, 2,
    // 9 and fail the name checks below.
    for (float distance : {5.0f, 2.0f, 9.0f})
    {
        Ref<QuarnEngine::GameObject> target = Make("At" + std::to_string(static_cast<int>(distance)));
        RaycastHit hit;
        hit.distance = distance;
        // The point's z repeats the distance, so the checks below can tell if a result mixes the
        // fields of two hits.
        hit.point = Vector3f(0.0f, 0.0f, distance);
        hit.collider = HarnessFakes::AddStandIn(*PhysicsRaycasterNative(target), "Collider");
        hits.push_back(hit);
    }
    fakes->Physics().ScriptRaycast(hits);

    Ref<PointerEventInfo> record(new PointerEventInfo(nullptr));
    record->SetPosition(QuarnEngine::Vector2(12.0f, 34.0f));
    Ref<RaycastResultList> results = RaycastResultList::New();
    // Four blank entries come first, to tell appending from replacing: 4 + 3 hits must give 7, and
    // the sort must leave the first four slots alone.
    for (int i = 0; i < 4; ++i)
        results->Add(RaycastResultInfo());
    raycaster->Raycast(record, results);

    ASSERT_EQ(results->Count(), 7);
    const char* names[] = {"At2", "At5", "At9"};
    for (int i = 0; i < 3; ++i)
    {
        const RaycastResultInfo& result = (*results)[4 + i];
        EXPECT_EQ(result.get_gameObject()->get_name(), names[i]);
        // Each index is the list's length just before that hit went in: 4, 5, 6 and not 0, 1, 2.
        EXPECT_EQ(result.index, 4.0f + i);
        EXPECT_EQ(result.worldPosition.z, result.distance);
        EXPECT_EQ(result.screenPosition.x, 12.0f);
        EXPECT_EQ(result.raycaster.Get(), raycaster.Get());
    }
}

TEST_F(PhysicsRaycasterTest, ATwoDimensionalHitCarriesItsSpritesSortingAndRanksByIt)
{
    // The camera looks along +x, so the 2D cast runs from the origin to the right.
    Ref<QuarnEngine::GameObject> eye = Make("Eye");
    Add<QuarnEngine::Camera>(eye);
    // A quarter turn about y swings the view from +z to +x. Looking along z, the ray would have no
    // length in the xy plane, where 2D colliders lie.
    eye->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Ref<Physics2DRaycaster> raycaster = Add<Physics2DRaycaster>(eye);
    Ref<EventSystem> system = Add<EventSystem>(Make("Events"));

    Ref<QuarnEngine::GameObject> plain = Make("Plain");
    // Both objects sit at y = 0 on the ray's path, at x = 3 and x = 8, so one cast meets them
    // both.
    plain->get_transform()->set_position(QuarnEngine::Vector3(3.0f, 0.0f, 0.0f));
    Add<QuarnEngine::BoxCollider2D>(plain);
    Ref<QuarnEngine::GameObject> sprite = Make("Sprite");
    sprite->get_transform()->set_position(QuarnEngine::Vector3(8.0f, 0.0f, 0.0f));
    Add<QuarnEngine::BoxCollider2D>(sprite);
    Ref<QuarnEngine::SpriteRenderer> renderer = Add<QuarnEngine::SpriteRenderer>(sprite);
    // Only this object has a sprite renderer; the plain one must report 0 for both sorting values.
    renderer->set_sortingLayerID(12);
    renderer->set_sortingOrder(3);
    LayOutView();
    harness.StepFrames(3);

    Ref<PointerEventInfo> record(new PointerEventInfo(system));
    // The screen's centre sends the ray straight along the camera's axis; another position could
    // miss the colliders.
    record->SetPosition(QuarnEngine::Vector2(static_cast<float>(QuarnEngine::Screen::get_width()) / 2.0f,
                                             static_cast<float>(QuarnEngine::Screen::get_height()) / 2.0f));
    Ref<RaycastResultList> results = RaycastResultList::New();
    raycaster->Raycast(record, results);
    ASSERT_EQ(results->Count(), 2);
    const RaycastResultInfo& near = (*results)[0];
    const RaycastResultInfo& far = (*results)[1];
    EXPECT_EQ(near.get_gameObject()->get_name(), "Plain") << "in the order the cast found them";
    EXPECT_EQ(near.sortingLayer, 0);
    EXPECT_EQ(near.sortingOrder, 0);
    // The ray meets the box left of its centre, so a distance to the point hit would come out
    // below 3.
    EXPECT_NEAR(near.distance, 3.0f, 1e-4f) << "to the object, not to the point hit";
    EXPECT_EQ(far.get_gameObject()->get_name(), "Sprite");
    EXPECT_EQ(far.sortingLayer, 12);
    EXPECT_EQ(far.sortingOrder, 3);
    EXPECT_NEAR(far.distance, 8.0f, 1e-4f);
    EXPECT_EQ(far.index, 1.0f);
    EXPECT_EQ(far.worldPosition.z, 0.0f);

    // The sprite's sorting puts it ahead of the nearer hit without one.
    system->RaycastAll(record, results);
    // The list still held two results from the direct cast, so a count of 2 also shows that
    // RaycastAll starts from an empty list; appending would give 4.
    ASSERT_EQ(results->Count(), 2);
    EXPECT_EQ((*results)[0].get_gameObject()->get_name(), "Sprite");
    EXPECT_EQ((*results)[1].get_gameObject()->get_name(), "Plain");
}
} // namespace uitest
