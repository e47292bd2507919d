// The device and local-notification bindings over the shell's received notifications: reading one by
// index into its own handle, its texts, its user data converted into script objects, and its release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/ReceivedLocalNotifications.h"
#include "Runtime/Bindings/IOSBindings.h"
#include "Runtime/Bindings/PropertyListToScript.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
using namespace ios_bindings;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

// The string lookups run when the struct is constructed. The three LocalNotification members are
// instance methods on the script side, so their functions take the notification object as first
// argument.
struct IOSBindingCalls
{
    NotificationServicesGetCount count = ResolvedBinding<NotificationServicesGetCount>(
        "QuarnEngine.iOS.NotificationServices::get_localNotificationCount()");
    NotificationServicesGetNotification get = ResolvedBinding<NotificationServicesGetNotification>(
        "QuarnEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)");
    NotificationGetText alertBody = ResolvedBinding<NotificationGetText>("QuarnEngine.iOS.LocalNotification::get_alertBody()");
    NotificationGetUserInfo userInfo = ResolvedBinding<NotificationGetUserInfo>("QuarnEngine.iOS.LocalNotification::get_userInfo()");
    NotificationDestroy destroy = ResolvedBinding<NotificationDestroy>("QuarnEngine.iOS.LocalNotification::Destroy()");
};

// The list of received notifications is shared by the process. Clearing it before and after each
// test makes indexes start at 0 and leaves nothing behind for other tests.
class IOSBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        ClearReceivedLocalNotifications();
    }
    void TearDown() override { ClearReceivedLocalNotifications(); }

    // The code decides which field counts: Number("i", -7) is read from the integer, Number("d",
    // 0, 1.5) from the real. The unused one stays 0.
    static PropertyListValue Number(const char* code, int64_t integer, double real = 0.0)
    {
        return PropertyListNumber{code, integer, real};
    }
    // The user data's conversion as the script side reads it.
    static Hashtable* AsTable(const scripting::Value& value) { return dynamic_cast<Hashtable*>(value.GetObject()); }
    // The cast gives null when the value holds an object of another class, so callers check the
    // pointer before they use it.
    static ArrayList* AsList(const scripting::Value& value) { return dynamic_cast<ArrayList*>(value.GetObject()); }
};

TEST_F(IOSBindings, NotificationsAreReadByIndexIntoHandlesOfTheirOwnAndAnIndexOutsideRaises)
{
    IOSBindingCalls calls;
    StoreReceivedLocalNotification(ShellLocalNotification{"Your crops are ready", {}});
    // An absent alert text, as opposed to an empty one; it must come out as a null value further
    // down.
    StoreReceivedLocalNotification(ShellLocalNotification{std::nullopt, {}});
    EXPECT_EQ(calls.count(), 2);

    scripting::Ref<scripting::ScriptObject> first = calls.get(0);
    scripting::Ref<scripting::ScriptObject> again = calls.get(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetClass()->GetName(), "LocalNotification");
    EXPECT_NE(first.Get(), again.Get()) << "each call makes a new object";
    // The native records differ as well as the script objects. Each get makes its own copy, which
    // is what allows one handle to be destroyed while the other is still read.
    EXPECT_NE(static_cast<ScriptingHandleObject*>(first.Get())->handlePtr, static_cast<ScriptingHandleObject*>(again.Get())->handlePtr);
    EXPECT_EQ(calls.alertBody(first.Get()).GetString(), "Your crops are ready");
    EXPECT_TRUE(calls.alertBody(calls.get(1).Get()).IsNull()) << "no alert text reads as null";

    // With two notifications stored, 2 is the first index past the end and -1 covers the negative
    // side.
    for (int32_t index : {2, -1})
        ExpectThrowsWithMessage<QuarnEngine::QuarnException>([&] { calls.get(index); }, "Index out of bounds.", "outside the list");

    // Destroy twice releases the copy once (the sanitizer sees a second release), and an emptied
    // handle reads null.
    calls.destroy(first.Get());
    // Destroy clears the pointer in the handle; that null is what lets the second Destroy and the
    // later reads recognise an emptied handle.
    EXPECT_EQ(static_cast<ScriptingHandleObject*>(first.Get())->handlePtr, nullptr);
    calls.destroy(first.Get());
    EXPECT_TRUE(calls.alertBody(first.Get()).IsNull());
    EXPECT_EQ(calls.userInfo(first.Get()), nullptr);
    EXPECT_EQ(calls.alertBody(again.Get()).GetString(), "Your crops are ready") << "the other copy is its own";
    calls.destroy(again.Get());
}

TEST_F(IOSBindings, UserDataConvertsByClassAndDropsUnsupportedNumbers)
{
    IOSBindingCalls calls;
    const PropertyListDictionary userInfo = {
        {"name", "farm"},
        {"empty", ""},
        {"flag", true},
        {"count", int64_t(5000000000)},
        {"ratio", 0.25},
        {"c", Number("c", 1)},
        {"d", Number("d", 0, 1.5)},
        {"f", Number("f", 0, 2.5)},
        {"i", Number("i", -7)},
        {"q", Number("q", int64_t(1) << 40)},
        {"short", Number("s", 3)},
        {"unsigned", Number("I", 3)},
        {"two", Number("qq", 3)},
        {"bytes", std::vector<uint8_t>{1, 255}},
        {"none", std::vector<uint8_t>{}},
        {"when", PropertyListDate{0.0}},
        {"later", PropertyListDate{1.5}},
        {"list", PropertyListArray{"a", Number("s", 1), PropertyListArray{}}},
        {"inner", PropertyListDictionary{{"x", 1}}},
    };
    StoreReceivedLocalNotification(ShellLocalNotification{"hi", userInfo});
    scripting::Ref<scripting::ScriptObject> handle = calls.get(0);
    scripting::Ref<scripting::ScriptObject> info = calls.userInfo(handle.Get());
    auto* table = dynamic_cast<Hashtable*>(info.Get());
    ASSERT_NE(table, nullptr);
    // Nineteen entries go in and three numbers are dropped, which leaves 16. An unsupported number
    // is left out quietly, whereas an unsupported key or object raises.
    EXPECT_EQ(table->get_Count(), 16) << "the numbers with codes other than the five are left out";
    for (const char* dropped : {"short", "unsigned", "two"})
        EXPECT_FALSE(table->Contains(scripting::Value(dropped))) << dropped;

    struct Expected
    {
        const char* key;
        scripting::ValueKind kind;
        std::string text;
    };
    // The kind is checked along with the text because the text alone cannot tell them apart: "2.5"
    // could be Float32 or Float64. The code sets the width, so "i" gives Int32 and "q" gives
    // Int64, and "c" with 1 becomes the Boolean True.
    const Expected expected[] = {
        {"name", scripting::ValueKind::String, "farm"},
        {"empty", scripting::ValueKind::String, ""},
        {"flag", scripting::ValueKind::Boolean, "True"},
        {"count", scripting::ValueKind::Int64, "5000000000"},
        {"ratio", scripting::ValueKind::Float64, "0.25"},
        {"c", scripting::ValueKind::Boolean, "True"},
        {"d", scripting::ValueKind::Float64, "1.5"},
        {"f", scripting::ValueKind::Float32, "2.5"},
        {"i", scripting::ValueKind::Int32, "-7"},
        {"q", scripting::ValueKind::Int64, "1099511627776"},
    };
    for (const Expected& entry : expected)
    {
        const scripting::Value value = table->get_Item(scripting::Value(entry.key));
        EXPECT_EQ(value.GetKind(), entry.kind) << entry.key;
        EXPECT_EQ(value.ToString(), entry.text) << entry.key;
    }

    ArrayList* bytes = AsList(table->get_Item(scripting::Value("bytes")));
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(bytes->get_Count(), 2);
    // Bytes are boxed one by one as unsigned values, so 255 must read back as 255 and not as -1.
    EXPECT_EQ(bytes->get_Item(1).GetKind(), scripting::ValueKind::UInt8);
    EXPECT_EQ(bytes->get_Item(1).ToInt64(), 255);
    ASSERT_NE(AsList(table->get_Item(scripting::Value("none"))), nullptr);
    EXPECT_EQ(AsList(table->get_Item(scripting::Value("none")))->get_Count(), 0) << "empty data is an empty list";

    const scripting::Value when = table->get_Item(scripting::Value("when"));
    // The class check has to be fatal, since the next line casts the raw struct data to DateTime
    // without any check of its own.
    ASSERT_EQ(when.GetClass(), scripting::ClassOf<System::DateTime>());
    EXPECT_EQ(static_cast<const System::DateTime*>(when.GetStructData())->ticks, 631139040000000000);
    // The zero date pins the origin and this one the scale: 1.5 seconds later is 15000000 ticks
    // more, at 100 nanoseconds a tick.
    EXPECT_EQ(static_cast<const System::DateTime*>(table->get_Item(scripting::Value("later")).GetStructData())->ticks,
              631139040015000000);

    ArrayList* list = AsList(table->get_Item(scripting::Value("list")));
    ASSERT_NE(list, nullptr);
    // Three elements go in and the middle one has the unsupported code s, so the nested empty list
    // moves from position 2 to position 1.
    ASSERT_EQ(list->get_Count(), 2) << "a dropped number leaves no gap";
    EXPECT_EQ(list->get_Item(0).GetString(), "a");
    ASSERT_NE(AsList(list->get_Item(1)), nullptr);
    Hashtable* inner = AsTable(table->get_Item(scripting::Value("inner")));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->get_Item(scripting::Value("x")).ToInt64(), 1);
    calls.destroy(handle.Get());
}

TEST_F(IOSBindings, AKeyOrValueOutsideTheTablesRaisesInsteadOfGivingAPartialTable)
{
    IOSBindingCalls calls;
    // A valid entry stands ahead of the number key, so a conversion that kept what it had already
    // read would show up as a partial table.
    PropertyListDictionary numericKeyBuilt = {{"first", "kept?"}};
    numericKeyBuilt.emplace_back(PropertyListKey::Number(7), "seven");
    const PropertyListDictionary numericKey = numericKeyBuilt;
    // Here the bad key sits one level down; the error must come out through the outer table and
    // not just lose the inner one.
    const PropertyListDictionary nestedNumericKey = {{"outer", PropertyListDictionary{{PropertyListKey::Number(1), 1}}}};
    const PropertyListDictionary otherClass = {{"url", PropertyListOtherObject{"NSURL"}}};
    // A default-constructed value holds nothing, and that raises too instead of becoming a null
    // entry.
    const PropertyListDictionary nothing = {{"gap", PropertyListValue()}};
    for (const PropertyListDictionary* userInfo : {&numericKey, &nestedNumericKey, &otherClass, &nothing})
        StoreReceivedLocalNotification(ShellLocalNotification{"x", *userInfo});
    // The bound matches the four dictionaries stored above, and the index printed on failure
    // follows their order.
    for (int32_t index = 0; index < 4; ++index)
    {
        // Fetching the notification succeeds even with bad user data; the conversion, and so the
        // error, comes only when userInfo is called.
        scripting::Ref<scripting::ScriptObject> handle = calls.get(index);
        // Declared outside the lambda so that it can be checked afterwards: a raise skips the
        // assignment and leaves it null.
        scripting::Ref<scripting::ScriptObject> result;
        ExpectThrowsWithMessage<QuarnEngine::QuarnException>([&] { result = calls.userInfo(handle.Get()); }, "Invalid key/value type.",
                                                             std::to_string(index).c_str());
        EXPECT_EQ(result, nullptr);
        // A failed conversion does not release the notification, so the handle is still destroyed
        // here.
        calls.destroy(handle.Get());
    }
}

TEST_F(IOSBindings, TheDeviceGivesItsGenerationAndTheSameVendorTextOnEveryCall)
{
    auto generation = ResolvedBinding<DeviceGetGeneration>("QuarnEngine.iOS.Device::get_generation()");
    auto vendor = ResolvedBinding<DeviceGetVendorIdentifier>("QuarnEngine.iOS.Device::get_vendorIdentifier()");
    // Compared with the shell's own answer instead of a fixed number, so the test holds on
    // whatever model runs it.
    EXPECT_EQ(generation(), DeviceGenerationFromModel());
    const scripting::Value first = vendor();
    ASSERT_EQ(first.GetKind(), scripting::ValueKind::String);
    // 36 characters are 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(first.GetString().size(), 36u) << "a UUID text";
    EXPECT_EQ(vendor().GetString(), first.GetString());
}
} // namespace
