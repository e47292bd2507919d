#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"

// The parse tree of the shader description language and the messages of a parse. ParseShaderText
// turns a shader's text into one ShaderLang::ParserShader; the builder of the run-time shader reads
// it and destroys it. Nothing in the tree points back into the text.

// A render-state value: fixed (propertyID -1) or read at draw time from a float property.
struct ShaderValue
{
    float value = 0.0f;
    int32_t propertyID = -1;
};

// Four components and, when the colour comes from a vector property, its id (-1 otherwise).
struct ShaderColorValue
{
    ShaderValue x, y, z, w;
    int32_t vectorID = -1;
};

struct ShaderError
{
    std::string message;
    std::string details;
    std::string platform;
    int32_t platformNumber = -1;
    int32_t line = 0;
    bool warning = false;
    bool kept = false;
};

// The messages of the front end and the builder, errors before warnings, then by platform, line,
// platform number and message. A record equal in those keys to one already held is dropped.
class ShaderErrors
{
public:
    struct Order
    {
        bool operator()(const ShaderError& a, const ShaderError& b) const;
    };
    using Container = std::set<ShaderError, Order>;

    void AddError(const std::string& message, int32_t line, bool warning, bool kept = false);
    bool HasErrors() const;
    void RemoveUnkeptErrors();
    void Clear() { m_Errors.clear(); }
    const Container& GetErrors() const { return m_Errors; }
    size_t Size() const { return m_Errors.size(); }

private:
    Container m_Errors;
};

enum ParserProgramStage : int32_t
{
    kParserProgramNone = 0,
    kParserProgramVertex = 1,
    kParserProgramFragment = 2,
    kParserProgramGeometry = 3,
    kParserProgramHull = 4,
    kParserProgramDomain = 5,
    kParserProgramStageCount = 6
};

enum ParserPropertyKind : int32_t
{
    kParserPropertyColor = 0,
    kParserPropertyVector = 1,
    kParserPropertyFloat = 2,
    kParserPropertyRange = 3,
    kParserPropertyTexture = 4
};

enum ParserPropertyFlags : uint32_t
{
    kParserPropertyHideInInspector = 1u << 0,
    kParserPropertyPerRendererData = 1u << 1,
    kParserPropertyNoScaleOffset = 1u << 2,
    kParserPropertyNormal = 1u << 3,
    kParserPropertyHDR = 1u << 4,
    kParserPropertyGamma = 1u << 5
};

// Second source in bits 0-7, operation in bits 8-15, first source in bits 16-23, scale in 24-31.
using ParserCombinerCode = uint32_t;
constexpr ParserCombinerCode kDefaultColorCombiner = 0x01010000u;
constexpr ParserCombinerCode kDefaultAlphaCombiner = 0x01050004u;

// Tag-name id to tag-value id (ids of the shader tag registry).
using ParserTagMap = std::map<int32_t, int32_t>;

namespace ShaderLang
{
constexpr int kParserChannelCount = 28;

struct ParserChannelBindings
{
    ParserChannelBindings();

    // Binds source to target; with validate, a pair the vertex layout cannot carry adds
    // "Invalid channel binding (source to target)" to errors and binds nothing.
    void Bind(int32_t source, int32_t target, bool validate, ShaderErrors* errors);
    // Each bound target of the other set overwrites this one's.
    void Merge(const ParserChannelBindings& other);

    int32_t source[kParserChannelCount];
    uint32_t boundTargets = 0;
    uint32_t usedSources = 0;
};

struct ParserRenderState
{
    ParserRenderState();

    ShaderValue zTest, zWrite, alphaTestFunction, alphaTestReference, shininess, cull, offsetFactor, offsetUnits;
    bool lighting = false;
    ShaderValue alphaToMask;
    ShaderValue blendSrc, blendDst, blendSrcAlpha, blendDstAlpha;
    ShaderValue blendOpColor, blendOpAlpha;
    ShaderValue colorMask;
    ShaderColorValue color;
    ShaderColorValue diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    ShaderValue stencilPass, stencilFail, stencilZFail, stencilCompare;
    ShaderValue stencilPassFront, stencilFailFront, stencilZFailFront, stencilCompareFront;
    ShaderValue stencilPassBack, stencilFailBack, stencilZFailBack, stencilCompareBack;
    ShaderValue stencilReadMask, stencilWriteMask, stencilRef;
    ShaderValue fogStart, fogEnd, fogDensity;
    ShaderColorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    int32_t colorMaterial = 0;
    ParserChannelBindings channelBindings;
};

struct ParserState
{
    std::string name;
    ParserRenderState renderState;
    ParserTagMap tags;
    int32_t lod = 0;
};

// The parser's stack of block states; the entries are owned by whoever pushes them.
class ParserStateStack
{
public:
    void Push(ParserState* state) { m_States.push_back(state); }
    // Pushes a new copy of the top entry and returns it.
    ParserState* PushCopyOfTop();
    ParserState* Top() const { return m_States.empty() ? nullptr : m_States.back(); }
    ParserState* Pop();
    void PopAndFree() { delete Pop(); }
    size_t Size() const { return m_States.size(); }
    void Clear() { m_States.clear(); }

private:
    std::vector<ParserState*> m_States;
};

struct ParserProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    int32_t kind = kParserPropertyColor;
    uint32_t flags = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    std::string textureName;
    int32_t textureDimension = 5;
};

struct ParserTextureDefault
{
    std::string textureName;
    int32_t textureDimension = 5;
};

using ParserPropertyList = std::vector<ParserProperty>;
using ParserAttributeList = std::vector<std::string>;

// Each appends one property built from the name, description and attribute texts.
void AddColorProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, const float vector[4]);
void AddVectorProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, const float vector[4]);
void AddFloatProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, float value);
void AddRangeProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes, float value,
                      float minimum, float maximum);
void AddTextureProperty(ParserPropertyList& list, const char* name, const char* description, const ParserAttributeList& attributes,
                        const ParserTextureDefault& texture);

struct ParserTextureStage
{
    int32_t texture = -1;
    ParserCombinerCode colorCombiner = kDefaultColorCombiner;
    ParserCombinerCode alphaCombiner = kDefaultAlphaCombiner;
    ShaderColorValue constantColor = {{0, -1}, {0, -1}, {0, -1}, {0, -1}, -1};
    bool hasConstantColor = false;
    bool usesLightmapMatrix = false;
};

struct ParserVectorParam
{
    std::string name;
    int32_t type = 0;
    int32_t index = 0;
    int32_t dimension = 0;
};

struct ParserMatrixParam
{
    std::string name;
    int32_t type = 0;
    int32_t index = 0;
    int32_t rows = 0;
};

struct ParserTextureParam
{
    std::string name;
    int32_t index = 0;
    int32_t sampler = 0;
    int32_t dimension = 0;
};

struct ParserBufferParam
{
    std::string name;
    int32_t index = 0;
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserVectorParam> vectorParams;
    int32_t size = 0;
};

struct ParserSubProgram
{
    ParserSubProgram();

    // Replaces the keyword mask with the listed keywords; a name the registry cannot hold is skipped.
    void SetKeywords(const std::vector<std::string>& names);
    void AddConstantBuffer(const char* name, int32_t size);
    void AddBufferBinding(const char* name, int32_t index);
    // Into the last constant buffer when there is one, else into the subprogram's own list.
    void AddVectorParam(int32_t type, int32_t index, int32_t dimension, const char* name);
    void AddMatrixParam(int32_t type, int32_t index, const char* name, int32_t rows);
    void AddTextureParam(int32_t index, const char* name, int32_t dimension, int32_t sampler);
    void AddBufferParam(int32_t index, const char* name);

    std::string text;
    ParserChannelBindings channelBindings;
    ShaderKeywordMask keywords;
    std::vector<ParserVectorParam> vectorParams;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserBufferParam> bufferParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserBufferParam> bufferBindings;
};

struct ParserProgram
{
    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();

    std::vector<ParserSubProgram*> subPrograms;
};

enum ParserPassKind : int32_t
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2
};

struct ParserBasePass
{
    explicit ParserBasePass(int32_t passKind) : kind(passKind) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;

    int32_t kind;
};

struct ParserPass : ParserBasePass
{
    ParserPass() : ParserBasePass(kParserPassNormal) {}
    ~ParserPass() override;

    std::string name;
    ParserRenderState state;
    ParserTagMap tags;
    int32_t lod = 0;
    std::vector<ParserTextureStage> textureStages;
    ParserProgram* programs[kParserProgramStageCount] = {};
};

struct ParserUsePass : ParserBasePass
{
    ParserUsePass() : ParserBasePass(kParserPassUse) {}
    std::string path;
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    std::string name;
    std::string textureName;
    ParserTagMap tags;
};

struct ParserSubShader
{
    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();

    std::vector<ParserBasePass*> passes;
    ParserTagMap tags;
    int32_t lod = 0;
};

struct ParserShader
{
    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();

    ParserPropertyList properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};
} // namespace ShaderLang

// Parses one shader text. Null after a syntax error or when the parse stack is exhausted; the
// reasons are in errors. Errors that let the parse go on (program and binding errors) are in errors
// too: the caller tests ShaderErrors::HasErrors. Main thread, one parse at a time.
ShaderLang::ParserShader* ParseShaderText(const char* text, size_t length, int32_t rendererKind, ShaderErrors& errors);

// The name of the shader last read by ParseShaderText ("" before any).
const std::string& GetCurrentShaderName();

// True when a compiled SubProgram whose platform string is given is not for the renderer kind.
bool ShouldSkipSubProgram(int32_t rendererKind, const char* platform);

// The shader tag registry: strings (tag names and values alike) to ids in registration order,
// matched without regard to ASCII letter case; the twelve built-ins come first with ids 0 to 11.
constexpr int32_t kShaderTagLightMode = 0;
constexpr int32_t kShaderTagShadowCaster = 1;
constexpr int32_t kShaderTagShadowCollector = 2;
constexpr int32_t kShaderTagQueue = 7;
int32_t ShaderTagNameToID(const char* name);
inline int32_t ShaderTagNameToID(const std::string& name) { return ShaderTagNameToID(name.c_str()); }
std::string ShaderTagIDToName(int32_t id);
void InitializeShaderTags();
void CleanupShaderTags();

// The front end's start-up and clean-up (run by the engine's start-up list).
void InitializeShaderLangParser();
void CleanupShaderLangParser();
