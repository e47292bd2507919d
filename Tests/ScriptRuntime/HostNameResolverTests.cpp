// The host-name lookups scripts start: a lookup whose thread the system refuses ends at once with the
// resolver's "try again" error instead of never ending.
#include <gtest/gtest.h>

#include <chrono>
#include <netdb.h>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ScriptRuntime/HostNameResolver.h"
#include "Tests/Support/RefusedThreadStarts.h"

namespace
{
// Polls the resolver as a script's frame would; false when no result came in ten seconds.
bool TakeWithin(scripting::HostNameResolver& resolver, std::vector<std::string>& addresses, int& error)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (resolver.TakeResult(addresses, error))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
}

TEST(HostNameResolver, ALookupWhoseThreadIsRefusedEndsAtOnceWithTryAgainAndTheNextOneResolves)
{
    scripting::HostNameResolver resolver;
    std::vector<std::string> addresses{"stale"};
    int error = 0;
    {
        RefusedThreadStarts refuse("HostNameResolver");
        resolver.Start("127.0.0.1");
        EXPECT_EQ(refuse.Refused(), 1);
        ASSERT_TRUE(resolver.TakeResult(addresses, error)) << "the refused lookup has not ended";
    }
    EXPECT_EQ(error, EAI_AGAIN);
    EXPECT_TRUE(addresses.empty());
    EXPECT_FALSE(resolver.TakeResult(addresses, error)) << "a result is taken once";

    resolver.Start("127.0.0.1");
    ASSERT_TRUE(TakeWithin(resolver, addresses, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(addresses, std::vector<std::string>{"127.0.0.1"});
}
