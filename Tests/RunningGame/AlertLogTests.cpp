// What an enemy's alert prints with the player's log settings: the alert is a plain log line, which a
// shipped game prints without the script stack (its source position still below it), and which
// QUARN_STACK_TRACES can give its stack back.
// The settings are the player's own, read as the player reads them at start-up.
#include <cstdlib>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StackTraceLogType.h"
#include "RunningGameSupport.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;

class AlertLog : public RunningGameTest
{
protected:
    void TearDown() override
    {
        for (int type = 0; type < kLogTypeCount; ++type)
            SetStackTraceLogType(type, kStackTraceLogScriptOnly);
        RunningGameTest::TearDown();
    }
    // The console text printed from the alert's line on: the alert and what follows it.
    std::string PrintedFrom(const std::string& line)
    {
        const std::string& printed = harness.Log().Printed();
        const size_t at = printed.find(line);
        return at == std::string::npos ? std::string() : printed.substr(at);
    }
    // Moves the body into the first enemy's zone and steps until its alert line is logged.
    bool RaiseTheAlert()
    {
        const Layout::Enemy& enemy = Layout::kEnemies[0];
        PlayerBody()->SetPositionAndRotation(QuarnEngine::Vector3(enemy.center[0], enemy.center[1], 0.0f), QuarnEngine::Vector3());
        const std::string line = std::string(enemy.name) + Layout::kAlertLogSuffix;
        for (int frame = 0; frame < 5 && harness.Log().Count(line) == 0; ++frame)
            Frames(1);
        return harness.Log().Count(line) == 1;
    }
};
} // namespace

TEST_F(AlertLog, TheAlertPrintsWithoutTheScriptStack)
{
    unsetenv("QUARN_STACK_TRACES");
    ApplyStackTraceSetting();
    Frames(5);
    ASSERT_TRUE(RaiseTheAlert());
    const std::string line = std::string(Layout::kEnemies[0].name) + Layout::kAlertLogSuffix;
    // The line, an empty stack text and the script log's source position, and nothing of the stack: the
    // next console text is another entry's.
    const std::string printed = PrintedFrom(line);
    const std::string entry = line + "\n \n(Filename: " + application_bindings::kScriptLogSourceName +
                              " Line: " + std::to_string(application_bindings::kScriptLogLine) + ")\n\n";
    EXPECT_EQ(printed.rfind(entry, 0), 0u) << printed;
    EXPECT_EQ(printed.find("Quarn.BehaviourTree"), std::string::npos) << printed;
}

TEST_F(AlertLog, TheSettingGivesTheAlertItsStackBack)
{
    setenv("QUARN_STACK_TRACES", "log=script", 1);
    ApplyStackTraceSetting();
    unsetenv("QUARN_STACK_TRACES");
    Frames(5);
    ASSERT_TRUE(RaiseTheAlert());
    const std::string line = std::string(Layout::kEnemies[0].name) + Layout::kAlertLogSuffix;
    const std::string printed = PrintedFrom(line);
    EXPECT_EQ(printed.rfind(line + "\nQuarn.BehaviourTree.", 0), 0u) << "the script stack follows the line\n" << printed;
}
} // namespace runninggame
