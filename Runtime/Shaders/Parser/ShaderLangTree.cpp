// The parse-tree records, their operations and the message collection of a parse.
#include "Runtime/Shaders/Parser/ShaderLangTree.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

// Decides both the order and what counts as a duplicate. The details and kept fields are not
// compared, so of two records that differ only there, the first one added stays.
bool ShaderErrors::Order::operator()(const ShaderError& a, const ShaderError& b) const
{
    if (a.warning != b.warning)
        return !a.warning; // errors first
    if (a.platform != b.platform)
        return a.platform < b.platform; // byte-wise, shorter first on a common prefix
    if (a.line != b.line)
        return a.line < b.line;
    if (a.platformNumber != b.platformNumber)
        return a.platformNumber < b.platformNumber;
    return a.message < b.message;
}

void ShaderErrors::AddError(const std::string& message, int32_t line, bool warning, bool kept)
{
    ShaderError error;
    error.message = message;
    error.line = line;
    error.warning = warning;
    error.kept = kept;
    m_Errors.insert(std::move(error));
}

// Errors sort before warnings, so a set that holds an error answers at its first record; a set of
// warnings is walked to the end.
bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& error : m_Errors)
    {
        if (!error.warning)
            return true;
    }
    return false;
}

void ShaderErrors::RemoveUnkeptErrors()
{
    for (auto it = m_Errors.begin(); it != m_Errors.end();)
    {
        // erase returns the iterator after the removed record; advancing the erased one would be
        // undefined.
        if (!it->kept)
            it = m_Errors.erase(it);
        else
            ++it;
    }
}

namespace ShaderLang
{
// The array has no initializer of its own, and 0 is a real source, so -1 marks a target that
// nothing feeds.
ParserChannelBindings::ParserChannelBindings()
{
    for (int32_t& s : source)
        s = -1;
}

// Records which source feeds a target, and sets one bit for the target and one for the source. A
// refused pair changes none of the three fields.
void ParserChannelBindings::Bind(int32_t from, int32_t target, bool validate, ShaderErrors* errors)
{
    if (validate)
    {
        // Source 1 may go to target 2 but not to target 1, sources 3 to 7 may go to targets 3 to
        // 11, and targets 12 to 27 take any source. Target -1 passes the test but binds nothing
        // further down.
        const bool accepted = target == -1 || (target >= 12 && target <= 27) || (from == 0 && target == 0) || (from == 1 && target == 2) ||
                              (from == 2 && target == 1) || (from >= 3 && from <= 7 && target >= 3 && target <= 11);
        if (!accepted)
        {
            // Without a message target the pair is refused silently. Two numbers of at most 11
            // characters each bring the text to 52, which fits the buffer.
            if (errors != nullptr)
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", from, target);
                errors->AddError(message, 0, false, false);
            }
            return;
        }
    }
    // Targets come from the scanner's channel words (0 to 27); anything else binds nothing.
    if (target >= 0 && target < kParserChannelCount)
    {
        source[target] = from;
        boundTargets |= 1u << target;
    }
    // The mask keeps the shift below 32, so source -1 sets bit 31. The bit is set even when the
    // target was -1, so a source can be marked as used without feeding a target.
    usedSources |= 1u << (static_cast<uint32_t>(from) & 31u);
}

void ParserChannelBindings::Merge(const ParserChannelBindings& other)
{
    for (int target = 0; target < kParserChannelCount; ++target)
    {
        // Targets the other set leaves unbound keep their source here. usedSources only gains
        // bits: if target 3 had source 3 and the other set gives it source 4, source[3] becomes 4
        // and bits 3 and 4 are both set.
        if ((other.boundTargets & (1u << target)) == 0)
            continue;
        source[target] = other.source[target];
        boundTargets |= 1u << target;
        usedSources |= 1u << (static_cast<uint32_t>(other.source[target]) & 31u);
    }
}

namespace
{
ShaderValue ParserFixedValue(float value) { return ShaderValue{value, -1}; }

ShaderColorValue ParserFixedColor(float x, float y, float z, float w)
{
    return ShaderColorValue{ParserFixedValue(x), ParserFixedValue(y), ParserFixedValue(z), ParserFixedValue(w), -1};
}

// The id is filled in by RegisterPropertyName, so the value is read from that property at draw
// time and the 0 is only a placeholder.
ShaderValue ParserBuiltinValue(const char* name)
{
    ShaderValue value{0.0f, -1};
    RegisterPropertyName(&value.propertyID, name);
    return value;
}
} // namespace

// Gives the state a block has before its text changes anything. Members not named here, such as
// lighting, fogMode and gpuProgramID, take the initial values written in the struct.
ParserRenderState::ParserRenderState()
{
    zTest = ParserFixedValue(4);
    zWrite = ParserFixedValue(1);
    alphaTestFunction = alphaTestReference = shininess = ParserFixedValue(0);
    cull = ParserFixedValue(2);
    offsetFactor = offsetUnits = alphaToMask = ParserFixedValue(0);
    blendSrc = blendSrcAlpha = ParserFixedValue(1);
    blendDst = blendDstAlpha = ParserFixedValue(0);
    blendOpColor = blendOpAlpha = ParserFixedValue(0);
    colorMask = ParserFixedValue(15);
    color = diffuse = ambient = specular = emission = ParserFixedColor(0, 0, 0, 1);
    stencilPass = stencilFail = stencilZFail = ParserFixedValue(0);
    stencilPassFront = stencilFailFront = stencilZFailFront = ParserFixedValue(0);
    stencilPassBack = stencilFailBack = stencilZFailBack = ParserFixedValue(0);
    stencilCompare = stencilCompareFront = stencilCompareBack = ParserFixedValue(8);
    stencilReadMask = stencilWriteMask = ParserFixedValue(255);
    stencilRef = ParserFixedValue(0);
    // Fog is tied to built-in properties by default, so it follows the draw-time values until
    // something replaces these entries.
    fogStart = ParserBuiltinValue("quarn_FogStart");
    fogEnd = ParserBuiltinValue("quarn_FogEnd");
    fogDensity = ParserBuiltinValue("quarn_FogDensity");
    fogColor = ParserFixedColor(0, 0, 0, 0);
    // The colour is bound as a whole through vectorID; its four components keep propertyID -1.
    RegisterPropertyName(&fogColor.vectorID, "quarn_FogColor");
}

// The stack must not be empty, which ParseShaderText ensures by pushing its default state first.
// The copy shares nothing with the entry below, so changes made in an inner block do not reach the
// outer one. It is allocated with new and is freed with PopAndFree.
ParserState* ParserStateStack::PushCopyOfTop()
{
    ParserState* copy = new ParserState(*Top());
    m_States.push_back(copy);
    return copy;
}

// Hands the entry to the caller without freeing it. An empty stack gives null, which PopAndFree
// can delete without effect.
ParserState* ParserStateStack::Pop()
{
    if (m_States.empty())
        return nullptr;
    ParserState* top = m_States.back();
    m_States.pop_back();
    return top;
}

namespace
{
// Builds the part shared by all kinds and sorts the attributes: known words become flag bits, the
// others are kept as text in their order. The texts are copied, so the caller may free its token
// texts afterwards; neither pointer may be null.
ParserProperty MakeParserProperty(const char* name, const char* description, const ParserAttributeList& attributes, int32_t kind)
{
    // The order must follow the bits of ParserPropertyFlags, because the index is used as the
    // shift: "normal" matches index 3 and sets 1 << 3 = 8, kParserPropertyNormal. A new name also
    // needs the loop bound raised.
    static const char* const kFlagNames[] = {"HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma"};
    ParserProperty property;
    property.name = name;
    property.description = description;
    property.kind = kind;
    for (const std::string& attribute : attributes)
    {
        int match = -1;
        for (int i = 0; i < 6 && match < 0; ++i)
        {
            if (CompareCaseInsensitive(attribute.c_str(), kFlagNames[i]) == 0)
                match = i;
        }
        // A second spelling for the flag at index 5, "Gamma".
        if (match < 0 && CompareCaseInsensitive(attribute.c_str(), "sRGB") == 0)
            match = 5;
        if (match >= 0)
            property.flags |= 1u << match;
        else
            property.attributes.push_back(attribute);
    }
    return property;
}
} // namespace

void AddColorProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, const float vector[4])
{
    ParserProperty property = MakeParserProperty(name, description, attributes, kParserPropertyColor);
    // The size is taken from the member, which is an array of four floats; sizeof(vector) would
    // give the size of a pointer.
    std::memcpy(property.defaultValue, vector, sizeof(property.defaultValue));
    list.push_back(std::move(property));
}

void AddVectorProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, const float vector[4])
{
    ParserProperty property = MakeParserProperty(name, description, attributes, kParserPropertyVector);
    std::memcpy(property.defaultValue, vector, sizeof(property.defaultValue));
    list.push_back(std::move(property));
}

void AddFloatProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, float value)
{
    ParserProperty property = MakeParserProperty(name, description, attributes, kParserPropertyFloat);
    // The other three components stay 0.
    property.defaultValue[0] = value;
    list.push_back(std::move(property));
}

void AddRangeProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, float value,
                      float minimum, float maximum)
{
    ParserProperty property = MakeParserProperty(name, description, attributes, kParserPropertyRange);
    // The value comes first, then the limits: a value of 0.5 in the range 0 to 1 is stored as 0.5,
    // 0, 1, 0. The value is not clamped to the limits here.
    property.defaultValue[0] = value;
    property.defaultValue[1] = minimum;
    property.defaultValue[2] = maximum;
    list.push_back(std::move(property));
}

void AddTextureProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes,
                        const ParserTextureDefault& texture)
{
    ParserProperty property = MakeParserProperty(name, description, attributes, kParserPropertyTexture);
    // Only the texture fields are filled in; defaultValue stays at zeros.
    property.textureName = texture.textureName;
    property.textureDimension = texture.textureDimension;
    list.push_back(std::move(property));
}

ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

// The mask is emptied first, so calling this again does not add to the earlier set.
void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywords.Reset();
    for (const std::string& name : names)
    {
        const int32_t id = GetKeywordIndex(name);
        // The mask has room for ids below kMaxShaderKeywords, so any other id is passed over
        // without a message.
        if (id >= 0 && id < kMaxShaderKeywords)
            keywords.Set(id);
    }
}

// The new buffer becomes the last one, and vector and matrix parameters added from now on go into
// it. A buffer therefore has to be added before its own parameters, and the subprogram's own lists
// must be filled before the first buffer.
void ParserSubProgram::AddConstantBuffer(const char* name, int32_t size)
{
    ParserConstantBuffer buffer;
    buffer.name = name;
    buffer.size = size;
    constantBuffers.push_back(std::move(buffer));
}

// Uses the same record type as AddBufferParam but a separate list, so the two kinds stay apart.
void ParserSubProgram::AddBufferBinding(const char* name, int32_t index) { bufferBindings.push_back(ParserBufferParam{name, index}); }

void ParserSubProgram::AddVectorParam(int32_t type, int32_t index, int32_t dimension, const char* name)
{
    std::vector<ParserVectorParam>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    // The record's fields are in a different order from the arguments, and as the numbers are all
    // int32_t, a swapped pair would still compile.
    list.push_back(ParserVectorParam{name, type, index, dimension});
}

void ParserSubProgram::AddMatrixParam(int32_t type, int32_t index, const char* name, int32_t rows)
{
    std::vector<ParserMatrixParam>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back(ParserMatrixParam{name, type, index, rows});
}

// Texture parameters stay with the subprogram even when a constant buffer is open. Dimension and
// sampler change places between the arguments and the record.
void ParserSubProgram::AddTextureParam(int32_t index, const char* name, int32_t dimension, int32_t sampler)
{
    textureParams.push_back(ParserTextureParam{name, index, sampler, dimension});
}

void ParserSubProgram::AddBufferParam(int32_t index, const char* name) { bufferParams.push_back(ParserBufferParam{name, index}); }

// The program owns its subprograms through plain pointers; copying is deleted in the header so
// that two programs cannot free the same ones.
ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* subProgram : subPrograms)
        delete subProgram;
}

// Stages without a program hold null, which delete ignores.
ParserPass::~ParserPass()
{
    for (ParserProgram* program : programs)
        delete program;
}

// Passes of the three kinds are deleted through their base type, which works because
// ParserBasePass has a virtual destructor.
ParserSubShader::~ParserSubShader()
{
    for (ParserBasePass* pass : passes)
        delete pass;
}

// Deleting the shader frees the whole tree, from subshaders through passes and programs to
// subprograms. ParseShaderText relies on this to drop a half-built tree after a failed parse.
ParserShader::~ParserShader()
{
    for (ParserSubShader* subShader : subShaders)
        delete subShader;
}
} // namespace ShaderLang
