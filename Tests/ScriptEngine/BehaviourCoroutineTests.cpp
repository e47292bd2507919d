// Behaviours and coroutines through the script API: delayed calls by name, where each yielded value
// resumes its coroutine, and the handles' release of their native records.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "BehaviourSceneTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Player/AsyncOperation.h"
#include "Runtime/Player/AsyncOperationHandles.h"
#include "Runtime/Web/WWW.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Tests/Support/LoopbackHttpServer.h"

using scripting::IEnumerator;
using scripting::Ref;
using scripting::Value;

namespace ScriptEngineTests
{
// Starts YieldOnce with the pending value from its Update when asked to.
class Stepper : public QuarnEngine::ScriptBehaviour
{
public:
    void Update()
    {
        if (!startOnUpdate)
            return;
        // Cleared before the start so that the request counts once. Left set, the second Frame of
        // a case would start another YieldOnce and put a second "before" in its trace.
        startOnUpdate = false;
        StartCoroutine("YieldOnce", pending);
    }
    void Ping() { SceneTrace().push_back("Ping"); }
    // Both marks go round the single yield: "before" is written while the coroutine is being
    // started, "after" when whatever it yielded lets it go on. Where "after" lands in the trace
    // therefore shows when the value resumed it.
    Ref<IEnumerator> YieldOnce(Value value)
    {
        SceneTrace().push_back("before");
        co_yield value;
        SceneTrace().push_back("after");
    }
    Ref<IEnumerator> OneFrame()
    {
        co_yield nullptr;
        SceneTrace().push_back("one frame done");
    }
    // The mark comes before the yield, so starting this records one tick at once and a resumed
    // frame adds one more. Counts of "tick" in the tests include that first one.
    Ref<IEnumerator> Forever()
    {
        for (;;)
        {
            SceneTrace().push_back("tick");
            co_yield nullptr;
        }
    }
    // Yields nothing; the co_return is what makes this a coroutine. Its whole body runs during
    // StartCoroutine, so the trace has the argument without a frame having passed.
    Ref<IEnumerator> TakeArgument(Value argument)
    {
        SceneTrace().push_back(argument.IsNull() ? "argument null" : "argument " + argument.ToString());
        co_return;
    }

    bool startOnUpdate = false;
    Value pending;
};
} // namespace ScriptEngineTests

// The tests start, stop and invoke these methods by string, so the strings here and those in the
// calls have to agree. A new coroutine that is to be started by name needs an entry too.
SCRIPT_REGISTER_CLASS(ScriptEngineTests::Stepper, "QuarnEngineTests.dll", "ScriptEngineTests", "Stepper")
{
    using ScriptEngineTests::Stepper;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Stepper::Update>("Update");
    c.Method<&Stepper::Ping>("Ping");
    c.Method<&Stepper::YieldOnce>("YieldOnce");
    c.Method<&Stepper::OneFrame>("OneFrame");
    c.Method<&Stepper::Forever>("Forever");
    c.Method<&Stepper::TakeArgument>("TakeArgument");
}

namespace
{
using ScriptEngineTests::Stepper;
using Trace = std::vector<std::string>;

class CoroutineApi : public BehaviourSceneTest
{
};

// A native operation that is done from the start.
class FinishedOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
};

// A native operation that finishes when the test says so, as the loader finishes one.
class PendingOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0f : 0.5f; }
    // The flag is set before the completion runs, because the waiting coroutine is resumed inside
    // InvokeCompletion and anything asking IsDone from there has to see true. With no callback
    // registered, the call just leaves the operation done.
    void Finish()
    {
        m_Done = true;
        InvokeCompletion();
    }

private:
    bool m_Done = false;
};

// A script object for the operation, holding a reference of its own.
Value WrapPending(PendingOperation* operation)
{
    // The wrapper takes over one reference and gives it up when the script object goes. Without
    // this Retain it would take the one that came with new, which the test still needs for its
    // last count and its own Release. A new operation thus stands at 2 once wrapped.
    operation->Retain();
    return Value(WrapAsyncOperation(operation, scripting::ClassOf<QuarnEngine::AsyncOperation>()));
}

// Compared with the log, so it has to stay the wording the runtime writes. The check for one entry
// pins that wording; the checks for zero entries would pass with any other text.
constexpr const char* kOperationYieldedTwice =
    "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.";

// Matches whole entries, and the total runs from the last clear of the trace. A test that does not
// clear between two steps therefore sees 1 and then 2, not 1 and 1.
size_t CountInTrace(const std::string& entry)
{
    return static_cast<size_t>(std::count(SceneTrace().begin(), SceneTrace().end(), entry));
}

TEST_F(CoroutineApi, EachYieldedValueResumesAtItsPointOfTheFrame)
{
    // The marks F1 and F1-render bracket a frame's updates and its rendering. "before" follows F1
    // because the coroutine is started from Update, and the place of "after" tells the three lists
    // apart: in the next frame's updates, at once, or between this frame's rendering and the next
    // frame.
    const Trace nextFrame = {"F1", "before", "F1-render", "F2", "after", "F2-render"};
    const Trace sameFrame = {"F1", "before", "after", "F1-render", "F2", "F2-render"};
    const Trace afterRendering = {"F1", "before", "F1-render", "after", "F2", "F2-render"};
    struct Case
    {
        const char* what;
        // A function rather than a ready value, so the value is built when its case runs. The
        // finished coroutine needs this, as it has to run on the stepper of that case.
        std::function<Value(Stepper&)> yielded;
        Trace expected;
    };
    const Case cases[] = {
        {"null", [](Stepper&) { return Value(); }, nextFrame},
        {"an unrelated object", [](Stepper&) { return Value(scripting::MakeRef<Stepper>()); }, nextFrame},
        {"a number", [](Stepper&) { return Value(int32_t{3}); }, nextFrame},
        {"WaitForSeconds(0)", [](Stepper&) { return Value(scripting::MakeRef<QuarnEngine::WaitForSeconds>(0.0f)); }, nextFrame},
        {"WaitForEndOfFrame", [](Stepper&) { return Value(scripting::MakeRef<QuarnEngine::WaitForEndOfFrame>()); }, afterRendering},
        {"a done operation",
         [](Stepper&) { return Value(WrapAsyncOperation(new FinishedOperation(), scripting::ClassOf<QuarnEngine::AsyncOperation>())); },
         nextFrame},
        {"a finished coroutine",
         [this](Stepper& stepper) {
             // OneFrame ends in the Frame below, so the handle returned belongs to a coroutine
             // that is already over. There is nothing left to wait for, and YieldOnce is expected
             // to go straight on from "before" to "after" in the same frame.
             Ref<QuarnEngine::Coroutine> handle = stepper.StartCoroutine("OneFrame");
             EXPECT_TRUE(handle);
             Frame();
             EXPECT_EQ(CountInTrace("one frame done"), 1u);
             return Value(handle);
         },
         sameFrame},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto stepper = AddBehaviour<Stepper>("stepper");
        ASSERT_TRUE(stepper);
        stepper->pending = c.yielded(*stepper);
        // This has to come after the value is built: the finished coroutine runs a frame of its
        // own, which leaves marks and advances the number. Clearing both makes the next frame F1
        // for all cases.
        SceneTrace().clear();
        m_FrameNumber = 0;
        // Started through Update and not directly, since a direct call would write "before" ahead
        // of F1 and match none of the expected lists.
        stepper->startOnUpdate = true;
        Frame();
        Frame();
        EXPECT_EQ(SceneTrace(), c.expected);
        // Leaves no running coroutine and no yielded value on this stepper before the next case
        // adds another to the same scene.
        stepper->StopAllCoroutines();
        stepper->pending = Value();
    }
}

TEST_F(CoroutineApi, AYieldedOperationResumesItsCoroutineWhenItCompletes)
{
    auto* operation = new PendingOperation();
    {
        Value handle = WrapPending(operation);
        // Two here: one reference from new, which the test keeps, and one for the script object.
        // The wait brings it to 3. Later checks are written against this number, so they measure
        // just what the waits take and return.
        const int32_t held = operation->GetReferenceCount();
        auto waiting = AddBehaviour<Stepper>("waiting");
        ASSERT_TRUE(waiting->StartCoroutine("YieldOnce", handle));
        // No frame has run yet. StartCoroutine goes as far as the yield, and the yield registers
        // the callback and takes the reference before it returns.
        EXPECT_TRUE(operation->HasCompletionCallback());
        EXPECT_EQ(operation->GetReferenceCount(), held + 1) << "the waiting coroutine holds the operation";
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(CountInTrace("after"), 0u) << "not done: no frame resumes it";

        // Only one coroutine waits for an operation; the next one is told and goes on at the next frame.
        auto second = AddBehaviour<Stepper>("second");
        // The refused coroutine takes neither the callback nor a reference, so the first wait
        // stays as it was. The one "after" seen below comes from this second stepper; the first is
        // still waiting.
        ASSERT_TRUE(second->StartCoroutine("YieldOnce", handle));
        EXPECT_EQ(log.Count(kOperationYieldedTwice), 1u);
        Frame();
        EXPECT_EQ(CountInTrace("after"), 1u);
        EXPECT_EQ(operation->GetReferenceCount(), held + 1);

        // The resume happens inside this call, so the count reaches 2 with no Frame between. The
        // frame that follows shows that the coroutine is not resumed a second time.
        operation->Finish();
        EXPECT_EQ(CountInTrace("after"), 2u) << "the completion resumed the waiting coroutine";
        EXPECT_FALSE(operation->HasCompletionCallback());
        EXPECT_EQ(operation->GetReferenceCount(), held);
        Frame();
        EXPECT_EQ(CountInTrace("after"), 2u);
        EXPECT_EQ(log.Count("Coroutine continue failure"), 0u);
    }
    // The block has ended and the script object went with it, which leaves the reference from new.
    // The Release below gives that one back, so the operation must not be used after it.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}

TEST_F(CoroutineApi, AWaitThatEndsEarlyGivesTheOperationBack)
{
    struct Case
    {
        const char* what;
        // Takes all that a case might act on. Three cases end the wait from the coroutine's side
        // and the last from the operation's side, and the same checks have to hold for both.
        std::function<void(Stepper&, Ref<QuarnEngine::Coroutine>&, PendingOperation&)> end;
    };
    const Case cases[] = {
        {"StopAllCoroutines", [](Stepper& s, Ref<QuarnEngine::Coroutine>&, PendingOperation&) { s.StopAllCoroutines(); }},
        {"StopCoroutine by name", [](Stepper& s, Ref<QuarnEngine::Coroutine>&, PendingOperation&) { s.StopCoroutine("YieldOnce"); }},
        {"StopCoroutine by handle", [](Stepper& s, Ref<QuarnEngine::Coroutine>& h, PendingOperation&) { s.StopCoroutine(h); }},
        {"the loader drops the operation", [](Stepper&, Ref<QuarnEngine::Coroutine>&, PendingOperation& o) { o.CancelCompletion(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* operation = new PendingOperation();
        {
            Value handle = WrapPending(operation);
            const int32_t held = operation->GetReferenceCount();
            auto stepper = AddBehaviour<Stepper>("stepper");
            Ref<QuarnEngine::Coroutine> routine = stepper->StartCoroutine("YieldOnce", handle);
            ASSERT_TRUE(routine);
            ASSERT_TRUE(operation->HasCompletionCallback());
            SceneTrace().clear();
            c.end(*stepper, routine, *operation);
            EXPECT_FALSE(operation->HasCompletionCallback());
            EXPECT_EQ(operation->GetReferenceCount(), held);
            // The operation now finishes with nobody waiting. Had the callback outlived the wait,
            // this call would resume a stopped coroutine and "after" would appear.
            operation->Finish();
            Frame();
            EXPECT_EQ(CountInTrace("after"), 0u);
            // Done by now, the operation sends the next coroutine on to the next frame.
            auto next = AddBehaviour<Stepper>("next");
            next->StartCoroutine("YieldOnce", handle);
            EXPECT_EQ(CountInTrace("after"), 0u);
            Frame();
            EXPECT_EQ(CountInTrace("after"), 1u) << "done by now: the next frame";
        }
        EXPECT_EQ(operation->GetReferenceCount(), 1);
        operation->Release();
        // Yielding the same operation again after its first wait was ended must not count as a
        // second wait.
        EXPECT_EQ(log.Count(kOperationYieldedTwice), 0u);
        EXPECT_EQ(log.Count("Coroutine continue failure"), 0u);
    }
}

namespace
{
// A download from the loopback server that sends its headers and half its body, then the rest once
// the test opens the gate.
LoopbackHttpServer::Reply CoroutineHalfThenRest(const LoopbackHttpServer::Request&)
{
    // The header promises 4 bytes and the first piece brings 2, "ha", so the request cannot be
    // done until "lf" arrives.
    return LoopbackHttpServer::Reply{{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nha", "lf"}, false};
}

// The transfers go on as the display link moves them: a few rounds between frames.
void CoroutinePumpTransfers()
{
    for (int i = 0; i < 3; ++i)
        PumpURLConnections(0.02);
}

// Moves the transfer without running a frame, so the Frame a test calls afterwards is the first to
// find the download done. The limit of 15 seconds turns a transfer that never ends into a failed
// assertion instead of a hang.
bool CoroutinePumpUntilDone(::WWW& request)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!request.IsDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpURLConnections(0.05);
    }
    return true;
}

::WWW& NativeRequest(const Ref<QuarnEngine::WWW>& download) { return *static_cast<::WWW*>(download->handlePtr); }
} // namespace

// A yielded download holds its request and resumes the coroutine in the first frame that finds it done,
// with the data there; frames before that do not resume it.
TEST_F(CoroutineApi, AYieldedDownloadResumesItsCoroutineWhenTheDownloadIsDone)
{
    LoopbackHttpServer server(&CoroutineHalfThenRest);
    // The script object holds the request's one lasting reference, so the native reference taken
    // from it below is valid only while this handle lives.
    Ref<QuarnEngine::WWW> download = QuarnEngine::WWW::New(server.Url("/half"));
    ASSERT_TRUE(download);
    ::WWW& request = NativeRequest(download);
    auto waiting = AddBehaviour<Stepper>("waiting");
    ASSERT_TRUE(waiting->StartCoroutine("YieldOnce", Value(download)));
    EXPECT_EQ(request.GetReferenceCount(), 2) << "the wait holds the request beside its script object";
    // Nine pump rounds spread over three frames give the first half time to arrive while the gate
    // keeps the rest back.
    for (int i = 0; i < 3; ++i)
    {
        CoroutinePumpTransfers();
        Frame();
    }
    EXPECT_FALSE(download->get_isDone());
    EXPECT_EQ(CountInTrace("after"), 0u) << "not done: no frame resumes it";

    server.OpenGate();
    ASSERT_TRUE(CoroutinePumpUntilDone(request));
    Frame();
    EXPECT_EQ(CountInTrace("after"), 1u);
    EXPECT_EQ(download->get_text(), "half");
    EXPECT_EQ(request.GetReferenceCount(), 1) << "the finished wait let go of the request";
    // One more frame, to show that a finished wait is not resumed again.
    Frame();
    EXPECT_EQ(CountInTrace("after"), 1u);
    EXPECT_EQ(log.Count("Coroutine continue failure"), 0u);
}

// Stopping every coroutine of the behaviour, by hand or by deactivating its object, ends the download's
// wait: the request is let go, and the finished download resumes nothing.
TEST_F(CoroutineApi, StoppingTheCoroutinesEndsTheirDownloadWaits)
{
    struct Case
    {
        const char* what;
        std::function<void(Stepper&)> stop;
    };
    const Case cases[] = {
        {"StopAllCoroutines", [](Stepper& s) { s.StopAllCoroutines(); }},
        {"the game object deactivated", [](Stepper& s) { SetSelfActive(s.get_gameObject(), false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because the previous case has already opened the gate of its
        // own server.
        LoopbackHttpServer server(&CoroutineHalfThenRest);
        Ref<QuarnEngine::WWW> download = QuarnEngine::WWW::New(server.Url("/half"));
        ::WWW& request = NativeRequest(download);
        auto stepper = AddBehaviour<Stepper>("stepper");
        ASSERT_TRUE(stepper->StartCoroutine("YieldOnce", Value(download)));
        SceneTrace().clear();
        c.stop(*stepper);
        // Checked before any frame runs: stopping lets go of the request at once, not at the next
        // update.
        EXPECT_EQ(request.GetReferenceCount(), 1) << "the wait went, and its reference with it";
        server.OpenGate();
        ASSERT_TRUE(CoroutinePumpUntilDone(request));
        // The download is done by now, so a wait left behind would show itself in these frames.
        Frame();
        Frame();
        EXPECT_EQ(CountInTrace("after"), 0u);
        EXPECT_EQ(log.Count("Coroutine continue failure"), 0u);
    }
}

TEST_F(CoroutineApi, WaitForFixedUpdateResumesAfterTheNextFixedStep)
{
    auto stepper = AddBehaviour<Stepper>("stepper");
    stepper->StartCoroutine("YieldOnce", Value(scripting::MakeRef<QuarnEngine::WaitForFixedUpdate>()));
    // An ordinary frame does not release this wait; it takes the fixed step below, after which
    // "after" is there without another Frame.
    Frame();
    EXPECT_EQ(CountInTrace("after"), 0u);
    FixedStep();
    EXPECT_EQ(CountInTrace("after"), 1u);
}

TEST_F(CoroutineApi, InvokeRepeatingTakesZeroAsOneCallAndRefusesRatesUpToTheLimit)
{
    auto once = AddBehaviour<Stepper>("once");
    // A rate of zero means no repetition: four frames pass and Ping is recorded once.
    once->InvokeRepeating("Ping", 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(CountInTrace("Ping"), 1u);

    auto refused = AddBehaviour<Stepper>("refused");
    try
    {
        refused->InvokeRepeating("Ping", 0.0f, 0.00001f);
        // Reached only if no exception came. The try block is used because the message is checked
        // as well as the type.
        ADD_FAILURE() << "a rate of 0.00001 was taken";
    }
    catch (const QuarnEngine::QuarnException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Invoke repeat rate has to be larger than 0.00001F)");
    }
    // Drops the Ping left by the first behaviour, which would otherwise be counted against the
    // refused one.
    SceneTrace().clear();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(CountInTrace("Ping"), 0u) << "nothing was scheduled";

    auto repeating = AddBehaviour<Stepper>("repeating");
    // Just above the limit, so it is accepted. The interval is far shorter than a frame, and the
    // check is for at least 3 calls in three frames because the number made within one frame is
    // left open.
    repeating->InvokeRepeating("Ping", 0.0f, 0.0000101f);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_GE(CountInTrace("Ping"), 3u);
    repeating->CancelInvoke("Ping");
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(CountInTrace("Ping"), 0u);
}

TEST_F(CoroutineApi, InvokeCallsOnceAfterTheDelay)
{
    auto stepper = AddBehaviour<Stepper>("stepper");
    // The check relies on the frame step: 0.25 must lie beyond two frames and within four. With a
    // step of 0.1, for example, 0.2 has passed after two frames and 0.4 after four. The count of
    // exactly 1 also shows that the call does not repeat.
    stepper->Invoke("Ping", 0.25f);
    Frame();
    Frame();
    EXPECT_EQ(CountInTrace("Ping"), 0u);
    Frame();
    Frame();
    EXPECT_EQ(CountInTrace("Ping"), 1u);
}

TEST_F(CoroutineApi, StartAndStopByName)
{
    auto stepper = AddBehaviour<Stepper>("stepper");
    // Stopping a name that nothing runs under is allowed and does nothing, unlike stopping an
    // empty handle, which throws.
    EXPECT_NO_THROW(stepper->StopCoroutine("NothingRunsThis"));

    // Started without an argument, the method receives a null Value. Both starts finish on the
    // spot, so the trace has them in call order with no frame run.
    stepper->StartCoroutine("TakeArgument");
    stepper->StartCoroutine("TakeArgument", Value(int32_t{7}));
    EXPECT_EQ(SceneTrace(), (Trace{"argument null", "argument 7"}));

    Ref<QuarnEngine::Coroutine> handle = stepper->StartCoroutine("Forever");
    ASSERT_TRUE(handle);
    Frame();
    stepper->StopCoroutine("Forever");
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(CountInTrace("tick"), 0u);
}

TEST_F(CoroutineApi, StopByRoutineAndByHandle)
{
    auto stepper = AddBehaviour<Stepper>("stepper");
    Ref<IEnumerator> routine = stepper->Forever();
    // Keeping the enumerator lets it be stopped later by the same object. The second Forever below
    // has an enumerator of its own, so stopping one must leave the other running.
    ASSERT_TRUE(stepper->StartCoroutine(routine));
    Ref<QuarnEngine::Coroutine> handle = stepper->StartCoroutine("Forever");
    ASSERT_TRUE(handle);
    Frame();
    // Two coroutines with two ticks each, one from the start and one from the frame. After the
    // first stop a frame gives 1 tick, and after the second none.
    EXPECT_EQ(CountInTrace("tick"), 4u);
    stepper->StopCoroutine(routine);
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(CountInTrace("tick"), 1u);
    stepper->StopCoroutine(handle);
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(CountInTrace("tick"), 0u);

    // The empty references are typed, which selects the overload under test. An empty routine is a
    // caller's error and throws, whereas a start on an inactive object logs and returns an empty
    // handle.
    EXPECT_THROW(stepper->StartCoroutine(Ref<IEnumerator>()), System::NullReferenceException);
    EXPECT_THROW(stepper->StopCoroutine(Ref<QuarnEngine::Coroutine>()), System::NullReferenceException);
}

TEST_F(CoroutineApi, AStartOnAnInactiveGameObjectLogsAndGivesNull)
{
    auto stepper = AddBehaviour<Stepper>("sleeper");
    SetSelfActive(stepper->get_gameObject(), false);
    // Fails without throwing, so callers have to check the handle. The message names both the
    // method and the game object.
    EXPECT_FALSE(stepper->StartCoroutine("Forever"));
    EXPECT_EQ(log.Count("Coroutine 'Forever' couldn't be started because the the game object 'sleeper' is inactive!"), 1u);
}

TEST_F(CoroutineApi, TheEnabledFlagGoesThroughTheBehaviour)
{
    auto stepper = AddBehaviour<Stepper>("stepper");
    EXPECT_TRUE(stepper->get_enabled());
    EXPECT_TRUE(stepper->get_isActiveAndEnabled());
    // The game object stays active here; the behaviour's own flag alone is enough to make
    // get_isActiveAndEnabled false.
    stepper->set_enabled(false);
    EXPECT_FALSE(stepper->get_enabled());
    EXPECT_FALSE(stepper->get_isActiveAndEnabled());
    // Arms the stepper so that an Update, if one came, would start YieldOnce and leave "before" in
    // the trace. Without this the check would pass whether Update ran or not.
    stepper->startOnUpdate = true;
    stepper->pending = Value();
    Frame();
    EXPECT_EQ(CountInTrace("before"), 0u) << "a disabled behaviour gets no Update";
}

TEST_F(CoroutineApi, HandlesGiveBackTheirNativeRecords)
{
    auto* operation = new FinishedOperation();
    // Keeps the operation alive past the script object, so its count can still be read after the
    // block.
    operation->Retain();
    {
        Ref<scripting::ScriptObject> wrapped = WrapAsyncOperation(operation, scripting::ClassOf<QuarnEngine::AsyncOperation>());
        // A second reference to the same script object, not a second wrapper, which is why the
        // native count below is 2 and not 3.
        auto handle = scripting::RefCast<QuarnEngine::AsyncOperation>(wrapped);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(handle->get_isDone());
        EXPECT_EQ(handle->get_progress(), 1.0f);
        EXPECT_EQ(operation->GetReferenceCount(), 2);
    }
    EXPECT_EQ(operation->GetReferenceCount(), 1) << "the script object's reference went with it";
    operation->Release();

    // Made directly and not by wrapping, so there is no native operation behind it. Asking it
    // anything has to throw and not read through a null pointer.
    auto unfilled = scripting::MakeRef<QuarnEngine::AsyncOperation>();
    try
    {
        unfilled->get_isDone();
        ADD_FAILURE() << "an operation without native object answered";
    }
    catch (const System::NullReferenceException& e)
    {
        EXPECT_EQ(e.GetMessage(), "GetRef");
    }
    unfilled = nullptr; // nothing to give back, nothing reported
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(CoroutineApi, PrintLogsLikeDebugLog)
{
    QuarnEngine::ScriptBehaviour::print(Value(int32_t{42}));
    // A null value still makes an entry, with the text "Null", so two calls give two entries.
    QuarnEngine::ScriptBehaviour::print(Value());
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].message, "42");
    EXPECT_EQ(log.entries[0].type, 3);
    EXPECT_EQ(log.entries[1].message, "Null");
}
} // namespace
