// The JSON reader and writer: the reader's leniencies and failures, the writer's number and string
// forms, the reflection strategy's conversions and its per-type member cache.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Guid.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/Json/CopyOnWriteCache.h"
#include "Scripts/Engine/Json/JsonArray.h"
#include "Scripts/Engine/Json/JsonCodec.h"
#include "Scripts/Engine/Json/JsonObject.h"
#include "Scripts/Engine/Json/ReflectionJsonStrategy.h"

namespace JsonCodecTestTypes
{
// Public instance members are written; static, non-public and write-only members are not.
class Sample : public scripting::ScriptObject
{
public:
    // The C++ access is public throughout; what reflection takes as private or static is decided
    // where the class is registered below.
    int32_t get_P() const { return 5; }
    int32_t get_Hidden() const { return 6; }
    void set_W(int32_t value) { written = value; }
    static int32_t get_S() { return 7; }

    std::string F = "s";
    int32_t privateField = 8;
    int32_t written = 0;
    static inline int32_t s_Static = 9;
};

// A conversion that refuses everything.
class RefusingStrategy : public QuarnEngine::JsonConversionStrategy
{
public:
    // Leaves the output untouched, so the writer has only the false result to go by.
    bool TryConvertValue(const scripting::Value&, scripting::Value&) override { return false; }
};

// An object that holds itself through a member.
class Loop : public scripting::ScriptObject
{
public:
    // The const_cast is needed because a Ref holds a mutable pointer. The object stores no
    // reference to itself; one is made on each read, so no cycle keeps it alive.
    scripting::Ref<Loop> get_Self() const { return scripting::Ref<Loop>(const_cast<Loop*>(this)); }
};
} // namespace JsonCodecTestTypes

// Gives the writer one member of each sort. Only P and F are public, readable and per instance, so
// the expected text is {"P":5,"F":"s"}; adding a member here changes that text in the tests below.
SCRIPT_REGISTER_CLASS(JsonCodecTestTypes::Sample, "QuarnEngineTests.dll", "JsonCodecTestTypes", "Sample")
{
    using JsonCodecTestTypes::Sample;
    c.Property<&Sample::get_P>("P");
    c.Property<&Sample::get_Hidden>("Hidden", scripting::kMethodPrivate);
    c.Property<&Sample::get_S>("S");
    c.Field("F", &Sample::F);
    c.Field("privateField", &Sample::privateField, scripting::kFieldPrivate);
    c.StaticField("Static", &Sample::s_Static);
    // A property with a setter alone: the builder's own form always has a getter.
    c.Method<&Sample::set_W>("set_W", scripting::kMethodPublic | scripting::kMethodSpecialName);
    // Derives from the builder base to call AddProperty directly, which accepts a null getter.
    struct WriteOnly : scripting::ClassBuilderBase
    {
        using ClassBuilderBase::ClassBuilderBase;
        // Looks the setter up by name and parameter count, so set_W must already be registered on
        // the class when this runs.
        void Add() { AddProperty("W", nullptr, m_Class.FindMethod("set_W", 1)); }
    };
    WriteOnly(c.GetClass()).Add();
}
SCRIPT_REGISTER_CLASS(JsonCodecTestTypes::RefusingStrategy, "QuarnEngineTests.dll", "JsonCodecTestTypes", "RefusingStrategy")
{
    // Declares the base to the script type system as well, since C++ inheritance alone is not
    // visible to it.
    c.Base<QuarnEngine::JsonConversionStrategy>();
}
SCRIPT_REGISTER_CLASS(JsonCodecTestTypes::Loop, "QuarnEngineTests.dll", "JsonCodecTestTypes", "Loop")
{
    c.Property<&JsonCodecTestTypes::Loop::get_Self>("Self");
}

namespace
{
using QuarnEngine::JsonArray;
using QuarnEngine::JsonCodec;
using QuarnEngine::JsonObject;
using scripting::Value;
using scripting::ValueKind;

// Reads the text and writes what it read back; "FAIL" when the read fails.
std::string JsonRoundTrip(const std::string& text)
{
    // The two failure words differ so that a broken expectation tells whether reading or writing
    // went wrong.
    Value value;
    if (!JsonCodec::TryParse(text, value))
        return "FAIL";
    std::optional<std::string> written = JsonCodec::Serialize(value);
    return written ? *written : "UNWRITTEN";
}

// Wraps the number 1 in the given number of containers: depth 2 with brackets gives [[1]], and
// with {"k": and } it gives {"k":{"k":1}}.
std::string JsonNested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// The writing half alone, for values that no text was read into.
std::string JsonWritten(const Value& value)
{
    std::optional<std::string> written = JsonCodec::Serialize(value);
    return written ? *written : "UNWRITTEN";
}
} // namespace

TEST(JsonReading, LenientFormsReadAsTheirValues)
{
    struct Case
    {
        const char* text;
        const char* read;
    };
    const Case cases[] = {
        {"[1,,2,]", "[1,2]"},
        {"[1 2]", "[1,2]"},
        {"[,]", "[]"},
        {"{,\"a\":1,}", "{\"a\":1}"},
        {"{\"a\":1 \"b\":2}", "{\"a\":1,\"b\":2}"},
        {"{\"a\":1,\"a\":2}", "{\"a\":2}"},
        {"{\"b\":1,\"a\":2,\"b\":3}", "{\"b\":3,\"a\":2}"},
        {"true false", "true"},
        {"nullx", "null"},
        {" \t\r\n 7 ]]", "7"},
        {"\"\\u0041\"", "\"A\""},
        {"\"\\u 41 \"", "\"A\""},
        {"\"a\\qb\"", "\"ab\""},
        // An escaped character beyond the first plane is dropped whole, not half of it.
        {"\"a\\\xF0\x9F\x98\x80" "b\"", "\"ab\""},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
        {"\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
        {"\"caf\xC3\xA9\"", "\"caf\xC3\xA9\""},
        {"[\"x\",{\"k\":[true,null,false]}]", "[\"x\",{\"k\":[true,null,false]}]"},
        // The first unit of a key is taken as its opening quotation mark, whatever it is.
        {"{1a\":1}", "{\"a\":1}"},
        // A number may carry its sign after the digits.
        {"1-", "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonRoundTrip(c.text), c.read) << c.text;
}

TEST(JsonReading, NumbersAreSixtyFourBitIntegersUnlessTheyHaveAPointOrAnExponent)
{
    struct Case
    {
        const char* text;
        ValueKind kind;
        // Held as a double so that one column serves both kinds. INT64_MAX has no exact double and
        // rounds up to 2^63, which is why its exact value is checked separately after the loop.
        double number;
    };
    // The notation decides the kind, not the value: 42 is an integer but 42e0 is a double.
    // Negative zero without a point is an integer too and so loses its sign.
    const Case cases[] = {
        {"42", ValueKind::Int64, 42},        {"-0", ValueKind::Int64, 0},        {"4.2", ValueKind::Float64, 4.2},
        {"42e0", ValueKind::Float64, 42},    {"42E0", ValueKind::Float64, 42},   {"-1.5e-3", ValueKind::Float64, -1.5e-3},
        {"-9223372036854775808", ValueKind::Int64, -9223372036854775808.0},
        {"9223372036854775807", ValueKind::Int64, 9223372036854775807.0},
    };
    for (const Case& c : cases)
    {
        Value value;
        ASSERT_TRUE(JsonCodec::TryParse(c.text, value)) << c.text;
        EXPECT_EQ(value.GetKind(), c.kind) << c.text;
        EXPECT_EQ(value.ToDouble(), c.number) << c.text;
    }
    Value largest;
    ASSERT_TRUE(JsonCodec::TryParse("9223372036854775807", largest));
    EXPECT_EQ(largest.GetRawInteger(), INT64_MAX);
}

TEST(JsonReading, MalformedTextFailsAndAMissingTextSucceedsWithNoValue)
{
    // An integer one step outside the 64-bit range fails instead of turning into a double, and so
    // does an exponent that overflows a double.
    const char* const failures[] = {
        "", "   ", "tru", "nul", "fals", "x", "]", "}", ":", ",",
        "9223372036854775808", "-9223372036854775809", "1e999", "1.2.3", "--1", "1-2", "+-1", "[1,", "[", "{", "{\"a\"}", "{\"a\" 1}",
        "{\"a\":}", "{a:1}", "\"open", "\"\\", "\"\\u12\"", "\"\\uzzzz\"",
        // A high surrogate alone, or followed by anything but a low one.
        "\"\\ud83d\"", "\"\\ud83dx\"", "\"\\ud83d\\u0041\"",
    };
    for (const char* text : failures)
    {
        Value value;
        // Starts as true because a throw would skip the assignment; the expectation below then
        // fails as well instead of passing on a default.
        bool read = true;
        EXPECT_NO_THROW(read = JsonCodec::TryParse(text, value)) << text;
        EXPECT_FALSE(read) << text;
    }
    // A low surrogate alone is no character: the parse ends with the range error, wherever it stands.
    for (const char* text : {"\"\\ude00\"", "[1,{\"a\":\"x\\udfff\"}]"})
    {
        Value value;
        EXPECT_THROW(JsonCodec::TryParse(text, value), System::ArgumentOutOfRangeException) << text;
    }
    // Begins with a number so that the null afterwards proves the output was overwritten. A null
    // text succeeds, unlike the empty text in the failure list.
    Value none = Value(int32_t(3));
    EXPECT_TRUE(JsonCodec::TryParse(static_cast<const char*>(nullptr), none));
    EXPECT_TRUE(none.IsNull());
}

TEST(JsonReading, NestingIsLimitedSoNoTextExhaustsTheStack)
{
    // The limit is inclusive: exactly kMaximumDepth containers can be read and one more fails.
    // Arrays and objects are both tried, since each must count towards it.
    EXPECT_NE(JsonRoundTrip(JsonNested(JsonCodec::kMaximumDepth, "[", "]")), "FAIL");
    EXPECT_NE(JsonRoundTrip(JsonNested(JsonCodec::kMaximumDepth, "{\"k\":", "}")), "FAIL");
    EXPECT_EQ(JsonRoundTrip(JsonNested(JsonCodec::kMaximumDepth + 1, "[", "]")), "FAIL");
    EXPECT_EQ(JsonRoundTrip(JsonNested(JsonCodec::kMaximumDepth + 1, "{\"k\":", "}")), "FAIL");
    // Far deeper than any stack could recurse, opened and never closed.
    EXPECT_EQ(JsonRoundTrip(std::string(200000, '[')), "FAIL");
    EXPECT_EQ(JsonRoundTrip(std::string(100000, '{') + "\"a\":"), "FAIL");
}

TEST(JsonWriting, ObjectsKeepInsertionOrderAndStringsTheirEscapes)
{
    auto object = scripting::MakeRef<JsonObject>();
    // The members must come out in the order they were added.
    object->Add("a", Value(int64_t(1)));
    object->Add("b", Value("one\ntwo"));
    EXPECT_EQ(JsonWritten(Value(object)), "{\"a\":1,\"b\":\"one\\ntwo\"}");
    // ToString goes through the same writer, so both ways must give identical text.
    EXPECT_EQ(object->ToString(), "{\"a\":1,\"b\":\"one\\ntwo\"}");

    // Only the seven escapes: other control units, '/' and non-ASCII text go as they are.
    EXPECT_EQ(JsonWritten(Value(std::string("q\"b\\s/\x01\b\f\r\t\xC3\xA9"))), "\"q\\\"b\\\\s/\x01\\b\\f\\r\\t\xC3\xA9\"");

    auto array = scripting::MakeRef<JsonArray>();
    array->Add(Value(true));
    // A default-made Value is written as null.
    array->Add(Value());
    array->Add(Value(object));
    EXPECT_EQ(array->ToString(), "[true,null,{\"a\":1,\"b\":\"one\\ntwo\"}]");
}

TEST(JsonWriting, NumbersTakeTheirShortestFormThatReadsBack)
{
    struct Case
    {
        Value value;
        const char* text;
    };
    // 0.1 reads back from its short form, while a third needs 17 digits to do so. Exponents carry
    // a sign and at least two digits, as in 1.5E-07. A float must be formatted as a float: widened
    // to double first, 0.1f would show as 0.10000000149011612. An enum is written as its number
    // and not its name.
    const Case cases[] = {
        {Value(0.1), "0.1"},
        {Value(1.0 / 3.0), "0.33333333333333331"},
        {Value(2.5), "2.5"},
        {Value(0.0), "0"},
        {Value(1e20), "1E+20"},
        {Value(1.5e-7), "1.5E-07"},
        {Value(0.1f), "0.1"},
        {Value(int64_t(INT64_MIN)), "-9223372036854775808"},
        {Value(uint64_t(UINT64_MAX)), "18446744073709551615"},
        {Value(int32_t(-5)), "-5"},
        {Value(uint8_t(200)), "200"},
        {Value(int16_t(-7)), "-7"},
        {Value(true), "true"},
        {Value::FromEnum(scripting::ClassOf<QuarnEngine::PlayMode>(), 4), "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonWritten(c.value), c.text) << c.text;
    // What was written reads back as the same value.
    Value third;
    // Fatal on failure, because the comparison after it needs a value that was really read.
    ASSERT_TRUE(JsonCodec::TryParse(JsonWritten(Value(1.0 / 3.0)), third));
    EXPECT_EQ(third.ToDouble(), 1.0 / 3.0);
}

TEST(JsonWriting, TheDefaultStrategyWritesDatesGuidsUrisAndPublicReadableMembers)
{
    // 2015-03-07 10:20:30.5 UTC.
    const System::DateTime date{635613204305000000LL};
    // The fraction is written without trailing zeros, and the Z marks the time as UTC.
    EXPECT_EQ(JsonWritten(Value::FromStruct(scripting::ClassOf<System::DateTime>(), &date)), "\"2015-03-07T10:20:30.5Z\"");
    System::Guid guid;
    ASSERT_TRUE(System::Guid::TryParse("00112233-4455-6677-8899-AABBCCDDEEFF", guid));
    // The text was parsed from upper case, but the writer always gives lower-case digits here.
    EXPECT_EQ(JsonWritten(Value::FromStruct(scripting::ClassOf<System::Guid>(), &guid)), "\"00112233-4455-6677-8899-aabbccddeeff\"");
    auto address = scripting::MakeRef<System::Uri>("http://127.0.0.1/a?b=c");
    EXPECT_EQ(JsonWritten(Value(address)), "\"http://127.0.0.1/a?b=c\"");

    auto sample = scripting::MakeRef<JsonCodecTestTypes::Sample>();
    // Hidden and privateField are left out by their flags, S and Static for being static, and W
    // for having no getter.
    EXPECT_EQ(JsonWritten(Value(sample)), "{\"P\":5,\"F\":\"s\"}");
    // Within a container, and from the cached table the second time.
    auto array = scripting::MakeRef<JsonArray>();
    array->Add(Value(sample));
    EXPECT_EQ(array->ToString(), "[{\"P\":5,\"F\":\"s\"}]");
}

TEST(JsonWriting, ARefusedValueOrAValueThatHoldsItselfFailsTheWrite)
{
    auto sample = scripting::MakeRef<JsonCodecTestTypes::Sample>();
    auto refusingRef = scripting::MakeRef<JsonCodecTestTypes::RefusingStrategy>();
    JsonCodecTestTypes::RefusingStrategy& refusing = *refusingRef;
    auto array = scripting::MakeRef<JsonArray>();
    array->Add(Value(int64_t(1)));
    array->Add(Value(sample));
    // The 1 ahead of the refused element could be written, but one refusal fails the whole array
    // and no partial text comes back.
    EXPECT_FALSE(JsonCodec::Serialize(Value(array), refusing).has_value());
    // The script-facing form has no optional to return, so failure shows as a null value.
    EXPECT_TRUE(JsonCodec::SerializeObjectWith(Value(array), scripting::Ref<QuarnEngine::JsonConversionStrategy>(refusingRef.Get())).IsNull());
    // A null strategy is an argument error; it does not fall back to the default one.
    EXPECT_THROW(JsonCodec::SerializeObjectWith(Value(array), nullptr), System::ArgumentNullException);

    // An array inside itself, and an object whose member is itself, stop at the nesting limit.
    auto loop = scripting::MakeRef<JsonArray>();
    // From here the array holds a counted reference to itself, which the end of the scope would
    // not release; the Clear further down breaks the cycle.
    loop->Add(Value(loop));
    EXPECT_FALSE(JsonCodec::Serialize(Value(loop)).has_value());
    // ToString can't report failure, so it gives an empty string.
    EXPECT_EQ(loop->ToString(), "");
    loop->Clear(); // lets the array go
    auto self = scripting::MakeRef<JsonCodecTestTypes::Loop>();
    EXPECT_FALSE(JsonCodec::Serialize(Value(self)).has_value());

    auto object = scripting::MakeRef<JsonObject>();
    object->Add("x", Value(sample));
    // Refusal must travel up through an object in the same way as through an array.
    EXPECT_FALSE(JsonCodec::Serialize(Value(object), refusing).has_value());
}

TEST(JsonObjects, PairOperationsCompareIdentityAndCopyToChecksItsArray)
{
    auto object = scripting::MakeRef<JsonObject>();
    auto inner = scripting::MakeRef<JsonArray>();
    object->Add("n", Value(int64_t(1)));
    object->Add("o", Value(inner));
    // Adding an existing key throws here, whereas the reader lets a later duplicate replace the
    // earlier value.
    EXPECT_THROW(object->Add("n", Value(int64_t(2))), System::ArgumentException);
    // Both sides refer to the same array, so the pair matches. The next line passes another empty
    // array with equal contents, which does not.
    EXPECT_TRUE(object->Contains({"o", Value(inner)}));
    EXPECT_FALSE(object->Contains({"o", Value(scripting::MakeRef<JsonArray>())}));
    EXPECT_FALSE(object->Contains({"n", Value(int64_t(1))})) << "a number made separately is not the stored one";

    EXPECT_THROW(object->CopyTo(nullptr, 0), System::ArgumentNullException);
    std::vector<JsonObject::Pair> pairs(3);
    // Copying starts at index 1, so the two pairs fill slots 1 and 2 of the three.
    object->CopyTo(&pairs, 1);
    EXPECT_EQ(pairs[1].key, "n");
    EXPECT_EQ(pairs[2].key, "o");
    std::vector<JsonObject::Pair> tooShort(1);
    // Two pairs do not fit into one slot; the vector is not grown to hold them.
    EXPECT_THROW(object->CopyTo(&tooShort, 0), System::IndexOutOfRangeException);

    // Removing by a pair looks at the key alone.
    EXPECT_TRUE(object->Remove(JsonObject::Pair{"n", Value("anything")}));
    EXPECT_EQ(object->get_Count(), 1);
    EXPECT_THROW((void)object->get_Item("n"), System::Collections::Generic::KeyNotFoundException);
}

TEST(JsonMemberCache, EachKeyIsMadeOnceAndEveryThreadGetsTheStoredValue)
{
    // Atomic because the maker function may run on several threads at once further down.
    std::atomic<int> made{0};
    QuarnEngine::CopyOnWriteCache<int, std::string> cache([&](const int& key) {
        ++made;
        return std::to_string(key);
    });
    // Kept as a reference and not a copy, since the checks below compare the address of the stored
    // value.
    const std::string& first = cache.Get(1);
    EXPECT_EQ(first, "1");
    EXPECT_EQ(&cache.Get(1), &first);
    EXPECT_EQ(made.load(), 1);

    constexpr int kThreads = 4;
    // Sized up front for four threads of 16 keys each. Thread t writes only slots t * 16 to t * 16
    // + 15, so thread 2 with key 3 uses slot 35, and the threads need no lock among themselves.
    std::vector<const std::string*> seen(kThreads * 16);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int key = 0; key < 16; ++key)
                seen[static_cast<size_t>(t * 16 + key)] = &cache.Get(key);
        });
    // All threads must have finished before their slots are read.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (int key = 0; key < 16; ++key)
        {
            // Threads that race to make the same key must all end up with the one stored value,
            // not with a private copy of their own.
            EXPECT_EQ(seen[static_cast<size_t>(t * 16 + key)], &cache.Get(key));
            EXPECT_EQ(*seen[static_cast<size_t>(t * 16 + key)], std::to_string(key));
        }
    // Key 1 was stored before the threads began, so it must not be counted twice.
    EXPECT_EQ(cache.Count(), 16u);
    // The reference handed out first stays valid through every copy of the table since.
    EXPECT_EQ(&cache.Get(1), &first);
}
