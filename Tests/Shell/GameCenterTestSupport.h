#pragma once
// What the game-services bridge tests share: the records as the script side lays them out (registered
// once here), the calls their recording script classes write down, and a running player whose bridge
// calls those classes over the provider a test chooses.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/ScriptRuntime/Value.h"

namespace playerscenario
{
struct PlayerRun;
}

namespace gamecentertest
{
struct UserRecord
{
    std::string userName;
    std::string userID;
    int32_t isFriend = 0;
    scripting::Value image;
};
struct DescriptionRecord
{
    std::string identifier;
    std::string title;
    scripting::Value image;
    std::string achievedDescription;
    std::string unachievedDescription;
    int32_t hidden = 0;
    int32_t points = 0;
};
struct AchievementRecord
{
    std::string identifier;
    double percent = 0.0;
    int32_t completed = 0;
    int32_t hidden = 0;
    int32_t lastReported = 0;
};
struct ScoreRecord
{
    std::string category;
    int32_t low = 0;
    int32_t high = 0;
    int32_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

// Writes down a call a recording class heard; the next Tell of the run reports and forgets them.
void Note(const std::string& call);

// A running player whose bridge calls the test's recording platform class "Platform" (registered by the
// test in the assembly and namespace given) and fills the records above. The achievement record goes
// to the bridge only when withAchievementRecords is set, so that without it the bridge has none.
// chooseProvider sets the game-services provider once the classes are in; then the bridge is reset and
// the engine's delivery step is counted, so that Frames can tell a frame that delivered.
class GameCenterTestRun
{
public:
    GameCenterTestRun(const char* assembly, const char* nameSpace, bool withAchievementRecords, const std::function<void()>& chooseProvider);
    ~GameCenterTestRun();
    GameCenterTestRun(const GameCenterTestRun&) = delete;
    GameCenterTestRun& operator=(const GameCenterTestRun&) = delete;

    // Runs count frames, each once every answer is in: drainProvider waits until the provider's own
    // thread is idle and returns false when there is no provider to wait for; the answers it posted
    // are run, and again, until none is left. Then the player steps until the delivery step has run,
    // and what the frame delivered is told as "frame".
    void Frames(int count, const std::function<bool()>& drainProvider);
    // Adds the calls heard since the last Tell to the trace under the label, and forgets them.
    void Tell(const std::string& label);
    // The trace is told in one piece at the end, apart from the probe's own lines.
    void Write(const std::string& line);
    // Tells the trace as "trace:\n<lines>done\n" on standard error and ends the child. The child ends
    // with exit, which runs no destructor of the test's own: afterQuit runs once the player has quit,
    // for what must go before (a temporary folder).
    [[noreturn]] void End(const std::function<void()>& afterQuit = {});

    // Whether the engine installed the bridge and its frame step.
    bool wired = false;

private:
    std::unique_ptr<playerscenario::PlayerRun> m_Run;
    std::string m_Trace;
};
} // namespace gamecentertest
