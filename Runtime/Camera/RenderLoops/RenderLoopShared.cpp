#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"

#include <cstring>

int32_t GetItemSubshaderIndex(const RenderObjectItem& item)
{
    const int32_t bits = item.subshaderIndex & kSubshaderIndexMask;
    return bits == kSubshaderNotChosen ? -1 : bits;
}

bool ItemHasNegativeScale(const RenderObjectItem& item) { return (item.subshaderIndex & kSubshaderNegativeScaleBit) != 0; }

RenderPassEntry MakeRenderPassEntry(uint32_t itemIndex, int passIndex, int lightMode, bool firstPass, bool multiPass)
{
    uint32_t high = uint32_t(passIndex & 0xFF) | (uint32_t(lightMode & 0xFFFF) << 8);
    if (firstPass)
        high |= kRenderPassFirstPassBit;
    if (multiPass)
        high |= kRenderPassMultiPassBit;
    return (uint64_t(high) << 32) | itemIndex;
}

PassStateKey MakePassStateKey(const RenderObjectItem& item, int passIndex, int lightMode, const void* lightSet, bool receivesShadows)
{
    return PassStateKey();
}

bool PassStateDiffers(const PassStateKey& a, const PassStateKey& b) { return true; }
bool SamePassState(const PassStateKey& a, const PassStateKey& b) { return false; }
bool SameVertexLitPassState(const PassStateKey& a, const PassStateKey& b) { return false; }

DrawBatcher::DrawBatcher() = default;
DrawBatcher::~DrawBatcher() = default;
void DrawBatcher::Init(GfxDevice& gfxDevice, void* owner) {}
void DrawBatcher::Add(BaseRenderer* renderer, VisibleNode* node, int subsetIndex, const ChannelAssigns& channels) {}
void DrawBatcher::Flush() {}
void DrawBatcher::DrawNow(BaseRenderer* renderer, VisibleNode* node, int subsetIndex, const ChannelAssigns& channels) {}
void DrawBatcher::ApplyPendingProperties() {}

void ObjectSHState::Init(DrawBatcher& drawBatcher, void* owner) {}
void SetObjectSH(DrawBatcher& batcher, const float sh[27]) {}
void LightmapSTState::Init(DrawBatcher& drawBatcher, void* owner) {}
void SetLightmapST(LightmapSTState& state, BaseRenderer* renderer, bool forceDefault) {}
void ResetLightmapST(LightmapSTState& state) {}
void SetFixedFunctionLightmapST(BaseRenderer* renderer, GfxDevice& device, bool forceDefault) {}
void ReflectionProbeState::Init(DrawBatcher& drawBatcher, void* owner) {}
void SetReflectionProbes(DrawBatcher& batcher, const ReflectionProbeBlendData& data) {}
void SetLODFadeState(GfxDevice& device, GlobalShaderState& context, float lodFade) {}
void SetupShadowReceiverParams(const RenderLoop& loop, const ShadowFadeParams& fade, Light& light, RenderTexture* shadowTexture,
                               const Matrix4x4f& worldToShadow, GlobalShaderState& context)
{
}
int32_t GetShadowMapTexturePropertyID() { return -1; }
void RegisterRenderLoopProperties() {}
