#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

// The runtime's and the variable classes' declared fields against the listing kept beside the tests:
// a field changed by accident shows here before stored trees meet it.
TEST(BehaviourTreeDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual =
        scripting::ListDeclaredClasses({TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kTaskLibrary.assembly});
    std::ifstream file(QUARN_BEHAVIOUR_TREE_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
