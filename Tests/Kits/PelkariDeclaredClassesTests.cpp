#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Scripts/Kits/Glidra/GlidraLibrary.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"

// The sprite GUI's and the tweening library's declared classes against the listing kept beside the
// tests: scenes name these classes and store their public fields in order, so a change shows here first.
TEST(PelkariDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({PelLevelManager::kPelLibrary.assembly, GlidraKit::kGlidraLibrary.assembly});
    std::ifstream file(QUARN_PELKARI_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
