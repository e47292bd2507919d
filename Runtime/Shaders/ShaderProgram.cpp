#include "Runtime/Shaders/ShaderProgram.h"

#include <bit>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"

namespace
{
// Keyword ids of "SHADOWS_DEPTH", "SHADOWS_SCREEN" and "SHADOWS_CUBE".
constexpr int kProgramShadowKeywordIDs[] = {6, 7, 8};

int ProgramMaskWordsInUse()
{
    const GlobalShaderState* state = GetGlobalShaderStatePtr();
    const int words = state != nullptr ? state->maskWordsInUse : GetKeywordMaskWordsInUse();
    return words >= 2 ? 2 : 1;
}
} // namespace

int32_t CurrentShaderRendererKind()
{
    const GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? static_cast<int32_t>(device->GetRenderer()) : static_cast<int32_t>(kGfxRendererNone);
}

namespace ShaderLang
{
ProgramVariant::ProgramVariant(std::string sourceText) : source(std::move(sourceText)), debugName(GetCurrentShaderName()) {}

ProgramVariant::~ProgramVariant()
{
    if (gpuProgram == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DeleteGpuProgram(gpuProgram);
    else
        delete gpuProgram;
    gpuProgram = nullptr;
}

bool ProgramVariant::HasUsableGpuProgram() const { return gpuProgram != nullptr && gpuProgram->IsSupported(); }

void ProgramVariant::Build()
{
    if (gpuProgram != nullptr)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    GpuProgramCreationRecord record;
    record.parameters = &parameters;
    record.shaderName = debugName.c_str();
    gpuProgram = device->BuildGpuProgramFromSource(source.c_str(), source.size(), record);
    if (gpuProgram != nullptr)
        device->SetGpuProgramDebugName(gpuProgram, debugName.c_str());
    if (record.parameters != nullptr && record.parameters != &parameters)
    {
        parameters = *record.parameters;
        delete record.parameters;
    }
    if (record.channels != nullptr)
    {
        channels = *record.channels;
        delete record.channels;
    }
    // A program that needs more constant buffers than the device binds cannot draw correctly.
    if (gpuProgram != nullptr &&
        static_cast<int>(parameters.GetConstantBuffers().size()) > GetGraphicsCaps().maxConstantBuffersPerProgram)
        gpuProgram->notSupported = true;
    if (gpuProgram != nullptr)
    {
        source.clear();
        source.shrink_to_fit();
        debugName.clear();
    }
}

void DestroyProgramVariant(ProgramVariant* variant)
{
    if (variant == nullptr)
        return;
    if (variant->gpuProgram != nullptr)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            device->FreeGpuProgramObject(variant->gpuProgram);
            variant->gpuProgram = nullptr;
        }
    }
    delete variant;
}

size_t Program::MaskHash::operator()(const ShaderKeywordMask& mask) const
{
    return std::hash<uint64_t>()(mask.words[0] * 0x9E3779B97F4A7C15ull ^ mask.words[1]);
}

Program::Program(MemoryLabel label, int expectedVariantCount, int programKind) : ThreadSharedObject(label), m_Cache(32), m_ProgramKind(programKind)
{
    if (expectedVariantCount > 0)
    {
        m_Variants.reserve(static_cast<size_t>(expectedVariantCount));
        m_VariantMasks.reserve(static_cast<size_t>(expectedVariantCount));
    }
}

Program::~Program()
{
    for (ProgramVariant* variant : m_Variants)
        DestroyProgramVariant(variant);
}

void Program::AddVariant(ProgramVariant* variant)
{
    m_HasVariants = true;
    if (variant == nullptr)
        return;
    if (variant->gpuProgram == nullptr || variant->gpuProgram->IsSupported() || CurrentShaderRendererKind() == kGfxRendererNone)
    {
        m_Variants.push_back(variant);
        m_VariantMasks.push_back(variant->keywords);
        return;
    }
    AddFailedMask(variant->keywords);
    DestroyProgramVariant(variant);
}

bool Program::IsFailedMask(const ShaderKeywordMask& mask) const
{
    for (const ShaderKeywordMask& failed : m_FailedMasks)
        if (failed == mask)
            return true;
    return false;
}

void Program::AddFailedMask(const ShaderKeywordMask& mask)
{
    if (!IsFailedMask(mask))
        m_FailedMasks.push_back(mask);
}

int Program::BestMatch(const ShaderKeywordMask& requested) const
{
    const int words = ProgramMaskWordsInUse();
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < m_VariantMasks.size(); ++i)
    {
        const ShaderKeywordMask& mask = m_VariantMasks[i];
        if (IsFailedMask(mask))
            continue;
        // A keyword the variant needs but the request lacks weighs sixteen matching ones.
        int score = 0;
        for (int w = 0; w < words; ++w)
            score += std::popcount(mask.words[w] & requested.words[w]) - 16 * std::popcount(mask.words[w] & ~requested.words[w]);
        if (best < 0 || score > bestScore)
        {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

ProgramVariant* Program::FindVariant(const ShaderKeywordMask& requested, ShaderKeywordMask& chosen, int& status)
{
    status = 0;
    chosen = requested;
    if (m_Variants.empty() && m_GpuProgramID == -1)
        return nullptr;
    const auto cached = m_Cache.find(requested);
    if (cached != m_Cache.end())
    {
        if (cached->second != nullptr)
            chosen = cached->second->keywords;
        return cached->second;
    }
    ProgramVariant* variant = nullptr;
    const int best = BestMatch(requested);
    if (best >= 0)
    {
        variant = m_Variants[static_cast<size_t>(best)];
        chosen = variant->keywords;
        variant->Build();
        if (!variant->HasUsableGpuProgram() && CurrentShaderRendererKind() != kGfxRendererNone)
        {
            AddFailedMask(requested);
            AddFailedMask(variant->keywords);
            status = 2;
            m_HasVariants = true;
            return variant;
        }
    }
    m_Cache.emplace(requested, variant);
    return variant;
}

void Program::UpdateShadowKeywordFlag()
{
    m_UsesShadowKeywords = false;
    for (const ShaderKeywordMask& mask : m_VariantMasks)
        for (int id : kProgramShadowKeywordIDs)
            if (mask.IsSet(id))
                m_UsesShadowKeywords = true;
}

void Program::RemoveVariants(const std::vector<ShaderKeywordMask>& masks)
{
    m_Cache.clear();
    m_Cache.rehash(32);
    for (const ShaderKeywordMask& mask : masks)
    {
        for (size_t i = 0; i < m_Variants.size();)
        {
            if (!(m_VariantMasks[i] == mask))
            {
                ++i;
                continue;
            }
            DestroyProgramVariant(m_Variants[i]);
            m_Variants[i] = m_Variants.back();
            m_VariantMasks[i] = m_VariantMasks.back();
            m_Variants.pop_back();
            m_VariantMasks.pop_back();
        }
    }
}
} // namespace ShaderLang
