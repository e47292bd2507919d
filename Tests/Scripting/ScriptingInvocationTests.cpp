/*
 * Exercises calling script methods by name from native code: passing arguments, checking their
 * count, reading results and handling exceptions. Most tests build an invocation on the fixture's
 * probe object, push arguments in parameter order, invoke, and compare the result with what the
 * probe recorded or what was logged. The fixture also counts the exceptions that reach the
 * unhandled-exception handler, so a test can tell logging apart from reporting.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "ScriptingTestSupport.h"

namespace
{
class ScriptingInvocations : public ScriptManagerTest
{
protected:
    void SetUp() override
    {
        ScriptManagerTest::SetUp();
        // A new probe for each test, so its call count and its record of seen arguments start
        // afresh.
        m_Probe = scripting::MakeRef<Game::Probe>();
        // The handler is a static function, so the fixture is passed along as its context to reach
        // the counter. TearDown removes the same pair; a handler left behind would write to a
        // destroyed fixture.
        scripting::AddUnhandledExceptionHandler(&CountUnhandled, this);
    }
    void TearDown() override
    {
        scripting::RemoveUnhandledExceptionHandler(&CountUnhandled, this);
        // Two of the tests end with reporting switched off, so it is turned on again for whatever
        // runs next.
        SetReportUnhandledScriptExceptions(true);
        ScriptManagerTest::TearDown();
    }
    static void CountUnhandled(std::exception_ptr, void* self) { ++static_cast<ScriptingInvocations*>(self)->m_Unhandled; }

    scripting::Ref<Game::Probe> m_Probe;
    int m_Unhandled = 0;
};

TEST_F(ScriptingInvocations, EveryArgumentKindArrivesIntact)
{
    ScriptingInvocation invocation(m_Probe.Get(), "TakeAll");
    Game::Vec vec{1.5f, -2.0f};
    scripting::Ref<scripting::Array<int32_t>> array = scripting::Array<int32_t>::New(3);
    InvocationArguments& arguments = invocation.Arguments();
    arguments.PushBool(true);
    arguments.PushInt(-7);
    arguments.PushFloat(0.25f);
    arguments.PushString(std::string("text"));
    arguments.PushObject(m_Probe.Get());
    // The address of the local is pushed, not a copy, so vec has to stay alive until the call is
    // over.
    arguments.PushValuePointer(scripting::ClassOf<Game::Vec>(), &vec);
    arguments.PushArray(array.Get());
    // This value needs more than 32 bits; it is 78187493530 in decimal, the last number in the
    // expected text, so a shortened pointer would show up there.
    arguments.PushPointer(reinterpret_cast<const void*>(0x123456789A));
    const InvocationArgumentKind kinds[] = {kInvocationArgumentBool,   kInvocationArgumentInt,          kInvocationArgumentFloat,
                                            kInvocationArgumentString, kInvocationArgumentObject,       kInvocationArgumentValuePointer,
                                            kInvocationArgumentArray,  kInvocationArgumentPointer};
    ASSERT_EQ(arguments.Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(arguments.GetKind(i), kinds[i]);
    EXPECT_TRUE(invocation.HasMatchingArgumentCount());
    invocation.Invoke();
    ASSERT_EQ(m_Probe->seen.size(), 1u);
    // One entry holds all eight arguments in the order pushed: the probe passed to itself reads
    // "self", and the array made with three elements reads "3".
    EXPECT_EQ(m_Probe->seen[0], "1 -7 0.25 text self 1.5,-2.0 3 78187493530");

    // A pointer-sized value after two 32-bit values.
    ScriptingInvocation sum(m_Probe.Get(), "Sum");
    sum.Arguments().PushInt(2);
    sum.Arguments().PushInt(-3);
    // Cut to its low 32 bits, this would arrive as 4660, which the text compared below would
    // reveal.
    sum.Arguments().PushPointer(reinterpret_cast<const void*>(0x7FFF00001234));
    scripting::Value result = sum.Invoke();
    // 2 + -3 gives -1; the pointer takes no part in the sum and is checked through the probe's
    // second record.
    EXPECT_EQ(result.GetRawInteger(), -1);
    EXPECT_EQ(m_Probe->seen[1], "2 -3 " + std::to_string(0x7FFF00001234LL));
}

TEST_F(ScriptingInvocations, ByReferenceValuesComeBack)
{
    // Built from the class instead of an object, so there is no instance to call on.
    ScriptingInvocation invocation(scripting::ClassOf<Game::Probe>(), "Double");
    Game::Vec vec{1.0f, 3.0f};
    invocation.Arguments().PushValuePointer(scripting::ClassOf<Game::Vec>(), &vec);
    invocation.Invoke();
    // The method works on the caller's own vec through the pushed pointer: 1 becomes 2 and 3
    // becomes 6.
    EXPECT_EQ(vec.x, 2.0f);
    EXPECT_EQ(vec.y, 6.0f);
}

TEST_F(ScriptingInvocations, ArgumentCountsThatDoNotMatchAreRefused)
{
    LogCapture log;
    ScriptingInvocation two(m_Probe.Get(), "TwoArguments");
    two.Arguments().PushInt(1);
    EXPECT_FALSE(two.HasMatchingArgumentCount());
    // With one argument for two parameters, this form gives null silently, while the plain Invoke
    // below gives null and logs a message. Neither runs the method, so calls stays 0, and a
    // refused call is not an exception, so that stays empty too.
    EXPECT_TRUE(two.InvokeIfArgumentsMatch().IsNull());
    EXPECT_TRUE(log.entries.empty());
    std::exception_ptr exception;
    EXPECT_TRUE(two.Invoke(exception).IsNull());
    EXPECT_FALSE(exception);
    EXPECT_EQ(m_Probe->calls, 0);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Failed to call method 'Game.Probe.TwoArguments': it takes 2 arguments, 1 were given.");

    // Truncated to the method, extra arguments are dropped before the call.
    ScriptingInvocation none(m_Probe.Get(), "NoArguments");
    none.Arguments().PushInt(1);
    none.Arguments().PushFloat(2.0f);
    none.Arguments().PushString("three");
    none.Arguments().TruncateToMethod(none.method);
    EXPECT_EQ(none.Arguments().Count(), 0);
    EXPECT_EQ(none.Invoke().GetRawInteger(), 1);

    // Arguments beyond the method's parameters are left unread; the call takes the first ones.
    ScriptingInvocation extra(m_Probe.Get(), "TwoArguments");
    extra.Arguments().PushInt(10);
    extra.Arguments().PushInt(20);
    extra.Arguments().PushString("unread");
    EXPECT_EQ(extra.Invoke().GetRawInteger(), 32);
    // Still the single message from the refused call above: too few arguments are logged, surplus
    // ones are not.
    EXPECT_EQ(log.entries.size(), 1u);

    // No more than ten arguments are kept.
    ScriptingInvocation many(m_Probe.Get(), "NoArguments");
    for (int i = 0; i < 12; ++i)
        many.Arguments().PushInt(i);
    EXPECT_EQ(many.Arguments().Count(), InvocationArguments::kMaxArguments);

    // A class that cannot be found leaves the method null, and invoking it then gives null instead
    // of crashing.
    ScriptingInvocationNoArgs missing("QuarnEngine.dll", "QuarnEngine", "Nowhere", "Run");
    EXPECT_EQ(missing.method, nullptr);
    EXPECT_TRUE(missing.Invoke().IsNull());
}

TEST_F(ScriptingInvocations, ExceptionsAreCaughtStoredAndLoggedAsAsked)
{
    struct Case
    {
        bool logException;
        bool reportUnhandled;
        size_t logged;
        int unhandled;
    };
    // The two switches act independently: the first decides the log entry, the second the handler
    // call. With {true, false}, the exception is logged once and the handler is not called.
    const Case cases[] = {
        {true, true, 1, 1},
        {true, false, 1, 0},
        {false, true, 0, 1},
        {false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The counter belongs to the fixture and would add up over the cases, so each one starts
        // from zero; the log capture is likewise new on each pass.
        m_Unhandled = 0;
        SetReportUnhandledScriptExceptions(c.reportUnhandled);
        LogCapture log;
        ScriptingInvocation invocation(m_Probe.Get(), "Fail");
        invocation.logException = c.logException;
        invocation.logInstanceID = 77;
        invocation.Arguments().PushString("broken");
        std::exception_ptr exception;
        scripting::Value result;
        EXPECT_NO_THROW(result = invocation.Invoke(exception));
        EXPECT_TRUE(result.IsNull());
        ASSERT_TRUE(exception);
        // The same exception is handed out twice, through the out parameter and in the
        // invocation's own member, whatever the switches say.
        EXPECT_EQ(invocation.exception, exception);
        EXPECT_EQ(scripting::DescribeException(exception).message, "broken");
        EXPECT_EQ(log.Count("System.ArgumentException: broken"), c.logged) << c.logException;
        for (const LogCapture::Entry& entry : log.entries)
            EXPECT_EQ(entry.type, kLogTypeException);
        EXPECT_EQ(m_Unhandled, c.unhandled);
    }
}

TEST_F(ScriptingInvocations, TheRuntimeCallAnswersAndKeepsExceptionsWithoutReportingThem)
{
    // These methods are looked up and called directly, without an invocation object to hold
    // arguments or logging options.
    const scripting::ScriptMethod* sum = m_Probe->GetClass()->FindMethod("Sum", -1);
    const scripting::ScriptMethod* fail = m_Probe->GetClass()->FindMethod("Fail", -1);
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(fail, nullptr);
    LogCapture log;
    std::exception_ptr exception;
    scripting::Value arguments[3] = {scripting::Value(int32_t(4)), scripting::Value(int32_t(5)), scripting::Value(int64_t(0))};
    EXPECT_EQ(InvokeScriptMethod(sum, m_Probe.Get(), arguments, 3, exception).GetRawInteger(), 9);
    EXPECT_FALSE(exception);

    scripting::Value message[1] = {NewManagedString("broken")};
    EXPECT_TRUE(InvokeScriptMethod(fail, m_Probe.Get(), message, 1, exception).IsNull());
    ASSERT_TRUE(exception);
    EXPECT_EQ(scripting::DescribeException(exception).message, "broken");
    EXPECT_TRUE(log.entries.empty()) << "the caller reports the exception, not the call itself";
    // Reporting has not been switched off in this test, so a count of zero shows that the direct
    // call bypasses the handler.
    EXPECT_EQ(m_Unhandled, 0);

    // The variable still holds the "broken" exception from the call before, so finding it empty
    // afterwards shows that even a call with a null method clears it.
    EXPECT_TRUE(InvokeScriptMethod(nullptr, m_Probe.Get(), nullptr, 0, exception).IsNull());
    EXPECT_FALSE(exception);
}

TEST_F(ScriptingInvocations, CheckedFormsAndWrapperArguments)
{
    ScriptingInvocationNoArgs ready(m_Probe.Get(), "IsReady");
    EXPECT_TRUE(ready.InvokeCheckedBoolean());
    EXPECT_TRUE(ready.HasMatchingArgumentCount());

    SetReportUnhandledScriptExceptions(false);
    ScriptingInvocation failing(m_Probe.Get(), "Fail");
    failing.logException = false;
    failing.Arguments().PushString("x");
    // False is also the answer when the method throws, so the stored exception is what tells a
    // failed call from a method that returned false.
    EXPECT_FALSE(failing.InvokeCheckedBoolean());
    EXPECT_TRUE(failing.exception);
}
}
