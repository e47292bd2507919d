/*
 * Registers four record structs with the script runtime and runs a player whose bridge calls are
 * kept as text. The state is process-wide: noted calls, the class table, a delivery counter and
 * the engine's own delivery step. The constructor fills these and puts a counting step in front of
 * the engine's; Frames then steps the player until the counter moves. Noted calls pass through
 * Tell into the trace, which End prints before it quits the player and ends the process.
 */
#include "GameCenterTestSupport.h"

#include <cstdio>
#include <vector>

#include "Classes/Quarn/GameCenterBridge.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "PlayerScenario.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

// Each string is the field name on the script side and must match the script class, while the
// member pointer ties it to the C++ field.
SCRIPT_REGISTER_CLASS(gamecentertest::UserRecord, "GameCenterTestSupport.dll", "GameCenterTestSupport", "UserRecord")
{
    using gamecentertest::UserRecord;
    c.Field("userName", &UserRecord::userName);
    c.Field("userID", &UserRecord::userID);
    c.Field("isFriend", &UserRecord::isFriend);
    c.Field("image", &UserRecord::image);
}
SCRIPT_REGISTER_CLASS(gamecentertest::DescriptionRecord, "GameCenterTestSupport.dll", "GameCenterTestSupport", "DescriptionRecord")
{
    using gamecentertest::DescriptionRecord;
    c.Field("identifier", &DescriptionRecord::identifier);
    c.Field("title", &DescriptionRecord::title);
    c.Field("image", &DescriptionRecord::image);
    c.Field("achievedDescription", &DescriptionRecord::achievedDescription);
    c.Field("unachievedDescription", &DescriptionRecord::unachievedDescription);
    c.Field("hidden", &DescriptionRecord::hidden);
    c.Field("points", &DescriptionRecord::points);
}
SCRIPT_REGISTER_CLASS(gamecentertest::AchievementRecord, "GameCenterTestSupport.dll", "GameCenterTestSupport", "AchievementRecord")
{
    using gamecentertest::AchievementRecord;
    c.Field("identifier", &AchievementRecord::identifier);
    c.Field("percent", &AchievementRecord::percent);
    c.Field("completed", &AchievementRecord::completed);
    c.Field("hidden", &AchievementRecord::hidden);
    c.Field("lastReported", &AchievementRecord::lastReported);
}
SCRIPT_REGISTER_CLASS(gamecentertest::ScoreRecord, "GameCenterTestSupport.dll", "GameCenterTestSupport", "ScoreRecord")
{
    using gamecentertest::ScoreRecord;
    c.Field("category", &ScoreRecord::category);
    c.Field("low", &ScoreRecord::low);
    c.Field("high", &ScoreRecord::high);
    c.Field("date", &ScoreRecord::date);
    c.Field("formattedValue", &ScoreRecord::formattedValue);
    c.Field("playerID", &ScoreRecord::playerID);
    c.Field("rank", &ScoreRecord::rank);
}

namespace gamecentertest
{
namespace
{
std::vector<std::string> g_GameCenterTestCalls;
// The bridge is handed a pointer to this table, so it has static storage rather than living in the
// constructor.
GameCenterScriptClasses g_GameCenterTestClasses;
int g_GameCenterTestDeliveries = 0;
void (*g_GameCenterTestInstalledStep)() = nullptr;

// The engine's step, counted: a refresh does not run the player loop every time.
void GameCenterTestCountedDelivery()
{
    ++g_GameCenterTestDeliveries;
    // The installed step has to be saved before this function becomes the hook, as there is no
    // null check here.
    g_GameCenterTestInstalledStep();
}

const scripting::ScriptClass* GameCenterTestRecordClass(const char* name)
{
    return scripting::ScriptRegistry::Get().FindClass("GameCenterTestSupport.dll", "GameCenterTestSupport", name);
}
} // namespace

void Note(const std::string& call)
{
    g_GameCenterTestCalls.push_back(call);
}

GameCenterTestRun::GameCenterTestRun(const char* assembly, const char* nameSpace, bool withAchievementRecords,
                                     const std::function<void()>& chooseProvider)
{
    playerscenario::PrepareChild();
    m_Run = std::make_unique<playerscenario::PlayerRun>(playerscenario::WriteBundle(nullptr));
    m_Run->Steps(1);
    // The initialisers are positional, so their order must follow the fields of
    // GameCenterScriptClasses. A null achievement entry is how the bridge is told that it has no
    // such record.
    g_GameCenterTestClasses = {scripting::ScriptRegistry::Get().FindClass(assembly, nameSpace, "Platform"), GameCenterTestRecordClass("UserRecord"),
                               GameCenterTestRecordClass("DescriptionRecord"),
                               withAchievementRecords ? GameCenterTestRecordClass("AchievementRecord") : nullptr,
                               GameCenterTestRecordClass("ScoreRecord")};
    if (withAchievementRecords)
        scripting::ClassOf<scripting::Array<AchievementRecord>>();
    scripting::ClassOf<scripting::Array<ScoreRecord>>();
    SetGameCenterScriptClasses(&g_GameCenterTestClasses);
    chooseProvider();
    ResetGameCenterBridge();
    // Calls noted while the provider was chosen and the bridge reset are dropped, so the first
    // Tell reports only what came later.
    g_GameCenterTestCalls.clear();
    // Compared before the hook is replaced below; afterwards the hook would hold the counting step
    // and the comparison would fail.
    wired = GetPlayerLoopHooks().deliverGameCenterCallback == &DeliverGameCenterCallback &&
            dynamic_cast<ShellGameCenterBridge*>(GetGameCenterBridge()) != nullptr;
    // Saved before the replacement: in the other order the counting step would save itself and
    // call itself without end.
    g_GameCenterTestInstalledStep = GetPlayerLoopHooks().deliverGameCenterCallback;
    GetPlayerLoopHooks().deliverGameCenterCallback = &GameCenterTestCountedDelivery;
}

// Defined here because the header only declares PlayerRun, and unique_ptr needs the complete type
// to delete it.
GameCenterTestRun::~GameCenterTestRun() = default;

void GameCenterTestRun::Frames(int count, const std::function<bool()>& drainProvider)
{
    for (int i = 0; i < count; ++i)
    {
        // Every answer in before the frame, so that what a frame delivers does not hang on timing.
        for (GameCenterCallbackQueue& queue = GetGameCenterCallbackQueue(); drainProvider();)
        {
            // Nothing pending after a drain means that no answer is left. Otherwise the posted
            // work runs and the provider is drained again, since that work may have asked for
            // more.
            if (queue.PendingWork() == 0)
                break;
            queue.RunPostedWork();
        }
        // One told frame may take several steps. With the counter at 5, the player steps until it
        // is no longer 5, and only then is the frame told.
        for (const int before = g_GameCenterTestDeliveries; g_GameCenterTestDeliveries == before;)
            m_Run->Steps(1);
        Tell("frame");
    }
}

void GameCenterTestRun::Tell(const std::string& label)
{
    // With calls "a" and "b" the label "frame" gives "gc: frame: [a] [b]" in the trace; with none
    // it gives "gc: frame:".
    std::string line = label + ":";
    for (const std::string& call : g_GameCenterTestCalls)
        line += " [" + call + "]";
    Write(line);
    g_GameCenterTestCalls.clear();
}

void GameCenterTestRun::Write(const std::string& line)
{
    m_Trace += "gc: " + line + "\n";
}

void GameCenterTestRun::End(const std::function<void()>& afterQuit)
{
    // Printed before the quit, so calls noted while the player shuts down are not part of the
    // trace.
    std::fprintf(stderr, "trace:\n%sdone\n", m_Trace.c_str());
    // The player quits as a user ends it, so that nothing is torn down at exit while in use.
    m_Run->application.RequestQuit();
    m_Run->application.Step();
    // The provider is taken away only after the quitting step, which may still use it.
    SetGameServicesProvider(nullptr);
    if (afterQuit)
        afterQuit();
    playerscenario::End("terminated");
}
} // namespace gamecentertest
