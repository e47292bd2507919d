/*
 * Exercises the script runtime's coroutines and delegates. Coroutines are functions returning
 * Ref<IEnumerator>; the tests step them with MoveNext, read Current, and count live locals to see
 * when a body starts and ends. Delegates are combined and removed as ordered call lists, and their
 * calls append to a log vector that is then compared. Both are also reached by name through the
 * registry, which for Listener needs the registration between the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Tests/ScriptRuntime/SampleClasses.h"

using namespace scripting;
using namespace sample;

namespace
{
// Counts its live instances in the caller's int: up on construction, down on destruction. A count
// of 1 means that the coroutine frame holding the guard still exists.
struct Counted
{
    explicit Counted(int& count) : count(count) { ++count; }
    ~Counted() { --count; }
    int& count;
};

// Yields 0 to limit - 1 and then a string, so a limit of 3 gives 0, 1, 2, done. The coroutine
// keeps alive by reference, so the int must outlive the routine; the tests declare it first.
Ref<IEnumerator> CountTo(int limit, int& alive)
{
    Counted guard(alive);
    for (int i = 0; i < limit; ++i)
        co_yield i;
    co_yield std::string("done");
}

Ref<IEnumerator> FailsAfterOne()
{
    co_yield 1;
    throw System::InvalidOperationException("broken step");
}
} // namespace

TEST(Coroutines, StepToTheEnd)
{
    int alive = 0;
    Ref<IEnumerator> routine = CountTo(3, alive);
    EXPECT_EQ(alive, 0) << "the body starts at the first MoveNext";
    std::vector<std::string> seen;
    while (routine->MoveNext())
        seen.push_back(routine->Current().ToString());
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "done"}));
    EXPECT_EQ(alive, 0) << "locals are gone once the body ended";
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_TRUE(routine->Current().IsNull());
    EXPECT_THROW(routine->Reset(), System::NotSupportedException);
}

TEST(Coroutines, DisposeEndsEarlyAndExceptionsLeaveThroughMoveNext)
{
    int alive = 0;
    Ref<IEnumerator> routine = CountTo(10, alive);
    ASSERT_TRUE(routine->MoveNext());
    EXPECT_EQ(alive, 1);
    // The body is suspended at its first co_yield inside the loop, so the guard can only go
    // because Dispose destroys the frame.
    routine->Dispose();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(routine->MoveNext());

    Ref<IEnumerator> failing = FailsAfterOne();
    EXPECT_TRUE(failing->MoveNext());
    EXPECT_THROW(failing->MoveNext(), System::InvalidOperationException);
    EXPECT_FALSE(failing->MoveNext()) << "a failed coroutine is over";
}

TEST(Coroutines, MemberCoroutineKeepsItsObjectAndIsInvokedByName)
{
    // The counter is static and other tests may have raised it, so the checks compare with this
    // starting value.
    int destroyed = Animal::s_Destroyed;
    Ref<IEnumerator> walk;
    {
        auto dog = MakeRef<Dog>();
        Value result = ClassOf<Dog>()->FindMethod("Walk")->Invoke(dog.Get(), {Value(int32_t(2))});
        walk = Unbox<Ref<IEnumerator>>(result);
    }
    ASSERT_TRUE(walk);
    EXPECT_EQ(Animal::s_Destroyed, destroyed) << "the running coroutine holds its object";
    EXPECT_TRUE(walk->MoveNext());
    EXPECT_EQ(Unbox<int32_t>(walk->Current()), 1);
    EXPECT_TRUE(walk->MoveNext());
    EXPECT_FALSE(walk->MoveNext());
    // walk still refers to the ended coroutine here, so the object is let go when the body ends,
    // not when the last reference to the routine goes.
    EXPECT_EQ(Animal::s_Destroyed, destroyed + 1) << "and lets it go at its end";

    // Through the interface's registered methods, as the engine steps a coroutine by name.
    int alive = 0;
    Ref<IEnumerator> counted = CountTo(1, alive);
    const ScriptMethod* moveNext = ClassOf<IEnumerator>()->FindMethod("MoveNext");
    EXPECT_TRUE(Unbox<bool>(moveNext->Invoke(counted.GetObject(), {})));
    EXPECT_EQ(Unbox<int32_t>(ClassOf<IEnumerator>()->GetProperty("Current")->GetValue(counted.GetObject())), 0);
}

namespace
{
class Listener : public ScriptObject
{
public:
    explicit Listener(std::string name = std::string()) : name(std::move(name)) {}
    void OnEvent(int value) { log->push_back(name + std::to_string(value)); }
    std::string name;
    // Must point to a vector before OnEvent runs. The listener made without a name further down
    // never gets one, because binding it throws before any call.
    std::vector<std::string>* log = nullptr;
};
using Handler = Delegate<void(int)>;

// Invokes handler on an emptied log and returns a copy of what was written. A null handler is an
// empty call list and gives an empty result. log has to be the vector the listeners point to.
std::vector<std::string> Calls(const Ref<Handler>& handler, int value, std::vector<std::string>& log)
{
    log.clear();
    if (handler)
        handler->Invoke(value);
    return log;
}
} // namespace

SCRIPT_REGISTER_CLASS(Listener, "Sample.dll", "Sample", "Listener")
{
    c.Method<&Listener::OnEvent>("OnEvent");
}

TEST(Delegates, CombineAndRemoveInOrder)
{
    std::vector<std::string> log;
    auto a = MakeRef<Listener>("a");
    auto b = MakeRef<Listener>("b");
    auto c = MakeRef<Listener>("c");
    for (Listener* listener : {a.Get(), b.Get(), c.Get()})
        listener->log = &log;
    Ref<Handler> ha = Handler::Bind<&Listener::OnEvent>(a.Get());
    Ref<Handler> hb = Handler::Bind<&Listener::OnEvent>(b.Get());
    Ref<Handler> hc = Handler::FromMethod(c, ClassOf<Listener>()->FindMethod("OnEvent"));

    Ref<Handler> all = Handler::Combine(Handler::Combine(Handler::Combine(ha, hb), hc), hb);
    EXPECT_EQ(Calls(all, 1, log), (std::vector<std::string>{"a1", "b1", "c1", "b1"}));
    EXPECT_EQ(all->GetTarget(), b.Get()) << "target of the part combined last";

    struct Case
    {
        Ref<Handler> removed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {hb, {"a2", "b2", "c2"}},                            // the last occurrence goes
        {Handler::Combine(hb, hc), {"a2", "b2"}},            // a run of calls goes as a whole
        {Handler::Combine(hc, hb), {"a2", "b2"}},
        {Handler::Combine(ha, hc), {"a2", "b2", "c2", "b2"}}, // not a contiguous run: nothing goes
        {Handler::Bind<&Listener::OnEvent>(a.Get()), {"b2", "c2", "b2"}}, // equal by target and method
        {nullptr, {"a2", "b2", "c2", "b2"}},
    };
    // Each case starts from the same list, which works only because Remove leaves the delegate it
    // is given as it was.
    for (const Case& c : cases)
        EXPECT_EQ(Calls(Handler::Remove(all, c.removed), 2, log), c.expected);

    EXPECT_EQ(Handler::Remove(ha, ha), nullptr) << "nothing left gives null";
    EXPECT_EQ(Handler::Combine(nullptr, ha), ha);
    EXPECT_TRUE(Handler::Equals(Handler::Combine(ha, hb), Handler::Combine(Handler::Bind<&Listener::OnEvent>(a.Get()), hb)));
    EXPECT_FALSE(Handler::Equals(Handler::Combine(ha, hb), Handler::Combine(hb, ha)));
    EXPECT_TRUE(Handler::Equals(hc, Handler::Bind<&Listener::OnEvent>(c.Get()))) << "reflection and direct binding compare equal";
    EXPECT_EQ(Calls(Handler::RemoveAll(all, hb), 3, log), (std::vector<std::string>{"a3", "c3"}));
}

TEST(Delegates, InvocationRunsTheListAsItWasAndStopsAtAnException)
{
    std::vector<std::string> log;
    Ref<Handler> field;
    Ref<Handler> late = Handler::FromFunction([&](int v) { log.push_back("late" + std::to_string(v)); });
    Ref<Handler> first = Handler::FromFunction([&](int v) {
        // The Combine below builds a new list, and the assignment replaces only what field refers
        // to; the Invoke under way goes on with first and second.
        log.push_back("first" + std::to_string(v));
        field = Handler::Combine(field, late); // subscribing during a raise
    });
    Ref<Handler> second = Handler::FromFunction([&](int v) { log.push_back("second" + std::to_string(v)); });
    field = Handler::Combine(first, second);
    field->Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "second1"}));
    log.clear();
    field->Invoke(2);
    // The second raise runs the list left by the first one: first, second, late. Its own call of
    // first adds another late, which would show only in a third raise.
    EXPECT_EQ(log, (std::vector<std::string>{"first2", "second2", "late2"}));

    Ref<Handler> throwing = Handler::FromFunction([](int) { throw System::ArgumentException("listener failed"); });
    Ref<Handler> chain = Handler::Combine(Handler::Combine(second, throwing), second);
    log.clear();
    EXPECT_THROW(chain->Invoke(3), System::ArgumentException);
    EXPECT_EQ(log, (std::vector<std::string>{"second3"}));
    EXPECT_EQ(Handler::Remove(chain, first), chain) << "a callable equals only its own delegate";

    auto listener = MakeRef<Listener>();
    // Both mismatches are caught at binding, before any call: an int method for a float delegate,
    // and an instance method with no target.
    EXPECT_THROW(Delegate<void(float)>::FromMethod(listener, ClassOf<Listener>()->FindMethod("OnEvent")), System::ArgumentException);
    EXPECT_THROW(Handler::FromMethod(nullptr, ClassOf<Listener>()->FindMethod("OnEvent")), System::ArgumentException);
    EXPECT_NE(ScriptRegistry::Get().FindType("System.MulticastDelegate`2[System.Void,System.Int32]"), nullptr);
}
