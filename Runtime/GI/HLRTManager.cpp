/*
 * Lets the kit's systems write their outputs directly into shared atlas textures. HLRTManager
 * builds an AtlasedSystem wherever the kit asks for a CPU system. The system requests an address
 * for an output, the output is flagged as changed after a solve, and CommitOutputs turns the flags
 * into dirty marks on the atlas.
 */
#include "Runtime/GI/HLRTManager.h"

#include <new>

#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIAtlasTextures.h"

namespace
{
// The factory allocates this fixed size, not sizeof(AtlasedSystem), so fields that outgrow it must
// stop the build instead of overrunning the block.
constexpr size_t kAtlasedSystemBytes = 520;
static_assert(sizeof(AtlasedSystem) <= kAtlasedSystemBytes, "the system factory makes AtlasedSystems in 520 bytes");
} // namespace

AtlasedSystem::~AtlasedSystem()
{
    for (int32_t i = 0; i < Enlighten::kNumSystemOutputs; ++i)
    {
        // A non-null address marks an output that holds a reference: with three outputs placed,
        // the count drops by three.
        if (m_OutputAddress[i] != nullptr && m_Atlas != nullptr)
            m_Atlas->references.fetch_sub(1, std::memory_order_seq_cst);
        m_OutputAddress[i] = nullptr;
        m_OutputPitch[i] = 0;
        m_OutputChanged[i] = 0;
    }
}

void* AtlasedSystem::RequestOutput(int32_t index)
{
    if (index < 0 || index >= Enlighten::kNumSystemOutputs)
        return nullptr;
    // Each output holds one atlas reference: a second request answers the first one's address.
    if (m_OutputAddress[index] != nullptr)
        return m_OutputAddress[index];
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return nullptr;
    // The pitch is stored even if no address comes back. The address then stays null, so a later
    // request asks the manager again.
    m_OutputPitch[index] = manager->GetAtlasRowBytes(GetId());
    m_OutputAddress[index] = manager->GetOrCreateAtlasOutput(*this, index);
    return m_OutputAddress[index];
}

void* AtlasedSystem::GetOutputAddress(int32_t index) const
{
    return index >= 0 && index < Enlighten::kNumSystemOutputs ? m_OutputAddress[index] : nullptr;
}

int32_t AtlasedSystem::GetOutputPitch(int32_t index) const
{
    return index >= 0 && index < Enlighten::kNumSystemOutputs ? m_OutputPitch[index] : 0;
}

void AtlasedSystem::SetOutputChanged(int32_t index, bool changed)
{
    // Only records the flag, and ignores an index out of range; the atlas learns of it in
    // CommitOutputs.
    if (index >= 0 && index < Enlighten::kNumSystemOutputs)
        m_OutputChanged[index] = changed ? 1 : 0;
}

void AtlasedSystem::CommitOutputs()
{
    for (int32_t i = 0; i < Enlighten::kNumSystemOutputs; ++i)
    {
        if (m_OutputChanged[i] == 0)
            continue;
        // The flag is cleared even without an atlas, so such a change is not carried over to a
        // later commit. Outputs that share a texture just store the same 1 again.
        m_OutputChanged[i] = 0;
        if (m_Atlas != nullptr)
            m_Atlas->dirty[GetAtlasTextureForOutput(i)].store(1, std::memory_order_relaxed);
    }
}

Enlighten::CpuSystem* HLRTManager::CreateCpuSystem(const Enlighten::CpuSystemParams& params)
{
    void* memory = Geo::GeoAlloc(kAtlasedSystemBytes, 16, "AtlasedSystem");
    // The null test must precede the placement new, which would otherwise construct the system at
    // a null address.
    return memory != nullptr ? new (memory) AtlasedSystem(params) : nullptr;
}

HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties)
{
    // Unlike the systems, the manager is allocated at its exact size.
    void* memory = Geo::GeoAlloc(sizeof(HLRTManager), 16, "HLRTManager");
    return memory != nullptr ? new (memory) HLRTManager(properties) : nullptr;
}
