/*
 * Keeps the active cameras in two lists of instance IDs sorted by depth, one for cameras with a
 * target texture and one for the rest, and each render step walks one of them. Adds and removes
 * asked for during a walk go into two queues, which FlushPendingCameras replays through the same
 * AddCamera and RemoveCamera once the rendering flag is down. The current camera's ID and pixel
 * rectangle are shared state that the walks, a camera's own render and the restore of render state
 * write. The single instance is built and torn down by free functions, and the renderables and the
 * script behaviours' list live and end with it.
 */
#include "Runtime/Camera/CameraRegistry.h"

#include <algorithm>
#include <new>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/PendingRendererUpdates.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/GlobalShaderState.h"

namespace
{
CameraRegistry* g_CameraRegistry = nullptr;

// ID 0 stands for no camera. The cast also gives null for an ID whose object is gone or is not a
// camera, so callers need only one test.
Camera* CameraRegistryResolve(int32_t id) { return id != 0 ? dynamic_cast<Camera*>(InstanceIDMapFind(id)) : nullptr; }

// Drops every occurrence and keeps the order of the rest; an ID that is not listed changes
// nothing.
void CameraRegistryErase(std::vector<int32_t>& list, int32_t id) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); }

// Only the main display is active on this platform.
bool CameraRegistryDisplayActive(uint32_t display) { return display == 0; }
}

// An empty list is a head linked to itself, which is what the destructor and RenderScriptCallbacks
// test for. Null links would break both loops.
CameraRegistry::CameraRegistry() { m_RenderObjectList.prev = m_RenderObjectList.next = &m_RenderObjectList; }

CameraRegistry::~CameraRegistry()
{
    // The behaviours keep their nodes; they only stop pointing into this list.
    while (m_RenderObjectList.next != &m_RenderObjectList)
        m_RenderObjectList.next->Unlink();
}

Camera* CameraRegistry::GetCurrentCamera() const { return CameraRegistryResolve(m_CurrentCamera); }

void CameraRegistry::SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0; }

void CameraRegistry::SetCurrentCameraPixelRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_CurrentCameraPixelRect[0] = x;
    m_CurrentCameraPixelRect[1] = y;
    m_CurrentCameraPixelRect[2] = width;
    m_CurrentCameraPixelRect[3] = height;
}

// Also serves to re-sort: a camera already listed is taken out of both lists first, so calling
// this again after its depth or target texture changed moves it to its new place and never lists
// it twice.
void CameraRegistry::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int32_t id = camera->GetInstanceID();
    if (m_IsRendering)
    {
        // The latest request wins: an add cancels a queued remove, and RemoveCamera cancels a
        // queued add. An ID queued for adding twice does no harm, since the replayed add erases
        // the earlier entry first.
        CameraRegistryErase(m_PendingRemoves, id);
        m_PendingAdds.push_back(id);
        return;
    }
    CameraRegistryErase(m_PendingAdds, id);
    CameraRegistryErase(m_PendingRemoves, id);
    CameraRegistryErase(m_OnscreenCameras, id);
    CameraRegistryErase(m_OffscreenCameras, id);
    InsertByDepth(camera->GetTargetTexturePtr() != nullptr ? m_OffscreenCameras : m_OnscreenCameras, *camera);
}

// Finds the first camera with a greater depth and inserts before it, so equal depths keep the
// order they were added in. With depths 0, 1, 5 listed, a new camera of depth 1 lands between 1
// and 5. IDs that no longer resolve are stepped over.
void CameraRegistry::InsertByDepth(std::vector<int32_t>& list, Camera& camera)
{
    const float depth = camera.GetDepth();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        const Camera* other = CameraRegistryResolve(*it);
        if (other != nullptr && other->GetDepth() > depth)
        {
            // The insert invalidates the iterator, so the method returns at once.
            list.insert(it, camera.GetInstanceID());
            return;
        }
    }
    list.push_back(camera.GetInstanceID());
}

void CameraRegistry::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int32_t id = camera->GetInstanceID();
    CameraRegistryErase(m_PendingAdds, id);
    CameraRegistryErase(m_PendingRemoves, id);
    if (m_IsRendering)
        m_PendingRemoves.push_back(id);
    else
    {
        CameraRegistryErase(m_OnscreenCameras, id);
        CameraRegistryErase(m_OffscreenCameras, id);
    }
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras.front();
}

// Must run with the rendering flag already false, or the replayed calls would only queue
// themselves again. The order of the two queues does not matter for one camera, since its ID is in
// at most one of them.
void CameraRegistry::FlushPendingCameras()
{
    // The lists are swapped out first: a camera that resolves no more is dropped from them here.
    std::vector<int32_t> removes;
    removes.swap(m_PendingRemoves);
    for (const int32_t id : removes)
    {
        if (Camera* camera = CameraRegistryResolve(id))
            RemoveCamera(camera);
        else
        {
            CameraRegistryErase(m_OnscreenCameras, id);
            CameraRegistryErase(m_OffscreenCameras, id);
        }
    }
    std::vector<int32_t> adds;
    adds.swap(m_PendingAdds);
    for (const int32_t id : adds)
        if (Camera* camera = CameraRegistryResolve(id))
            AddCamera(camera);
}

// Culling comes first because it runs scripts; the matrices are read after it, so a camera moved
// by such a script renders from its new place.
void CameraRegistry::CullAndRenderCamera(Camera& camera)
{
    CullResults results;
    camera.Cull(results);
    // A pre-cull script may have disabled the camera.
    if (camera.GetEnabled())
        camera.RenderWithDefaultMatrices(results, GetGlobalShaderState(), kRenderFlagSetupTargets);
}

void CameraRegistry::RenderOffscreenCameras()
{
    m_IsRendering = true;
    // Each camera's render overwrites the registry's pixel rectangle, so the off-screen pass saves
    // it and puts it back.
    int32_t savedRect[4];
    std::copy(m_CurrentCameraPixelRect, m_CurrentCameraPixelRect + 4, savedRect);
    // Changes to the list are queued while rendering, so indices stay valid through the walk.
    for (size_t i = 0; i < m_OffscreenCameras.size(); ++i)
    {
        const int32_t id = m_OffscreenCameras[i];
        Camera* camera = CameraRegistryResolve(id);
        m_CurrentCamera = camera != nullptr ? id : 0;
        if (camera != nullptr && camera->GetEnabled())
            CullAndRenderCamera(*camera);
    }
    // Real-time reflection probes refresh after the off-screen cameras, whose pictures they may show.
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->Update();
    std::copy(savedRect, savedRect + 4, m_CurrentCameraPixelRect);
    // The flag falls before the flush, which relies on it.
    m_IsRendering = false;
    FlushPendingCameras();
}

void CameraRegistry::RenderOnscreenCameras()
{
    m_IsRendering = true;
    for (size_t i = 0; i < m_OnscreenCameras.size(); ++i)
    {
        const int32_t id = m_OnscreenCameras[i];
        Camera* camera = CameraRegistryResolve(id);
        // A camera for an inactive display is passed over before it can become the current one.
        if (camera != nullptr && camera->GetTargetDisplay() != 0 && !CameraRegistryDisplayActive(camera->GetTargetDisplay()))
            continue;
        m_CurrentCamera = camera != nullptr ? id : 0;
        if (camera != nullptr && camera->GetEnabled())
        {
            // RenderStereo culls for itself, once for both eyes, so it takes the place of
            // CullAndRenderCamera.
            if (camera->IsRenderingStereo())
                camera->RenderStereo(kRenderFlagSetupTargets);
            else
                CullAndRenderCamera(*camera);
        }
        // Runs between cameras, so removals pending after one camera's render are applied before
        // the next one culls.
        if (RenderScene* scene = GetRenderScene())
            scene->ApplyPendingRemovals();
    }
    m_IsRendering = false;
    FlushPendingCameras();
}

void CameraRegistry::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (const int32_t id : m_OnscreenCameras)
    {
        Camera* camera = CameraRegistryResolve(id);
        if (camera != nullptr && camera->IsAspectAutomatic())
            camera->ResetAspect();
    }
}

void CameraRegistry::GetAllCameras(std::vector<Camera*>& cameras) const
{
    cameras.clear();
    for (const std::vector<int32_t>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
        for (const int32_t id : *list)
            if (Camera* camera = CameraRegistryResolve(id))
                cameras.push_back(camera);
}

// Counts IDs without resolving them, so it can exceed the number of cameras GetAllCameras returns.
int32_t CameraRegistry::GetAllCamerasCount() const { return static_cast<int32_t>(m_OnscreenCameras.size() + m_OffscreenCameras.size()); }

void CameraRegistry::AddRenderable(Renderable* renderable, int32_t queue)
{
    // A multimap inserts equal keys after the existing ones.
    m_Renderables.emplace(queue, renderable);
}

// Drops every entry of this object, whatever its queue; erase returns the next iterator, which
// keeps the walk valid.
void CameraRegistry::RemoveRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void CameraRegistry::RenderScriptCallbacks()
{
    // The list moves aside and each node comes back before its call, so a behaviour that leaves (or
    // joins) during a call changes only what the walk has not reached or the registry's own list.
    BehaviourListNode pending;
    pending.prev = pending.next = &pending;
    if (m_RenderObjectList.next != &m_RenderObjectList)
    {
        // Splices the whole chain onto the local head by relinking its two ends, then leaves the
        // registry's own list empty.
        pending.next = m_RenderObjectList.next;
        pending.prev = m_RenderObjectList.prev;
        pending.next->prev = &pending;
        pending.prev->next = &pending;
        m_RenderObjectList.prev = m_RenderObjectList.next = &m_RenderObjectList;
    }
    // Ends because each pass takes one node off the local list. With A and B listed, a behaviour
    // that joins the registry's list during A's call waits for the next walk, while B is still
    // called in this one.
    while (pending.next != &pending)
    {
        BehaviourListNode* node = pending.next;
        node->Unlink();
        node->InsertBefore(m_RenderObjectList);
        if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(node->behaviour))
            behaviour->CallOnRenderObject();
    }
}

// Dereferences without a test, so it is for code that runs while the registry exists; elsewhere
// use GetCameraRegistryPtr.
CameraRegistry& GetCameraRegistry() { return *g_CameraRegistry; }
CameraRegistry* GetCameraRegistryPtr() { return g_CameraRegistry; }

void CreateCameraRegistry()
{
    if (g_CameraRegistry != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(CameraRegistry), kMemRenderer, alignof(CameraRegistry), "", __LINE__);
    // Built in labelled memory, which is why DestroyCameraRegistry calls the destructor by hand
    // and frees with the same label.
    g_CameraRegistry = new (memory) CameraRegistry();
}

void DestroyCameraRegistry()
{
    if (g_CameraRegistry == nullptr)
        return;
    g_CameraRegistry->~CameraRegistry();
    FreeWithLabel(g_CameraRegistry, kMemRenderer);
    g_CameraRegistry = nullptr;
}

void UpdateAllRenderers()
{
    // The particle jobs finish first: finishing them changes the particle renderers' bounds, which the
    // queued updates then carry into the render scene.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    FlushPendingRendererUpdates();
}
