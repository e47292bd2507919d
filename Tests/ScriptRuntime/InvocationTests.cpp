/*
 * Checks that script methods can be found, called and seen to fail through their runtime records,
 * using the sample Dog and Animal classes. A test first gets a class record with ClassOf, asks it
 * for a method record, and then calls that record with boxed Values, by member name, or through a
 * typed handle. Lookup and call apply different rules: lookup by type is exact, while a boxed call
 * converts numbers. The later tests look at exceptions as data: their class name, message, stack
 * text and inner exception. Objects are made afresh in each test that needs them, but inside one
 * test their state carries over from call to call.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Tests/ScriptRuntime/SampleClasses.h"

using namespace scripting;
using namespace sample;

// Lookup starts at Dog and moves to Animal only when no method of Dog fits the name, count and
// flags together. A same-named method that fails one of these does not stop the search.
TEST(FindMethod, WalksClassesInDeclarationOrderWithSearchFlags)
{
    const ScriptClass* dog = ClassOf<Dog>();
    const ScriptClass* animal = ClassOf<Animal>();
    struct Case
    {
        const char* name;
        // A count of -1 accepts whatever number of parameters the method has; 0 or more must match
        // exactly.
        int count;
        int flags;
        const ScriptClass* declaredBy; // null: not found
        int parameters;
    };
    // Dog's Rest takes one parameter and Animal's takes none. So count -1 stops at Dog, while
    // kFindMethodNoParameters with the same -1 passes Dog by and gives Animal's. Add is static and
    // Feed is not, so excluding statics hides Add, and excluding instance methods hides Feed but
    // still finds Add in the base.
    const Case cases[] = {
        {"Rest", -1, 0, dog, 1},
        {"Rest", 0, 0, animal, 0}, // Dog's only Rest takes one parameter: the base is searched
        {"Rest", 0, kFindMethodNoBaseClasses, nullptr, 0},
        {"Rest", -1, kFindMethodNoParameters, animal, 0},
        {"Add", -1, kFindMethodNoStatic, nullptr, 0},
        {"Add", -1, kFindMethodNoInstance, animal, 2},
        {"Feed", 1, kFindMethodNoInstance, nullptr, 0},
        {"feed", -1, 0, nullptr, 0}, // names compare exactly
        {"Speak", 0, kFindMethodNoBaseClasses, dog, 0},
    };
    for (const Case& c : cases)
    {
        const ScriptMethod* found = dog->FindMethod(c.name, c.count, c.flags);
        if (c.declaredBy == nullptr)
        {
            EXPECT_EQ(found, nullptr) << c.name << " flags " << c.flags;
            // The checks below dereference the result, so a row that expects null has to end here.
            continue;
        }
        ASSERT_NE(found, nullptr) << c.name << " flags " << c.flags;
        EXPECT_EQ(found->GetDeclaringClass(), c.declaredBy) << c.name;
        EXPECT_EQ(found->GetParameterCount(), c.parameters) << c.name;
    }
}

TEST(GetMethod, MatchesExactParameterTypesThroughBaseClasses)
{
    const ScriptClass* dog = ClassOf<Dog>();
    uint32_t flags = kBindingInstance | kBindingPublic | kBindingNonPublic;
    // Grow is registered on Animal only, so a match here also proves that the search goes on into
    // the base.
    const ScriptMethod* grow = dog->GetMethod("Grow", flags, {ClassOf<float>()});
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(grow->GetDeclaringClass(), ClassOf<Animal>());
    // No conversion is tried during lookup: Grow takes a float, and asking with double finds
    // nothing, although a boxed call would convert a number.
    EXPECT_EQ(dog->GetMethod("Grow", flags, {ClassOf<double>()}), nullptr);
    EXPECT_EQ(dog->GetMethod("Add", flags, {ClassOf<int32_t>(), ClassOf<int32_t>()}), nullptr) << "static methods need the static flag";
    // Add belongs to Animal, so asking Dog for it takes the flatten flag as well as the static
    // one.
    EXPECT_NE(dog->GetMethod("Add", kBindingStatic | kBindingPublic | kBindingFlattenHierarchy, {ClassOf<int32_t>(), ClassOf<int32_t>()}),
              nullptr);
    const ScriptMethod* getPosition = dog->GetMethod("GetPosition", flags, {ClassOf<Vec2>()});
    ASSERT_NE(getPosition, nullptr);
    // The lookup above names plain Vec2, yet the parameter is by reference. That property is no
    // part of the match; it shows up in byRef and as the & in the signature text.
    EXPECT_TRUE(getPosition->GetParameter(0).byRef);
    EXPECT_EQ(getPosition->GetSignatureText(), "Sample.Animal::GetPosition(Sample.Vec2&)");
    EXPECT_EQ(getPosition->GetReturnType(), ClassOf<void>());
}

TEST(Invoke, CallsByNameWithBoxedArgumentsAndConversions)
{
    auto dog = MakeRef<Dog>();
    const ScriptClass* type = ClassOf<Dog>();

    // Virtual dispatch: the base's method record runs the override.
    const ScriptMethod* speak = ClassOf<Animal>()->FindMethod("Speak", 0);
    EXPECT_EQ(Unbox<std::string>(speak->Invoke(dog.Get(), {})), "Woof");
    // GetVirtualFor gives the record that would run for an object's actual class: Animal's Speak
    // resolves to Dog's.
    EXPECT_EQ(speak->GetVirtualFor(dog->GetClass())->GetDeclaringClass(), type);

    struct Case
    {
        const char* method;
        Value argument;
        Value expected;
    };
    // The rows share one dog, so their order matters. Feed returns the running total: 3, then 3 +
    // 4 = 7, then 7 + 2 = 9 because 2.75 is cut to 2. Moving or adding a Feed row changes the
    // later totals and the check of food after the failing calls.
    const Case cases[] = {
        {"Feed", Value(int32_t(3)), Value(int32_t(3))},
        {"Feed", Value(int64_t(4)), Value(int32_t(7))},    // widening and narrowing within range
        {"Feed", Value(2.75f), Value(int32_t(9))},         // float to int truncates
        {"Grow", Value(int32_t(2)), Value(2.0f)},          // int to float
        {"Grow", Value(uint8_t(3)), Value(6.0f)},
        {"Fetch", Value(char16_t(u'\x02')), Value(int32_t(2))},
    };
    for (const Case& c : cases)
    {
        Value result = type->FindMethod(c.method, 1)->Invoke(dog.Get(), {c.argument});
        EXPECT_TRUE(result.Equals(c.expected)) << c.method << "(" << c.argument.ToString() << ") gave " << result.ToString();
    }

    const ScriptMethod* feed = type->FindMethod("Feed", 1);
    // 1 << 40 does not fit in 32 bits. An int64 argument is accepted or refused by its value, not
    // its type, as the 4 in the table shows.
    EXPECT_THROW(feed->Invoke(dog.Get(), {Value(int64_t(1) << 40)}), System::OverflowException);
    // Conversion covers numbers and characters, but a bool is not taken as 0 or 1, and the text
    // "3" is not parsed.
    EXPECT_THROW(feed->Invoke(dog.Get(), {Value(true)}), System::InvalidCastException);
    EXPECT_THROW(feed->Invoke(dog.Get(), {Value("3")}), System::InvalidCastException);
    EXPECT_THROW(feed->Invoke(dog.Get(), {}), System::ArgumentException);
    // A missing target and a target of an unrelated class fail differently: null gives
    // NullReferenceException, a Kennel gives ArgumentException.
    EXPECT_THROW(feed->Invoke(nullptr, {Value(int32_t(1))}), System::NullReferenceException);
    EXPECT_THROW(feed->Invoke(MakeRef<Kennel>().Get(), {Value(int32_t(1))}), System::ArgumentException);
    // 9 is the total left by the table's last Feed row.
    EXPECT_EQ(dog->food, 9) << "failed calls change nothing";

    // Static methods ignore the target; by-reference parameters come back in the argument.
    EXPECT_EQ(Unbox<int32_t>(type->FindMethod("Add")->Invoke(nullptr, {Value(int32_t(2)), Value(int32_t(5))})), 7);
    dog->position = Vec2{3, 4};
    // The argument list is a named vector because the result is read from it after the call. The
    // boxed empty Vec2 gives the by-reference parameter a value of the right type to fill in.
    std::vector<Value> out{Box(Vec2{})};
    type->FindMethod("GetPosition")->Invoke(dog.Get(), out);
    EXPECT_EQ(Unbox<Vec2>(out[0]).y, 4.0f);
}

TEST(Invoke, MemberByNameWithBindingFlags)
{
    auto dog = MakeRef<Dog>();
    std::vector<Value> none;
    // Dog's own Rest needs an argument, so an empty list reaches Animal's version; the single
    // argument below selects Dog's and gives "rested 8".
    EXPECT_EQ(Unbox<std::string>(ClassOf<Dog>()->InvokeMember("Rest", kBindingInvokeMethod | kBindingPublic | kBindingInstance, dog.Get(), none)),
              "rested");
    std::vector<Value> one{Value(int32_t(8))};
    EXPECT_EQ(Unbox<std::string>(ClassOf<Dog>()->InvokeMember("Rest", 308, dog.Get(), one)), "rested 8");
    std::vector<Value> two{Value(int32_t(1)), Value(int32_t(2))};
    EXPECT_EQ(Unbox<int32_t>(ClassOf<Animal>()->InvokeMember("Add", 312, nullptr, two)), 3);
    // Same name, flags and arguments as the call that returned 3 just above; only the starting
    // class differs, and Add is registered on Animal, not on Dog.
    EXPECT_THROW(ClassOf<Dog>()->InvokeMember("Add", 312, nullptr, two), System::MissingMethodException)
        << "statics of bases only with FlattenHierarchy";
    EXPECT_THROW(ClassOf<Dog>()->InvokeMember("Missing", 308, dog.Get(), none), System::MissingMethodException);
}

TEST(Invoke, TypedHandleSkipsBoxing)
{
    auto dog = MakeRef<Dog>();
    const ScriptMethod* feed = ClassOf<Animal>()->FindMethod("Feed", 1);
    // The signature is compared once, when the handle is made. Calls then take and return plain
    // C++ values, with no conversion step to rescue a wrong type.
    TypedMethod<int32_t(int32_t)> typed = feed->GetTyped<int32_t(int32_t)>();
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed(dog.Get(), 5), 5);
    // The same dog is fed twice, so the second call returns 5 + 5 = 10.
    EXPECT_EQ(typed(dog.Get(), 5), 10);
    EXPECT_FALSE(feed->GetTyped<int32_t(float)>()) << "another signature gives an empty handle";
    TypedMethod<int32_t(int32_t, int32_t)> add = ClassOf<Animal>()->FindMethod("Add")->GetTyped<int32_t(int32_t, int32_t)>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add.CallStatic(20, 22), 42);
}

TEST(Exceptions, ThrownByScriptCodeAreCaughtAndReportedWithTypeAndMessage)
{
    auto dog = MakeRef<Dog>();
    const ScriptMethod* fail = ClassOf<Dog>()->FindMethod("Fail");
    std::exception_ptr exception;
    Value argument("no bones left");
    // TryInvoke hands the exception back through its last parameter instead of letting it
    // propagate, and returns a null Value in that case.
    Value result = fail->TryInvoke(dog.Get(), &argument, 1, exception);
    EXPECT_TRUE(result.IsNull());
    ASSERT_TRUE(exception);
    ExceptionInfo info = DescribeException(exception);
    EXPECT_EQ(info.className, "System.ArgumentException");
    EXPECT_EQ(info.message, "no bones left");
    // The trace names Animal, where Fail is declared, though the method was looked up on Dog.
    EXPECT_NE(info.stackTrace.find("at Sample.Animal.Fail ()"), std::string::npos) << info.stackTrace;

    // A C++ exception from outside the script classes is reported under the general
    // System.Exception name and keeps its what() text.
    ExceptionInfo native = DescribeException(std::make_exception_ptr(std::runtime_error("disk")));
    EXPECT_EQ(native.className, "System.Exception");
    EXPECT_EQ(native.message, "disk");
}

TEST(Exceptions, ThrownByClassNameWithFormattedMessage)
{
    struct Case
    {
        const char* nameSpace;
        const char* name;
        const char* expectedClass;
    };
    // The last row names a class that does not exist: the throw still happens, as plain
    // System.Exception with the same message.
    const Case cases[] = {
        {"System", "IndexOutOfRangeException", "System.IndexOutOfRangeException"},
        {"System", "NullReferenceException", "System.NullReferenceException"},
        {"System.Security", "SecurityException", "System.Security.SecurityException"},
        {"QuarnEngine", "QuarnException", "QuarnEngine.QuarnException"},
        {"System", "NoSuchException", "System.Exception"},
    };
    for (const Case& c : cases)
    {
        try
        {
            ThrowExceptionFormatted(c.nameSpace, c.name, "item %d of %s", 3, "list");
        }
        catch (const System::Exception& e)
        {
            EXPECT_EQ(e.GetClassName(), c.expectedClass);
            EXPECT_EQ(e.GetMessage(), "item 3 of list");
        }
    }
    // EXPECT_THROW matches on the C++ type, so the name lookup must throw the real class and not
    // just a base object carrying its name.
    EXPECT_THROW(ThrowException("QuarnEngine", "QuarnException", "x"), QuarnEngine::QuarnException);

    std::string longText(6000, 'a');
    try
    {
        ThrowExceptionFormatted("System", "ArgumentException", "%s", longText.c_str());
    }
    catch (const System::ArgumentException& e)
    {
        // The formatted text has a fixed limit: of 6000 characters, 5119 remain.
        EXPECT_EQ(e.GetMessage().size(), 5119u) << "cut, not overflowed";
    }
}

TEST(Exceptions, KeepTheirInnerException)
{
    try
    {
        try
        {
            throw System::IndexOutOfRangeException("inner");
        }
        catch (...)
        {
            // std::current_exception has to be called inside the handler, while the inner
            // exception is still the one being handled.
            throw System::InvalidOperationException("outer", std::current_exception());
        }
    }
    catch (const System::Exception& e)
    {
        ASSERT_NE(e.GetInnerException(), nullptr);
        EXPECT_EQ(e.GetInnerException()->GetClassName(), "System.IndexOutOfRangeException");
        EXPECT_EQ(e.GetInnerException()->GetMessage(), "inner");
        EXPECT_NE(e.ToString().find("System.InvalidOperationException: outer ---> System.IndexOutOfRangeException: inner"), std::string::npos);
        // The reference e is good only within this handler. Clone gives an object that can be kept
        // longer and that still has the thrown class, although e is typed as the base.
        Ref<System::Exception> kept = e.Clone();
        EXPECT_EQ(kept->GetClassName(), "System.InvalidOperationException");
    }
}
