/*
 * Threads the enabled lights into one doubly linked list through links stored in the lights, so
 * joining and leaving take constant time and allocate nothing. The registry is a single object
 * built in labelled memory; a second create or destroy in a row does nothing.
 */
#include "Runtime/Camera/Lighting/LightRegistry.h"

#include <new>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
LightRegistry* g_LightRegistry = nullptr;
}

void CreateLightRegistry()
{
    if (g_LightRegistry != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(LightRegistry), kMemRenderer, alignof(LightRegistry), "", __LINE__);
    g_LightRegistry = new (memory) LightRegistry();
}

void DestroyLightRegistry()
{
    if (g_LightRegistry == nullptr)
        return;
    g_LightRegistry->~LightRegistry();
    FreeWithLabel(g_LightRegistry, kMemRenderer);
    g_LightRegistry = nullptr;
}

LightRegistry* GetLightRegistry() { return g_LightRegistry; }

LightRegistry::LightRegistry() = default;

LightRegistry::~LightRegistry()
{
    // The lights outlive the list only at shutdown; they stop pointing into it.
    while (m_First != nullptr)
        Remove(*m_First);
}

// The head has a null previous link just like an unlinked light, so it is recognised by comparison
// with m_First.
bool LightRegistry::Contains(const Light& light) const { return light.m_RegistryPrevious != nullptr || m_First == &light; }

void LightRegistry::Add(Light& light)
{
    Remove(light);
    light.m_RegistryPrevious = nullptr;
    light.m_RegistryNext = m_First;
    if (m_First != nullptr)
        m_First->m_RegistryPrevious = &light;
    m_First = &light;
    ++m_Count;
}

void LightRegistry::Remove(Light& light)
{
    if (!Contains(light))
        return;
    if (light.m_RegistryPrevious != nullptr)
        light.m_RegistryPrevious->m_RegistryNext = light.m_RegistryNext;
    else
        m_First = light.m_RegistryNext;
    if (light.m_RegistryNext != nullptr)
        light.m_RegistryNext->m_RegistryPrevious = light.m_RegistryPrevious;
    // With its links cleared the light no longer counts as contained. A walk that removes lights
    // must fetch the next one before the removal.
    light.m_RegistryPrevious = nullptr;
    light.m_RegistryNext = nullptr;
    --m_Count;
}
