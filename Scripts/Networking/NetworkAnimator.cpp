/*
 * Copies the state, parameters and triggers of an Animator from the side that drives it to the
 * object's other copies. Update polls the animator, builds payloads and hands them to
 * SendToServerOrObservers, which picks the route by authority. The server reads a message, checks
 * its sender, applies it and broadcasts it; a client reads and applies it. A component polls once
 * it has a writer, created when the server or the authority starts. Parameter values travel
 * without names, types or a count, so both ends must hold the same parameter list in the same
 * order.
 */
#include "Scripts/Networking/NetworkAnimator.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/AnimatorInfo.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
// One payload object for each message kind, shared by the server and client handlers. The contents
// last until the next message of that kind is read, so nothing may rely on them after the handler
// returns.
struct AnimatorPayloads
{
    scripting::Ref<AnimStatePayload> state = scripting::MakeRef<AnimStatePayload>();
    scripting::Ref<AnimParamsPayload> params = scripting::MakeRef<AnimParamsPayload>();
    scripting::Ref<AnimTriggerPayload> trigger = scripting::MakeRef<AnimTriggerPayload>();
};

// Reused by every handler call; kept for the whole process.
AnimatorPayloads& SharedAnimatorPayloads()
{
    static auto* payloads = new AnimatorPayloads();
    return *payloads;
}

// A Ref that is not null can still fail this test, so it is asked before an animator or a
// looked-up object is used.
bool AnimatorAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }

// Null both for an object that fails the test and for one without the component; the callers treat
// the two alike.
scripting::Ref<NetworkAnimator> AnimatorOn(const scripting::Ref<GameObject>& object)
{
    if (!AnimatorAlive(scripting::Ref<Object>(object)))
        return nullptr;
    return object->GetComponent<NetworkAnimator>();
}

// The server's component for a message: only on an object that is a player of the sending connection
// (or from the host's own client).
scripting::Ref<NetworkAnimator> ServerAnimatorFor(const scripting::Ref<NetworkMessage>& message, NetworkObjectId id, const char* what)
{
    // May be null: the log then shows -1, no slot is searched and the message is refused below.
    NetworkPeerConnection* connection = message->connection;
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote(std::string(what) + " for " + id.ToString() + " from connection " +
                                   std::to_string(connection != nullptr ? connection->connectionId : -1));
    const scripting::Ref<GameObject> object = NetworkServerHub::FindObject(id);
    const scripting::Ref<NetworkAnimator> animator = AnimatorOn(object);
    // An unknown object ends quietly, without the warning that a wrong sender gets.
    if (animator == nullptr)
        return nullptr;
    // The host's own client is this process: what it sends for the server's objects is the server's.
    bool owned = dynamic_cast<LoopbackConnectionToClient*>(connection) != nullptr;
    // A remote sender owns the object when one of its player slots holds the identity with this
    // id. A slot may be null or have no identity yet, so both are tested first.
    if (connection != nullptr && !owned)
        for (const scripting::Ref<LocalPlayerSlot>& slot : connection->PlayerSlots())
            if (slot != nullptr && slot->identity != nullptr && slot->identity->ObjectId() == id)
                owned = true;
    if (!owned)
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning(std::string(what) + ": object " + id.ToString() + " is not a player of connection " +
                                          std::to_string(connection != nullptr ? connection->connectionId : -1) + "; the message is refused");
        return nullptr;
    }
    return animator;
}

// What each animator message changes on the component it is for.
void ApplyAnimatorPayload(NetworkAnimator& animator, const AnimStatePayload& payload)
{
    animator.ApplyState(payload.stateHash, payload.stateTime, payload.parameters);
}
// The overload is chosen by the payload type, which lets the two templates below serve the three
// message kinds with one body each.
void ApplyAnimatorPayload(NetworkAnimator& animator, const AnimParamsPayload& payload) { animator.ApplyParams(payload.parameters); }
void ApplyAnimatorPayload(NetworkAnimator& animator, const AnimTriggerPayload& payload) { animator.ApplyTrigger(payload.triggerHash); }

// The server's handling of an animator message: read into the shared payload, applied to the
// sender's own component and passed on to the object's ready clients.
template<class Payload>
void RelayAnimatorMessage(const scripting::Ref<NetworkMessage>& message, const scripting::Ref<Payload>& payload, const char* what, int16_t kind)
{
    // Has to come first, since the object id for the ownership check is in the payload.
    message->ReadPayload(payload);
    const scripting::Ref<NetworkAnimator> animator = ServerAnimatorFor(message, payload->objectId, what);
    if (animator == nullptr)
        return;
    ApplyAnimatorPayload(*animator, *payload);
    // Sends on the payload just read, so the observers get the sender's values unchanged. A
    // refused message never gets this far.
    NetworkServerHub::BroadcastToReady(animator->get_gameObject(), kind, payload);
}

// A client's handling: read into the shared payload and applied to the component of the client's
// object of that id, if there is one.
template<class Payload>
void ApplyAnimatorMessage(const scripting::Ref<NetworkMessage>& message, const scripting::Ref<Payload>& payload)
{
    // Read even if this client has no such object; the message is then dropped without a warning.
    message->ReadPayload(payload);
    const scripting::Ref<NetworkAnimator> animator = AnimatorOn(ClientWorld::LookupClientObject(payload->objectId));
    if (animator != nullptr)
        ApplyAnimatorPayload(*animator, *payload);
}
} // namespace

NetworkAnimator::NetworkAnimator() = default;
NetworkAnimator::~NetworkAnimator() = default;

void NetworkAnimator::set_animator(const scripting::Ref<Animator>& animator)
{
    m_Animator = animator;
    // The send bits are numbered by position in the old animator's parameter list, so they are
    // cleared with the change. Auto-send has to be chosen again after this call.
    ResetParameterOptions();
}

void NetworkAnimator::ResetParameterOptions()
{
    NetworkLogLevel::WriteNote("ResetParameterOptions");
    m_ParameterSendBits = 0;
}

void NetworkAnimator::SetParameterAutoSend(int32_t index, bool value)
{
    // The index wraps at 32, which keeps the shift inside the mask: index 5 gives 1 << 5 = 32, and
    // index 33 shares bit 1 with index 1.
    const uint32_t bit = 1u << (static_cast<uint32_t>(index) % 32u);
    if (value)
        m_ParameterSendBits |= bit;
    else
        m_ParameterSendBits &= ~bit;
}

bool NetworkAnimator::GetParameterAutoSend(int32_t index) const
{
    return (m_ParameterSendBits & (1u << (static_cast<uint32_t>(index) % 32u))) != 0;
}

// Server-driven objects get their writer here. With local player authority the server stays
// without one, so its Update does nothing and it passes on what the owner sends.
void NetworkAnimator::HandleServerStart()
{
    if (!LocalPlayerAuthority())
        m_Writer = scripting::MakeRef<NetworkDataWriter>();
}

// The counterpart for player-driven objects: the side that is given authority gets the writer and
// starts to poll.
void NetworkAnimator::HandleAuthorityStart()
{
    if (LocalPlayerAuthority())
        m_Writer = scripting::MakeRef<NetworkDataWriter>();
}

// Writes bare values. ReadParameters walks the list by the same rules, so a change to the order,
// an encoding or the skipping must be made in both. With parameters float, bool, int and send bits
// 101 in binary, auto-send mode writes the float and the int.
void NetworkAnimator::WriteParameters(const scripting::Ref<NetworkDataWriter>& writer, bool autoSend)
{
    if (!AnimatorAlive(scripting::Ref<Object>(m_Animator)))
        return;
    const scripting::Ref<AnimatorControllerParameterArray> parameters = m_Animator->get_parameters();
    for (int32_t i = 0; parameters != nullptr && i < parameters->Length(); ++i)
    {
        if (autoSend && !GetParameterAutoSend(i))
            continue;
        const scripting::Ref<AnimatorControllerParameter>& parameter = (*parameters)[i];
        const int32_t hash = parameter->get_nameHash();
        switch (parameter->get_type())
        {
        case kIntParameter:
            // The cast keeps the bit pattern: -1 travels as 4294967295 and becomes -1 again in
            // ReadParameters.
            writer->WriteCompactUInt32(static_cast<uint32_t>(m_Animator->GetInteger(hash)));
            break;
        case kFloatParameter:
            writer->WriteSingle(m_Animator->GetFloat(hash));
            break;
        case kBoolParameter:
            writer->WriteByte(m_Animator->GetBool(hash) ? 1 : 0);
            break;
        // Other parameter types take no bytes, and the reader skips them as well.
        default:
            break;
        }
    }
}

// Expects bytes that WriteParameters made in the same mode. The send bits are not in the message:
// in auto-send mode the receiver's own bits decide which parameters are filled, so both ends must
// have set the same ones or values land on the wrong parameters.
void NetworkAnimator::ReadParameters(const scripting::Ref<NetworkDataReader>& reader, bool autoSend)
{
    if (!AnimatorAlive(scripting::Ref<Object>(m_Animator)))
        return;
    const scripting::Ref<AnimatorControllerParameterArray> parameters = m_Animator->get_parameters();
    for (int32_t i = 0; parameters != nullptr && i < parameters->Length(); ++i)
    {
        if (autoSend && !GetParameterAutoSend(i))
            continue;
        const scripting::Ref<AnimatorControllerParameter>& parameter = (*parameters)[i];
        const int32_t hash = parameter->get_nameHash();
        switch (parameter->get_type())
        {
        case kIntParameter:
            m_Animator->SetInteger(hash, static_cast<int32_t>(reader->ReadCompactUInt32()));
            break;
        case kFloatParameter:
            m_Animator->SetFloat(hash, reader->ReadSingle());
            break;
        case kBoolParameter:
            // The writer puts 1 for true; any other byte reads as false.
            m_Animator->SetBool(hash, reader->ReadByte() == 1);
            break;
        default:
            break;
        }
    }
}

scripting::Ref<NetworkBytes> NetworkAnimator::ParameterBytes(bool autoSend)
{
    // Having a writer is also what IsDrivingSide reports. Update has already checked for one
    // before it gets here, so on that path nothing is created.
    if (m_Writer == nullptr)
        m_Writer = scripting::MakeRef<NetworkDataWriter>();
    // The writer is reused, so it starts over here; otherwise the values of earlier messages would
    // stand before the new ones.
    m_Writer->Rewind();
    WriteParameters(m_Writer, autoSend);
    return m_Writer->ToArray();
}

// Authority comes first: with a ready connection the payload goes to the server, which relays it.
// Failing that, the server broadcasts by itself, but just for objects without local player
// authority. In the remaining cases the payload is dropped quietly.
void NetworkAnimator::SendToServerOrObservers(int16_t kind, const scripting::Ref<NetworkPayload>& payload)
{
    const scripting::Ref<NetworkPeerConnection>& ready = ClientWorld::ReadyConnection();
    if (HasAuthority() && ready != nullptr)
    {
        ready->Send(kind, payload);
        return;
    }
    if (IsServer() && !LocalPlayerAuthority())
        NetworkServerHub::BroadcastToReady(get_gameObject(), kind, payload);
}

void NetworkAnimator::CheckSendRate()
{
    // A zero interval turns the timed parameter messages off; parameters then travel with the
    // state changes alone.
    if (SyncInterval() == 0.0f)
        return;
    const float now = NetworkTimeNow();
    if (!(m_SendTimer < now))
        return;
    // Counted from now and not from the old deadline, so a late frame causes no burst: with an
    // interval of 0.1, a send at 10.03 makes the next one due after 10.13.
    m_SendTimer = now + SyncInterval();
    scripting::Ref<AnimParamsPayload> payload = scripting::MakeRef<AnimParamsPayload>();
    payload->objectId = ObjectId();
    payload->parameters = ParameterBytes(true);
    SendToServerOrObservers(NetworkMessageKind::AnimParams, payload);
}

// Tells whether layer 0 has moved since the last call; the animator must be alive, which Update
// checks. Example: the first state, 7, is reported with hash 0, and so is transition 9 after it.
// The following state 11 is reported as 11 with its time, and further calls in state 11 return
// false.
bool NetworkAnimator::CheckStateChange(int32_t& stateHash, float& normalizedTime)
{
    stateHash = 0;
    normalizedTime = 0.0f;
    if (m_Animator->IsInTransition(0))
    {
        const int32_t transition = m_Animator->GetAnimatorTransitionInfo(0).get_fullPathHash();
        if (transition == m_TransitionHash)
            return false;
        m_TransitionHash = transition;
        // Forgetting the state makes the end of the transition count as a change, even if it leads
        // back to the state it left.
        m_StateHash = 0;
        m_SeenState = true;
        return true;
    }
    const AnimatorStateInfo state = m_Animator->GetCurrentAnimatorStateInfo(0);
    if (state.get_fullPathHash() == m_StateHash)
        return false;
    // Only the first state seen goes without its hash: receivers then take just the parameters. The
    // state after a transition goes with its hash and time.
    if (m_SeenState)
    {
        stateHash = state.get_fullPathHash();
        normalizedTime = state.get_normalizedTime();
    }
    // Lets the same transition count as new when it is taken again.
    m_TransitionHash = 0;
    m_StateHash = state.get_fullPathHash();
    m_SeenState = true;
    return true;
}

void NetworkAnimator::Update()
{
    if (m_Writer == nullptr || !AnimatorAlive(scripting::Ref<Object>(m_Animator)))
        return;
    // Stands before the state check, which often returns early, so the timed parameters do not
    // depend on a state change.
    CheckSendRate();
    int32_t stateHash = 0;
    float normalizedTime = 0.0f;
    if (!CheckStateChange(stateHash, normalizedTime))
        return;
    scripting::Ref<AnimStatePayload> payload = scripting::MakeRef<AnimStatePayload>();
    payload->objectId = ObjectId();
    payload->stateHash = stateHash;
    payload->stateTime = normalizedTime;
    // The full set, not the auto-send one: a state message also brings over the parameters whose
    // send bit is off.
    payload->parameters = ParameterBytes(false);
    SendToServerOrObservers(NetworkMessageKind::AnimState, payload);
}

void NetworkAnimator::SetTrigger(const std::string& name) { SetTrigger(Animator::StringToHash(name)); }

// Sends the trigger without setting it on the local animator; ApplyTrigger does that where the
// message arrives. On a player-driven object the call does nothing without authority.
void NetworkAnimator::SetTrigger(int32_t hash)
{
    scripting::Ref<AnimTriggerPayload> payload = scripting::MakeRef<AnimTriggerPayload>();
    payload->objectId = ObjectId();
    payload->triggerHash = hash;
    if (HasAuthority() && LocalPlayerAuthority())
    {
        const scripting::Ref<NetworkPeerConnection>& ready = ClientWorld::ReadyConnection();
        // Without a client link or a ready connection the trigger is dropped, not kept for later.
        if (!NetworkClientLink::AllLinks().empty() && ready != nullptr)
            ready->Send(NetworkMessageKind::AnimTrigger, payload);
        return;
    }
    if (IsServer() && !LocalPlayerAuthority())
        NetworkServerHub::BroadcastToReady(get_gameObject(), NetworkMessageKind::AnimTrigger, payload);
}

bool NetworkAnimator::WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool initial)
{
    // Just the initial snapshot carries animator data; later changes go by message. For an update
    // nothing is written, not even the zero of the base class, and ReadState reads nothing, so the
    // two stay matched.
    if (!initial)
        return false;
    int32_t hash = 0;
    float time = 0.0f;
    const bool alive = AnimatorAlive(scripting::Ref<Object>(m_Animator));
    if (alive)
    {
        // During a transition the target state is sent, so the receiver starts in the state the
        // animator is heading for.
        const AnimatorStateInfo info = m_Animator->IsInTransition(0) ? m_Animator->GetNextAnimatorStateInfo(0) : m_Animator->GetCurrentAnimatorStateInfo(0);
        hash = info.get_fullPathHash();
        time = info.get_normalizedTime();
    }
    // Hash and time are written even without a live animator, as 0 and 0, because ReadState takes
    // both before it looks at its own animator.
    writer->WriteInt32(hash);
    writer->WriteSingle(time);
    WriteParameters(writer, false);
    return true;
}

void NetworkAnimator::ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial)
{
    if (!initial)
        return;
    const int32_t hash = reader->ReadInt32();
    const float time = reader->ReadSingle();
    if (!AnimatorAlive(scripting::Ref<Object>(m_Animator)))
        return;
    // Follows the write order: hash, time, then the parameters without the auto-send filter.
    ReadParameters(reader, false);
    m_Animator->Play(hash, 0, time);
}

void NetworkAnimator::ApplyState(int32_t stateHash, float normalizedTime, const scripting::Ref<NetworkBytes>& parameters)
{
    // The side with authority keeps its own animation and ignores a copy that the server passes
    // back.
    if (HasAuthority() || !AnimatorAlive(scripting::Ref<Object>(m_Animator)))
        return;
    // Hash 0 comes with the first state and with a transition: the current state is left alone and
    // the parameters alone are updated.
    if (stateHash != 0)
        m_Animator->Play(stateHash, 0, normalizedTime);
    if (parameters != nullptr)
        ReadParameters(scripting::MakeRef<NetworkDataReader>(parameters), false);
}

void NetworkAnimator::ApplyParams(const scripting::Ref<NetworkBytes>& parameters)
{
    if (HasAuthority() || !AnimatorAlive(scripting::Ref<Object>(m_Animator)) || parameters == nullptr)
        return;
    // Auto-send mode, to match the bytes CheckSendRate makes; the state message uses the full set
    // instead.
    ReadParameters(scripting::MakeRef<NetworkDataReader>(parameters), true);
}

// Has no authority test, unlike ApplyState and ApplyParams: SetTrigger leaves the sender's
// animator untouched, so a copy with authority also acts on a trigger that comes back to it.
void NetworkAnimator::ApplyTrigger(int32_t hash)
{
    if (AnimatorAlive(scripting::Ref<Object>(m_Animator)))
        m_Animator->SetTrigger(hash);
}

void NetworkAnimator::HandleServerState(const scripting::Ref<NetworkMessage>& message)
{
    // The text is for the log. The kind is the one the broadcast goes out under and has to fit the
    // payload type.
    RelayAnimatorMessage(message, SharedAnimatorPayloads().state, "AnimState", NetworkMessageKind::AnimState);
}

void NetworkAnimator::HandleServerParams(const scripting::Ref<NetworkMessage>& message)
{
    RelayAnimatorMessage(message, SharedAnimatorPayloads().params, "AnimParams", NetworkMessageKind::AnimParams);
}

void NetworkAnimator::HandleServerTrigger(const scripting::Ref<NetworkMessage>& message)
{
    RelayAnimatorMessage(message, SharedAnimatorPayloads().trigger, "AnimTrigger", NetworkMessageKind::AnimTrigger);
}

void NetworkAnimator::HandleClientState(const scripting::Ref<NetworkMessage>& message)
{
    ApplyAnimatorMessage(message, SharedAnimatorPayloads().state);
}

void NetworkAnimator::HandleClientParams(const scripting::Ref<NetworkMessage>& message)
{
    ApplyAnimatorMessage(message, SharedAnimatorPayloads().params);
}

void NetworkAnimator::HandleClientTrigger(const scripting::Ref<NetworkMessage>& message)
{
    ApplyAnimatorMessage(message, SharedAnimatorPayloads().trigger);
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkAnimator, kNetworkingAssembly, kNetworkingNamespace, "NetworkAnimator")
{
    using QuarnEngine::Networking::NetworkAnimator;
    c.Base<QuarnEngine::Networking::NetworkBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkAnimator");
    // The identity is needed because authority, object id and server role are asked through it;
    // without one they come back as false or empty and nothing is sent.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Networking::NetworkIdentity>());
    c.Field("m_Animator", &NetworkAnimator::m_Animator);
    c.Field("param0", &NetworkAnimator::param0).Field("param1", &NetworkAnimator::param1).Field("param2", &NetworkAnimator::param2);
    c.Field("param3", &NetworkAnimator::param3).Field("param4", &NetworkAnimator::param4).Field("param5", &NetworkAnimator::param5);
    c.Method<&NetworkAnimator::Update>("Update").Method<&NetworkAnimator::ResetParameterOptions>("ResetParameterOptions");
    c.Method<&NetworkAnimator::SetParameterAutoSend>("SetParameterAutoSend").Method<&NetworkAnimator::GetParameterAutoSend>("GetParameterAutoSend");
}
