#pragma once
#include <cstddef>

class Light;

// The enabled lights, in a list through the lights' own links. A light joins at the front, so a walk
// meets the most recently enabled light first. Main thread only; light
// culling reads it while the main thread waits.
class LightRegistry
{
public:
    LightRegistry();
    ~LightRegistry();
    LightRegistry(const LightRegistry&) = delete;
    LightRegistry& operator=(const LightRegistry&) = delete;

    // Links the light right after the head, first unlinking it when it is linked.
    void Add(Light& light);
    void Remove(Light& light);
    bool Contains(const Light& light) const;

    // Walk: for (Light* l = First(); l != nullptr; l = l->m_RegistryNext).
    Light* First() const { return m_First; }
    size_t Count() const { return m_Count; }

private:
    Light* m_First = nullptr;
    size_t m_Count = 0;
};

// Made by the render settings' class start-up and destroyed by their clean-up.
void CreateLightRegistry();
void DestroyLightRegistry();
// Null before CreateLightRegistry and after DestroyLightRegistry.
LightRegistry* GetLightRegistry();
