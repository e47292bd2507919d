/*
 * Implements state actions for the application, level loading and time, plus the date formatter
 * one of them uses. RestoreDefaults puts an action's settings back to their initial values, and
 * Enter does the work and marks the action finished. LoadLevel and Wait can stay unfinished after
 * Enter; their Tick then polls an operation or a timer, raises the event and finishes. Actions
 * with an everyFrame setting keep their work in Work and take their step methods from
 * FSM_DEFINE_EVERY_FRAME_STEPS. The end of the code registers the actions and the TimeInfo names.
 */
#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "Platform/Shell/ShellPaths.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmClock.h"
#include "Scripts/StateMachine/FsmStateNode.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Pads to at least two characters: 7 gives "07" and 12 gives "12". Meant for values that are not
// negative.
std::string TwoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Keeps the root of the object's hierarchy across loads.
void KeepRootAcrossLoads(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    // Marking the root keeps parents and siblings along with the object. An object that is not
    // live is passed over.
    if (QuarnEngine::Object::OperatorBool(gameObject))
        QuarnEngine::Object::DontDestroyOnLoad(gameObject->get_transform()->get_root()->get_gameObject());
}

bool ScreenshotFileExists(const std::string& relativePath)
{
    // The overload with an error code does not throw on a file system error; it returns false, and
    // the name then counts as free.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path(DocumentsDirectory()) / relativePath, ignored);
}
} // namespace

// Walks the pattern from left to right, and a run of the same letter forms one field whose length
// picks the width. Quoted text and escaped characters are copied as they stand, and so are letters
// with no meaning here. For 9:05 in the evening, "H:mm" gives "21:05" and "h:mm tt" gives "9:05
// PM".
std::string FormatDateTime(const std::tm& time, int32_t milliseconds, const std::string& pattern)
{
    std::string out;
    size_t i = 0;
    // Measures the run that starts at i. It is called with the character at i, so the result is at
    // least 1 and the outer loop always advances.
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        return n;
    };
    while (i < pattern.size())
    {
        const char c = pattern[i];
        if (c == '\'' || c == '"')
        {
            // Only the same kind of quote closes the text, so the other kind can stand inside it.
            // Without a closing quote the rest of the pattern is taken literally.
            const size_t close = pattern.find(c, i + 1);
            out.append(pattern, i + 1, (close == std::string::npos ? pattern.size() : close) - i - 1);
            i = close == std::string::npos ? pattern.size() : close + 1;
            continue;
        }
        // A backslash at the very end has nothing to escape and falls through to the default case,
        // which writes it out.
        if (c == '\\' && i + 1 < pattern.size())
        {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        const size_t n = run(c);
        // Maps 0 to 12, keeps 12, and turns 13 into 1, so midnight and noon both read 12.
        const int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
        switch (c)
        {
            case 'y':
            {
                // tm_year counts from 1900. For 2005, "y" gives "5", "yy" gives "05", "yyyy" gives
                // "2005" and "yyyyy" gives "02005".
                const int year = time.tm_year + 1900;
                if (n <= 2)
                    out += n == 1 ? std::to_string(year % 100) : TwoDigits(year % 100);
                else
                {
                    std::string digits = std::to_string(year);
                    while (digits.size() < n)
                        digits.insert(0, "0");
                    out += digits;
                }
                break;
            }
            case 'M': out += n == 1 ? std::to_string(time.tm_mon + 1) : TwoDigits(time.tm_mon + 1); break;
            case 'd': out += n == 1 ? std::to_string(time.tm_mday) : TwoDigits(time.tm_mday); break;
            case 'H': out += n == 1 ? std::to_string(time.tm_hour) : TwoDigits(time.tm_hour); break;
            case 'h': out += n == 1 ? std::to_string(hour12) : TwoDigits(hour12); break;
            case 'm': out += n == 1 ? std::to_string(time.tm_min) : TwoDigits(time.tm_min); break;
            case 's': out += n == 1 ? std::to_string(time.tm_sec) : TwoDigits(time.tm_sec); break;
            case 'f':
            {
                // Adding 1000 and dropping the first digit keeps leading zeros: 7 becomes 1007,
                // then "007". The field is then cut, not rounded, to n digits, so "ff" gives "00";
                // beyond three digits it is filled with zeros, so "fffff" gives "00700".
                std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
                fraction.resize(std::min<size_t>(n, 3), '0');
                while (fraction.size() < n)
                    fraction += '0';
                out += fraction;
                break;
            }
            // One letter gives "A" or "P"; two or more give the full marker.
            case 't': out += (time.tm_hour < 12 ? std::string("AM") : std::string("PM")).substr(0, std::min<size_t>(n, 2)); break;
            // Separators such as ':' or '-' arrive here and are written as many times as they
            // occur.
            default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}

// Application

void ApplicationQuit::RestoreDefaults() {}

void ApplicationQuit::Enter()
{
    QuarnEngine::Application::Quit();
    MarkFinished();
}

void ApplicationRunInBackground::RestoreDefaults()
{
    runInBackground = FsmBool::FromBool(true);
}

void ApplicationRunInBackground::Enter()
{
    QuarnEngine::Application::set_runInBackground(runInBackground->ReadValue());
    MarkFinished();
}

void GetScreenHeight::RestoreDefaults()
{
    storeResult = nullptr;
}

void GetScreenHeight::Enter()
{
    // The size is a whole number of pixels, converted because the result variable takes a float.
    storeResult->WriteValue(static_cast<float>(QuarnEngine::Screen::get_height()));
    MarkFinished();
}

void GetScreenWidth::RestoreDefaults()
{
    storeResult = nullptr;
}

void GetScreenWidth::Enter()
{
    storeResult->WriteValue(static_cast<float>(QuarnEngine::Screen::get_width()));
    MarkFinished();
}

void TakeScreenshot::RestoreDefaults()
{
    filename = FsmString::FromString("");
    autoNumber = false;
}

void TakeScreenshot::Enter()
{
    if (!filename || filename->ReadValue().empty())
        return;
    const std::string& name = filename->ReadValue();
    std::string path = name + kScreenshotExtension;
    // The plain name is used while it is free; numbers are added only after that.
    if (autoNumber && ScreenshotFileExists(path))
    {
        do
        {
            // The counter belongs to the action and is not reset here or in RestoreDefaults, so a
            // later search goes on from the last number used. With the counter at 0 and files for
            // "shot" and "shot1" present, the loop tries "shot1", then settles on "shot2".
            ++screenshotCount;
            path = name + std::to_string(screenshotCount) + kScreenshotExtension;
        } while (ScreenshotFileExists(path));
    }
    QuarnEngine::Application::CaptureScreenshot(path);
    MarkFinished();
}

// Levels

void DontDestroyOnLoad::RestoreDefaults()
{
    gameObject = nullptr;
}

void DontDestroyOnLoad::Enter()
{
    KeepRootAcrossLoads(ResolveTarget(*this, gameObject.Get()));
    MarkFinished();
}

void LoadLevel::RestoreDefaults()
{
    levelName = FsmString::FromString("");
    additive = false;
    async = false;
    loadedEvent = nullptr;
    keepGameObject = FsmBool::FromBool(false);
}

void LoadLevel::Enter()
{
    // Has to come before the load, since a load that is not additive would otherwise take the
    // owner away with the old level.
    if (keepGameObject && keepGameObject->ReadValue())
        KeepRootAcrossLoads(GetOwnerObject());
    const std::string& name = levelName->ReadValue();
    const char* lead = additive ? (async ? kLoadLevelAdditiveAsyncText : kLoadLevelAdditiveText) : (async ? kLoadLevelAsyncText : kLoadLevelText);
    // The level is chosen by name, with -1 in the index's place; LoadLevelByIndex does the
    // reverse, with a null name. The last argument is the opposite of async.
    scripting::Ref<QuarnEngine::AsyncOperation> operation = QuarnEngine::Application::LoadLevelAsync(name.c_str(), -1, additive, !async);
    QuarnEngine::Debug::Internal_Log(0, lead + name, nullptr);
    if (async)
    {
        // Keeping the operation is what tells Tick there is a load to wait for; the action stays
        // unfinished until then.
        asyncOperation = operation;
        return;
    }
    WriteLog(kLevelLoadedText + name);
    RaiseInMachine(*this, loadedEvent.Get());
    MarkFinished();
}

void LoadLevel::Tick()
{
    // No operation means that nothing is pending, either because the load was not asynchronous or
    // because it has already been reported.
    if (!asyncOperation || !asyncOperation->get_isDone())
        return;
    // Cleared before the event is raised, so a further Tick cannot report the same load twice.
    asyncOperation = nullptr;
    RaiseInMachine(*this, loadedEvent.Get());
    MarkFinished();
}

void LoadLevelByIndex::RestoreDefaults()
{
    levelIndex = nullptr;
    additive = false;
    loadedEvent = nullptr;
    keepGameObject = FsmBool::FromBool(false);
}

void LoadLevelByIndex::Enter()
{
    if (keepGameObject && keepGameObject->ReadValue())
        KeepRootAcrossLoads(GetOwnerObject());
    QuarnEngine::Application::LoadLevelAsync(nullptr, levelIndex->ReadValue(), additive, true);
    RaiseInMachine(*this, loadedEvent.Get());
    MarkFinished();
}

void RestartLevel::RestoreDefaults() {}

void RestartLevel::Enter()
{
    // The local string keeps the characters behind c_str() alive during the load call.
    const std::string name = QuarnEngine::Application::get_loadedLevelName();
    QuarnEngine::Application::LoadLevelAsync(name.c_str(), -1, false, true);
    MarkFinished();
}

// Time

void GetTimeInfo::RestoreDefaults()
{
    getInfo = TimeInfo::TimeSinceLevelLoad;
    storeValue = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetTimeInfo)

void GetTimeInfo::Work()
{
    using QuarnEngine::Time;
    // Also the value stored when getInfo matches none of the cases.
    float value = 0.0f;
    switch (getInfo)
    {
        case TimeInfo::DeltaTime: value = Time::get_deltaTime(); break;
        case TimeInfo::TimeScale: value = Time::get_timeScale(); break;
        case TimeInfo::SmoothDeltaTime: value = Time::get_smoothDeltaTime(); break;
        // An action without a state reports zero for the time in it.
        case TimeInfo::TimeInCurrentState: value = GetState() != nullptr ? GetState()->GetStateTime() : 0.0f; break;
        case TimeInfo::TimeSinceStartup: value = Time::get_time(); break;
        case TimeInfo::TimeSinceLevelLoad: value = Time::get_timeSinceLevelLoad(); break;
        case TimeInfo::RealTimeSinceStartup: value = FsmClock::ElapsedRealtime(); break;
        case TimeInfo::RealTimeInCurrentState:
            // The state's start is taken from the current reading: a start at 12.5 and a reading
            // of 15.0 give 2.5 seconds.
            value = GetState() != nullptr ? FsmClock::ElapsedRealtime() - GetState()->GetRealStartTime() : 0.0f;
            break;
    }
    storeValue->WriteValue(value);
}

void PerSecond::RestoreDefaults()
{
    floatValue = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(PerSecond)

void PerSecond::Work()
{
    // A value of 10 with a frame of 0.02 seconds stores 0.2; added up over one second of frames
    // this comes to about 10.
    if (storeResult)
        storeResult->WriteValue(floatValue->ReadValue() * QuarnEngine::Time::get_deltaTime());
}

void ScaleTime::RestoreDefaults()
{
    timeScale = FsmFloat::FromFloat(1.0f);
    adjustFixedDeltaTime = FsmBool::FromBool(true);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ScaleTime)

void ScaleTime::Work()
{
    QuarnEngine::Time::set_timeScale(timeScale->ReadValue());
    QuarnEngine::Time::set_fixedDeltaTime(0.02f * QuarnEngine::Time::get_timeScale());
}

void GetSystemDateTime::RestoreDefaults()
{
    storeString = nullptr;
    format = FsmString::FromString(kDefaultDateTimeFormat);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetSystemDateTime)

void GetSystemDateTime::Work()
{
    // The clock is read once for both the seconds and the milliseconds; two readings could fall on
    // either side of a second and give a mismatched time.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Converts to the local time zone and fills the caller's own structure, not the static buffer
    // that localtime shares between calls.
    localtime_r(&seconds, &local);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    Store(storeString, FormatDateTime(local, static_cast<int32_t>(milliseconds), format->ReadValue()));
}

void Wait::RestoreDefaults()
{
    time = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
    realTime = false;
}

void Wait::Enter()
{
    // A zero or negative time finishes on entry, without waiting for a Tick.
    if (time->ReadValue() <= 0.0f)
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
        return;
    }
    // Both values are set on each timed entry, so nothing of an earlier wait carries over.
    // startTime serves the real-time mode, timer both.
    startTime = FsmClock::ElapsedRealtime();
    timer = 0.0f;
}

void Wait::Tick()
{
    // Real time is measured from the start, while game time is summed frame by frame. With a time
    // of 1.0 and frames of 0.4, timer goes 0.4, 0.8, 1.2 and the wait ends on the third Tick.
    if (realTime)
        timer = FsmClock::ElapsedRealtime() - startTime;
    else
        timer += QuarnEngine::Time::get_deltaTime();
    // The limit is read again on each Tick, so a change to the variable during the wait takes
    // effect.
    if (timer >= time->ReadValue())
    {
        MarkFinished();
        RaiseInMachine(*this, finishEvent.Get());
    }
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::TimeInfo, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "TimeInfo")
{
    using Quarn::StateMachine::Actions::TimeInfo;
    // Names and values are paired by hand, so a new TimeInfo value needs a line here as well as a
    // case in GetTimeInfo::Work.
    c.Item("DeltaTime", TimeInfo::DeltaTime);
    c.Item("TimeScale", TimeInfo::TimeScale);
    c.Item("SmoothDeltaTime", TimeInfo::SmoothDeltaTime);
    c.Item("TimeInCurrentState", TimeInfo::TimeInCurrentState);
    c.Item("TimeSinceStartup", TimeInfo::TimeSinceStartup);
    c.Item("TimeSinceLevelLoad", TimeInfo::TimeSinceLevelLoad);
    c.Item("RealTimeSinceStartup", TimeInfo::RealTimeSinceStartup);
    c.Item("RealTimeInCurrentState", TimeInfo::RealTimeInCurrentState);
}

// Fills in FsmAction for the actions below, leaving their type, field list, category and tooltip
// to be given. The two screen size actions share one field list, so a change to it affects both.
#define APPLICATION_ACTION(Type, FIELDS, category, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, category, tooltip)
APPLICATION_ACTION(ApplicationQuit, APPLICATION_QUIT_FIELDS, FsmActionCategory::Application, "Quits the player application.")
APPLICATION_ACTION(ApplicationRunInBackground, APPLICATION_RUN_IN_BACKGROUND_FIELDS, FsmActionCategory::Application,
                   "Sets if the Application should play in the background. Useful for servers or testing network games on one machine.")
APPLICATION_ACTION(GetScreenHeight, GET_SCREEN_SIZE_FIELDS, FsmActionCategory::Application, "Gets the Height of the Screen in pixels.")
APPLICATION_ACTION(GetScreenWidth, GET_SCREEN_SIZE_FIELDS, FsmActionCategory::Application, "Gets the Width of the Screen in pixels.")
APPLICATION_ACTION(TakeScreenshot, TAKE_SCREENSHOT_FIELDS, FsmActionCategory::Application,
                   "Saves a Screenshot to the users MyPictures folder. TIP: Can be useful for automated testing and debugging.")
APPLICATION_ACTION(DontDestroyOnLoad, DONT_DESTROY_ON_LOAD_FIELDS, FsmActionCategory::Level,
                   "Makes the Game Object not be destroyed automatically when loading a new scene.")
APPLICATION_ACTION(LoadLevel, LOAD_LEVEL_FIELDS, FsmActionCategory::Level,
                   "Loads a Level by Name. NOTE: Before you can load a level, you have to add it to the list of levels defined in File->Build "
                   "Settings...")
APPLICATION_ACTION(LoadLevelByIndex, LOAD_LEVEL_BY_INDEX_FIELDS, FsmActionCategory::Level,
                   "Loads a Level by Index number. Before you can load a level, you have to add it to the list of levels defined in File->Build "
                   "Settings...")
APPLICATION_ACTION(RestartLevel, RESTART_LEVEL_FIELDS, FsmActionCategory::Level, "Restarts current level.")
APPLICATION_ACTION(GetTimeInfo, GET_TIME_INFO_FIELDS, FsmActionCategory::Time, "Gets various useful Time measurements.")
APPLICATION_ACTION(PerSecond, PER_SECOND_FIELDS, FsmActionCategory::Time,
                   "Multiplies a Float by Time.deltaTime to use in frame-rate independent operations. E.g., 10 becomes 10 units per second.")
APPLICATION_ACTION(ScaleTime, SCALE_TIME_FIELDS, FsmActionCategory::Time, "Scales time: 1 = normal, 0.5 = half speed, 2 = double speed.")
APPLICATION_ACTION(GetSystemDateTime, GET_SYSTEM_DATE_TIME_FIELDS, FsmActionCategory::Time,
                   "Gets system date and time info and stores it in a string variable. An optional format string gives you a lot of control over "
                   "the formatting.")
APPLICATION_ACTION(Wait, WAIT_FIELDS, FsmActionCategory::Time,
                   "Delays a State from finishing by the specified time. NOTE: Other actions continue, but FINISHED can't happen before Time.")
#undef APPLICATION_ACTION
