// What of a built shader the device can draw: pass removal per subshader, and the per-subshader
// summary the subshader choice reads.
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
void SubShaderSupportWarn(const char* format, const char* passName = nullptr)
{
    LogPrintf("WARNING: Shader ");
    const std::string shaderName = EscapeStoredText(GetCurrentShaderName());
    if (passName != nullptr)
        LogPrintf(format, shaderName.c_str(), EscapeStoredText(passName).c_str());
    else
        LogPrintf(format, shaderName.c_str());
}

constexpr int32_t kSubShaderTagVertex = 3;
constexpr int32_t kSubShaderTagVertexLM = 4;
constexpr int32_t kSubShaderTagVertexLMRGBM = 5;
constexpr int32_t kSubShaderTagTrue = 6;
constexpr int32_t kSubShaderTagForceNoShadowCasting = 9;
constexpr int32_t kSubShaderTagShadowSupport = 11;
} // namespace

bool TextureStageDimensionSupported(const TextureCombinerStage&, int dimension)
{
    return dimension != 3 || GetGraphicsCaps().has3DTexturesInCombiners;
}

int FindCombinerSource(const ShaderLang::PropertySheet* sheet, int32_t propertyID)
{
    int source = kPropertySourceMissing;
    const ShaderLang::TextureProperty* property =
        ShaderLang::PropertySheet::FindTexture(sheet, nullptr, propertyID, kTexDimAny, &source);
    // Dimensions start at 0, so -1 for a missing or unset source cannot be mistaken for one.
    if (property == nullptr || source == kPropertySourceMissing || source == kPropertySourceUnset)
        return -1;
    return property->currentDimension;
}

namespace ShaderLang
{
// Goes over the passes once, keeping the supported ones and treating the rest by kind, then drops
// whole render paths that lost a pass. False rejects the subshader, and some passes may already be
// gone by then. shadowPassKept is read as well as written, so one flag handed to successive calls
// carries the answer along.
bool SubShader::RemoveUnsupportedPasses(const PropertySheet* properties, bool& shadowPassKept)
{
    if (passes.empty())
    {
        SubShaderSupportWarn("Unsupported: '%s' - All passes removed\n");
        return false;
    }
    bool removedAny = false;
    uint32_t removedPaths = 0;
    // Gives up the list's reference and lowers the valid count with it. The next pass moves into
    // the freed index, so the loops must not advance after a removal.
    auto removeAt = [this](size_t index) {
        passes[index]->Release();
        passes.erase(passes.begin() + static_cast<std::ptrdiff_t>(index));
        --validPassCount;
    };
    for (size_t i = 0; i < passes.size();)
    {
        Pass& pass = *passes[i];
        // Has to come first, because the light mode is read further down, in the second sweep and
        // again by Classify.
        pass.ResolveLightMode();
        const bool shadow = IsShadowPass(pass);
        if (pass.IsSupported(properties))
        {
            shadowPassKept = shadowPassKept || shadow;
            ++i;
            continue;
        }
        if (shadow)
        {
            // One unsupported shadow pass per shader is tolerated; it no longer counts.
            if (shadowPassKept)
                return false;
            --validPassCount;
            shadowPassKept = true;
            ++i;
            continue;
        }
        const auto tag = pass.tags.find(kShaderTagLightMode);
        const int32_t value = tag != pass.tags.end() ? tag->second : -1;
        // Dropped without a warning and without marking removedAny or a render path, so its loss
        // does not count against the subshader unless no pass is left.
        if (value == kSubShaderTagVertexLMRGBM)
        {
            removeAt(i);
            continue;
        }
        // -1 means the pass has no light mode tag. With fixed function the whole subshader is
        // refused; without it only the pass goes, and removedAny triggers the check of what
        // remains.
        if (value == -1 || value == kSubShaderTagVertex || value == kSubShaderTagVertexLM)
        {
            if (GetGraphicsCaps().hasFixedFunction)
                return false;
            SubShaderSupportWarn("Unsupported: '%s' - Pass '%s' removed.\n", pass.name.c_str());
            removeAt(i);
            removedAny = true;
            continue;
        }
        removedPaths |= 1u << LightModeRenderPath(pass.lightMode);
        removeAt(i);
    }
    if (removedPaths != 0)
    {
        // A path that lost one pass loses its supported ones too: with path 2 marked the mask is
        // 4, and each pass whose mode maps to path 2 goes.
        for (size_t i = 0; i < passes.size();)
        {
            if ((removedPaths & (1u << LightModeRenderPath(passes[i]->lightMode))) != 0)
                removeAt(i);
            else
                ++i;
        }
    }
    if (passes.empty())
    {
        SubShaderSupportWarn("Unsupported: '%s' - All passes removed\n");
        return false;
    }
    // Set only by the branch for untagged and vertex passes; a subshader that lost other paths is
    // accepted with what remains.
    if (!removedAny)
        return true;
    for (const Pass* pass : passes)
    {
        if (!IsShadowPass(*pass))
        {
            SubShaderSupportWarn("Unsupported: '%s' - Has unsupported passes\n");
            return false;
        }
    }
    onlyShadowPassesLeft = true;
    return true;
}

void SubShader::Classify()
{
    renderPathMask = 0;
    classicPath = false;
    forwardAddShadows = false;
    bool hasAlwaysPass = false;
    for (const Pass* pass : passes)
    {
        const int mode = pass->lightMode;
        if ((mode >= kLightModeVertex && mode <= kLightModePrepassFinal) || mode == kLightModeDeferred)
            renderPathMask |= 1u << LightModeRenderPath(mode);
        // 0xD is binary 1101: paths 0, 2 and 3 count as classic, path 1 does not.
        classicPath = classicPath || (renderPathMask & 0xDu) != 0;
        if (mode == kLightModeAlways)
            hasAlwaysPass = true;
        if (mode == kLightModeForwardAdd)
        {
            hasForwardAdd = true;
            forwardAddShadows = forwardAddShadows || pass->state.HasShadowKeywordProgram() ||
                                pass->tags.count(kSubShaderTagShadowSupport) != 0;
        }
    }
    // When no pass has set a path but one is always drawn, 5 sets the bits of paths 0 and 2.
    if (renderPathMask == 0 && hasAlwaysPass)
        renderPathMask = 5;

    shadowCasterPass = -1;
    // Compares the tag's text, ignoring case, and not the resolved light mode; the index stays -1
    // without a match.
    for (int32_t i = 0; i < validPassCount && static_cast<size_t>(i) < passes.size(); ++i)
    {
        const auto tag = passes[static_cast<size_t>(i)]->tags.find(kShaderTagLightMode);
        if (tag != passes[static_cast<size_t>(i)]->tags.end() && CompareCaseInsensitive(ShaderTagIDToName(tag->second), "SHADOWCASTER") == 0)
        {
            shadowCasterPass = i;
            break;
        }
    }
    if (GetTag(kSubShaderTagForceNoShadowCasting) == kSubShaderTagTrue)
        castsShadows = false;

    // -1 covers both a missing tag and one that does not parse; the second is reported as an error
    // but does not reject the subshader.
    queue = -1;
    const int32_t queueTag = GetTag(kShaderTagQueue);
    if (queueTag != -1)
    {
        const std::string text = ShaderTagIDToName(queueTag);
        int32_t value = -1;
        if (ParseRenderQueue(text.c_str(), value))
            queue = value;
        else
            ReportMessage(("Undefined Queue: '" + text + "'").c_str(), 0, "", __LINE__, kLogModeError, 0);
    }
}
} // namespace ShaderLang
