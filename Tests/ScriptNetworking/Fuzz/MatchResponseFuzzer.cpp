// libFuzzer target over the matchmaking replies: the input's first byte picks a response class (the
// base, create, join, list, one listing, one peer address), the rest is read as JSON and parsed into
// a new record of that class. A format exception is the only failure a parse may raise; whatever it
// filled must print. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/EngineCore.h"
#include "Scripts/Engine/Json/JsonCodec.h"
#include "Scripts/Networking/MatchmakerClient.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// Parses into a new record and prints it.
template<class R>
void ParseMatchRecord(const scripting::Value& json)
{
    const Ref<R> record = MakeRef<R>();
    try
    {
        record->Parse(json);
    }
    catch (const System::FormatException&)
    {
    }
    if (record->ToString().empty())
        std::abort();
}

using MatchParser = void (*)(const scripting::Value&);
const MatchParser kMatchParsers[] = {
    &ParseMatchRecord<qnet::MatchmakerResponse>, &ParseMatchRecord<qnet::MatchCreateResponse>, &ParseMatchRecord<qnet::MatchJoinResponse>,
    &ParseMatchRecord<qnet::MatchListResponse>,  &ParseMatchRecord<qnet::MatchListing>,        &ParseMatchRecord<qnet::MatchPeerAddress>,
};
constexpr size_t kMatchParserCount = sizeof(kMatchParsers) / sizeof(kMatchParsers[0]);

// One reply of each class, with a few members of the wrong kind among them.
void WriteMatchResponseSeeds(const std::string& folder)
{
    const char* const seeds[kMatchParserCount] = {
        R"({"success": false, "info": "no"})",
        R"({"success": true, "info": "", "address": "10.0.0.1", "port": 9000, "networkId": 77, "accessToken": "AQID", "nodeId": 3, "usingRelay": true})",
        R"({"success": "True", "info": "", "address": 5, "port": "9000", "networkId": "18446744073709551615", "accessToken": "", "nodeId": 1.5, "usingRelay": 0})",
        R"({"success": true, "info": "", "matches": [{"networkId": 5, "name": "one", "currentSize": 1, "size": 4, "isPrivate": false, "peers": [{"nodeId": 1, "publicAddress": "a", "privateAddress": "b"}]}, 3]})",
        R"({"networkId": -1, "name": "x", "currentSize": 1e30, "size": 4, "isPrivate": "maybe", "peers": {}})",
        R"({"nodeId": 70000, "publicAddress": [], "privateAddress": null})",
    };
    for (size_t i = 0; i < kMatchParserCount; ++i)
    {
        std::ofstream out(folder + "/seed-" + std::to_string(i), std::ios::binary);
        out.put(static_cast<char>(i));
        out << seeds[i];
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteMatchResponseSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    scripting::Value json;
    try
    {
        if (!QuarnEngine::JsonCodec::TryParse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), json))
            return 0;
    }
    catch (const System::ArgumentOutOfRangeException&)
    {
        return 0; // the reader's one error: a low surrogate escaped alone
    }
    kMatchParsers[data[0] % kMatchParserCount](json);
    return 0;
}
