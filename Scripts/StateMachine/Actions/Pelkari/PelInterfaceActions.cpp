// The level screens' interface actions: they read the layout, an icon or a drag layout, or forward a
// sprite's interactions as machine events.
#include "Scripts/StateMachine/Actions/Pelkari/PelInterfaceActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/PelDragLayout.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using PelLevelManager::PelLevelIcon;
using PelLevelManager::PelSprite;
using PelLevelManager::PelSpriteEventHandler;
using QuarnEngine::Object;

namespace
{
// The tests on engine references in this file go through here before a component, slot or property
// is read from them. PelConfigurationLevel and the machine are the exceptions and have checks of
// their own.
bool PelInterfaceAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

PelGetActiveIcon::~PelGetActiveIcon() = default;
void PelGetActiveIcon::RestoreDefaults() { result = NoneOf<FsmGameObject>(); }

void PelGetActiveIcon::Enter()
{
    // Without a layout the lookup itself reports the missing layout, and there is nothing to read.
    const scripting::Ref<PelLevelManager::PelIconLayout> layout = PelLevelManager::PelLayoutLookup::get_current();
    if (PelInterfaceAlive(scripting::Ref<Object>(layout)))
    {
        // The icon is asked of the layout anew on each entry, so the result is a snapshot and does
        // not follow a later change of the active icon.
        const scripting::Ref<PelLevelIcon> icon = layout->GetCurrentIcon();
        // With no live icon the result keeps whatever it held before, so a later reader of the
        // variable may still see the icon of an earlier entry.
        if (!PelInterfaceAlive(scripting::Ref<Object>(icon)))
            PelLevelManager::PelLog::Write(1, kPelNoLayoutOrIcon, GetOwnerObject());
        else
            PelWrite(result, icon->get_gameObject());
    }
    // Reached with or without a layout or icon. A missing result object is different: PelWrite
    // throws, and the action is not marked finished.
    MarkFinished();
}

PelGetIconLevelName::~PelGetIconLevelName() = default;

void PelGetIconLevelName::RestoreDefaults()
{
    levelName = NoneOf<FsmString>();
    icon = NoneOf<FsmGameObject>();
}

void PelGetIconLevelName::Enter()
{
    // A missing icon parameter raises here, while a parameter that holds no live object goes on to
    // the warning below.
    const scripting::Ref<QuarnEngine::GameObject> object = PelRead(icon);
    const scripting::Ref<PelLevelIcon> found = PelInterfaceAlive(scripting::Ref<Object>(object)) ? object->GetComponent<PelLevelIcon>() : nullptr;
    // Each lookup falls back to null when the one before it failed, so the single test on the
    // level covers three cases: no live object, no PelLevelIcon on it, and an icon without a
    // level.
    const scripting::Ref<PelLevelManager::PelConfigurationLevel> level = PelInterfaceAlive(scripting::Ref<Object>(found)) ? found->get_level() : nullptr;
    if (!level)
        PelLevelManager::PelLog::Write(1, kPelNoIconLevel, GetOwnerObject());
    else
        PelWrite(levelName, level->name);
    MarkFinished();
}

PelSpriteEvents::~PelSpriteEvents()
{
    // The cell exists once an entry has found a sprite. It is emptied before the handlers are
    // removed, so a handler that has already locked it reads null and returns instead of using the
    // dying action.
    if (m_Self)
        *m_Self = nullptr;
    Detach();
}

void PelSpriteEvents::RestoreDefaults()
{
    // The handler sets from earlier entries are left alone here; resetting the parameters takes
    // nothing off a sprite.
    gameObject = scripting::MakeRef<FsmOwnerOrObject>();
    touchEvent = nullptr;
    mouseDownEvent = nullptr;
    mouseUpEvent = nullptr;
    mouseOverEvent = nullptr;
    mouseOffEvent = nullptr;
}

// Wraps one event for one sprite slot. The event reference is copied into the handler, so
// assigning another event to the field later affects the handlers of later entries and not those
// already attached.
scripting::Ref<PelSpriteEventHandler> PelSpriteEvents::MakeHandler(const scripting::Ref<FsmNamedEvent>& event)
{
    // Held weakly because the sprite keeps the handler after the state is left: the handler can
    // find the action but does not extend the life of its cell.
    const std::weak_ptr<PelSpriteEvents*> self = m_Self;
    // The machine is held so that the check below never reads one that is gone; the destruction of its
    // component detaches the action at the next interaction, and the sprite's own destruction drops
    // the handlers.
    const scripting::Ref<FsmInstance> machine(GetInstance());
    return PelSpriteEventHandler::FromFunction([self, event, machine](scripting::Ref<PelSprite>) {
        const std::shared_ptr<PelSpriteEvents*> alive = self.lock();
        if (!alive || *alive == nullptr)
            return;
        // Detach empties the list of every entry, so one interaction after the machine's end
        // clears all sets, and the event is not raised.
        if (!machine || !machine->OwnerLives())
        {
            (*alive)->Detach();
            return;
        }
        RaiseInMachine(**alive, event.Get());
    });
}

void PelSpriteEvents::Detach()
{
    // Runs from the destructor and from a handler whose machine is gone. A second call finds the
    // list empty and does nothing.
    for (Attachment& set : m_Attachments)
    {
        // A dead sprite's slots must not be touched; its set is still released by the clear after
        // the loop.
        if (!PelInterfaceAlive(scripting::Ref<Object>(set.sprite)))
            continue;
        // The order must match the events array and the switch in Enter, since the index alone
        // ties a handler to its slot.
        scripting::Ref<PelSpriteEventHandler>* slots[5] = {&set.sprite->Stored_onTap(), &set.sprite->Stored_onMouseUp(),
                                                           &set.sprite->Stored_onMouseDown(), &set.sprite->Stored_onHoverEnter(),
                                                           &set.sprite->Stored_onHoverExit()};
        // Null entries belong to events that were unset on entry. Removing by handler leaves those
        // of other subscribers and other entries in the slot.
        for (int i = 0; i < 5; ++i)
            if (set.handlers[i])
                *slots[i] = PelSpriteEventHandler::Remove(*slots[i], set.handlers[i]);
    }
    m_Attachments.clear();
}

void PelSpriteEvents::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    const scripting::Ref<PelSprite> sprite = PelInterfaceAlive(scripting::Ref<Object>(target)) ? target->GetComponent<PelSprite>() : nullptr;
    if (!PelInterfaceAlive(scripting::Ref<Object>(sprite)))
    {
        PelLevelManager::PelLog::Write(1, kPelNoSprite, GetOwnerObject());
        MarkFinished();
        return;
    }
    // One cell serves all entries of this action, so emptying it once in the destructor silences
    // the handlers of every set.
    if (!m_Self)
        m_Self = std::make_shared<PelSpriteEvents*>(this);
    Attachment set;
    set.sprite = sprite;
    // Index order is touch, up, down, over, off, which differs from the declaration order of the
    // fields. With just mouseUpEvent set, i = 1 fills handlers[1] and goes to add_onMouseUp, and
    // Detach later takes it from slots[1].
    const scripting::Ref<FsmNamedEvent>* events[5] = {&touchEvent, &mouseUpEvent, &mouseDownEvent, &mouseOverEvent, &mouseOffEvent};
    for (int i = 0; i < 5; ++i)
    {
        // An unset event attaches nothing and leaves its handler null, which Detach skips.
        if (FsmNamedEvent::IsNullOrEmpty(events[i]->Get()))
            continue;
        set.handlers[i] = MakeHandler(*events[i]);
        switch (i)
        {
        case 0: sprite->add_onTap(set.handlers[i]); break;
        case 1: sprite->add_onMouseUp(set.handlers[i]); break;
        case 2: sprite->add_onMouseDown(set.handlers[i]); break;
        case 3: sprite->add_onHoverEnter(set.handlers[i]); break;
        default: sprite->add_onHoverExit(set.handlers[i]); break;
        }
    }
    // Recorded so that Detach can find exactly these handlers again; a handler left out of the
    // list would stay on the sprite.
    m_Attachments.push_back(std::move(set));
    // The action finishes at once, while its handlers go on raising events.
    MarkFinished();
}

PelCheckDragging::~PelCheckDragging() = default;

void PelCheckDragging::RestoreDefaults()
{
    gameObject = scripting::MakeRef<FsmOwnerOrObject>();
    // PelWrite raises on a null parameter, so a result variable has to be assigned before an entry
    // that finds a drag layout.
    result = nullptr;
}

void PelCheckDragging::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    const scripting::Ref<PelLevelManager::PelDragLayout> drag =
        PelInterfaceAlive(scripting::Ref<Object>(target)) ? target->GetComponent<PelLevelManager::PelDragLayout>() : nullptr;
    // The warning path leaves the result unchanged, so it does not turn into false when no drag
    // layout is found.
    if (!PelInterfaceAlive(scripting::Ref<Object>(drag)))
        PelLevelManager::PelLog::Write(1, kPelNoDragLayout, GetOwnerObject());
    else
        PelWrite(result, drag->dragging);
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

PEL_REGISTER_ACTION(PelGetActiveIcon, FsmAction, PEL_GET_ACTIVE_ICON_FIELDS, kPelLayoutCategory, "Gets the currently active icon")
PEL_REGISTER_ACTION(PelGetIconLevelName, FsmAction, PEL_GET_ICON_LEVEL_NAME_FIELDS, kPelLayoutCategory, "Gets the currently active icon")
PEL_REGISTER_ACTION(PelSpriteEvents, FsmAction, PEL_SPRITE_EVENTS_FIELDS, kPelInterfaceCategory,
                    "Sends Events based on interactions with a PelSprite: Touch, OnMouseUp, OnMouseDown, OnMouseOver, OnMouseOff, OnFocus, OnFocusLost")

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PelCheckDragging, FsmStoredNames::kKitActionsLibrary, "PelCheckDragging", PEL_CHECK_DRAGGING_FIELDS)
{
    using namespace Quarn::StateMachine;
    // Written out instead of using PEL_REGISTER_ACTION because that macro adds a category
    // attribute, and this action is registered without one.
    c.Base<FsmAction>();
    c.ClassAttr<FsmTooltipAttribute>(std::string("Checks if draggable objects is currently beign dragged."));
}
