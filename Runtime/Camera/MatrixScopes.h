#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

class GfxDevice;

// Orthographic set-ups for drawing in pixels or over the whole target, and scoped saves of the
// device's matrices. Main thread; the device is the current one.

// An orthographic projection over the rectangle, near -1 and far 100.
void MakePixelOrtho(const Rectf& rect, Matrix4x4f& matrix);
// Moves the projection by half a texel on devices whose pixel centres need it (none of this
// platform's devices do); negate flips the vertical offset.
void ApplyHalfTexelOffset(bool negate, Matrix4x4f& matrix);
// Projection over the rectangle in pixels; with setIdentityView the view becomes the identity.
void SetupPixelCorrectOrtho(const Rectf& rect, GfxDevice& device, bool setIdentityView, bool negateOffset);
// The registry's window rectangle as the viewport, drawn in its pixels.
void SetupScreenPixelOrtho();
// Projection over [0, 1] x [0, 1] (plus the half-texel offset unless flags bit 0 is set), identity view.
void LoadFullScreenOrtho(uint32_t flags, GfxDevice& device, float nearClip, float farClip);
// Writes the six world-space planes of the device's projection x view into the built-in vectors
// quarn_CameraWorldClipPlanes0 to 5.
void SetCameraWorldClipPlanes(GfxDevice& device);

// Saves the device's view, world and projection matrices; restores them (projection, view, world)
// and the clip planes when it goes out of scope.
class GfxMatrixScope
{
public:
    explicit GfxMatrixScope(GfxDevice& device);
    ~GfxMatrixScope();
    GfxMatrixScope(const GfxMatrixScope&) = delete;
    GfxMatrixScope& operator=(const GfxMatrixScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_World;
    Matrix4x4f m_Projection;
};

// The same for the view and projection only.
class GfxViewProjectionScope
{
public:
    explicit GfxViewProjectionScope(GfxDevice& device);
    ~GfxViewProjectionScope();
    GfxViewProjectionScope(const GfxViewProjectionScope&) = delete;
    GfxViewProjectionScope& operator=(const GfxViewProjectionScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
