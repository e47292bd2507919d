// Messages plugins send to script objects: delivery by the object's name or path to every script
// component with the method, the texts printed for objects and methods that are not there, the
// conversion of nested arguments, and posts made while a pass delivers.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BehaviourSceneTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/PluginMessageQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PluginMessageDelivery.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace PluginMessageScripts
{
// What the receivers heard, in order: "<component>:<method>(<argument>)".
std::vector<std::string>& PluginHeard()
{
    // The one list is shared by the tests of the program, so the fixture clears it both before and
    // after a test. It has no lock: only the thread that runs the delivery may add to it.
    static std::vector<std::string> heard;
    return heard;
}

// Strings are put in quotes so that an empty text, written as "", can be told from a null
// argument, written as null, and from a number.
std::string PluginDescribe(const scripting::Value& value)
{
    if (value.IsNull())
        return "null";
    if (value.GetKind() == scripting::ValueKind::String)
        return "\"" + value.ToString() + "\"";
    return value.ToString();
}

// Hears "Hit"; what it does besides is set by the test.
class Target : public QuarnEngine::ScriptBehaviour
{
public:
    // The hit is written down before onHit runs, so whatever the callback sets off is heard after
    // it.
    void Hit(scripting::Value argument)
    {
        PluginHeard().push_back(label + ":Hit(" + PluginDescribe(argument) + ")");
        lastArgument = argument;
        // Calling an empty std::function throws, and most tests leave onHit unset.
        if (onHit)
            onHit();
    }
    std::string label = "target";
    scripting::Value lastArgument;
    // The lambdas stored here capture locals of the test body by reference, so a test has to
    // deliver its messages before it returns.
    std::function<void()> onHit;
};

// A script component without a "Hit" method. A message for "Hit" has to pass it by, and an object
// that carries nothing else counts as having no receiver.
class Bystander : public QuarnEngine::ScriptBehaviour
{
public:
    void Other() {}
};
} // namespace PluginMessageScripts

SCRIPT_REGISTER_CLASS(PluginMessageScripts::Target, "QuarnEngineTests.dll", "PluginMessageScripts", "Target")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Messages name the method by this string, not by the C++ identifier, so it has to match the
    // second argument of the posts below.
    c.Method<&PluginMessageScripts::Target::Hit>("Hit");
}

SCRIPT_REGISTER_CLASS(PluginMessageScripts::Bystander, "QuarnEngineTests.dll", "PluginMessageScripts", "Bystander")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PluginMessageScripts::Bystander::Other>("Other");
}

namespace
{
using PluginMessageScripts::PluginHeard;
using PluginMessageScripts::Target;

// Runs each test with the real delivery installed in the player loop's hook and the queue's
// receiver. Both are program-wide, so the fixture saves what was there and puts it back.
class PluginMessages : public BehaviourSceneTest
{
protected:
    void SetUp() override
    {
        BehaviourSceneTest::SetUp();
        PluginHeard().clear();
        // The hook and the receiver are read before the install step below. Read after it, they
        // would be the test's own and TearDown would restore nothing.
        m_SavedHook = GetPlayerLoopHooks().deliverPluginMessages;
        m_SavedReceiver = PluginMessageQueue::GetReceiver();
        InstallPluginMessageDelivery();
    }
    void TearDown() override
    {
        // Messages a test left behind are drained first, while the receiver installed in SetUp is
        // still in place, so they cannot turn up in a later test. The drain may reach a Target, so
        // the heard list is cleared after it, and the base class takes the scene down last.
        GetPluginMessageQueue().DeliverAll();
        PluginMessageQueue::SetReceiver(m_SavedReceiver);
        GetPlayerLoopHooks().deliverPluginMessages = m_SavedHook;
        PluginHeard().clear();
        BehaviourSceneTest::TearDown();
    }

    // The player loop's step, as a frame runs it.
    static void DeliveryStep() { GetPlayerLoopHooks().deliverPluginMessages(); }

    // A script component of the class on the game object.
    template<class T>
    scripting::Ref<T> AddTo(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
    {
        // A script reference is a wrapper, and the component is attached to the native object
        // behind it. The order of the steps counts: the behaviour is told its script class before
        // it is attached and loaded, and its script instance is read only after PostLoad.
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetClassIdentifier(scripting::ClassOf<T>());
        native->AttachComponent(behaviour);
        behaviour->PostLoad(kPostLoadCreated);
        // If the instance were of another class, the dynamic_cast would give null and the caller
        // an empty reference, not one of the wrong type.
        return scripting::Ref<T>(dynamic_cast<T*>(behaviour->GetInstance()));
    }

    // Counts matches that do not overlap, since each search resumes behind the last match. For
    // "ab" in "ab ab" it finds 0, searches on from 2, finds 3 and ends with 2. The text must not
    // be empty, as the search would then never move on.
    size_t PrintedCount(const std::string& text) const
    {
        const std::string printed = log.Printed();
        size_t count = 0;
        for (size_t at = printed.find(text); at != std::string::npos; at = printed.find(text, at + text.size()))
            ++count;
        return count;
    }

    PlayerLoopHooks::Hook m_SavedHook = nullptr;
    PluginMessageReceiver m_SavedReceiver = nullptr;
};

TEST_F(PluginMessages, MessagesReachEveryComponentWithTheMethodInPostingOrderWithinOneFrame)
{
    // The bystander is attached between the two targets, so the delivery has to go on past a
    // component without the method to reach the second one.
    scripting::Ref<QuarnEngine::GameObject> player = Make("Player");
    scripting::Ref<Target> first = AddTo<Target>(player);
    first->label = "first";
    AddTo<PluginMessageScripts::Bystander>(player);
    scripting::Ref<Target> second = AddTo<Target>(player);
    second->label = "second";

    SendMessageToScriptObject("Player", "Hit", "one");
    SendMessageToScriptObject("Player", "Hit", "");
    EXPECT_TRUE(PluginHeard().empty()) << "a post calls no script code";
    DeliveryStep();
    // The message is the outer order and the component the inner one: both targets hear "one"
    // before either hears the empty text. Two messages to two targets make four lines.
    const std::vector<std::string> expected = {"first:Hit(\"one\")", "second:Hit(\"one\")", "first:Hit(\"\")", "second:Hit(\"\")"};
    EXPECT_EQ(PluginHeard(), expected);
    EXPECT_EQ(first->lastArgument.GetKind(), scripting::ValueKind::String) << "an empty text arrives as a string, never null";
    PluginHeard().clear();
    DeliveryStep();
    EXPECT_TRUE(PluginHeard().empty()) << "a message is delivered once";
}

TEST_F(PluginMessages, MissingObjectsAndReceiversArePrintedOnceAndDropped)
{
    // The object exists and has a script component, but that one only offers "Other". This gives
    // the missing receiver case, apart from the missing object case of "Nowhere".
    AddBehaviour<PluginMessageScripts::Bystander>("Player");
    SendMessageToScriptObject("Nowhere", "Hit", "x");
    SendMessageToScriptObject("Player", "Hit", "x");
    SendMessageToScriptObject(nullptr, "Hit", "x");
    DeliveryStep();
    // The second step shows that undeliverable messages are not kept for a retry: a message still
    // in the queue would print its text again and raise the counts below to 2.
    DeliveryStep();
    EXPECT_EQ(PrintedCount("SendMessage: object Nowhere not found!\n"), 1u);
    EXPECT_EQ(PrintedCount("SendMessage: object Player does not have receiver for function Hit!\n"), 1u);
    // The null name is printed as an empty text, which leaves two spaces in a row.
    EXPECT_EQ(PrintedCount("SendMessage: object  not found!\n"), 1u) << "an absent name finds nothing";
    EXPECT_EQ(GetPluginMessageQueue().PendingCount(), 0u);
}

TEST_F(PluginMessages, PathsFindActiveChildrenAndALeadingSlashOnlyRoots)
{
    // At first the only object called "Root" is a child of "Holder", so "/Root" must fail while
    // "Holder/Root" finds it.
    scripting::Ref<QuarnEngine::GameObject> holder = Make("Holder");
    AddTo<Target>(holder)->label = "holder";
    AddTo<Target>(Make("Root", holder))->label = "child Root";
    SendMessageToScriptObject("/Root", "Hit", "a");
    SendMessageToScriptObject("Holder/Root", "Hit", "b");
    DeliveryStep();
    EXPECT_EQ(PrintedCount("SendMessage: object /Root not found!\n"), 1u) << "only a root object answers a leading slash";
    // Now a child and a root share the name "Root". The leading slash has to pick the root one
    // although the child was there first.
    AddTo<Target>(Make("Root"))->label = "root Root";
    SendMessageToScriptObject("/Root", "Hit", "c");
    DeliveryStep();
    // The label "holder" is missing from the list because a path addresses its last part, not the
    // objects it leads through.
    const std::vector<std::string> expected = {"child Root:Hit(\"b\")", "root Root:Hit(\"c\")"};
    EXPECT_EQ(PluginHeard(), expected);
}

TEST_F(PluginMessages, AReceiversOwnPostArrivesInTheSamePassAfterThePendingOnes)
{
    scripting::Ref<Target> target = AddBehaviour<Target>("Player");
    bool answered = false;
    // Only the first hit posts an answer. Without the flag each answer would be a hit that posts
    // the next one, and since such posts are delivered in the same pass, the pass would not end.
    target->onHit = [&answered] {
        if (answered)
            return;
        answered = true;
        SendMessageToScriptObject("Player", "Hit", "answer");
    };
    SendMessageToScriptObject("Player", "Hit", "first");
    SendMessageToScriptObject("Player", "Hit", "second");
    DeliveryStep();
    // The answer is posted while "first" is being delivered, but "second" is already waiting, so
    // the answer queues up behind it. One delivery step covers all three.
    const std::vector<std::string> expected = {"target:Hit(\"first\")", "target:Hit(\"second\")", "target:Hit(\"answer\")"};
    EXPECT_EQ(PluginHeard(), expected);
}

TEST_F(PluginMessages, AReceiverMayWaitForAThreadThatPostsWhichArrivesTheNextFrame)
{
    scripting::Ref<Target> target = AddBehaviour<Target>("Player");
    int hits = 0;
    // Counting the hits lets only the first one start a thread. The threaded message is a hit too
    // and would otherwise start another.
    target->onHit = [&hits] {
        if (hits++ != 0)
            return;
        // The plugin answers on its own thread while the receiver waits for it.
        std::thread plugin([] { SendMessageToScriptObject("Player", "Hit", "from thread"); });
        // The receiver blocks here until the post has returned, so a post must not wait for the
        // running pass to finish, or both threads would wait for each other. The join is also
        // needed because destroying a std::thread that is still joinable ends the program.
        plugin.join();
    };
    SendMessageToScriptObject("Player", "Hit", "main");
    DeliveryStep();
    // A post from another thread is left for the next step even though it was complete before this
    // pass ended. That differs from a receiver's own post, which the same pass still delivers.
    EXPECT_EQ(PluginHeard(), std::vector<std::string>{"target:Hit(\"main\")"});
    DeliveryStep();
    const std::vector<std::string> expected = {"target:Hit(\"main\")", "target:Hit(\"from thread\")"};
    EXPECT_EQ(PluginHeard(), expected);
}

TEST_F(PluginMessages, PostsFromManyThreadsAreEachDeliveredOnceInEachThreadsOrder)
{
    AddBehaviour<Target>("Player");
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::thread> plugins;
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t)
        plugins.emplace_back([t, &go] {
            // The threads wait for the flag so that they start posting at about the same time, not
            // one after the other as they are created.
            while (!go.load())
                std::this_thread::yield();
            // The text is a temporary that is gone once the statement ends, while the delivery
            // comes later, so the post has to keep its own copy.
            for (int i = 0; i < kPerThread; ++i)
                SendMessageToScriptObject("Player", "Hit", (std::to_string(t) + "." + std::to_string(i)).c_str());
        });
    go = true;
    // Frames run while the threads post.
    for (int frame = 0; frame < 20; ++frame)
        DeliveryStep();
    // All threads are joined before the last step, so each post is in the queue by then and one
    // more step is enough to deliver the rest.
    for (std::thread& plugin : plugins)
        plugin.join();
    DeliveryStep();
    // 4 threads with 50 posts each make 200 lines; a lost or doubled message changes the number.
    ASSERT_EQ(PluginHeard().size(), size_t(kThreads * kPerThread));
    // Holds for each thread the index its next message must carry. Threads may mix freely with one
    // another, so only the order within a thread is checked.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : PluginHeard())
    {
        // For the line target:Hit("2.17"), std::stoi starts behind the quote and stops at the dot,
        // giving thread 2; the second call starts behind the dot and stops at the closing quote,
        // giving index 17.
        const size_t open = line.find('"');
        const int thread = std::stoi(line.substr(open + 1));
        const int index = std::stoi(line.substr(line.find('.', open) + 1));
        EXPECT_EQ(index, next[static_cast<size_t>(thread)]++) << line;
    }
}

TEST(PluginMessageValues, ConvertByKindAndStopBelowTenLevels)
{
    PluginMessageValue integer;
    integer.kind = kPluginValueInteger;
    integer.integer = 7;
    PluginMessageValue real;
    real.kind = kPluginValueFloat;
    real.real = 2.5f;
    PluginMessageValue unknown;
    unknown.kind = 9;
    // Bytes that are not UTF-8 are taken as they are.
    const PluginMessageValue bytes = PluginMessageValue::Text(PluginString("\xff\xfe\x80", 3));
    // A default PluginString stands for a text that is not there. It converts to an empty string
    // and not to null.
    const PluginMessageValue absent = PluginMessageValue::Text(PluginString());

    EXPECT_EQ(PluginMessageValueToScriptObject(integer).GetKind(), scripting::ValueKind::Int32);
    EXPECT_EQ(PluginMessageValueToScriptObject(integer).ToInt64(), 7);
    EXPECT_EQ(PluginMessageValueToScriptObject(real).GetKind(), scripting::ValueKind::Float32);
    EXPECT_EQ(PluginMessageValueToScriptObject(real).ToDouble(), 2.5);
    EXPECT_TRUE(PluginMessageValueToScriptObject(unknown).IsNull());
    EXPECT_EQ(PluginMessageValueToScriptObject(bytes).GetKind(), scripting::ValueKind::String);
    EXPECT_EQ(PluginMessageValueToScriptObject(absent).GetString(), "");

    // Twelve lists, one inside the other, with an integer at the bottom.
    PluginMessageValue nested = integer;
    // Each round wraps the value so far: element 0 is the nested value and element 1 a plain
    // integer. The integer sibling shows at each level whether values at that depth still convert.
    for (int level = 0; level < 12; ++level)
    {
        PluginMessageValue list;
        list.kind = kPluginValueList;
        list.list.push_back(nested);
        list.list.push_back(integer);
        nested = list;
    }
    scripting::Value at = PluginMessageValueToScriptObject(nested);
    // The walk follows element 0. The array reached in round d is at depth d and its elements at d
    // + 1, so in round 9 the sibling is at depth 10 and still 7, while in round 10 both elements
    // are at depth 11 and null.
    for (int depth = 1; depth <= 10; ++depth)
    {
        ASSERT_FALSE(at.IsNull()) << depth;
        auto* array = dynamic_cast<scripting::Array<scripting::Value>*>(at.GetObject());
        ASSERT_NE(array, nullptr) << depth;
        ASSERT_EQ(array->Length(), 2) << depth;
        if (depth < 10)
            EXPECT_EQ((*array)[1].ToInt64(), 7) << "a sibling within the limit converts at depth " << depth + 1;
        else
            EXPECT_TRUE((*array)[1].IsNull()) << "a value at depth 11 is null";
        // The element is taken out before the assignment, because "at" refers to the array that
        // holds it, and replacing "at" may release that array.
        const scripting::Value inner = (*array)[0];
        at = inner;
    }
    EXPECT_TRUE(at.IsNull()) << "the list at depth 11 arrives as null";
    // The counter is back at zero: a plain value converts again.
    EXPECT_EQ(PluginMessageValueToScriptObject(integer).ToInt64(), 7);
}
} // namespace
