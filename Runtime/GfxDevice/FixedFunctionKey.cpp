/*
 * Condenses fixed-function state into a FixedFunctionKey, orders keys for the shader caches, and
 * turns packed combiner words into shader text. BuildFixedFunctionKey normalises its inputs,
 * clamping counts and filling unused slots, so that state without effect does not make keys
 * differ. The comparators then decide which remaining differences matter to a cache.
 * EmitCombinerWith unpacks a word with DecodeTextureCombiner and writes its arguments through
 * EmitCombinerArgumentWith, taking the language's own names from a CombinerSpelling.
 */
#include "Runtime/GfxDevice/FixedFunctionKey.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"

namespace
{
// Targets and channels are separate numberings: kColorInputTarget is passed to GetSourceForTarget,
// while kNormalChannel and kColorChannel are compared with its result.
enum
{
    kColorInputTarget = 1,
    kNormalChannel = 1,
    kColorChannel = 2,
    kCubeDimension = 4,
    kMaxKeyLights = 8, // 4 bits a light in a 32-bit word
};

// Compares field after field; the first difference decides.
template<class T>
int CompareField(T a, T b)
{
    // Compares instead of subtracting, because a difference of uint32_t values can wrap and give
    // the wrong sign.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Takes the stage count from a alone, so callers must already have found both counts equal. Slots
// past the count are not compared, and the cap keeps a larger count from reading beyond the
// arrays.
int CompareCombiners(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    const int stages = std::min<int>(a.stageCount, kMaxFixedFunctionStages);
    for (int i = 0; i < stages; ++i)
    {
        if (int c = CompareField(a.colorCombiner[i], b.colorCombiner[i]))
            return c;
        if (int c = CompareField(a.alphaCombiner[i], b.alphaCombiner[i]))
            return c;
    }
    return 0;
}

// Going field by field keeps the struct's padding bytes out of the result. stageCount has to be
// compared before CompareCombiners, which relies on it being equal.
int CompareKeys(const FixedFunctionKey& a, const FixedFunctionKey& b, bool withAlphaTest)
{
    if (int c = CompareField(a.lightTypes, b.lightTypes))
        return c;
    if (int c = CompareField(a.cubeStageMask, b.cubeStageMask))
        return c;
    if (int c = CompareField(a.stageCount, b.stageCount))
        return c;
    if (int c = CompareField(a.lightCount, b.lightCount))
        return c;
    if (int c = CompareField(a.fogMode, b.fogMode))
        return c;
    if (withAlphaTest)
        if (int c = CompareField(a.alphaTest, b.alphaTest))
            return c;
    if (int c = CompareField(a.flags, b.flags))
        return c;
    return CompareCombiners(a, b);
}
} // namespace

bool FixedFunctionKeyLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    return CompareKeys(a, b, true) < 0;
}

// Keys that differ just in alphaTest share a vertex shader. The combiners still count: in the
// Metal text they decide which texture coordinates the vertex shader passes on.
bool FixedFunctionKeyVertexLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    return CompareKeys(a, b, false) < 0;
}

// Skips lightTypes, lightCount and flags. If the fragment text comes to depend on one of them, it
// must be compared here too, or the cache would return a shader generated for a different key.
bool FixedFunctionKeyFragmentLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    int c = CompareField(a.cubeStageMask, b.cubeStageMask);
    if (c == 0)
        c = CompareField(a.stageCount, b.stageCount);
    if (c == 0)
        c = CompareField(a.fogMode, b.fogMode);
    if (c == 0)
        c = CompareField(a.alphaTest, b.alphaTest);
    if (c == 0)
        c = CompareCombiners(a, b);
    return c < 0;
}

FixedFunctionKey BuildFixedFunctionKey(const FixedFunctionKeyInputs& inputs, const ChannelAssigns& channels,
                                       FixedFunctionKeyBuilder builder, bool hasAlphaTestQCOM)
{
    const uint32_t filler = builder == kFixedFunctionKeyGLES ? 0xFFFFFFFFu : 0u;
    // The struct has no default values, so every field is set below before it is read or modified.
    FixedFunctionKey key;
    std::fill(std::begin(key.colorCombiner), std::end(key.colorCombiner), filler);
    std::fill(std::begin(key.alphaCombiner), std::end(key.alphaCombiner), filler);
    key.lightTypes = filler;
    key.stageCount = 0;
    key.lightCount = 0;
    key.cubeStageMask = 0;
    key.fogMode = 0;
    key.alphaTest = 0;
    key.flags = inputs.lightingOn ? kFFKeyLighting : 0;

    // With lighting off the light fields keep their starting values, so lights still set on the
    // device do not make keys differ.
    if (inputs.lightingOn)
    {
        const int lightCount = std::clamp(inputs.lightCount, 0, static_cast<int>(kMaxKeyLights));
        key.lightCount = static_cast<uint8_t>(lightCount);
        bool allDirectional = true;
        for (int i = 0; i < lightCount; ++i)
        {
            const uint32_t type = static_cast<uint32_t>(inputs.lightTypes[i]) & 0xF;
            // The light's four bits are cleared first because the filler may have set them. Types
            // 1 and 2 turn 0xFFFFFFFF into 0xFFFFFFF1 and then 0xFFFFFF21; from a zero filler they
            // give 0x21.
            key.lightTypes = (key.lightTypes & ~(0xFu << (4 * i))) | (type << (4 * i));
            allDirectional = allDirectional && type == 1;
        }
        // Also set when there are no lights at all, since the loop then never clears it.
        if (allDirectional)
            key.flags |= kFFKeyAllLightsDirectional;
        if (inputs.separateSpecular)
            key.flags |= kFFKeySeparateSpecular;
        if (inputs.colorMaterialMode == 1)
            key.flags |= kFFKeyColorMaterialEmission;
        else if (inputs.colorMaterialMode == 2)
            key.flags |= kFFKeyColorMaterialAmbientDiffuse;
        else if (inputs.colorMaterialMode != 0)
            ErrorString("Unsupported color material mode");
    }

    // Recorded with lighting on or off, because unlit drawing takes its colour from the same
    // input.
    if (channels.GetSourceForTarget(kColorInputTarget) != kColorChannel)
        key.flags |= kFFKeyColorFromUniform;

    const int stageCount = std::clamp(inputs.stageCount, 0, static_cast<int>(kMaxFixedFunctionStages));
    key.stageCount = static_cast<uint8_t>(stageCount);
    for (int i = 0; i < stageCount; ++i)
    {
        key.colorCombiner[i] = inputs.colorCombiners[i];
        key.alphaCombiner[i] = inputs.alphaCombiners[i];
        // One bit per stage: cube maps on stages 0 and 2 give a mask of 5.
        if (inputs.stageDimensions[i] == kCubeDimension)
            key.cubeStageMask |= static_cast<uint8_t>(1u << i);
    }

    key.fogMode = static_cast<uint8_t>(inputs.fogMode > 0 ? inputs.fogMode : 0);

    // Functions 0, 8 and 255 all become 0, so they share one shader without a test.
    const int alphaTest = inputs.alphaTest;
    const bool noTest = alphaTest == 0 || alphaTest == 8 || alphaTest == 255 ||
                        (builder == kFixedFunctionKeyGLES && hasAlphaTestQCOM);
    key.alphaTest = noTest ? 0 : static_cast<uint8_t>(alphaTest);

    if (builder == kFixedFunctionKeyMetal)
        for (int target = 0; target < 12; ++target)
            if (channels.GetSourceForTarget(target) == kNormalChannel)
            {
                key.flags |= kFFKeyNormalFeedsInput;
                break;
            }
    return key;
}

// From the low bits up: argument 1 in bits 0 to 7, the operation in 8 to 15, argument 0 in 16 to
// 23 and the scale in 24 to 31. An argument is a two-bit source below a six-bit operand. For
// example, 0x01010100 is operation 1 with source 1 times source 0, scale 1.
void DecodeTextureCombiner(uint32_t combiner, int& operation, int sources[3], int operands[3], int& scale)
{
    sources[1] = static_cast<int>(combiner & 0x3);
    operands[1] = static_cast<int>((combiner >> 2) & 0x3F);
    sources[0] = static_cast<int>((combiner >> 16) & 0x3);
    operands[0] = static_cast<int>((combiner >> 18) & 0x3F);
    scale = static_cast<int>(combiner >> 24);
    if (combiner & 0x8000u)
    {
        // The three-argument form packs argument 2 where the operation would be.
        sources[2] = static_cast<int>((combiner >> 8) & 0x3);
        // The lowest bit is forced on, so this operand is always odd: packed values 0 and 1 give 1
        // and 3, the two alpha forms.
        operands[2] = static_cast<int>(1u | (((combiner >> 11) & 0x3u) << 1));
        operation = ((combiner >> 13) & 0x3u) != 0 ? 8 : 5;
    }
    else
    {
        sources[2] = 0;
        operands[2] = 0;
        operation = static_cast<int>((combiner >> 8) & 0xFF);
    }
}

// The parentheses make the swizzle apply to the whole term. Operand 2 on source 1 with channel 1
// gives "(float4(1.0) - texture).rgb" in the Metal spelling.
void EmitCombinerArgumentWith(const CombinerSpelling& spelling, std::string& out, int stage, int channel, int operand, int source)
{
    const std::string one = std::string(spelling.vector4) + "(1.0)";
    out += "(";
    if (operand == 2 || operand == 3)
        out += one + " - ";
    switch (source)
    {
    case 0: out += "prev"; break;
    case 1: out += "texture"; break;
    case 2: out += spelling.stageColorPrefix + std::to_string(stage); break;
    case 3: out += spelling.vertexColor; break;
    // Decoded words cannot get here, as their sources are masked to 0 to 3; a direct caller can.
    default:
        LogPrintf("Error: Unsupported combiner source %d\n", source);
        out += one;
        break;
    }
    out += ")";
    if (operand < 0 || operand > 3)
        return;
    static const char* const kAlphaSwizzles[3] = {".aaaa", ".aaa", ".a"};
    static const char* const kColorSwizzles[3] = {".rgba", ".rgb", ".a"};
    const int c = channel >= 0 && channel <= 2 ? channel : 0;
    out += (operand == 1 || operand == 3) ? kAlphaSwizzles[c] : kColorSwizzles[c];
}

void EmitCombinerWith(const CombinerSpelling& spelling, std::string& out, int stage, uint32_t combiner, int channel)
{
    int operation = 0, scale = 1;
    int sources[3], operands[3];
    DecodeTextureCombiner(combiner, operation, sources, operands, scale);

    auto argument = [&](int k, int argumentChannel) {
        std::string text;
        EmitCombinerArgumentWith(spelling, text, stage, argumentChannel, operands[k], sources[k]);
        return text;
    };

    out += "        color";
    if (channel == 1)
        out += ".rgb";
    else if (channel == 2)
        out += ".a";
    out += " = ";
    switch (operation)
    {
    case 0: out += argument(0, channel); break;
    case 1: out += argument(0, channel) + " * " + argument(1, channel); break;
    case 2: out += "(" + argument(0, channel) + " + " + argument(1, channel) + ")"; break;
    case 4: out += "(" + argument(0, channel) + " - " + argument(1, channel) + ")"; break;
    // The weight is always requested as channel 2, which makes it a scalar that fits a four-,
    // three- or one-component mix. A weight of 1 selects argument 0.
    case 5: out += "mix(" + argument(1, channel) + ", " + argument(0, channel) + ", " + argument(2, 2) + ")"; break;
    case 8: out += "(" + argument(0, channel) + " * " + argument(2, channel) + " + " + argument(1, channel) + ")"; break;
    default:
    {
        // A constant one of the width being written keeps the assignment well formed.
        ReportMessage(FormatToString("Error: Unknown combiner operation %d\n", operation).c_str(), 0, "", __LINE__, kLogModeError, 0);
        const char* const constants[3] = {spelling.vector4, spelling.vector3, "float"};
        out += std::string(constants[channel >= 0 && channel <= 2 ? channel : 0]) + "(1.0)";
        break;
    }
    }
    // Multiplies the whole result, which is why the sums and differences above are parenthesised.
    if (scale != 1)
        out += " * float(" + std::to_string(scale) + ".0)";
    out += ";\n";
}
