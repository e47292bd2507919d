// Message kinds and the built-in payloads: the name table, the field order and encoding of each
// payload, array payloads over counts their bytes cannot hold, and the library's log gates.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIds.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// Gives exactly the bytes one payload writes. The writer is new, so nothing precedes the first
// field, and FullPosition() bounds the copy to what was written. The returned vector owns its
// bytes and outlives the writer.
std::vector<uint8_t> Serialized(const Ref<qnet::NetworkPayload>& payload)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    payload->Serialize(writer);
    return std::vector<uint8_t>(writer->Data(), writer->Data() + writer->FullPosition());
}

// Serialises the payload, reads it into a fresh one of the same class, and serialises that again.
template<class P>
Ref<P> RoundTrip(const Ref<P>& payload)
{
    const std::vector<uint8_t> bytes = Serialized(payload);
    Ref<qnet::NetworkBytes> array = qnet::NetworkBytes::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    Ref<qnet::NetworkDataReader> reader = MakeRef<qnet::NetworkDataReader>(array);
    Ref<P> read = MakeRef<P>();
    read->Deserialize(reader);
    // Nothing may be left over: a field that Serialize writes and Deserialize skips would show up
    // here as remaining bytes.
    EXPECT_EQ(reader->Remaining(), 0u);
    // Comparing bytes instead of fields covers everything the payload writes. Two fields of the
    // same width read back in swapped order are caught too, provided the test gives them different
    // values.
    EXPECT_EQ(Serialized(read), bytes);
    return read;
}

// Wraps hand-written bytes in a reader, so a test can feed input that no payload's own Serialize
// would produce, such as a count with too few bytes behind it.
Ref<qnet::NetworkDataReader> PayloadReader(const std::vector<uint8_t>& bytes)
{
    Ref<qnet::NetworkBytes> array = qnet::NetworkBytes::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return MakeRef<qnet::NetworkDataReader>(array);
}
} // namespace

// The lookup has three outcomes: a name, a numbered fallback for an unnamed kind within the table,
// and an empty string for a number outside it. It throws for none of these inputs.
TEST(NetworkMessageKinds, NamesAndTheirFallbacks)
{
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(3), "SpawnObject");
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(14), "ScriptChannels");
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(32), "PeerConnected");
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(46), "LobbyBackToRoom");
    // 15 and 31 lie between named kinds, so the fallback carries the number.
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(15), "UnknownKind(15)");
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(31), "UnknownKind(31)");
    // 47 is one past the last name checked above and -1 is below the table; neither gets the
    // numbered fallback.
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(47), "");
    EXPECT_EQ(qnet::NetworkMessageKind::KindName(-1), "");
}

TEST(NetworkPayloads, EncodingsOfTheFixedCases)
{
    Ref<qnet::SpawnPayload> spawn = MakeRef<qnet::SpawnPayload>();
    spawn->objectId = qnet::NetworkObjectId(5);
    // With only the id set, the payload is 31 bytes: the id 5 fits in the first one and the fields
    // left at their defaults fill the other 30 with zeros.
    std::vector<uint8_t> expected(31, 0);
    expected[0] = 5;
    EXPECT_EQ(Serialized(spawn), expected);

    Ref<qnet::OwnerPayload> owner = MakeRef<qnet::OwnerPayload>();
    owner->objectId = qnet::NetworkObjectId(2);
    owner->playerSlotId = -1;
    // The slot travels as an unsigned 32-bit pattern. The id 2 takes one byte, while -1 becomes
    // 0xFFFFFFFF and takes five: the lead byte 0xFB and four bytes of 0xFF.
    EXPECT_EQ(Serialized(owner), (std::vector<uint8_t>{0x02, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(RoundTrip(owner)->playerSlotId, -1);

    // The peer array is left unset. It is written as a two-byte count of zero and reads back as an
    // empty array, not as null, so readers of the list can take its length without a check.
    Ref<qnet::PeerListPayload> peers = MakeRef<qnet::PeerListPayload>();
    EXPECT_EQ(Serialized(peers), (std::vector<uint8_t>{0x00, 0x00}));
    Ref<qnet::PeerListPayload> readPeers = RoundTrip(peers);
    ASSERT_NE(readPeers->peers, nullptr);
    EXPECT_EQ(readPeers->peers->Length(), 0);

    // A framed message starts with a four-byte header, both halves low byte first: the payload
    // size, then the kind. The ready payload adds no bytes, so the size is 0 and only the kind
    // 0x23 (35) shows.
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->BeginMessage(qnet::NetworkMessageKind::ClientReady);
    MakeRef<qnet::ReadyPayload>()->Serialize(writer);
    writer->EndMessage();
    EXPECT_EQ(std::vector<uint8_t>(writer->Data(), writer->Data() + writer->FullPosition()), (std::vector<uint8_t>{0x00, 0x00, 0x23, 0x00}));

    // The error code is cut to its low 16 bits: 0x12345 is sent as 45 23 and comes back as 0x2345.
    // The byte comparison in RoundTrip still holds, because the shortened value serialises the
    // same way.
    Ref<qnet::ErrorCodePayload> error = MakeRef<qnet::ErrorCodePayload>();
    error->errorCode = 0x12345;
    EXPECT_EQ(Serialized(error), (std::vector<uint8_t>{0x45, 0x23}));
    EXPECT_EQ(RoundTrip(error)->errorCode, 0x2345);
}

TEST(NetworkPayloads, EveryPayloadReadsBackWhatItWrote)
{
    Ref<qnet::PeerListPayload> peers = MakeRef<qnet::PeerListPayload>();
    peers->peers = qnet::PeerListPayload::PeerArray::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<qnet::PeerInfoPayload> peer = MakeRef<qnet::PeerInfoPayload>();
        // 300 and 301 do not fit in one byte, so the ids exercise more than the shortest encoding.
        peer->connectionId = 300 + i;
        peer->address = "127.0.0." + std::to_string(i + 1);
        peer->port = 7777;
        // The two flags are opposite within each peer, so reading them in the wrong order would
        // change the bytes written again.
        peer->isHost = i == 0;
        peer->isYou = i == 1;
        (*peers->peers)[i] = peer;
    }
    Ref<qnet::PeerListPayload> readPeers = RoundTrip(peers);
    ASSERT_EQ(readPeers->peers->Length(), 2);
    EXPECT_EQ((*readPeers->peers)[1]->address, "127.0.0.2");
    EXPECT_TRUE((*readPeers->peers)[1]->isYou);

    Ref<qnet::SceneSpawnPayload> scene = MakeRef<qnet::SceneSpawnPayload>();
    // 70000 needs more than 16 bits, and the position has three different components, so a
    // shortened id or mixed-up axes would not survive the round trip.
    scene->objectId = qnet::NetworkObjectId(70000);
    scene->sceneId = qnet::SceneObjectId(9);
    scene->position = QuarnEngine::Vector3(1, 2, 3);
    scene->initialState = qnet::NetworkBytes::New(3);
    EXPECT_EQ(RoundTrip(scene)->initialState->Length(), 3);

    Ref<qnet::AnimStatePayload> anim = MakeRef<qnet::AnimStatePayload>();
    anim->objectId = qnet::NetworkObjectId(4);
    // A hash may be negative and must keep its sign. The parameters are left unset and come back
    // as an array of length zero.
    anim->stateHash = -5;
    anim->stateTime = 0.5f;
    Ref<qnet::AnimStatePayload> readAnim = RoundTrip(anim);
    EXPECT_EQ(readAnim->stateHash, -5);
    EXPECT_EQ(readAnim->parameters->Length(), 0);

    Ref<qnet::ScriptChannelsPayload> channels = MakeRef<qnet::ScriptChannelsPayload>();
    // Entries are values held in the array itself, so they are filled in place; the peer array
    // above holds references and needs an object stored in each element.
    channels->entries = qnet::ScriptChannelsPayload::EntryArray::New(1);
    (*channels->entries)[0].scriptName = "Mover";
    (*channels->entries)[0].channel = 2;
    EXPECT_EQ((*RoundTrip(channels)->entries)[0].scriptName, "Mover");

    Ref<qnet::NumberPayload> number = MakeRef<qnet::NumberPayload>(-7);
    // A negative number costs the full five bytes, just as the slot -1 does in the fixed cases.
    EXPECT_EQ(Serialized(number).size(), 5u);
    EXPECT_EQ(RoundTrip(number)->value, -7);
    EXPECT_EQ(RoundTrip(MakeRef<qnet::TextPayload>("level-2"))->value, "level-2");
    Ref<qnet::LobbySlotPayload> slot = MakeRef<qnet::LobbySlotPayload>();
    slot->slot = 3;
    slot->ready = true;
    EXPECT_TRUE(RoundTrip(slot)->ready);
    Ref<qnet::AnimTriggerPayload> trigger = MakeRef<qnet::AnimTriggerPayload>();
    trigger->triggerHash = 123456;
    EXPECT_EQ(RoundTrip(trigger)->triggerHash, 123456);
    Ref<qnet::AddPlayerPayload> add = MakeRef<qnet::AddPlayerPayload>();
    add->playerSlotId = -3;
    EXPECT_EQ(RoundTrip(add)->playerSlotId, -3);
    // The blank payload writes nothing at all, so a message carrying it consists of its header
    // alone.
    EXPECT_TRUE(Serialized(MakeRef<qnet::BlankPayload>()).empty());
}

TEST(NetworkPayloads, ArrayCountsBeyondTheBytesLeftAreRefusedBeforeAllocating)
{
    // 0xFFFF peers announced with 11 bytes behind them: fewer than one peer's least size each.
    EXPECT_THROW(MakeRef<qnet::PeerListPayload>()->Deserialize(PayloadReader({0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})),
                 System::IndexOutOfRangeException);
    // The count 2 calls for at least 2 * 3 = 6 bytes, but only three follow it.
    EXPECT_THROW(MakeRef<qnet::ScriptChannelsPayload>()->Deserialize(PayloadReader({0x02, 0x00, 0, 0, 1})), System::IndexOutOfRangeException);
    // Two channel entries of three bytes each fit exactly.
    Ref<qnet::ScriptChannelsPayload> channels = MakeRef<qnet::ScriptChannelsPayload>();
    // Each entry here is a two-byte name length of zero and a channel byte: 00 00 01, then 00 00
    // 02. The six bytes meet the least size exactly, so the count check must accept equality.
    channels->Deserialize(PayloadReader({0x02, 0x00, 0, 0, 1, 0, 0, 2}));
    EXPECT_EQ(channels->entries->Length(), 2);
    EXPECT_EQ((*channels->entries)[1].channel, 2);
    // A record whose payload ends early fails inside the reader.
    Ref<qnet::NetworkMessage> message = MakeRef<qnet::NetworkMessage>();
    // The single byte decodes as the object id 5, and the next field then finds no bytes.
    message->reader = PayloadReader({0x05});
    EXPECT_THROW(message->ReadPayload(MakeRef<qnet::SpawnPayload>()), System::IndexOutOfRangeException);
}

// The two object ids: the hash code is the value, and a boxed value equals only a box of the same id
// type holding the same value.
template<class Id>
void NetworkIdsCheckEquality(const char* name)
{
    // Both instantiations fail on the same source lines, so the trace tells which id type a
    // failure belongs to.
    SCOPED_TRACE(name);
    const Id id(7), same(7), other(8);
    EXPECT_EQ(id.GetHashCode(), 7);
    // The unsigned value is reinterpreted as a signed one, not clamped: 0xFFFFFFFF gives -1.
    EXPECT_EQ(Id(0xFFFFFFFFu).GetHashCode(), -1);
    EXPECT_EQ(id.GetHashCode(), same.GetHashCode());
    EXPECT_TRUE(Id::OperatorEqual(id, same));
    EXPECT_FALSE(Id::OperatorEqual(id, other));
    EXPECT_TRUE(id.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<Id>(), &same)));
    EXPECT_FALSE(id.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<Id>(), &other)));
    // A boxed plain integer 7 is not equal although the number matches, and an empty value gives
    // false instead of an error.
    EXPECT_FALSE(id.EqualsObject(scripting::Value(uint32_t(7))));
    EXPECT_FALSE(id.EqualsObject(scripting::Value()));
    // The runtime finds these methods by name, so each must be registered on the id's class as
    // well as exist in C++.
    for (const char* method : {"EqualsObject", "GetHashCode", "OperatorEqual"})
        EXPECT_NE(scripting::ClassOf<Id>()->FindMethod(method), nullptr) << method;
}

TEST(NetworkIds, IdsHashAsTheirValueAndEqualOnlyABoxOfTheSameIdAndValue)
{
    NetworkIdsCheckEquality<qnet::NetworkObjectId>("NetworkObjectId");
    NetworkIdsCheckEquality<qnet::SceneObjectId>("SceneObjectId");
    const qnet::NetworkObjectId objectId(7);
    const qnet::SceneObjectId sceneId(7);
    // Both ids hold 7, so only the type of the box can make them differ. It is checked in both
    // directions because each type has its own EqualsObject.
    EXPECT_FALSE(sceneId.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<qnet::NetworkObjectId>(), &objectId)));
    EXPECT_FALSE(objectId.EqualsObject(scripting::Value::FromStruct(scripting::ClassOf<qnet::SceneObjectId>(), &sceneId)));
}

TEST(NetworkPayloads, ClassesAreRegisteredUnderTheLibrarysAssembly)
{
    // The lookup needs the assembly, the namespace and the class name together; a class registered
    // under another assembly would give null here.
    for (const char* name : {"NetworkDataReader", "NetworkDataWriter", "NetworkMessage", "NetworkMessageKind", "SpawnPayload",
                             "PeerListPayload", "NetworkObjectId", "NetworkAssetId", "SceneObjectId", "NetworkLogLevel"})
        EXPECT_NE(scripting::ScriptRegistry::Get().FindClass("QuarnEngine.Networking.dll", "QuarnEngine.Networking", name), nullptr) << name;
}

// A gate is open while the level is at or below that gate's own severity. Level 2 shuts trace and
// debug but leaves warnings and errors open, 5 shuts all four, and -1 acts like 0.
TEST(NetworkLogGates, LevelsOpenAndShutTheGates)
{
    const struct
    {
        int32_t level;
        bool trace, debug, warnings, errors;
    } cases[] = {
        {2, false, false, true, true}, {4, false, false, false, true}, {5, false, false, false, false},
        {-1, true, true, true, true},  {0, true, true, true, true},     {1, false, true, true, true},
    };
    // The level is shared by the whole process and is expected to start at 2, so a test that
    // changes it has to put it back.
    EXPECT_EQ(qnet::NetworkLogLevel::GetLevel(), 2);
    for (const auto& entry : cases)
    {
        qnet::NetworkLogLevel::SetLevel(entry.level);
        EXPECT_EQ(qnet::NetworkLogLevel::TraceEnabled(), entry.trace) << entry.level;
        EXPECT_EQ(qnet::NetworkLogLevel::DebugEnabled(), entry.debug) << entry.level;
        EXPECT_EQ(qnet::NetworkLogLevel::WarningsEnabled(), entry.warnings) << entry.level;
        EXPECT_EQ(qnet::NetworkLogLevel::ErrorsEnabled(), entry.errors) << entry.level;
    }
    // The loop ends at level 1. Going back to 2 restores the starting level and keeps both gates
    // open for the writes below.
    qnet::NetworkLogLevel::SetLevel(2);
    LogCapture capture;
    qnet::NetworkLogLevel::WriteWarning("peer table is full");
    qnet::NetworkLogLevel::WriteError("no such connection");
    EXPECT_EQ(capture.Count("peer table is full"), 1u);
    EXPECT_EQ(capture.Count("no such connection"), 1u);
}
