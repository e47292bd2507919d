/*
 * Turns per-frame timing and two public texts into immediate-mode drawing. Update only measures
 * and leaves its result in fps, which OnGUI reads when it draws. OnGUI also acts on the buttons,
 * passing the loaded level's index through PreviousLevel or NextLevel before asking the
 * application for the new level. Text goes through DrawText, which is static and works on one
 * shared pair of styles, so anything drawn with it depends on the state it sets on that call.
 */
#include "Scripts/Kits/Skarvik/Examples/K2KGUI.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIStyleState.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextAnchor.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
scripting::Ref<QuarnEngine::GUIStyle> K2KGUI::whiteStyle;
scripting::Ref<QuarnEngine::GUIStyle> K2KGUI::blackStyle;

namespace
{
scripting::Ref<QuarnEngine::GUIStyle> K2KGUIMakeStyle(QuarnEngine::Color color)
{
    scripting::Ref<QuarnEngine::GUIStyle> style = scripting::MakeRef<QuarnEngine::GUIStyle>();
    style->set_fontSize(20);
    style->set_fontStyle(QuarnEngine::FontStyle::Bold);
    style->set_wordWrap(true);
    // The fresh state goes in first, so the colour on the next line lands in a state belonging to
    // this style.
    style->set_normal(scripting::MakeRef<QuarnEngine::GUIStyleState>());
    style->get_normal()->set_textColor(color);
    return style;
}
} // namespace

K2KGUI::K2KGUI() = default;
K2KGUI::~K2KGUI() = default;

void K2KGUI::Update()
{
    counter += QuarnEngine::Time::get_deltaTime();
    frames += 1;
    if (counter >= 1.0f)
    {
        // Divides by the time really elapsed, not by one second: 59 frames of 0.017 s add up to
        // 1.003 s and give about 58.8.
        fps = static_cast<float>(frames) / counter;
        counter = 0.0f;
        frames = 0;
    }
}

int32_t K2KGUI::PreviousLevel(int32_t current, int32_t count)
{
    // Level 0 is treated as count, so the subtraction wraps it to the last level: 0 of 3 gives 2,
    // while 2 of 3 gives 1.
    if (current <= 0)
        current = count;
    return current - 1;
}

int32_t K2KGUI::NextLevel(int32_t current, int32_t count)
{
    // The last index wraps to 0: with 3 levels, 1 gives 2 and 2 gives 0.
    return current + 1 < count ? current + 1 : 0;
}

void K2KGUI::OnGUI()
{
    using QuarnEngine::GUI;
    using QuarnEngine::Rect;
    if (GUI::Button(Rect(5.0f, 50.0f, 100.0f, 50.0f), kReloadCaption))
        LoadLevelByIndex(GetLevelIndex());
    if (GUI::Button(Rect(5.0f, 105.0f, 100.0f, 50.0f), kPreviousCaption))
        LoadLevelByIndex(PreviousLevel(GetLevelIndex(), GetLevelCount()));
    if (GUI::Button(Rect(5.0f, 160.0f, 100.0f, 50.0f), kNextCaption))
        LoadLevelByIndex(NextLevel(GetLevelIndex(), GetLevelCount()));
    // fps stays 0 until the first span has been measured, so no reading appears before then.
    if (fps > 0.0f)
        DrawText(kFpsCaption + scripting::FormatNumber(scripting::Value(fps), "0.0"), 0, 15.0f, 15.0f);
    if (!TopText.empty())
        DrawText(TopText, 1, 150.0f, 15.0f);
    if (!BottomText.empty())
        DrawText(BottomText, 7, 150.0f, 15.0f);
}

void K2KGUI::DrawText(const std::string& text, int32_t anchor, float marginX, float marginY)
{
    if (text.empty())
        return;
    // If either style is missing, both are made anew.
    if (!whiteStyle || !blackStyle)
    {
        whiteStyle = K2KGUIMakeStyle(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        blackStyle = K2KGUIMakeStyle(QuarnEngine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // The styles are shared between calls, so the alignment is set each time; otherwise a text
    // would keep the previous caller's anchor.
    whiteStyle->set_alignment(static_cast<QuarnEngine::TextAnchor>(anchor));
    blackStyle->set_alignment(static_cast<QuarnEngine::TextAnchor>(anchor));
    // The margin comes off both sides: a width of 1000 with marginX 150 leaves 700, from 150 to
    // 850.
    const QuarnEngine::Rect r(marginX, marginY, static_cast<float>(QuarnEngine::Screen::get_width()) - 2.0f * marginX,
                              static_cast<float>(QuarnEngine::Screen::get_height()) - 2.0f * marginY);
    // A one-pixel black outline under the white text.
    const float offsets[4][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
    for (const auto& offset : offsets)
        QuarnEngine::GUI::Label(QuarnEngine::Rect(r.x + offset[0], r.y + offset[1], r.width, r.height), text, blackStyle);
    QuarnEngine::GUI::Label(r, text, whiteStyle);
}

int32_t K2KGUI::GetLevelIndex()
{
    return QuarnEngine::Application::get_loadedLevel();
}

int32_t K2KGUI::GetLevelCount()
{
    return QuarnEngine::Application::get_levelCount();
}

void K2KGUI::LoadLevelByIndex(int32_t index)
{
    QuarnEngine::Application::LoadLevel(index);
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KGUI, FsmStoredNames::kBreakableSpritesKit, "K2KGUI", K2K_GUI_FIELDS)
{
    using Skarvik::K2KGUI;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K GUI");
    c.Method<&K2KGUI::Update>("Update").Method<&K2KGUI::OnGUI>("OnGUI");
}
