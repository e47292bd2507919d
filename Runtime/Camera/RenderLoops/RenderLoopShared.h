#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/dynamic_array.h"

class BaseRenderer;
class ChannelAssigns;
class CullResults;
class GfxDevice;
class Light;
class Matrix4x4f;
class Renderable;
class RenderTexture;
class Shader;
struct BuiltinParamValues;
struct GlobalShaderState;
struct RenderLoop;
struct VisibleNode;
namespace Quarn
{
class Material;
}

// What the render loops share: the per-material object record the dispatch builds, the pass records
// and the key that decides when pass state must be set again, draw submission with dynamic batching,
// the per-object value caches that write only on change, and the shadow-receiver set-up. Main thread.

// One visible renderer and material slot.
struct RenderObjectItem
{
    // The slot's material, or the default material when the slot does not resolve.
    Quarn::Material* material;
    // Custom queue of the material, else the subshader's, else the shader's.
    int16_t queue;
    uint16_t subsetIndex;
    // Low 15 bits: the subshader to draw (kSubshaderNotChosen until a loop chooses and stores it);
    // top bit: the node's transform has negative scale.
    uint16_t subshaderIndex;
    uint16_t materialIndex;
    // Baked lightmap index in the low 16 bits, real-time index in the high 16 bits; 0xFFFF is none
    // and anything from 0xFFFE up is no lightmap.
    uint32_t lightmapIndices;
    // 0 when not statically batched.
    int32_t staticBatchIndex;
    // -(squared distance to the bounds centre), or its view-space z when sorting orthographically,
    // minus the renderer's sort bias.
    float sortDistance;
    // Minus the view-space z of the bounds centre.
    float viewDepth;
    VisibleNode* node;
    // The replacement shader when one is used, else the material's shader.
    Shader* shader;
    uint16_t distanceSortingOrder;
    // ((layer << 16) ^ 0x80000000) | (order + 0x8000): unsigned order is layer, then order.
    uint32_t sortingKey;
};

constexpr uint16_t kSubshaderIndexMask = 0x7FFF;
constexpr uint16_t kSubshaderNotChosen = 0x7FFF;
constexpr uint16_t kSubshaderNegativeScaleBit = 0x8000;

// The subshader bits as a signed index: kSubshaderNotChosen reads as -1.
int32_t GetItemSubshaderIndex(const RenderObjectItem& item);
bool ItemHasNegativeScale(const RenderObjectItem& item);

// One pass of one item in the forward loop, as a 64-bit value: low 32 bits the item index; high 32
// bits: bits 0-7 the pass index, bits 8-23 the pass light mode, bit 24 first usable pass of the item,
// bit 25 the item has two or more usable passes.
using RenderPassEntry = uint64_t;

constexpr uint32_t kRenderPassFirstPassBit = 1u << 24;
constexpr uint32_t kRenderPassMultiPassBit = 1u << 25;

RenderPassEntry MakeRenderPassEntry(uint32_t itemIndex, int passIndex, int lightMode, bool firstPass, bool multiPass);
inline uint32_t GetRenderPassItemIndex(RenderPassEntry entry) { return uint32_t(entry); }
inline uint32_t GetRenderPassHighBits(RenderPassEntry entry) { return uint32_t(entry >> 32); }
inline int GetRenderPassIndex(RenderPassEntry entry) { return int(GetRenderPassHighBits(entry) & 0xFF); }
inline int GetRenderPassLightMode(RenderPassEntry entry) { return int((GetRenderPassHighBits(entry) >> 8) & 0xFFFF); }
inline bool IsRenderPassFirst(RenderPassEntry entry) { return (GetRenderPassHighBits(entry) & kRenderPassFirstPassBit) != 0; }
inline bool IsRenderPassMulti(RenderPassEntry entry) { return (GetRenderPassHighBits(entry) & kRenderPassMultiPassBit) != 0; }

// Everything that decides whether the pass state of the previous draw still holds.
struct PassStateKey
{
    Quarn::Material* material = nullptr;
    Shader* shader = nullptr;
    // The hash of the renderer's custom property block, 0 without one.
    int32_t propertyBlockHash = -1;
    // Sign-extended from the item's 15 bits.
    int32_t subshaderIndex = -1;
    int32_t negativeScale = 0;
    float lodFade = -1.0f;
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    int32_t lightMode = 12;
    int32_t passIndex = -1;
    // The item's ObjectLightSet (forward loop) or VertexLightSet (vertex-lit loop).
    const void* lightSet = nullptr;
    bool receivesShadows = false;
};

// The key of one pass of an item; the default-constructed key is the empty one.
PassStateKey MakePassStateKey(const RenderObjectItem& item, int passIndex, int lightMode, const void* lightSet, bool receivesShadows);

// The state both loops compare: material, shader, subshader, property block, negative scale, LOD fade
// (negative fades exactly, others in sixteenths) and lightmap indices.
bool PassStateDiffers(const PassStateKey& a, const PassStateKey& b);
// The forward loop's test: the base test, the same ObjectLightSet lights and fades, light mode, pass
// and shadow reception.
bool SamePassState(const PassStateKey& a, const PassStateKey& b);
// The vertex-lit loop's test: the base test and the same VertexLightSet lights.
bool SameVertexLitPassState(const PassStateKey& a, const PassStateKey& b);

// Submits draws for one loop call. Consecutive draws with the same pass channels and renderer type,
// whose renderer allows it, are queued and drawn by the renderer type in one call.
struct DrawBatcher
{
    DrawBatcher();
    ~DrawBatcher();
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;

    // Empties the property block, takes the device and its built-in values, reserves the queue.
    void Init(GfxDevice& device, void* userData);
    void Add(BaseRenderer* renderer, VisibleNode* node, int subsetIndex, const ChannelAssigns& channels);
    void Flush();
    // Draws at once without flushing the queue (callers flush first).
    void DrawNow(BaseRenderer* renderer, VisibleNode* node, int subsetIndex, const ChannelAssigns& channels);
    // Hands the collected per-object values to the device and empties the block.
    void ApplyPendingProperties();
    bool HasQueuedDraws() const { return !draws.empty(); }

    // Per-object built-in values collected until the next draw.
    MaterialPropertyBlock pendingProperties;
    BuiltinParamValues* builtinValues = nullptr;
    GfxDevice* device = nullptr;
    dynamic_array<BatchedDraw> draws;
    const ChannelAssigns* currentChannels = nullptr;
    uint8_t currentRendererType = 0;
    void* userData = nullptr;
    bool batchingAllowed = false;
};

// The last spherical harmonics written for an object (27 floats: 9 per colour channel, red first).
struct ObjectSHState
{
    float defaultSH[27];
    float currentSH[27];
    DrawBatcher* batcher = nullptr;
    void* userData = nullptr;

    // Zeroes both arrays and writes the zero harmonics once.
    void Init(DrawBatcher& batcher, void* userData);
    // Writes an object's harmonics through the batcher when they differ from the ones written last.
    void Apply(const float sh[27]);
};
// Writes quarn_SHAr/g/b, quarn_SHBr/g/b and quarn_SHC into the device's built-in values and the
// batcher's pending properties.
void SetObjectSH(DrawBatcher& batcher, const float sh[27]);

// Whether the default lightmap scale-offset is the one written last.
struct LightmapSTState
{
    bool isDefault = false;
    DrawBatcher* batcher = nullptr;
    void* userData = nullptr;

    // Writes the default scale-offsets.
    void Init(DrawBatcher& batcher, void* userData);
};
void SetLightmapST(LightmapSTState& state, BaseRenderer* renderer, bool forceDefault);
void ResetLightmapST(LightmapSTState& state);
// The fixed-function form: the device's lightmap scale-offset.
void SetFixedFunctionLightmapST(BaseRenderer* renderer, GfxDevice& device, bool forceDefault);

// The last reflection-probe values written for an object.
struct ReflectionProbeState
{
    ReflectionProbeBlendData current;
    void* userData = nullptr;
    DrawBatcher* batcher = nullptr;

    // Zeroes current and writes it once.
    void Init(DrawBatcher& batcher, void* userData);
};
void SetReflectionProbes(DrawBatcher& batcher, const ReflectionProbeBlendData& data);

// The device's LOD fade parameter (|lodFade|) and the LOD_FADE_CROSSFADE (positive fade) or
// LOD_FADE_PERCENTAGE (negative fade) keyword.
void SetLODFadeState(GfxDevice& device, GlobalShaderState& context, float lodFade);

// The shadow distance and the fade distance a loop works with while it sets receivers up.
struct ShadowFadeParams
{
    float shadowDistance = 0.0f;
    float fadeDistance = 0.0f;
};

// The receiver values of one shadowed light: the shadow matrix, _ShadowMapTexture, the point light's
// position and range, the shadow data and the four sample offsets of the shadow texture.
void SetupShadowReceiverParams(const RenderLoop& loop, const ShadowFadeParams& fade, Light& light, RenderTexture* shadowTexture,
                               const Matrix4x4f& worldToShadow, GlobalShaderState& context);
// The id of "_ShadowMapTexture".
int32_t GetShadowMapTexturePropertyID();

// Registers the loops' shader property names; the camera's class start-up calls it.
void RegisterRenderLoopProperties();

// The renderables registered with the camera registry, by render queue.
using RenderableQueueIterator = std::multimap<int32_t, Renderable*>::const_iterator;
// Calls the registered renderables from the iterator on: those below the loop's queue range are
// passed over, then those up to lastQueue (inclusive) are drawn. The iterator is left after them.
void DrawRenderablesUpTo(RenderableQueueIterator& it, RenderableQueueIterator end, int32_t rangeStart, int32_t lastQueue,
                         const CullResults& cull, GlobalShaderState& passContext);
