/*
 * Implements a component's link to its owning game object and the do-nothing defaults that derived
 * classes override. Names, messages and references go through that link; null means detached, so
 * each use tests it first. The game object keeps its own list of components, and CheckConsistency
 * restores the entry when that list lacks this component.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectPointerTransfer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Component, kConcreteClass);

Component::~Component() = default;

template<class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(1);
    // A copy between live objects keeps the copy's own owner.
    if (transfer.HasFlag(kTransferLiveCopy))
        return;
    TransferObjectPointer(transfer, m_GameObject, "m_GameObject", 0x10041);
}
IMPLEMENT_TRANSFER_PASSES(Component)
INSTANTIATE_TRANSFER_ROUTINE(Component)

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    // A negative index means the owner's list lacks this component; a detached component has no
    // list to be missing from.
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) >= 0)
        return;
    const std::string message =
        FormatToString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName(this));
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, m_GameObject->GetInstanceID());
    m_GameObject->AttachComponent(this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassName(this);
}

// Renames the owner, not the component alone; a detached component ignores the name.
void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

// A mask of 0 asks for no engine messages, so a class that wants some has to override this.
uint32_t Component::ComputeMessageMask() { return 0; }
bool Component::MessageMaskFollowsClasses() const { return false; }
void Component::ApplyMessageMask(uint32_t) {}
void Component::OnBeforeDestroy() {}
void Component::Deactivate(int32_t) {}

void Component::SendMessageToGameObject(const MessageDefinition& message, MessagePayload& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageToComponents(message, data);
}

void Component::SendMessageToSelf(const MessageDefinition& message, MessagePayload& data)
{
    const MessageRegistry& registry = GetMessageHandlerTable();
    const int32_t classID = GetClassID();
    // A message the class does not handle is dropped here without a report.
    if (!registry.HandlesMessage(classID, message.messageID))
        return;
    if (const ClassMessageHandlers* handlers = registry.GetClassHandlers(classID))
        handlers->CallHandler(this, message.messageID, data);
}

void Component::VisitReferences(void (*visit)(int32_t instanceID, void* context), void* context) const
{
    visit(m_GameObject != nullptr ? m_GameObject->GetInstanceID() : 0, context);
}
