#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Shaders/PassState.h"

class Shader;
class ShaderTexture;
class TextureCombiners;
struct GlobalShaderState;

// The shaders a shader's fallback and dependency names resolved to (a Shader's m_Dependencies).
using ShaderDependencyList = std::vector<PPtr<Shader>>;

namespace ShaderLang
{
class PropertySheet;
class TextureProperty;

enum PassKind : int32_t
{
    kPassNormal = 0,
    kPassUse = 1, // only in the parse tree
    kPassGrab = 2,
};

// Light modes, indices into the light-mode name table.
enum LightMode : int32_t
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrepassBase,
    kLightModePrepassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeDeferred,
    kLightModeMeta,
    kLightModeCount
};
// The rendering path a light mode serves, 5 for none.
int LightModeRenderPath(int lightMode);
constexpr int kRenderPathCount = 5;

// One pass, shared by the subshaders that hold it through its reference count.
class Pass
{
public:
    explicit Pass(PassKind passKind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++refCount; }
    // At zero the pass and what it owns go, the combiner state through the device.
    void Release();
    void ResolveLightMode();

    bool IsSupported(const PropertySheet* properties);
    void UpdateChannelBindings(const PropertySheet* properties);
    // Draw set-up: the channel bindings to draw with (null for a grab pass).
    const ChannelAssigns* ApplyPass(uint32_t key, const PropertySheet* materialSheet, const PropertySheet* blockSheet, Shader* shader);
    uint32_t ComputeStateHash(const ShaderKeywordMask& keywords, const PropertySheet* materialSheet, const PropertySheet* globalSheet);

    PassState state;
    ChannelAssigns channels;
    std::string name;
    PassKind kind;
    std::vector<TextureCombinerStage> combiners;
    TextureCombiners* combinerState = nullptr;
    int32_t refCount = 1;
    int32_t lightMode = kLightModeAlways;
    bool requiresSoftVegetation = false;
    ParserTagMap tags;
    int32_t grabTextureName = -1;
    PropertyUsage usage;

private:
    ~Pass();
    void ApplyGrabPass();
};

class SubShader
{
public:
    SubShader() = default;
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Shares every pass of the other (one reference each) with its tags, LOD and shadow data.
    void CopyFrom(const SubShader& other);
    void InsertPassAtFront(Pass* pass);
    // Appends, with a reference each, every pass of the source named exactly so; returns how many.
    int AppendPassesNamed(const SubShader& source, const std::string& passName);
    void UpdatePassChannels(const PropertySheet* sheet);
    // Removes the passes the device cannot draw; false when the whole subshader cannot run.
    bool RemoveUnsupportedPasses(const PropertySheet* properties, bool& shadowPassKept);
    void Classify();
    int32_t GetTag(int32_t tagName) const;

    std::vector<Pass*> passes;
    int32_t validPassCount = 0;
    ParserTagMap tags;
    int32_t lod = 0;
    uint32_t renderPathMask = 0;
    bool classicPath = false;
    bool hasForwardAdd = false;
    bool forwardAddShadows = false;
    bool onlyShadowPassesLeft = false;
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t queue = -1;
};

// A parsed shader: its subshaders (the fallback's appended), the choice among them, and the
// shader-wide values.
class RuntimeShader
{
public:
    RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;
    ~RuntimeShader();

    void ChooseSubShaders();
    int32_t GetTag(int32_t tagName, bool activeOnly) const;
    int32_t GetSubShaderQueue(int index) const;
    // A new sheet with the defaults; the caller owns it.
    PropertySheet* CreatePropertySheet() const;
    void ResolveFallback(ShaderDependencyList& dependencies, bool baked);
    void ResolveDependencies(ShaderDependencyList& dependencies, bool baked);
    void RemoveUnsupportedSubShaders();
    void PrepareDeviceStates(uint32_t key, const PropertySheet* materialSheet, const PropertySheet* globalSheet);

    SubShader* GetActiveSubShader() const
    {
        return activeSubShader >= 0 && static_cast<size_t>(activeSubShader) < subShaders.size() ? subShaders[static_cast<size_t>(activeSubShader)]
                                                                                                  : nullptr;
    }

    std::vector<SubShader*> subShaders;
    int32_t bestSubShader[kRenderPathCount] = {-1, -1, -1, -1, -1};
    int32_t activeSubShader = 0;
    int32_t renderQueue = 2000;
    int32_t maximumLOD = -1;
    bool ignoreProjector = false;
    int32_t batchingMode = 0;
    bool classicPath = false;
    std::vector<int32_t> fixedStateProperties;
    PropertySheet* defaultSheet = nullptr;
    std::string fallbackName;
    std::string customEditorName;
    std::vector<std::pair<std::string, std::string>> dependencies;
};

bool IsShadowPass(const Pass& pass);
} // namespace ShaderLang

// A queue name ("Geometry", "Transparent+1", ...) as its number; false for anything else.
bool ParseRenderQueue(const char* text, int32_t& value);
bool TextureStageDimensionSupported(const TextureCombinerStage& combiner, int dimension);
// The source kind of a fixed-function stage's texture property: the dimension of the texture the
// sheet (or, for a built-in id, the device's built-in textures) gives it; -1 when neither has it.
int FindCombinerSource(const ShaderLang::PropertySheet* sheet, int32_t propertyID);
uint32_t ComputePropertyValuesHash(const std::vector<int32_t>& ids, const ShaderLang::PropertySheet* materialSheet,
                                   const ShaderLang::PropertySheet* globalSheet);
// The texture property a program's texture parameter binds.
ShaderLang::TextureProperty* LookupTextureParameter(const GpuProgramParameters::TextureParameter& parameter,
                                                    const ShaderLang::PropertySheet* materialSheet,
                                                    const ShaderLang::PropertySheet* blockSheet);

// What grab passes need of cameras and render textures; the camera area installs it.
class GrabPassBackend
{
public:
    struct Target
    {
        int width = 0;  // the active render texture's, else the camera's pixel rectangle rounded
        int height = 0;
        bool hdr = false;
    };
    // False without a current camera.
    virtual bool GetGrabTarget(Target& target) = 0;
    // A temporary render texture named "GrabPass Temp", or null when none can be had.
    virtual ShaderTexture* GetTemporary(int width, int height, int format) = 0;
    virtual void ReleaseTemporary(ShaderTexture* texture) = 0;
    // Copies the camera's viewport, snapped to pixels, of the current target into the texture.
    virtual void CopyScreen(ShaderTexture* texture) = 0;
    virtual void SetFilterMode(ShaderTexture* texture, int filterMode) = 0;

protected:
    ~GrabPassBackend() = default;
};
void SetGrabPassBackend(GrabPassBackend* backend);
GrabPassBackend* GetGrabPassBackend();
// Returns every grab texture to the pool and empties the cache (end of a camera's render).
void ReleaseGrabTextures();
// Empties the cache without returning the textures (they are already gone).
void ForgetGrabTextures();
