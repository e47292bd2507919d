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
bool PelInterfaceAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

PelGetActiveIcon::~PelGetActiveIcon() = default;
void PelGetActiveIcon::RestoreDefaults() { result = NoneOf<FsmGameObject>(); }

void PelGetActiveIcon::Enter()
{
    const scripting::Ref<PelLevelManager::PelIconLayout> layout = PelLevelManager::PelLayoutLookup::TryGetCurrent();
    const scripting::Ref<PelLevelIcon> icon = PelInterfaceAlive(scripting::Ref<Object>(layout)) ? layout->GetCurrentIcon() : nullptr;
    if (!PelInterfaceAlive(scripting::Ref<Object>(icon)))
        PelLevelManager::PelLog::Write(1, kPelNoLayoutOrIcon, GetOwnerObject());
    else
        PelWrite(result, icon->get_gameObject());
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
    const scripting::Ref<QuarnEngine::GameObject> object = PelRead(icon);
    const scripting::Ref<PelLevelIcon> found = PelInterfaceAlive(scripting::Ref<Object>(object)) ? object->GetComponent<PelLevelIcon>() : nullptr;
    const scripting::Ref<PelLevelManager::PelConfigurationLevel> level = PelInterfaceAlive(scripting::Ref<Object>(found)) ? found->get_level() : nullptr;
    if (!level)
        PelLevelManager::PelLog::Write(1, kPelNoIconLevel, GetOwnerObject());
    else
        PelWrite(levelName, level->name);
    MarkFinished();
}

PelSpriteEvents::~PelSpriteEvents()
{
    if (m_Self)
        *m_Self = nullptr;
    Detach();
}

void PelSpriteEvents::RestoreDefaults()
{
    gameObject = scripting::MakeRef<FsmOwnerOrObject>();
    touchEvent = nullptr;
    mouseDownEvent = nullptr;
    mouseUpEvent = nullptr;
    mouseOverEvent = nullptr;
    mouseOffEvent = nullptr;
}

scripting::Ref<PelSpriteEventHandler> PelSpriteEvents::MakeHandler(const scripting::Ref<FsmNamedEvent>& event)
{
    const std::weak_ptr<PelSpriteEvents*> self = m_Self;
    // The machine is held so that the check below never reads one that is gone; its destruction
    // (owner cleared) detaches the action at the next interaction, and the sprite's own destruction
    // drops the handlers.
    const scripting::Ref<FsmInstance> machine(GetInstance());
    return PelSpriteEventHandler::FromFunction([self, event, machine](scripting::Ref<PelSprite>) {
        const std::shared_ptr<PelSpriteEvents*> alive = self.lock();
        if (!alive || *alive == nullptr)
            return;
        if (!machine || machine->GetOwner() == nullptr)
        {
            (*alive)->Detach();
            return;
        }
        RaiseInMachine(**alive, event.Get());
    });
}

void PelSpriteEvents::Detach()
{
    if (PelInterfaceAlive(scripting::Ref<Object>(m_Sprite)))
    {
        scripting::Ref<PelSpriteEventHandler>* slots[5] = {&m_Sprite->Stored_onTap(), &m_Sprite->Stored_onMouseUp(), &m_Sprite->Stored_onMouseDown(),
                                                           &m_Sprite->Stored_onHoverEnter(), &m_Sprite->Stored_onHoverExit()};
        for (int i = 0; i < 5; ++i)
            if (m_Handlers[i])
                *slots[i] = PelSpriteEventHandler::Remove(*slots[i], m_Handlers[i]);
    }
    m_Sprite = nullptr;
    for (auto& handler : m_Handlers)
        handler = nullptr;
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
    // Once per action object: entering the state again does not attach a further set. A set per entry
    // would pile up on the sprite for as long as it lives, so that after n entries one touch raised the
    // event n times (and a menu state entered again and again fired its transition again and again).
    if (sprite.Get() != m_Sprite.Get())
    {
        Detach();
        if (!m_Self)
            m_Self = std::make_shared<PelSpriteEvents*>(this);
        m_Sprite = sprite;
        const scripting::Ref<FsmNamedEvent>* events[5] = {&touchEvent, &mouseUpEvent, &mouseDownEvent, &mouseOverEvent, &mouseOffEvent};
        for (int i = 0; i < 5; ++i)
        {
            if (FsmNamedEvent::IsNullOrEmpty(events[i]->Get()))
                continue;
            m_Handlers[i] = MakeHandler(*events[i]);
            switch (i)
            {
            case 0: sprite->add_onTap(m_Handlers[i]); break;
            case 1: sprite->add_onMouseUp(m_Handlers[i]); break;
            case 2: sprite->add_onMouseDown(m_Handlers[i]); break;
            case 3: sprite->add_onHoverEnter(m_Handlers[i]); break;
            default: sprite->add_onHoverExit(m_Handlers[i]); break;
            }
        }
    }
    MarkFinished();
}

PelCheckDragging::~PelCheckDragging() = default;

void PelCheckDragging::RestoreDefaults()
{
    gameObject = scripting::MakeRef<FsmOwnerOrObject>();
    result = nullptr;
}

void PelCheckDragging::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    const scripting::Ref<PelLevelManager::PelDragLayout> drag =
        PelInterfaceAlive(scripting::Ref<Object>(target)) ? target->GetComponent<PelLevelManager::PelDragLayout>() : nullptr;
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
    c.Base<FsmAction>();
    c.ClassAttr<FsmTooltipAttribute>(std::string("Checks if draggable objects is currently beign dragged."));
}
