/*
 * Checks the lock-free building blocks of the job system: the tagged compare-exchange, the stack,
 * the queue and the worker semaphore. Single-threaded tests pin down exact results, such as order
 * and which node comes back. The threaded ones let several threads work on one structure and then
 * count, after joining them, what was lost, doubled or out of order. Nodes are owned by the tests,
 * not by the containers, so they are created before the threads start and stay alive until the
 * last one has finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Jobs/WorkerSemaphore.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
using CompareExchange = bool (*)(TaggedPointer*, TaggedPointer, TaggedPointer);

// One way of doing the exchange; the tests run the same steps for each entry and print the name
// when a check fails.
struct CompareExchangeCase
{
    const char* name;
    CompareExchange function;
};

const CompareExchangeCase kCompareExchanges[] = {
    {"native", &AtomicCompareExchangeTagged},
    {"locked", &AtomicCompareExchangeTaggedLocked},
};
}

TEST(AtomicOps, CompareExchangeSwapsOnlyTheWholeEqualPair)
{
    int a = 0;
    int b = 0;
    for (const CompareExchangeCase& c : kCompareExchanges)
    {
        // The first try has the right pointer but tag 8, the second the right tag but another
        // pointer. Both must fail and leave {&a, 7} untouched; the third matches both halves and
        // replaces both.
        TaggedPointer word{&a, 7};
        EXPECT_FALSE(c.function(&word, TaggedPointer{&a, 8}, TaggedPointer{&b, 9})) << c.name;
        EXPECT_FALSE(c.function(&word, TaggedPointer{&b, 7}, TaggedPointer{&b, 9})) << c.name;
        EXPECT_EQ(word.pointer, &a);
        EXPECT_EQ(word.tag, 7u);
        EXPECT_TRUE(c.function(&word, TaggedPointer{&a, 7}, TaggedPointer{&b, 9})) << c.name;
        EXPECT_EQ(word.pointer, &b);
        EXPECT_EQ(word.tag, 9u);
    }
}

TEST(AtomicOps, CompareExchangeLosesNoIncrementUnderContention)
{
    // 4 threads * 20000 increments must end at tag 80000. An exchange that overwrote another
    // thread's update would leave the total short.
    constexpr int kThreads = 4;
    constexpr int kIncrements = 20000;
    for (const CompareExchangeCase& c : kCompareExchanges)
    {
        TaggedPointer word{nullptr, 0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&word, &c] {
                for (int i = 0; i < kIncrements; ++i)
                {
                    for (;;)
                    {
                        // Loaded anew on each try: the expected pair is passed by value, so a
                        // failed exchange does not hand back the current one, and retrying with
                        // the stale pair would not succeed.
                        TaggedPointer seen = AtomicLoadTagged(&word);
                        // The pointer half mirrors the tag, so a torn update would show as a mismatch.
                        TaggedPointer next{reinterpret_cast<void*>(seen.tag + 1), seen.tag + 1};
                        if (c.function(&word, seen, next))
                            break;
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(word.tag, static_cast<uint64_t>(kThreads * kIncrements)) << c.name;
        EXPECT_EQ(reinterpret_cast<uint64_t>(word.pointer), word.tag) << c.name;
    }
}

namespace
{
// Counts the threads that have the node popped; it is 0 while the node lies on the stack. Popped
// nodes are cast back to this type, so nothing but OwnedNode may be pushed there.
struct OwnedNode : AtomicNode
{
    std::atomic<int> holders{0};
};
}

TEST(AtomicStack, NodesPassBetweenThreadsWithoutBeingHeldTwice)
{
    constexpr int kNodes = 16;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    // Sized once and never grown: the stack keeps the nodes' addresses, and the final count gets
    // an index by subtracting data().
    std::vector<OwnedNode> nodes(kNodes);
    AtomicStack stack;
    for (OwnedNode& node : nodes)
        stack.Push(&node);

    std::atomic<int> doubleHeld{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                // At most 4 * 2 = 8 of the 16 nodes are out at a time. A null from Pop is
                // tolerated all the same.
                OwnedNode* first = static_cast<OwnedNode*>(stack.Pop());
                OwnedNode* second = static_cast<OwnedNode*>(stack.Pop());
                for (OwnedNode* node : {first, second})
                    if (node != nullptr && node->holders.fetch_add(1) != 0)
                        doubleHeld.fetch_add(1);
                // The counts must drop before the nodes go back. After a push another thread may
                // pop the node at once and would see a holder that is already done with it.
                for (OwnedNode* node : {first, second})
                    if (node != nullptr)
                        node->holders.fetch_sub(1);
                // Alternate single pushes and chain pushes.
                if (first != nullptr && second != nullptr && (i & 1) != 0)
                {
                    first->SetNext(second);
                    stack.PushAll(first, second);
                }
                else
                {
                    // Pushing second before first leaves first on top, the order they were popped
                    // in, just as the chain push does.
                    if (second != nullptr)
                        stack.Push(second);
                    if (first != nullptr)
                        stack.Push(first);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(doubleHeld.load(), 0);
    // With the threads joined, the stack must hold each of the 16 nodes once; a lost node shows as
    // 0 and a doubled one as 2.
    std::vector<int> seen(kNodes, 0);
    int count = 0;
    for (AtomicNode* node = stack.PopAll(); node != nullptr; node = node->Next(), ++count)
        ++seen[static_cast<OwnedNode*>(node) - nodes.data()];
    EXPECT_EQ(count, kNodes);
    for (int i = 0; i < kNodes; ++i)
        EXPECT_EQ(seen[i], 1) << i;
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(AtomicStack, PopAllReturnsNewestFirstAndChainsKeepTheirOrder)
{
    AtomicNode a, b, c, d;
    AtomicStack stack;
    stack.Push(&a);
    c.SetNext(&d);
    stack.PushAll(&c, &d); // chain c, d goes on top of a
    stack.Push(&b);
    std::vector<AtomicNode*> order;
    for (AtomicNode* node = stack.PopAll(); node != nullptr; node = node->Next())
        order.push_back(node);
    EXPECT_EQ(order, (std::vector<AtomicNode*>{&b, &c, &d, &a}));
    EXPECT_EQ(stack.Pop(), nullptr);
}

TEST(AtomicQueue, ConsumerReceivesTheDummyCarryingThePayloadInOrder)
{
    AtomicQueueNode dummy, first, second, third;
    AtomicQueue queue(&dummy);
    EXPECT_EQ(queue.Dequeue(), nullptr);

    first.SetPayload(0, &first);
    second.SetPayload(0, &second);
    third.SetPayload(0, &third);
    queue.Enqueue(&first);
    // A chain has to be linked before it is handed over; EnqueueAll gets its first and last node.
    second.SetNext(&third);
    queue.EnqueueAll(&second, &third);

    AtomicQueueNode* got = queue.Dequeue();
    EXPECT_EQ(got, &dummy); // the old dummy comes back, carrying the first payload
    EXPECT_EQ(got->GetPayload(0), &first);
    // Payloads move one node ahead: the node first returns with second's payload, and second with
    // third's. The node third stays inside as the new dummy, which is why Destroy hands it back.
    EXPECT_EQ(queue.Dequeue()->GetPayload(0), &second);
    EXPECT_EQ(queue.Dequeue()->GetPayload(0), &third);
    EXPECT_EQ(queue.Dequeue(), nullptr);
    EXPECT_EQ(queue.Destroy(), &third);
}

TEST(AtomicQueue, ManyProducersAndConsumersDeliverEachItemOnceInProducerOrder)
{
    constexpr int kProducers = 3;
    constexpr int kConsumers = 3;
    constexpr int kItems = 5000;
    // Nodes must outlive the queue's use of them: consumers keep adopted nodes until the end.
    std::vector<std::unique_ptr<AtomicQueueNode>> pool;
    // 3 * 5000 items need 15000 nodes, at indices 0 to 14999; the extra one at the back is the
    // queue's first dummy.
    for (int i = 0; i < kProducers * kItems + 1; ++i)
        pool.push_back(std::make_unique<AtomicQueueNode>());
    AtomicQueue queue(pool.back().get());

    std::atomic<int> consumed{0};
    std::atomic<int> orderErrors{0};
    // The trailing parentheses set all counters to zero.
    std::atomic<int>* counts = new std::atomic<int>[kProducers * kItems]();

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kItems; ++i)
            {
                AtomicQueueNode* node = pool[p * kItems + i].get();
                // The producer and item numbers travel as pointer values, so producer 0 and item 0
                // are null pointers and null does not mean "nothing".
                node->SetPayload(0, reinterpret_cast<void*>(static_cast<intptr_t>(p)));
                node->SetPayload(1, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
                queue.Enqueue(node);
            }
        });
    }
    for (int c = 0; c < kConsumers; ++c)
    {
        threads.emplace_back([&] {
            // Kept per consumer, because other consumers take items in between: numbers may skip
            // but must rise for each producer. Starting at -1 lets item 0 pass.
            std::vector<int> lastSeen(kProducers, -1);
            // Ends on the total, not on an empty queue, since the queue can be empty while
            // producers still have items to add.
            while (consumed.load() < kProducers * kItems)
            {
                AtomicQueueNode* node = queue.Dequeue();
                if (node == nullptr)
                    continue;
                int p = static_cast<int>(reinterpret_cast<intptr_t>(node->GetPayload(0)));
                int i = static_cast<int>(reinterpret_cast<intptr_t>(node->GetPayload(1)));
                if (i <= lastSeen[p])
                    orderErrors.fetch_add(1);
                lastSeen[p] = i;
                counts[p * kItems + i].fetch_add(1);
                consumed.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(orderErrors.load(), 0);
    int wrong = 0;
    for (int i = 0; i < kProducers * kItems; ++i)
        wrong += counts[i].load() != 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(queue.Dequeue(), nullptr);
    delete[] counts;
}

TEST(WorkerSemaphore, PendingWakeUpsAreCappedAtTheWorkerCount)
{
    WorkerSemaphore semaphore(3);
    // Only 3 of the 10 signals are kept, one per worker. With 0 workers, below, none are.
    semaphore.Signal(10);
    EXPECT_EQ(semaphore.GetCount(), 3);
    // Three pending wake-ups: these waits return without blocking.
    for (int i = 0; i < 3; ++i)
        semaphore.Wait();
    EXPECT_EQ(semaphore.GetCount(), 0);

    WorkerSemaphore none(0);
    none.Signal(5);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(WorkerSemaphore, SignalWakesASleepingWaiter)
{
    WorkerSemaphore semaphore(2);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.Wait();
        woke.store(true);
    });
    // A count of -1 means one waiter has arrived. Waiting for it makes the signal meet a waiter
    // instead of being stored in advance; the signal then brings the count from -1 to 0.
    while (semaphore.GetCount() != -1)
        std::this_thread::yield();
    EXPECT_FALSE(woke.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(semaphore.GetCount(), 0);
}
