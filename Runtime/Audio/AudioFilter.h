#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Component;
class GameObject;
namespace SoundKit
{
class DSP;
}

// The base of the built-in filter components: each owns one built-in kit unit of its type, pushes its
// parameters into it and bypasses it while disabled. The audio source or listener on the same game
// object puts the unit into its chain; the filter never places it. Main thread.
class AudioFilter : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioFilter(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioFilter() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    // Pushes the parameters into the unit; the concrete filters do it.
    void Update() override {}
    void JoinManagers() override;
    void LeaveManagers() override;

    void CreateDSP();
    SoundKit::DSP* GetOrCreateDSP();
    SoundKit::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();
    int32_t GetDSPType() const { return m_DSPType; }

protected:
    // Sets the parameter when the unit exists.
    void SetParameter(int32_t index, float value);

    int32_t m_DSPType = 0;
    SoundKit::DSP* m_DSP = nullptr;
};

// The component when its class derives from AudioFilter, else null (null for null).
AudioFilter* AsAudioFilter(Component* component);
// Releases the unit of every filter on the game object.
void ReleaseFilterDSPs(GameObject& gameObject);

// A concrete filter's transfer writes the Behaviour part as a node "Base" before its own fields.
struct AudioFilterBasePart
{
    Behaviour* behaviour;
    static const char* GetTypeString() { return "Behaviour"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        behaviour->Behaviour::Transfer(transfer);
    }
};
