/*
 * Lets pointer and focus events of a sprite stop and play the animations on the same object. Start
 * binds one handler to each of the sprite's eight events, and each handler passes its own action
 * to Run. The action then addresses the animations by name through the statics of PelAnim, which
 * also tell it whether a name matched. The configuration lives in the actions; the trigger keeps
 * no state between events.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnimTrigger.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnim.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using scripting::Ref;

PelAnimRef::PelAnimRef() = default;
// The field defaults are in place first, so resetFirst replaces the default of true.
PelAnimRef::PelAnimRef(const std::string& animationName, bool resetFirst)
{
    name = animationName;
    reset = resetFirst;
}
PelAnimRef::~PelAnimRef() = default;

PelAnimTriggerAction::PelAnimTriggerAction() = default;
PelAnimTriggerAction::~PelAnimTriggerAction() = default;

// Stops come before plays so that an animation in both lists is restarted: once stopped, it is no
// longer playing and Play accepts it. Without the stop, Play would return early for a running
// animation.
void PelAnimTriggerAction::Execute(const Ref<QuarnEngine::GameObject>& object)
{
    // With this flag set the stop list is not read, and an object without animations causes no
    // message.
    if (stopAllAnimations)
    {
        const Ref<PelAnimList> all = PelAnim::FindAll(object);
        for (int32_t i = 0; i < all->Count(); ++i)
            (*all)[i]->set_isPlaying(false);
    }
    else
        for (int32_t i = 0; i < stopAnimations->Count(); ++i)
            if (const Ref<PelAnimRef>& entry = (*stopAnimations)[i]; PelAnim::StopAll(object, entry->name) == 0)
                PelLog::Write(1, Texts::kTriggerNoAnimation + entry->name);
    // The entry's own reset flag decides whether the animation starts over or goes on from its
    // stored time. Entries are played in list order, so when two of the same class do not queue,
    // the later one stops the earlier.
    for (int32_t i = 0; i < playAnimations->Count(); ++i)
        if (const Ref<PelAnimRef>& entry = (*playAnimations)[i]; PelAnim::PlayAll(object, entry->name, entry->reset) == 0)
            PelLog::Write(1, Texts::kTriggerNoAnimation + entry->name);
}

PelAnimTrigger::PelAnimTrigger() = default;
PelAnimTrigger::~PelAnimTrigger() = default;

void PelAnimTrigger::Start()
{
    // Only the trigger's own object is searched, so the sprite has to sit beside it. Without one,
    // the trigger logs a message naming itself and connects nothing.
    const Ref<PelSprite> sprite = GetComponent<PelSprite>();
    if (!Object::OperatorBool(Ref<Object>(sprite)))
    {
        PelLog::Write(2, Texts::kTriggerWithoutSprite, Ref<Object>(this));
        return;
    }
    // The sprite's hover events feed onMouseEnter and onMouseExit; the other six pair with the
    // action named like the event.
    sprite->add_onHoverEnter(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnHoverEnter>(this));
    sprite->add_onHoverExit(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnHoverExit>(this));
    sprite->add_onMouseDown(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnMouseDownEvent>(this));
    sprite->add_onMouseUp(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnMouseUpEvent>(this));
    sprite->add_onTouchEnter(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnTouchEnterEvent>(this));
    sprite->add_onTouchExit(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnTouchExitEvent>(this));
    sprite->add_onFocus(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnFocusEvent>(this));
    sprite->add_onFocusLost(PelSpriteEventHandler::Bind<&PelAnimTrigger::OnFocusLostEvent>(this));
}

// Acts on the trigger's object, which is also the sprite's, so the handlers can ignore the sprite
// they are passed.
void PelAnimTrigger::Run(const Ref<PelAnimTriggerAction>& action)
{
    action->Execute(get_gameObject());
}

void PelAnimTrigger::OnHoverEnter(Ref<PelSprite>) { Run(onMouseEnter); }
void PelAnimTrigger::OnHoverExit(Ref<PelSprite>) { Run(onMouseExit); }
void PelAnimTrigger::OnMouseDownEvent(Ref<PelSprite>) { Run(onMouseDown); }
void PelAnimTrigger::OnMouseUpEvent(Ref<PelSprite>) { Run(onMouseUp); }
void PelAnimTrigger::OnTouchEnterEvent(Ref<PelSprite>) { Run(onTouchEnter); }
void PelAnimTrigger::OnTouchExitEvent(Ref<PelSprite>) { Run(onTouchExit); }
void PelAnimTrigger::OnFocusEvent(Ref<PelSprite>) { Run(onFocus); }
void PelAnimTrigger::OnFocusLostEvent(Ref<PelSprite>) { Run(onFocusLost); }
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelAnimRef, PelLevelManager::kPelLevelFlowLibrary, "PelAnimRef", PEL_ANIM_REF_FIELDS)
{
    // Marked serializable because references are held as data in the lists of an action, and
    // actions in the fields of a trigger.
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelAnimTriggerAction, PelLevelManager::kPelLevelFlowLibrary, "PelAnimTriggerAction",
                               PEL_ANIM_TRIGGER_ACTION_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Method<&PelLevelManager::PelAnimTriggerAction::Execute>("Execute");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelAnimTrigger, PelLevelManager::kPelLevelFlowLibrary, "PelAnimTrigger", PEL_ANIM_TRIGGER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Only Start is registered by name; the event handlers are reached through the delegates it
    // binds.
    c.Method<&PelLevelManager::PelAnimTrigger::Start>("Start");
}
