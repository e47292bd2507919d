// Every test executable runs this: ctest hands each test a set of variables (the preferences file
// of the area, the sanitizer options and suppressions), and a setting that silently fails to arrive
// lets tests write the user's real files or hide sanitizer reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace
{
const char* Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

struct OptionText
{
    std::string value;
    bool quoted = false;
};

// The value of one option, read as the sanitizers read their options: a space, comma, colon, tab or
// line break ends an unquoted value; a value in single or double quotes runs to the closing quote.
// "suppressions=\"/a b/c\":print_suppressions=0" -> {"/a b/c", quoted}
OptionText OptionValue(std::string_view options, std::string_view key)
{
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == ':' || c == '\t' || c == '\n' || c == '\r'; };
    size_t at = 0;
    while (at < options.size())
    {
        while (at < options.size() && separator(options[at]))
            ++at;
        const size_t equals = options.find('=', at);
        if (equals == std::string_view::npos)
            break;
        const std::string_view name = options.substr(at, equals - at);
        OptionText text;
        at = equals + 1;
        if (at < options.size() && (options[at] == '\'' || options[at] == '"'))
        {
            const size_t close = options.find(options[at], at + 1);
            if (close == std::string_view::npos)
                break;
            text = {std::string(options.substr(at + 1, close - at - 1)), true};
            at = close + 1;
        }
        else
        {
            const size_t start = at;
            while (at < options.size() && !separator(options[at]))
                ++at;
            text.value = std::string(options.substr(start, at - start));
        }
        if (name == key)
            return text;
    }
    return {};
}
} // namespace

TEST(TestEnvironment, EveryVariableReachesTheTest)
{
    if (Variable("QUARN_TEST") == nullptr)
        GTEST_SKIP() << "not started by ctest";

    const char* names = Variable("QUARN_TEST_ENVIRONMENT");
    ASSERT_NE(names, nullptr) << "ctest set QUARN_TEST but not the rest of the test environment";

    std::string_view list(names);
    int count = 0;
    while (!list.empty())
    {
        size_t comma = list.find(',');
        std::string name(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        EXPECT_NE(Variable(name.c_str()), nullptr) << name << " did not reach the test";
        ++count;
    }
    EXPECT_GE(count, 3);

    // The preferences store of the tests lives in the build folder, never in the user's own.
    const char* prefs = Variable("QUARN_PREFS_PATH");
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(std::filesystem::path(prefs).parent_path().filename(), "test-prefs") << prefs;

    // The suppressions the leak checker is told to read are the project's own file.
    if (const char* lsan = Variable("LSAN_OPTIONS"))
    {
        const OptionText file = OptionValue(lsan, "suppressions");
        ASSERT_FALSE(file.value.empty()) << lsan;
        EXPECT_TRUE(std::filesystem::is_regular_file(file.value)) << file.value;
        // Unquoted, a checkout whose path holds a space, comma or colon would end the value there, and
        // every sanitized program would stop at its start.
        EXPECT_TRUE(file.quoted) << lsan;
    }
    if (const char* ubsan = Variable("UBSAN_OPTIONS"))
        EXPECT_EQ(OptionValue(ubsan, "halt_on_error").value, "1") << ubsan;
}
