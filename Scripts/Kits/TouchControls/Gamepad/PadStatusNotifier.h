#pragma once
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"

namespace QuarnEngine
{
class Sprite;
class Transform;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace QuarnEngine

namespace Ruskel2
{
// One on-screen notice: a text and an optional icon, shown for its display time; it shrinks away in the
// last eighth of that time.
class PadStatusNotice : public QuarnEngine::ScriptBehaviour
{
public:
    PadStatusNotice();
    ~PadStatusNotice() override;
    // Newest first among the container's children. Fails (cast or null reference) on an item without a
    // rect transform or a text.
    void Show(const std::string& message, const scripting::Ref<QuarnEngine::Sprite>& sprite, const scripting::Ref<QuarnEngine::Transform>& container,
              float time);
    void Hide();
    void Tick(float dt);
    // Full size for seven eighths of the time, then down to nothing; an item whose time is 0 or not a
    // number is over at once.
    virtual void UpdateVisual();
    float GetElapsed() const { return elapsed; }
    bool IsShown();
    // Shown items before hidden ones, and among shown ones the newest first; -1, 0 or 1.
    static int Compare(PadStatusNotice* a, PadStatusNotice* b);

    scripting::Ref<QuarnEngine::UI::Text> text;
    scripting::Ref<QuarnEngine::UI::Image> icon;
    float displayTime = 0.0f;
    float elapsed = 0.0f;
};

// Shows the gamepad manager's events as notices from a small pool of template copies in a container.
// Without a template it does nothing.
class PadStatusNotifier : public QuarnEngine::ScriptBehaviour
{
public:
    PadStatusNotifier();
    ~PadStatusNotifier() override;

    void OnEnable();
    void OnDisable();
    void Update();
    // Nothing for an empty message; otherwise the first hidden item, or the one shown longest.
    void ShowNotification(const std::string& message, const scripting::Ref<QuarnEngine::Sprite>& sprite);

    void OnConnected(GamepadManager::Gamepad* gamepad);
    void OnActivated(GamepadManager::Gamepad* gamepad);
    void OnDeactivated(GamepadManager::Gamepad* gamepad, GamepadDisconnectionReason reason);
    void OnDisconnected(GamepadManager::Gamepad* gamepad, GamepadDisconnectionReason reason);

    int32_t maxNotifications = 8;
    float displayTime = 5.0f;
    scripting::Ref<PadStatusNotice> itemTemplate;
    scripting::Ref<QuarnEngine::Transform> container;
    scripting::Ref<scripting::List<scripting::Ref<PadStatusNotice>>> items;
    // Composite format texts: A the device name {0} (no layout), B the layout name {0}, C and D the layout
    // name {0} and the slot {1}; E is kept for scenes that set it.
    std::string textA;
    std::string textB;
    std::string textC;
    std::string textD;
    std::string textE;
    scripting::Ref<QuarnEngine::Sprite> iconA;
    scripting::Ref<QuarnEngine::Sprite> iconB;
    scripting::Ref<QuarnEngine::Sprite> iconC;
    scripting::Ref<QuarnEngine::Sprite> iconD;
    scripting::Ref<QuarnEngine::Sprite> iconE;

private:
    void Subscribe(bool on);

    scripting::Ref<GamepadManager::GamepadConnectionCallback> m_Connected;
    scripting::Ref<GamepadManager::GamepadConnectionCallback> m_Activated;
    scripting::Ref<GamepadManager::GamepadDisconnectionCallback> m_Deactivated;
    scripting::Ref<GamepadManager::GamepadDisconnectionCallback> m_Disconnected;
};
} // namespace Ruskel2
