#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadSharedObject.h"

class GpuProgram;

namespace ShaderLang
{
// One keyword combination of a stage program: the program text for the device and, once built, the
// device's program with its parameter list and vertex-channel bindings.
class ProgramVariant
{
public:
    // The debug name is the name of the shader being parsed.
    explicit ProgramVariant(std::string sourceText);
    ProgramVariant(const ProgramVariant&) = delete;
    ProgramVariant& operator=(const ProgramVariant&) = delete;
    ~ProgramVariant();

    // Compiles the program when it does not exist yet; the text is dropped once it does.
    void Build();
    // True when the variant has a program that reports itself runnable.
    bool HasUsableGpuProgram() const;

    GpuProgramParameters parameters;
    ChannelAssigns channels;
    GpuProgram* gpuProgram = nullptr;
    ShaderKeywordMask keywords;
    std::string source;
    std::string debugName;
};

// One stage program of a pass in all its keyword variants, with the answers to earlier requests.
// Reference counted across threads; the last DropReference destroys it.
class Program : public ThreadSharedObject
{
public:
    Program(MemoryLabel label, int expectedVariantCount, int programKind);

    // Keeps the variant unless its program was built and is not runnable (the mask then joins the
    // failed masks and the variant is destroyed). The program owns what it keeps.
    void AddVariant(ProgramVariant* variant);
    // The best variant for the requested keywords, built on first use. status 2: the variant chosen
    // failed to build; that answer is not remembered, and the request avoids it from then on.
    ProgramVariant* FindVariant(const ShaderKeywordMask& requested, ShaderKeywordMask& chosen, int& status);
    bool HasUsableVariants() const { return m_HasVariants && !m_Variants.empty(); }
    void UpdateShadowKeywordFlag();
    // Drops every variant whose mask equals one of the masks, and forgets every remembered answer.
    void RemoveVariants(const std::vector<ShaderKeywordMask>& masks);
    void AddFailedMask(const ShaderKeywordMask& mask);

    const std::vector<ProgramVariant*>& GetVariants() const { return m_Variants; }
    const std::vector<ShaderKeywordMask>& GetFailedMasks() const { return m_FailedMasks; }
    int32_t GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int32_t id) { m_GpuProgramID = id; }
    int32_t GetProgramKind() const { return m_ProgramKind; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    size_t GetCachedAnswerCount() const { return m_Cache.size(); }

protected:
    ~Program() override;

private:
    struct MaskHash
    {
        size_t operator()(const ShaderKeywordMask& mask) const;
    };

    int BestMatch(const ShaderKeywordMask& requested) const;
    bool IsFailedMask(const ShaderKeywordMask& mask) const;

    std::vector<ProgramVariant*> m_Variants;
    std::vector<ShaderKeywordMask> m_VariantMasks;
    std::unordered_map<ShaderKeywordMask, ProgramVariant*, MaskHash> m_Cache;
    int32_t m_GpuProgramID = -1;
    int32_t m_ProgramKind = 0;
    std::vector<ShaderKeywordMask> m_FailedMasks;
    bool m_HasVariants = false;
    bool m_UsesShadowKeywords = false;
};

// Destroys a variant through the device, so that a render thread is done with its program first.
void DestroyProgramVariant(ProgramVariant* variant);
} // namespace ShaderLang

// The renderer kind of the current device; 4 (no API) without one.
int32_t CurrentShaderRendererKind();
