/*
 * Answers two questions for the render loops: whether the current quality level lets a pass be
 * drawn, and which subshader an object uses, with or without a replacement shader.
 */
#include "Runtime/Camera/Lighting/PassSelection.h"

#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

bool GetSoftVegetation()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

bool IsPassAllowedBySoftVegetation(int32_t passIndex, const Quarn::Material& material)
{
    const Shader* shader = material.GetShader();
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const ShaderLang::SubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (subShader == nullptr || passIndex < 0 || static_cast<size_t>(passIndex) >= subShader->passes.size())
        return true;
    const ShaderLang::Pass* pass = subShader->passes[static_cast<size_t>(passIndex)];
    // The quality level is asked last, and only for a pass that needs soft vegetation.
    return pass == nullptr || !pass->requiresSoftVegetation || GetSoftVegetation();
}

int32_t GetReplacementSubShaderIndex(const Shader& objectShader, const Shader* replacement, int32_t tagName, int32_t tagValue)
{
    if (replacement == nullptr)
        return objectShader.GetActiveSubShaderIndex();
    if (tagName < 0)
        return 0;
    if (tagValue < 0)
    {
        const ShaderLang::RuntimeShader* runtime = objectShader.GetRuntimeShader();
        // The object's own tag value stands in for one not given, so the search below never starts
        // with a value under 0.
        tagValue = runtime != nullptr ? runtime->GetTag(tagName, true) : -1;
        if (tagValue < 0)
            return -1;
    }
    return replacement->FindSubShaderWithTag(tagName, tagValue);
}
