#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class ChannelAssigns;
class Shader;
struct GlobalShaderState;

// The material property ids a pass reads (ascending, no kind bits) and the bytes they take.
using PropertyUsage = GpuProgramPropertyNameSet;
// Adds a material property id (not -1, no kind bits) once, counting its size once.
void TrackPropertyUse(PropertyUsage* usage, int32_t id, int32_t size);

namespace ShaderLang
{
class Pass;
class Program;
class ProgramVariant;

constexpr int kProgramKindCount = 6;
constexpr int kProgramKindVertex = 1;
constexpr int kProgramKindFragment = 2;
// The device stage of a program kind (-1 for kind 0, which no stage takes).
int ProgramKindToDeviceStage(int kind);

// The render state of one pass, each value fixed or read from a property when the pass is drawn, the
// device state objects made for the property values seen so far, and the stage programs.
class PassState
{
public:
    struct DeviceStates
    {
        uint32_t key = 0;
        DeviceBlendState* blend = nullptr;
        DeviceDepthState* depth = nullptr;
        DeviceRasterState* raster = nullptr;
        DeviceStencilState* stencil = nullptr;
    };
    // Device-state entries one pass keeps at most. A pass whose state reads properties the shader
    // does not declare makes an entry for every value combination it meets: kept without a bound, a
    // property a script animates would add one entry a frame until memory runs out. Past this many,
    // the oldest entry after the first (the one made when the pass was built) makes room.
    static constexpr size_t kMaxDeviceStateEntries = 64;

    PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;
    ~PassState();

    // The entry of the key, made (with the values resolved through the sheets) when missing.
    const DeviceStates& GetDeviceStates(uint32_t key, const PropertySheet* materialSheet, const PropertySheet* globalSheet);
    void CollectUsedProperties(const PropertySheet* defaultSheet, std::vector<int32_t>& fixedStateProperties);
    void AttachProgram(int kind, Program* program);
    void ShareFailedKeywords();
    // The variants to draw with; falls back to the error shader's first pass when they cannot be had.
    void SelectVariants(Shader* shader, Pass* pass, ProgramVariant* variants[kProgramKindCount], const GlobalShaderState& globalState);
    // Sets programs, fixed-function state and render state; the vertex variant's channel bindings, or
    // null without a vertex program.
    const ChannelAssigns* Apply(uint32_t key, const PropertySheet* materialSheet, const GlobalShaderState& globalState, Shader* shader,
                                Pass* pass);
    bool HasShadowKeywordProgram() const;
    bool CheckDeviceSupport() const;

    const std::vector<DeviceStates>& GetDeviceStateList() const { return deviceStates; }

    std::vector<DeviceStates> deviceStates;
    ShaderValue alphaTestReference;
    ShaderValue shininess;
    ShaderColorValue color, diffuse, ambient, specular, emission;
    ShaderValue stencilReference;
    bool lighting = false;
    bool separateSpecular = false;
    ShaderValue fogStart, fogEnd, fogDensity;
    ShaderColorValue fogColor;
    int32_t fogMode = 0;
    int32_t colorMaterial = 0;
    Program* programs[kProgramKindCount] = {};
    std::vector<ShaderKeywordMask> failedKeywords;
    bool invalid = false;
    std::vector<int32_t> usedProperties;
    bool dependsOnUndeclaredProperties = false;
    ShaderValue blendSrc, blendDst, blendSrcAlpha, blendDstAlpha, blendOpColor, blendOpAlpha, colorMask, alphaTestFunction, alphaToMask;
    ShaderValue zWrite, zTest;
    ShaderValue cull, offsetUnits, offsetFactor;
    ShaderValue stencilReadMask, stencilWriteMask;
    // Both faces, front faces, back faces; each compare, pass, fail, zFail.
    ShaderValue stencil[3][4];
    int32_t gpuProgramID = -1;
};

// The parsed render state into the pass state, tracking the properties it reads; then the key-0
// device states.
void ConvertPassState(const ParserRenderState& parsed, const ParserTagMap& tags, PassState& state, PropertyUsage* usage);

struct UnpackedCombiner
{
    int operation = 0;
    int sources[3] = {0, 0, 0};
    int modifiers[3] = {0, 0, 0};
    int scale = 1;
};
UnpackedCombiner UnpackCombinerCode(uint32_t code);

// A value fixed in the shader text, or the property's value from the material, then the global sheet.
float ResolveShaderValue(const ShaderValue& value, const PropertySheet* materialSheet, const PropertySheet* globalSheet);
} // namespace ShaderLang
