#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace PelLevelManager
{
class PelSprite;

#define PEL_ANIM_REF_FIELDS(FIELD)               \
    FIELD(public, std::string, name, )           \
    FIELD(public, bool, reset, true)

// Names one animation of an object; when it is played, reset first unless told otherwise.
class PelAnimRef final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelAnimRef, PEL_ANIM_REF_FIELDS);
    PelAnimRef();
    PelAnimRef(const std::string& animationName, bool resetFirst);
    ~PelAnimRef() override;
};

using PelAnimRefList = scripting::List<scripting::Ref<PelAnimRef>>;

#define PEL_ANIM_TRIGGER_ACTION_FIELDS(FIELD)                                               \
    FIELD(public, scripting::Ref<PelAnimRefList>, playAnimations, PelAnimRefList::New())    \
    FIELD(public, scripting::Ref<PelAnimRefList>, stopAnimations, PelAnimRefList::New())    \
    FIELD(public, bool, stopAllAnimations, false)

// One reaction: stop the listed animations of an object (or all of them), then play the listed ones.
class PelAnimTriggerAction final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelAnimTriggerAction, PEL_ANIM_TRIGGER_ACTION_FIELDS);
    PelAnimTriggerAction();
    ~PelAnimTriggerAction() override;
    void Execute(const scripting::Ref<QuarnEngine::GameObject>& object);
};

#define PEL_ANIM_TRIGGER_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onMouseEnter, scripting::MakeRef<PelAnimTriggerAction>()) \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onMouseExit, scripting::MakeRef<PelAnimTriggerAction>())  \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onMouseDown, scripting::MakeRef<PelAnimTriggerAction>())  \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onMouseUp, scripting::MakeRef<PelAnimTriggerAction>())    \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onTouchEnter, scripting::MakeRef<PelAnimTriggerAction>()) \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onTouchExit, scripting::MakeRef<PelAnimTriggerAction>())  \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onFocus, scripting::MakeRef<PelAnimTriggerAction>())      \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onFocusLost, scripting::MakeRef<PelAnimTriggerAction>())

// Connects eight pointer and focus events of its object's sprite to the animations of the object: each
// event runs its reaction. onMouseEnter and onMouseExit answer the sprite's hover slots.
class PelAnimTrigger : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelAnimTrigger, PEL_ANIM_TRIGGER_FIELDS);
    PelAnimTrigger();
    ~PelAnimTrigger() override;
    virtual void Start();

private:
    void OnHoverEnter(scripting::Ref<PelSprite> sprite);
    void OnHoverExit(scripting::Ref<PelSprite> sprite);
    void OnMouseDownEvent(scripting::Ref<PelSprite> sprite);
    void OnMouseUpEvent(scripting::Ref<PelSprite> sprite);
    void OnTouchEnterEvent(scripting::Ref<PelSprite> sprite);
    void OnTouchExitEvent(scripting::Ref<PelSprite> sprite);
    void OnFocusEvent(scripting::Ref<PelSprite> sprite);
    void OnFocusLostEvent(scripting::Ref<PelSprite> sprite);
    void Run(const scripting::Ref<PelAnimTriggerAction>& action);
};
} // namespace PelLevelManager
