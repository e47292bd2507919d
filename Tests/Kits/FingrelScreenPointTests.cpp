// The screen-point queries on the headless player: UI casts through the active event system (a ray
// caster of the test's own that counts its casts and hits where told) and picks through cameras into the
// 2D and 3D physics worlds.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Fingrel/ScreenPointQuery.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/RaycasterBase.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
// Hits with its own object when the pointer lies left of the split; counts every cast.
class SplitRaycaster final : public QuarnEngine::UI::RaycasterBase
{
public:
    void Raycast(const Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo, const Ref<QuarnEngine::UI::RaycastResultList>& results) override
    {
        ++casts;
        if (eventInfo->GetPosition().x >= split)
            return;
        QuarnEngine::UI::RaycastResultInfo hit;
        hit.raycaster = Ref<QuarnEngine::UI::RaycasterBase>(this);
        hit.set_gameObject(get_gameObject());
        hit.index = static_cast<float>(results->Count());
        results->Add(hit);
    }
    Ref<QuarnEngine::Camera> GetEventCamera() override { return nullptr; }

    float split = 500.0f;
    int casts = 0;
};
} // namespace fingreltest

SCRIPT_REGISTER_CLASS(fingreltest::SplitRaycaster, "Quarn.Kits.Gestures.Tests.dll", "Quarn.Kits.Gestures.Tests", "SplitRaycaster")
{
    c.Base<QuarnEngine::UI::RaycasterBase>();
}

namespace fingreltest
{
namespace
{
using Fingrel::ScreenPointQuery;
using QuarnEngine::Vector2;

using ScreenPointTest = GestureSceneTest;

// One cast per game-time value: a second query in the same frame answers from the first, whatever it asks.
TEST_F(ScreenPointTest, UIQueriesCastOncePerGameTime)
{
    EXPECT_FALSE(ScreenPointQuery::IsOverUI(Vector2(100.0f, 100.0f)));
    EXPECT_FALSE(ScreenPointQuery::GetUIObjectAt(Vector2(100.0f, 100.0f)));

    const Ref<QuarnEngine::GameObject> ui = QuarnEngine::GameObject::New("UI");
    ui->AddComponent<QuarnEngine::UI::EventSystem>();
    const Ref<SplitRaycaster> raycaster = ui->AddComponent<SplitRaycaster>();
    Frames(2);
    ASSERT_TRUE(QuarnEngine::UI::EventSystem::GetActiveSystem());
    EXPECT_TRUE(ScreenPointQuery::IsOverUI(Vector2(100.0f, 100.0f)));
    EXPECT_EQ(ScreenPointQuery::GetUIObjectAt(Vector2(900.0f, 100.0f)).Get(), ui.Get());
    EXPECT_EQ(raycaster->casts, 1);
    Frames(1);
    EXPECT_FALSE(ScreenPointQuery::IsOverUI(Vector2(900.0f, 100.0f)));
    EXPECT_FALSE(ScreenPointQuery::GetUIObjectAt(Vector2(100.0f, 100.0f)));
    EXPECT_EQ(raycaster->casts, 2);

    // With game time stopped, no new cast happens until it moves on.
    harness.SetTimeScale(0.0f);
    Frames(2);
    EXPECT_FALSE(ScreenPointQuery::IsOverUI(Vector2(100.0f, 100.0f)));
    EXPECT_EQ(raycaster->casts, 2);
    harness.SetTimeScale(1.0f);
    Frames(1);
    EXPECT_TRUE(ScreenPointQuery::IsOverUI(Vector2(100.0f, 100.0f)));
    EXPECT_EQ(raycaster->casts, 3);
}

TEST_F(ScreenPointTest, PicksCastThroughTheCameraIntoThePhysicsWorlds)
{
    // No camera given and no main camera: nothing is cast.
    EXPECT_FALSE(ScreenPointQuery::PickObject2D(nullptr, Vector2(568.0f, 320.0f)));
    EXPECT_FALSE(ScreenPointQuery::PickObject3D(nullptr, Vector2(568.0f, 320.0f)));

    const Ref<QuarnEngine::GameObject> eye = QuarnEngine::GameObject::New("Eye");
    eye->set_tag("MainCamera");
    const Ref<QuarnEngine::Camera> camera = eye->AddComponent<QuarnEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0f);
    eye->get_transform()->set_position(QuarnEngine::Vector3(0.0f, 0.0f, -10.0f));
    const Ref<QuarnEngine::GameObject> box = QuarnEngine::GameObject::New("Box");
    box->AddComponent<QuarnEngine::BoxCollider2D>();
    Frames(1);
    // The middle of the screen looks at the box; a corner does not.
    EXPECT_EQ(ScreenPointQuery::PickObject2D(nullptr, Vector2(568.0f, 320.0f)).Get(), box.Get());
    EXPECT_EQ(ScreenPointQuery::PickObject2D(camera, Vector2(568.0f, 320.0f)).Get(), box.Get());
    EXPECT_FALSE(ScreenPointQuery::PickObject2D(camera, Vector2(10.0f, 10.0f)));
    // The 3D cast hits a 3D box collider only: the 2D box is not in its world.
    EXPECT_FALSE(ScreenPointQuery::PickObject3D(camera, Vector2(568.0f, 320.0f)));
    const Ref<QuarnEngine::GameObject> crate = QuarnEngine::GameObject::New("Crate");
    crate->AddComponent<QuarnEngine::BoxCollider>();
    Frames(1);
    EXPECT_EQ(ScreenPointQuery::PickObject3D(nullptr, Vector2(568.0f, 320.0f)).Get(), crate.Get());
    EXPECT_EQ(ScreenPointQuery::PickObject3D(camera, Vector2(568.0f, 320.0f)).Get(), crate.Get());
    EXPECT_FALSE(ScreenPointQuery::PickObject3D(camera, Vector2(10.0f, 10.0f)));
}
} // namespace
} // namespace fingreltest
