#pragma once
#include <cstdint>
#include <string>

class ChannelAssigns;

// The device's fixed-function state condensed into what decides the emulation shaders. The
// OpenGL ES and Metal back ends build it on every fixed-function draw and key their shader caches
// on it; entries beyond stageCount and lightCount hold the builder's filler value.
struct FixedFunctionKey
{
    uint32_t colorCombiner[4];
    uint32_t alphaCombiner[4];
    uint32_t lightTypes; // 4 bits a light: 0 spot, 1 directional, 2 point
    uint8_t stageCount;
    uint8_t lightCount;
    uint8_t cubeStageMask;
    uint8_t fogMode;   // 0 none, 1 linear, 2 exp, 3 exp2
    uint8_t alphaTest; // compare function, 0 for none
    uint8_t flags;
};

enum FixedFunctionKeyFlags : uint8_t
{
    kFFKeyLighting = 1 << 0,
    kFFKeySeparateSpecular = 1 << 1,
    kFFKeyAllLightsDirectional = 1 << 2,
    kFFKeyColorFromUniform = 1 << 3, // the colour input is not fed by the mesh colour channel
    kFFKeyColorMaterialAmbientDiffuse = 1 << 4,
    kFFKeyColorMaterialEmission = 1 << 5,
    kFFKeyNormalFeedsInput = 1 << 7, // Metal only
};

enum { kMaxFixedFunctionStages = 4 };

// What the key builders read of a device's fixed-function state.
struct FixedFunctionKeyInputs
{
    bool lightingOn = false;
    bool separateSpecular = false;
    int colorMaterialMode = 0; // 0 none, 1 emission, 2 ambient and diffuse
    int lightCount = 0;
    int lightTypes[8] = {};
    int stageCount = 0;
    uint32_t colorCombiners[kMaxFixedFunctionStages] = {};
    uint32_t alphaCombiners[kMaxFixedFunctionStages] = {};
    int stageDimensions[kMaxFixedFunctionStages] = {}; // 4 is a cube map
    int fogMode = 0; // -1 unset
    int alphaTest = 0;
};

enum FixedFunctionKeyBuilder
{
    kFixedFunctionKeyGLES,  // fills unused entries with all-one bits; leaves alpha testing to the device with QCOM alpha test
    kFixedFunctionKeyMetal, // fills with zeros; notes a normal-fed input
};

// Builds the key by the rules both back ends share (differences by builder). hasAlphaTestQCOM is
// read by the GLES builder only.
FixedFunctionKey BuildFixedFunctionKey(const FixedFunctionKeyInputs& inputs, const ChannelAssigns& channels,
                                       FixedFunctionKeyBuilder builder, bool hasAlphaTestQCOM);

// Strict weak orders of the shader caches. The vertex and fragment orders read only what the
// respective shader depends on, so keys that differ elsewhere share that shader.
struct FixedFunctionKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionKeyVertexLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionKeyFragmentLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};

// GLSL text of the emulation shaders for GLSL version 100, 300 or 310. The vertex shader reads
// allowUniformBufferSkinning of the GLES caps to put its matrices into a uniform block.
std::string GenerateFixedFunctionVertexGLSL(const FixedFunctionKey& key, int glslVersion);
std::string GenerateFixedFunctionFragmentGLSL(const FixedFunctionKey& key, int glslVersion);

// One combiner line of a stage: channel 0 writes all four components, 1 the colour, 2 the alpha.
void EmitCombinerGLSL(std::string& out, int stage, uint32_t combiner, int channel);
void EmitCombinerArgumentGLSL(std::string& out, int stage, int channel, int operand, int source);

// Unpacks a combiner word: operation, the three arguments' sources and operands, and the scale.
void DecodeTextureCombiner(uint32_t combiner, int& operation, int sources[3], int operands[3], int& scale);

// How a shading language spells what a combiner line uses: its four- and three-component vector
// types, a stage's constant colour (the prefix, then the stage number) and the vertex colour.
struct CombinerSpelling
{
    const char* vector4;
    const char* vector3;
    const char* stageColorPrefix;
    const char* vertexColor;
};

// The combiner line and argument every shading language shares, in the given spelling.
void EmitCombinerWith(const CombinerSpelling& spelling, std::string& out, int stage, uint32_t combiner, int channel);
void EmitCombinerArgumentWith(const CombinerSpelling& spelling, std::string& out, int stage, int channel, int operand, int source);
