/*
 * Drives canvases through their public setters and the player loop hooks, then reads back the
 * canvas, its parent's child list and the manager's root list. Each test builds a small hierarchy
 * with the fixture's makers; the parent object passed to them is what nests one canvas in another.
 * Most expectations follow a setter directly and so fix what takes effect at once, while layout
 * and camera placement are checked after the test itself calls a hook. The canvas manager and the
 * hook table are reached through global accessors, so the exact root list comparisons rely on the
 * teardown having destroyed the canvases of earlier tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"

using UI::Canvas;

namespace
{
// Returns by value, so the caller gets a snapshot of the root list. Ask again after a change
// instead of keeping an earlier result.
std::vector<Canvas*> CanvasTestRoots() { return UI::GetCanvasManagerPtr()->GetRootCanvases(); }

// The lookup by exact class ID is what makes the unchecked cast valid. Callers dereference the
// result at once, so use it on objects that were given a group with AddGroup.
UI::CanvasGroup* CanvasTestGroupOf(GameObject& gameObject)
{
    return static_cast<UI::CanvasGroup*>(gameObject.FindComponentExactClass(ClassIDs::CanvasGroup));
}

// Compares component by component with a tolerance of 1e-5. A quaternion and its negation describe
// the same rotation but count as different here, so both sides must carry the same sign.
bool CanvasTestSameRotation(const Quaternionf& a, const Quaternionf& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f &&
           std::fabs(a.w - b.w) < 1e-5f;
}
} // namespace

TEST_F(CanvasTest, TheClassStartUpWiresEveryFrameHookAndTheModuleEntry)
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_NE(hooks.canvasPrepare, nullptr);
    EXPECT_NE(hooks.canvasCameraSpaceUpdate, nullptr);
    EXPECT_NE(hooks.canvasWillRender, nullptr);
    EXPECT_NE(hooks.canvasWorldSpaceBatch, nullptr);
    EXPECT_NE(hooks.canvasCameraSpaceBatch, nullptr);
    EXPECT_NE(hooks.canvasRenderOverlay, nullptr);
    // Counts the filled slots over the whole array instead of reading a fixed one, because the
    // test does not depend on which slot the canvas callback was given or on how many others are
    // registered.
    int standaloneSlots = 0;
    for (int i = 0; i < kCallbackArraySlotCount; ++i)
        standaloneSlots += GetEngineHookTable()->cameraStandaloneRender.GetSlot(i) != nullptr ? 1 : 0;
    EXPECT_GE(standaloneSlots, 1) << "canvases join cameras rendered outside the frame";

    // The module list's UI entry registers three callbacks, one into each list.
    ModuleCallbackTable table{};
    // The table is local and starts empty, so a filled slot 0 below can come only from the entry
    // run here. Names are compared as strings, not as pointers; if no entry matched, the three
    // expectations after the loop would fail.
    for (const StaticModuleListEntry& entry : GetStaticModuleList())
        if (std::string(entry.name) == "UI")
            entry.registerModule(table);
    EXPECT_NE(table.initialize.GetSlot(0), nullptr);
    EXPECT_NE(table.startup.GetSlot(0), nullptr);
    EXPECT_NE(table.cleanup.GetSlot(0), nullptr);
}

TEST_F(CanvasTest, ANestedCanvasReadsAndWritesTheRootsSettings)
{
    Canvas& root = MakeCanvas("Root", UI::kCanvasWorldSpace);
    Canvas& nested = MakeCanvas("Nested", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    // Asserted because the rest of the test writes through the nested canvas and reads the root,
    // which means nothing unless the two are linked.
    ASSERT_EQ(nested.GetParentCanvas(), &root);
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(root.GetChildren(), std::vector<Canvas*>{&nested});
    EXPECT_EQ(CanvasTestRoots(), std::vector<Canvas*>{&root}) << "a nested canvas is drawn by its parent";

    // The write goes through to the root: its stored mode changes, and the nested canvas then
    // answers with the root's mode rather than one of its own.
    nested.SetRenderMode(UI::kCanvasScreenSpaceOverlay);
    EXPECT_EQ(root.GetStoredRenderMode(), UI::kCanvasScreenSpaceOverlay);
    EXPECT_EQ(nested.GetRenderMode(), UI::kCanvasScreenSpaceOverlay);

    Camera& camera = MakeCamera();
    nested.SetCamera(&camera);
    EXPECT_EQ(root.GetCamera(), &camera);
    EXPECT_EQ(nested.GetCamera(), &camera);
    nested.SetScaleFactor(2.0f);
    EXPECT_EQ(root.GetScaleFactor(), 2.0f);

    // Pixel perfect: the nested canvas follows the root until it overrides.
    root.SetPixelPerfect(true);
    EXPECT_TRUE(nested.GetPixelPerfect());
    // With the override on, the nested canvas answers with its own flag. That flag was not set
    // here, so the result is false although the root is still pixel perfect.
    nested.SetOverridePixelPerfect(true);
    EXPECT_FALSE(nested.GetPixelPerfect());
}

TEST_F(CanvasTest, OverlayRootsAreKeptInSortingOrder)
{
    Canvas& late = MakeCanvas("Five", UI::kCanvasScreenSpaceOverlay);
    late.SetSortingOrder(5);
    // Created second but expected first, so creation order alone cannot satisfy the list
    // comparison below.
    Canvas& early = MakeCanvas("MinusThree", UI::kCanvasScreenSpaceOverlay);
    early.SetSortingOrder(-3);
    EXPECT_EQ(CanvasTestRoots(), (std::vector<Canvas*>{&early, &late}));
    EXPECT_EQ(early.GetRenderOrder(), 0);
    EXPECT_EQ(late.GetRenderOrder(), 1);

    // A third canvas of order 5, enabled afterwards, goes after the existing 5.
    Canvas& third = MakeCanvas("AnotherFive", UI::kCanvasScreenSpaceOverlay);
    // Disabling takes the canvas out of the root list before its order changes. With two canvases
    // left in the list, its render order reads 2, one past the last valid index; enabling it again
    // inserts it by the order set meanwhile.
    third.SetEnabled(false);
    third.SetSortingOrder(5);
    EXPECT_EQ(third.GetRenderOrder(), 2) << "an unlisted canvas answers the list size";
    third.SetEnabled(true);
    EXPECT_EQ(CanvasTestRoots(), (std::vector<Canvas*>{&early, &late, &third}));

    // Sorting orders are 16-bit.
    late.SetSortingOrder(0x18000);
    EXPECT_EQ(late.GetSortingOrder(), -32768);
    EXPECT_EQ(CanvasTestRoots().front(), &late);
}

TEST_F(CanvasTest, CameraRootsSortFarthestFirst)
{
    Camera& camera = MakeCamera();
    Canvas& near = MakeCanvas("Near", UI::kCanvasScreenSpaceCamera);
    near.SetCamera(&camera);
    near.SetPlaneDistance(10.0f);
    Canvas& far = MakeCanvas("Far", UI::kCanvasScreenSpaceCamera);
    far.SetCamera(&camera);
    far.SetPlaneDistance(50.0f);
    // A lower render order means an earlier place in the list, so the canvas at distance 50 comes
    // before the one at 10.
    EXPECT_LT(far.GetRenderOrder(), near.GetRenderOrder());
    // Moving the nearer canvas out to 80 swaps the two without any hook being called: a change of
    // plane distance must be reflected in the order by the next query.
    near.SetPlaneDistance(80.0f);
    EXPECT_LT(near.GetRenderOrder(), far.GetRenderOrder());
}

TEST_F(CanvasTest, CameraModeWithoutACameraIsLaidOutAsOverlay)
{
    Canvas& canvas = MakeCanvas("Canvas", UI::kCanvasScreenSpaceCamera);
    // The mode asked for is camera space, but the effective mode falls back to overlay as long as
    // no camera is set.
    EXPECT_EQ(canvas.GetRenderMode(), UI::kCanvasScreenSpaceOverlay);
    canvas.SetScaleFactor(2.0f);
    RectTransform& rect = *AsRectTransform(&TransformOf(canvas));
    // The size is the window divided by the scale factor, 800 / 2 by 600 / 2. The anchored
    // position happens to have the same numbers but is the window's centre in pixels and is not
    // divided by the scale.
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(400.0f, 300.0f));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(400.0f, 300.0f));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(canvas.GetPixelRect(), Rectf(0.0f, 0.0f, 800.0f, 600.0f));

    // With a camera the next refit makes it a camera canvas, scaled to the frustum at the plane.
    Camera& camera = MakeCamera();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(3.0f);
    canvas.SetCamera(&camera);
    EXPECT_EQ(canvas.GetRenderMode(), UI::kCanvasScreenSpaceCamera);
    // The mode changes as soon as the camera is set, but the rectangle is refitted by this hook,
    // so the scale must be read after it.
    GetPlayerLoopHooks().canvasPrepare();
    // The orthographic view is 2 * 3 = 6 units high over 600 pixels, which is 0.01 units per
    // pixel. Times the scale factor of 2 this gives a local scale of 0.02.
    const float d = 2.0f * 3.0f / 600.0f * 2.0f;
    EXPECT_FLOAT_EQ(rect.GetLocalScale().x, d);
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(400.0f, 300.0f));
}

TEST_F(CanvasTest, ScaleSettersClampAndIgnoreNaN)
{
    Canvas& canvas = MakeCanvas("Canvas", UI::kCanvasScreenSpaceOverlay);
    struct Case
    {
        float set;
        float expected;
    };
    // The rows run in order on one canvas and depend on each other: the NaN row expects 0.0001
    // because the row before it left that value behind.
    const Case cases[] = {
        {0.0f, 0.0001f},
        {-3.0f, 0.0001f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0001f}, // ignored: keeps the value before
        {1.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        canvas.SetScaleFactor(c.set);
        EXPECT_EQ(canvas.GetScaleFactor(), c.expected) << c.set;
        canvas.SetReferencePixelsPerUnit(c.set);
        EXPECT_EQ(canvas.GetReferencePixelsPerUnit(), c.expected) << c.set;
    }
    // The consistency check clamps harder than the setters.
    canvas.SetScaleFactor(0.0f);
    // The setter has just stored its own minimum of 0.0001; the check then raises it to 0.001. A
    // value between the two limits therefore survives the setter but not the check.
    canvas.CheckConsistency();
    EXPECT_EQ(canvas.GetScaleFactor(), 0.001f);
}

TEST_F(CanvasTest, ACameraCanvasIsPlacedBeforeItsCameraUnlessTheCameraIsItsChild)
{
    Camera& camera = MakeCamera();
    // A turn of 90 degrees about y points the camera's forward axis along +x. From (1, 2, 3) a
    // plane distance of 10 then leads to (11, 2, 3), so a placement that ignored the rotation
    // would change z instead of x.
    const Quaternionf turned = EulerToQuaternion(Vector3f(0.0f, 90.0f * kDeg2Rad, 0.0f));
    TransformOf(camera).SetPositionAndRotation(Vector3f(1.0f, 2.0f, 3.0f), turned);
    Canvas& canvas = MakeCanvas("Canvas", UI::kCanvasScreenSpaceCamera);
    canvas.SetCamera(&camera);
    canvas.SetPlaneDistance(10.0f);
    GetPlayerLoopHooks().canvasCameraSpaceUpdate();
    const Vector3f position = TransformOf(canvas).GetPosition();
    EXPECT_NEAR(position.x, 11.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 3.0f, 1e-4f);
    // The canvas must also take over the camera's rotation, or it would not face the view
    // squarely.
    EXPECT_TRUE(CanvasTestSameRotation(TransformOf(canvas).GetRotation(), turned));

    // A camera below the canvas would follow it: the canvas stays where it is.
    Canvas& owner = MakeCanvas("Owner", UI::kCanvasScreenSpaceCamera);
    Camera& child = MakeCamera("Child");
    TransformOf(child).SetParent(&TransformOf(owner), kWorldPositionStays);
    TransformOf(child).SetLocalPosition(Vector3f(0.0f, 0.0f, -5.0f));
    owner.SetCamera(&child);
    const Vector3f before = TransformOf(owner).GetPosition();
    // The result is 0 for a canvas that its own camera hangs below. Moving it would move the
    // camera too, and each update would push both further on, so the exact comparison after the
    // hook allows no drift at all.
    EXPECT_EQ(owner.PlaceBeforeCamera(), 0);
    GetPlayerLoopHooks().canvasCameraSpaceUpdate();
    EXPECT_EQ(TransformOf(owner).GetPosition(), before);
}

TEST_F(CanvasTest, OverrideSortingMovesANestedCanvasBetweenItsParentAndTheRootList)
{
    Canvas& root = MakeCanvas("Root", UI::kCanvasScreenSpaceOverlay);
    Canvas& first = MakeCanvas("First", UI::kCanvasScreenSpaceOverlay, root.GetGameObjectPtr());
    Canvas& second = MakeCanvas("Second", UI::kCanvasScreenSpaceOverlay, root.GetGameObjectPtr());
    ASSERT_EQ(root.GetChildren(), (std::vector<Canvas*>{&first, &second}));

    // Cleared by hand so that the flag read after the next call can only have been set by the
    // change of override sorting.
    root.GetRenderData().hierarchyDirty = false;
    first.SetOverrideSorting(true);
    EXPECT_EQ(root.GetChildren(), std::vector<Canvas*>{&second});
    EXPECT_TRUE(root.GetRenderData().hierarchyDirty);
    // Neither canvas was given a sorting order, so the newcomer goes behind the root that was
    // already listed.
    EXPECT_EQ(CanvasTestRoots(), (std::vector<Canvas*>{&root, &first}));
    EXPECT_EQ(first.GetParentCanvas(), &root) << "it stays nested";
    // The sorting canvas is the one whose place in the root list decides the drawing order: the
    // canvas itself once it overrides, otherwise the root it is drawn with.
    EXPECT_EQ(first.GetSortingCanvas(), &first);
    EXPECT_EQ(second.GetSortingCanvas(), &root);

    first.SetOverrideSorting(false);
    EXPECT_EQ(root.GetChildren(), (std::vector<Canvas*>{&second, &first})) << "back at the end";
    EXPECT_EQ(CanvasTestRoots(), std::vector<Canvas*>{&root});

    // A root canvas has nothing to override.
    root.SetOverrideSorting(true);
    EXPECT_FALSE(root.GetOverrideSorting());
}

TEST_F(CanvasTest, DisablingACanvasHandsItsNestedCanvasesToTheNextEnabledOneAbove)
{
    Canvas& top = MakeCanvas("Top", UI::kCanvasWorldSpace);
    Canvas& middle = MakeCanvas("Middle", UI::kCanvasWorldSpace, top.GetGameObjectPtr());
    Canvas& bottom = MakeCanvas("Bottom", UI::kCanvasWorldSpace, middle.GetGameObjectPtr());
    ASSERT_EQ(bottom.GetParentCanvas(), &middle);

    // The parent is the nearest enabled canvas above, not the nearest canvas in the hierarchy. The
    // disabled canvas has no parent itself and is in no child list.
    middle.SetEnabled(false);
    EXPECT_EQ(bottom.GetParentCanvas(), &top);
    EXPECT_EQ(middle.GetParentCanvas(), nullptr);
    EXPECT_EQ(top.GetChildren(), std::vector<Canvas*>{&bottom});

    // Now both canvases above are disabled, so the lowest one becomes a root although its
    // transform still has parents.
    top.SetEnabled(false);
    EXPECT_EQ(bottom.GetParentCanvas(), nullptr);
    EXPECT_EQ(CanvasTestRoots(), std::vector<Canvas*>{&bottom});

    // Enabling has to undo both steps: the lowest canvas must leave the root list, and the middle
    // one must come back between the other two although no transform has moved.
    top.SetEnabled(true);
    middle.SetEnabled(true);
    EXPECT_EQ(middle.GetParentCanvas(), &top);
    EXPECT_EQ(bottom.GetParentCanvas(), &middle);
    EXPECT_EQ(CanvasTestRoots(), std::vector<Canvas*>{&top});

    // Moving a nested canvas out of the hierarchy makes it a root.
    TransformOf(bottom).SetParent(nullptr, kWorldPositionStays);
    EXPECT_EQ(bottom.GetParentCanvas(), nullptr);
    EXPECT_TRUE(middle.GetChildren().empty());
    EXPECT_EQ(CanvasTestRoots(), (std::vector<Canvas*>{&top, &bottom}));
}

TEST_F(CanvasTest, DestroyingANestedCanvasLeavesNoListEntryBehind)
{
    Canvas& root = MakeCanvas("Root", UI::kCanvasWorldSpace);
    Canvas& nested = MakeCanvas("Nested", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    // Overriding puts this canvas in the root list while the plain one below stays in the parent's
    // child list. Destroying both covers removal from either list, where a leftover entry would be
    // a dangling pointer.
    nested.SetOverrideSorting(true);
    Canvas& plain = MakeCanvas("Plain", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    DestroyGameObjectHierarchy(*nested.GetGameObjectPtr());
    DestroyGameObjectHierarchy(*plain.GetGameObjectPtr());
    EXPECT_EQ(CanvasTestRoots(), std::vector<Canvas*>{&root});
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(CanvasTest, ADestroyedCanvasForgetsTheRenderersWaitingForIt)
{
    Canvas& root = MakeCanvas("Root", UI::kCanvasWorldSpace);
    Canvas& nested = MakeCanvas("Nested", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    GameObject& element = MakeRectObject("Element", nested.GetGameObjectPtr());
    auto* renderer = static_cast<UI::CanvasRenderer*>(AddComponentValidated(element, ClassIDs::CanvasRenderer, nullptr, nullptr));
    nested.SetEnabled(false); // a disabled canvas keeps collecting its renderers' changes
    renderer->SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // Kept as a plain address because the canvas is about to be destroyed. Afterwards it serves as
    // a lookup key and must not be dereferenced.
    Canvas* address = &nested;
    // Without a waiting renderer beforehand, the null result after the destruction would prove
    // nothing.
    ASSERT_NE(UI::GetCanvasManagerPtr()->GetPendingRenderers(address), nullptr);
    // Destroys the component alone. The game object and the element below it live on, so the
    // renderer can still be changed afterwards.
    DestroyObjectChecked(&nested, false);
    EXPECT_EQ(UI::GetCanvasManagerPtr()->GetPendingRenderers(address), nullptr);
    // A renderer that still held the old canvas would register itself again under the dead address
    // on this second colour change.
    renderer->SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(UI::GetCanvasManagerPtr()->GetPendingRenderers(address), nullptr) << "the renderer no longer names it";
}

TEST_F(CanvasTest, ChildCanvasesSortByLayerOrderThenPosition)
{
    Canvas& root = MakeCanvas("Root", UI::kCanvasWorldSpace);
    Canvas& a = MakeCanvas("A", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    Canvas& b = MakeCanvas("B", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    Canvas& c = MakeCanvas("C", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    Canvas& d = MakeCanvas("D", UI::kCanvasWorldSpace, root.GetGameObjectPtr());
    // The sorting order outranks the order in the parent, so this canvas ends up last although it
    // was created first.
    a.SetSortingOrder(2);
    b.SetOrderInParent(-1.0f); // no element yet: after its equals
    c.SetOrderInParent(1.0f);
    d.SetOrderInParent(0.0f);
    // The other three share one sorting order and go by position: 0, then 1, then -1, which counts
    // as not placed yet. The result is the exact reverse of the creation order, so a sort that did
    // nothing could not pass.
    root.SortChildren();
    EXPECT_EQ(root.GetChildren(), (std::vector<Canvas*>{&d, &c, &b, &a}));
}

TEST_F(CanvasTest, SortingLayerSettersRespectTheRenderMode)
{
    Canvas& overlay = MakeCanvas("Overlay", UI::kCanvasScreenSpaceOverlay);
    overlay.SetSortingLayerID(7);
    EXPECT_EQ(overlay.GetSortingLayerID(), 0) << "overlay canvases ignore sorting layers";

    Camera& camera = MakeCamera();
    Canvas& onCamera = MakeCanvas("OnCamera", UI::kCanvasScreenSpaceCamera);
    // The camera has to be set first. Without one the canvas counts as overlay, and the result of
    // 0 would come from the rule tested above instead of from the unknown layer name.
    onCamera.SetCamera(&camera);
    onCamera.SetSortingLayerName("No Such Layer");
    EXPECT_EQ(onCamera.GetSortingLayerID(), 0);
    EXPECT_EQ(onCamera.GetSortingLayerName(), "Default");
}

TEST_F(CanvasTest, CanvasAlphaMultipliesGroupsUpToTheParentCanvas)
{
    Canvas& root = MakeCanvas("Root", UI::kCanvasScreenSpaceOverlay);
    AddGroup(*root.GetGameObjectPtr(), 0.5f);
    GameObject& between = MakeRectObject("Between", root.GetGameObjectPtr());
    AddGroup(between, 0.5f);
    Canvas& nested = MakeCanvas("Nested", UI::kCanvasScreenSpaceOverlay, &between);
    EXPECT_FLOAT_EQ(root.ComputeCanvasAlpha(), 0.5f);
    // The group between the canvases gives 0.5 and the parent canvas another 0.5, so the nested
    // canvas gets 0.25.
    EXPECT_FLOAT_EQ(nested.ComputeCanvasAlpha(), 0.25f);

    // A group that ignores its parents ends the product: nor the parent canvas's alpha applies.
    CanvasTestGroupOf(between)->SetAlpha(1.0f);
    // A root alpha of 0 makes the difference plain: the nested result is 0 while the chain is
    // followed and 1, the alpha of the group in between, once it is cut.
    CanvasTestGroupOf(*root.GetGameObjectPtr())->SetAlpha(0.0f);
    EXPECT_FLOAT_EQ(nested.ComputeCanvasAlpha(), 0.0f);
    CanvasTestGroupOf(between)->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(nested.ComputeCanvasAlpha(), 1.0f);
}

TEST_F(CanvasTest, StoredFieldsKeepTheirOrderAndFlags)
{
    Canvas& canvas = MakeCanvas("Canvas", UI::kCanvasWorldSpace);
    TypeTree tree;
    GenerateTypeTree(canvas, tree);
    std::vector<std::string> fields;
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
            fields.push_back(std::string(tree.GetString(node.m_Type)) + " " + tree.GetString(node.m_Name) + " " +
                             std::to_string(node.m_MetaFlag & 0x801u));
    // The mask leaves the bits 0x1 and 0x800, so the number at the end of each string is 0, 1 or
    // 2048 and other flags do not affect the test. Comparing the whole list makes a moved, renamed
    // or retyped field fail just as a missing one does.
    const std::vector<std::string> expected = {
        "PPtr<GameObject> m_GameObject 1", "UInt8 m_Enabled 1",       "int m_RenderMode 0",
        "PPtr<Camera> m_Camera 2048",      "float m_PlaneDistance 0", "bool m_PixelPerfect 0",
        "bool m_ReceivesEvents 0",         "bool m_OverrideSorting 0", "bool m_OverridePixelPerfect 0",
        "int m_SortingLayerID 1",          "SInt16 m_SortingOrder 1",
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(CanvasTest, DefaultMaterialsAreMadeOnceAndHidden)
{
    Material* ui = Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(ui, nullptr);
    EXPECT_STREQ(ui->GetName(), "Default UI Material");
    EXPECT_EQ(ui->GetHideFlags(), 61u);
    // A second call must return the same pointer, which shows that the material is kept and not
    // created for each caller.
    EXPECT_EQ(Canvas::GetDefaultCanvasMaterial(), ui);
    Material* text = Canvas::GetDefaultCanvasTextMaterial();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, ui);
    EXPECT_STREQ(text->GetName(), "Default Text Material");
    EXPECT_EQ(text->GetShader(), nullptr) << "no shader map in this test: a material without a shader";
}
