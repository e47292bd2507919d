#pragma once
#include <string>

#include "Scripts/Engine/Behaviour.h"

namespace QuarnEngine
{
class RuntimeAnimatorController;

// The animator of a game object, as scripts reach it. Its natives arrive with the animation system;
// until then a call raises System.MissingMethodException.
class Animator : public Behaviour
{
public:
    ~Animator() override;

    // Sets, or clears, the trigger parameter of that name.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // The controller the animator plays, or null.
    scripting::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
};

// What an animator plays: its states, parameters and transitions.
class RuntimeAnimatorController : public Object
{
public:
    ~RuntimeAnimatorController() override;
};
} // namespace QuarnEngine
