#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Utilities/dynamic_array.h"

struct GlobalShaderState;
class RenderingCommandBuffer;

// The camera events command buffers attach to, where the render loops execute them.
enum CameraEvent : int32_t
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventCount = 23,
};

// The events of a light's command buffers: around its shadow map and around its screen-space mask.
enum LightEvent : int32_t
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventCount = 4,
};

// The command buffers of a camera (23 events) or a light (4 events), one list per event, each entry
// holding one reference. Nothing in the engine attaches buffers yet; native code and tests do.
class CommandBufferEventLists
{
public:
    explicit CommandBufferEventLists(int eventCount);
    ~CommandBufferEventLists();
    CommandBufferEventLists(const CommandBufferEventLists&) = delete;
    CommandBufferEventLists& operator=(const CommandBufferEventLists&) = delete;

    int GetEventCount() const { return m_EventCount; }
    size_t GetBufferCount(int eventIndex) const;
    // Appends the buffer to the event's list and takes a reference; an index out of range does nothing.
    void AddCommandBuffer(int eventIndex, RenderingCommandBuffer* buffer);
    // Removes the first entry of the buffer from the event's list and drops its reference.
    void RemoveCommandBuffer(int eventIndex, RenderingCommandBuffer* buffer);
    // Executes every buffer of the event's list in list order.
    void ExecuteEvent(int eventIndex, GlobalShaderState& state);
    // Gives every buffer's temporaries back to the pool, lists in index order.
    void ReleaseTemporaries();
    // Releases every buffer and empties the lists.
    void ClearAll();

private:
    int m_EventCount;
    std::unique_ptr<dynamic_array<RenderingCommandBuffer*>[]> m_Lists;
};
