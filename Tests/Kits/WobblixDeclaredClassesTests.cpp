#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ComponentMenuTestSupport.h"
#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Scripts/Kits/Wobblix/QuarnWobblix.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

// The soft-body kit's declared classes against the listing kept beside the tests: scenes name these
// classes and store their public fields in order, so a change shows here first.
TEST(WobblixDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kSoftBodyKit.assembly});
    std::ifstream file(QUARN_WOBBLIX_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}

// The kit's concrete body is the one component of the kit offered in the component menu.
TEST(WobblixDeclaredClasses, TheSpriteBodySitsInTheComponentMenu)
{
    kitmenutest::ExpectMenuPaths({{scripting::ClassOf<Wobblix::QuarnWobblix>(), "Wobblix/Quarn Wobblix"}});
}
