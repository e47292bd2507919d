#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class GameObject;

namespace UI
{
// Fades, disables and hides from raycasts everything below its game object. The native side stores
// the four settings and tells the hierarchy ("OnCanvasGroupChanged") when they change; canvases and
// canvas renderers multiply the group alphas into their geometry, and the script side reads the
// interactable and blocks-raycasts flags. Main thread only.
class CanvasGroup : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(CanvasGroup, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit CanvasGroup(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CanvasGroup() override;

    static void InitializeClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    float GetAlpha() const { return m_Alpha; }
    // Stores the value clamped to 0..1 when it differs from the stored one, and sends the change.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value);
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // "OnCanvasGroupChanged" to the game object and every descendant, while the object is active.
    void SendGroupChanged();

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the alphas of the enabled canvas groups on `from` and its ancestors, stopping before
// `to` (after the root when `to` is null). Only the first canvas group of each object counts. A group
// that ignores parent groups ends the walk after itself and sets *stoppedByGroup; the caller then must
// not apply any inherited alpha.
float ComputeGroupAlpha(GameObject& from, GameObject* to, bool* stoppedByGroup = nullptr);
} // namespace UI
