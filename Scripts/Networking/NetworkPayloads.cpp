/*
 * Turns payloads into bytes and back, field by field, and describes their classes to the script
 * runtime. The payloads write no field names or tags, so each Deserialize must read in the order
 * and with the encodings its Serialize used. Lists go out behind a 16-bit count, which one helper
 * checks before writing and another after reading. Signed values pass through unsigned casts that
 * keep the bits they send. The registrations at the end name bases, fields and constructors, and
 * have no influence on the wire layout.
 */
#include "Scripts/Networking/NetworkPayloads.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
// An element count as it goes on the wire; counts a uint16 cannot hold are refused, since the
// elements after them would be read as another message.
uint16_t PayloadElementCount(int32_t length, const char* payload)
{
    // 65535 elements still pass. Without this test 65536 would be cast to 0, and the reader would
    // take the list for an empty one.
    if (length > 65535)
        throw System::IndexOutOfRangeException(std::string(payload) + ": " + std::to_string(length) + " elements do not fit a message");
    return static_cast<uint16_t>(length);
}

// A count read from the wire, refused when the bytes left cannot hold that many elements.
int32_t PayloadReadCount(const scripting::Ref<NetworkDataReader>& reader, uint32_t elementSize, const char* payload)
{
    // Widened to 32 bits from the start; the largest count, 65535, also fits the int32_t returned
    // below.
    const uint32_t count = reader->ReadUInt16();
    // This runs before the caller allocates its array, so a short message cannot ask for a large
    // one. With 50 bytes left and 6 bytes an element, 8 elements pass (48 bytes) and 9 are refused
    // (54 bytes). The product is taken in 64 bits, so it cannot wrap.
    if (static_cast<uint64_t>(count) * elementSize > reader->Remaining())
        reader->Fail(std::string(payload) + ": " + std::to_string(count) + " elements announced, out of range:");
    return static_cast<int32_t>(count);
}
} // namespace

// The base reads and writes nothing, which is all that payloads without content need; ReadyPayload
// and NotReadyPayload inherit this pair as it is.
void NetworkPayload::Deserialize(const scripting::Ref<NetworkDataReader>&) {}
void NetworkPayload::Serialize(const scripting::Ref<NetworkDataWriter>&) {}

void TextPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader) { value = reader->ReadString(); }
void TextPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer) { writer->WriteString(value); }

// The cast restores the sign: -1 is written as 4294967295 and comes back as -1.
void NumberPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader) { value = static_cast<int32_t>(reader->ReadCompactUInt32()); }
void NumberPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer) { writer->WriteCompactUInt32(static_cast<uint32_t>(value)); }

void ErrorCodePayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader) { errorCode = reader->ReadUInt16(); }
// Only values from 0 to 65535 come back unchanged: 70000 is sent as 4464, and -1 is read back as
// 65535.
void ErrorCodePayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer) { writer->WriteUInt16(static_cast<uint16_t>(errorCode)); }

// The read is unsigned, and the cast to int16_t brings negative slots back: -1 travels as 65535
// and becomes -1 again.
void AddPlayerPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader) { playerSlotId = static_cast<int16_t>(reader->ReadUInt16()); }
void AddPlayerPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer) { writer->WriteUInt16(static_cast<uint16_t>(playerSlotId)); }

// The bytes are the same as those of AddPlayerPayload, so only the message kind tells the two
// requests apart.
void RemovePlayerPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    playerSlotId = static_cast<int16_t>(reader->ReadUInt16());
}
void RemovePlayerPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer) { writer->WriteUInt16(static_cast<uint16_t>(playerSlotId)); }

void PeerInfoPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    // The same bit-preserving cast as in NumberPayload, so a negative connection id survives the
    // trip.
    connectionId = static_cast<int32_t>(reader->ReadCompactUInt32());
    address = reader->ReadString();
    port = static_cast<int32_t>(reader->ReadCompactUInt32());
    // The two flags have the same encoding, so swapping them on one side only would raise no error
    // and just exchange their meaning.
    isHost = reader->ReadBoolean();
    isYou = reader->ReadBoolean();
}

void PeerInfoPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteCompactUInt32(static_cast<uint32_t>(connectionId));
    writer->WriteString(address);
    writer->WriteCompactUInt32(static_cast<uint32_t>(port));
    writer->WriteBoolean(isHost);
    writer->WriteBoolean(isYou);
}

void PeerListPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    // The size passed is a lower bound for one peer. A list with long addresses can pass this test
    // and still end early, which then shows in the reads of the single peers.
    const int32_t count = PayloadReadCount(reader, PeerInfoPayload::kMinimumWireSize, "PeerListPayload");
    // The list is built in a local array, and each slot is given its own payload object before
    // that object reads its part.
    scripting::Ref<PeerArray> read = PeerArray::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        (*read)[i] = scripting::MakeRef<PeerInfoPayload>();
        (*read)[i]->Deserialize(reader);
    }
    // Assigned only once every peer has been read, so an exception on the way leaves the previous
    // list in place.
    peers = read;
}

void PeerListPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    if (peers == nullptr)
    {
        // A null list is sent as a count of 0, so the receiver ends up with an empty array rather
        // than a null one.
        writer->WriteUInt16(0);
        return;
    }
    // The length is checked before the count or any peer is written, so a list that is too long
    // adds nothing of its own to the message.
    writer->WriteUInt16(PayloadElementCount(peers->Length(), "PeerListPayload"));
    // Each element must be non-null here, since its Serialize is called directly. The peers follow
    // one another without separators, as each one's fields show where it ends.
    for (const scripting::Ref<PeerInfoPayload>& peer : *peers)
        peer->Serialize(writer);
}

void SpawnPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    objectId = reader->ReadObjectId();
    assetId = reader->ReadAssetId();
    position = reader->ReadVector3();
    // No length is written separately in this payload; the sized read and the sized write deal
    // with it between them and must be kept as a pair.
    initialState = reader->ReadSizedBytes();
}

void SpawnPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteObjectId(objectId);
    writer->WriteAssetId(assetId);
    writer->WriteVector3(position);
    writer->WriteSizedArray(initialState);
}

// The layout is that of SpawnPayload with a scene object id in place of the asset id, so a change
// to the shared fields usually concerns both classes.
void SceneSpawnPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    objectId = reader->ReadObjectId();
    sceneId = reader->ReadSceneObjectId();
    position = reader->ReadVector3();
    initialState = reader->ReadSizedBytes();
}

void SceneSpawnPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteObjectId(objectId);
    writer->WriteSceneObjectId(sceneId);
    writer->WriteVector3(position);
    writer->WriteSizedArray(initialState);
}

// The whole 32-bit value is kept, not reduced to a flag, so different non-zero values stay
// distinct on arrival.
void SpawnPhasePayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader) { state = reader->ReadCompactUInt32(); }
void SpawnPhasePayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer) { writer->WriteCompactUInt32(state); }

void DestroyPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader) { objectId = reader->ReadObjectId(); }
void DestroyPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer) { writer->WriteObjectId(objectId); }

void OwnerPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    objectId = reader->ReadObjectId();
    // Narrowing keeps the low 16 bits, which undoes the sign extension made in Serialize.
    playerSlotId = static_cast<int16_t>(reader->ReadCompactUInt32());
}

void OwnerPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteObjectId(objectId);
    // Slot 3 goes out as 3, while slot -1 is widened to 4294967295 and narrowed back to -1 by the
    // reader. AddPlayerPayload sends its slot as a fixed uint16 instead, so the two encodings
    // cannot be exchanged.
    writer->WriteCompactUInt32(static_cast<uint32_t>(static_cast<int32_t>(playerSlotId)));
}

void AnimStatePayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    objectId = reader->ReadObjectId();
    // A hash may use all 32 bits, so one with the top bit set comes back as the same negative
    // number.
    stateHash = static_cast<int32_t>(reader->ReadCompactUInt32());
    stateTime = reader->ReadSingle();
    // The parameter bytes are carried as they are; nothing here looks into them or checks their
    // content.
    parameters = reader->ReadSizedBytes();
}

void AnimStatePayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteObjectId(objectId);
    writer->WriteCompactUInt32(static_cast<uint32_t>(stateHash));
    writer->WriteSingle(stateTime);
    writer->WriteSizedArray(parameters);
}

// Carries the object id and parameter bytes of AnimStatePayload without the state hash and time,
// for parameters sent on their own.
void AnimParamsPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    objectId = reader->ReadObjectId();
    parameters = reader->ReadSizedBytes();
}

void AnimParamsPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteObjectId(objectId);
    writer->WriteSizedArray(parameters);
}

void AnimTriggerPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    objectId = reader->ReadObjectId();
    // Encoded like the state hash in AnimStatePayload, with the bit pattern kept in both
    // directions.
    triggerHash = static_cast<int32_t>(reader->ReadCompactUInt32());
}

void AnimTriggerPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteObjectId(objectId);
    writer->WriteCompactUInt32(static_cast<uint32_t>(triggerHash));
}

void LobbySlotPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    // The slot is a single byte, so 0 to 255 covers everything that can arrive; whether such a
    // slot exists is left to the code that uses the payload.
    slot = reader->ReadByte();
    ready = reader->ReadBoolean();
}

void LobbySlotPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    writer->WriteByte(slot);
    writer->WriteBoolean(ready);
}

void ScriptChannelsPayload::Deserialize(const scripting::Ref<NetworkDataReader>& reader)
{
    // An entry takes at least 3 bytes, so 10 announced entries need 30 bytes left in the message.
    const int32_t count = PayloadReadCount(reader, ScriptChannelEntry::kMinimumWireSize, "ScriptChannelsPayload");
    scripting::Ref<EntryArray> read = EntryArray::New(count);
    // The array holds the entries by value, so they are filled in place through the reference; a
    // peer list has to make an object for each slot.
    for (ScriptChannelEntry& entry : *read)
    {
        entry.scriptName = reader->ReadString();
        entry.channel = reader->ReadByte();
    }
    // As with the peer list, the field changes only after all entries were read.
    entries = read;
}

void ScriptChannelsPayload::Serialize(const scripting::Ref<NetworkDataWriter>& writer)
{
    // Null and empty lists look the same on the wire: both are a count of 0 with nothing after it.
    if (entries == nullptr)
    {
        writer->WriteUInt16(0);
        return;
    }
    writer->WriteUInt16(PayloadElementCount(entries->Length(), "ScriptChannelsPayload"));
    // Name and channel alternate entry by entry, in the order Deserialize reads them back.
    for (const ScriptChannelEntry& entry : *entries)
    {
        writer->WriteString(entry.scriptName);
        writer->WriteByte(entry.channel);
    }
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;
namespace qnet = QuarnEngine::Networking;

SCRIPT_REGISTER_CLASS(qnet::NetworkPayload, kNetworkingAssembly, kNetworkingNamespace, "NetworkPayload")
{
    // The two virtual methods are registered once, on the base class; the payload classes below
    // name it as their base and add only their own fields and constructors.
    c.Method<&qnet::NetworkPayload::Deserialize>("Deserialize").Method<&qnet::NetworkPayload::Serialize>("Serialize");
}

SCRIPT_REGISTER_CLASS(qnet::TextPayload, kNetworkingAssembly, kNetworkingNamespace, "TextPayload")
{
    c.Base<qnet::NetworkPayload>();
    // The string is the name the runtime knows the field by. The compiler checks only the member
    // pointer, so renaming a member leaves this text as it was.
    c.Field("value", &qnet::TextPayload::value);
    // Registers the constructor that takes the initial text, beside the default one the class also
    // has.
    c.Constructor<std::string>();
}

SCRIPT_REGISTER_CLASS(qnet::NumberPayload, kNetworkingAssembly, kNetworkingNamespace, "NumberPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("value", &qnet::NumberPayload::value);
    c.Constructor<int32_t>();
}

// There is no field to register, so naming the base is enough.
SCRIPT_REGISTER_CLASS(qnet::BlankPayload, kNetworkingAssembly, kNetworkingNamespace, "BlankPayload") { c.Base<qnet::NetworkPayload>(); }

SCRIPT_REGISTER_CLASS(qnet::ErrorCodePayload, kNetworkingAssembly, kNetworkingNamespace, "ErrorCodePayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("errorCode", &qnet::ErrorCodePayload::errorCode);
}

SCRIPT_REGISTER_CLASS(qnet::ReadyPayload, kNetworkingAssembly, kNetworkingNamespace, "ReadyPayload") { c.Base<qnet::NetworkPayload>(); }
SCRIPT_REGISTER_CLASS(qnet::NotReadyPayload, kNetworkingAssembly, kNetworkingNamespace, "NotReadyPayload") { c.Base<qnet::NetworkPayload>(); }

SCRIPT_REGISTER_CLASS(qnet::AddPlayerPayload, kNetworkingAssembly, kNetworkingNamespace, "AddPlayerPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("playerSlotId", &qnet::AddPlayerPayload::playerSlotId);
}

SCRIPT_REGISTER_CLASS(qnet::RemovePlayerPayload, kNetworkingAssembly, kNetworkingNamespace, "RemovePlayerPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("playerSlotId", &qnet::RemovePlayerPayload::playerSlotId);
}

SCRIPT_REGISTER_CLASS(qnet::PeerInfoPayload, kNetworkingAssembly, kNetworkingNamespace, "PeerInfoPayload")
{
    c.Base<qnet::NetworkPayload>();
    // The order of these calls need not follow the wire; that order is set in Serialize alone.
    c.Field("connectionId", &qnet::PeerInfoPayload::connectionId).Field("address", &qnet::PeerInfoPayload::address);
    c.Field("port", &qnet::PeerInfoPayload::port).Field("isHost", &qnet::PeerInfoPayload::isHost);
    c.Field("isYou", &qnet::PeerInfoPayload::isYou);
}

SCRIPT_REGISTER_CLASS(qnet::PeerListPayload, kNetworkingAssembly, kNetworkingNamespace, "PeerListPayload")
{
    c.Base<qnet::NetworkPayload>();
    // The field is registered as a reference to the whole array; the class of its elements has its
    // own registration above.
    c.Field("peers", &qnet::PeerListPayload::peers);
}

SCRIPT_REGISTER_CLASS(qnet::SpawnPayload, kNetworkingAssembly, kNetworkingNamespace, "SpawnPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("objectId", &qnet::SpawnPayload::objectId).Field("assetId", &qnet::SpawnPayload::assetId);
    c.Field("position", &qnet::SpawnPayload::position).Field("initialState", &qnet::SpawnPayload::initialState);
}

SCRIPT_REGISTER_CLASS(qnet::SceneSpawnPayload, kNetworkingAssembly, kNetworkingNamespace, "SceneSpawnPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("objectId", &qnet::SceneSpawnPayload::objectId).Field("sceneId", &qnet::SceneSpawnPayload::sceneId);
    c.Field("position", &qnet::SceneSpawnPayload::position).Field("initialState", &qnet::SceneSpawnPayload::initialState);
}

SCRIPT_REGISTER_CLASS(qnet::SpawnPhasePayload, kNetworkingAssembly, kNetworkingNamespace, "SpawnPhasePayload")
{
    c.Base<qnet::NetworkPayload>();
    // Registered as the raw number, so script code sees the value and not a begin or finish flag.
    c.Field("state", &qnet::SpawnPhasePayload::state);
}

SCRIPT_REGISTER_CLASS(qnet::DestroyPayload, kNetworkingAssembly, kNetworkingNamespace, "DestroyPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("objectId", &qnet::DestroyPayload::objectId);
}

SCRIPT_REGISTER_CLASS(qnet::OwnerPayload, kNetworkingAssembly, kNetworkingNamespace, "OwnerPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("objectId", &qnet::OwnerPayload::objectId).Field("playerSlotId", &qnet::OwnerPayload::playerSlotId);
}

SCRIPT_REGISTER_CLASS(qnet::AnimStatePayload, kNetworkingAssembly, kNetworkingNamespace, "AnimStatePayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("objectId", &qnet::AnimStatePayload::objectId).Field("stateHash", &qnet::AnimStatePayload::stateHash);
    c.Field("stateTime", &qnet::AnimStatePayload::stateTime).Field("parameters", &qnet::AnimStatePayload::parameters);
}

SCRIPT_REGISTER_CLASS(qnet::AnimParamsPayload, kNetworkingAssembly, kNetworkingNamespace, "AnimParamsPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("objectId", &qnet::AnimParamsPayload::objectId).Field("parameters", &qnet::AnimParamsPayload::parameters);
}

SCRIPT_REGISTER_CLASS(qnet::AnimTriggerPayload, kNetworkingAssembly, kNetworkingNamespace, "AnimTriggerPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("objectId", &qnet::AnimTriggerPayload::objectId).Field("triggerHash", &qnet::AnimTriggerPayload::triggerHash);
}

SCRIPT_REGISTER_CLASS(qnet::LobbySlotPayload, kNetworkingAssembly, kNetworkingNamespace, "LobbySlotPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("slot", &qnet::LobbySlotPayload::slot).Field("ready", &qnet::LobbySlotPayload::ready);
}

SCRIPT_REGISTER_CLASS(qnet::ScriptChannelEntry, kNetworkingAssembly, kNetworkingNamespace, "ScriptChannelEntry")
{
    // The entry is a plain struct and no payload of its own, so it has fields but no base here.
    c.Field("scriptName", &qnet::ScriptChannelEntry::scriptName).Field("channel", &qnet::ScriptChannelEntry::channel);
}

SCRIPT_REGISTER_CLASS(qnet::ScriptChannelsPayload, kNetworkingAssembly, kNetworkingNamespace, "ScriptChannelsPayload")
{
    c.Base<qnet::NetworkPayload>();
    c.Field("entries", &qnet::ScriptChannelsPayload::entries);
}
