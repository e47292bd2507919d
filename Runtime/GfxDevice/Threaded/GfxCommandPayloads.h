#pragma once
// The fixed payload records of the render commands that travel as one reserve, shared by the
// client that writes them and the worker that reads them, so both make the same reserves. Fields
// marked reserved are written as zero and never read.
#include <cstdint>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Math/Matrix4x4f.h"

struct GfxCmdClear
{
    uint32_t flags;
    float color[4];
    float depth;
    uint32_t stencil;
};
static_assert(sizeof(GfxCmdClear) == 28);

struct GfxCmdSetTexture // at 8
{
    uint32_t shaderStage, unit, sampler, reserved;
    uint64_t texture;
    uint32_t dimension;
    float mipBias;
};
static_assert(sizeof(GfxCmdSetTexture) == 32);

struct GfxCmdSamplerParams // at 8
{
    uint64_t texture;
    int32_t dimension, filter, wrap, anisoLevel;
    uint8_t hasMips, reserved[3];
    int32_t colorSpace;
};
static_assert(sizeof(GfxCmdSamplerParams) == 32);

struct GfxCmdBuildProgram // at 8
{
    uint64_t source; // zero-terminated text the caller keeps until the reply
    uint64_t length;
    uint64_t output; // the caller's creation record
    uint64_t result; // the caller's result slot
};

struct GfxCmdSetShaders // at 8
{
    uint64_t programs[6];
    uint64_t parameters[6];
    int32_t sizes[6];
};
static_assert(sizeof(GfxCmdSetShaders) == 120);

struct GfxCmdStartBatch // at 8
{
    ChannelAssigns channels;
    uint32_t channelMask;
    uint32_t stride;
    uint32_t reserved;
    uint64_t declaration;
    uint64_t vertexCount;
    uint64_t indexCount;
    int32_t topology;
    uint32_t reserved2;
};
static_assert(sizeof(ChannelAssigns) == 36);
static_assert(sizeof(GfxCmdStartBatch) == 80);

struct GfxCmdAppendMesh // at 8
{
    Matrix4x4f matrix;
    // The caller's vertex view, copied: it lives on the caller's stack, the vertices it points to in
    // the mesh data the caller keeps referenced until the append has run.
    alignas(8) uint8_t vertexView[kDynamicBatchVertexViewSize];
    int32_t firstVertex, vertexCount;
    uint64_t indices;
    int32_t indexCount;
    uint32_t transformFlags;
};
static_assert(sizeof(GfxCmdAppendMesh) == 184);

struct GfxCmdAppendSprite // at 8
{
    Matrix4x4f matrix;
    uint64_t vertices;
    int32_t vertexCount;
    uint32_t reserved;
    uint64_t indices;
    int32_t indexCount;
    uint32_t packedColor;
};
static_assert(sizeof(GfxCmdAppendSprite) == 96);

struct GfxCmdRunSkinning // at 8
{
    uint64_t sourceBuffer;
    uint32_t sourceStride, reserved;
    uint64_t destination;
    uint64_t poses;
    uint64_t influences; // the vertex buffer of bone indices and weights
    int32_t vertexCount, bonesPerVertex;
    uint32_t channelMask;
    uint8_t runNow, reserved2[3];
};
static_assert(sizeof(GfxCmdRunSkinning) == 56);

struct GfxCmdSetComputeUniform // at 8
{
    uint64_t program;
    int32_t baseType, location, arraySize, rows, columns;
    int32_t byteSize;
};
static_assert(sizeof(GfxCmdSetComputeUniform) == 32);

struct GfxCmdLinkComputeProgramResources // at 8
{
    uint64_t program;
    uint64_t kernel;
    uint64_t layouts;
    uint64_t globals;
    uint32_t updateOnly, reserved;
};
static_assert(sizeof(GfxCmdLinkComputeProgramResources) == 40);

struct GfxCmdCreateColorTarget // at 8, after the /8 surface handle
{
    uint64_t texture;
    int32_t width, height, samples, volumeDepth, dimension, format;
    uint32_t flags;
    uint32_t reserved;
};
static_assert(sizeof(GfxCmdCreateColorTarget) == 40);

struct GfxCmdCreateDepthTarget // at 8, after the /8 surface handle
{
    uint64_t texture;
    int32_t width, height, samples, dimension, depthFormat;
    uint32_t flags;
};
static_assert(sizeof(GfxCmdCreateDepthTarget) == 32);

struct GfxCmdUploadTexture2D // at 8
{
    uint64_t texture;
    int32_t dimension, dataSize, width, height, format, mipCount;
    uint32_t uploadFlags;
    int32_t lightmapFormat, colorSpace;
    uint32_t reserved;
};
static_assert(sizeof(GfxCmdUploadTexture2D) == 48);

struct GfxCmdUpdateTextureRegion // at 8
{
    uint64_t texture;
    int32_t dataSize, x, y, width, height, format, colorSpace, reserved;
};

struct GfxCmdUploadCubemap // at 8
{
    uint64_t texture;
    int32_t dataSize, bytesPerFace, faceSize, format, mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace, reserved;
};

struct GfxCmdUploadVolume // at 8
{
    uint64_t texture;
    int32_t dataSize, width, height, depth, format, mipCount;
    uint32_t uploadFlags, reserved;
};

struct GfxCmdSyncQuery // at 8
{
    uint64_t handle;
    int32_t arguments[5];
    uint32_t reserved;
    uint64_t results;
};
static_assert(sizeof(GfxCmdSyncQuery) == 40);

struct GfxCmdDataUpload // at 8
{
    uint64_t handle;
    int32_t arguments[4];
    uint64_t size;
    uint32_t hasData, reserved;
};

struct GfxCmdPresent
{
    uint8_t signalPresentDone;
    uint8_t hasRecord;
    uint8_t reserved[2];
    uint32_t sequence;
};

struct GfxCmdCopyDisplay // at 8
{
    int32_t x, y, width, height;
    uint64_t pixels;
    uint64_t result;
};

struct GfxCmdReadPixels // at 8
{
    uint64_t image;
    int32_t x, y, width, height, destinationX, destinationY;
    uint64_t result;
};
static_assert(sizeof(GfxCmdReadPixels) == 40);

struct GfxCmdCopyFramebuffer // at 8
{
    uint64_t destination;
    int32_t sourceKind, x, y, width, height, reserved;
};

struct GfxCmdUpdateBuffer // at 8
{
    uint64_t buffer;
    int32_t usage, mode;
    uint64_t size;
    uint32_t flags, hasData;
};
static_assert(sizeof(GfxCmdUpdateBuffer) == 32);

struct GfxCmdEndBufferWrite // at 8
{
    uint64_t buffer;
    uint64_t offset;
    uint64_t size;
};

struct GfxCmdDrawHeader // at 8
{
    uint64_t indexBuffer;
    int32_t streamCount, rangeCount;
    uint64_t declaration;
    ChannelAssigns channels;
    uint32_t reserved;
};
static_assert(sizeof(GfxCmdDrawHeader) == 64);

struct GfxCmdDrawStream // at 8
{
    uint64_t buffer;
    uint32_t stride, reserved;
};

struct GfxCmdVBOSubmit
{
    uint32_t stride, vertexCount, indexCount, topology;
};

struct GfxCmdVBODraw // at 8
{
    ChannelAssigns channels;
    uint32_t reserved;
    uint64_t declaration;
};
static_assert(sizeof(GfxCmdVBODraw) == 48);

struct GfxCmdNameHeader // at 8
{
    uint64_t object;
    uint32_t length; // with the terminating zero
    uint32_t reserved;
};

struct GfxCmdRenderTargets // at 8: the client's set-up, surfaces as its stand-ins
{
    RenderTargetSetup setup;
};
