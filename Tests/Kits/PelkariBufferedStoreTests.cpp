// The buffered store: writes collected and handed on in batches by the runner's routine, at once
// while the routine does not run, on pause and quit for every store; a failing write passes to the
// caller and what was not handed on is kept.
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelBufferedStore.h"

namespace pelkaritest
{
// Keeps what it is handed; fails for the key it is told to.
class MemoryStore final : public PelLevelManager::PelBufferedStore
{
public:
    ~MemoryStore() override = default;
    void Write(const std::string& key, const std::string& value) override
    {
        if (key == failingKey)
            throw std::runtime_error("the disk is full");
        written.emplace_back(key, value);
    }
    std::vector<std::pair<std::string, std::string>> written;
    std::string failingKey;
};

namespace
{
using namespace PelLevelManager;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class PelkariBufferedStore : public PelkariLevelTest
{
protected:
    void SetUp() override
    {
        PelkariLevelTest::SetUp();
        StartWithScenes({"Main"});
    }
    // Steps frames of the frame time until the clock moved on by the seconds.
    void Wait(double seconds, double frame = 0.25)
    {
        harness.SetFrameTime(frame);
        const double until = harness.GetClock() + seconds;
        while (harness.GetClock() < until)
            harness.StepFrame();
    }
};

TEST_F(PelkariBufferedStore, WritesOfAnIntervalReachWriteOnceWithTheLastValue)
{
    Ref<MemoryStore> store = scripting::MakeRef<MemoryStore>();
    ASSERT_TRUE(store->get_started()) << "the runner ran the routine's first step";
    EXPECT_EQ(store->get_interval(), PelBufferedStore::kDefaultInterval);
    store->Set("volume", "0.5");
    store->Set("volume", "0.75");
    store->Set("name", "Ada");
    Wait(15.0);
    EXPECT_TRUE(store->written.empty()) << "within the first interval";
    Wait(2.0);
    EXPECT_EQ(store->written, (Pairs{{"volume", "0.75"}, {"name", "Ada"}}));
    EXPECT_EQ(store->PendingCount(), 0);

    // An interval of 0 or less hands each frame's writes on in the next frame.
    store->set_interval(0.0f);
    Wait(16.5);
    store->written.clear();
    store->Set("volume", "1");
    harness.StepFrame();
    EXPECT_EQ(store->written, (Pairs{{"volume", "1"}}));
    store->set_interval(-3.0f);
    store->Set("volume", "2");
    harness.StepFrames(2);
    EXPECT_EQ(store->written, (Pairs{{"volume", "1"}, {"volume", "2"}}));
}

TEST_F(PelkariBufferedStore, TheRoutineWaitsForTheIntervalReadAtEachWaitAndCannotBeReset)
{
    Ref<MemoryStore> store = scripting::MakeRef<MemoryStore>();
    const Ref<scripting::IEnumerator> routine = store->Routine();
    const auto waited = [&] {
        auto* wait = dynamic_cast<QuarnEngine::WaitForSeconds*>(routine->Current().GetObject());
        return wait != nullptr ? wait->ToFlat().seconds : std::numeric_limits<float>::quiet_NaN();
    };
    ASSERT_TRUE(routine->MoveNext());
    EXPECT_EQ(waited(), PelBufferedStore::kDefaultInterval);
    // Every wait is a wait for seconds, also for an interval of 0 or less.
    for (const float interval : {0.0f, -3.0f, 2.5f})
    {
        store->set_interval(interval);
        store->Set("volume", std::to_string(interval));
        ASSERT_TRUE(routine->MoveNext());
        EXPECT_EQ(waited(), interval);
        EXPECT_EQ(store->PendingCount(), 0) << "flushed by the step";
    }
    EXPECT_THROW(routine->Reset(), System::NotSupportedException);
}

TEST_F(PelkariBufferedStore, PauseAndQuitHandOnThePendingWritesOfEveryStore)
{
    Ref<MemoryStore> first = scripting::MakeRef<MemoryStore>();
    Ref<MemoryStore> second = scripting::MakeRef<MemoryStore>();
    ASSERT_EQ(first->get_runner().Get(), second->get_runner().Get()) << "one runner serves both";
    EXPECT_EQ(harness.Log().CountContaining(PelBufferedStoreRunner::kRunAgainWarning), 1u);
    EXPECT_EQ(first->get_runner()->Stores().size(), 2u);
    first->Set("a", "1");
    second->Set("b", "2");
    Ref<QuarnEngine::GameObject> runnerObject = first->get_runner()->get_gameObject();
    runnerObject->SendMessage("OnApplicationPause", scripting::Value(true));
    EXPECT_EQ(first->written, (Pairs{{"a", "1"}}));
    EXPECT_EQ(second->written, (Pairs{{"b", "2"}}));
    second->Set("b", "3");
    runnerObject->SendMessage("OnApplicationQuit");
    EXPECT_EQ(second->written, (Pairs{{"b", "2"}, {"b", "3"}}));

    // The first store's write fails: the second is flushed all the same, and the failure is reported.
    first->Set("a", "2");
    first->failingKey = "a";
    second->Set("b", "4");
    harness.Log().ExpectError("the disk is full");
    runnerObject->SendMessage("OnApplicationQuit");
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(second->written.back(), (std::pair<std::string, std::string>{"b", "4"}));
    EXPECT_EQ(first->PendingCount(), 1);
    first->failingKey.clear();
}

TEST_F(PelkariBufferedStore, AFailedWritePassesToTheCallerAndKeepsWhatWasNotHandedOnAndAStoreWithoutRunnerWritesAtOnce)
{
    Ref<MemoryStore> store = scripting::MakeRef<MemoryStore>();
    store->Set("a", "1");
    store->Set("b", "2");
    store->Set("c", "3");
    store->failingKey = "b";
    EXPECT_THROW(store->Flush(), std::runtime_error);
    EXPECT_EQ(store->written, (Pairs{{"a", "1"}}));
    EXPECT_EQ(store->PendingCount(), 2) << "the failed pair and the ones after it stay";
    store->failingKey.clear();
    store->Flush();
    EXPECT_EQ(store->written, (Pairs{{"a", "1"}, {"b", "2"}, {"c", "3"}}));

    // The runner's object goes: what is pending is handed on, and later writes go through at once.
    store->Set("c", "4");
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(store->get_runner()->get_gameObject()));
    EXPECT_EQ(store->written.back(), (std::pair<std::string, std::string>{"c", "4"}));
    store->Set("d", "4");
    EXPECT_EQ(store->written.back(), (std::pair<std::string, std::string>{"d", "4"}));
    EXPECT_EQ(store->PendingCount(), 0);
}

TEST_F(PelkariBufferedStore, TheRunnerSurvivesSceneLoads)
{
    Ref<MemoryStore> store = scripting::MakeRef<MemoryStore>();
    Ref<QuarnEngine::GameObject> runnerObject = store->get_runner()->get_gameObject();
    QuarnEngine::Application::LoadLevel("Main");
    harness.StepFrames(2);
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(runnerObject)));
    store->Set("after", "load");
    Wait(16.5);
    EXPECT_EQ(store->written, (Pairs{{"after", "load"}})) << "the routine still runs";
}
} // namespace
} // namespace pelkaritest

SCRIPT_REGISTER_CLASS(pelkaritest::MemoryStore, pelkaritest::kPelkariTestLibrary.assembly, pelkaritest::kPelkariTestLibrary.nameSpace, "MemoryStore")
{
    c.Base<PelLevelManager::PelBufferedStore>();
}
