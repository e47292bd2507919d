/*
 * Draws two on-screen diagnostics. The first sums wheel and movement input per Update, once
 * through RuskelInput and once straight from the engine, and lists the active rig's axes beside
 * the engine's values; its OnGUI only displays the totals, so they do not depend on how often the
 * interface is drawn. The second skips the rig and polls the engine's joystick axes, buttons and a
 * few keys directly.
 */
#include "Scripts/Kits/TouchControls/Samples/DiagnosticOverlays.h"

#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"

namespace Ruskel2
{
namespace
{
// An engine axis the settings do not define reads 0.
float OverlayEngineAxis(const std::string& name, bool* defined = nullptr)
{
    // A lookup that throws is turned into 0, so that one unknown name does not break off the
    // drawing. The optional flag tells an axis resting at 0 from one that is missing.
    try
    {
        const float value = QuarnEngine::Input::GetAxis(name);
        if (defined != nullptr)
            *defined = true;
        return value;
    }
    catch (const std::exception&)
    {
        if (defined != nullptr)
            *defined = false;
        return 0.0f;
    }
}

std::string OverlayVector(QuarnEngine::Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

// One fixed-width layout option.
scripting::Ref<QuarnEngine::GUILayoutOptions> OverlayWidth(float width)
{
    scripting::Ref<QuarnEngine::GUILayoutOptions> options = QuarnEngine::GUILayoutOptions::New(1);
    (*options)[0] = QuarnEngine::GUILayout::FixedWidthOption(width);
    return options;
}

// The exact comparison is deliberate: green marks a value sitting precisely at -1, 0 or 1, while
// 0.5 or 0.999 is drawn grey.
QuarnEngine::Color OverlayTint(float value)
{
    return value == -1.0f || value == 0.0f || value == 1.0f ? QuarnEngine::Color(0.0f, 1.0f, 0.0f, 1.0f) : QuarnEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
}
} // namespace

void InputDeltaMonitor::Update()
{
    // Runs before the sums, so input from the frame in which the key goes down already counts
    // towards the new totals.
    if (QuarnEngine::Input::GetKeyDownInt(resetKey))
        facadeScroll = engineScroll = facadeAxes = engineAxes = QuarnEngine::Vector2();
    const QuarnEngine::Vector2 facadeWheel = RuskelInput::get_mouseScrollDelta();
    const QuarnEngine::Vector2 engineWheel = QuarnEngine::Input::get_mouseScrollDelta();
    facadeScroll = QuarnEngine::Vector2(facadeScroll.x + facadeWheel.x, facadeScroll.y + facadeWheel.y);
    engineScroll = QuarnEngine::Vector2(engineScroll.x + engineWheel.x, engineScroll.y + engineWheel.y);
    // The values are added per update without scaling by time: an axis held at 0.5 for 60 updates
    // adds 30, so totals taken at different frame rates do not compare.
    facadeAxes = QuarnEngine::Vector2(facadeAxes.x + RuskelInput::GetAxis(Texts::kSampleMoveX), facadeAxes.y + RuskelInput::GetAxis(Texts::kSampleMoveY));
    engineAxes = QuarnEngine::Vector2(engineAxes.x + OverlayEngineAxis(Texts::kSampleMoveX), engineAxes.y + OverlayEngineAxis(Texts::kSampleMoveY));
}

void InputDeltaMonitor::OnGUI()
{
    scripting::Ref<InputRig> rig = RuskelInput::GetActiveRig();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(rig.Get())))
        return;
    if (skin)
        QuarnEngine::GUI::set_skin(skin);
    QuarnEngine::GUILayout::BeginVertical(nullptr);
    QuarnEngine::GUILayout::Label("Rig: " + rig->get_name(), nullptr);
    QuarnEngine::GUILayout::Label("Scroll " + OverlayVector(facadeScroll) + " / engine " + OverlayVector(engineScroll) + "   Axes " +
                                      OverlayVector(facadeAxes) + " / engine " + OverlayVector(engineAxes),
                                  nullptr);
    // The list itself may be null, which the loop condition covers, and so may single entries.
    const scripting::Ref<scripting::List<scripting::Ref<Internal::RigAxis>>>& axes = rig->GetAxes().list;
    for (int32_t i = 0; axes && i < axes->Count(); ++i)
    {
        Internal::RigAxis* axis = (*axes)[i].Get();
        if (axis == nullptr)
            continue;
        const float value = axis->GetValue();
        bool engineDefined = false;
        // With the comparison off the engine is not asked at all, and engineDefined stays false.
        const float engineValue = compareWithEngine ? OverlayEngineAxis(axis->name, &engineDefined) : 0.0f;
        // Hides axes at rest. With the comparison on, a rig value of 0 beside an engine value of
        // 0.4 is still shown, since that difference is what the display is for. The skip has to
        // stay ahead of BeginVertical, or a group would be left open.
        if (value == 0.0f && !(compareWithEngine && engineValue != 0.0f))
            continue;
        QuarnEngine::GUILayout::BeginVertical(nullptr);
        QuarnEngine::GUILayout::Label(axis->name, nullptr);
        QuarnEngine::GUI::set_color(OverlayTint(value));
        // The bar shows the size and the text keeps the sign: 0.25 gives a width of 25, and -1
        // gives 100.
        QuarnEngine::GUILayout::Box(std::to_string(value), OverlayWidth(100.0f * std::fabs(value)));
        if (compareWithEngine && engineDefined)
        {
            QuarnEngine::GUI::set_color(OverlayTint(engineValue));
            QuarnEngine::GUILayout::Box("engine " + std::to_string(engineValue), OverlayWidth(100.0f * std::fabs(engineValue)));
        }
        else if (compareWithEngine)
            QuarnEngine::GUILayout::Label("(not an engine axis)", nullptr);
        // The colour is shared GUI state, so without this the labels of the next axis would take
        // on the last tint.
        QuarnEngine::GUI::set_color(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        QuarnEngine::GUILayout::EndVertical();
    }
    QuarnEngine::GUILayout::EndVertical();
}

void JoystickTester::OnGUI()
{
    if (skin)
        QuarnEngine::GUI::set_skin(skin);
    const scripting::Ref<scripting::Array<std::string>> names = QuarnEngine::Input::GetJoystickNames();
    const int32_t width = QuarnEngine::Screen::get_width();
    const int32_t height = QuarnEngine::Screen::get_height();
    // Integer division into four columns. A width of 1280 gives 315: the columns start at 15, 330,
    // 645 and 960 and are 310 wide, so the last one ends at 1270.
    const int32_t column = (width - 20) / 4;
    for (int32_t j = 0; j < 4; ++j)
    {
        // The name is only a heading: a slot without one still has its axes and buttons polled
        // below.
        std::string text = names && j < names->Length() ? (*names)[j] : std::string("(no joystick)");
        for (int32_t i = 0; i < GamepadManager::kAxesPerPad; ++i)
        {
            const float value = QuarnEngine::Input::GetAxisRaw(GamepadManager::GetJoystickAxisName(j, i));
            // Leaves out small readings near the centre: 0.03 is hidden, -0.4 is listed.
            if (std::fabs(value) > 0.05f)
                text += "\naxis " + std::to_string(i) + ": " + std::to_string(value);
        }
        for (int32_t i = 0; i < GamepadManager::kButtonsPerPad; ++i)
            if (QuarnEngine::Input::GetKeyInt(GamepadManager::GetJoystickButtonKeyCode(j, i)))
                text += "\nbutton " + std::to_string(i);
        // The vertical offsets belong together. At a height of 720 this text runs from 10 to 600,
        // the key line from 620 to 670 and the buttons from 680 to 710.
        QuarnEngine::GUI::Label(QuarnEngine::Rect(static_cast<float>(j * column + 15), 10.0f, static_cast<float>(column - 5),
                                                  static_cast<float>(height - 130)),
                                text);
    }
    std::string keys = "Held:";
    // Pairs the code given to GetKeyInt with the text shown for it; the loop takes its length from
    // the table, so another key needs just another row.
    static constexpr struct
    {
        int32_t code;
        const char* name;
    } kOverlayKeys[] = {{27, "escape"}, {13, "return"}, {304, "left shift"}, {303, "right shift"}, {306, "left ctrl"}, {305, "right ctrl"}, {32, "space"}};
    for (const auto& key : kOverlayKeys)
        if (QuarnEngine::Input::GetKeyInt(key.code))
            keys += std::string(" ") + key.name;
    QuarnEngine::GUI::Label(QuarnEngine::Rect(10.0f, static_cast<float>(height - 100), static_cast<float>(width - 20), 50.0f), keys);
    // Button draws and reports the click in one call. The reset goes straight to the engine and
    // leaves the active rig's own axes alone.
    if (QuarnEngine::GUI::Button(QuarnEngine::Rect(10.0f, static_cast<float>(height - 40), 100.0f, 30.0f), "Reset axes"))
        QuarnEngine::Input::ResetInputAxes();
    if (QuarnEngine::GUI::Button(QuarnEngine::Rect(115.0f, static_cast<float>(height - 40), 100.0f, 30.0f), "Quit"))
        QuarnEngine::Application::Quit();
    // Starts 5 to the right of the Quit button and ends 10 short of the screen edge, which is
    // where the 230 comes from.
    QuarnEngine::GUI::Label(QuarnEngine::Rect(220.0f, static_cast<float>(height - 40), static_cast<float>(width - 230), 30.0f),
                            "Engine " + QuarnEngine::Application::get_quarnVersion() + " running");
}
} // namespace Ruskel2

// The four running totals are not registered as fields; only the settings are.
SCRIPT_REGISTER_CLASS(Ruskel2::InputDeltaMonitor, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "InputDeltaMonitor")
{
    using Ruskel2::InputDeltaMonitor;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("compareWithEngine", &InputDeltaMonitor::compareWithEngine);
    c.Field("resetKey", &InputDeltaMonitor::resetKey);
    c.Field("skin", &InputDeltaMonitor::skin);
    c.Method<&InputDeltaMonitor::Update>("Update");
    c.Method<&InputDeltaMonitor::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_CLASS(Ruskel2::JoystickTester, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "JoystickTester")
{
    using Ruskel2::JoystickTester;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("skin", &JoystickTester::skin);
    c.Method<&JoystickTester::OnGUI>("OnGUI");
}
