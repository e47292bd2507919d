#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rectf.h"

class Camera;
class Renderable;

// The one list of active cameras and the place where a frame's rendering enters the camera area:
// off-screen cameras (those with a target texture) first, then on-screen ones, each list in ascending
// depth. Cameras are held by instance ID and resolved on use; an ID that no longer resolves is passed
// over without a message. Changes requested while a walk runs (a script enabling or destroying a
// camera from a render callback) are queued and applied after it. Main thread only.
class CameraRegistry
{
public:
    CameraRegistry();
    ~CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void FlushPendingCameras();

    void RenderOffscreenCameras();
    void RenderOnscreenCameras();

    // Stores the window rectangle; on-screen cameras with an automatic aspect follow it.
    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }

    // The camera being rendered or last rendered (null when it is gone or there is none).
    Camera* GetCurrentCamera() const;
    int32_t GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);
    const int32_t* GetCurrentCameraPixelRect() const { return m_CurrentCameraPixelRect; }
    void SetCurrentCameraPixelRect(int32_t x, int32_t y, int32_t width, int32_t height);

    const std::vector<int32_t>& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const std::vector<int32_t>& GetOffscreenCameras() const { return m_OffscreenCameras; }
    // On-screen cameras, then off-screen ones, that still resolve.
    void GetAllCameras(std::vector<Camera*>& cameras) const;
    int32_t GetAllCamerasCount() const;
    bool IsRendering() const { return m_IsRendering; }

    // Objects the render loops draw at their queue; equal queues keep the order they were added in.
    void AddRenderable(Renderable* renderable, int32_t queue);
    void RemoveRenderable(Renderable* renderable);
    const std::multimap<int32_t, Renderable*>& GetRenderables() const { return m_Renderables; }

    // The script behaviours that define OnRenderObject. Each links its own node here when it joins its
    // managers and unlinks it when it leaves; the registry never owns them.
    BehaviourListNode& GetRenderObjectList() { return m_RenderObjectList; }
    // Calls OnRenderObject on each listed behaviour; a behaviour may join or leave during the walk.
    void RenderScriptCallbacks();

private:
    void InsertByDepth(std::vector<int32_t>& list, Camera& camera);
    // Where a listed camera is culled and rendered in a walk (flags 2: a registry render).
    void CullAndRenderCamera(Camera& camera);

    int32_t m_CurrentCamera = 0;
    std::vector<int32_t> m_OnscreenCameras;
    std::vector<int32_t> m_OffscreenCameras;
    std::vector<int32_t> m_PendingAdds;
    std::vector<int32_t> m_PendingRemoves;
    bool m_IsRendering = false;
    Rectf m_WindowRect{0.0f, 0.0f, 128.0f, 128.0f};
    int32_t m_CurrentCameraPixelRect[4] = {0, 0, 128, 128};
    std::multimap<int32_t, Renderable*> m_Renderables;
    BehaviourListNode m_RenderObjectList;
};

// The registry lives from the graphics settings' class start-up to their clean-up.
CameraRegistry& GetCameraRegistry();
// Null before CreateCameraRegistry and after DestroyCameraRegistry.
CameraRegistry* GetCameraRegistryPtr();
void CreateCameraRegistry();
void DestroyCameraRegistry();

// Finishes the particle module's jobs, then brings every renderer queued for a render-scene update up
// to date; the frame's render step and a camera's explicit render run it before culling.
void UpdateAllRenderers();
