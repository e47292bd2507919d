#include "Runtime/Camera/CameraGrabPass.h"

#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Shaders/RuntimeShader.h"

namespace
{
Camera* CameraGrabCurrentCamera()
{
    const CameraRegistry* registry = GetCameraRegistryPtr();
    return registry != nullptr ? registry->GetCurrentCamera() : nullptr;
}

class CameraGrabPassBackend final : public GrabPassBackend
{
public:
    bool GetGrabTarget(Target& target) override
    {
        const Camera* camera = CameraGrabCurrentCamera();
        if (camera == nullptr)
            return false;
        if (const RenderTexture* active = RenderTexture::GetActive())
        {
            target.width = active->GetWidth();
            target.height = active->GetHeight();
        }
        else
        {
            const Rectf rect = camera->ComputePixelRect(true);
            target.width = static_cast<int>(rect.width + 0.5f);
            target.height = static_cast<int>(rect.height + 0.5f);
        }
        target.hdr = camera->GetUsingHDR();
        return true;
    }

    ShaderTexture* GetTemporary(int width, int height, int format) override
    {
        TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
        RenderTexture* texture =
            pool != nullptr ? pool->GetTemporary(width, height, kDepthFormat24Stencil, format, 0, kRTReadWriteDefault, 1) : nullptr;
        if (texture == nullptr)
            return nullptr;
        texture->SetName("GrabPass Temp");
        std::erase_if(m_HandedOut, [](const HandedOut& entry) { return Resolve(entry) == nullptr; });
        m_HandedOut.push_back({texture, texture->GetInstanceID()});
        return texture;
    }

    void ReleaseTemporary(ShaderTexture* texture) override
    {
        for (size_t i = 0; i < m_HandedOut.size(); ++i)
        {
            if (m_HandedOut[i].texture != texture)
                continue;
            RenderTexture* live = Resolve(m_HandedOut[i]);
            m_HandedOut[i] = m_HandedOut.back();
            m_HandedOut.pop_back();
            if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool(); pool != nullptr && live != nullptr)
                pool->ReleaseTemporary(live);
            return;
        }
    }

    void CopyScreen(ShaderTexture* texture) override
    {
        RenderTexture* live = Find(texture);
        const Camera* camera = CameraGrabCurrentCamera();
        if (live == nullptr || camera == nullptr)
            return;
        // Where the camera draws in the current target: its viewport, or the whole of an intermediate
        // texture it renders into for its image filters.
        const RectInt rect = RoundRectToPixels(camera->GetTargetRect());
        live->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        live->CorrectVerticalTexelSize(false);
    }

    void SetFilterMode(ShaderTexture* texture, int filterMode) override
    {
        if (RenderTexture* live = Find(texture))
            live->SetFilterMode(filterMode);
    }

private:
    struct HandedOut
    {
        ShaderTexture* texture; // as the grab cache holds it
        int32_t instanceID;
    };

    // The render texture while it still exists: the pool (ageing out or going down) or a script may have
    // destroyed it since it was handed out, and the grab cache still holds the pointer.
    static RenderTexture* Resolve(const HandedOut& entry)
    {
        auto* live = dynamic_cast<RenderTexture*>(InstanceIDMapFind(entry.instanceID));
        return live != nullptr && static_cast<ShaderTexture*>(live) == entry.texture ? live : nullptr;
    }

    RenderTexture* Find(ShaderTexture* texture) const
    {
        for (const HandedOut& entry : m_HandedOut)
            if (entry.texture == texture)
                return Resolve(entry);
        return nullptr;
    }

    // At most the unnamed grab texture and one per grab name of the current render.
    std::vector<HandedOut> m_HandedOut;
};

CameraGrabPassBackend g_CameraGrabPassBackend;
} // namespace

GrabPassBackend& GetCameraGrabPassBackend() { return g_CameraGrabPassBackend; }
