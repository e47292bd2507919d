#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/Loading/TreeJson.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

using Quarn::BehaviourTree::TreeJson;
using Quarn::BehaviourTree::TreeJsonReader;
using Quarn::BehaviourTree::TreeJsonValue;
using Quarn::BehaviourTree::TreeJsonWriter;
using scripting::Ref;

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
}

// Any value of the script runtime: text, bools, lists and maps as the JSON they are; numbers as
// their text; vectors and rotations unquoted in parentheses; anything else quoted in its own text form.
TEST(TreeJsonWriterTest, RuntimeValuesAreWrittenByTheirKind)
{
    using scripting::Value;
    Ref<scripting::List<int32_t>> list = scripting::List<int32_t>::New();
    list->Add(1);
    list->Add(-2);
    Ref<scripting::Dictionary<std::string, float>> map = scripting::Dictionary<std::string, float>::New();
    map->Add("a", 0.25f);
    struct Case
    {
        const char* name;
        Value value;
        std::string expected;
    };
    const Case cases[] = {
        {"null", Value(), "null"},
        {"text", Value(std::string("say \"hi\"")), R"("say \"hi\"")"},
        {"bool", Value(true), "true"},
        {"character", Value(char16_t(u'\u00e9')), R"("\u00e9")"},
        {"float", Value(0.1f), "0.1"},
        {"float past an int64", Value(1e20f), "1.0E+20"},
        {"double", Value(1.0 / 3.0), "0.3333333333333333"},
        {"small double", Value(1e-5), "1.0E-05"},
        {"int", Value(int32_t(-7)), "-7"},
        {"byte", Value(uint8_t(200)), "200"},
        {"unsigned long", Value(uint64_t(18446744073709551615ull)), "18446744073709551615"},
        {"Vector2", scripting::Box(QuarnEngine::Vector2(1.5f, -2)), "(1.5, -2)"},
        {"Vector3", scripting::Box(QuarnEngine::Vector3(1, 2, 3)), "(1, 2, 3)"},
        {"Vector4", scripting::Box(QuarnEngine::Vector4(0, 0.5f, 1, 2)), "(0, 0.5, 1, 2)"},
        {"Quaternion", scripting::Box(QuarnEngine::Quaternion(0, 0, 0, 1)), "(0, 0, 0, 1)"},
        {"Color", scripting::Box(QuarnEngine::Color(1, 0, 0, 1)), "\"" + QuarnEngine::Color(1, 0, 0, 1).ToString() + "\""},
        {"enum", Value::FromEnum(scripting::ClassOf<QuarnEngine::WrapMode>(), 2), R"("Loop")"},
        {"list", Value(list), "[1,-2]"},
        {"map", Value(map), "{\n\t\"a\":0.25\n}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TreeJsonWriter::Write(TreeJsonValue::MakeOther(c.value)), c.expected) << c.name;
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

    // Numbers whose shortest text has no point: whole ones read back as they were, and those with an
    // exponent or past the 64-bit range as well (the reader takes a text without a point for an integer).
    for (float number : {3.0f, -2.5e-7f, 1e-5f, 1e20f, 3.4e38f})
    {
        const TreeJsonValue back = TreeJsonReader::Parse(TreeJsonWriter::Write(TreeJsonValue(number)));
        EXPECT_EQ(static_cast<float>(back.AsDouble()), number) << TreeJsonWriter::Write(TreeJsonValue(number));
    }
    for (double number : {1.0 / 3.0, 1e22, 123456789012345680000.0, 9e18, -1e-300})
    {
        const TreeJsonValue back = TreeJsonReader::Parse(TreeJsonWriter::Write(TreeJsonValue(number)));
        EXPECT_EQ(back.AsDouble(), number) << TreeJsonWriter::Write(TreeJsonValue(number));
    }
}

// JSON has no infinity: the writer gives a float's as a number just past the float range, which the tree
// loader turns back into that infinity when it fills a float field, and a double's as one past the double
// range, which reads back as that infinity. A NaN goes out as null.
TEST(TreeJsonWriterTest, InfinitiesAreWrittenAsNumbersPastTheirRangeAndNaNAsNull)
{
    for (float infinity : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    {
        TreeJsonValue map = TreeJsonValue::MakeObject();
        map.Set("time", TreeJsonValue(infinity));
        map.Set("double", TreeJsonValue(static_cast<double>(infinity)));
        map.Set("nan", TreeJsonValue(std::numeric_limits<float>::quiet_NaN()));
        map.Set("double nan", TreeJsonValue(std::numeric_limits<double>::quiet_NaN()));
        const std::string text = TreeJsonWriter::Write(map);
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        size_t nulls = 0;
        for (size_t at = text.find("null"); at != std::string::npos; at = text.find("null", at + 1))
            ++nulls;
        EXPECT_EQ(nulls, 2u) << "valid JSON for both NaNs: " << text;
        const TreeJsonValue read = TreeJsonReader::Parse(text);
        const double time = read.Find("time")->AsDouble();
        EXPECT_TRUE(std::isfinite(time));
        EXPECT_GT(std::fabs(time), double(std::numeric_limits<float>::max()));
        EXPECT_EQ(time > 0, infinity > 0);
        EXPECT_EQ(read.Find("double")->AsDouble(), static_cast<double>(infinity)) << text;
        EXPECT_TRUE(read.Find("nan")->IsNull());
        EXPECT_TRUE(read.Find("double nan")->IsNull());
    }
    // Numbers past the double range from any writer: an exponent above it gives the infinity of the
    // sign, one below it that sign's zero.
    const TreeJsonValue read = TreeJsonReader::Parse(R"({"a": -2e400, "b": 1.5e-400, "c": 1e+999})");
    EXPECT_EQ(read.Find("a")->AsDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(read.Find("b")->AsDouble(), 0.0);
    EXPECT_EQ(read.Find("c")->AsDouble(), std::numeric_limits<double>::infinity());
}
