/*
 * Sets up orthographic projections on the graphics device and saves and restores its matrices
 * around temporary changes. The pixel set-ups build a matrix, pass it through the half-texel step
 * and hand it to the device, while the full-screen one works its offset into the bounds instead.
 * The two scope classes copy the matrices when constructed and write them back when destroyed,
 * then derive the clip planes again. All of this acts on device state, so a set-up stays in force
 * until something else replaces it.
 */
#include "Runtime/Camera/MatrixScopes.h"

#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/Vector4f.h"

namespace
{
// OpenGL ES and Metal sample at pixel centres as the projection maps them: no device of this
// platform shifts its projection by half a texel.
bool MatrixScopesDeviceNeedsHalfTexelOffset(const GfxDevice&) { return false; }

// Gives -1 for a name that is not a built-in vector, which the caller takes as a plane to skip.
int MatrixScopesClipPlaneIndex(int plane)
{
    static const char* const kNames[6] = {"quarn_CameraWorldClipPlanes0", "quarn_CameraWorldClipPlanes1", "quarn_CameraWorldClipPlanes2",
                                          "quarn_CameraWorldClipPlanes3", "quarn_CameraWorldClipPlanes4", "quarn_CameraWorldClipPlanes5"};
    int index = -1;
    return FindBuiltinVectorParam(kNames[plane], &index) ? index : -1;
}
}

void MakePixelOrtho(const Rectf& rect, Matrix4x4f& matrix)
{
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void ApplyHalfTexelOffset(bool negate, Matrix4x4f& matrix)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !MatrixScopesDeviceNeedsHalfTexelOffset(*device))
        return;
    const float ox = 0.5f;
    float oy = device->GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f;
    if (negate)
        oy = -oy;
    // Subtracting half of the scale term shifts the input by half a unit. For a rectangle 100
    // pixels wide the scale is 2 / 100 = 0.02, so the translation moves by 0.01, half a pixel in
    // clip space.
    matrix.Get(0, 3) -= ox * matrix.Get(0, 0);
    matrix.Get(1, 3) -= oy * matrix.Get(1, 1);
}

void SetupPixelCorrectOrtho(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool negateOffset)
{
    Matrix4x4f projection;
    MakePixelOrtho(rect, projection);
    ApplyHalfTexelOffset(negateOffset, projection);
    device.SetProjectionMatrix(projection);
    if (setIdentityView)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity);
    }
}

void SetupScreenPixelOrtho()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const CameraRegistry* registry = GetCameraRegistryPtr();
    // Without a registry a 128 x 128 rectangle stands in, so viewport and projection still agree
    // with each other.
    const Rectf window = registry != nullptr ? registry->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
    SetViewportFromRect(window);
    SetupPixelCorrectOrtho(window, *device, true, false);
}

void LoadFullScreenOrtho(uint32_t flags, GfxDevice& device, float nearClip, float farClip)
{
    float dx = 0.0f;
    float dy = 0.0f;
    if (MatrixScopesDeviceNeedsHalfTexelOffset(device) && (flags & 1u) == 0)
    {
        const RectInt viewport = device.GetViewport();
        // Here the projection covers one unit, so half a texel is 0.5 / size: 0.0025 for a
        // viewport 200 wide. An empty viewport gives no offset instead of a division by zero.
        dx = viewport.width != 0 ? 0.5f / static_cast<float>(viewport.width) : 0.0f;
        dy = viewport.height != 0 ? 0.5f / static_cast<float>(viewport.height) : 0.0f;
        if (device.GetActiveRenderTexture() == nullptr)
            dy = -dy;
    }
    Matrix4x4f projection;
    projection.SetOrtho(dx, dx + 1.0f, dy, dy + 1.0f, nearClip, farClip);
    device.SetProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
}

void SetCameraWorldClipPlanes(GfxDevice& device)
{
    // The world matrix is left out of the product, which is what makes the extracted planes
    // world-space ones.
    const Matrix4x4f viewProjection = device.GetApiProjectionMatrix() * device.GetViewMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    BuiltinParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; ++i)
    {
        // The names are looked up once, on the first call, and the indices are kept for all later
        // ones.
        static const int indices[6] = {MatrixScopesClipPlaneIndex(0), MatrixScopesClipPlaneIndex(1), MatrixScopesClipPlaneIndex(2),
                                       MatrixScopesClipPlaneIndex(3), MatrixScopesClipPlaneIndex(4), MatrixScopesClipPlaneIndex(5)};
        if (indices[i] >= 0 && indices[i] < kBuiltinVectorCount)
            values.SetVector(indices[i], Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance));
    }
}

GfxMatrixScope::GfxMatrixScope(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

GfxMatrixScope::~GfxMatrixScope()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Comes last because the planes are computed from the projection and view that were just put
    // back.
    SetCameraWorldClipPlanes(m_Device);
}

GfxViewProjectionScope::GfxViewProjectionScope(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

GfxViewProjectionScope::~GfxViewProjectionScope()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetCameraWorldClipPlanes(m_Device);
}
