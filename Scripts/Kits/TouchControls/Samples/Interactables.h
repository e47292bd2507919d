#pragma once
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"

namespace QuarnEngine
{
class Animator;
class AudioClip;
class Renderer;
} // namespace QuarnEngine

namespace Ruskel2
{
class InteractionUser;

// Something the player can use when within its radius.
class Interactable : public QuarnEngine::ScriptBehaviour
{
public:
    virtual void Interact(InteractionUser* user);
    // The user is closer than the radius.
    virtual bool IsInRange(InteractionUser* user);
    // In the editor: the reach, a wire sphere of the radius about the object.
    void OnDrawGizmos();

    float radius = 2.0f;
};

// The interactables of a scene, set in the scene.
class InteractableRegistry : public QuarnEngine::ScriptBehaviour
{
public:
    InteractableRegistry();
    // The nearest one in range (the earlier of equally near ones); null when none is in range.
    Interactable* FindNearest(InteractionUser* user) const;

    scripting::Ref<scripting::List<scripting::Ref<Interactable>>> interactables;
};

// Toggles between its colour and white on its renderer's material when used.
class InteractableSwitch : public Interactable
{
public:
    void Interact(InteractionUser* user) override;

    QuarnEngine::Color onColor = QuarnEngine::Color::get_green();
    scripting::Ref<QuarnEngine::Renderer> targetRenderer;
    scripting::Ref<QuarnEngine::AudioClip> sound;
    bool isOn = false;
};

// Uses the nearest interactable in range when its facade button goes down.
class InteractionUser : public QuarnEngine::ScriptBehaviour
{
public:
    void Awake();
    void Update();

    scripting::Ref<InteractableRegistry> registry;
    std::string buttonName = Texts::kSampleInteract;
    std::string animatorTrigger = Texts::kSampleInteract;
    scripting::Ref<QuarnEngine::Animator> animator;
};
} // namespace Ruskel2
