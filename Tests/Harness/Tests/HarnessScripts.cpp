/*
 * Defines the scripts that harness tests put into scenes, and the records through which a test
 * sees what they did. The Add functions attach a script by its registered name and, for Logger,
 * store its field values in the scene. During frames Logger writes to the log and notes each delta
 * time, while TouchProbe notes the screen size once and the input at every Update. The records are
 * statics that outlast a scene, so ClearRecords has to run between tests that compare them.
 */
#include "HarnessScripts.h"

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Core/Log.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Touch.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace HarnessGame
{
class Logger : public QuarnEngine::ScriptBehaviour
{
public:
    // Filled from the scene's stored fields before Awake, whose message already contains it.
    std::string label;
    bool warn = false;
    bool fail = false;

    void Awake() { QuarnEngine::Debug::Log("Logger Awake " + label); }
    void Start() { QuarnEngine::Debug::Log(FormatToString("Logger Start frame=%d", QuarnEngine::Time::get_frameCount())); }
    void Update()
    {
        // Noted before anything is logged, so there is one delta for each "Logger Update" line, in
        // the same order.
        harnessscripts::LoggedDeltas().push_back(QuarnEngine::Time::get_deltaTime());
        QuarnEngine::Debug::Log(FormatToString("Logger Update frame=%d", QuarnEngine::Time::get_frameCount()));
        // Checked at each Update, so a set flag repeats its message every frame, the warning ahead
        // of the error when both are set.
        if (warn)
            QuarnEngine::Debug::LogWarning("Logger warning " + label, scripting::Ref<QuarnEngine::Object>(this));
        if (fail)
            QuarnEngine::Debug::LogError("Logger failed " + label, scripting::Ref<QuarnEngine::Object>(this));
    }
};

class TouchProbe : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake() { harnessscripts::ScreenAtAwake() = {QuarnEngine::Screen::get_width(), QuarnEngine::Screen::get_height()}; }
    void Update()
    {
        using QuarnEngine::Input;
        harnessscripts::TouchReading reading{};
        reading.touchCount = Input::get_touchCount();
        // Stays -1 unless a touch is read below, so "no touch" cannot be mistaken for a phase.
        reading.phase = -1;
        // Touch 0 is asked for only when there is one. With several fingers down only the first is
        // described, though touchCount counts them all.
        if (reading.touchCount > 0)
        {
            const QuarnEngine::Touch touch = Input::GetTouch(0);
            reading.phase = static_cast<int>(touch.get_phase());
            reading.position = Vector2f(touch.get_position().x, touch.get_position().y);
            reading.delta = Vector2f(touch.get_deltaPosition().x, touch.get_deltaPosition().y);
        }
        // The three key states are read in the same Update, so one reading shows how they stand to
        // each other in that frame.
        reading.keyDown = Input::GetKeyDownInt(harnessscripts::kProbeKey);
        reading.keyHeld = Input::GetKeyInt(harnessscripts::kProbeKey);
        reading.keyUp = Input::GetKeyUpInt(harnessscripts::kProbeKey);
        // Added with or without input, so the index of a reading is the number of the Update since
        // the last clear.
        harnessscripts::TouchReadings().push_back(reading);
    }
};

// Holds two game objects, as a scene holds the prefabs it makes copies of; does nothing itself.
class PrefabHolder : public QuarnEngine::ScriptBehaviour
{
public:
    scripting::Ref<QuarnEngine::GameObject> prefab;
    scripting::Ref<QuarnEngine::GameObject> other;
};
}

SCRIPT_REGISTER_CLASS(HarnessGame::Logger, "HarnessGame.dll", "HarnessGame", "Logger")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The field names are those AddLogger passes to SetScriptField; a name changed on one side
    // alone makes the store fail.
    c.Field("label", &HarnessGame::Logger::label);
    c.Field("warn", &HarnessGame::Logger::warn);
    c.Field("fail", &HarnessGame::Logger::fail);
    c.Method<&HarnessGame::Logger::Awake>("Awake");
    c.Method<&HarnessGame::Logger::Start>("Start");
    c.Method<&HarnessGame::Logger::Update>("Update");
}

SCRIPT_REGISTER_CLASS(HarnessGame::TouchProbe, "HarnessGame.dll", "HarnessGame", "TouchProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&HarnessGame::TouchProbe::Awake>("Awake");
    c.Method<&HarnessGame::TouchProbe::Update>("Update");
}

SCRIPT_REGISTER_CLASS(HarnessGame::PrefabHolder, "HarnessGame.dll", "HarnessGame", "PrefabHolder")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The order of these two lines matters to tests that patch the stored bytes. Each empty
    // reference takes 12 bytes, a 4-byte file ID and an 8-byte path ID, so "prefab" starts 24
    // bytes before the end of the script's data and "other" 12 bytes before it.
    c.Field("prefab", &HarnessGame::PrefabHolder::prefab);
    c.Field("other", &HarnessGame::PrefabHolder::other);
}

namespace harnessscripts
{
std::vector<float>& LoggedDeltas()
{
    // Created at the first use, so a script may add to it without any set-up by the test.
    static std::vector<float> deltas;
    return deltas;
}

std::vector<TouchReading>& TouchReadings()
{
    static std::vector<TouchReading> readings;
    return readings;
}

ScreenReading& ScreenAtAwake()
{
    static ScreenReading reading;
    return reading;
}

void ClearRecords()
{
    LoggedDeltas().clear();
    TouchReadings().clear();
    // A new ScreenReading holds -1 for width and height, which again means that no probe has
    // woken.
    ScreenAtAwake() = ScreenReading();
}

void AddLogger(SceneWriter& scene, const std::string& label, bool warn, bool fail)
{
    Component* logger = scene.AddScript(scene.AddGameObject("Ship"), "HarnessGame.dll", "HarnessGame", "Logger");
    // Ends the function when the script could not be added, because the lines below dereference
    // the pointer. The field checks after it only report, so one failed field does not hide
    // another.
    ASSERT_NE(logger, nullptr) << scene.GetError();
    EXPECT_TRUE(scene.SetScriptField(*logger, "label", scripting::Value(label))) << scene.GetError();
    EXPECT_TRUE(scene.SetScriptField(*logger, "warn", scripting::Value(warn))) << scene.GetError();
    EXPECT_TRUE(scene.SetScriptField(*logger, "fail", scripting::Value(fail))) << scene.GetError();
}

void AddTouchProbe(SceneWriter& scene)
{
    // The pointer is not used any further, so a failure is reported without leaving early.
    EXPECT_NE(scene.AddScript(scene.AddGameObject("Probe"), "HarnessGame.dll", "HarnessGame", "TouchProbe"), nullptr)
        << scene.GetError();
}

void AddPrefabHolder(SceneWriter& scene)
{
    // The two fields are left unset here; a test that needs them filled writes the references into
    // the stored file.
    EXPECT_NE(scene.AddScript(scene.AddGameObject("Keep"), "HarnessGame.dll", "HarnessGame", "PrefabHolder"), nullptr)
        << scene.GetError();
}
}
