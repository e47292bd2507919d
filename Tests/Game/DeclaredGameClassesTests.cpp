#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Scripts/Game/Effects/DebugComponents.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

// The game library's declared classes, and those of its debug library, against the listing kept beside the tests: scenes and stored
// machines name these classes and fields, so a change shows here first.
TEST(DeclaredGameClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kGameScriptsLibrary.assembly, Quarn::Game::kGameDebugLibrary.assembly});
    std::ifstream file(QUARN_GAME_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
