#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ListenerCall.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/ScriptEvent.h"

namespace QuarnEngine::UI
{
namespace tween_detail
{
// Logs that a tween was started on a runner without a behaviour to run it.
void ReportMissingContainer();
float FrameDelta(bool ignoreTimeScale);
} // namespace tween_detail

// What a tween runner can play: a value applied for a progress between 0 and 1 over a duration.
class Tweenable
{
public:
    virtual void TweenValue(float progress) = 0;
    virtual bool GetIgnoreTimescale() const = 0;
    virtual float GetDuration() const = 0;
    virtual bool HasTarget() const = 0;

protected:
    ~Tweenable() = default;
};

// The event a colour tween raises with each interpolated colour.
class ColorTweenCallback final : public ScriptEvent<Color>
{
};

enum class ColorTweenChannels : int32_t
{
    AllChannels = 0,
    RgbOnly = 1,
    AlphaOnly = 2,
};

// A colour fade from a start to a target colour, on all channels, the colour only or alpha only.
struct ColorTweenInfo : public Tweenable
{
    scripting::Ref<ColorTweenCallback> m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenChannels m_TweenMode = ColorTweenChannels::AllChannels;
    float m_Duration = 0.0f;
    bool m_IgnoreTimeScale = false;

    // Interpolates with the progress clamped to 0..1, keeps the start's untouched channels and hands
    // the colour to the target's listeners; nothing without a target.
    void TweenValue(float progress) override;
    bool GetIgnoreTimescale() const override { return m_IgnoreTimeScale; }
    float GetDuration() const override { return m_Duration; }
    bool HasTarget() const override { return static_cast<bool>(m_Target); }
    void AddOnChangedCallback(scripting::Ref<EventCallback<Color>> callback);
};

// The engine API's list of UI support generics calls this a tween driver; the UI library's own
// description, which it belongs to, names it as here.
// Plays one tween at a time as a coroutine of a behaviour; a new tween replaces the running one,
// which then gets no final value. Main thread only.
template<class T>
class TweenCoroutineRunner final : public scripting::ScriptObject
{
public:
    // The behaviour whose coroutines run the tweens; it owns the runner, so the runner keeps a plain
    // pointer and no count.
    void Init(ScriptBehaviour* container) { m_CoroutineContainer = container; }

    void StartTween(T info)
    {
        if (m_CoroutineContainer == nullptr || !Object::OperatorBool(scripting::Ref<Object>(m_CoroutineContainer)))
        {
            tween_detail::ReportMissingContainer();
            return;
        }
        if (m_Tween)
        {
            m_CoroutineContainer->StopCoroutineViaEnumerator_Auto(m_Tween);
            m_Tween = nullptr;
        }
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            // Nothing runs coroutines on an inactive object: the end value at once.
            info.TweenValue(1.0f);
            return;
        }
        m_Tween = RunTween(std::move(info));
        m_CoroutineContainer->StartCoroutine_Auto(m_Tween);
    }

    // The coroutine of one tween: a value each frame until the duration has passed, then the end value.
    static scripting::Ref<scripting::IEnumerator> RunTween(T info)
    {
        if (!info.HasTarget())
            co_return;
        float elapsed = 0.0f;
        while (elapsed < info.GetDuration())
        {
            elapsed += tween_detail::FrameDelta(info.GetIgnoreTimescale());
            float progress = elapsed / info.GetDuration();
            progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
            info.TweenValue(progress);
            co_yield nullptr;
        }
        info.TweenValue(1.0f);
    }

    const scripting::Ref<scripting::IEnumerator>& runningTween() const { return m_Tween; }

private:
    ScriptBehaviour* m_CoroutineContainer = nullptr;
    scripting::Ref<scripting::IEnumerator> m_Tween;
};
} // namespace QuarnEngine::UI
