#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The application (quit, running in the background, screen size, screenshots), levels (objects kept
// across loads, loading by name or index, restarting) and time (measurements, per-second scaling, the
// time scale, the system date and waiting).
namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kDefaultDateTimeFormat = "MM/dd/yyyy HH:mm";
inline constexpr const char* kScreenshotExtension = ".png";
inline constexpr const char* kLoadLevelText = "Loading level: ";
inline constexpr const char* kLoadLevelAdditiveText = "Loading level additively: ";
inline constexpr const char* kLoadLevelAsyncText = "Loading level in the background: ";
inline constexpr const char* kLoadLevelAdditiveAsyncText = "Loading level additively in the background: ";
inline constexpr const char* kLevelLoadedText = "Level loaded: ";

// The local time in a custom date and time pattern: yyyy and yy the year, MM and M the month, dd and d
// the day, HH and H the hour of 24, hh and h of 12, mm and m the minutes, ss and s the seconds, fff to f
// the fractions, tt and t AM or PM; text in quotes and characters after a backslash are copied, and so
// is every other character.
std::string FormatDateTime(const std::tm& time, int32_t milliseconds, const std::string& pattern);

#define APPLICATION_QUIT_FIELDS(FIELD)

class ApplicationQuit : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ApplicationQuit, APPLICATION_QUIT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define APPLICATION_RUN_IN_BACKGROUND_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmBool>, runInBackground, )

class ApplicationRunInBackground : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ApplicationRunInBackground, APPLICATION_RUN_IN_BACKGROUND_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_SCREEN_SIZE_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT)

class GetScreenHeight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetScreenHeight, GET_SCREEN_SIZE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

class GetScreenWidth : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetScreenWidth, GET_SCREEN_SIZE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define TAKE_SCREENSHOT_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmString>, filename, , FSM_REQUIRED)                                                 \
    FIELD(public, bool, autoNumber, false)

// Captures the screen into the name and the extension in the folder the engine writes screenshots to.
// The action's own description puts the user's pictures folder in front of the name; the engine's
// screenshot call, which owns where captures go, joins every name to the application's documents
// folder. That call holds: a folder in front would name a folder under documents that does not exist,
// and the capture would be lost. With autoNumber a name taken already gets the next free number behind
// it; the counter is kept across visits. An empty name does nothing and leaves the action active.
class TakeScreenshot : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TakeScreenshot, TAKE_SCREENSHOT_FIELDS);
    FSM_ONCE_ACTION_OPS

private:
    int32_t screenshotCount = 0;
};

#define DONT_DESTROY_ON_LOAD_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("GameObject to mark as DontDestroyOnLoad."))

// Keeps the root of the target's hierarchy across level loads.
class DontDestroyOnLoad : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DontDestroyOnLoad, DONT_DESTROY_ON_LOAD_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define LOAD_LEVEL_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmString>, levelName, , FSM_REQUIRED FSM_TIP("The name of the level to load. NOTE: Must be in the list of levels defined in File->Build Settings... ")) \
    FIELD(public, bool, additive, false, FSM_TIP("Load the level additively, keeping the current scene."))              \
    FIELD(public, bool, async, false, FSM_TIP("Load the level asynchronously in the background."))                      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loadedEvent, , FSM_TIP("Event to send when the level has loaded. NOTE: This only makes sense if the FSM is still in the scene!")) \
    FIELD(public, scripting::Ref<FsmBool>, keepGameObject, , FSM_TIP("Keep this GameObject in the new level. NOTE: The GameObject and components is disabled then enabled on load; uncheck Reset On Disable to keep the active state."))

// A synchronous load raises loadedEvent at once and finishes; an asynchronous one waits for its load
// operation to be done.
class LoadLevel : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LoadLevel, LOAD_LEVEL_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    scripting::Ref<QuarnEngine::AsyncOperation> asyncOperation;
};

#define LOAD_LEVEL_BY_INDEX_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmInteger>, levelIndex, , FSM_REQUIRED FSM_TIP("The level index in File->Build Settings")) \
    FIELD(public, bool, additive, false, FSM_TIP("Load the level additively, keeping the current scene."))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loadedEvent, , FSM_TIP("Event to send after the level is loaded."))   \
    FIELD(public, scripting::Ref<FsmBool>, keepGameObject, , FSM_TIP("Keep this GameObject in the new level. NOTE: The GameObject and components is disabled then enabled on load; uncheck Reset On Disable to keep the active state."))

class LoadLevelByIndex : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LoadLevelByIndex, LOAD_LEVEL_BY_INDEX_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define RESTART_LEVEL_FIELDS(FIELD)

class RestartLevel : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RestartLevel, RESTART_LEVEL_FIELDS);
    FSM_ONCE_ACTION_OPS
};

enum class TimeInfo : int32_t
{
    DeltaTime = 0,
    TimeScale = 1,
    SmoothDeltaTime = 2,
    TimeInCurrentState = 3,
    TimeSinceStartup = 4,
    TimeSinceLevelLoad = 5,
    RealTimeSinceStartup = 6,
    RealTimeInCurrentState = 7,
};

#define GET_TIME_INFO_FIELDS(FIELD)                                                                                     \
    FIELD(public, TimeInfo, getInfo, TimeInfo::TimeSinceLevelLoad)                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, storeValue, , FSM_REQUIRED FSM_RESULT)                                     \
    FIELD(public, bool, everyFrame, false)

class GetTimeInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTimeInfo, GET_TIME_INFO_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define PER_SECOND_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, floatValue, , FSM_REQUIRED)                                                \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT)                                    \
    FIELD(public, bool, everyFrame, false)

class PerSecond : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PerSecond, PER_SECOND_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SCALE_TIME_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, timeScale, , FSM_REQUIRED FSM_TIP("Scales time: 1 = normal, 0.5 = half speed, 2 = double speed.")) \
    FIELD(public, scripting::Ref<FsmBool>, adjustFixedDeltaTime, , FSM_TIP("Adjust the fixed physics time step to match the time scale.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when animating the value."))

// The fixed step becomes 0.02 times the time scale read back, whatever adjustFixedDeltaTime holds.
class ScaleTime : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ScaleTime, SCALE_TIME_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_SYSTEM_DATE_TIME_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmString>, storeString, , FSM_RESULT FSM_TIP("Store System DateTime as a string.")) \
    FIELD(public, scripting::Ref<FsmString>, format, , FSM_TIP("Optional format string. E.g., MM/dd/yyyy HH:mm"))     \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

class GetSystemDateTime : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetSystemDateTime, GET_SYSTEM_DATE_TIME_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define WAIT_FIELDS(FIELD)                                                                                              \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_REQUIRED)                                                      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, )                                                        \
    FIELD(public, bool, realTime, false)

// Keeps its state from finishing until the time has passed. A time of 0 or less raises finishEvent
// and finishes on entering; later the tick that reaches the time finishes first and then raises.
class Wait : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Wait, WAIT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    float startTime = 0.0f;
    float timer = 0.0f;
};
} // namespace Quarn::StateMachine::Actions
