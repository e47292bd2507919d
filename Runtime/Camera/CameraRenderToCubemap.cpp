// A camera's render into the six faces of a cubemap or a cube render texture: each selected face is
// culled and rendered from the camera's position with a 90-degree square view into a square
// temporary, then copied into the face.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Rows of the world-to-camera rotation of each face.
constexpr float kCubemapFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Moves the world so the camera sits at the origin, then turns it to the face; the translation
// must act first. For face 0 and a camera at (1, 0, 0), the point (5, 0, 0) becomes (4, 0, 0) and
// then (0, 0, -4), straight ahead, since camera space looks down negative z.
Matrix4x4f CubemapFaceView(int face, const Vector3f& position)
{
    Matrix4x4f rotation;
    rotation.SetIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.Get(r, c) = kCubemapFaceRows[face][r][c];
    Matrix4x4f translation;
    translation.SetTranslation(-position);
    return rotation * translation;
}
} // namespace

// Checks the target first, then points this camera at a temporary, renders and copies each
// selected face, and puts the changed fields back. A bit of faceMask selects each face: 5 renders
// faces 0 and 2. The callback and its data are handed to every face's culling. Returns true once
// the selected faces have been gone through, and false when a check fails or no temporary is to be
// had.
bool Camera::RenderToCubemap(Texture* target, int faceMask, void (*callback)(const SceneNode*, const AABB*, IndexList&, void*),
                             void* callbackData)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    int format = device->GetPreferredRenderTextureFormat();
    auto* cubemap = dynamic_cast<Cubemap*>(target);
    auto* cubeTexture = dynamic_cast<RenderTexture*>(target);
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorString("Unable to render to cubemap, make sure it's marked as'Readable'");
            return false;
        }
        const SharedTextureData* data = cubemap->GetTextureData();
        const TextureFormat textureFormat = data != nullptr ? data->GetFormat() : TextureFormat(0);
        if (textureFormat != kTexFormatRGB24 && textureFormat != kTexFormatARGB32)
        {
            ErrorStringObject("Unsupported cubemap format - needs to be ARGB32 or RGB24", GetInstanceID());
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetDimension() != 4)
        {
            ErrorStringObject("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
        // The temporary takes the cube texture's own colour format; for a Cubemap it keeps the
        // device's preferred one.
        format = cubeTexture->GetColorFormat();
    }
    else
    {
        ErrorStringObject("A valid Cubemap texture or render texture must be provided", GetInstanceID());
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderTextures || !caps.hasRenderToCubemap)
        return false;

    // Only a frame opened here is closed here, on the early return as well as at the end.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    if (!device->IsContextValid())
    {
        if (beganFrame)
            device->EndFrame();
        return false;
    }

    // Must come before the culling below, which would otherwise work with outdated renderer
    // bounds.
    UpdateAllRenderers();
    const int size = target->GetSourceWidth();
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    // A size of zero or less asks for no temporary and ends in the error below.
    RenderTexture* temporary = pool != nullptr && size > 0 ? pool->GetTemporary(size, size, kDepthFormat24Stencil, format, 0, kRTReadWriteDefault, 1)
                                                         : nullptr;
    bool result = false;
    if (temporary == nullptr)
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", GetInstanceID());
    else
    {
        RenderStateScope saved;
        // Taken before this camera becomes the current one, so that the previous camera is the one
        // brought back.
        SaveRenderState(saved);
        if (CameraRegistry* registry = GetCameraRegistryPtr())
            registry->SetCurrentCamera(this);
        // Kept as an ID, not a pointer: scripts run during the renders and may destroy the
        // texture, which then resolves to null.
        const int32_t savedTarget = m_TargetTexture.GetInstanceID();
        const int32_t savedPath = m_RenderingPath;
        const float savedFov = m_FieldOfView;
        const float savedAspect = m_Aspect;
        const bool savedAutomaticAspect = m_AutomaticAspect;

        SetTargetTexture(temporary);
        // A square view of 90 degrees reaches as far sideways as it does forward, so the six views
        // meet at their edges without gap or overlap.
        m_FieldOfView = 90.0f;
        m_Aspect = 1.0f;
        m_AutomaticAspect = false;
        DirtyProjection();
        // Asks for the path in effect, not the field, and moves both deferred paths to forward for
        // the length of this call.
        const int32_t path = GetRenderingPath();
        if (path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading)
            m_RenderingPath = kRenderPathForward;
        // Cube faces are mirrored images of the view.
        device->SetGlobalCullFlip(true);

        const Vector3f position = GetPosition();
        for (int face = 0; face < 6; ++face)
        {
            if ((faceMask & (1 << face)) == 0)
                continue;
            // Set for each face anew, since the copy of the face before may have left the cube
            // texture active.
            RenderTexture::SetActive(temporary);
            m_WorldToCameraMatrix = CubemapFaceView(face, position);
            m_AutomaticWorldToCamera = false;
            // The view matrix is written directly, so the cached product of view and projection
            // has to be marked stale or culling would use the face before.
            m_Dirty[kWorldToClip] = true;
            {
                // Each face has its own view and so its own cull results, which end with this
                // block before the picture is copied.
                CullResults cull;
                cull.customCull = callback;
                cull.customCullUserData = callbackData;
                StandaloneCull(nullptr, std::string(), cull);
                RenderWithDefaultMatrices(cull, GetGlobalShaderState(), kRenderFlagExplicit | kRenderFlagSetupTargets);
            }
            if (cubemap != nullptr)
            {
                // The render may have left another target active, and the pixels are to come from
                // the temporary.
                RenderTexture::SetActive(temporary);
                cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, device->GetProjectionFlipY(), false);
            }
            else
            {
                RenderTexture::SetActive(cubeTexture, 0, face);
                device->ResetActiveSurfaceFlags();
                if (Quarn::Material* copy = ImageFilters::GetBlitCopyMaterial())
                    ImageFilters::BlitMaterial(temporary, cubeTexture, copy, -1, false, face);
            }
        }

        m_AutomaticWorldToCamera = true;
        DirtyView();
        m_RenderingPath = savedPath;
        m_FieldOfView = savedFov;
        m_Aspect = savedAspect;
        m_AutomaticAspect = savedAutomaticAspect;
        // The cached projection still holds the 90-degree view, so it is marked stale once the
        // saved fields are back.
        DirtyProjection();
        SetTargetTexture(dynamic_cast<RenderTexture*>(ResolvePPtr(savedTarget)));
        // Follows the restored fields because it sets up the previous camera again, which may be
        // this very one. It also makes the earlier texture active, so the temporary is no longer
        // bound when it returns to the pool.
        RestoreRenderState(saved, GetGlobalShaderState());
        device->SetGlobalCullFlip(false);
        pool->ReleaseTemporary(temporary);
        if (cubemap != nullptr)
        {
            cubemap->SetStoredColorSpaceNoApply(1);
            // Applied once after the last face instead of after each one.
            cubemap->Apply(false, false);
        }
        result = true;
    }
    if (beganFrame)
        device->EndFrame();
    return result;
}
