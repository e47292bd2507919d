#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Loading/TreeJson.h"

using Quarn::BehaviourTree::TreeJson;
using Quarn::BehaviourTree::TreeJsonReader;
using Quarn::BehaviourTree::TreeJsonValue;
using Quarn::BehaviourTree::TreeJsonWriter;

TEST(TreeJsonReaderTest, ReadsNumbersListsAndKeepsTheLastOfARepeatedMember)
{
    const TreeJsonValue map = TreeJsonReader::Parse(R"({"a": 1, "b": 2.5, "c": [true, null, "x"], "a": 3, "n": -7e2})");
    ASSERT_TRUE(map.IsObject());
    ASSERT_EQ(map.Find("a")->GetKind(), TreeJsonValue::Kind::Int);
    EXPECT_EQ(map.Find("a")->GetInt(), 3);
    EXPECT_EQ(map.GetMembers().front().first, "a"); // the repeated member keeps its first place
    ASSERT_EQ(map.Find("b")->GetKind(), TreeJsonValue::Kind::Double);
    EXPECT_EQ(map.Find("b")->GetDouble(), 2.5);
    EXPECT_EQ(map.Find("n")->GetInt(), -700);
    const TreeJsonValue::ArrayItems& c = map.Find("c")->GetItems();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(c[0].GetBool());
    EXPECT_TRUE(c[1].IsNull());
    EXPECT_EQ(c[2].GetString(), "x");
    EXPECT_EQ(TreeJson::ParseText(nullptr).GetKind(), TreeJsonValue::Kind::Null);
}

TEST(TreeJsonReaderTest, ReadsEscapesAndSkipsExtraCommas)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"("\u0041")", "A"},
        {R"("a\qb")", "ab"},                 // an unknown escape is dropped
        {R"("\"\\\/\t\n")", "\"\\/\t\n"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("open)", "open"},               // an unterminated text ends with the input
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeJsonReader::Parse(c.text).GetString(), c.expected) << c.text;

    const TreeJsonValue list = TreeJsonReader::Parse("[1,,2]");
    ASSERT_EQ(list.GetItems().size(), 2u);
    EXPECT_EQ(list.GetItems()[1].GetInt(), 2);
}

TEST(TreeJsonReaderTest, UnknownWordsAndMissingColonsGiveNull)
{
    EXPECT_TRUE(TreeJsonReader::Parse(R"({"a" 5})").IsNull());
    EXPECT_TRUE(TreeJsonReader::Parse("[1, nope]").IsNull());
    EXPECT_TRUE(TreeJsonReader::Parse("{\"a\": [1, 2]} trailing").IsObject());
}

TEST(TreeJsonReaderTest, DamagedTextEndsTheParseWithAnError)
{
    const char* damaged[] = {
        "",
        "   ",
        "[1, 2",
        R"({"a": 1)",
        "[1 : 2]",   // a colon cannot follow in a list
        "[1, }",     // nor a closing brace
        R"("\u12")",
        R"("\u12zz")",
    };
    for (const char* text : damaged)
        EXPECT_THROW(TreeJsonReader::Parse(text), System::FormatException) << text;

    EXPECT_NO_THROW(TreeJsonReader::Parse(std::string(100, '[') + std::string(100, ']')));
    EXPECT_THROW(TreeJsonReader::Parse(std::string(100000, '[')), System::FormatException);
}

TEST(TreeJsonWriterTest, WritesIndentedObjectsFlatListsAndEscapes)
{
    TreeJsonValue map = TreeJsonValue::MakeObject();
    map.Set("k", TreeJsonValue::MakeArray({TreeJsonValue(int64_t(1)), TreeJsonValue(int64_t(2))}));
    EXPECT_EQ(TreeJsonWriter::Write(map), "{\n\t\"k\":[1,2]\n}");

    TreeJsonValue nested = TreeJsonValue::MakeObject();
    nested.Set("a", TreeJsonValue(true));
    TreeJsonValue inner = TreeJsonValue::MakeObject();
    inner.Set("b", TreeJsonValue());
    nested.Set("c", std::move(inner));
    EXPECT_EQ(TreeJson::WriteText(nested), "{\n\t\"a\":true,\n\t\"c\":{\n\t\t\"b\":null\n\t}\n}");

    EXPECT_EQ(TreeJsonWriter::Write(TreeJsonValue(std::string("\xC3\xA9\"\\\x0B"))), "\"\\u00e9\\\"\\\\\\u000b\"");
    EXPECT_EQ(TreeJsonWriter::Write(TreeJsonValue(0.5f)), "0.5");
    EXPECT_EQ(TreeJsonWriter::Write(TreeJsonValue::MakeRaw("(1, 2)")), "(1, 2)");
}

TEST(TreeJsonWriterTest, WrittenTextReadsBackTheSameValues)
{
    TreeJsonValue map = TreeJsonValue::MakeObject();
    map.Set("text", TreeJsonValue(std::string("tab\tline\nquote\" \xE2\x82\xAC \xF0\x9F\x98\x80")));
    map.Set("float", TreeJsonValue(0.1f));
    map.Set("list", TreeJsonValue::MakeArray({TreeJsonValue(false), TreeJsonValue(int64_t(-3))}));
    const TreeJsonValue read = TreeJsonReader::Parse(TreeJsonWriter::Write(map));
    EXPECT_EQ(read.Find("text")->GetString(), map.Find("text")->GetString());
    EXPECT_EQ(static_cast<float>(read.Find("float")->AsDouble()), 0.1f);
    EXPECT_EQ(read.Find("list")->GetItems()[1].GetInt(), -3);
}

// JSON has no infinity: the writer gives a float's as a number just past the float range, which the tree
// loader turns back into that infinity when it fills a float field.
TEST(TreeJsonWriterTest, AFloatsInfinityIsWrittenAsANumberPastTheFloatRange)
{
    for (float infinity : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    {
        TreeJsonValue map = TreeJsonValue::MakeObject();
        map.Set("time", TreeJsonValue(infinity));
        const std::string text = TreeJsonWriter::Write(map);
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        const double read = TreeJsonReader::Parse(text).Find("time")->AsDouble();
        EXPECT_TRUE(std::isfinite(read));
        EXPECT_GT(std::fabs(read), double(std::numeric_limits<float>::max()));
        EXPECT_EQ(read > 0, infinity > 0);
    }
}
