// The dungeon kit's weighted random table: what each draw gives for the number the random source hands
// out, against a twin source of the same seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/Kits/Tessik/TessikChanceTable.h"

namespace
{
struct TessikChanceCase
{
    const char* name;
    std::vector<std::pair<std::string, float>> entries;
    // The value a draw gives for the uniform number u.
    std::string (*expected)(double u);
};

TEST(TessikChanceTable, EachDrawFallsInTheShareOfItsNumber)
{
    const TessikChanceCase cases[] = {
        {"weights 1 and 3: a quarter for the first", {{"first", 1.0f}, {"second", 3.0f}},
         [](double u) { return std::string(u < 0.25 ? "first" : "second"); }},
        {"a weight of 0 is never drawn", {{"never", 0.0f}, {"always", 2.0f}, {"neither", 0.0f}},
         [](double) { return std::string("always"); }},
        {"all weights 0 draw nothing", {{"a", 0.0f}, {"b", 0.0f}}, [](double) { return std::string(); }},
        {"an empty table draws nothing", {}, [](double) { return std::string(); }},
    };
    for (const TessikChanceCase& test : cases)
    {
        Tessik::TessikChanceTable<std::string> table;
        for (const auto& [value, weight] : test.entries)
            table.Add(value, weight);
        System::Random source(1234);
        System::Random twin(1234);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(table.Draw(&source), test.expected(twin.NextDouble())) << test.name << ", draw " << i;
    }
}

TEST(TessikChanceTable, ANullSourceFailsBeforeAnythingIsDrawn)
{
    Tessik::TessikChanceTable<std::string> table;
    table.Add("only", 1.0f);
    EXPECT_THROW(table.Draw(nullptr), System::NullReferenceException);
}
} // namespace
