#pragma once
#include <cstdint>

struct GlobalShaderState;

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

// The command buffers of a camera (23 events) or a light (4 events), one list per event. No command
// buffer can be attached yet, so every list stays empty and executing an event does nothing.
class CommandBufferEventLists
{
public:
    explicit CommandBufferEventLists(int eventCount) : m_EventCount(eventCount) {}
    int GetEventCount() const { return m_EventCount; }
    // Executes every buffer of the event's list in list order.
    void ExecuteEvent(int eventIndex, GlobalShaderState& state) {}
    // Gives every buffer's temporaries back to the pool.
    void ReleaseTemporaries() {}
    // Releases every buffer and frees the lists.
    void ClearAll() {}

private:
    int m_EventCount;
};
