#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

// The breakable-sprite kit's declared classes against the listing kept beside the tests: scenes name
// these classes and store their public fields in order, so a change shows here first.
TEST(SkarvikDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kBreakableSpritesKit.assembly});
    std::ifstream file(QUARN_SKARVIK_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
