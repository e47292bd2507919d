/*
 * Talks to a matchmaking web service: creating, joining, destroying, leaving and listing matches.
 * An operation fills a request record, Post turns it into a form and starts the web request, and
 * the ProcessMatchResponse coroutine waits for the reply, parses the JSON into a response record
 * and invokes the caller's callback. Parsing reports bad or refused replies as FormatException,
 * which the coroutine catches, so such failures reach the callback as a response and not as an
 * exception. The base address and the application id must be set before an operation is started,
 * because Post reads both at that moment.
 */
#include "Scripts/Networking/MatchmakerClient.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Convert.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Json/JsonArray.h"
#include "Scripts/Engine/Json/JsonCodec.h"
#include "Scripts/Engine/Json/JsonObject.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Engine/WebForm.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
// One key per field, in the replies and in the forms alike.
constexpr const char* kMatchKeySuccess = "success";
// Read from successful and refused replies alike; for a refused one it supplies the reason in the
// exception text.
constexpr const char* kMatchKeyInfo = "info";
constexpr const char* kMatchKeyAddress = "address";
constexpr const char* kMatchKeyPort = "port";
constexpr const char* kMatchKeyNetworkId = "networkId";
// In a create or join reply this carries the token granted; in the destroy and drop forms it
// carries the token stored for that network.
constexpr const char* kMatchKeyAccessToken = "accessToken";
constexpr const char* kMatchKeyNodeId = "nodeId";
constexpr const char* kMatchKeyUsingRelay = "usingRelay";
constexpr const char* kMatchKeyMatches = "matches";
constexpr const char* kMatchKeyName = "name";
// The capacity of a match: the requested size in the create form, and the source of maxSize in a
// listing. The number of players present has its own key, currentSize.
constexpr const char* kMatchKeySize = "size";
constexpr const char* kMatchKeyCurrentSize = "currentSize";
constexpr const char* kMatchKeyPrivate = "isPrivate";
// Holds a nested array, parsed into MatchPeerAddress records.
constexpr const char* kMatchKeyPeers = "peers";
constexpr const char* kMatchKeyPublicAddress = "publicAddress";
constexpr const char* kMatchKeyPrivateAddress = "privateAddress";
// This key and the two after it are added by Post itself, so the operations leave them out of
// their own fields.
constexpr const char* kMatchKeyProjectId = "projectId";
constexpr const char* kMatchKeySourceId = "sourceId";
constexpr const char* kMatchKeyAppId = "appId";
constexpr const char* kMatchKeyDomain = "domain";
constexpr const char* kMatchKeyAdvertise = "advertise";
constexpr const char* kMatchKeyPassword = "password";
constexpr const char* kMatchKeyIncludePrivate = "includePrivate";
constexpr const char* kMatchKeyPageSize = "pageSize";
constexpr const char* kMatchKeyPageNumber = "pageNumber";
constexpr const char* kMatchKeyNameFilter = "nameFilter";

// Appended directly to the key, hence the leading space: "port" gives "port is missing from the
// matchmaking reply...".
constexpr const char* kMatchMissingKeyText = " is missing from the matchmaking reply or is not of the expected kind";
constexpr const char* kMatchFailureText = "The matchmaking service refused the request: ";
constexpr const char* kMatchNotObjectText = "The matchmaking reply is not a JSON object: ";

// An unset variable and one set to nothing both come back as an empty string. The check is needed
// because std::string must not be built from a null pointer.
std::string MatchEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr ? std::string(value) : std::string();
}

// These capitalized words go into the request forms as well as the log texts, so changing them
// changes what the service receives.
const char* MatchBoolText(bool value) { return value ? "True" : "False"; }

// Zero-padded to 16 upper-case digits: 255 becomes "0x00000000000000FF". That is 18 characters and
// the terminator, which fits the buffer of 24.
std::string MatchHex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016" PRIX64, value);
    return text;
}

// Four digits for 16-bit ids: 10 becomes "0x000A", six characters and the terminator in a buffer
// of eight.
std::string MatchHex16(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(value));
    return text;
}

// Ids go as their enumeration value's text: the name of a named value, else the decimal number.
std::string MatchIdText(Types::NetworkID id) { return id == Types::NetworkID::Invalid ? "Invalid" : std::to_string(static_cast<uint64_t>(id)); }
std::string MatchIdText(Types::SourceID id) { return id == Types::SourceID::Invalid ? "Invalid" : std::to_string(static_cast<uint64_t>(id)); }
// The 16-bit id is promoted to int by to_string, so node 7 is sent as "7". The forms use this
// decimal text, while the ToString methods use the hex one.
std::string MatchIdText(Types::NodeID id) { return id == Types::NodeID::Invalid ? "Invalid" : std::to_string(static_cast<uint16_t>(id)); }
std::string MatchIdText(ApplicationId id) { return id == ApplicationId::Invalid ? "Invalid" : std::to_string(static_cast<uint64_t>(id)); }

// Used for error texts, so a value the codec cannot serialize falls back to its own ToString
// instead of failing a second time.
std::string MatchJsonText(const scripting::Value& json)
{
    const std::optional<std::string> text = JsonCodec::Serialize(json);
    return text.has_value() ? *text : json.ToString();
}

// Marked as not returning, so that callers which must produce a value can end a branch or a catch
// block with it.
[[noreturn]] void ThrowMatchMissingKey(const std::string& key) { throw System::FormatException(key + kMatchMissingKeyText); }

// The key is checked before the lookup so that a missing member raises FormatException, the type
// ProcessMatchResponse catches around Parse.
const scripting::Value& MatchMember(const std::string& key, const JsonObject& object)
{
    if (!object.ContainsKey(key))
        ThrowMatchMissingKey(key);
    return object.get_Item(key);
}

// A member the conversion cannot take (a number out of range, an object or a list) is bad input
// like a missing one: it raises the same format exception, so the routine still calls back.
template<class Convert>
auto MatchConvertMember(const std::string& key, const JsonObject& object, Convert convert)
{
    // Looked up outside the try block; a missing key already raises the right exception and needs
    // no translation. Example of the other case: a nodeId of 70000 does not fit 16 bits, so its
    // overflow is turned into the same exception, naming nodeId.
    const scripting::Value& member = MatchMember(key, object);
    try
    {
        return convert(member);
    }
    catch (const System::OverflowException&)
    {
        ThrowMatchMissingKey(key);
    }
    catch (const System::InvalidCastException&)
    {
        ThrowMatchMissingKey(key);
    }
}

void MatchWriteNote(const std::string& text) { NetworkLogLevel::WriteNote(text); }
void MatchWriteError(const std::string& text) { NetworkLogLevel::WriteError(text); }
} // namespace

// The environment is read again on each call, here and in the two methods below; nothing is
// cached.
std::string MatchmakingSettings::ServiceAddress() { return MatchEnvironment(kServiceVariable); }
std::string MatchmakingSettings::DefaultHost() { return MatchEnvironment(kHostVariable); }
std::string MatchmakingSettings::SecondHost() { return MatchEnvironment(kSecondHostVariable); }

// Requests.

std::string MatchRequestBase::ToString() const
{
    return "SourceID:" + MatchHex(static_cast<uint64_t>(sourceId)) + ",AppID:" + MatchHex(static_cast<uint64_t>(appId)) +
           ",domain:" + std::to_string(domain);
}

MatchCreateRequest::MatchCreateRequest() : matchAttributes(MatchAttributeTable::New()) {}

// The log form says only whether a password was given, never its text. A null attribute table
// counts as 0.
std::string MatchCreateRequest::ToString() const
{
    return "[MatchCreateRequest]-" + MatchRequestBase::ToString() + ",name:" + name + ",size:" + std::to_string(size) +
           ",advertise:" + MatchBoolText(advertise) + ",password:" + (password.empty() ? "none" : "set") +
           ",matchAttributes.Count:" + std::to_string(matchAttributes != nullptr ? matchAttributes->Count() : 0);
}

std::string MatchJoinRequest::ToString() const
{
    return "[MatchJoinRequest]-" + MatchRequestBase::ToString() + ",networkId:" + MatchHex(static_cast<uint64_t>(networkId)) +
           ",password:" + (password.empty() ? "none" : "set");
}

std::string MatchDestroyRequest::ToString() const
{
    return "[MatchDestroyRequest]-" + MatchRequestBase::ToString() + ",networkId:" + MatchHex(static_cast<uint64_t>(networkId));
}

// The network id is 64 bits and the node id 16, so they use different hex helpers; the wrong one
// would cut off or over-pad the value.
std::string MatchDropClientRequest::ToString() const
{
    return "[MatchDropClientRequest]-" + MatchRequestBase::ToString() + ",networkId:" + MatchHex(static_cast<uint64_t>(networkId)) +
           ",nodeId:" + MatchHex16(static_cast<uint16_t>(nodeId));
}

MatchListRequest::MatchListRequest() : attributeFilterAtLeast(MatchAttributeTable::New()), attributeFilterEqual(MatchAttributeTable::New()) {}

std::string MatchListRequest::ToString() const
{
    return "[MatchListRequest]-" + MatchRequestBase::ToString() + ",pageSize:" + std::to_string(pageSize) + ",pageNumber:" +
           std::to_string(pageNumber) + ",nameFilter:" + nameFilter + ",includePrivate:" + MatchBoolText(includePrivate) +
           ",attributeFilterAtLeast.Count:" + std::to_string(attributeFilterAtLeast != nullptr ? attributeFilterAtLeast->Count() : 0) +
           ",attributeFilterEqual.Count:" + std::to_string(attributeFilterEqual != nullptr ? attributeFilterEqual->Count() : 0);
}

// Responses.

const JsonObject* MatchmakerResponse::AsObject(const scripting::Value& json)
{
    // Arrays also travel as values of kind Object, as ParseList shows, so the kind check alone is
    // not enough: the cast is what tells a JsonObject from a JsonArray. The pointer returned is
    // borrowed and is good only while the json value keeps the object alive.
    if (json.GetKind() != scripting::ValueKind::Object)
        return nullptr;
    return dynamic_cast<const JsonObject*>(json.GetObject());
}

// Puts the offending value's whole text into the message, which ProcessMatchResponse then writes
// to the log.
void MatchmakerResponse::ThrowNotAnObject(const scripting::Value& json) { throw System::FormatException(kMatchNotObjectText + MatchJsonText(json)); }

// More lenient than the numeric parsers: the member must exist, but one that is not a string, such
// as null or 5, gives an empty text instead of an exception.
std::string MatchmakerResponse::ParseText(const std::string& key, const scripting::Value&, const JsonObject& object)
{
    const scripting::Value& member = MatchMember(key, object);
    return member.GetKind() == scripting::ValueKind::String ? member.GetString() : std::string();
}

// Converts through MatchConvertMember, as the three parsers below do, so a value out of range ends
// in the same FormatException as a missing one.
int32_t MatchmakerResponse::ParseInt32(const std::string& key, const scripting::Value&, const JsonObject& object)
{
    return MatchConvertMember(key, object, [](const scripting::Value& member) { return System::Convert::ToInt32(member); });
}

uint16_t MatchmakerResponse::ParseUInt16(const std::string& key, const scripting::Value&, const JsonObject& object)
{
    return MatchConvertMember(key, object, [](const scripting::Value& member) { return System::Convert::ToUInt16(member); });
}

uint64_t MatchmakerResponse::ParseUInt64(const std::string& key, const scripting::Value&, const JsonObject& object)
{
    return MatchConvertMember(key, object, [](const scripting::Value& member) { return System::Convert::ToUInt64(member); });
}

bool MatchmakerResponse::ParseBoolean(const std::string& key, const scripting::Value&, const JsonObject& object)
{
    return MatchConvertMember(key, object, [](const scripting::Value& member) { return System::Convert::ToBoolean(member); });
}

// An array arrives as a value of kind Object holding a JsonArray; anything else counts as a
// missing member. An empty array gives an empty list, not null.
template<class R>
scripting::Ref<scripting::List<scripting::Ref<R>>> MatchmakerResponse::ParseList(const std::string& key, const scripting::Value&, const JsonObject& object)
{
    const scripting::Value& member = MatchMember(key, object);
    const JsonArray* array = member.GetKind() == scripting::ValueKind::Object ? dynamic_cast<const JsonArray*>(member.GetObject()) : nullptr;
    if (array == nullptr)
        ThrowMatchMissingKey(key);
    auto list = scripting::List<scripting::Ref<R>>::New();
    for (const scripting::Value& element : array->Items())
    {
        auto record = scripting::MakeRef<R>();
        list->Add(record);
        // A bad element abandons the whole list: if the second of three fails to parse, the
        // exception leaves before the list is returned, and the caller's field keeps its earlier
        // value.
        record->Parse(element);
    }
    return list;
}

// Anything but an object is left without an exception here; derived classes test for that
// themselves after calling this.
void MatchmakerResponse::Parse(const scripting::Value& json)
{
    const JsonObject* object = AsObject(json);
    if (object == nullptr)
        return;
    success = ParseBoolean(kMatchKeySuccess, json, *object);
    info = ParseText(kMatchKeyInfo, json, *object);
    // Thrown after success and info are stored, so the response handed to the callback still tells
    // that the request was refused and why.
    if (!success)
        throw System::FormatException(kMatchFailureText + info);
}

std::string MatchmakerResponse::ToString() const { return "[MatchmakerResponse]-success:" + std::string(MatchBoolText(success)) + ",info:" + info; }

void MatchCreateResponse::Parse(const scripting::Value& json)
{
    // The base part goes first because it throws on a refusal. A refused reply therefore needs
    // only success and info, and is not reported as lacking an address or a port.
    MatchmakerResponse::Parse(json);
    const JsonObject* object = AsObject(json);
    // Reached with a null pointer only when the base method returned early on a value that is not
    // an object.
    if (object == nullptr)
        ThrowNotAnObject(json);
    address = ParseText(kMatchKeyAddress, json, *object);
    port = ParseInt32(kMatchKeyPort, json, *object);
    // Parsed as an unsigned 64-bit number, so ids above the signed range are accepted; the cast
    // then only changes the type.
    networkId = static_cast<Types::NetworkID>(ParseUInt64(kMatchKeyNetworkId, json, *object));
    accessTokenString = ParseText(kMatchKeyAccessToken, json, *object);
    nodeId = static_cast<Types::NodeID>(ParseUInt16(kMatchKeyNodeId, json, *object));
    usingRelay = ParseBoolean(kMatchKeyUsingRelay, json, *object);
}

// The token is a secret: the text form tells only whether one came.
std::string MatchCreateResponse::ToString() const
{
    return "[MatchCreateResponse]-success:" + std::string(MatchBoolText(success)) + ",info:" + info + ",address:" + address +
           ",port:" + std::to_string(port) + ",networkId:" + MatchHex(static_cast<uint64_t>(networkId)) +
           ",accessToken:" + (accessTokenString.empty() ? "none" : "set") + ",nodeId:" + MatchHex16(static_cast<uint16_t>(nodeId)) +
           ",usingRelay:" + MatchBoolText(usingRelay);
}

std::string MatchJoinResponse::ToString() const
{
    std::string text = MatchCreateResponse::ToString();
    // Swaps the leading tag in place, which relies on the inherited text starting with exactly
    // that tag. If the tag in MatchCreateResponse::ToString changes, the length taken here must
    // change with it.
    text.replace(0, std::string("[MatchCreateResponse]").size(), "[MatchJoinResponse]");
    return text;
}

// An element of a listing's peers. It raises its own exception for a non-object, as it has no
// success flag or base Parse to go through.
void MatchPeerAddress::Parse(const scripting::Value& json)
{
    const JsonObject* object = MatchmakerResponse::AsObject(json);
    if (object == nullptr)
        MatchmakerResponse::ThrowNotAnObject(json);
    nodeId = static_cast<Types::NodeID>(MatchmakerResponse::ParseUInt16(kMatchKeyNodeId, json, *object));
    publicAddress = MatchmakerResponse::ParseText(kMatchKeyPublicAddress, json, *object);
    privateAddress = MatchmakerResponse::ParseText(kMatchKeyPrivateAddress, json, *object);
}

std::string MatchPeerAddress::ToString() const
{
    return "[MatchPeerAddress]-nodeId:" + MatchHex16(static_cast<uint16_t>(nodeId)) + ",publicAddress:" + publicAddress +
           ",privateAddress:" + privateAddress;
}

MatchListing::MatchListing() : matchAttributes(MatchAttributeTable::New()) {}

void MatchListing::Parse(const scripting::Value& json)
{
    const JsonObject* object = MatchmakerResponse::AsObject(json);
    if (object == nullptr)
        MatchmakerResponse::ThrowNotAnObject(json);
    networkId = static_cast<Types::NetworkID>(MatchmakerResponse::ParseUInt64(kMatchKeyNetworkId, json, *object));
    name = MatchmakerResponse::ParseText(kMatchKeyName, json, *object);
    currentSize = MatchmakerResponse::ParseInt32(kMatchKeyCurrentSize, json, *object);
    // The reply's "size" is the capacity, so a match with currentSize 3 and size 8 has five places
    // left.
    maxSize = MatchmakerResponse::ParseInt32(kMatchKeySize, json, *object);
    isPrivate = MatchmakerResponse::ParseBoolean(kMatchKeyPrivate, json, *object);
    // Parsed last and nested: a fault in one peer raises through this listing and through the list
    // of matches that contains it.
    peers = MatchmakerResponse::ParseList<MatchPeerAddress>(kMatchKeyPeers, json, *object);
}

std::string MatchListing::ToString() const
{
    std::string text = "[MatchListing]-networkId:" + MatchHex(static_cast<uint64_t>(networkId)) + ",name:" + name +
                       ",averageScore:" + std::to_string(averageScore) + ",currentSize:" + std::to_string(currentSize) +
                       ",maxSize:" + std::to_string(maxSize) + ",isPrivate:" + MatchBoolText(isPrivate) +
                       ",matchAttributes.Count:" + std::to_string(matchAttributes != nullptr ? matchAttributes->Count() : 0) +
                       ",hostNodeId:" + MatchHex16(hostNodeId) + ",peers:";
    // A null list prints "none", whereas an empty one prints "0"; the difference shows whether
    // peers were ever parsed.
    if (peers == nullptr)
        return text + "none";
    text += std::to_string(peers->Count());
    // One line per peer, indented by a tab. Null entries are printed as "null" so that the number
    // of lines agrees with the count before them.
    for (int32_t i = 0; i < peers->Count(); ++i)
        text += "\n\t" + (peers->Get(i) != nullptr ? peers->Get(i)->ToString() : std::string("null"));
    return text;
}

void MatchListResponse::Parse(const scripting::Value& json)
{
    MatchmakerResponse::Parse(json);
    const JsonObject* object = AsObject(json);
    if (object == nullptr)
        ThrowNotAnObject(json);
    // Assigned only once the complete list has been parsed, so a refused or malformed reply leaves
    // matches as it was.
    matches = ParseList<MatchListing>(kMatchKeyMatches, json, *object);
}

std::string MatchListResponse::ToString() const
{
    std::string text = "[MatchListResponse]-success:" + std::string(MatchBoolText(success)) + ",info:" + info + ",matches:";
    if (matches == nullptr)
        return text + "none";
    text += std::to_string(matches->Count());
    // A listing prints its peers on lines of their own with the same single tab, so in this text
    // matches and peers are told apart by their tags and not by depth.
    for (int32_t i = 0; i < matches->Count(); ++i)
        text += "\n\t" + (matches->Get(i) != nullptr ? matches->Get(i)->ToString() : std::string("null"));
    return text;
}

// Copies a create or join reply into the form used for connecting, wrapping the token text in a
// MatchAccessToken. A null response raises before any field is set.
MatchConnectInfo::MatchConnectInfo(const scripting::Ref<MatchCreateResponse>& response)
{
    if (response == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    address = response->address;
    port = response->port;
    networkId = response->networkId;
    accessToken = scripting::MakeRef<MatchAccessToken>(response->accessTokenString);
    nodeId = response->nodeId;
    usingRelay = response->usingRelay;
}

// The client.

MatchmakerClient::MatchmakerClient()
{
    const std::string address = MatchmakingSettings::ServiceAddress();
    // With no address configured m_BaseUri stays null, and Post refuses to send until the baseUri
    // property is set.
    if (!address.empty())
        m_BaseUri = scripting::MakeRef<System::Uri>(address);
    // The id is stored as decimal text. If it cannot be parsed, the exception is caught, a note is
    // logged and the identity's application id is left as it was, so constructing the client does
    // not fail for lack of one.
    const std::string stored = PlayerPrefs::GetString(kApplicationIdKey);
    try
    {
        MatchmakerIdentity::SetApplicationId(static_cast<ApplicationId>(System::Convert::ParseUInt64(stored)));
    }
    catch (const System::Exception&)
    {
        MatchWriteNote("MatchmakerClient: no application id is stored under " + std::string(kApplicationIdKey) + " (\"" + stored + "\")");
    }
}

// Builds and starts one form request, or returns null when there is no usable base address. The
// log prefix already ends in a separator, so the address or error text is joined straight onto it.
scripting::Ref<WWW> MatchmakerClient::Post(const char* path, const char* logPrefix, const std::function<void(WebForm&)>& fill)
{
    // Without a base address there is nothing to resolve the path against: the resolution would raise
    // out of the operation and its callback would never be called. The request goes nowhere instead and
    // the routine answers the callback with an empty response.
    if (m_BaseUri == nullptr || !m_BaseUri->get_IsAbsoluteUri())
    {
        MatchWriteError(std::string(logPrefix) + "no matchmaking service address is set (" + MatchmakingSettings::kServiceVariable +
                        ", or the network manager's matchmaking host): nothing is sent");
        return nullptr;
    }
    const std::string uri = System::Uri::Resolve(m_BaseUri->get_OriginalString(), path);
    MatchWriteNote(logPrefix + uri);
    auto form = scripting::MakeRef<WebForm>();
    form->AddTextField(kMatchKeyProjectId, Application::get_cloudProjectId());
    form->AddTextField(kMatchKeySourceId, MatchIdText(MatchmakerIdentity::GetSourceId()));
    form->AddTextField(kMatchKeyAppId, MatchIdText(MatchmakerIdentity::GetApplicationId()));
    // Runs at once, before this method returns. That is why the operations may pass lambdas that
    // capture their local request by reference; keeping the function for later use would leave
    // them with a dangling reference.
    fill(*form);
    // Headers and body both come from the form after its last field is added, so that they
    // describe the same content. The version header is then added to the form's own ones.
    auto headers = form->get_requestHeaders();
    headers->Set(kVersionHeader, kVersionValue);
    return WWW::New(uri, form->get_encodedBody(), headers);
}

// The coroutine behind the five operations. Both parameters are taken by value on purpose: the
// body goes on running after the caller has returned, so the coroutine itself must own the
// references. A null request skips straight to the callback with a default response.
template<class R>
scripting::Ref<scripting::IEnumerator> MatchmakerClient::ProcessMatchResponse(scripting::Ref<WWW> request,
                                                                            scripting::Ref<scripting::Delegate<void(scripting::Ref<R>)>> callback)
{
    scripting::Ref<R> response;
    if (request != nullptr)
    {
        // Yields the request once per resumption until it is done; nothing below runs before then.
        while (!request->get_isDone())
            co_yield request;
        // Error and body are copied out first, because the request is disposed right after and
        // must not be read again.
        const std::string error = request->get_error();
        const std::string body = request->get_text();
        request->Dispose();
        if (error.empty())
        {
            scripting::Value json;
            // Text that is not JSON and JSON that is not an object both leave response null and
            // take the error branch below, so Parse is given nothing but objects here.
            if (JsonCodec::TryParse(body, json) && MatchmakerResponse::AsObject(json) != nullptr)
            {
                response = scripting::MakeRef<R>();
                // The record is kept when Parse throws. For a refusal such as success false with
                // info "full", the callback receives that same record and can show the reason.
                try
                {
                    response->Parse(json);
                }
                catch (const System::FormatException& exception)
                {
                    MatchWriteNote("MatchmakerClient: " + exception.GetMessage());
                }
            }
            // Logging goes through ToString, which masks the access token; the raw body is written
            // only when no record could be made or the request itself failed.
            if (response != nullptr)
                MatchWriteNote("MatchmakerClient reply: " + response->ToString());
            else
                MatchWriteError("MatchmakerClient could not parse the reply: " + body);
        }
        else
        {
            MatchWriteError("MatchmakerClient request failed: " + error);
            MatchWriteError("MatchmakerClient reply body: " + body);
        }
    }
    // Covers an unsent request, a transport error and an unreadable body: the callback gets a
    // default-constructed response, never null.
    if (response == nullptr)
        response = scripting::MakeRef<R>();
    // Checked only here, after the request has been disposed and its outcome logged, so a missing
    // callback does not prevent the request from being sent.
    if (callback == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    callback->Invoke(response);
}

// The template's body lives in this source file, so the response types are instantiated explicitly
// for callers elsewhere. A new response type needs its own line here.
template scripting::Ref<scripting::IEnumerator> MatchmakerClient::ProcessMatchResponse<MatchCreateResponse>(scripting::Ref<WWW>,
                                                                                                            scripting::Ref<MatchCreateCallback>);
template scripting::Ref<scripting::IEnumerator> MatchmakerClient::ProcessMatchResponse<MatchJoinResponse>(scripting::Ref<WWW>,
                                                                                                          scripting::Ref<MatchJoinCallback>);
template scripting::Ref<scripting::IEnumerator> MatchmakerClient::ProcessMatchResponse<MatchmakerResponse>(scripting::Ref<WWW>,
                                                                                                           scripting::Ref<MatchBasicCallback>);
template scripting::Ref<scripting::IEnumerator> MatchmakerClient::ProcessMatchResponse<MatchListResponse>(scripting::Ref<WWW>,
                                                                                                          scripting::Ref<MatchListCallback>);

scripting::Ref<Coroutine> MatchmakerClient::CreateMatch(const std::string& name, uint32_t size, bool advertise, const std::string& password,
                                                        const scripting::Ref<MatchCreateCallback>& callback)
{
    // The arguments are gathered in a request record first, and the form is filled from that
    // record; the other operations follow the same pattern.
    auto request = scripting::MakeRef<MatchCreateRequest>();
    request->name = name;
    request->size = size;
    request->advertise = advertise;
    request->password = password;
    const scripting::Ref<WWW> www = Post("/match/create", "MatchmakerClient Create: ", [&request](WebForm& form) {
        // Create, join and list send a plain 0 as the token, while destroy and drop send the one
        // stored for their network.
        form.AddTextField(kMatchKeyAccessToken, 0);
        form.AddTextField(kMatchKeyDomain, 0);
        form.AddTextField(kMatchKeyName, request->name);
        // The size is unsigned 32-bit and is sent as text made here, so values above 2147483647
        // keep their digits instead of turning negative.
        form.AddTextField(kMatchKeySize, std::to_string(request->size));
        form.AddTextField(kMatchKeyAdvertise, MatchBoolText(request->advertise));
        form.AddTextField(kMatchKeyPassword, request->password);
    });
    // Started even when Post returned null, as the coroutine is what calls the callback.
    return StartCoroutine(ProcessMatchResponse<MatchCreateResponse>(www, callback));
}

// The network id would typically come from a listing. It is sent in decimal, or as the word
// "Invalid" for the invalid id; there is no check before sending.
scripting::Ref<Coroutine> MatchmakerClient::JoinMatch(Types::NetworkID network, const std::string& password, const scripting::Ref<MatchJoinCallback>& callback)
{
    auto request = scripting::MakeRef<MatchJoinRequest>();
    request->networkId = network;
    request->password = password;
    const scripting::Ref<WWW> www = Post("/match/join", "MatchmakerClient Join: ", [&request](WebForm& form) {
        form.AddTextField(kMatchKeyAccessToken, 0);
        form.AddTextField(kMatchKeyDomain, 0);
        form.AddTextField(kMatchKeyNetworkId, MatchIdText(request->networkId));
        form.AddTextField(kMatchKeyPassword, request->password);
    });
    return StartCoroutine(ProcessMatchResponse<MatchJoinResponse>(www, callback));
}

scripting::Ref<Coroutine> MatchmakerClient::DestroyMatch(Types::NetworkID network, const scripting::Ref<MatchBasicCallback>& callback)
{
    auto request = scripting::MakeRef<MatchDestroyRequest>();
    request->networkId = network;
    const scripting::Ref<WWW> www = Post("/match/destroy", "MatchmakerClient Destroy: ", [&request](WebForm& form) {
        // The token is looked up by network while the form is being filled, so it must have been
        // stored under that id beforehand. When Post has no address the lookup does not happen at
        // all.
        form.AddTextField(kMatchKeyAccessToken, MatchmakerIdentity::GetAccessToken(request->networkId)->ToText());
        form.AddTextField(kMatchKeyDomain, 0);
        form.AddTextField(kMatchKeyNetworkId, MatchIdText(request->networkId));
    });
    // The plain base response is enough here, as success and info are the only members read from
    // this reply.
    return StartCoroutine(ProcessMatchResponse<MatchmakerResponse>(www, callback));
}

// Names both the network and the node to remove from it. Authorization uses the network's token,
// as in DestroyMatch, not one belonging to the node.
scripting::Ref<Coroutine> MatchmakerClient::DropClient(Types::NetworkID network, Types::NodeID node, const scripting::Ref<MatchBasicCallback>& callback)
{
    auto request = scripting::MakeRef<MatchDropClientRequest>();
    request->networkId = network;
    request->nodeId = node;
    const scripting::Ref<WWW> www = Post("/match/drop", "MatchmakerClient DropClient: ", [&request](WebForm& form) {
        form.AddTextField(kMatchKeyAccessToken, MatchmakerIdentity::GetAccessToken(request->networkId)->ToText());
        form.AddTextField(kMatchKeyDomain, 0);
        form.AddTextField(kMatchKeyNetworkId, MatchIdText(request->networkId));
        form.AddTextField(kMatchKeyNodeId, MatchIdText(request->nodeId));
    });
    return StartCoroutine(ProcessMatchResponse<MatchmakerResponse>(www, callback));
}

// The page number comes before the page size, and both are int32_t, so swapped arguments compile.
// ListMatches(2, 20, ...) asks for page number 2 with a page size of 20.
scripting::Ref<Coroutine> MatchmakerClient::ListMatches(int32_t pageNumber, int32_t pageSize, const std::string& nameFilter,
                                                        const scripting::Ref<MatchListCallback>& callback)
{
    auto request = scripting::MakeRef<MatchListRequest>();
    request->pageNumber = pageNumber;
    request->pageSize = pageSize;
    request->nameFilter = nameFilter;
    const scripting::Ref<WWW> www = Post("/match/list", "MatchmakerClient List: ", [&request](WebForm& form) {
        // Not a parameter of this method: the value sent is the default of MatchListRequest.
        form.AddTextField(kMatchKeyIncludePrivate, MatchBoolText(request->includePrivate));
        form.AddTextField(kMatchKeyAccessToken, 0);
        form.AddTextField(kMatchKeyDomain, 0);
        form.AddTextField(kMatchKeyPageSize, request->pageSize);
        form.AddTextField(kMatchKeyPageNumber, request->pageNumber);
        form.AddTextField(kMatchKeyNameFilter, request->nameFilter);
    });
    return StartCoroutine(ProcessMatchResponse<MatchListResponse>(www, callback));
}
} // namespace QuarnEngine::Networking

namespace qmatchclient = QuarnEngine::Networking;
using qmatchclient::kNetworkingAssembly;
using qmatchclient::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(qmatchclient::MatchRequestBase, kNetworkingAssembly, kNetworkingNamespace, "MatchRequestBase")
{
    using qmatchclient::MatchRequestBase;
    // The quoted names are what scripts see and are separate from the C++ identifiers, so renaming
    // a member in C++ must leave the string alone.
    c.Field("version", &MatchRequestBase::version).Field("sourceId", &MatchRequestBase::sourceId);
    c.Field("appId", &MatchRequestBase::appId).Field("domain", &MatchRequestBase::domain);
    c.Method<&MatchRequestBase::get_sourceId>("get_sourceId").Method<&MatchRequestBase::get_appId>("get_appId");
    c.Method<&MatchRequestBase::get_domain>("get_domain").Method<&MatchRequestBase::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchCreateRequest, kNetworkingAssembly, kNetworkingNamespace, "MatchCreateRequest")
{
    using qmatchclient::MatchCreateRequest;
    // Declares the native base class, whose shared fields are registered once on MatchRequestBase
    // and are not repeated here.
    c.Base<qmatchclient::MatchRequestBase>();
    c.Field("name", &MatchCreateRequest::name).Field("size", &MatchCreateRequest::size).Field("advertise", &MatchCreateRequest::advertise);
    c.Field("password", &MatchCreateRequest::password).Field("matchAttributes", &MatchCreateRequest::matchAttributes);
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchJoinRequest, kNetworkingAssembly, kNetworkingNamespace, "MatchJoinRequest")
{
    using qmatchclient::MatchJoinRequest;
    c.Base<qmatchclient::MatchRequestBase>();
    c.Field("networkId", &MatchJoinRequest::networkId).Field("password", &MatchJoinRequest::password);
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchDestroyRequest, kNetworkingAssembly, kNetworkingNamespace, "MatchDestroyRequest")
{
    c.Base<qmatchclient::MatchRequestBase>();
    c.Field("networkId", &qmatchclient::MatchDestroyRequest::networkId);
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchDropClientRequest, kNetworkingAssembly, kNetworkingNamespace, "MatchDropClientRequest")
{
    using qmatchclient::MatchDropClientRequest;
    c.Base<qmatchclient::MatchRequestBase>();
    c.Field("networkId", &MatchDropClientRequest::networkId).Field("nodeId", &MatchDropClientRequest::nodeId);
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchListRequest, kNetworkingAssembly, kNetworkingNamespace, "MatchListRequest")
{
    using qmatchclient::MatchListRequest;
    c.Base<qmatchclient::MatchRequestBase>();
    c.Field("pageSize", &MatchListRequest::pageSize).Field("pageNumber", &MatchListRequest::pageNumber);
    c.Field("nameFilter", &MatchListRequest::nameFilter).Field("includePrivate", &MatchListRequest::includePrivate);
    c.Field("attributeFilterAtLeast", &MatchListRequest::attributeFilterAtLeast).Field("attributeFilterEqual", &MatchListRequest::attributeFilterEqual);
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchmakerResponse, kNetworkingAssembly, kNetworkingNamespace, "MatchmakerResponse")
{
    using qmatchclient::MatchmakerResponse;
    c.Field("success", &MatchmakerResponse::success).Field("info", &MatchmakerResponse::info);
    c.Method<&MatchmakerResponse::Parse>("Parse").Method<&MatchmakerResponse::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchCreateResponse, kNetworkingAssembly, kNetworkingNamespace, "MatchCreateResponse")
{
    using qmatchclient::MatchCreateResponse;
    c.Base<qmatchclient::MatchmakerResponse>();
    c.Field("address", &MatchCreateResponse::address).Field("port", &MatchCreateResponse::port);
    c.Field("networkId", &MatchCreateResponse::networkId).Field("accessTokenString", &MatchCreateResponse::accessTokenString);
    c.Field("nodeId", &MatchCreateResponse::nodeId).Field("usingRelay", &MatchCreateResponse::usingRelay);
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchJoinResponse, kNetworkingAssembly, kNetworkingNamespace, "MatchJoinResponse")
{
    // A join reply has the same members as a create reply, so only the base link is registered;
    // the two classes differ in their type and text tag.
    c.Base<qmatchclient::MatchCreateResponse>();
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchPeerAddress, kNetworkingAssembly, kNetworkingNamespace, "MatchPeerAddress")
{
    using qmatchclient::MatchPeerAddress;
    c.Field("nodeId", &MatchPeerAddress::nodeId).Field("publicAddress", &MatchPeerAddress::publicAddress);
    c.Field("privateAddress", &MatchPeerAddress::privateAddress);
    c.Method<&MatchPeerAddress::Parse>("Parse").Method<&MatchPeerAddress::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchListing, kNetworkingAssembly, kNetworkingNamespace, "MatchListing")
{
    using qmatchclient::MatchListing;
    // The script names follow the C++ fields and not the JSON keys: scripts read maxSize, though
    // the reply calls it "size".
    c.Field("networkId", &MatchListing::networkId).Field("name", &MatchListing::name).Field("averageScore", &MatchListing::averageScore);
    c.Field("currentSize", &MatchListing::currentSize).Field("maxSize", &MatchListing::maxSize).Field("isPrivate", &MatchListing::isPrivate);
    c.Field("matchAttributes", &MatchListing::matchAttributes).Field("hostNodeId", &MatchListing::hostNodeId);
    c.Field("peers", &MatchListing::peers);
    c.Method<&MatchListing::Parse>("Parse").Method<&MatchListing::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchListResponse, kNetworkingAssembly, kNetworkingNamespace, "MatchListResponse")
{
    c.Base<qmatchclient::MatchmakerResponse>();
    c.Field("matches", &qmatchclient::MatchListResponse::matches);
}

SCRIPT_REGISTER_CLASS(qmatchclient::MatchmakerClient, kNetworkingAssembly, kNetworkingNamespace, "MatchmakerClient")
{
    using qmatchclient::MatchmakerClient;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Registered with a setter, so scripts can supply the service address after construction when
    // the environment gives none.
    c.Property<&MatchmakerClient::get_baseUri, &MatchmakerClient::set_baseUri>("baseUri");
    // Only the operations are registered; Post and ProcessMatchResponse remain internal steps that
    // scripts reach through them.
    c.Method<&MatchmakerClient::CreateMatch>("CreateMatch").Method<&MatchmakerClient::JoinMatch>("JoinMatch");
    c.Method<&MatchmakerClient::DestroyMatch>("DestroyMatch").Method<&MatchmakerClient::DropClient>("DropClient");
    c.Method<&MatchmakerClient::ListMatches>("ListMatches");
}
