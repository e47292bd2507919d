// The matchmaking identity and access tokens, and the script channel table check.
#include <gtest/gtest.h>

#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Networking/MatchmakerIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/ScriptChannelTable.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

Ref<qnet::ScriptChannelsPayload::EntryArray> ChannelEntries(std::initializer_list<std::pair<const char*, uint8_t>> entries)
{
    Ref<qnet::ScriptChannelsPayload::EntryArray> array = qnet::ScriptChannelsPayload::EntryArray::New(static_cast<int32_t>(entries.size()));
    int32_t i = 0;
    for (const auto& [name, channel] : entries)
    {
        (*array)[i].scriptName = name;
        (*array)[i++].channel = channel;
    }
    return array;
}

size_t LinesContaining(const LogCapture& capture, const std::string& text)
{
    size_t count = 0;
    for (const std::string& message : capture.messages)
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

// The identity is the process's: what a test stores there goes again after it.
class MatchmakerIdentity : public ::testing::Test
{
protected:
    void TearDown() override { QuarnEngine::Networking::MatchmakerIdentity::ResetClassState(); }
};

TEST_F(MatchmakerIdentity, SourceIdsAndAccessTokens)
{
    EXPECT_EQ(static_cast<uint64_t>(qnet::MatchmakerIdentity::SourceIdOf("")), 48u);
    // "quarn0" hashes to 0xC7722D97, top bit set: the upper half is all ones.
    const uint64_t negative = static_cast<uint64_t>(qnet::MatchmakerIdentity::SourceIdOf("quarn"));
    EXPECT_EQ(negative, 0xFFFFFFFFC7722D97u);
    EXPECT_EQ(qnet::MatchmakerIdentity::GetSourceId(), qnet::MatchmakerIdentity::SourceIdOf(QuarnEngine::SystemInfo::get_deviceUniqueIdentifier()));

    EXPECT_EQ(qnet::MatchmakerIdentity::GetApplicationId(), qnet::ApplicationId::Invalid);
    qnet::MatchmakerIdentity::SetApplicationId(static_cast<qnet::ApplicationId>(77));
    EXPECT_EQ(static_cast<uint64_t>(qnet::MatchmakerIdentity::GetApplicationId()), 77u);

    const auto network = static_cast<qnet::Types::NetworkID>(12);
    Ref<qnet::MatchAccessToken> first = qnet::MatchmakerIdentity::GetAccessToken(network);
    Ref<qnet::MatchAccessToken> second = qnet::MatchmakerIdentity::GetAccessToken(network);
    EXPECT_NE(first, second);
    EXPECT_EQ(qnet::MatchmakerIdentity::StoredTokenCount(), 0u);
    EXPECT_EQ(first->ToText(), std::string(86, 'A') + "==");
    Ref<qnet::MatchAccessToken> stored = MakeRef<qnet::MatchAccessToken>("AQID");
    EXPECT_EQ(stored->Bytes()->Length(), 3);
    qnet::MatchmakerIdentity::SetAccessToken(network, stored);
    EXPECT_EQ(qnet::MatchmakerIdentity::GetAccessToken(network), stored);
    EXPECT_EQ(MakeRef<qnet::MatchAccessToken>("")->Bytes()->Length(), 0);
    EXPECT_THROW(MakeRef<qnet::MatchAccessToken>("not base64"), System::FormatException);
    // Scripts make an empty token too: 64 zero bytes.
    const scripting::ScriptMethod* empty = scripting::ClassOf<qnet::MatchAccessToken>()->GetDefaultConstructor();
    ASSERT_NE(empty, nullptr);
    const scripting::Value value = empty->Invoke(nullptr, {});
    auto* made = dynamic_cast<qnet::MatchAccessToken*>(value.GetObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ToText(), std::string(86, 'A') + "==");
}

TEST(ScriptChannelTable, MismatchesLogTheirErrorAndTheDump)
{
    Ref<qnet::ScriptChannelTable> table = MakeRef<qnet::ScriptChannelTable>();
    table->Scripts()["Mover"] = 1;
    {
        LogCapture capture;
        EXPECT_FALSE(table->Validate(ChannelEntries({{"Mover", 2}}), 2));
        EXPECT_EQ(LinesContaining(capture, "not configured"), 0u);
        EXPECT_EQ(LinesContaining(capture, "on the server"), 1u);
        EXPECT_EQ(LinesContaining(capture, "local script channel"), 1u);
        EXPECT_EQ(LinesContaining(capture, "received script channel"), 1u);
    }
    {
        LogCapture capture;
        EXPECT_FALSE(table->Validate(ChannelEntries({{"Shooter", 2}}), 2));
        EXPECT_EQ(LinesContaining(capture, "not configured"), 1u);
        EXPECT_EQ(LinesContaining(capture, "received script channel: Shooter : 2"), 1u);
    }
    EXPECT_TRUE(table->Validate(ChannelEntries({{"Shooter", 1}}), 2));
    {
        LogCapture capture;
        qnet::NetworkLogLevel::SetLevel(0);
        EXPECT_FALSE(table->Validate(ChannelEntries({{"Mover", 1}, {"Shooter", 0}}), 2));
        qnet::NetworkLogLevel::SetLevel(2);
        EXPECT_EQ(LinesContaining(capture, "differ in size"), 1u);
        EXPECT_EQ(LinesContaining(capture, "Script channel Mover :"), 0u);
    }
}
