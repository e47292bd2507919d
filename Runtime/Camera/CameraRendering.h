#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

struct GlobalShaderState;

// Bits of the render flags passed down one camera render; they combine.
enum CameraRenderFlags : int32_t
{
    // Explicit render: image effects and the after-render steps run even for a disabled camera.
    kRenderFlagExplicit = 1 << 0,
    // Select the display, set the render targets and the viewport.
    kRenderFlagSetupTargets = 1 << 1,
    // Prepare the image filters' targets (the render entry adds it itself).
    kRenderFlagPrepareImageFilters = 1 << 2,
    // Standalone render only: the device state is not saved and restored around it.
    kRenderFlagStandaloneKeepState = 1 << 3,
    // Render into the image filters' result texture instead of their scene target.
    kRenderFlagRenderToFilterResult = 1 << 4,
    // No OnPreRender, OnPostRender or GUI layer (set when drawing with a replacement shader).
    kRenderFlagNoScriptCallbacks = 1 << 5,
    // Further stereo eyes follow: the camera keeps its intermediate renderers for them.
    kRenderFlagMoreStereoEyes = 1 << 6,
};

// A camera's matrices for one render: its own unless a caller supplies others (a stereo eye, a
// cube face).
struct CameraRenderMatrices
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
    float fieldOfView = 60.0f; // degrees
    float aspect = 1.0f;
};

// The device state an explicit camera render saves and puts back, so that a script's Camera.Render
// in the middle of another camera's drawing leaves that drawing as it was.
struct RenderStateScope
{
    int32_t viewport[4] = {0, 0, 0, 0};
    int32_t activeRenderTexture = 0; // instance ID, 0 for the back buffer
    bool sRGBWrite = false;
    int32_t currentCamera = 0; // instance ID
    Matrix4x4f view;
    Matrix4x4f world;
    Matrix4x4f projection;
};

// Both do nothing without a graphics device. Restore makes the saved camera current again and, when
// it still exists, sets it up again (flags 0) before the render texture, sRGB write, viewport and
// matrices are put back.
void SaveRenderState(RenderStateScope& scope);
void RestoreRenderState(RenderStateScope& scope, GlobalShaderState& properties);

// The optional stereo display device a camera renders its eyes for. This platform has none, so
// GetStereoDisplayDevice answers null and cameras never take the stereo path; a test may install one.
class StereoDisplayDevice
{
public:
    virtual ~StereoDisplayDevice() = default;
    // Whether stereo output is on.
    virtual bool IsStereoEnabled() const = 0;
    virtual void PrepareCamera(class Camera& camera) = 0;
    // The projection to cull both eyes with.
    virtual Matrix4x4f GetCullingMatrix(const class Camera& camera) const = 0;
    virtual void GetEyeMatrices(int eye, const class Camera& camera, CameraRenderMatrices& matrices) const = 0;
    virtual void EyeDone(int eye) = 0;
    virtual void Finish() = 0;
};
StereoDisplayDevice* GetStereoDisplayDevice();
void SetStereoDisplayDevice(StereoDisplayDevice* device);

// What draws a camera's screen-space GUI after the camera rendered its scene, given the enabled GUI
// layer (class 92) of the camera's game object; installed by the GUI layer class (null: nothing).
class Behaviour;
using CameraGUILayerRenderer = void (*)(Behaviour& layer);
void SetCameraGUILayerRenderer(CameraGUILayerRenderer renderer);

// What draws the GI debug view after a camera has rendered its scene; installed by the GI module
// (null: nothing).
using CameraGIDebugDrawer = void (*)();
void SetCameraGIDebugDrawer(CameraGIDebugDrawer drawer);
CameraGIDebugDrawer GetCameraGIDebugDrawer();
CameraGUILayerRenderer GetCameraGUILayerRenderer();
