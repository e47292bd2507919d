/*
 * Turns a tween's progress into a colour and raises the m_Target event with it;
 * AddOnChangedCallback creates that event on first use, and while there is none RunTween ends
 * without producing a value.
 */
#include "Scripts/UI/ColorTween.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace tween_detail
{
void ReportMissingContainer()
{
    Debug::LogWarning(scripting::Value(std::string("A tween was started on a runner that has no behaviour to run it; it does not play.")));
}

float FrameDelta(bool ignoreTimeScale)
{
    return ignoreTimeScale ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
}
} // namespace tween_detail

void ColorTweenInfo::TweenValue(float progress)
{
    if (!m_Target)
        return;
    Color value = Color::Lerp(m_StartColor, m_TargetColor, std::clamp(progress, 0.0f, 1.0f));
    // Lerp blends all four channels, so the excluded ones are put back afterwards: with RgbOnly, a
    // start alpha of 0.2 and a target alpha of 0.8, halfway gives 0.5 and is reset to 0.2.
    if (m_TweenMode == ColorTweenChannels::RgbOnly)
        value.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenChannels::AlphaOnly)
    {
        value.r = m_StartColor.r;
        value.g = m_StartColor.g;
        value.b = m_StartColor.b;
    }
    m_Target->Invoke(value);
}

void ColorTweenInfo::AddOnChangedCallback(scripting::Ref<EventCallback<Color>> callback)
{
    // Created once, so later callbacks join the same event.
    if (!m_Target)
        m_Target = scripting::Ref<ColorTweenCallback>(new ColorTweenCallback());
    m_Target->Subscribe(std::move(callback));
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ColorTweenCallback, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ColorTweenCallback")
{
    c.Base<QuarnEngine::ScriptEvent<QuarnEngine::Color>>();
}
