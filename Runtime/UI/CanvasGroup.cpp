/*
 * Works out how far the groups above an object fade it, and tells the hierarchy when that may have
 * changed. The setters, loading, reparenting and joining or leaving the managers lead to
 * SendGroupChanged, which sends the message through the transform. No combined alpha is cached
 * here, so a receiver has to ask ComputeGroupAlpha again. The interactable and raycast flags are
 * stored and announced the same way but play no part in the alpha.
 */
#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(UI, CanvasGroup, kConcreteClass, .initialize = &UI::CanvasGroup::InitializeClass);

namespace UI
{
namespace
{
constexpr uint32_t kCanvasGroupHiddenInEditorFlag = 0x800;

// A new parent can bring other groups above this one, so everything below has to recompute its
// inherited alpha although no setting of this group changed.
void CanvasGroupParentChangedHandler(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<CanvasGroup*>(receiver)->SendGroupChanged();
}

float CanvasGroupClampAlpha(float alpha) { return std::clamp(alpha, 0.0f, 1.0f); }
} // namespace

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

CanvasGroup::~CanvasGroup() = default;

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", kCanvasGroupHiddenInEditorFlag);
    transfer.Transfer(m_Interactable, "m_Interactable", kCanvasGroupHiddenInEditorFlag);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kCanvasGroupHiddenInEditorFlag);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kCanvasGroupHiddenInEditorFlag);
    // The fields are transferred in stream order, with the bools last before the realignment;
    // another order would change the layout of stored data.
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(CanvasGroup)

void CanvasGroup::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::CanvasGroup, EngineMessages::OnTransformParentChanged,
                                &CanvasGroupParentChangedHandler, kMessageParameterNone);
}

void CanvasGroup::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The message is left out just when bits 1 and 4 are both set: mode 1 or 4 sends it, mode 5 or
    // 7 does not.
    if ((loadMode & 0x5) != 0x5)
        SendGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data bypasses SetAlpha, so the 0..1 range is enforced here as well, without sending a
    // message.
    m_Alpha = CanvasGroupClampAlpha(m_Alpha);
}

// ComputeGroupAlpha skips groups that are not enabled, so joining or leaving changes the result
// for everything below even with the same settings.
void CanvasGroup::JoinManagers() { SendGroupChanged(); }

void CanvasGroup::LeaveManagers() { SendGroupChanged(); }

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = CanvasGroupClampAlpha(alpha);
    SendGroupChanged();
}

void CanvasGroup::SetInteractable(bool value)
{
    if (value == m_Interactable)
        return;
    m_Interactable = value;
    SendGroupChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool value)
{
    if (value == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = value;
    SendGroupChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value)
{
    if (value == m_IgnoreParentGroups)
        return;
    m_IgnoreParentGroups = value;
    SendGroupChanged();
}

void CanvasGroup::SendGroupChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The message travels through the transform; an object without one sends nothing.
    if (Transform* transform = QueryTransform(*gameObject))
    {
        MessagePayload none;
        transform->SendMessageToHierarchy(EngineMessages::OnCanvasGroupChanged, none);
    }
}

// Walks upwards and multiplies: groups of 0.5 and 0.8 give 0.4. With `from` equal to `to`, or no
// groups on the way, the result is 1. An object without a transform is still looked at itself, but
// the walk ends there.
float ComputeGroupAlpha(GameObject& from, GameObject* to, bool* stoppedByGroup)
{
    if (stoppedByGroup != nullptr)
        *stoppedByGroup = false;
    float alpha = 1.0f;
    Transform* transform = QueryTransform(from);
    GameObject* gameObject = &from;
    while (gameObject != nullptr && gameObject != to)
    {
        // A disabled group is passed over completely, so its ignore-parents flag does not end the
        // walk either.
        if (auto* group = static_cast<CanvasGroup*>(gameObject->FindComponentOfClass(ClassIDs::CanvasGroup));
            group != nullptr && group->GetEnabled())
        {
            alpha *= group->GetAlpha();
            if (group->GetIgnoreParentGroups())
            {
                if (stoppedByGroup != nullptr)
                    *stoppedByGroup = true;
                return alpha;
            }
        }
        transform = transform != nullptr ? transform->GetParent() : nullptr;
        gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    }
    return alpha;
}
} // namespace UI
