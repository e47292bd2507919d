#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/NetworkTransportTypes.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Networking/MatchmakerIdentity.h"

namespace scripting
{
class IEnumerator;
}

namespace QuarnEngine
{
class JsonObject;
class WebForm;
class WWW;
} // namespace QuarnEngine

namespace QuarnEngine::Networking
{
// Where the matchmaking service lives. Each is read from the environment when asked and is empty
// unless set: nothing leaves the machine until the user names a service.
struct MatchmakingSettings
{
    static constexpr const char* kServiceVariable = "QUARN_MATCHMAKING_SERVICE";
    static constexpr const char* kHostVariable = "QUARN_MATCHMAKING_HOST";
    static constexpr const char* kSecondHostVariable = "QUARN_MATCHMAKING_SECOND_HOST";
    // The client's service address (an absolute URI).
    static std::string ServiceAddress();
    // The network manager's matchmaking host name.
    static std::string DefaultHost();
    // The manager panel's second service choice.
    static std::string SecondHost();
};

using MatchAttributeTable = scripting::Dictionary<std::string, int64_t>;

// The base of every request record. The identity fields are only printed; the form sent takes the
// identity's current values. The matchmaking client's account of its requests calls this base
// MatchmakerRequest; the engine API's account of the base record, which fixes its fields, names it
// MatchRequestBase, and that is its name here and to scripts.
class MatchRequestBase : public scripting::ScriptObject
{
public:
    MatchRequestBase() = default;
    Types::SourceID get_sourceId() const { return sourceId; }
    ApplicationId get_appId() const { return appId; }
    int32_t get_domain() const { return domain; }
    virtual std::string ToString() const;

    int32_t version = 2;
    Types::SourceID sourceId = static_cast<Types::SourceID>(0);
    ApplicationId appId = static_cast<ApplicationId>(0);
    // The partition id.
    int32_t domain = 0;
};

class MatchCreateRequest final : public MatchRequestBase
{
public:
    MatchCreateRequest();
    std::string ToString() const override;

    std::string name;
    uint32_t size = 0;
    bool advertise = false;
    std::string password;
    scripting::Ref<MatchAttributeTable> matchAttributes;
};

class MatchJoinRequest final : public MatchRequestBase
{
public:
    std::string ToString() const override;

    Types::NetworkID networkId = static_cast<Types::NetworkID>(0);
    std::string password;
};

class MatchDestroyRequest final : public MatchRequestBase
{
public:
    std::string ToString() const override;

    Types::NetworkID networkId = static_cast<Types::NetworkID>(0);
};

class MatchDropClientRequest final : public MatchRequestBase
{
public:
    std::string ToString() const override;

    Types::NetworkID networkId = static_cast<Types::NetworkID>(0);
    Types::NodeID nodeId = static_cast<Types::NodeID>(0);
};

class MatchListRequest final : public MatchRequestBase
{
public:
    MatchListRequest();
    std::string ToString() const override;

    int32_t pageSize = 0;
    int32_t pageNumber = 0;
    std::string nameFilter;
    bool includePrivate = false;
    scripting::Ref<MatchAttributeTable> attributeFilterAtLeast;
    scripting::Ref<MatchAttributeTable> attributeFilterEqual;
};

// The base of every response, and the response of destroy and drop-client. A parse fills the fields
// from the service's JSON object and raises System.FormatException for a missing key, a member of the
// wrong kind or a reply that says it failed; what was read before stays filled.
class MatchmakerResponse : public scripting::ScriptObject
{
public:
    virtual void Parse(const scripting::Value& json);
    virtual std::string ToString() const;

    // The helpers each look the key up in the object (the whole value names it in messages).
    static std::string ParseText(const std::string& key, const scripting::Value& json, const JsonObject& object);
    static int32_t ParseInt32(const std::string& key, const scripting::Value& json, const JsonObject& object);
    static uint16_t ParseUInt16(const std::string& key, const scripting::Value& json, const JsonObject& object);
    static uint64_t ParseUInt64(const std::string& key, const scripting::Value& json, const JsonObject& object);
    static bool ParseBoolean(const std::string& key, const scripting::Value& json, const JsonObject& object);
    // Each element parsed by a new record's Parse.
    template<class R>
    static scripting::Ref<scripting::List<scripting::Ref<R>>> ParseList(const std::string& key, const scripting::Value& json, const JsonObject& object);

    // The object a parse reads, or null when the value is none.
    static const JsonObject* AsObject(const scripting::Value& json);
    [[noreturn]] static void ThrowNotAnObject(const scripting::Value& json);

    bool success = false;
    std::string info;
};

// The relay connection data of a created or joined match.
class MatchCreateResponse : public MatchmakerResponse
{
public:
    void Parse(const scripting::Value& json) override;
    std::string ToString() const override;

    std::string address;
    int32_t port = 0;
    Types::NetworkID networkId = static_cast<Types::NetworkID>(0);
    std::string accessTokenString;
    Types::NodeID nodeId = static_cast<Types::NodeID>(0);
    bool usingRelay = false;
};

// The same fields under the same keys as a create response.
class MatchJoinResponse final : public MatchCreateResponse
{
public:
    std::string ToString() const override;
};

class MatchPeerAddress final : public scripting::ScriptObject
{
public:
    void Parse(const scripting::Value& json);
    std::string ToString() const;

    Types::NodeID nodeId = static_cast<Types::NodeID>(0);
    std::string publicAddress;
    std::string privateAddress;
};

// One match of a list.
class MatchListing final : public scripting::ScriptObject
{
public:
    MatchListing();
    void Parse(const scripting::Value& json);
    std::string ToString() const;

    Types::NetworkID networkId = static_cast<Types::NetworkID>(0);
    std::string name;
    int32_t averageScore = 0;
    int32_t currentSize = 0;
    int32_t maxSize = 0;
    bool isPrivate = false;
    scripting::Ref<MatchAttributeTable> matchAttributes;
    uint16_t hostNodeId = 0;
    scripting::Ref<scripting::List<scripting::Ref<MatchPeerAddress>>> peers;
};

class MatchListResponse final : public MatchmakerResponse
{
public:
    void Parse(const scripting::Value& json) override;
    std::string ToString() const override;

    // Null until a reply's list is read.
    scripting::Ref<scripting::List<scripting::Ref<MatchListing>>> matches;
};

using MatchCreateCallback = scripting::Delegate<void(scripting::Ref<MatchCreateResponse>)>;
using MatchJoinCallback = scripting::Delegate<void(scripting::Ref<MatchJoinResponse>)>;
using MatchBasicCallback = scripting::Delegate<void(scripting::Ref<MatchmakerResponse>)>;
using MatchListCallback = scripting::Delegate<void(scripting::Ref<MatchListResponse>)>;

// Talks to the matchmaking service: each operation posts a form and starts a coroutine that waits
// for the reply, parses it and calls back exactly once. Without a service address an operation logs
// an error, sends nothing and calls back with an empty response.
class MatchmakerClient : public ScriptBehaviour
{
public:
    static constexpr const char* kApplicationIdKey = "MatchmakingApplicationId";
    static constexpr const char* kVersionHeader = "X-Matchmaking-Version";
    static constexpr const char* kVersionValue = "2";

    MatchmakerClient();

    // Null when no address is set.
    const scripting::Ref<System::Uri>& get_baseUri() const { return m_BaseUri; }
    void set_baseUri(const scripting::Ref<System::Uri>& uri) { m_BaseUri = uri; }

    scripting::Ref<Coroutine> CreateMatch(const std::string& name, uint32_t size, bool advertise, const std::string& password,
                                          const scripting::Ref<MatchCreateCallback>& callback);
    scripting::Ref<Coroutine> JoinMatch(Types::NetworkID network, const std::string& password, const scripting::Ref<MatchJoinCallback>& callback);
    scripting::Ref<Coroutine> DestroyMatch(Types::NetworkID network, const scripting::Ref<MatchBasicCallback>& callback);
    scripting::Ref<Coroutine> DropClient(Types::NetworkID network, Types::NodeID node, const scripting::Ref<MatchBasicCallback>& callback);
    scripting::Ref<Coroutine> ListMatches(int32_t pageNumber, int32_t pageSize, const std::string& nameFilter,
                                          const scripting::Ref<MatchListCallback>& callback);

    // The request routine: waits for the transfer (none: nothing was sent), parses and calls back.
    template<class R>
    scripting::Ref<scripting::IEnumerator> ProcessMatchResponse(scripting::Ref<WWW> request, scripting::Ref<scripting::Delegate<void(scripting::Ref<R>)>> callback);

private:
    // Posts the form, which starts with the fields every request carries and goes on with the
    // operation's; null, and nothing sent, without a usable service address.
    scripting::Ref<WWW> Post(const char* path, const char* logPrefix, const std::function<void(WebForm&)>& fill);

    scripting::Ref<System::Uri> m_BaseUri;
};
} // namespace QuarnEngine::Networking
