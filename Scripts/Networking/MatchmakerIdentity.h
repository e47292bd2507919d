#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/NetworkTransportTypes.h"

namespace QuarnEngine::Networking
{
class MatchCreateResponse;

// The program at the matchmaking service; all bits set is the invalid id.
enum class ApplicationId : uint64_t
{
    Invalid = ~0ull,
};

// Proves to the matchmaking service that a request about a network comes from a party that created
// or joined it.
class MatchAccessToken final : public scripting::ScriptObject
{
public:
    // 64 zero bytes.
    MatchAccessToken();
    // The Base64 decoding of the text; bad text raises System::FormatException.
    explicit MatchAccessToken(const std::string& text);
    std::string ToText() const;
    const scripting::Ref<scripting::Array<uint8_t>>& Bytes() const { return m_Bytes; }

private:
    scripting::Ref<scripting::Array<uint8_t>> m_Bytes;
};

// The connection data of one network for registering or connecting through the relay.
class MatchConnectInfo final : public scripting::ScriptObject
{
public:
    MatchConnectInfo() = default;
    // From a create or join response (they carry the same fields); the token is made from the
    // response's token text, so bad Base64 raises System.FormatException. Defined with the
    // matchmaking client.
    explicit MatchConnectInfo(const scripting::Ref<MatchCreateResponse>& response);
    std::string ToString() const;

    std::string address;
    int32_t port = 0;
    Types::NetworkID networkId = Types::NetworkID::Invalid;
    scripting::Ref<MatchAccessToken> accessToken;
    Types::NodeID nodeId = Types::NodeID::Invalid;
    bool usingRelay = false;
};

// This program's identity towards the matchmaking service and the relay.
class MatchmakerIdentity final : public scripting::ScriptObject
{
public:
    // The hash (h * 31 + unit, 32-bit) of the device's unique identifier followed by the salt's
    // decimal text, sign-extended.
    static Types::SourceID GetSourceId();
    static Types::SourceID SourceIdOf(const std::string& deviceIdentifier);
    static ApplicationId GetApplicationId();
    static void SetApplicationId(ApplicationId id);
    static void SetAccessToken(Types::NetworkID network, const scripting::Ref<MatchAccessToken>& token);
    // The stored token, or a new all-zero one that is not stored.
    static scripting::Ref<MatchAccessToken> GetAccessToken(Types::NetworkID network);
    static size_t StoredTokenCount();
    // Back to the start: no application id and no stored token (tests).
    static void ResetClassState();
};
} // namespace QuarnEngine::Networking
