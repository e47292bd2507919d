// The machine component's side of legacy networking: the connection messages that become built-in
// events, remote events, and the synchronisation of network-synchronised variables.
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/BitStream.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
// The one holder of the installed check, created empty on first use. Returning it by reference
// lets SetRemoteSenderCheck replace it in place.
PlovanFSM::RemoteSenderCheck& NetworkRemoteSenderCheck()
{
    static PlovanFSM::RemoteSenderCheck s_Check;
    return s_Check;
}

// Each synchronised kind, in the set's order, only the variables flagged for it.
template<class T, class F>
void NetworkEachSynced(const scripting::Ref<FsmArray<T>>& array, F&& serialize)
{
    // A null array, or a null entry met in the loop, raises a script exception. Variables visited
    // before the bad entry have already gone through the stream and are not undone.
    const FsmArray<T>& all = FsmRequire(array.Get());
    for (int32_t i = 0; i < all.Length(); ++i)
    {
        T& variable = FsmRequire(all[i].Get());
        if (variable.GetNetworkSync())
            serialize(variable);
    }
}

// Each UTF-16 unit travels as an int: the stream's char member carries only a unit's low byte.
void NetworkSerializeText(QuarnEngine::BitStream& stream, FsmString& variable, bool writing)
{
    // Writing sends the unit count first, then the units. A two-letter text travels as three ints:
    // 2, then one for each letter. A character outside the basic plane is a surrogate pair and
    // counts as two units.
    if (writing)
    {
        const std::u16string units = scripting::Utf8ToUtf16(variable.ReadValue());
        int32_t count = static_cast<int32_t>(units.size());
        stream.Serializei(count);
        for (char16_t unit : units)
        {
            int32_t value = unit;
            stream.Serializei(value);
        }
        return;
    }
    int32_t count = 0;
    // The count is read and checked before the buffer is sized from it, so the peer's number
    // cannot ask for more units than there are unread bits. With 40 bits left, a count of 41
    // raises the exception and the variable keeps its old text.
    stream.Serializei(count);
    // The peer's count is not trusted: every unit takes at least one bit of what is left.
    if (count < 0 || count > stream.get_unreadBitCount())
        throw System::ArgumentOutOfRangeException("count");
    std::u16string units(static_cast<size_t>(count), u'\0');
    for (char16_t& unit : units)
    {
        int32_t value = 0;
        stream.Serializei(value);
        unit = static_cast<char16_t>(value);
    }
    // The variable is written once, after the last unit has been read, so an exception on the way
    // leaves its former text in place.
    variable.WriteValue(scripting::Utf16ToUtf8(units));
}
} // namespace

void PlovanFSM::SetRemoteSenderCheck(RemoteSenderCheck check)
{
    // Replaces the earlier check for all machine components at once. Passing an empty function
    // makes RemoteSendEventFrom refuse every call again.
    NetworkRemoteSenderCheck() = std::move(check);
}

void PlovanFSM::RemoteSendEvent(const std::string& eventName)
{
    if (eventName.empty())
        return;
    // Only a lookup: a remote name must not add entries to the event registry. The machine is
    // required after this, so an unknown name ends in a warning even on a component without a
    // machine.
    const scripting::Ref<FsmNamedEvent> event = FsmNamedEvent::FindEvent(eventName);
    if (!event)
    {
        FsmEngineLog(1, kRemoteUnknownText + eventName);
        return;
    }
    FsmRequire(machine.Get()).RaiseEvent(event.Get());
}

void PlovanFSM::RemoteSendEventFrom(const std::string& eventName, const FsmNetworkMessageInfo& info)
{
    // Two refusals differ here: a missing check is logged, while a sender the check turns down is
    // dropped silently. The name is looked up only after the sender has been accepted.
    const RemoteSenderCheck& check = NetworkRemoteSenderCheck();
    if (!check)
    {
        FsmEngineLog(1, kRemoteRefusedText + eventName);
        return;
    }
    if (!check(*this, info))
        return;
    RemoteSendEvent(eventName);
}

void PlovanFSM::OnPlayerConnected(int32_t player)
{
    // The player is stored in the shared event data before the event is raised, because whatever
    // the event sets off can read it from there. The other handlers that carry a value keep the
    // same order.
    FsmInstance::GetCurrentEventData()->networkPlayer = player;
    RaiseBuiltIn(21);
}

void PlovanFSM::OnServerInitialized() { RaiseBuiltIn(22); }
void PlovanFSM::OnConnectedToServer() { RaiseBuiltIn(23); }

void PlovanFSM::OnPlayerDisconnected(int32_t player)
{
    FsmInstance::GetCurrentEventData()->networkPlayer = player;
    RaiseBuiltIn(24);
}

void PlovanFSM::OnDisconnectedFromServer(int32_t disconnection)
{
    FsmInstance::GetCurrentEventData()->disconnectionCode = disconnection;
    RaiseBuiltIn(25);
}

void PlovanFSM::OnFailedToConnect(int32_t connectionError)
{
    FsmInstance::GetCurrentEventData()->connectionErrorCode = connectionError;
    RaiseBuiltIn(26);
}

void PlovanFSM::OnMasterServerEvent(int32_t masterServerEvent)
{
    FsmInstance::GetCurrentEventData()->masterServerEventCode = masterServerEvent;
    RaiseBuiltIn(28);
}

void PlovanFSM::OnNetworkInstantiate(const FsmNetworkMessageInfo& info)
{
    FsmInstance::GetCurrentEventData()->networkMessageInfo = info;
    RaiseBuiltIn(29);
}

void PlovanFSM::OnNetworkInstantiateMessage(QuarnEngine::NetworkMessageInfo info)
{
    // The engine's record is copied byte for byte, so both sizes must match exactly. If either
    // type changes size the build stops here, instead of memcpy reading or writing past the end.
    static_assert(sizeof(QuarnEngine::NetworkMessageInfo) == sizeof(FsmNetworkMessageInfo::bytes));
    FsmNetworkMessageInfo copy;
    std::memcpy(copy.bytes, &info, sizeof(copy.bytes));
    OnNetworkInstantiate(copy);
}

void PlovanFSM::OnSerializeNetworkView(const scripting::Ref<QuarnEngine::BitStream>& stream)
{
    // The global variables are shared by all machines, so only the first component serialised
    // while the flag is clear sends or reads them. The flag is set before the work, so later
    // components go straight to their own variables, even if the global pass raised an exception.
    if (!FsmVariableSet::GetGlobalsSyncedThisFrame())
    {
        FsmVariableSet::SetGlobalsSyncedThisFrame(true);
        NetworkSerializeVariables(stream.Get(), FsmGlobalsAsset::GetVariableSet());
    }
    // GetInstance raises without a machine, and by then the globals may already have passed
    // through the stream.
    NetworkSerializeVariables(stream.Get(), GetInstance()->GetVariableSet().Get());
}

// Nothing in the stream names a variable or its kind, so the order of the calls is the format.
// Both peers need the same flagged variables in the same order, and moving one block here breaks
// exchange with a peer that keeps the old order.
void PlovanFSM::NetworkSerializeVariables(QuarnEngine::BitStream* stream, FsmVariableSet* variables)
{
    QuarnEngine::BitStream& bits = FsmRequire(stream);
    const FsmVariableSet& set = FsmRequire(variables);
    const bool writing = bits.get_isWriting();
    NetworkEachSynced(set.GetStringArray(), [&](FsmString& variable) { NetworkSerializeText(bits, variable, writing); });
    NetworkEachSynced(set.GetBoolArray(), [&](FsmBool& variable) {
        // The condition groups as (writing && value) ? 1 : 0, so a reading pass starts from 0
        // without touching the variable. On reading, any value other than 0 becomes true.
        int32_t value = writing && variable.ReadValue() ? 1 : 0;
        bits.Serializeb(value);
        if (!writing)
            variable.WriteValue(value != 0);
    });
    NetworkEachSynced(set.GetFloatArray(), [&](FsmFloat& variable) {
        // The stream call takes the value by reference and serves both directions: it sends the
        // local when writing and fills it when reading. The variable is assigned only on reading,
        // so sending never changes it.
        float value = writing ? variable.ReadValue() : 0.0f;
        bits.Serializef(value, kNetworkMaxDelta);
        if (!writing)
            variable.WriteValue(value);
    });
    NetworkEachSynced(set.GetIntegerArray(), [&](FsmInteger& variable) {
        int32_t value = writing ? variable.ReadValue() : 0;
        bits.Serializei(value);
        if (!writing)
            variable.WriteValue(value);
    });
    NetworkEachSynced(set.GetQuaternionArray(), [&](FsmQuaternion& variable) {
        // Reading starts from the identity rotation instead of four zeros, which would not be a
        // valid rotation.
        QuarnEngine::Quaternion value = writing ? variable.ReadValue() : QuarnEngine::Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
        QuarnEngine::BitStream::INTERNAL_CALL_Serializeq(scripting::Ref<QuarnEngine::BitStream>(&bits), value, kNetworkMaxDelta);
        if (!writing)
            variable.WriteValue(value);
    });
    NetworkEachSynced(set.GetVector3Array(), [&](FsmVector3& variable) {
        QuarnEngine::Vector3 value = writing ? variable.ReadValue() : QuarnEngine::Vector3(0.0f, 0.0f, 0.0f);
        QuarnEngine::BitStream::INTERNAL_CALL_Serializev(scripting::Ref<QuarnEngine::BitStream>(&bits), value, kNetworkMaxDelta);
        if (!writing)
            variable.WriteValue(value);
    });
    NetworkEachSynced(set.GetColorArray(), [&](FsmColor& variable) {
        const QuarnEngine::Color held = writing ? variable.ReadValue() : QuarnEngine::Color(0.0f, 0.0f, 0.0f, 0.0f);
        // A colour passes as four separate floats in the order r, g, b, a, and is put back
        // together only after the last one has been read.
        float r = held.r, g = held.g, b = held.b, a = held.a;
        bits.Serializef(r, kNetworkMaxDelta);
        bits.Serializef(g, kNetworkMaxDelta);
        bits.Serializef(b, kNetworkMaxDelta);
        bits.Serializef(a, kNetworkMaxDelta);
        if (!writing)
            variable.WriteValue(QuarnEngine::Color(r, g, b, a));
    });
    NetworkEachSynced(set.GetVector2Array(), [&](FsmVector2& variable) {
        const QuarnEngine::Vector2 held = writing ? variable.ReadValue() : QuarnEngine::Vector2(0.0f, 0.0f);
        float x = held.x, y = held.y;
        bits.Serializef(x, kNetworkMaxDelta);
        bits.Serializef(y, kNetworkMaxDelta);
        if (!writing)
            variable.WriteValue(QuarnEngine::Vector2(x, y));
    });
}
} // namespace Quarn::StateMachine
