#pragma once
#include <cstdint>
#include <cstring>
#include <map>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GlesApi;
class GpuProgram;
class GpuProgramParameters;
struct GfxPropertyBlockView;

// State objects with their GL values, made once per distinct description and kept for the device's
// life (the handle is the node of its cache).
struct GlesBlendState : DeviceBlendState
{
    GLenum glSrc = GL_ONE, glDst = GL_ZERO, glSrcAlpha = GL_ONE, glDstAlpha = GL_ZERO;
    GLenum glColorOp = GL_FUNC_ADD, glAlphaOp = GL_FUNC_ADD;
    GLenum glAlphaFunc = GL_ALWAYS;
    // Bit 0: an operation is min or max; bit 1: an advanced operation.
    uint8_t operationFlags = 0;
    bool DoesBlend() const;
};

struct GlesDepthState : DeviceDepthState
{
    GLenum glFunc = GL_ALWAYS;
};

struct GlesStencilState : DeviceStencilState
{
    GLenum glFuncFront = GL_ALWAYS, glPassFront = GL_KEEP, glFailFront = GL_KEEP, glZFailFront = GL_KEEP;
    GLenum glFuncBack = GL_ALWAYS, glPassBack = GL_KEEP, glFailBack = GL_KEEP, glZFailBack = GL_KEEP;
};

struct GlesRasterState : DeviceRasterState
{
};

// Orders descriptions by their bytes: every description struct has no padding.
struct GlesDescriptionLess
{
    template <class T>
    bool operator()(const T& a, const T& b) const
    {
        return std::memcmp(&a, &b, sizeof(T)) < 0;
    }
};

// One texture unit as the device last told GL.
struct GlesTextureUnitRecord
{
    float stageValue[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float secondStageValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float furtherValue = 1000000.0f;
    int32_t texture = -1;       // GL name; -1 when none is recorded
    int32_t builtinSampler = 4; // 0 to 3 the built-in samplers, 4 none
    int32_t colorCombiner = -1;
    int32_t alphaCombiner = -1;
    int32_t dimension = 0;
};

// Where ApplyPropertyBlockValues sends what it found: the program's texture binding (stage code 2,
// mip bias +infinity, through the device's SetTexture), its 4x4 matrix uniform and its vector uniform.
class GlesPropertySetter
{
public:
    virtual ~GlesPropertySetter() = default;
    virtual void SetTexture(int unit, int sampler, int dimension, TextureID texture) = 0;
    virtual void SetMatrix4(int location, const float values[16]) = 0;
    // columnCount is 1 to 4; integer parameters get the values converted by the setter.
    virtual void SetVector(bool isInteger, int location, int columnCount, const float* values) = 0;
};

// The GLES device's record of what it told GL and of the fixed-function state the engine set, so
// that redundant program, texture and sampler bindings are skipped. The device embeds one; a
// process-wide pointer names the active one. Used on the thread that executes device commands.
class GlesDeviceState
{
public:
    static constexpr int kMaxTextureUnits = 32;
    static constexpr int kBuiltinSamplerCount = 4;
    static constexpr int kNoBuiltinSampler = 4;

    GlesApi* api = nullptr;
    uint32_t matrixDirtyMask = 0; // bits 0 to 2: world, view, projection need uploading
    GlesTextureUnitRecord units[kMaxTextureUnits];
    int32_t unitCount = 0;
    int32_t activeUnit = -1;
    GLuint builtinSamplers[kBuiltinSamplerCount] = {0, 0, 0, 0};
    int32_t lightTypes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t lightCount = 0;
    float fixedFunctionValues[21];
    const GlesDepthState* depthState = nullptr;
    const GlesStencilState* stencilState = nullptr;
    const GlesBlendState* blendState = nullptr;
    const GlesRasterState* rasterState = nullptr;
    const GlesDepthState* depthOffState = nullptr; // the default depth state, made by the device
    float alphaReference = -1.0f;
    int32_t stencilReference = -1;
    // The alpha test as last given to GL (only with "GL_QCOM_alpha_test"); -1 when unknown.
    int32_t appliedAlphaFunction = -1;
    float appliedAlphaReference = -1.0f;
    uint8_t colorMaterialMode = 255;
    bool lightingOn = false;
    bool separateSpecular = false;
    bool vertexColorPresent = true;
    uint8_t fixedFunctionByteA = 255;
    uint8_t fixedFunctionByteB = 0;
    uint8_t clearedOnReset = 0;

    GlesDeviceState();

    // Brings the record in line with a context in its defaults; with resetGL the context is put
    // into them first (GlesApi::Reset).
    void Reset(GlesApi* api, bool resetGL);
    void ForgetTextureUnit(GlesTextureUnitRecord& unit);
    void UseProgram(GLuint program, bool usesPatches, int patchVertices);
    void SetActiveTextureUnit(int unit);
    void BindTexture(GLuint name, int dimension, int unit, int builtinSampler);
    // Forgets every unit that holds the GL texture (before it is deleted).
    void ForgetTexture(GLuint name);
    // Applies a renderer's property block to the bound program: each texture record to the program's
    // texture parameter of that name and dimension, each 4 x 4 record to a matrix parameter of that
    // name and each one-row record to a vector parameter (1 to 4 columns). A vector parameter wider
    // than its record gets zeros for the missing columns. Records whose floats lie outside the
    // block's values are skipped.
    void ApplyPropertyBlockValues(const GfxPropertyBlockView& block, const GpuProgram* program,
                                  const GpuProgramParameters* parameters, GlesPropertySetter& setter) const;
    // Deletes the built-in samplers that were made.
    void DeleteBuiltinSamplers();

    // The state-object caches: one object per distinct description.
    const GlesBlendState* GetBlendState(const GfxBlendState& description);
    const GlesDepthState* GetDepthState(const GfxDepthState& description);
    const GlesStencilState* GetStencilState(const GfxStencilState& description);
    const GlesRasterState* GetRasterState(const GfxRasterState& description);
    // The cached variants of a state (null: the current one) with one field changed; the same
    // object when it already has that value.
    const GlesBlendState* BlendStateWithColorMask(const GlesBlendState* state, uint32_t writeMask);
    const GlesDepthState* DepthStateWithWrite(const GlesDepthState* state, bool write);
    const GlesStencilState* StencilStateWithWriteMask(const GlesStencilState* state, uint8_t writeMask);

private:
    std::map<GfxBlendState, GlesBlendState, GlesDescriptionLess> m_BlendStates;
    std::map<GfxDepthState, GlesDepthState, GlesDescriptionLess> m_DepthStates;
    std::map<GfxStencilState, GlesStencilState, GlesDescriptionLess> m_StencilStates;
    std::map<GfxRasterState, GlesRasterState, GlesDescriptionLess> m_RasterStates;
};

// Apply a state object against the record's current one, issuing only the GL calls whose values
// differ; the object becomes current.
void GlesApplyBlendState(GlesDeviceState& state, const GlesBlendState* blend, float alphaReference);
void GlesApplyDepthState(GlesDeviceState& state, const GlesDepthState* depth);
// Stores the pair and hands it to GlesApi::SetStencilState; nothing when both equal the current ones.
void GlesApplyStencilState(GlesDeviceState& state, const GlesStencilState* stencil, int reference);

GlesDeviceState* GetCurrentGlesDeviceState();
void SetCurrentGlesDeviceState(GlesDeviceState* state);
