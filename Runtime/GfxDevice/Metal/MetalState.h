#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"

class MetalDevice;
class MetalCommandQueue;
class MetalCommandBuffer;
class MetalRenderCommandEncoder;
class MetalTexture;
class MetalClass;

// A colour or depth surface of the Metal device. The second texture is the single-sample resolve
// texture of a multisampled colour surface, or the stencil texture of a depth surface.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    uint8_t descriptionFlag = 0;
    std::shared_ptr<MetalTexture> texture;
    std::shared_ptr<MetalTexture> secondTexture;
};

enum MetalEncoderState : int32_t
{
    kMetalPassPending = 0, // targets set, no encoder open
    kMetalEncoderOpen = 1, // renderEncoder is valid
    kMetalPassEnded = 2,   // the last pass ended and no new one started
};

// The descriptor classes, looked up by name in the framework bundle, in this order.
enum MetalDescriptorClass
{
    kMtlClassDepthStencilDescriptor = 0,
    kMtlClassStencilDescriptor,
    kMtlClassRenderPipelineDescriptor,
    kMtlClassRenderPipelineColorAttachmentDescriptor,
    kMtlClassRenderPassDescriptor,
    kMtlClassRenderPassAttachmentDescriptor,
    kMtlClassRenderPassColorAttachmentDescriptor,
    kMtlClassRenderPassDepthAttachmentDescriptor,
    kMtlClassRenderPassStencilAttachmentDescriptor,
    kMtlClassSamplerDescriptor,
    kMtlClassVertexDescriptor,
    kMtlClassVertexAttributeDescriptor,
    kMtlClassVertexBufferLayoutDescriptor,
    kMtlClassTextureDescriptor,
    kMtlClassCount
};

// The one process-wide record that all Metal code of the device layer shares. Used on the thread
// that drives the device; only completedFrame is written by Metal's completion thread.
struct MetalState
{
    std::shared_ptr<MetalDevice> device;
    std::shared_ptr<MetalCommandQueue> commandQueue;
    std::shared_ptr<MetalCommandBuffer> commandBuffer;
    std::shared_ptr<MetalRenderCommandEncoder> renderEncoder;
    std::atomic<int32_t> submittedFrame{0};
    std::atomic<int32_t> completedFrame{0};
    std::shared_ptr<MetalClass> classes[kMtlClassCount];

    RenderTargetSetup currentTargets;
    RectInt viewport;
    RectInt scissor;
    MetalEncoderState encoderState = kMetalPassPending;

    // The display's colour and depth surfaces, refreshed from the shell's main display each frame.
    RenderSurfaceMetal backBufferColor;
    RenderSurfaceMetal backBufferDepth;
};

MetalState& GetMetalState();
// Drops every Metal object the record holds and zeroes it (device destruction and tests).
void ResetMetalState();

void LookupMetalDescriptorClasses();

// The shell's frame calls (only while the rendering interface is Metal).
void MetalStartFrame(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth);
// Detaches the frame's command buffer with its completion handler added; null when there is none.
std::shared_ptr<MetalCommandBuffer> MetalTakeFrameCommandBuffer();
std::shared_ptr<MetalCommandBuffer> MetalGetCurrentCommandBuffer();
void MetalSetBackBufferSurfaces(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth);
void MetalEnsureCommandBuffer();
// The command buffer of the current frame, for the shell's present (the same as MetalGetCurrentCommandBuffer).
std::shared_ptr<MetalCommandBuffer> CurrentMetalCommandBuffer();

// Render passes (the device's current targets live in MetalState).
void MetalSetRenderTargetsNow(const RenderTargetSetup& setup);
void MetalBeginRenderPass(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth);
void MetalEnsureRenderEncoder();
void MetalEndRenderPass();
// A clear right after the targets were set becomes the load actions of the pass it opens; inside an
// open or ended pass it is drawn as a quad.
void MetalClear(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth);
void MetalApplyViewport(const RectInt& rect);
void MetalApplyScissor(const RectInt& rect);
void MetalResetScissor();
