/*
 * Chooses which subshader of a parsed shader serves each rendering path and reads the queue,
 * projector and batching values from the tags of the active one. Passes are shared between
 * subshaders by reference count, while each subshader belongs to one RuntimeShader.
 * ResolveFallback has to run before ResolveDependencies, which drops unsupported subshaders and
 * prepares the passes that stay, so that the appended subshaders are treated too. ChooseSubShaders
 * then works on the list that is left, and has to run again when that list or a LOD limit changes.
 */
#include "Runtime/Shaders/RuntimeShader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Kept in the order of the LightMode enum, because ResolveLightMode stores the index of the
// matching name as the mode.
const char* const kLightModeNames[ShaderLang::kLightModeCount] = {"ALWAYS",     "VERTEX",      "VERTEXLM",      "VERTEXLMRGBM",
                                                                  "FORWARDBASE", "FORWARDADD", "PREPASSBASE",   "PREPASSFINAL",
                                                                  "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META"};

struct RenderQueueName
{
    const char* name;
    int32_t value;
};
// No name here is the beginning of another, so at most one entry can match a text and the order of
// the entries does not matter.
const RenderQueueName kRenderQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};

std::string RuntimeShaderTagText(int32_t id) { return ShaderTagIDToName(id); }

void ReportUndefinedQueue(const std::string& text)
{
    ReportMessage(("Undefined Queue: '" + text + "'").c_str(), 0, "", __LINE__, kLogModeError, 0);
}
} // namespace

// Matches the start of the text against the queue names, then reads what follows as a signed
// offset: "Transparent+1" gives 3000 + 1 = 3001 and "geometry-10" gives 1990. The value is written
// only on success, so a caller's preset default survives a failure.
bool ParseRenderQueue(const char* text, int32_t& value)
{
    if (text == nullptr)
        return false;
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const RenderQueueName& queue : kRenderQueueNames)
    {
        const size_t length = std::strlen(queue.name);
        if (upper.size() < length || upper.compare(0, length, queue.name) != 0)
            continue;
        if (upper.size() == length)
        {
            value = queue.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an older ERANGE would otherwise
        // reject a good offset.
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // No digits were read, as in "GeometryLate", so the text is not this queue.
        if (end == rest)
            continue;
        // Offsets that would leave the 32-bit range are not queues.
        if (errno == ERANGE || offset > 1000000000L || offset < -1000000000L)
            continue;
        value = queue.value + static_cast<int32_t>(offset);
        return true;
    }
    return false;
}

// Hashes the raw bytes of the floats in the order of the ids, so the same ids in another order
// generally give another hash. An id found in neither sheet still contributes its default value.
uint32_t ComputePropertyValuesHash(const std::vector<int32_t>& ids, const ShaderLang::PropertySheet* materialSheet,
                                   const ShaderLang::PropertySheet* globalSheet)
{
    if (ids.empty())
        return 0;
    std::vector<float> values(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        int source = 0;
        values[i] = *ShaderLang::PropertySheet::FindFloat(materialSheet, globalSheet, ids[i], &source);
    }
    return MurmurHash2A(values.data(), static_cast<uint32_t>(values.size() * sizeof(float)), kMurmurHash2ASeed);
}

namespace ShaderLang
{
// Results 0 to 4 index bestSubShader and are the bit numbers in renderPathMask. The 5 for modes
// such as Always, the shadow modes and Meta equals kRenderPathCount, so it must not be used as an
// index.
int LightModeRenderPath(int lightMode)
{
    switch (lightMode)
    {
    case kLightModeVertex: return 0;
    case kLightModeVertexLM:
    case kLightModeVertexLMRGBM: return 1;
    case kLightModeForwardBase:
    case kLightModeForwardAdd: return 2;
    case kLightModePrepassBase:
    case kLightModePrepassFinal: return 3;
    case kLightModeDeferred: return 4;
    default: return 5;
    }
}

// Reads the tag and not lightMode, so the answer does not depend on ResolveLightMode having run.
bool IsShadowPass(const Pass& pass)
{
    const auto found = pass.tags.find(kShaderTagLightMode);
    return found != pass.tags.end() && (found->second == kShaderTagShadowCaster || found->second == kShaderTagShadowCollector);
}

Pass::Pass(PassKind passKind) : kind(passKind) {}

Pass::~Pass()
{
    // The device that made the combiner state has to delete it; a plain delete is left for when no
    // device exists any more.
    if (combinerState != nullptr)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteTextureCombiners(combinerState);
        else
            delete combinerState;
    }
}

// A pass starts with one reference, its creator's. The pass may be gone when this returns, so the
// caller must not touch it afterwards.
void Pass::Release()
{
    if (--refCount == 0)
        delete this;
}

// Needs the tags and the lighting state to be filled in already. Without a light mode tag, a pass
// with lighting on counts as Vertex and one without as Always; an unknown name is reported and
// becomes Always.
void Pass::ResolveLightMode()
{
    const auto tag = tags.find(kShaderTagLightMode);
    if (tag == tags.end())
        lightMode = state.lighting ? kLightModeVertex : kLightModeAlways;
    else
    {
        const std::string value = ShaderTagIDToName(tag->second);
        lightMode = -1;
        for (int i = 0; i < kLightModeCount; ++i)
            if (CompareCaseInsensitive(value, kLightModeNames[i]) == 0)
            {
                lightMode = i;
                break;
            }
        if (lightMode < 0)
        {
            ReportMessage(("Invalid lightMode: " + value).c_str(), 0, "", __LINE__, kLogModeError, 0);
            lightMode = kLightModeAlways;
        }
    }
    requiresSoftVegetation = false;
    const auto options = tags.find(ShaderTagNameToID("REQUIREOPTIONS"));
    if (options != tags.end())
    {
        std::string upper = ShaderTagIDToName(options->second);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        // A substring search, so the option may stand among others in the tag's text.
        requiresSoftVegetation = upper.find("SOFTVEGETATION") != std::string::npos;
    }
}

SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

// The old references are dropped before the new ones are taken, so the other must be a different
// subshader.
void SubShader::CopyFrom(const SubShader& other)
{
    for (Pass* pass : passes)
        pass->Release();
    passes = other.passes;
    for (Pass* pass : passes)
        pass->AddRef();
    validPassCount = static_cast<int32_t>(passes.size());
    tags = other.tags;
    lod = other.lod;
    castsShadows = other.castsShadows;
    shadowCasterPass = other.shadowCasterPass;
    // Classification results are not copied; Classify works them out again for this subshader. A
    // queue of -1 makes GetSubShaderQueue answer with the shader's queue.
    renderPathMask = 0;
    classicPath = hasForwardAdd = forwardAddShadows = onlyShadowPassesLeft = false;
    queue = -1;
}

// Takes a reference of its own; the caller keeps the one it had.
void SubShader::InsertPassAtFront(Pass* pass)
{
    pass->AddRef();
    passes.insert(passes.begin(), pass);
    ++validPassCount;
}

// The source must be a different subshader, since push_back may move the vector the loop is
// walking.
int SubShader::AppendPassesNamed(const SubShader& source, const std::string& passName)
{
    int appended = 0;
    for (Pass* pass : source.passes)
    {
        if (pass->name != passName)
            continue;
        pass->AddRef();
        passes.push_back(pass);
        ++appended;
    }
    return appended;
}

void SubShader::UpdatePassChannels(const PropertySheet* sheet)
{
    for (Pass* pass : passes)
        pass->UpdateChannelBindings(sheet);
}

int32_t SubShader::GetTag(int32_t tagName) const
{
    const auto found = tags.find(tagName);
    return found != tags.end() ? found->second : -1;
}

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    if (defaultSheet != nullptr)
        defaultSheet->DropReference();
    for (SubShader* subShader : subShaders)
        delete subShader;
}

// For each path the first subshader in list order that has a valid pass, fits the LOD limit and
// carries the path's mask bit wins. Fallback subshaders sit at the end of the list, so they are
// reached only after the shader's own.
void RuntimeShader::ChooseSubShaders()
{
    classicPath = false;
    for (SubShader* subShader : subShaders)
    {
        subShader->Classify();
        classicPath = classicPath || subShader->classicPath;
    }
    // A maximumLOD of -1 means the shader has no limit of its own and follows the global one.
    const int32_t limit = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    activeSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        bestSubShader[path] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
        {
            const SubShader& subShader = *subShaders[i];
            if (subShader.validPassCount < 1 || subShader.lod > limit)
                continue;
            // The first usable subshader becomes the active one even if it serves no path.
            if (activeSubShader == -1)
                activeSubShader = static_cast<int32_t>(i);
            if ((subShader.renderPathMask & (1u << path)) != 0)
            {
                bestSubShader[path] = static_cast<int32_t>(i);
                break;
            }
        }
        // A later path does not take a subshader that comes after one an earlier path chose.
        if (path >= 2 && bestSubShader[path] != -1)
            for (int earlier = 0; earlier < path; ++earlier)
                if (bestSubShader[earlier] != -1 && bestSubShader[earlier] < bestSubShader[path])
                {
                    bestSubShader[path] = -1;
                    break;
                }
    }
    // With nothing usable the first subshader stands in; for an empty list GetActiveSubShader
    // still returns null.
    if (activeSubShader == -1)
        activeSubShader = 0;

    static const int32_t disableBatchingTag = ShaderTagNameToID("DisableBatching");
    static const int32_t trueValue = ShaderTagNameToID("true");
    static const int32_t lodFadingValue = ShaderTagNameToID("LodFading");
    // Reset before the null check, so a repeated choice keeps nothing from the previous active
    // subshader.
    renderQueue = 2000;
    ignoreProjector = false;
    batchingMode = 0;
    const SubShader* active = GetActiveSubShader();
    if (active == nullptr)
        return;
    const int32_t queueTag = active->GetTag(kShaderTagQueue);
    if (queueTag != -1)
    {
        const std::string text = RuntimeShaderTagText(queueTag);
        int32_t value = 2000;
        if (ParseRenderQueue(text.c_str(), value))
            renderQueue = value;
        else
            ReportUndefinedQueue(text);
    }
    ignoreProjector = active->GetTag(ShaderTagNameToID("IGNOREPROJECTOR")) == trueValue;
    const int32_t batching = active->GetTag(disableBatchingTag);
    if (batching == trueValue)
        batchingMode = 1;
    else if (batching == lodFadingValue)
        batchingMode = 2;
}

// Without activeOnly the first subshader that has the tag answers, whether or not it could be
// chosen.
int32_t RuntimeShader::GetTag(int32_t tagName, bool activeOnly) const
{
    if (activeOnly)
    {
        const SubShader* active = GetActiveSubShader();
        return active != nullptr ? active->GetTag(tagName) : -1;
    }
    for (const SubShader* subShader : subShaders)
    {
        const int32_t value = subShader->GetTag(tagName);
        if (value != -1)
            return value;
    }
    return -1;
}

int32_t RuntimeShader::GetSubShaderQueue(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= subShaders.size())
        return renderQueue;
    const int32_t own = subShaders[static_cast<size_t>(index)]->queue;
    return own != -1 ? own : renderQueue;
}

// The defaults are copied into the new sheet, so a caller changing its values leaves defaultSheet
// as it was.
PropertySheet* RuntimeShader::CreatePropertySheet() const
{
    if (defaultSheet == nullptr)
        return NewThreadShared<PropertySheet>(kMemShader);
    return NewThreadShared<PropertySheet>(kMemShader, *defaultSheet);
}

// Failing to find the fallback is only logged and leaves the subshader list unchanged.
void RuntimeShader::ResolveFallback(ShaderDependencyList& dependencyList, bool baked)
{
    if (fallbackName.empty())
        return;
    const std::string parsedName = EscapeStoredText(GetCurrentShaderName());
    Shader* fallback = FindShaderForDependency(fallbackName, dependencyList, baked);
    if (fallback == nullptr)
    {
        LogPrintf("Shader '%s': fallback shader '%s' not found\n", parsedName.c_str(), EscapeStoredText(fallbackName).c_str());
        return;
    }
    const RuntimeShader* other = fallback->GetRuntimeShader();
    if (other == nullptr)
    {
        LogPrintf("Shader '%s': failed to set fallback shader '%s'\n", parsedName.c_str(), EscapeStoredText(fallbackName).c_str());
        return;
    }
    // The fallback may be this very object when a shader names itself through a dependency chain;
    // copy its list first so that appending does not walk what it grows.
    const std::vector<SubShader*> source = other->subShaders;
    subShaders.reserve(subShaders.size() + source.size());
    for (const SubShader* subShader : source)
    {
        // Each RuntimeShader deletes its own subshaders, so the fallback's cannot be held
        // directly; the copy shares only their passes.
        SubShader* copy = new SubShader;
        copy->CopyFrom(*subShader);
        subShaders.push_back(copy);
    }
}

void RuntimeShader::ResolveDependencies(ShaderDependencyList& dependencyList, bool baked)
{
    const std::string parsedName = EscapeStoredText(GetCurrentShaderName());
    for (const auto& [key, shaderName] : dependencies)
    {
        if (FindShaderForDependency(shaderName, dependencyList, baked) == nullptr)
            LogPrintf("Shader '%s': dependency '%s' shader '%s' not found\n", parsedName.c_str(), EscapeStoredText(key).c_str(), EscapeStoredText(shaderName).c_str());
    }
    // Done before the loop so that channel bindings and used properties are gathered only from
    // passes that remain.
    RemoveUnsupportedSubShaders();
    for (SubShader* subShader : subShaders)
    {
        subShader->UpdatePassChannels(defaultSheet);
        for (Pass* pass : subShader->passes)
            pass->state.CollectUsedProperties(defaultSheet, fixedStateProperties);
    }
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    bool shadowPassKept = false;
    // Walking backwards keeps the indices still to visit valid after an erase. It also carries
    // shadowPassKept from later subshaders, the fallback's among them, to earlier ones.
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses(defaultSheet, shadowPassKept))
            continue;
        delete subShaders[i];
        subShaders.erase(subShaders.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Covers the passes of every subshader, not just the active one, for the given key.
void RuntimeShader::PrepareDeviceStates(uint32_t key, const PropertySheet* materialSheet, const PropertySheet* globalSheet)
{
    for (SubShader* subShader : subShaders)
        for (Pass* pass : subShader->passes)
            pass->state.GetDeviceStates(key, materialSheet, globalSheet);
}
} // namespace ShaderLang
