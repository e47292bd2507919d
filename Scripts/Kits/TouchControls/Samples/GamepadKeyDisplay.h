#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Animator;
class AudioClip;
namespace UI
{
class Graphic;
}
} // namespace QuarnEngine

namespace Ruskel2
{
// A pad picture whose key graphics light up when pressed and fade out over the fade time, in real time.
class GamepadKeyDisplay : public QuarnEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kKeyCount = 12;

    GamepadKeyDisplay();
    void Awake();
    void Start() { ResetKeys(); }
    void Update();
    // Every key graphic transparent.
    void ResetKeys();
    void OnKeyPressed(int32_t key);
    // Null outside 0..11.
    QuarnEngine::UI::Graphic* GetKeyGraphic(int32_t key) const;
    void TriggerAnimation(int32_t key);

    scripting::Ref<QuarnEngine::AudioClip> stickClickSound;
    scripting::Ref<QuarnEngine::AudioClip> otherKeySound;
    scripting::Ref<QuarnEngine::AudioClip> mainKeySound;
    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::UI::Graphic>>> keyGraphics;
    float fadeTime = 0.5f;
    scripting::Ref<QuarnEngine::Animator> animator;
    scripting::Ref<scripting::Array<std::string>> triggerNames;

private:
    void SetAlpha(int32_t key, float alpha);
    float m_Alpha[kKeyCount] = {};
};

// Lights the display's key for the first facade button, named by the display's trigger names, that went
// down this frame.
class GamepadKeyDisplayDriver : public QuarnEngine::ScriptBehaviour
{
public:
    void Update();

    scripting::Ref<GamepadKeyDisplay> display;
};
} // namespace Ruskel2
