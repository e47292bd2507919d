/*
 * Drives the script runtime's containers, strings, strong handles and internal-call table from
 * C++. Containers are reached two ways, through their typed templates and through what a
 * ScriptClass offers untyped (fields, CollectionOps, methods found by name and invoked), and the
 * checks require both ways to act on the same object. Several tests touch state that outlives
 * them: the handle table, the internal-call registrations and the static Animal::s_Destroyed
 * counter. Checks on such state therefore compare with a count read beforehand or use names under
 * Test.Widget.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Platform/ScriptRuntime/StrongHandles.h"
#include "Tests/ScriptRuntime/SampleClasses.h"

using namespace scripting;
using namespace sample;

TEST(Lists, HaveReferenceSemanticsThroughFields)
{
    auto dog = MakeRef<Dog>();
    auto route = List<Vec2>::New();
    Value target(dog);
    ClassOf<Dog>()->GetField("route")->SetValue(target, Value(route));
    // Added after the field was set on purpose: had SetValue stored a copy, the field's Count
    // would still be 0 below.
    route->Add(Vec2{1, 2});
    ASSERT_EQ(dog->route.Get(), route.Get()) << "the field keeps the very list";
    EXPECT_EQ(dog->route->Count(), 1);

    // Generic access by reflection, without the element type.
    Value list = ClassOf<Dog>()->GetField("route")->GetValue(target);
    const CollectionOps* ops = list.GetClass()->GetCollectionOps();
    ASSERT_NE(ops, nullptr);
    // The untyped add takes a boxed element. The list then holds (1,2) and (5,6), so index 1 gives
    // y = 6 through the ops and x = 5 through the typed reference.
    ops->add(list.GetObject(), Box(Vec2{5, 6}));
    EXPECT_EQ(ops->count(list.GetObject()), 2);
    EXPECT_EQ(Unbox<Vec2>(ops->get(list.GetObject(), 1)).y, 6.0f);
    EXPECT_EQ(route->Get(1).x, 5.0f);
}

TEST(Lists, IndexErrorsAndChangesDuringAWalkAreExceptions)
{
    auto list = List<int32_t>::New();
    for (int32_t i = 0; i < 3; ++i)
        list->Add(i * 10);
    // The list holds 0, 10, 20, so 3 is the first index past the end.
    EXPECT_THROW((*list)[3], System::ArgumentOutOfRangeException);
    EXPECT_THROW(list->RemoveAt(-1), System::ArgumentOutOfRangeException);
    // Insert accepts an index equal to Count, which appends; with three elements 3 is allowed, as
    // the next line shows, and 4 is the first one refused.
    EXPECT_THROW(list->Insert(4, 1), System::ArgumentOutOfRangeException);
    list->Insert(3, 30);
    EXPECT_TRUE(list->Remove(10));
    EXPECT_FALSE(list->Remove(99));
    // Remove works by value: 0, 10, 20, 30 without 10 is 0, 20, 30, which puts 30 at index 2.
    EXPECT_EQ(list->IndexOf(30), 2);
    // The first element is 0, so the list changes in the first round while elements are still left
    // to visit.
    EXPECT_THROW(
        {
            for (int32_t value : *list)
                if (value == 0)
                    list->Add(1);
        },
        System::InvalidOperationException);
    // std::vector<bool> packs its elements and hands out proxies, so bool gets its own check that
    // a write through the index operator reaches the stored element.
    auto flags = List<bool>::New();
    flags->Add(true);
    (*flags)[0] = false;
    EXPECT_FALSE(flags->Get(0));
    Ref<Array<int32_t>> array = list->ToArray();
    EXPECT_EQ(array->Length(), list->Count());
}

TEST(Arrays, BoundsAndRawElementAccess)
{
    EXPECT_THROW(Array<int32_t>::New(-1), System::OverflowException);
    auto array = Array<float>::New(3);
    EXPECT_EQ((*array)[2], 0.0f);
    // Arrays report a bad index with a different exception type than lists do, and script code may
    // catch either by type.
    EXPECT_THROW((*array)[3], System::IndexOutOfRangeException);
    EXPECT_THROW((*array)[-1], System::IndexOutOfRangeException);
    // Makes and fills an array knowing just its class. elementAddress returns an untyped pointer,
    // so the cast must name the real element type, and made must stay held while the address is
    // used.
    const CollectionOps* ops = ClassOf<Array<float>>()->GetCollectionOps();
    Ref<ScriptObject> made = ops->createArray(4);
    *static_cast<float*>(ops->elementAddress(made.Get(), 3)) = 2.5f;
    EXPECT_EQ(Unbox<float>(ops->get(made.Get(), 3)), 2.5f);
    EXPECT_EQ(ops->count(made.Get()), 4);
}

TEST(Dictionaries, KeepInsertionOrderAndReuseRemovedPlaces)
{
    auto map = Dictionary<std::string, int32_t>::New();
    map->Add("a", 1);
    map->Add("b", 2);
    map->Add("c", 3);
    EXPECT_THROW(map->Add("a", 9), System::ArgumentException);
    EXPECT_THROW(map->Get("zz"), System::Collections::Generic::KeyNotFoundException);
    // Set on a present key replaces the value and leaves the key's place alone, whereas Add above
    // refuses the duplicate.
    map->Set("a", 10);
    EXPECT_EQ(map->Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(map->Remove("b"));
    // Removing b frees the middle of a, b, c, and d moves into it. Insertion order thus holds just
    // until something is removed; Values follows the same order as Keys.
    map->Add("d", 4);
    EXPECT_EQ(map->Keys(), (std::vector<std::string>{"a", "d", "c"})) << "the removed place is reused";
    // Starts at -1 so that the check can tell a miss that writes the default value from one that
    // leaves the output untouched.
    int32_t value = -1;
    EXPECT_FALSE(map->TryGetValue("b", value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(map->Values(), (std::vector<int32_t>{10, 4, 3}));

    auto byObject = Dictionary<Ref<Animal>, int32_t>::New();
    EXPECT_THROW(byObject->Add(nullptr, 1), System::ArgumentNullException);
    // The key e is new, so this Set would add an entry in the middle of the walk.
    EXPECT_THROW(map->ForEach([&](const std::string&, int32_t) { map->Set("e", 5); }), System::InvalidOperationException);
    const ScriptClass* mapClass = ClassOf<Dictionary<std::string, int32_t>>();
    EXPECT_EQ(ScriptRegistry::Get().FindType("System.Collections.Generic.Dictionary`2[System.String,System.Int32]"), mapClass);
}

TEST(Strings, ConvertBetweenUtf8AndUtf16)
{
    struct Case
    {
        std::u16string utf16;
        std::string utf8;
    };
    // The pair D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = U+1F600, hence four bytes. A lone
    // surrogate is still written out as three bytes, which the decoder refuses to turn back (last
    // check below), so such text does not survive a round trip.
    const Case cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00e9\u4e2d", "\xc3\xa9\xe4\xb8\xad"},
        {u"\xd83d\xde00", "\xf0\x9f\x98\x80"}, // a surrogate pair: one four-byte sequence
        {u"\xd83d", "\xed\xa0\xbd"},           // a lone high surrogate: three bytes of its own
        {u"x\xde00y", "x\xed\xb8\x80y"},       // a lone low surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(Utf8ToUtf16("\xf0\x9f\x98\x80"), u"\xd83d\xde00");
    // Counts UTF-16 units, not bytes or characters: 1 for the a, 2 for the surrogate pair, 1 for
    // the accented letter.
    EXPECT_EQ(Utf16Length("a\xf0\x9f\x98\x80\xc3\xa9"), 4u);
    // Malformed input: stray continuation, truncated sequence, overlong form, encoded surrogate.
    EXPECT_EQ(Utf8ToUtf16("a\x80" "b"), u"a\xfffd" u"b");
    // A valid start that breaks off becomes one replacement character for both bytes. In the next
    // two checks no valid sequence can begin that way, so each byte is replaced by itself.
    EXPECT_EQ(Utf8ToUtf16("\xe4\xb8"), u"\xfffd");
    EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\xfffd\xfffd");
    EXPECT_EQ(Utf8ToUtf16("\xed\xa0\xbd"), u"\xfffd\xfffd\xfffd");
}

TEST(StrongHandles, KeepObjectsAliveUntilFreed)
{
    // The counter is static and other tests may have raised it, so the checks use the difference.
    int destroyedBefore = Animal::s_Destroyed;
    uint32_t handle;
    {
        // The reference ends with this block, which leaves the handle as the sole owner; the
        // object must then die at the moment the handle is freed.
        auto animal = MakeRef<Animal>();
        handle = NewStrongHandle(animal.Get());
        ASSERT_NE(handle, 0u);
    }
    EXPECT_EQ(Animal::s_Destroyed, destroyedBefore);
    ASSERT_NE(GetHandleTarget(handle), nullptr);
    FreeManagedHandle(handle);
    EXPECT_EQ(Animal::s_Destroyed, destroyedBefore + 1);
    EXPECT_EQ(GetHandleTarget(handle), nullptr);
    FreeManagedHandle(handle); // freeing twice does nothing

    auto other = MakeRef<Animal>();
    // A stale handle must not reach whatever object takes over its slot, so the old value still
    // resolves to null while the new one finds other.
    uint32_t reused = NewStrongHandle(other.Get());
    EXPECT_NE(reused, handle) << "a reused slot gets a new handle";
    EXPECT_EQ(GetHandleTarget(handle), nullptr);
    EXPECT_EQ(GetHandleTarget(reused), other.Get());
    FreeManagedHandle(reused);
    EXPECT_EQ(NewStrongHandle(nullptr), 0u);
}

namespace
{
// The two bindings return different results, so a call shows which was bound: 1 gives 2 here and 3
// from the second.
int FirstBinding(int value)
{
    return value + 1;
}
int SecondBinding(int value)
{
    return value + 2;
}
} // namespace

TEST(InternalCalls, ResolveByWholeSignatureThenByTextBeforeTheParenthesis)
{
    RegisterInternalCall("Test.Widget::Poke", &FirstBinding);
    RegisterInternalCall("Test.Widget::Prod(System.Int32)", &SecondBinding);
    struct Case
    {
        const char* signature;
        const void* expected;
    };
    // A name registered without a parameter list serves any overload: Poke(System.Int32) is not
    // found whole, is cut at the parenthesis and matches Poke. The cut applies to the signature
    // asked for, not to the registered one, so Prod and Prod(System.Single) find nothing.
    const Case cases[] = {
        {"Test.Widget::Poke", reinterpret_cast<const void*>(&FirstBinding)},
        {"Test.Widget::Poke(System.Int32)", reinterpret_cast<const void*>(&FirstBinding)},
        {"Test.Widget::Poke(QuarnEngine.Vector3&,System.Single)", reinterpret_cast<const void*>(&FirstBinding)},
        {"Test.Widget::Prod(System.Int32)", reinterpret_cast<const void*>(&SecondBinding)},
        {"Test.Widget::Prod", nullptr},
        {"Test.Widget::Prod(System.Single)", nullptr},
        {"Test.Widget::Missing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveInternalCall(c.signature), c.expected) << c.signature;

    RegisterInternalCall("Test.Widget::Poke", &SecondBinding);
    EXPECT_EQ(ResolveInternalCall("Test.Widget::Poke()"), reinterpret_cast<const void*>(&SecondBinding)) << "the later registration wins";

    // The slot resolves its name when Get is called, by the same rule as above, and so finds the
    // second binding: 1 + 2 = 3. An unknown name does no harm at construction and throws from Get.
    static InternalCallSlot<int (*)(int)> s_Slot("Test.Widget::Poke(System.Int32)");
    EXPECT_EQ(s_Slot.Get()(1), 3);
    static InternalCallSlot<int (*)(int)> s_Missing("Test.Widget::Nothing()");
    EXPECT_THROW(s_Missing.Get(), System::MissingMethodException);
    EXPECT_THROW(s_Missing.Get(), System::MissingMethodException) << "looked up again on every call";
}

// The core library's untyped list and table, found by name and used through their interfaces' methods
// by invocation, as the engine's start-up and stored data reach them.
TEST(CorlibCollections, TheUntypedListAndTableAreFoundByNameAndKeepWhatTheyAreGiven)
{
    ScriptRegistry& registry = ScriptRegistry::Get();
    // Each name is split at its last dot, so System.Collections.IList is looked up as namespace
    // System.Collections and class IList.
    for (const char* name : {"System.IntPtr", "System.DateTime", "System.IDisposable", "System.MulticastDelegate",
                             "System.Collections.IList", "System.Collections.IDictionary", "System.Collections.ArrayList",
                             "System.Collections.Hashtable"})
        EXPECT_NE(registry.FindClass("corlib.dll", std::string_view(name).substr(0, std::string_view(name).rfind('.')),
                                     std::string_view(name).substr(std::string_view(name).rfind('.') + 1)),
                  nullptr)
            << name;
    const ScriptClass* disposable = registry.FindClass("corlib.dll", "System", "IDisposable");
    ASSERT_NE(disposable, nullptr);
    EXPECT_TRUE(disposable->IsInterface());
    EXPECT_NE(disposable->FindMethod("Dispose", 0), nullptr);

    const ScriptClass* listClass = registry.FindClass("corlib.dll", "System.Collections", "ArrayList");
    ASSERT_NE(listClass, nullptr);
    const Value made = listClass->CreateInstance();
    Ref<ScriptObject> list(made.GetObject());
    ASSERT_TRUE(list);
    const ScriptClass* iList = registry.FindClass("corlib.dll", "System.Collections", "IList");
    ASSERT_NE(iList, nullptr);
    EXPECT_TRUE(listClass->IsSubclassOf(iList));
    // The method is found on the interface by name and parameter count, then invoked on the
    // ArrayList, so the call has to reach the implementing class.
    iList->FindMethod("Add", 1)->Invoke(list.Get(), {Value("coin")});
    iList->FindMethod("Add", 1)->Invoke(list.Get(), {Value(int32_t(7))});
    EXPECT_EQ(Unbox<int32_t>(iList->FindMethod("get_Count", 0)->Invoke(list.Get(), {})), 2);
    EXPECT_EQ(Unbox<std::string>(iList->FindMethod("get_Item", 1)->Invoke(list.Get(), {Value(int32_t(0))})), "coin");
    EXPECT_TRUE(Unbox<bool>(iList->FindMethod("Contains", 1)->Invoke(list.Get(), {Value(int32_t(7))})));
    // Two elements were added, so index 2 is the first past the end.
    EXPECT_THROW(iList->FindMethod("get_Item", 1)->Invoke(list.Get(), {Value(int32_t(2))}), System::ArgumentOutOfRangeException);

    System::Collections::Hashtable table;
    table.Add(Value("score"), Value(int32_t(1)));
    // set_Item replaces where Add would throw: score goes from 1 to 2 without a new entry, and the
    // integer key beside it makes the count 2.
    table.set_Item(Value("score"), Value(int32_t(2)));
    table.set_Item(Value(int32_t(3)), Value("three"));
    EXPECT_EQ(table.get_Count(), 2);
    EXPECT_EQ(Unbox<int32_t>(table.get_Item(Value("score"))), 2);
    // A missing key reads as a null value here, unlike the typed Dictionary, whose Get throws.
    EXPECT_TRUE(table.get_Item(Value("missing")).IsNull());
    EXPECT_THROW(table.Add(Value("score"), Value(int32_t(5))), System::ArgumentException);
    EXPECT_THROW(table.Contains(Value()), System::ArgumentNullException);
    table.Remove(Value("score"));
    EXPECT_FALSE(table.ContainsKey(Value("score")));
    EXPECT_EQ(table.get_Count(), 1);
}
