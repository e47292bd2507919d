#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/TextureID.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector4f.h"

// The values and plain records that cross the device interface. Back ends translate the
// enumerations into their API's values; the numbers here are the engine's own and are stored in
// serialized data and command streams, so they never change.

enum GfxDeviceRenderer : int32_t
{
    kGfxRendererClientOnly = 0, // a recording client without an API device
    kGfxRendererNone = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17, // accepted by creation, never chosen by the shell
};

enum CompareFunction : uint8_t
{
    kFuncDisabled = 0, // acts as always
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount
};

enum BlendMode : uint8_t
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
    kBlendCount
};

enum BlendOp : uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
    kBlendOpLogicalFirst = 5, // 5 to 20: logic operations, which no back end of this engine offers
    kBlendOpLogicalLast = 20,
    kBlendOpMultiply = 21,
    kBlendOpScreen,
    kBlendOpOverlay,
    kBlendOpDarken,
    kBlendOpLighten,
    kBlendOpColorDodge,
    kBlendOpColorBurn,
    kBlendOpHardLight,
    kBlendOpSoftLight,
    kBlendOpDifference,
    kBlendOpExclusion,
    kBlendOpHSLHue,
    kBlendOpHSLSaturation,
    kBlendOpHSLColor,
    kBlendOpHSLLuminosity,
    kBlendOpCount
};

enum StencilOp : uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
    kStencilOpCount
};

enum CullMode : int32_t
{
    kCullOff = 0,
    kCullFront,
    kCullBack,
    kCullUnknown = -1 // "no forced cull mode"
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip,
    kPrimitiveQuads,
    kPrimitiveLines,
    kPrimitiveLineStrip,
    kPrimitivePoints,
    kPrimitiveTypeCount
};

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16,
    kChannelFormatColor, // four unsigned bytes, normalised
    kChannelFormatByte,
    kChannelFormatUInt32,
    kChannelFormatCount
};

// Vertex-input semantics; the number is the channel's bit in channel masks.
enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTexCoord2,
    kShaderChannelTexCoord3,
    kShaderChannelTangent,
    kShaderChannelCount
};

enum ClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

// Bits of the colour write mask.
enum ColorWriteMask : uint32_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15
};

// State descriptions. Back ends keep one state object per distinct description and compare them
// member by member, reserved bytes included: the structs have no padding, so that equals comparing
// their bytes.
struct GfxBlendState
{
    uint32_t renderTargetWriteMask = kColorWriteAll;
    uint8_t srcBlend = kBlendOne;
    uint8_t dstBlend = kBlendZero;
    uint8_t srcBlendAlpha = kBlendOne;
    uint8_t dstBlendAlpha = kBlendZero;
    uint8_t blendOp = kBlendOpAdd;
    uint8_t blendOpAlpha = kBlendOpAdd;
    uint8_t alphaTest = kFuncDisabled; // kFuncDisabled: no alpha test
    uint8_t reserved = 0;              // callers pass 0

    friend bool operator==(const GfxBlendState&, const GfxBlendState&) = default;
};

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = kFuncLEqual;

    friend bool operator==(const GfxDepthState&, const GfxDepthState&) = default;
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t reserved = 0;
    uint8_t stencilFuncFront = kFuncAlways;
    uint8_t stencilPassOpFront = kStencilOpKeep;
    uint8_t stencilFailOpFront = kStencilOpKeep;
    uint8_t stencilZFailOpFront = kStencilOpKeep;
    uint8_t stencilFuncBack = kFuncAlways;
    uint8_t stencilPassOpBack = kStencilOpKeep;
    uint8_t stencilFailOpBack = kStencilOpKeep;
    uint8_t stencilZFailOpBack = kStencilOpKeep;

    friend bool operator==(const GfxStencilState&, const GfxStencilState&) = default;
};

struct GfxRasterState
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;

    friend bool operator==(const GfxRasterState&, const GfxRasterState&) = default;
};

static_assert(sizeof(GfxBlendState) == 12 && sizeof(GfxDepthState) == 2 && sizeof(GfxStencilState) == 12 &&
              sizeof(GfxRasterState) == 12, "state descriptions are compared as whole records");

// State objects: made by the device from a description, owned by the back end that made it. The
// back ends derive from these and add their API objects.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// One range of DrawFromBuffers.
struct DrawBuffersRange
{
    int32_t topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    int32_t baseVertex = 0; // callers pass 0; only a back end that binds streams by offset reads it
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0; // 0: not instanced
};

class VertexBuffer;
class IndexBuffer;

// One vertex stream of DrawFromBuffers.
struct VertexStreamSource
{
    VertexBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// Where each shader channel lives in the vertex streams; the key of every vertex-declaration cache.
struct VertexChannelLayout
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = kChannelFormatFloat;
    uint8_t dimension = 0; // 0: the channel is absent

    friend bool operator==(const VertexChannelLayout&, const VertexChannelLayout&) = default;
};

struct VertexChannelsLayout
{
    VertexChannelLayout channels[kShaderChannelCount] = {};

    friend bool operator==(const VertexChannelsLayout&, const VertexChannelsLayout&) = default;
};
static_assert(sizeof(VertexChannelsLayout) == 32, "the layout is a 32-byte cache key");

// The current fog. Mode 0 is off; -1 after a state reset means "not yet applied".
enum FogMode : int32_t
{
    kFogUnknown = -1,
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2,
};

struct GfxFogParams
{
    int32_t mode = kFogDisabled;
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

enum FixedFunctionLightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
};

struct GfxFixedFunctionLight
{
    Vector4f position = Vector4f::zero;      // a direction for directional lights
    Vector4f spotDirection = Vector4f::zero;
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f; // degrees; 0 or less: not a spot light
    int32_t type = kLightPoint;
};

struct GfxFixedFunctionMaterial
{
    ColorRGBAf ambient = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf diffuse = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf specular = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf emissive = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    float shininess = 0.0f;
};

// A fixed-function texture stage, as material passes describe it (52 bytes).
struct TextureCombinerStage
{
    struct FloatRef
    {
        float value;
        int32_t propertyID; // -1: use the literal value
    };

    int32_t texturePropertyID = -1;
    uint32_t combColor = 0;
    uint32_t combAlpha = 0;
    FloatRef constantColor[4] = {{0.0f, -1}, {0.0f, -1}, {0.0f, -1}, {0.0f, -1}};
    int32_t constantColorPropertyID = -1; // -1: use the four components
    uint8_t flags[2] = {0, 0};
};
static_assert(sizeof(TextureCombinerStage) == 52, "combiner stages travel as 52-byte records");

// Integer rectangle of viewports and scissors.
struct RectInt
{
    int32_t x = 0, y = 0, width = 0, height = 0;

    friend bool operator==(const RectInt&, const RectInt&) = default;
};
