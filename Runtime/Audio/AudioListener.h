#pragma once
#include <cstdint>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// The component that gives the kit its listener (position, velocity and orientation), and chains the
// filters of its game object into the manager's "FX_IgnoreVol" group, through which every source that
// does not bypass listener effects plays. Main thread.
class AudioListener : public AudioBehaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioListener(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioListener() override;

    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    void ApplyFilters();
    void Update3D();

    AudioListNode& GetListNode() { return m_ListNode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

private:
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    int32_t m_VelocityUpdateMode = 0;
    AudioListNode m_ListNode{this};
};
