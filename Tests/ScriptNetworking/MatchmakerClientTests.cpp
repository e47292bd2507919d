// The matchmaking client against a loopback service on the headless player: what each operation
// posts, how replies of every kind reach the callback, what happens without a service address, the
// records' text forms and the parse of each response class; the manager's matchmaking operations;
// and the runtime's relative-URI resolution and value conversions the client stands on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "NetworkObjectScripts.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/ScriptRuntime/Convert.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/HostNameResolver.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "PollUntil.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Json/JsonCodec.h"
#include "Scripts/Networking/MatchmakerClient.h"
#include "Scripts/Networking/MatchmakerIdentity.h"
#include "Scripts/Networking/NetworkManager.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Tests/Support/LoopbackAddress.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// The form's fields, unescaped.
std::map<std::string, std::string> MatchFormFields(const std::string& body)
{
    // Turns '+' into a space and a percent sign with two hex digits into one byte. In "a%2Fb" the
    // escape at index 1 gives '/', i moves on to 3 and the loop's own step reaches 'b'. A percent
    // sign with fewer than two characters after it is kept as it stands; std::stoi throws if the
    // two are no hex digits.
    const auto unescape = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '+')
                out += ' ';
            else if (text[i] == '%' && i + 2 < text.size())
            {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            else
                out += text[i];
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    size_t at = 0;
    // For "a=1&b=2" the pairs end at 3 and 7, and the loop stops when at reaches 8. An empty body
    // gives an empty map, not one field with an empty name.
    while (at <= body.size() && !body.empty())
    {
        // find gives npos for the last pair; the minimum turns that into the end of the body, so
        // that end + 1 cannot wrap round to 0.
        const size_t end = std::min(body.find('&', at), body.size());
        const std::string pair = body.substr(at, end - at);
        const size_t equals = pair.find('=');
        // The pair is split before it is unescaped, so an escaped '=' or '&' inside a value does
        // not act as a separator. A name without '=' gets an empty value, and of two fields with
        // one name the later wins.
        fields[unescape(pair.substr(0, equals))] = equals == std::string::npos ? "" : unescape(pair.substr(equals + 1));
        at = end + 1;
    }
    return fields;
}

// A loopback port that refuses connections: a stream socket bound to it that never listens. While it
// is held no other socket can have the port, so a request to it is refused for certain; a port that a
// server has just let go may be taken meanwhile by another program's listener, or be the port the
// request itself connects from.
class RefusingLoopbackPort
{
public:
    RefusingLoopbackPort()
    {
        // Close-on-exec keeps a child process from inheriting the descriptor, which would hold the
        // port after this object is gone.
        m_Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(0);
        socklen_t length = sizeof(address);
        // The port is taken over only when the socket, the bind and the read-back have all
        // succeeded; otherwise it stays 0, which the test checks before using it.
        if (m_Socket >= 0 && ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_Port = ntohs(address.sin_port);
    }
    ~RefusingLoopbackPort()
    {
        if (m_Socket >= 0)
            ::close(m_Socket);
    }
    // A copy would close the same descriptor a second time, so the class can't be copied.
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

    // 0 when no port could be bound.
    int Port() const { return m_Port; }

private:
    int m_Socket = -1;
    int m_Port = 0;
};

// A text that does not parse is a non-fatal failure with the text in its message; the caller still
// gets a value and goes on.
scripting::Value MatchJson(const std::string& text)
{
    scripting::Value value;
    EXPECT_TRUE(QuarnEngine::JsonCodec::TryParse(text, value)) << text;
    return value;
}

// Gives each test one client component with no service address. Tests that need a service call
// Serve, which starts it and points the client at it; the others set an address themselves or
// check what happens without one.
class MatchmakerTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        // The variables are cleared before the component is added, because a client component
        // takes its address from them when it is created. Settings in the developer's own
        // environment would otherwise reach the tests.
        for (const char* variable : {qnet::MatchmakingSettings::kServiceVariable, qnet::MatchmakingSettings::kHostVariable,
                                     qnet::MatchmakingSettings::kSecondHostVariable})
            unsetenv(variable);
        NetworkSceneTest::SetUp();
        qnet::NetworkManager::ResetClassState();
        client = QuarnEngine::GameObject::New("Matchmaker")->AddComponent<qnet::MatchmakerClient>();
    }
    void TearDown() override
    {
        // Transfers still running are let finish before the server is released, since they may be
        // talking to it. Then the client reference and the manager's class state go, and the base
        // fixture is taken down last.
        PollUntil([] {
            if (GetActiveURLConnectionCount() == 0)
                return true;
            PumpURLConnections(0.05);
            return false;
        });
        PumpURLConnections();
        server.reset();
        client = nullptr;
        qnet::NetworkManager::ResetClassState();
        NetworkSceneTest::TearDown();
    }

    // A service that answers every request with the body.
    void Serve(const std::string& body)
    {
        // The body is captured by value: the service's thread answers requests after Serve has
        // returned, when the parameter no longer exists.
        server = std::make_unique<LoopbackHttpServer>([body](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Reply{{LoopbackHttpServer::Response(200, "OK", body, {"Content-Type: application/json"})}, false};
        });
        client->set_baseUri(MakeRef<System::Uri>(server->Url("/service/")));
    }

    // Each check of the condition comes right after a pump, so a reply that the pump has just
    // brought in can count in the same frame.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        // The transfers run in the player's web transport and the service's thread; give the sockets
        // real time between frames.
        return harness->StepFramesUntil([&] {
            PumpURLConnections(0.01);
            return condition();
        });
    }

    // Builds a callback that stores the response and counts the calls, so a test can tell one
    // callback from two. Both arguments are held by reference and must outlive the request.
    template<class R>
    static Ref<scripting::Delegate<void(Ref<R>)>> Into(Ref<R>& slot, int& calls)
    {
        return scripting::Delegate<void(Ref<R>)>::FromFunction([&slot, &calls](Ref<R> response) {
            slot = response;
            ++calls;
        });
    }

    // Stays null in tests that do not call Serve; those must not ask it for its requests.
    std::unique_ptr<LoopbackHttpServer> server;
    Ref<qnet::MatchmakerClient> client;
};
} // namespace

TEST_F(MatchmakerTest, ARefusedCreateCallsBackWithTheInfoAndNoAddressAfterPostingTheForm)
{
    // The refusal carries an address on purpose. Parsing ends at the false success, so the address
    // must not reach the response, while the info text does.
    Serve(R"({"success": false, "info": "no", "address": "10.0.0.1"})");
    qnet::MatchmakerIdentity::SetApplicationId(qnet::ApplicationId::Invalid);
    Ref<qnet::MatchCreateResponse> response;
    int calls = 0;
    client->CreateMatch("room one", 4, true, "secret", Into(response, calls));
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    // Two more frames give a mistaken second callback the chance to show before the count is
    // checked.
    harness->StepFrames(2);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->success);
    EXPECT_EQ(response->info, "no");
    EXPECT_EQ(response->address, "");
    EXPECT_EQ(harness->Log().CountContaining("The matchmaking service refused the request: no"), 1u);

    const std::vector<LoopbackHttpServer::Request> seen = server->Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // The base address ends in /service/, yet the request goes to /match/create: the operation's
    // path starts with a slash and so resolves from the root of the host.
    EXPECT_EQ(seen[0].target, "/match/create");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].Header(qnet::MatchmakerClient::kVersionHeader), qnet::MatchmakerClient::kVersionValue);
    const std::map<std::string, std::string> fields = MatchFormFields(seen[0].body);
    // The whole map is compared, so an extra or a missing field fails as well as a wrong value.
    // The invalid application id goes out by its name, the other unset ids as "0", and the flag as
    // "True" with a capital letter.
    const std::map<std::string, std::string> expected = {
        {"projectId", QuarnEngine::Application::get_cloudProjectId()},
        {"sourceId", std::to_string(static_cast<uint64_t>(qnet::MatchmakerIdentity::GetSourceId()))},
        {"appId", "Invalid"},
        {"accessToken", "0"},
        {"domain", "0"},
        {"name", "room one"},
        {"size", "4"},
        {"advertise", "True"},
        {"password", "secret"},
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(MatchmakerTest, AnEmptyJoinReplyLogsTheParseFailureAndGivesAnEmptyResponse)
{
    Serve("");
    harness->Log().ExpectError("MatchmakerClient could not parse the reply: ");
    Ref<qnet::MatchJoinResponse> response;
    int calls = 0;
    client->JoinMatch(static_cast<qnet::Types::NetworkID>(9), "", Into(response, calls));
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    // A reply that can't be parsed still ends in a callback with a response object, so callers may
    // read its members without a null check; they find success false and the default values.
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->success);
    EXPECT_EQ(response->info, "");
    EXPECT_EQ(response->address, "");
    EXPECT_EQ(response->port, 0);
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(server->Requests()[0].target, "/match/join");
    EXPECT_EQ(MatchFormFields(server->Requests()[0].body).at("networkId"), "9");
}

TEST_F(MatchmakerTest, ADestroyWithoutAStoredTokenSendsTheZeroTokenAndAStoredOneItsText)
{
    Serve(R"({"success": true, "info": ""})");
    Ref<qnet::MatchmakerResponse> response;
    int calls = 0;
    // Both requests share one response slot and one counter, so the wait below is for two calls
    // and the slot holds whichever reply came last.
    client->DestroyMatch(static_cast<qnet::Types::NetworkID>(31), Into(response, calls));
    qnet::MatchmakerIdentity::SetAccessToken(static_cast<qnet::Types::NetworkID>(32), MakeRef<qnet::MatchAccessToken>("AQID"));
    client->DropClient(static_cast<qnet::Types::NetworkID>(32), static_cast<qnet::Types::NodeID>(5), Into(response, calls));
    ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
    EXPECT_TRUE(response->success);
    std::vector<LoopbackHttpServer::Request> seen = server->Requests();
    ASSERT_EQ(seen.size(), 2u);
    // The two requests are in flight together and may reach the service in either order; the swap
    // puts the destroy first for the checks that follow.
    if (seen[0].target != "/match/destroy")
        std::swap(seen[0], seen[1]);
    const std::map<std::string, std::string> destroy = MatchFormFields(seen[0].body);
    // Base64 writes three bytes as four characters, so 88 characters are 22 groups. The two
    // padding signs take two bytes off the last group: 22 * 3 - 2 = 64 bytes.
    EXPECT_EQ(destroy.at("accessToken").size(), 88u);
    EXPECT_EQ(destroy.at("accessToken"), std::string(86, 'A') + "==");
    EXPECT_EQ(destroy.at("networkId"), "31");
    const std::map<std::string, std::string> drop = MatchFormFields(seen[1].body);
    EXPECT_EQ(seen[1].target, "/match/drop");
    EXPECT_EQ(drop.at("accessToken"), "AQID");
    EXPECT_EQ(drop.at("nodeId"), "5");
}

TEST_F(MatchmakerTest, AListWhoseMatchesAreNoListLogsTheFormatExceptionAndSucceedsWithoutMatches)
{
    // The member is present but is an object where a list is due. Success and info are read before
    // it, so they survive the format exception, and the callback still runs with matches left
    // null.
    Serve(R"({"success": true, "info": "", "matches": {"not": "a list"}})");
    Ref<qnet::MatchListResponse> response;
    int calls = 0;
    client->ListMatches(0, 20, "", Into(response, calls));
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->success);
    EXPECT_EQ(response->matches, nullptr);
    EXPECT_EQ(harness->Log().CountContaining("matches is missing from the matchmaking reply"), 1u);
    const std::map<std::string, std::string> fields = MatchFormFields(server->Requests().at(0).body);
    // The arguments 0, 20 and the empty filter arrive as pageNumber, pageSize and nameFilter. An
    // empty filter is still posted as a field: at would throw if the name were missing.
    EXPECT_EQ(fields.at("includePrivate"), "False");
    EXPECT_EQ(fields.at("pageSize"), "20");
    EXPECT_EQ(fields.at("pageNumber"), "0");
    EXPECT_EQ(fields.at("nameFilter"), "");
}

TEST_F(MatchmakerTest, WithoutAServiceAddressNothingIsSentAndTheCallbackGetsAnEmptyResponse)
{
    EXPECT_EQ(client->get_baseUri(), nullptr);
    harness->Log().ExpectError("no matchmaking service address is set");
    Ref<qnet::MatchCreateResponse> response;
    int calls = 0;
    client->CreateMatch("room", 2, false, "", Into(response, calls));
    // Nothing is pumped and no frame is stepped before this check, so the callback ran inside
    // CreateMatch itself. Callers must be ready for it before the call returns.
    EXPECT_EQ(calls, 1);
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->success);

    // The manager's matchmaking host is empty too unless set: starting matchmaking sends nothing.
    Ref<qnet::NetworkManager> manager = QuarnEngine::GameObject::New("Manager")->AddComponent<qnet::NetworkManager>();
    EXPECT_EQ(manager->m_MatchHost, "");
    harness->Log().ExpectError("no matchmaking host is set");
    manager->StartMatchmaking();
    ASSERT_NE(manager->Matchmaker(), nullptr);
    EXPECT_EQ(manager->Matchmaker()->get_baseUri(), nullptr);
    Ref<qnet::MatchListResponse> list;
    // The counter is the one used above, so this second immediate callback takes it from 1 to 2.
    manager->Matchmaker()->ListMatches(0, 20, "", Into(list, calls));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(list->matches, nullptr);
}

TEST_F(MatchmakerTest, TheSettingsGiveTheServiceAddressAndTheManagersHost)
{
    // Set before the two components below are added, because each takes its value at creation: the
    // client its base address, the manager its host.
    setenv(qnet::MatchmakingSettings::kServiceVariable, "http://127.0.0.1:9/base/", 1);
    setenv(qnet::MatchmakingSettings::kHostVariable, "match.example.test", 1);
    const Ref<qnet::MatchmakerClient> configured = QuarnEngine::GameObject::New("Configured")->AddComponent<qnet::MatchmakerClient>();
    ASSERT_NE(configured->get_baseUri(), nullptr);
    EXPECT_EQ(configured->get_baseUri()->ToString(), "http://127.0.0.1:9/base/");
    const Ref<qnet::NetworkManager> manager = QuarnEngine::GameObject::New("Manager")->AddComponent<qnet::NetworkManager>();
    EXPECT_EQ(manager->m_MatchHost, "match.example.test");
    // The environment belongs to the whole process, so the variables are removed again as soon as
    // the two components have read them.
    unsetenv(qnet::MatchmakingSettings::kServiceVariable);
    unsetenv(qnet::MatchmakingSettings::kHostVariable);

    // The application id comes from the preferences when it is a decimal number.
    qnet::MatchmakerIdentity::SetApplicationId(qnet::ApplicationId::Invalid);
    QuarnEngine::PlayerPrefs::SetString(qnet::MatchmakerClient::kApplicationIdKey, "1234");
    // Adding the component is what reads the preference; the client made in SetUp is not involved.
    QuarnEngine::GameObject::New("WithId")->AddComponent<qnet::MatchmakerClient>();
    EXPECT_EQ(static_cast<uint64_t>(qnet::MatchmakerIdentity::GetApplicationId()), 1234u);
    // Counted before the next component is made, since the clients created earlier may have logged
    // the same note. The check then asks for exactly one more.
    const size_t notes = harness->Log().CountContaining("no application id is stored");
    // A number with anything after it is not accepted in part: the id stays 1234 and does not
    // become 12.
    QuarnEngine::PlayerPrefs::SetString(qnet::MatchmakerClient::kApplicationIdKey, "12x");
    QuarnEngine::GameObject::New("BadId")->AddComponent<qnet::MatchmakerClient>();
    EXPECT_EQ(static_cast<uint64_t>(qnet::MatchmakerIdentity::GetApplicationId()), 1234u);
    EXPECT_EQ(harness->Log().CountContaining("no application id is stored"), notes + 1);
    // The stored preference and the application id both outlast this test's components, so they
    // are put back for the tests that follow.
    QuarnEngine::PlayerPrefs::DeleteKey(qnet::MatchmakerClient::kApplicationIdKey);
    qnet::MatchmakerIdentity::SetApplicationId(qnet::ApplicationId::Invalid);
}

TEST_F(MatchmakerTest, ATransportFailureLogsTheErrorAndTheBodyAndCallsBackOnce)
{
    // Lives until the test ends, so the port stays taken for as long as the request may try it.
    const RefusingLoopbackPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    client->set_baseUri(MakeRef<System::Uri>("http://127.0.0.1:" + std::to_string(refusing.Port())));
    harness->Log().ExpectError("MatchmakerClient request failed: ");
    harness->Log().ExpectError("MatchmakerClient reply body: ");
    Ref<qnet::MatchJoinResponse> response;
    int calls = 0;
    client->JoinMatch(static_cast<qnet::Types::NetworkID>(1), "pw", Into(response, calls));
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    // The failure logs two errors but must call back once; the extra frames would let a second
    // call show.
    harness->StepFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(response->success);
}

TEST_F(MatchmakerTest, AGoodCreateReplyFillsEveryFieldAndMakesTheConnectInfo)
{
    // Port and usingRelay come as strings here while the network id is a number; both forms must
    // be converted to the field's own type.
    Serve(R"({"success": true, "info": "made", "address": "10.1.2.3", "port": "9000", "networkId": 77, "accessToken": "AQID",
              "nodeId": 3, "usingRelay": "true"})");
    Ref<qnet::MatchCreateResponse> response;
    int calls = 0;
    client->CreateMatch("room", 4, true, "", Into(response, calls));
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    EXPECT_TRUE(response->success);
    EXPECT_EQ(response->address, "10.1.2.3");
    EXPECT_EQ(response->port, 9000);
    EXPECT_EQ(static_cast<uint64_t>(response->networkId), 77u);
    EXPECT_EQ(static_cast<uint16_t>(response->nodeId), 3u);
    EXPECT_TRUE(response->usingRelay);
    // The token is a secret: the logged text form says only that one came.
    EXPECT_EQ(harness->Log().CountContaining("accessToken:set"), 1u);
    EXPECT_EQ(harness->Log().CountContaining("AQID"), 0u);
    const Ref<qnet::MatchConnectInfo> info = MakeRef<qnet::MatchConnectInfo>(response);
    EXPECT_EQ(info->address, "10.1.2.3");
    EXPECT_EQ(info->port, 9000);
    // Four Base64 characters without padding hold three bytes, so the connect info carries the
    // decoded token and not its text.
    EXPECT_EQ(info->accessToken->Bytes()->Length(), 3);
    EXPECT_TRUE(info->usingRelay);
    response->accessTokenString = "";
    EXPECT_EQ(MakeRef<qnet::MatchConnectInfo>(response)->accessToken->Bytes()->Length(), 0);
}

TEST(MatchRecords, TheTextFormsTellOnlyWhetherAPasswordIsSetAndRequestsStartAtVersionTwo)
{
    const Ref<qnet::MatchCreateRequest> create = MakeRef<qnet::MatchCreateRequest>();
    EXPECT_EQ(create->version, 2);
    // A new request has zero ids. The create test above shows the posted form with the source id
    // of MatchmakerIdentity, so the client fills it in before it sends.
    EXPECT_EQ(static_cast<uint64_t>(create->get_sourceId()), 0u);
    EXPECT_EQ(static_cast<uint64_t>(create->get_appId()), 0u);
    EXPECT_EQ(create->get_domain(), 0);
    create->name = "room";
    create->password = "hunter2";
    // The text form may end up in a log, so it must tell that a password is set without containing
    // it. Both halves are checked, as leaving the password out altogether would pass the first
    // alone.
    const std::string text = create->ToString();
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_NE(text.find("password:set"), std::string::npos) << text;
    EXPECT_NE(text.find("matchAttributes.Count:0"), std::string::npos) << text;
    create->password = "";
    EXPECT_NE(create->ToString().find("password:none"), std::string::npos);
    const Ref<qnet::MatchJoinRequest> join = MakeRef<qnet::MatchJoinRequest>();
    join->password = "hunter2";
    EXPECT_EQ(join->ToString().find("hunter2"), std::string::npos);
    for (const Ref<qnet::MatchRequestBase>& request : {Ref<qnet::MatchRequestBase>(MakeRef<qnet::MatchDestroyRequest>()),
                                                        Ref<qnet::MatchRequestBase>(MakeRef<qnet::MatchDropClientRequest>()),
                                                        Ref<qnet::MatchRequestBase>(MakeRef<qnet::MatchListRequest>())})
        EXPECT_EQ(request->version, 2);
    const scripting::ScriptClass* base = scripting::ClassOf<qnet::MatchRequestBase>();
    EXPECT_EQ(base->GetFullName(), "QuarnEngine.Networking.MatchRequestBase");
    // Class records are compared by address, so the parent must be the very record that ClassOf
    // gives for the base.
    EXPECT_EQ(scripting::ClassOf<qnet::MatchListRequest>()->GetParent(), base);
}

TEST(MatchResponseParse, EachResponseClassReadsItsMembersAndRaisesFormatExceptionsForBadOnes)
{
    struct Case
    {
        const char* json;
        const char* failure; // a fragment of the format exception's message, or null when it parses
    };
    // Most of these objects also lack the members after the bad one, so the expected message pins
    // down the reading order: success, info, address, port, networkId, accessToken, nodeId,
    // usingRelay. Numbers out of range count as missing, such as 70000 for a node id that ends at
    // 65535, and so does a list; text that is no number gives the converter's own message.
    const Case createCases[] = {
        {R"({"success":true,"info":"","address":"a","port":1,"networkId":2,"accessToken":"","nodeId":3,"usingRelay":false})", nullptr},
        {R"({"success":true,"info":"","address":"a","port":1,"networkId":2,"accessToken":"","nodeId":3})", "usingRelay is missing"},
        {R"({"success":"yes","info":""})", "not recognized as a valid Boolean"},
        {R"({"info":""})", "success is missing"},
        {R"({"success":true,"info":"","address":"a","port":1e20})", "port is missing"},
        {R"({"success":true,"info":"","address":"a","port":"x"})", "Input string was not in a correct format"},
        {R"({"success":true,"info":"","address":"a","port":[1]})", "port is missing"},
        {R"({"success":true,"info":"","address":"a","port":1,"networkId":-1})", "networkId is missing"},
        {R"({"success":true,"info":"","address":"a","port":1,"networkId":2,"accessToken":"","nodeId":70000})", "nodeId is missing"},
        {R"({"success":false,"info":"busy"})", "refused the request: busy"},
    };
    for (const Case& item : createCases)
    {
        // A new response for each case, so that no field left by an earlier parse can hide a
        // failure.
        const Ref<qnet::MatchCreateResponse> response = MakeRef<qnet::MatchCreateResponse>();
        if (item.failure == nullptr)
        {
            EXPECT_NO_THROW(response->Parse(MatchJson(item.json))) << item.json;
            continue;
        }
        try
        {
            response->Parse(MatchJson(item.json));
            // Reached only when Parse did not throw, which is a failure for a case with an
            // expected message.
            ADD_FAILURE() << "no format exception for " << item.json;
        }
        catch (const System::FormatException& exception)
        {
            EXPECT_NE(exception.GetMessage().find(item.failure), std::string::npos) << item.json << ": " << exception.GetMessage();
        }
    }
    // A value that is no object: the base reads nothing, the derived classes say so.
    EXPECT_NO_THROW(MakeRef<qnet::MatchmakerResponse>()->Parse(MatchJson("[1]")));
    // The derived class needs members of its own, so a list in place of an object raises the
    // exception that the base class does not.
    EXPECT_THROW(MakeRef<qnet::MatchJoinResponse>()->Parse(MatchJson("[1]")), System::FormatException);

    const Ref<qnet::MatchListResponse> list = MakeRef<qnet::MatchListResponse>();
    // The second listing gives its id and its private flag as strings, which are converted, and
    // its name as a number, which is not. Its empty peers list is accepted.
    list->Parse(MatchJson(R"({"success":true,"info":"","matches":[
        {"networkId":5,"name":"one","currentSize":1,"size":4,"isPrivate":false,
         "peers":[{"nodeId":1,"publicAddress":"1.2.3.4:5","privateAddress":"10.0.0.1:5"}]},
        {"networkId":"6","name":7,"currentSize":0,"size":2,"isPrivate":"True","peers":[]}]})"));
    ASSERT_NE(list->matches, nullptr);
    ASSERT_EQ(list->matches->Count(), 2);
    const Ref<qnet::MatchListing> first = list->matches->Get(0);
    EXPECT_EQ(first->name, "one");
    EXPECT_EQ(first->maxSize, 4);
    ASSERT_EQ(first->peers->Count(), 1);
    EXPECT_EQ(first->peers->Get(0)->publicAddress, "1.2.3.4:5");
    const Ref<qnet::MatchListing> second = list->matches->Get(1);
    EXPECT_EQ(static_cast<uint64_t>(second->networkId), 6u);
    EXPECT_EQ(second->name, ""); // not a string: none
    EXPECT_TRUE(second->isPrivate);
    // A listing that is no object fails with the not-an-object text; what came before stays.
    const Ref<qnet::MatchListResponse> broken = MakeRef<qnet::MatchListResponse>();
    EXPECT_THROW(broken->Parse(MatchJson(R"({"success":true,"info":"","matches":[{"networkId":1,"name":"a","currentSize":1,"size":1,
        "isPrivate":false,"peers":[]}, 3]})")), System::FormatException);
    EXPECT_TRUE(broken->success);
    // The first listing was good and the second is the number 3. The list is not handed to the
    // response until its listings have been read, so a reader sees no list rather than one cut
    // short.
    EXPECT_EQ(broken->matches, nullptr);
}

TEST_F(MatchmakerTest, TheManagersMatchmakingHostNamesThisMachineAndStopDropsTheComponent)
{
    const Ref<qnet::NetworkManager> manager = QuarnEngine::GameObject::New("Manager")->AddComponent<qnet::NetworkManager>();
    const std::string hostName = System::Net::Dns::GetHostName();
    ASSERT_FALSE(hostName.empty());
    struct Case
    {
        const char* host;
        int32_t port;
        bool secure;
        std::string uri;
    };
    // The two loopback names are replaced by this machine's host name, while another host is kept
    // as given. The secure flag picks https, and the port is written out even when it is the
    // scheme's default, as with 443.
    for (const Case& item : {Case{"127.0.0.1", 1337, false, "http://" + hostName + ":1337"}, Case{"localhost", 443, true, "https://" + hostName + ":443"},
                             Case{"service.test", 8443, true, "https://service.test:8443"}})
    {
        manager->SetMatchmakingHost(item.host, item.port, item.secure);
        // No StartMatchmaking came before, so setting the host is enough to create the matchmaker.
        ASSERT_NE(manager->Matchmaker(), nullptr);
        EXPECT_EQ(manager->Matchmaker()->get_baseUri()->ToString(), item.uri);
        EXPECT_EQ(manager->m_MatchPort, item.port);
    }
    // Keeps a reference of the test's own, so the component can still be examined after the
    // manager has let go of it.
    const Ref<qnet::MatchmakerClient> component = manager->Matchmaker();
    manager->StopMatchmaking();
    EXPECT_EQ(manager->Matchmaker(), nullptr);
    EXPECT_EQ(manager->ListedMatches(), nullptr);
    // The component is checked after a frame, which leaves room for a destruction that is carried
    // out at the frame's end. A destroyed object converts to false although the reference itself
    // is not null.
    harness->StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component)));
}

TEST_F(MatchmakerTest, TheManagerStartsNothingOnARefusedOrUnreadableMatchAndKeepsAListsMatches)
{
    const Ref<qnet::NetworkManager> manager = QuarnEngine::GameObject::New("Manager")->AddComponent<qnet::NetworkManager>();
    const Ref<qnet::MatchCreateResponse> refused = MakeRef<qnet::MatchCreateResponse>();
    refused->info = "full";
    // Stored tokens are kept outside the manager, so the test compares with the count before and
    // does not assume zero.
    const size_t tokensBefore = qnet::MatchmakerIdentity::StoredTokenCount();
    harness->Log().ExpectError("creating the match failed");
    // The replies are handed straight to the manager's callbacks, so no service and no pumping are
    // needed here.
    manager->MatchCreated(refused);
    const Ref<qnet::MatchJoinResponse> unreadable = MakeRef<qnet::MatchJoinResponse>();
    unreadable->success = true;
    unreadable->networkId = static_cast<qnet::Types::NetworkID>(44);
    // The space and the exclamation mark are outside the Base64 alphabet. The join reports
    // success, yet the manager must give up before it stores a token or starts a client.
    unreadable->accessTokenString = "not base64!";
    harness->Log().ExpectError("access token is not readable");
    manager->MatchJoined(unreadable);
    EXPECT_EQ(manager->Client(), nullptr);
    EXPECT_FALSE(qnet::NetworkServerHub::Active());
    EXPECT_EQ(qnet::MatchmakerIdentity::StoredTokenCount(), tokensBefore);

    const Ref<qnet::MatchListResponse> list = MakeRef<qnet::MatchListResponse>();
    list->success = true;
    list->matches = qnet::NetworkManager::ListingList::New();
    list->matches->Add(MakeRef<qnet::MatchListing>());
    manager->MatchListReceived(list);
    // Compares references: the manager keeps the very list of the response, so a later change to
    // that list shows in both.
    EXPECT_EQ(manager->ListedMatches(), list->matches);
}

TEST(RuntimeUri, RelativeReferencesResolveAgainstTheBase)
{
    const std::string base = "http://a/b/c/d;p?q";
    // The last segment of the base, d;p, is dropped before joining: "../g" starts from /b/c/,
    // steps up to /b/ and gives /b/g. Steps above the root are discarded, so "../../../g" ends at
    // /g. A reference with only a query or a fragment keeps the base's path, and an absolute one
    // replaces the base completely.
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},   {"g/", "http://a/b/c/g/"},     {"/g", "http://a/g"},
        {"//g", "http://g"},           {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"},
        {"", "http://a/b/c/d;p?q"},    {".", "http://a/b/c/"},      {"..", "http://a/b/"},         {"../g", "http://a/b/g"},
        {"../../../g", "http://a/g"},  {"/./g", "http://a/g"},      {"g/../h", "http://a/b/c/h"},  {"https://x/y", "https://x/y"},
    };
    for (const auto& [relative, resolved] : cases)
        EXPECT_EQ(System::Uri::Resolve(base, relative), resolved) << relative;
    EXPECT_EQ(System::Uri::Resolve("https://host:443", "/match/list"), "https://host:443/match/list");
    // A path with a leading slash replaces the whole path of the base, /svc/ included; the create
    // test relies on this for its request target.
    EXPECT_EQ(System::Uri::Resolve("http://h:1/svc/", "/match/list"), "http://h:1/match/list");
    EXPECT_THROW(System::Uri::Resolve("no/scheme", "g"), System::InvalidOperationException);
    EXPECT_FALSE(MakeRef<System::Uri>("")->get_IsAbsoluteUri());
    // The constructor with a base resolves in the same way: b is the last segment of /a/b and
    // gives way to c.
    EXPECT_EQ(MakeRef<System::Uri>(MakeRef<System::Uri>("http://h/a/b"), "c")->ToString(), "http://h/a/c");
}

TEST(RuntimeConvert, ValuesConvertAsTheClassLibraryDoes)
{
    using System::Convert;
    EXPECT_EQ(Convert::ToInt32(scripting::Value()), 0);
    EXPECT_EQ(Convert::ToInt32(scripting::Value(" -42 ")), -42);
    EXPECT_EQ(Convert::ToInt32(scripting::Value(true)), 1);
    // Halves go to the nearest even number, so 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(Convert::ToInt32(scripting::Value(2.5)), 2);
    EXPECT_EQ(Convert::ToInt32(scripting::Value(3.5)), 4);
    // The lowest 32-bit value still fits, while 2147483648 is one above the highest, 2147483647.
    EXPECT_EQ(Convert::ToInt32(scripting::Value(int64_t{-2147483648LL})), INT32_MIN);
    EXPECT_THROW(Convert::ToInt32(scripting::Value(int64_t{2147483648LL})), System::OverflowException);
    EXPECT_THROW(Convert::ToInt32(scripting::Value("12a")), System::FormatException);
    // An empty text is a format error, unlike the empty value above, which converts to 0. Digits
    // that are well formed but too large for the type raise the overflow exception instead.
    EXPECT_THROW(Convert::ToInt32(scripting::Value("")), System::FormatException);
    EXPECT_THROW(Convert::ToInt32(scripting::Value("99999999999")), System::OverflowException);
    EXPECT_EQ(Convert::ToUInt16(scripting::Value("65535")), 65535);
    EXPECT_THROW(Convert::ToUInt16(scripting::Value(int64_t{-1})), System::OverflowException);
    EXPECT_EQ(Convert::ToUInt64(scripting::Value("18446744073709551615")), UINT64_MAX);
    // A minus sign is accepted in front of zero, as the result is still in range; a negative
    // number overflows an unsigned type.
    EXPECT_EQ(Convert::ToUInt64(scripting::Value("-0")), 0u);
    EXPECT_THROW(Convert::ToUInt64(scripting::Value("18446744073709551616")), System::OverflowException);
    EXPECT_THROW(Convert::ToUInt64(scripting::Value(int64_t{-5})), System::OverflowException);
    // Text is trimmed and compared without regard to case, but it has to be one of the two words:
    // the text "1" is refused although a number other than zero counts as true.
    EXPECT_TRUE(Convert::ToBoolean(scripting::Value(" tRuE ")));
    EXPECT_FALSE(Convert::ToBoolean(scripting::Value("False")));
    EXPECT_FALSE(Convert::ToBoolean(scripting::Value()));
    EXPECT_TRUE(Convert::ToBoolean(scripting::Value(int64_t{7})));
    EXPECT_THROW(Convert::ToBoolean(scripting::Value("1")), System::FormatException);
    // An object reference has no conversion at all, which is a cast error and not a format error.
    EXPECT_THROW(Convert::ToBoolean(scripting::Value(MakeRef<qnet::MatchListing>())), System::InvalidCastException);
}
