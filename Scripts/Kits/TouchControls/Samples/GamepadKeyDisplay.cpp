/*
 * Lights pictures of pad keys and fades them, with a sound and an animator trigger per press. The
 * driver polls the facade for the buttons in triggerNames and passes the first one found to
 * OnKeyPressed, which sets that key's alpha to 1; the display's Update then lowers it to 0. The
 * same index selects the name, the graphic and the alpha, so the arrays must stay in the same key
 * order. A name serves both as facade button and as animator trigger.
 */
#include "Scripts/Kits/TouchControls/Samples/GamepadKeyDisplay.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"
#include "Scripts/UI/Graphic.h"

namespace Ruskel2
{
namespace
{
bool KeyDisplayLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }
} // namespace

GamepadKeyDisplay::GamepadKeyDisplay()
    : keyGraphics(scripting::Array<scripting::Ref<QuarnEngine::UI::Graphic>>::New(kKeyCount)), triggerNames(scripting::Array<std::string>::New(kKeyCount))
{
    // These are defaults: triggerNames is a public, registered field, so later code checks its
    // length instead of relying on kKeyCount.
    for (int32_t k = 0; k < kKeyCount; ++k)
        (*triggerNames)[k] = Texts::kSampleKeyTriggers[k];
}

void GamepadKeyDisplay::Awake()
{
    if (!KeyDisplayLive(animator.Get()))
        animator = GetComponent<QuarnEngine::Animator>();
}

QuarnEngine::UI::Graphic* GamepadKeyDisplay::GetKeyGraphic(int32_t key) const
{
    // The bound is the array's own length, which may differ from kKeyCount. A missing array, an
    // empty slot and a destroyed graphic also give null, so callers need a single test.
    if (!keyGraphics || key < 0 || key >= keyGraphics->Length())
        return nullptr;
    QuarnEngine::UI::Graphic* graphic = (*keyGraphics)[key].Get();
    return KeyDisplayLive(graphic) ? graphic : nullptr;
}

void GamepadKeyDisplay::SetAlpha(int32_t key, float alpha)
{
    // The key is not checked here, so callers must pass 0 to 11. The alpha is stored before the
    // graphic is looked up, so the fade runs on even for a key without a graphic.
    m_Alpha[key] = alpha;
    if (QuarnEngine::UI::Graphic* graphic = GetKeyGraphic(key))
    {
        // The colour is read back first so that its red, green and blue survive and just the alpha
        // changes.
        QuarnEngine::Color color = graphic->GetColor();
        color.a = alpha;
        graphic->SetColor(color);
    }
}

void GamepadKeyDisplay::ResetKeys()
{
    for (int32_t k = 0; k < kKeyCount; ++k)
        SetAlpha(k, 0.0f);
}

void GamepadKeyDisplay::TriggerAnimation(int32_t key)
{
    // Without an animator or a name for the key this does nothing, and OnKeyPressed still goes on
    // to light the graphic.
    if (key < 0 || key >= kKeyCount || !KeyDisplayLive(animator.Get()) || !triggerNames || key >= triggerNames->Length())
        return;
    const std::string& name = (*triggerNames)[key];
    if (!name.empty())
        animator->SetTrigger(name);
}

void GamepadKeyDisplay::OnKeyPressed(int32_t key)
{
    // This check protects the unchecked m_Alpha index in SetAlpha.
    if (key < 0 || key >= kKeyCount)
        return;
    // The sticks click, the two main keys have a sound of their own and every other key shares one.
    const scripting::Ref<QuarnEngine::AudioClip>& sound =
        key == 10 || key == 11 ? stickClickSound : key == 0 || key == 5 ? mainKeySound : otherKeySound;
    if (KeyDisplayLive(sound.Get()))
        QuarnEngine::AudioSource::PlayClipAtPosition(sound, QuarnEngine::Vector3());
    TriggerAnimation(key);
    // Full alpha restarts the fade when the key is pressed again before it has faded out.
    SetAlpha(key, 1.0f);
}

// The key graphics have no timed cross-fade of their own here: the fade to 0 over fadeTime runs on
// each graphic's colour alpha, in unscaled time, frame by frame.
void GamepadKeyDisplay::Update()
{
    // With fadeTime 0.5 and a frame of 0.02 s a key loses 0.04 per frame and is gone after about
    // 25 frames. A fadeTime of zero or less clears it at the next Update, which also avoids the
    // division.
    const float dt = Internal::KitMath::GetClampedFrameTime();
    for (int32_t k = 0; k < kKeyCount; ++k)
        if (m_Alpha[k] > 0.0f)
            SetAlpha(k, fadeTime > 0.0f ? std::max(0.0f, m_Alpha[k] - dt / fadeTime) : 0.0f);
}

void GamepadKeyDisplayDriver::Update()
{
    if (!KeyDisplayLive(display.Get()))
        display = GetComponent<GamepadKeyDisplay>();
    if (!KeyDisplayLive(display.Get()) || !display->triggerNames)
        return;
    // The order is a priority, since one key at most is lit per frame: if 3 and 4 go down
    // together, 4 wins, and likewise 9 over 8 and 11 over 10.
    static constexpr int32_t kOrder[GamepadKeyDisplay::kKeyCount] = {0, 1, 2, 4, 3, 5, 6, 7, 9, 8, 11, 10};
    for (int32_t key : kOrder)
    {
        // Skips instead of stopping because the order is not ascending: with 11 names, key 11 is
        // passed over but key 10 after it must still be tested.
        if (key >= display->triggerNames->Length())
            continue;
        const std::string& name = (*display->triggerNames)[key];
        if (!name.empty() && RuskelInput::GetButtonDown(name))
        {
            display->OnKeyPressed(key);
            return;
        }
    }
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::GamepadKeyDisplay, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadKeyDisplay")
{
    using Ruskel2::GamepadKeyDisplay;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("stickClickSound", &GamepadKeyDisplay::stickClickSound);
    c.Field("otherKeySound", &GamepadKeyDisplay::otherKeySound);
    c.Field("mainKeySound", &GamepadKeyDisplay::mainKeySound);
    c.Field("keyGraphics", &GamepadKeyDisplay::keyGraphics);
    c.Field("fadeTime", &GamepadKeyDisplay::fadeTime);
    c.Field("animator", &GamepadKeyDisplay::animator);
    c.Field("triggerNames", &GamepadKeyDisplay::triggerNames);
    c.Method<&GamepadKeyDisplay::Awake>("Awake");
    c.Method<&GamepadKeyDisplay::Start>("Start");
    c.Method<&GamepadKeyDisplay::Update>("Update");
}

SCRIPT_REGISTER_CLASS(Ruskel2::GamepadKeyDisplayDriver, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadKeyDisplayDriver")
{
    using Ruskel2::GamepadKeyDisplayDriver;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("display", &GamepadKeyDisplayDriver::display);
    c.Method<&GamepadKeyDisplayDriver::Update>("Update");
}
