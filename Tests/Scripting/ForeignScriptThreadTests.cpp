/*
 * Checks how native threads attach to the script runtime and let go again. Threads started here
 * call the attach and detach functions directly or through a scope object, while latches fix the
 * order in which they do so. The results show four threads attached together with a fifth turned
 * away, nested attachments counted per thread, and a thread already attached by start-up left
 * alone by the scope. Each test sets up the shared script environment first, since attaching needs
 * a live script domain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <latch>

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/ForeignScriptThread.h"
#include "Runtime/Threads/Thread.h"
#include "ScriptingTestSupport.h"

namespace
{
// A thread that attaches, reports on its own latch, waits until released, then detaches.
struct Holder
{
    // Counted down once per thread after the attach attempt, whether or not it succeeded, so a
    // refused thread cannot leave the test waiting forever.
    std::latch* attached = nullptr;
    std::latch* release = nullptr;
    // Written by the thread and read by the test after Join, which is why neither flag needs to be
    // atomic.
    bool result = false;
    bool wasAttached = false;
    Thread thread;

    static void* Run(void* self)
    {
        auto* holder = static_cast<Holder*>(self);
        holder->result = AttachForeignScriptThread(scripting::GetScriptDomain());
        holder->wasAttached = scripting::IsScriptThreadAttached();
        holder->attached->count_down();
        holder->release->wait();
        // A refused attach took nothing, so it must not be paired with a detach.
        if (holder->result)
            DetachForeignScriptThread();
        return nullptr;
    }
};

TEST(ForeignScriptThreads, AFifthThreadIsNotAttached)
{
    EnsureScriptingTestEnvironment();
    std::latch firstFour(4);
    std::latch fifth(1);
    std::latch release(1);
    Holder holders[5];
    for (int i = 0; i < 5; ++i)
    {
        // The first four threads share a latch of four, while the fifth reports alone because it
        // starts later.
        holders[i].attached = i < 4 ? &firstFour : &fifth;
        holders[i].release = &release;
    }
    for (int i = 0; i < 4; ++i)
        holders[i].thread.StartThread(&Holder::Run, &holders[i]);
    // Past this point four attachments are held, as no holder detaches before the release latch
    // opens. The fifth attempt therefore meets a full table every time.
    firstFour.wait();
    holders[4].thread.StartThread(&Holder::Run, &holders[4]);
    fifth.wait();
    // A latch stays open once it reaches zero, so a single count lets all five holders go.
    release.count_down();
    for (Holder& holder : holders)
        holder.thread.Join(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(holders[i].result && holders[i].wasAttached) << i;
    EXPECT_FALSE(holders[4].result);
    EXPECT_FALSE(holders[4].wasAttached);
}

// Runs a body on a thread of its own and waits for it.
void OnThread(const std::function<void()>& body)
{
    // Carries only a pointer to the caller's function. Both live on this stack frame, which
    // outlasts the thread because the join comes before the return.
    struct Context
    {
        const std::function<void()>* body;
    } context{&body};
    Thread thread;
    thread.StartThread([](void* data) -> void* {
        (*static_cast<Context*>(data)->body)();
        return nullptr;
    }, &context);
    thread.Join(false);
}

TEST(ForeignScriptThreads, NestedAttachmentsCountInOneSlot)
{
    EnsureScriptingTestEnvironment();
    OnThread([] {
        // The nesting depth runs 0, 1, 2, 1, 0. A detach at depth 0 returns false both before the
        // first attach and after the last detach, and the thread stays attached while the depth is
        // 1.
        EXPECT_FALSE(DetachForeignScriptThread());
        EXPECT_TRUE(AttachForeignScriptThread(scripting::GetScriptDomain()));
        EXPECT_TRUE(AttachForeignScriptThread(scripting::GetScriptDomain()));
        EXPECT_TRUE(DetachForeignScriptThread());
        EXPECT_TRUE(scripting::IsScriptThreadAttached());
        EXPECT_TRUE(DetachForeignScriptThread());
        EXPECT_FALSE(scripting::IsScriptThreadAttached());
        EXPECT_FALSE(DetachForeignScriptThread());
    });
}

TEST(ForeignScriptThreads, AThreadKeepsItsSlotWhenAnEarlierOneIsFreed)
{
    EnsureScriptingTestEnvironment();
    std::latch firstAttached(1);
    std::latch firstReleased(1);
    std::latch secondAttached(1);
    std::latch firstDetached(1);
    Holder first;
    first.attached = &firstAttached;
    first.release = &firstReleased;
    first.thread.StartThread(&Holder::Run, &first);
    firstAttached.wait();

    bool counts[4] = {};
    struct Second
    {
        std::latch* attached;
        std::latch* firstDetached;
        bool* counts;
    } second{&secondAttached, &firstDetached, counts};
    Thread secondThread;
    secondThread.StartThread([](void* data) -> void* {
        auto* s = static_cast<Second*>(data);
        AttachForeignScriptThread(scripting::GetScriptDomain());
        s->attached->count_down();
        s->firstDetached->wait();
        // The slot before this thread's is free now: attaching again still counts in its own slot.
        s->counts[0] = AttachForeignScriptThread(scripting::GetScriptDomain());
        // The second attach raised the count to 2, so the first detach leaves the thread attached,
        // the next one ends the attachment, and a third finds nothing to undo.
        s->counts[1] = DetachForeignScriptThread() && scripting::IsScriptThreadAttached();
        s->counts[2] = DetachForeignScriptThread() && !scripting::IsScriptThreadAttached();
        s->counts[3] = !DetachForeignScriptThread();
        return nullptr;
    }, &second);
    secondAttached.wait();
    // The first thread must be fully joined before firstDetached opens, otherwise the second could
    // attach again while the earlier slot is still taken.
    firstReleased.count_down();
    first.thread.Join(false);
    firstDetached.count_down();
    secondThread.Join(false);
    for (bool ok : counts)
        EXPECT_TRUE(ok);
}

TEST(ForeignScriptThreads, TheScopeDoesNothingOnTheMainThread)
{
    EnsureScriptingTestEnvironment();
    {
        // The main thread is already attached, so the scope takes nothing. Its destructor must
        // then also leave that attachment in place, which the check after the block confirms.
        ForeignThreadScope scope;
        EXPECT_FALSE(scope.IsAttached());
    }
    EXPECT_TRUE(scripting::IsScriptThreadAttached());
    OnThread([] {
        {
            ForeignThreadScope scope;
            EXPECT_TRUE(scope.IsAttached());
            EXPECT_TRUE(scripting::IsScriptThreadAttached());
        }
        EXPECT_FALSE(scripting::IsScriptThreadAttached());
    });
}
}
