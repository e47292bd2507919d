/*
 * Adds to the standard action tests a screen of known size, builders for objects, cameras, boxes
 * and UI, and comparisons with a tolerance. A test picks its screen before SetUp, which passes it
 * to the harness, starts the player and then reports the drawable size to the engine. The builders
 * all go through Make, and add by class name the native components that scripts then fetch as
 * wrappers. The canvas and the fakes are made when first asked for.
 */
#include "AddOnActionTestSupport.h"

#include <cmath>

#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"
#include "Tests/Harness/FakeModules.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace actiontest
{
namespace qe = QuarnEngine;

// Defined here because the header only declares HarnessFakes, and the unique_ptr needs the full
// type to delete it.
AddOnActionTest::AddOnActionTest() = default;
AddOnActionTest::~AddOnActionTest() = default;

void AddOnActionTest::SetUp()
{
    // Zero means no screen was chosen and the harness keeps its own. The size must be in place
    // before the player starts.
    if (m_ScreenWidth > 0)
        harness.SetScreen(m_ScreenWidth, m_ScreenHeight, 1.0f);
    StandardActionTest::SetUp();
    // A failed ASSERT in the base only returns from the base's SetUp; without this check the code
    // below would go on with a player that did not start.
    if (HasFatalFailure())
        return;
    // The view's layout gives the engine its screen size, as the shell's layout pass does.
    int width = 0;
    int height = 0;
    harness.Backend().DrawableSize(&width, &height);
    ASSERT_GT(width, 0);
    // Only a wider screen is landscape: 960 by 640 is, while 640 by 640 counts as portrait.
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), width > height ? kScreenOrientationLandscape3 : kScreenOrientationPortrait);
}

void AddOnActionTest::TearDown()
{
    // The fakes are removed while the player still runs; the screen state is reset after it
    // stopped, so the next test does not inherit this size.
    m_Fakes.reset();
    StandardActionTest::TearDown();
    ResetShellScreenState();
}

HarnessFakes& AddOnActionTest::Fakes()
{
    if (!m_Fakes)
        m_Fakes = std::make_unique<HarnessFakes>();
    return *m_Fakes;
}

const GameObjectRef& AddOnActionTest::UiCanvas(bool bare)
{
    // The bare flag counts only on the call that makes the canvas; later calls return the same one
    // whatever they pass.
    if (!m_UiCanvas)
    {
        m_UiCanvas = Make("Canvas");
        if (!bare)
            m_UiCanvas->AddComponent<qe::RectTransform>();
        m_UiCanvas->AddComponent<qe::Canvas>();
    }
    return m_UiCanvas;
}

GameObjectRef AddOnActionTest::MakeUiObject(const std::string& name, const GameObjectRef& parent, bool bareCanvas)
{
    const GameObjectRef& canvas = UiCanvas(bareCanvas);
    // The canvas is made even when a parent is given.
    const GameObjectRef holder = Make(name, qe::Vector3(0, 0, 0), parent ? parent : canvas);
    holder->AddComponent<qe::RectTransform>();
    return holder;
}

GameObjectRef AddOnActionTest::Make(const std::string& name, const qe::Vector3& position, const GameObjectRef& parent)
{
    GameObjectRef made = qe::GameObject::New(name);
    if (parent)
        made->get_transform()->SetParent(parent->get_transform(), false);
    // Set after parenting, so the position is in world space whatever the parent: under an
    // unrotated, unscaled parent at (1, 0, 0), position (0, 0, 0) gives a local position of (-1,
    // 0, 0).
    made->get_transform()->set_position(position);
    return made;
}

bool AddOnActionTest::AddNative(const GameObjectRef& gameObject, const char* className)
{
    std::string error;
    Component* added = AddComponentByName(static_cast<::GameObject&>(UnwrapNativeObject(gameObject.Get())), className, &error);
    EXPECT_NE(added, nullptr) << className << ": " << error;
    return added != nullptr;
}

Ref<qe::Camera> AddOnActionTest::MakeCamera(const std::string& name, bool main, const qe::Vector3& position, bool orthographic)
{
    GameObjectRef object = Make(name, position);
    if (!AddNative(object, "Camera"))
        return nullptr;
    if (main)
        object->set_tag(Quarn::StateMachine::Actions::kMainCameraTag);
    Ref<qe::Camera> camera = object->GetComponent<qe::Camera>();
    camera->set_orthographic(orthographic);
    return camera;
}

Ref<qe::Renderer> AddOnActionTest::MakeBox(const std::string& name, const qe::Vector3& position, const qe::Vector3& size)
{
    GameObjectRef object = Make(name, position);
    if (!AddNative(object, "MeshFilter") || !AddNative(object, "MeshRenderer"))
        return nullptr;
    Ref<qe::Mesh> mesh = qe::Mesh::New();
    Ref<qe::Mesh::Vector3Array> corners = qe::Mesh::Vector3Array::New(8);
    // Bits 0, 1 and 2 of the index choose the side on x, y and z. For size (2, 4, 6), corner 5 has
    // bits 0 and 2 set and lies at (1, -2, 3).
    for (int32_t i = 0; i < 8; ++i)
        (*corners)[i] = qe::Vector3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z);
    mesh->set_vertices(corners);
    Ref<qe::Mesh::IndexArray> triangles = qe::Mesh::IndexArray::New(6);
    // Just two triangles, one on the -z side and one on the +z side. They use the opposite corners
    // 0 and 7, so they span the full size, but the surface is not closed.
    const int32_t faces[6] = {0, 1, 2, 5, 6, 7};
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = faces[i];
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    object->GetComponent<qe::MeshFilter>()->set_mesh(mesh);
    return object->GetComponent<qe::Renderer>();
}

::testing::AssertionResult NearVector2(const qe::Vector2& actual, const qe::Vector2& expected, float tolerance)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

::testing::AssertionResult NearVector3(const qe::Vector3& actual, const qe::Vector3& expected, float tolerance)
{
    // Each axis is compared by itself, not the distance. A NaN component fails every comparison
    // and so the check.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

::testing::AssertionResult SameRotation(const qe::Quaternion& actual, const qe::Quaternion& expected, float tolerance)
{
    // Both must be unit quaternions. The dot product is then the cosine of half the angle between
    // them, up to sign, so a tolerance of 1e-4 accepts about 1.6 degrees.
    if (std::fabs(std::fabs(qe::Quaternion::Dot(actual, expected)) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}
} // namespace actiontest
