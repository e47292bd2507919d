#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"

// The level flow's declared classes against the listing kept beside the tests: stored assets and
// scenes name these classes and store their public fields in order, so a change shows here first.
TEST(PelLevelFlowDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({PelLevelManager::kPelLevelFlowLibrary.assembly});
    std::ifstream file(QUARN_PELLEVELFLOW_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
