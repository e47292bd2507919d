/*
 * Checks the camera component on a null device: repair of loaded values, stored layout, matrices,
 * point conversion, list membership and the HDR warning. The storage and validity tests use bare
 * cameras from CameraTestProduce, which have no game object, and the storage ones pass them
 * through a byte vector into a second camera. The other tests use MakeCamera, because they need a
 * transform or an entry in the registry's lists. Many expected numbers follow from the fixture's
 * 800 x 600 window and from a new camera's settings: perspective, 60 degrees, near 0.3, far 1000,
 * orthographic size 5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A camera as files from before the orthographic field's rename stored it.
class StoredOrthoGraphicCamera
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Camera"; }
    // Both values differ from a new camera's, which is perspective with size 5, so finding them
    // after the read proves that they came from the stored data.
    bool isOrthoGraphic = true;
    float orthographicSize = 7.0f;
};

template<class TransferFunction>
void StoredOrthoGraphicCamera::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(isOrthoGraphic, "is ortho graphic");
    // Pads after the one-byte bool so that the float that follows starts on an aligned offset.
    transfer.Align();
    transfer.Transfer(orthographicSize, "orthographic size");
}
// Instantiates the Transfer template for the transfer passes, so it has to come after the
// template's definition.
IMPLEMENT_TRANSFER_PASSES(StoredOrthoGraphicCamera)

Camera* CameraTestProduce() { return static_cast<Camera*>(ProduceObject(ClassIDs::Camera, 0, kMemBaseObject, kCreateObjectDefault)); }

// Lists the direct fields as "type name flags". Level 1 leaves out the root and the members nested
// inside a field. The mask drops bit 0x4000 from the flags, so a node with 0x4001 is listed as 1
// and the comparison does not depend on that bit.
std::vector<std::string> CameraTestTopFields(const TypeTree& tree)
{
    std::vector<std::string> fields;
    for (const TypeTreeNode& node : tree.GetNodes())
        if (node.m_Level == 1)
            fields.push_back(std::string(tree.GetString(node.m_Type)) + " " + tree.GetString(node.m_Name) + " " +
                             std::to_string(node.m_MetaFlag & 0xFFFFBFFFu));
    return fields;
}
} // namespace

TEST_F(CameraTest, ConsistencyClampsLoadedValues)
{
    struct Case
    {
        bool orthographic;
        float nearClip, farClip;
        int32_t path;
        float expectedNear, expectedFar;
        int32_t expectedPath;
    };
    // A perspective near plane of 0.001 is raised to 0.01, while an orthographic one is kept and
    // may even be negative. A far plane not beyond the near one moves to near + 0.01: 0.3 gives
    // 0.31, and -4 gives -3.99. Rendering paths are held between -1 and 3, so 7 becomes 3 and -5
    // becomes -1.
    const Case cases[] = {
        {false, 0.001f, 1000.0f, 1, 0.01f, 1000.0f, 1},
        {true, 0.001f, 1000.0f, 1, 0.001f, 1000.0f, 1},
        {false, 0.3f, 0.3f, -1, 0.3f, 0.31f, -1},
        {false, 0.3f, 100.0f, 7, 0.3f, 100.0f, 3},
        {false, 0.3f, 100.0f, -5, 0.3f, 100.0f, -1},
        {true, -4.0f, -10.0f, 0, -4.0f, -3.99f, 0},
    };
    for (const Case& c : cases)
    {
        // The setters must let bad values through unchanged, as this camera is only the source of
        // the bytes; the repair is checked on the one that loads them.
        Camera* camera = CameraTestProduce();
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearClip);
        camera->SetFar(c.farClip);
        camera->SetRenderingPath(c.path);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(*camera, data));
        // The eye has no setter: it arrives from data only.
        Camera* loaded = CameraTestProduce();
        ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
        loaded->CheckConsistency();
        EXPECT_FLOAT_EQ(loaded->GetNear(), c.expectedNear) << c.nearClip;
        // The far plane may be a float sum, near + 0.01, so it gets a small tolerance instead of
        // an exact match.
        EXPECT_NEAR(loaded->GetFar(), c.expectedFar, 1e-5f) << c.farClip;
        EXPECT_EQ(loaded->GetRenderingPathSetting(), c.expectedPath);
    }
}

TEST_F(CameraTest, TargetEyeOutsideOneEyeBecomesBoth)
{
    // The eye travels only through data: patch the stored int after m_TargetDisplay.
    for (const auto& [stored, expected] : std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 1}, {2, 2}, {3, 3}, {9, 3}})
    {
        Camera* camera = CameraTestProduce();
        // Four equal bytes read the same in either byte order, and the pattern is unlikely to turn
        // up elsewhere in the data, so the search below can find the field without a fixed offset.
        camera->SetTargetDisplay(0x5A5A5A5A);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(*camera, data));
        // m_TargetEye is the int right after the marker of m_TargetDisplay.
        size_t at = 0;
        for (; at + 4 <= data.size(); ++at)
            if (data[at] == 0x5A && data[at + 1] == 0x5A && data[at + 2] == 0x5A && data[at + 3] == 0x5A)
                break;
        // Keeps the patch inside the buffer: it writes the bytes from at + 4 to at + 7. It also
        // catches a marker that was not found, because the loop then ends with at three short of
        // the size.
        ASSERT_LT(at + 8, data.size());
        std::memcpy(&data[at + 4], &stored, 4);
        Camera* loaded = CameraTestProduce();
        ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
        // Eyes 1 and 2 are kept; 0 and 9 name no single eye and become 3, which stands for both.
        loaded->CheckConsistency();
        EXPECT_EQ(loaded->GetTargetEye(), expected) << stored;
    }
}

TEST_F(CameraTest, StoredLayoutAndTheOldOrthographicName)
{
    Camera* camera = CameraTestProduce();
    TypeTree tree;
    GenerateTypeTree(*camera, tree);
    // The order is part of the check, as stored data is read by position unless a type tree guides
    // it. A field that is added, moved or renamed in the camera has to change here too.
    const std::vector<std::string> expected = {
        "PPtr<GameObject> m_GameObject 65601",
        "UInt8 m_Enabled 1",
        "unsigned int m_ClearFlags 2048",
        "ColorRGBA m_BackGroundColor 2099200",
        "Rectf m_NormalizedViewPortRect 0",
        "float near clip plane 0",
        "float far clip plane 0",
        "float field of view 2048",
        "bool orthographic 0",
        "float orthographic size 0",
        "float m_Depth 0",
        "BitField m_CullingMask 0",
        "int m_RenderingPath 0",
        "PPtr<RenderTexture> m_TargetTexture 0",
        "unsigned int m_TargetDisplay 0",
        "int m_TargetEye 0",
        "bool m_HDR 0",
        "bool m_OcclusionCulling 0",
        "float m_StereoConvergence 0",
        "float m_StereoSeparation 0",
        "bool m_StereoMirrorMode 0",
    };
    const std::vector<std::string> fields = CameraTestTopFields(tree);
    ASSERT_GE(fields.size(), 2u);
    // The behaviour's own fields come first; compare from the clear flags on.
    const std::vector<std::string> cameraFields(fields.begin() + static_cast<long>(fields.size() - (expected.size() - 2)), fields.end());
    EXPECT_EQ(cameraFields, std::vector<std::string>(expected.begin() + 2, expected.end()));

    StoredOrthoGraphicCamera old;
    TypeTree oldTree;
    GenerateTypeTree(old, oldTree);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(old, data));
    Camera* loaded = CameraTestProduce();
    // The old data holds just two fields, so it is matched by name through its own type tree; a
    // read by position would take its bytes for the camera's leading fields.
    ASSERT_TRUE(ReadObjectByNameFromVector(*loaded, data, oldTree));
    EXPECT_TRUE(loaded->GetOrthographic());
    EXPECT_FLOAT_EQ(loaded->GetOrthographicSize(), 7.0f);
}

TEST_F(CameraTest, FieldsSurviveWriteAndRead)
{
    Camera* camera = CameraTestProduce();
    camera->SetClearFlags(kCameraClearSolidColor);
    // The channels all differ, so the single check on blue (0.75) would also notice channels
    // stored in the wrong order.
    camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    camera->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    camera->SetFov(45.0f);
    camera->SetDepth(-2.0f);
    camera->SetCullingMask(0x00F0u);
    camera->SetHDR(true);
    camera->SetUseOcclusionCulling(false);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*camera, data));
    Camera* loaded = CameraTestProduce();
    ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
    EXPECT_EQ(loaded->GetClearFlags(), static_cast<uint32_t>(kCameraClearSolidColor));
    EXPECT_FLOAT_EQ(loaded->GetBackgroundColor().b, 0.75f);
    // Exact comparison is right even for values such as 0.1, since storing a float and reading it
    // back must not change its bits.
    EXPECT_EQ(loaded->GetNormalizedViewportRect(), Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(loaded->GetFov(), 45.0f);
    EXPECT_FLOAT_EQ(loaded->GetDepth(), -2.0f);
    EXPECT_EQ(loaded->GetCullingMask(), 0x00F0u);
    EXPECT_TRUE(loaded->GetHDR());
    EXPECT_FALSE(loaded->GetUseOcclusionCulling());
}

TEST_F(CameraTest, ValidToRenderNeedsAVisibleViewportAndAProjection)
{
    struct Case
    {
        Rectf viewport;
        bool orthographic;
        float nearClip, farClip, size, fov;
        bool valid;
    };
    // A viewport must overlap the unit square: x = 1 starts at its right edge and -0.5 + 0.5 ends
    // at its left edge, so both fail, while x = 0.99 leaves a strip of 0.01 and passes. The last
    // rows cover the projection: perspective needs a near plane above 0, a far plane apart from it
    // and a field of view, while orthographic accepts near = -1 and a field of view of 0 but not a
    // size of 0.
    const Case cases[] = {
        {Rectf(1.0f, 0.0f, 0.5f, 1.0f), false, 0.3f, 1000.0f, 5.0f, 60.0f, false},
        {Rectf(0.99f, 0.0f, 0.5f, 1.0f), false, 0.3f, 1000.0f, 5.0f, 60.0f, true},
        {Rectf(-0.5f, 0.0f, 0.5f, 1.0f), false, 0.3f, 1000.0f, 5.0f, 60.0f, false},
        {Rectf(0.0f, 0.0f, 1.0f, 0.000001f), false, 0.3f, 1000.0f, 5.0f, 60.0f, false},
        {Rectf(0.0f, 1.0f, 1.0f, 1.0f), false, 0.3f, 1000.0f, 5.0f, 60.0f, false},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), false, 5.0f, 5.0f, 5.0f, 60.0f, false},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), false, 0.0f, 10.0f, 5.0f, 60.0f, false},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), false, 0.3f, 10.0f, 5.0f, 0.0f, false},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), true, -1.0f, 10.0f, 5.0f, 0.0f, true},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), true, 0.3f, 10.0f, 0.0f, 60.0f, false},
    };
    // One camera can serve all the cases because each sets all six inputs, so nothing carries over
    // from the case before.
    Camera* camera = CameraTestProduce();
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearClip);
        camera->SetFar(c.farClip);
        camera->SetOrthographicSize(c.size);
        camera->SetFov(c.fov);
        EXPECT_EQ(camera->IsValidToRender(), c.valid) << c.viewport.x << " " << c.viewport.y << " " << c.nearClip << " " << c.fov;
    }
}

TEST_F(CameraTest, MatricesFollowTheTransformAndTheSettings)
{
    Camera& camera = MakeCamera();
    Transform* transform = QueryTransform(camera.GetGameObject());
    transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // The camera looks down its game object's +z: a point ahead has positive depth.
    EXPECT_NEAR(camera.WorldToScreenPoint(Vector3f(1.0f, 2.0f, 13.0f)).z, 10.0f, 1e-4f);
    // The same point, 13 - 3 = 10 units ahead, has the opposite sign here, as camera space looks
    // down -z.
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1.0f, 2.0f, 13.0f)).z, -10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 800.0f / 600.0f) << "the aspect follows the window";

    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 800.0f / 600.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(MatricesWithinTolerance(camera.GetProjectionMatrix(), expected, 0.0f));
    // The projection was read just above, so a cached matrix that ignored the new field of view
    // would fail the next check.
    camera.SetFov(30.0f);
    expected.SetPerspective(30.0f, 800.0f / 600.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(MatricesWithinTolerance(camera.GetProjectionMatrix(), expected, 0.0f));
    EXPECT_TRUE(MatricesWithinTolerance(camera.GetWorldToClipMatrix(), expected * camera.GetWorldToCameraMatrix(), 1e-6f));

    camera.SetAspect(2.0f);
    // The new window is square to tell the two cases apart: the set aspect of 2 must ignore it,
    // and the reset must pick up 300 / 300 = 1.
    Registry().SetWindowRect(Rectf(0.0f, 0.0f, 300.0f, 300.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f) << "a set aspect stays until reset";
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    // The size is half the height, and the half width is size times aspect: 2 * 1 = 2.
    expected.SetOrtho(-2.0f, 2.0f, -2.0f, 2.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(MatricesWithinTolerance(camera.GetProjectionMatrix(), expected, 0.0f));
}

TEST_F(CameraTest, ACustomObliqueProjectionKeepsThePlainOneAndRulesOutDeferred)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The reset caps do not offer deferred lighting, so it is switched on here; otherwise the
    // camera would fall back to forward from the start and the later checks would show nothing.
    caps.hasDeferredLighting = true;
    caps.hasRenderTextures = true;
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathDeferredLighting);
    EXPECT_EQ(camera.GetRenderingPath(), kRenderPathDeferredLighting);

    Matrix4x4f plain;
    plain.SetPerspective(50.0f, 1.5f, 1.0f, 100.0f);
    camera.SetProjectionMatrix(plain);
    EXPECT_FALSE(camera.IsProjectionAutomatic());
    Matrix4x4f oblique = plain;
    // Row 2 produces clip-space depth. An x term in it makes depth depend on the sideways
    // position, which tilts the near plane and makes the projection oblique.
    oblique.Get(2, 0) = 0.25f;
    camera.SetProjectionMatrix(oblique);
    // The plain matrix has to be set before the oblique one, since the last plain projection is
    // what the camera hands back here.
    EXPECT_TRUE(MatricesWithinTolerance(camera.GetNonObliqueProjectionMatrix(), plain, 0.0f));
    EXPECT_EQ(camera.GetRenderingPath(), kRenderPathForward);

    // The rendering path setting was never changed, only what the camera could make of it, so
    // deferred returns as soon as the projection is automatic again.
    camera.ResetProjectionMatrix();
    EXPECT_EQ(camera.GetRenderingPath(), kRenderPathDeferredLighting);
    camera.SetOrthographic(true);
    EXPECT_EQ(camera.GetRenderingPath(), kRenderPathForward);
    caps.hasDeferredLighting = false;
    // Perspective is back, so the missing cap alone now accounts for the forward path.
    camera.SetOrthographic(false);
    EXPECT_EQ(camera.GetRenderingPath(), kRenderPathForward);
    camera.SetRenderingPath(kRenderPathVertexLit);
    EXPECT_EQ(camera.GetRenderingPath(), kRenderPathVertexLit);
}

TEST_F(CameraTest, ProjectionPlanesComeBackFromACustomMatrix)
{
    Camera& camera = MakeCamera();
    Matrix4x4f custom;
    custom.SetPerspective(60.0f, 1.0f, 2.0f, 50.0f);
    camera.SetProjectionMatrix(custom);
    // The planes are worked out from the matrix, not stored. With clip depth from -1 to 1, planes
    // 2 and 50 give depth terms of -1.0833 and -4.1667: near is 4.1667 / 2.0833 = 2 and far is
    // 4.1667 / 0.0833 = 50. The small divisor magnifies rounding, hence the wider tolerance for
    // far.
    EXPECT_NEAR(camera.GetProjectionNear(), 2.0f, 1e-3f);
    EXPECT_NEAR(camera.GetProjectionFar(), 50.0f, 1e-2f);

    Matrix4x4f implicit;
    // Moving near from 2 to 4 doubles the half width from 1.155 to 2.309, so their ratio, the
    // matrix's x scale of 1.732, stays the same.
    camera.GetImplicitProjectionWithNear(implicit, 4.0f);
    // The same frustum, cut at the new near plane: the edges scale with it.
    EXPECT_NEAR(implicit.Get(0, 0), custom.Get(0, 0), 1e-4f);
    EXPECT_NEAR(implicit.Get(1, 1), custom.Get(1, 1), 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays)
{
    Camera& camera = MakeCamera();
    Transform* transform = QueryTransform(camera.GetGameObject());
    transform->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    transform->SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));

    Vector3f origin, direction;
    camera.ScreenPointToRay(400.0f, 300.0f, origin, direction);
    EXPECT_NEAR(direction.x, 0.0f, 1e-4f);
    EXPECT_NEAR(direction.y, 0.0f, 1e-4f);
    EXPECT_NEAR(direction.z, 1.0f, 1e-4f) << "the centre's ray is the forward axis";
    // The ray starts on the near plane and not at the camera, so z is -10 + 0.3 = -9.7.
    EXPECT_NEAR(origin.z, -10.0f + 0.3f, 1e-3f);

    const Vector3f world(1.5f, -2.0f, 5.0f);
    bool ok = false;
    const Vector3f screen = camera.WorldToScreenPoint(world, &ok);
    ASSERT_TRUE(ok);
    // The way back works because the screen point's z carries the depth, here 5 + 10 = 15; x and y
    // alone would name a whole ray.
    const Vector3f back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
    const Vector3f viewport = camera.WorldToViewportPoint(world);
    const Vector3f fromViewport = camera.ViewportToWorldPoint(viewport);
    EXPECT_NEAR(fromViewport.x, world.x, 1e-3f);

    // A point on the camera's own plane has no screen position.
    camera.WorldToScreenPoint(Vector3f(3.0f, 0.0f, -10.0f), &ok);
    EXPECT_FALSE(ok);

    camera.SetOrthographic(true);
    camera.ScreenPointToRay(0.0f, 0.0f, origin, direction);
    EXPECT_NEAR(direction.z, 1.0f, 1e-5f) << "orthographic rays are parallel";
    // The depth of 7 is measured from the camera at z = -10, giving -3. The left edge lies at size
    // times aspect, 5 * 1.333 = 6.667 to the left.
    const Vector3f corner = camera.ScreenToWorldPoint(Vector3f(0.0f, 0.0f, 7.0f));
    EXPECT_NEAR(corner.z, -3.0f, 1e-3f);
    EXPECT_NEAR(corner.x, -5.0f * 800.0f / 600.0f, 1e-3f);
}

TEST_F(CameraTest, ATargetTextureMovesTheCameraOffscreenAndSizesItsRectangle)
{
    Camera& screen = MakeCamera(0.0f, "Screen");
    Camera& low = MakeCamera(-1.0f, "Low");
    Camera& high = MakeCamera(5.0f, "High");
    RenderTexture& texture = MakeRenderTexture(256, 256);
    low.SetTargetTexture(&texture);
    high.SetTargetTexture(&texture);
    // The lists hold instance IDs sorted by depth, so among the offscreen cameras -1 comes before
    // 5.
    EXPECT_EQ(Registry().GetOnscreenCameras(), std::vector<int32_t>{screen.GetInstanceID()});
    EXPECT_EQ(Registry().GetOffscreenCameras(), (std::vector<int32_t>{low.GetInstanceID(), high.GetInstanceID()}));
    EXPECT_EQ(high.ComputePixelRect(true), Rectf(0.0f, 0.0f, 256.0f, 256.0f)) << "regardless of the window";
    EXPECT_FLOAT_EQ(high.GetAspect(), 1.0f);

    high.SetTargetTexture(nullptr);
    EXPECT_EQ(Registry().GetOnscreenCameras(), (std::vector<int32_t>{screen.GetInstanceID(), high.GetInstanceID()}));
    EXPECT_EQ(high.ComputePixelRect(true), Rectf(0.0f, 0.0f, 800.0f, 600.0f));
}

TEST_F(CameraTest, ACameraOnAMissingDisplayDisablesItself)
{
    Camera& camera = MakeCamera();
    // Switched off first so that the new display is looked at when the camera is enabled again;
    // the fixture has no display 1.
    camera.SetEnabled(false);
    camera.SetTargetDisplay(1);
    camera.SetEnabled(true);
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_TRUE(Registry().GetOnscreenCameras().empty());
}

TEST_F(CameraTest, HDRWarningsAfterLoading)
{
    Camera& camera = MakeCamera();
    camera.SetHDR(true);
    {
        LogCapture log;
        // The caps were reset in SetUp and no format was marked as supported, so an HDR camera has
        // to warn, and just once.
        camera.PostLoad(0);
        EXPECT_EQ(log.Count("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers."),
                  1u);
    }
    for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
        supported = true;
    {
        // A new capture in its own scope starts empty, so the earlier warning cannot be mistaken
        // for one from this load.
        LogCapture log;
        camera.PostLoad(0);
        EXPECT_TRUE(log.messages.empty());
    }
    // PostLoad ran twice on a camera that was already listed, so adding it again without removing
    // it first would show up as a duplicate ID.
    EXPECT_EQ(Registry().GetOnscreenCameras(), std::vector<int32_t>{camera.GetInstanceID()}) << "listed once after re-sorting";
}
