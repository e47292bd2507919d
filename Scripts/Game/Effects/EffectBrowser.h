#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture.h"

// A showcase of the effects under its own object, driven by keys, the mouse and screen-texture
// buttons, and the two buttons that send it (or any receiver) messages by name.
namespace Quarn::Game
{
#define EFFECT_BROWSER_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<QuarnEngine::GUIText>, nameLabel, )                                  \
    FIELD(public, scripting::Ref<QuarnEngine::GUIText>, counterLabel, )                               \
    FIELD(public, scripting::Ref<QuarnEngine::Renderer>, groundRenderer, )                            \
    FIELD(public, scripting::Ref<QuarnEngine::Collider>, groundCollider, )                            \
    FIELD(public, scripting::Ref<QuarnEngine::GameObjectArray>, effects, )                            \
    FIELD(public, int32_t, currentIndex, 0)                                                           \
    FIELD(public, bool, slowMotion, false)                                                            \
    FIELD(public, QuarnEngine::Vector3, cameraStartPosition, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f))  \
    FIELD(public, QuarnEngine::Quaternion, cameraStartRotation, QuarnEngine::Quaternion(0.0f, 0.0f, 0.0f, 0.0f)) \
    FIELD(public, scripting::Ref<scripting::List<scripting::Ref<QuarnEngine::GameObject>>>, spawned,  \
          scripting::List<scripting::Ref<QuarnEngine::GameObject>>::New())

// Browses its children in name order: the arrow keys step, delete clears what was spawned, a left
// click on the ground spawns the current effect there, an input axis moves the main camera one unit a
// frame and the middle button puts it back. Looping particle effects it spawns get a stopper and a
// lifetime watcher, so they end by themselves.
class EffectBrowser final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(EffectBrowser, EFFECT_BROWSER_FIELDS);
    EffectBrowser() = default;
    ~EffectBrowser() override;
    void Start();
    void Update();

    // Reached by messages, e.g. from the screen buttons.
    void ShowPrevious();
    void ShowNext();
    void ToggleGround();
    void ToggleOrbiting();
    void ToggleSlowMotion();

    void UpdateLabels();
    scripting::Ref<QuarnEngine::GameObject> SpawnCurrent();
    void ClearSpawned();
    scripting::Ref<scripting::IEnumerator> PruneSpawned();
};

#define GUI_TEXTURE_BUTTON_FIELDS(FIELD)                                                                          \
    FIELD(public, QuarnEngine::Color, normalColor, QuarnEngine::Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f)) \
    FIELD(public, QuarnEngine::Color, hoverColor, QuarnEngine::Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f))  \
    FIELD(public, std::string, messageName, )                                                                     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, receiver, )                                            \
    FIELD(private, QuarnEngine::Rect, screenRect, QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f))                     \
    FIELD(public, bool, reserved, false)

// A screen texture that tints under the mouse and sends its message to the receiver on a left click.
// Its rectangle is taken once, at start. `reserved` is stored data that nothing reads.
class GuiTextureButton final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GuiTextureButton, GUI_TEXTURE_BUTTON_FIELDS);
    GuiTextureButton() = default;
    ~GuiTextureButton() override;
    void Start();
    void Update();
};

#define GUI_TEXTURE_TOGGLE_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<QuarnEngine::Texture>, normalTexture, )                                          \
    FIELD(public, scripting::Ref<QuarnEngine::Texture>, hoverTexture, )                                           \
    FIELD(public, QuarnEngine::Color, onColor, QuarnEngine::Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f))     \
    FIELD(public, QuarnEngine::Color, offColor, QuarnEngine::Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 48 / 255.0f))     \
    FIELD(public, bool, isOn, true)                                                                               \
    FIELD(public, std::string, messageName, )                                                                     \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, receiver, )                                            \
    FIELD(private, QuarnEngine::Rect, screenRect, QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f))                     \
    FIELD(private, bool, hovered, false)                                                                          \
    FIELD(private, scripting::Ref<QuarnEngine::GUIText>, label, )

// A screen texture that flips on each left click before sending its message; its colour says on or
// off, its texture whether the mouse is over it, and a screen text on it or below it takes the colour
// brightened.
class GuiTextureToggle final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GuiTextureToggle, GUI_TEXTURE_TOGGLE_FIELDS);
    GuiTextureToggle() = default;
    ~GuiTextureToggle() override;
    void Start();
    void Update();
    void Refresh();
    bool get_hovered() const { return hovered; }
};
} // namespace Quarn::Game
