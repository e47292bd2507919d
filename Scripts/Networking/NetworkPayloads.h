/*
 * Declares the contents of framed messages as classes that pair a few public fields with the code
 * that reads and writes them. A sender fills the fields and calls Serialize; a receiver makes an
 * object of the matching class and lets Deserialize fill it. No payload stores its message kind,
 * so the receiver has to pick the class from the kind in the message record. Lists and byte blocks
 * are held by reference and are null until set or read.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Networking/NetworkDataBuffer.h"
#include "Scripts/Networking/NetworkIds.h"

namespace QuarnEngine::Networking
{
// Forward declarations are enough, as the two classes appear here only inside references in method
// signatures.
class NetworkDataReader;
class NetworkDataWriter;

// The payload of a framed message. Deserialize reads exactly what Serialize writes; a payload whose
// bytes end early raises the reader's out-of-range exception.
class NetworkPayload : public scripting::ScriptObject
{
public:
    // Virtual but not pure, so a payload without content need not override either method.
    virtual void Deserialize(const scripting::Ref<NetworkDataReader>& reader);
    virtual void Serialize(const scripting::Ref<NetworkDataWriter>& writer);
};

class TextPayload final : public NetworkPayload
{
public:
    TextPayload() = default;
    // Taken by value and moved into the field, so a temporary string is not copied.
    explicit TextPayload(std::string inValue) : value(std::move(inValue)) {}
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    std::string value;
};

// The value's bit pattern as a compact integer.
class NumberPayload final : public NetworkPayload
{
public:
    NumberPayload() = default;
    explicit NumberPayload(int32_t inValue) : value(inValue) {}
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    int32_t value = 0;
};

// Overrides both methods with empty bodies, which gives the same zero bytes as the base versions.
class BlankPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>&) override {}
    void Serialize(const scripting::Ref<NetworkDataWriter>&) override {}
};

// Written as its low 16 bits, read back unsigned.
class ErrorCodePayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    // Wider than its wire form; only 0 to 65535 arrives as it was sent.
    int32_t errorCode = 0;
};

// The arrival of the message is the whole information; there are no bytes to read.
class ReadyPayload final : public NetworkPayload
{
};

class NotReadyPayload final : public NetworkPayload
{
};

class AddPlayerPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    int16_t playerSlotId = 0;
};

class RemovePlayerPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    // Signed in memory but sent as a uint16 with the same bits, so the full int16_t range
    // survives.
    int16_t playerSlotId = 0;
};

// The minimum size below is used to refuse impossible list counts. It must not exceed the smallest
// real encoding, or valid lists of short peers would be refused, so a change to the fields has to
// be carried over to it.
class PeerInfoPayload final : public NetworkPayload
{
public:
    // The fewest bytes one peer takes on the wire.
    static constexpr uint32_t kMinimumWireSize = 6;
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    int32_t connectionId = 0;
    std::string address;
    int32_t port = 0;
    bool isHost = false;
    bool isYou = false;
};

class PeerListPayload final : public NetworkPayload
{
public:
    using PeerArray = scripting::Array<scripting::Ref<PeerInfoPayload>>;
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    // Null before anything is set; after a successful Deserialize it is an array, possibly of
    // length 0.
    scripting::Ref<PeerArray> peers;
};

// For objects the receiver has to make itself: the asset id is the key for a prefab or spawn
// handler in NetworkObjectTable.
class SpawnPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    NetworkObjectId objectId;
    NetworkAssetId assetId;
    Vector3 position;
    scripting::Ref<NetworkBytes> initialState;
};

class SceneSpawnPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    NetworkObjectId objectId;
    // Names an object by its place in the scene, where SpawnPayload names the asset to make one
    // from.
    SceneObjectId sceneId;
    Vector3 position;
    // An opaque block at this level: it is passed on unread, and its layout is a matter for the
    // code that fills and uses it.
    scripting::Ref<NetworkBytes> initialState;
};

// 0: the server begins sending the spawn messages of its objects; any other value: it has finished.
class SpawnPhasePayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    // The default of 0 announces the beginning, so a sender must set another value to announce the
    // end.
    uint32_t state = 0;
};

class DestroyPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    NetworkObjectId objectId;
};

// The slot travels as the compact form of its sign-extended 32-bit value.
class OwnerPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    NetworkObjectId objectId;
    // Uses the compact encoding, unlike the fixed 16 bits in AddPlayerPayload and
    // RemovePlayerPayload.
    int16_t playerSlotId = 0;
};

class AnimStatePayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    NetworkObjectId objectId;
    // Signed only by type; any 32-bit pattern is valid and is kept on the wire.
    int32_t stateHash = 0;
    float stateTime = 0.0f;
    scripting::Ref<NetworkBytes> parameters;
};

class AnimParamsPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    NetworkObjectId objectId;
    scripting::Ref<NetworkBytes> parameters;
};

class AnimTriggerPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    NetworkObjectId objectId;
    int32_t triggerHash = 0;
};

// One lobby slot with its ready flag; the class does not say which lobby message it belongs to.
class LobbySlotPayload final : public NetworkPayload
{
public:
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    uint8_t slot = 0;
    bool ready = false;
};

// The array below stores these by value, so they need no object of their own. Of the minimum of 3
// bytes the channel takes one, which leaves two for an empty name.
struct ScriptChannelEntry
{
    // The fewest bytes one entry takes on the wire.
    static constexpr uint32_t kMinimumWireSize = 3;
    std::string scriptName;
    uint8_t channel = 0;
};

class ScriptChannelsPayload final : public NetworkPayload
{
public:
    using EntryArray = scripting::Array<ScriptChannelEntry>;
    void Deserialize(const scripting::Ref<NetworkDataReader>& reader) override;
    void Serialize(const scripting::Ref<NetworkDataWriter>& writer) override;
    // The order of the entries is kept on the wire, and duplicate names are neither merged nor
    // refused here.
    scripting::Ref<EntryArray> entries;
};
} // namespace QuarnEngine::Networking
