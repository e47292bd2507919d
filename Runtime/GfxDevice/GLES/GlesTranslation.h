#pragma once
#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

// An entry GL rejects: what a translation table holds where the engine value has no GL form.
constexpr GLenum kGlesInvalidEnum = 0xBEEFBEEFu;

// The engine-to-GL values that depend on the device's level and caps; built once by GlesApi::Init.
struct GlesTranslation
{
    GLenum framebufferTarget[2];   // draw, read
    GLenum textureDimension[5];    // indexed by the engine dimension: 2 2D, 3 3D, 4 cube; 0 and 1 invalid
    GLenum vertexComponentType[5]; // float, half, unsigned byte, signed byte, unsigned int
    GLenum bufferTarget[14];       // see GlesBufferTarget
    GLenum objectLabelType[11];    // see GlesObjectLabelType

    void Build(int level, bool has3DTextures, bool khrDebug, bool separateReadDrawFramebuffers);
};

enum GlesBufferTarget
{
    kGlesBufferElementArray = 0,
    kGlesBufferArray,
    kGlesBufferCopyWrite,
    kGlesBufferCopyRead,
    kGlesBufferPixelPack,
    kGlesBufferPixelUnpack,
    kGlesBufferDispatchIndirect,
    kGlesBufferDrawIndirect,
    kGlesBufferParameter,
    kGlesBufferQuery,
    kGlesBufferUniform,
    kGlesBufferTransformFeedback,
    kGlesBufferShaderStorage,
    kGlesBufferAtomicCounter,
    kGlesBufferTargetCount
};

enum GlesObjectLabelType
{
    kGlesLabelBuffer = 0,
    kGlesLabelShader,
    kGlesLabelProgram,
    kGlesLabelVertexArray,
    kGlesLabelQuery,
    kGlesLabelProgramPipeline,
    kGlesLabelTransformFeedback,
    kGlesLabelSampler,
    kGlesLabelTexture,
    kGlesLabelRenderbuffer,
    kGlesLabelFramebuffer,
    kGlesLabelTypeCount
};

// Capabilities of the cached enable and disable, one bit each in GlesApi's 64-bit mask.
enum GlesCapability
{
    kGlesCapBlend = 0,
    kGlesCapColorLogicOp,
    kGlesCapCullFace,
    kGlesCapDebugOutput,
    kGlesCapDebugOutputSynchronous,
    kGlesCapDepthClamp,
    kGlesCapDepthTest,
    kGlesCapDither,
    kGlesCapFramebufferSRGB,
    kGlesCapLineSmooth,
    kGlesCapMultisample,
    kGlesCapPolygonOffsetFill,
    kGlesCapPolygonOffsetLine,
    kGlesCapPolygonOffsetPoint,
    kGlesCapPolygonSmooth,
    kGlesCapPrimitiveRestart,
    kGlesCapPrimitiveRestartFixedIndex,
    kGlesCapRasterizerDiscard,
    kGlesCapSampleAlphaToCoverage,
    kGlesCapSampleAlphaToOne,
    kGlesCapSampleCoverage,
    kGlesCapSampleShading,
    kGlesCapSampleMask,
    kGlesCapScissorTest,
    kGlesCapStencilTest,
    kGlesCapTextureCubeMapSeamless,
    kGlesCapProgramPointSize,
    kGlesCapAlphaTest,
    kGlesCapabilityCount
};

// The fixed tables, indexed by the engine's values (GfxDeviceTypes.h).
extern const GLenum kGlesCompareFunction[9];
extern const GLenum kGlesStencilOperation[8];
extern const GLenum kGlesBlendFactor[11];
extern const GLenum kGlesBlendOperation[36];
extern const GLenum kGlesShaderStage[6];
extern const GLenum kGlesPrimitiveTopology[6];
extern const GLenum kGlesMinFilter[2][3]; // [has mipmaps][point, bilinear, trilinear]
extern const GLenum kGlesMagFilter[3];
extern const GLenum kGlesWrapMode[2];
extern const GLbitfield kGlesClearMask[4]; // colour, depth, stencil, depth and stencil
extern const GLbitfield kGlesMemoryBarrier[13];
extern const GLenum kGlesCapabilityEnum[kGlesCapabilityCount];
