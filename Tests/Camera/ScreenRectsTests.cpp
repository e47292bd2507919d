/*
 * Checks the rectangle and matrix helpers that carry a camera's viewport to the device: rounding
 * to pixels, clipping, the window offset, the vertical flip and the scopes that restore matrices.
 * The first two tests are pure arithmetic, while the others go through the camera and device of
 * the CameraTest fixture. Device flags and the screen manager are shared state, so the flipping
 * test puts them back before it ends.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"

TEST(ScreenRects, RoundingKeepsEdgesOnWholePixels)
{
    struct Case
    {
        Rectf rect;
        RectInt expected;
    };
    // Both edges are rounded and the size is their difference, so rectangles that share an edge
    // neither overlap nor leave a gap. In the first row x runs from 10.5 to 30.7, giving 11 to 31
    // and a width of 20. In the third, x runs from 0.4 to 0.6, giving 0 to 1, so a width of 0.2
    // still covers one pixel.
    const Case cases[] = {
        {Rectf(10.5f, 10.4f, 20.2f, 5.5f), RectInt{11, 10, 20, 6}},
        {Rectf(0.0f, 0.0f, 800.0f, 600.0f), RectInt{0, 0, 800, 600}},
        {Rectf(0.4f, 0.6f, 0.2f, 0.2f), RectInt{0, 1, 1, 0}},
        // Left of and below the origin the far edges round the same way as the near ones.
        {Rectf(-10.0f, -20.0f, 5.0f, 8.0f), RectInt{-10, -20, 5, 8}},
        {Rectf(-10.7f, -0.2f, 4.0f, 0.1f), RectInt{-11, 0, 4, 0}},
        // A rectangle whose far edge lies before its near one has no pixels, never a huge width.
        {Rectf(5.0f, 5.0f, -3.0f, -1.0f), RectInt{5, 5, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundRectToPixels(c.rect), c.expected) << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height;
}

TEST(ScreenRects, IntersectionNeverGoesNegative)
{
    Rectf a(10.0f, 10.0f, 100.0f, 50.0f);
    // The result replaces the first argument. Here x spans 10..110 and 50..150, which leaves
    // 50..110, and y spans 10..60 and 0..30, which leaves 10..30.
    IntersectRects(a, Rectf(50.0f, 0.0f, 100.0f, 30.0f));
    EXPECT_EQ(a, Rectf(50.0f, 10.0f, 60.0f, 20.0f));
    Rectf apart(0.0f, 0.0f, 10.0f, 10.0f);
    // The larger near edge is 20 and the smaller far edge 10, so the size would be -10 and is held
    // at 0. The position stays at the larger near edge.
    IntersectRects(apart, Rectf(20.0f, 20.0f, 5.0f, 5.0f));
    EXPECT_EQ(apart, Rectf(20.0f, 20.0f, 0.0f, 0.0f));
}

TEST_F(CameraTest, PixelRectangleMapsTheViewportOntoTheWindow)
{
    Camera& camera = MakeCamera();
    // A viewport that starts at 0.5 with size 1 reaches past the window, so it is cut at 1 and
    // covers 400 of 800 by 300 of 600 pixels.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(camera.ComputePixelRect(true), Rectf(400.0f, 300.0f, 400.0f, 300.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 400.0f / 300.0f);

    // Passing true gives a rectangle relative to the window, and false adds the window's position:
    // 400 + 20 = 420 and 300 + 10 = 310.
    Registry().SetWindowRect(Rectf(20.0f, 10.0f, 800.0f, 600.0f));
    EXPECT_EQ(camera.ComputePixelRect(true), Rectf(400.0f, 300.0f, 400.0f, 300.0f));
    EXPECT_EQ(camera.ComputePixelRect(false), Rectf(420.0f, 310.0f, 400.0f, 300.0f));
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(420.0f, 310.0f, 400.0f, 300.0f));
    EXPECT_EQ(GetCameraOrWindowPixelRect(nullptr), Rectf(0.0f, 0.0f, 800.0f, 600.0f));
    EXPECT_EQ(camera.GetRoundedPixelRect(), (RectInt{400, 300, 400, 300}));

    // A filter's intermediate texture is the target while it is current.
    RenderTexture& intermediate = MakeRenderTexture(64, 32);
    camera.SetCurrentTargetTexture(&intermediate);
    EXPECT_EQ(camera.GetTargetRect(), Rectf(0.0f, 0.0f, 64.0f, 32.0f));
    // Clearing the current target brings back the window rectangle, offset included.
    camera.SetCurrentTargetTexture(nullptr);
    EXPECT_EQ(camera.GetTargetRect(), Rectf(420.0f, 310.0f, 400.0f, 300.0f));
}

TEST_F(CameraTest, FlippingFollowsTheDeviceAndTheActiveTexture)
{
    InitScreenManager();
    SetCurrentScreenSize(800, 600);
    // The flip results below depend on this height: 600 - 0 - 50 = 550.
    ASSERT_EQ(GetScreenManager().GetHeight(), 600);
    struct Case
    {
        bool needsNoFlip, invertsProjection, textureActive;
        RectInt expected;
    };
    RenderTexture& texture = MakeRenderTexture(16, 16);
    // An active texture leaves the rectangle alone. Without one it is flipped, unless the device
    // needs no flip and does not invert the projection either.
    const Case cases[] = {
        {false, false, false, RectInt{0, 550, 100, 50}},
        {true, true, false, RectInt{0, 550, 100, 50}},
        {false, false, true, RectInt{0, 0, 100, 50}},
        {true, false, false, RectInt{0, 0, 100, 50}},
    };
    for (const Case& c : cases)
    {
        device->SetRenderTexturesNeedNoFlip(c.needsNoFlip);
        device->SetProjectionFlipY(c.invertsProjection);
        device->SetActiveRenderTexture(c.textureActive ? &texture : nullptr);
        // Starts afresh for each case because the flip works in place, and flipping twice would
        // cancel out: 600 - 550 - 50 = 0.
        RectInt rect{0, 0, 100, 50};
        FlipRectToRenderTarget(*device, rect);
        EXPECT_EQ(rect, c.expected) << c.needsNoFlip << c.invertsProjection << c.textureActive;
    }
    // The viewport check below expects a flip, so the state left by the last case has to go first.
    device->SetActiveRenderTexture(nullptr);
    device->SetRenderTexturesNeedNoFlip(false);
    device->SetProjectionFlipY(false);
    SetViewportFromRect(Rectf(10.4f, 0.0f, 100.0f, 50.0f));
    EXPECT_EQ(device->GetViewport(), (RectInt{10, 550, 100, 50}));
    ReleaseScreenManager();
    ResetShellScreenState();
}

TEST_F(CameraTest, NestedMatrixScopesRestoreTheOuterMatrices)
{
    // Three different matrices, so that a scope restoring one into another's place would be
    // noticed.
    Matrix4x4f view, world, projection;
    view.SetTranslation(Vector3f(1.0f, 2.0f, 3.0f));
    world.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
    device->SetProjectionMatrix(projection);
    {
        // The scope restores the matrices when its block ends, which is why the checks against the
        // originals come after the closing brace.
        GfxMatrixScope outer(*device);
        LoadFullScreenOrtho(0, *device, -1.0f, 100.0f);
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        EXPECT_TRUE(MatricesWithinTolerance(device->GetProjectionMatrix(), ortho, 0.0f));
        EXPECT_TRUE(device->GetViewMatrix().IsIdentity());
        // Kept as a copy, since the inner scope is about to replace the device's projection.
        const Matrix4x4f outerProjection = device->GetProjectionMatrix();
        {
            GfxViewProjectionScope inner(*device);
            SetupPixelCorrectOrtho(Rectf(0.0f, 0.0f, 320.0f, 200.0f), *device, true, false);
            Matrix4x4f pixels;
            MakePixelOrtho(Rectf(0.0f, 0.0f, 320.0f, 200.0f), pixels);
            EXPECT_TRUE(MatricesWithinTolerance(device->GetProjectionMatrix(), pixels, 0.0f)) << "no half-texel shift here";
        }
        // The inner scope must return to the outer scope's projection, not to the perspective one
        // set before both. Zero tolerance is fair, as a restored matrix is not recomputed.
        EXPECT_TRUE(MatricesWithinTolerance(device->GetProjectionMatrix(), outerProjection, 0.0f));
    }
    EXPECT_TRUE(MatricesWithinTolerance(device->GetViewMatrix(), view, 0.0f));
    EXPECT_TRUE(MatricesWithinTolerance(device->GetWorldMatrix(), world, 0.0f));
    EXPECT_TRUE(MatricesWithinTolerance(device->GetProjectionMatrix(), projection, 0.0f));

    // The restore wrote the clip planes of the restored view: the near plane faces down -z from z = -4.
    int nearIndex = -1;
    // Asserted because the index is still -1 if the lookup fails, and it is used on the next line.
    ASSERT_TRUE(FindBuiltinVectorParam("quarn_CameraWorldClipPlanes4", &nearIndex));
    const Vector4f nearPlane = device->GetBuiltinParamValues().GetVector(nearIndex);
    // The view adds 3 to z, so the near plane at view z = -1 lies at world z = -1 - 3 = -4. The
    // small tolerance allows for deriving the plane from matrices.
    EXPECT_NEAR(nearPlane.z, -1.0f, 1e-4f);
}
