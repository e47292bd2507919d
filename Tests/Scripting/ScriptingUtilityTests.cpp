/*
 * Checks the helpers through which native code throws script exceptions, converts strings, finds
 * methods, and makes arrays and objects. Most tests walk a table of cases, so a new case is
 * usually one more row. FindBase and FindDerived form a small hierarchy with clashing method names
 * for the lookup test. The tests use plain TEST without the ScriptManagerTest fixture, so no
 * manager is loaded for them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "ScriptingTestSupport.h"

namespace
{
// The class and message of what a throw helper raised.
scripting::ExceptionInfo Caught(const std::function<void()>& thrower)
{
    // The helpers raise different types, hence the catch-all. The exception has to be described
    // inside the handler, because std::current_exception() is null once the handler is left. If
    // nothing was thrown, ADD_FAILURE marks the test as failed but lets it run on with an empty
    // description.
    try
    {
        thrower();
    }
    catch (...)
    {
        return scripting::DescribeException(std::current_exception());
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

TEST(ScriptingThrowHelpers, RaiseTheirClassWithTheFormattedMessage)
{
    EnsureScriptingTestEnvironment();
    struct Case
    {
        std::function<void()> thrower;
        const char* className;
        const char* message;
    };
    // The helpers format like printf, so "index %d" with 7 must arrive as "index 7".
    // ThrowScriptException takes namespace and class name apart, and they come back joined as
    // "System.FormatException". The last two rows raise the same class with different texts:
    // ThrowNullReference leaves the message empty, ThrowIfNull reports "(null)".
    const Case cases[] = {
        {[] { ThrowIndexOutOfRange("index %d", 7); }, "System.IndexOutOfRangeException", "index 7"},
        {[] { ThrowNullReferenceFormatted("%s is gone", "Camera"); }, "System.NullReferenceException", "Camera is gone"},
        {[] { ThrowArgumentException("bad %s", "size"); }, "System.ArgumentException", "bad size"},
        {[] { ThrowSecurityException("denied"); }, "System.Security.SecurityException", "denied"},
        {[] { ThrowQuarnException("engine %d", 3); }, "QuarnEngine.QuarnException", "engine 3"},
        {[] { ThrowScriptException("System", "FormatException", "%s", "odd"); }, "System.FormatException", "odd"},
        {[] { ThrowNullReference(); }, "System.NullReferenceException", ""},
        {[] { ThrowIfNull(static_cast<int*>(nullptr)); }, "System.NullReferenceException", "(null)"},
    };
    for (const Case& c : cases)
    {
        scripting::ExceptionInfo info = Caught(c.thrower);
        EXPECT_EQ(info.className, c.className);
        EXPECT_EQ(info.message, c.message);
    }
    // A pointer that is not null comes back unchanged, so the check can sit inside an expression.
    int value = 4;
    EXPECT_EQ(ThrowIfNull(&value), &value);
}

TEST(ScriptingThrowHelpers, CutLongMessagesAt5119Characters)
{
    EnsureScriptingTestEnvironment();
    const std::string longText(6000, 'x');
    // The unary plus turns each lambda into a plain function pointer. Without it the braces would
    // hold two unrelated closure types and auto could not deduce one element type for the list.
    for (auto thrower : {+[](const char* text) { ThrowArgumentException("%s", text); },
                         +[](const char* text) { ThrowQuarnException("%s", text); }})
    {
        scripting::ExceptionInfo info = Caught([&] { thrower(longText.c_str()); });
        EXPECT_EQ(info.message, std::string(5119, 'x'));
    }
}

TEST(ScriptingStrings, ConvertToUtf8)
{
    struct Case
    {
        std::u16string units;
        std::string utf8;
    };
    // A pair is joined before encoding: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, which takes four bytes. A surrogate without its partner is not replaced or dropped
    // but encoded by itself in three bytes, 0xD83D as ED A0 BD. In that row the literal is split
    // before "b" because a hex escape swallows each hex digit that follows it, and b is one.
    const Case cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
        {std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},          // a pair: one four-byte sequence
        {std::u16string{u'a', 0xD83D, u'b'}, "a\xED\xA0\xBD" "b"},    // lone high surrogate
        {std::u16string{0xDE00}, "\xED\xB8\x80"},                      // lone low surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManagedStringToUtf8(c.units), c.utf8);

    // An empty value and a null C string both convert to an empty string. NewManagedStringN stops
    // at the given count, here 5 of 11 characters.
    EXPECT_EQ(ManagedStringToUtf8(scripting::Value()), "");
    EXPECT_EQ(ManagedStringToUtf8(NewManagedString("hello")), "hello");
    EXPECT_EQ(ManagedStringToUtf8(NewManagedStringN("hello world", 5)), "hello");
    EXPECT_EQ(ManagedStringToUtf8(NewManagedString(nullptr)), "");
}

// Base declares Run(int), Jump() and a static Make(); Derived adds Run() and an instance Make(int).
class FindBase : public scripting::ScriptObject
{
public:
    void Run(int32_t) {}
    void Jump() {}
    static int32_t Make() { return 1; }
};
class FindDerived : public FindBase
{
public:
    void Run() {}
    void Make(int32_t) {}
};
}

SCRIPT_REGISTER_CLASS(FindBase, "Game.dll", "Game", "FindBase")
{
    c.Method<&FindBase::Run>("Run");
    c.Method<&FindBase::Jump>("Jump");
    c.Method<&FindBase::Make>("Make");
}
SCRIPT_REGISTER_CLASS(FindDerived, "Game.dll", "Game", "FindDerived")
{
    c.Base<FindBase>();
    // Run and Make in FindDerived hide the base's functions of the same name, so each of these
    // member pointers names exactly one function.
    c.Method<&FindDerived::Run>("Run");
    c.Method<&FindDerived::Make>("Make");
}

namespace
{
TEST(ScriptingFindMethod, MatchesNameCountAndFlagsThenWalksTheBases)
{
    const scripting::ScriptClass* base = scripting::ClassOf<FindBase>();
    const scripting::ScriptClass* derived = scripting::ClassOf<FindDerived>();
    struct Case
    {
        const char* name;
        int count;
        int flags;
        const scripting::ScriptClass* declaring; // null: not found
        int parameters;
    };
    // A count of -1 accepts any number of parameters, and names are case-sensitive. A method that
    // fails the count or a flag is passed over and the search goes on in the base: with
    // kFindMethodNoInstance the derived Make(int) is skipped and the static Make() of the base is
    // found. Excluding both static and instance methods leaves nothing to find.
    const Case cases[] = {
        {"Run", 0, 0, derived, 0},
        {"Run", 1, 0, base, 1}, // the derived Run takes none: the base's is found
        {"Run", 1, scripting::kFindMethodNoBaseClasses, nullptr, 0},
        {"Jump", -1, scripting::kFindMethodNoBaseClasses, nullptr, 0},
        {"Jump", -1, 0, base, 0},
        {"run", -1, 0, nullptr, 0},
        {"Make", -1, 0, derived, 1},
        {"Make", -1, scripting::kFindMethodNoInstance, base, 0},
        {"Make", -1, scripting::kFindMethodNoStatic, derived, 1},
        {"Make", -1, scripting::kFindMethodNoParameters, base, 0},
        {"Make", -1, scripting::kFindMethodNoStatic | scripting::kFindMethodNoInstance, nullptr, 0},
        {"Missing", -1, 0, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        const scripting::ScriptMethod* found = FindMethod(derived, c.name, c.count, c.flags);
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.count) + " " + std::to_string(c.flags));
        if (c.declaring == nullptr)
        {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        // Has to be an ASSERT, since the next lines dereference the result. It ends the whole
        // test, so later rows do not run after such a failure.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetDeclaringClass(), c.declaring);
        EXPECT_EQ(found->GetParameterCount(), c.parameters);
    }
    // Compares addresses: both lookups must return the same method record, though one starts at
    // the derived class and the other at the base.
    EXPECT_EQ(FindMethodByName(derived, "Jump"), FindMethod(base, "Jump", 0, 0));
    EXPECT_EQ(FindMethodByName(nullptr, "Jump"), nullptr);

    // Only methods the class declares itself may be listed; Jump, inherited from FindBase, would
    // fail the loop.
    std::vector<const scripting::ScriptMethod*> own;
    GetClassMethods(derived, own);
    for (const scripting::ScriptMethod* method : own)
        EXPECT_EQ(method->GetDeclaringClass(), derived);
}

TEST(ScriptingArrays, MakeAddressAndStoreElements)
{
    // The arguments are element class, element size in bytes and length. The size given here must
    // agree with the one passed to ManagedArrayElementAddress, which places index 2 at 2 * 4 = 8
    // bytes past the first element. Valid indices are 0 to 2, so 3 and -1 test both edges.
    scripting::Ref<scripting::ScriptObject> numbers = NewManagedArray(scripting::ClassOf<int32_t>(), 4, 3);
    ASSERT_TRUE(numbers);
    EXPECT_EQ(GetScriptingArrayLength(numbers.Get()), 3);
    *static_cast<int32_t*>(ManagedArrayElementAddress(numbers.Get(), 2, 4)) = 42;
    EXPECT_EQ((*static_cast<scripting::Array<int32_t>*>(numbers.Get()))[2], 42);
    EXPECT_THROW(ManagedArrayElementAddress(numbers.Get(), 3, 4), System::IndexOutOfRangeException);
    EXPECT_THROW(ManagedArrayElementAddress(numbers.Get(), -1, 4), System::IndexOutOfRangeException);

    // Array classes exist once the program uses them.
    scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::Object>>>();
    scripting::Ref<scripting::ScriptObject> objects = NewManagedArray(scripting::ClassOf<QuarnEngine::Object>(), 8, 2);
    ASSERT_TRUE(objects);
    scripting::Ref<QuarnEngine::Object> item = scripting::MakeRef<QuarnEngine::Object>();
    ManagedArraySetRef(objects.Get(), 1, item.Get());
    EXPECT_EQ((*static_cast<scripting::Array<scripting::Ref<QuarnEngine::Object>>*>(objects.Get()))[1], item);

    // The length of null or of an object that is no array is 0, not an error. Likewise a negative
    // length or a missing element class gives a null reference instead of a throw.
    EXPECT_EQ(GetScriptingArrayLength(nullptr), 0);
    EXPECT_EQ(GetScriptingArrayLength(item.Get()), 0);
    EXPECT_FALSE(NewManagedArray(scripting::ClassOf<int32_t>(), 4, -1));
    EXPECT_FALSE(NewManagedArray(nullptr, 4, 1));
}

TEST(ScriptingFieldHelpers, ClassifyListsAccessAndEnums)
{
    EXPECT_TRUE(IsGenericList(scripting::ClassOf<scripting::List<int32_t>>()));
    EXPECT_FALSE(IsGenericList(scripting::ClassOf<scripting::Array<int32_t>>()));
    EXPECT_FALSE(IsGenericList(nullptr));
    EXPECT_EQ(GetListItemsField(scripting::ClassOf<QuarnEngine::Object>()), nullptr);

    // Adding 0x10 to 6 keeps a field public, adding 0x08 does not. A mask of 7 would therefore be
    // too narrow: 0x0E & 7 is 6 and would pass as public.
    const std::pair<uint32_t, bool> access[] = {{6, true}, {0x16, true}, {1, false}, {4, false}, {7, false}, {0x0E, false}};
    for (auto [flags, isPublic] : access)
        EXPECT_EQ(IsPublicField(flags), isPublic) << flags;

    EXPECT_EQ(ManagedClassValueSize(scripting::ClassOf<int16_t>()), 2u);
    // A class counts with the size of a reference to it, not of its instance.
    EXPECT_EQ(ManagedClassValueSize(scripting::ClassOf<QuarnEngine::Object>()), 8u);
    EXPECT_EQ(ManagedClassFromTypeObject(scripting::Value()), nullptr);
    EXPECT_EQ(ManagedClassFromTypeObject(scripting::Value::FromType(scripting::ClassOf<Game::Vec>())), scripting::ClassOf<Game::Vec>());
}

TEST(ScriptingObjects, NewObjectIsNullForClassesThatCannotBeMade)
{
    EXPECT_TRUE(NewManagedObject(scripting::ClassOf<QuarnEngine::GameObject>()));
    EXPECT_FALSE(NewManagedObject(nullptr));
    // Vec is a plain value struct and IEnumerator an interface, so neither can be made as an
    // object. The caller gets a null reference and has to test for it.
    EXPECT_FALSE(NewManagedObject(scripting::ClassOf<Game::Vec>()));
    EXPECT_FALSE(NewManagedObject(scripting::ClassOf<scripting::IEnumerator>()));
}
}
