// What keeps the transport's numbers unguessable: the process's generator is seeded from the system's
// random source, and the keyed hash behind handshake answers is SipHash-2-4.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Networking/Transport/SipHash.h"
#include "Runtime/Networking/Transport/TransportRandom.h"
#include "Tests/Support/ProgramRun.h"

// The reference outputs for the key 00 01 ... 0f over the messages 00 01 ... of these lengths.
TEST(TransportRandom, SipHashGivesTheReferenceOutputs)
{
    struct Case
    {
        size_t length;
        uint64_t hash;
    };
    const Case cases[] = {{0, 0x726fdb47dd0e0e31ull},  {1, 0x74f839c593dc67fdull},  {7, 0xab0200f58b01d137ull},
                          {8, 0x93f5f5799a932462ull},  {15, 0xa129ca6149be45e5ull}, {63, 0x958a324ceb064572ull}};
    uint8_t key[16];
    uint8_t message[64];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 64; ++i)
        message[i] = static_cast<uint8_t>(i);
    for (const Case& c : cases)
        EXPECT_EQ(SipHash24(key, message, c.length), c.hash) << c.length << " bytes";
}

// Run by ProcessesStartedTogetherDrawApart only: prints the process's first draws.
TEST(TransportRandom, DrawProgram)
{
    if (std::getenv("QUARN_TRANSPORT_DRAWS") == nullptr)
        GTEST_SKIP() << "run by ProcessesStartedTogetherDrawApart";
    const uint32_t first = TransportRandom();
    const uint32_t second = TransportRandom();
    std::printf("TRANSPORT DRAWS %08x %08x\n", first, second);
    std::fflush(stdout);
}

// Processes started in the same second (as the soak's clients are) draw different session ids.
TEST(TransportRandom, ProcessesStartedTogetherDrawApart)
{
    const std::string program = ThisTestProgram();
    ASSERT_FALSE(program.empty());
    constexpr int kPrograms = 3;
    std::vector<std::unique_ptr<RunningProgram>> programs;
    for (int i = 0; i < kPrograms; ++i)
        programs.push_back(std::make_unique<RunningProgram>(program, std::vector<std::string>{"--gtest_filter=TransportRandom.DrawProgram"},
                                                            std::vector<std::string>{"QUARN_TRANSPORT_DRAWS=1"}));
    std::set<std::string> draws;
    for (const std::unique_ptr<RunningProgram>& running : programs)
    {
        const ProgramResult result = running->Finish();
        ASSERT_EQ(result.status, 0) << result.output;
        const size_t at = result.output.find("TRANSPORT DRAWS ");
        ASSERT_NE(at, std::string::npos) << result.output;
        draws.insert(result.output.substr(at, 33));
    }
    EXPECT_EQ(draws.size(), static_cast<size_t>(kPrograms));
}
