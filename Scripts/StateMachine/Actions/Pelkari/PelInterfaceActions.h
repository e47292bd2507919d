#pragma once
// State actions of the level screens: the layout's active icon and the level behind an icon, a
// sprite's touches and clicks as machine events, and whether a drag layout is being dragged. An
// object, component, icon or level they need and do not find is reported once with a warning, a
// missing layout by the layout lookup's own error; the action stores nothing and finishes.
#include <memory>
#include <vector>

#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelActionSupport.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"

namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kPelNoLayoutOrIcon = "The level layout has no focused icon to read";
inline constexpr const char* kPelNoIconLevel = "The object is no level icon with a level";
inline constexpr const char* kPelNoSprite = "The object has no PelSprite";
inline constexpr const char* kPelNoDragLayout = "The object has no PelDragLayout";

#define PEL_GET_ACTIVE_ICON_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmGameObject>, result, , PEL_RESULT)
#define PEL_GET_ICON_LEVEL_NAME_FIELDS(FIELD)                                \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_RESULT)        \
    FIELD(public, scripting::Ref<FsmGameObject>, icon, , PEL_RESULT)
PEL_ACTION(PelGetActiveIcon, FsmAction, PEL_GET_ACTIVE_ICON_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetIconLevelName, FsmAction, PEL_GET_ICON_LEVEL_NAME_FIELDS, PEL_ONCE_OPS)

#define PEL_SPRITE_EVENT(FIELD, name, tooltip) FIELD(public, scripting::Ref<FsmNamedEvent>, name, , PEL_TIP(tooltip))
#define PEL_SPRITE_EVENTS_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                                        \
          .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<PelLevelManager::PelSprite>()))                                       \
    PEL_SPRITE_EVENT(FIELD, touchEvent, "Event to send when the PelSprite is touched.")                                                  \
    PEL_SPRITE_EVENT(FIELD, mouseDownEvent, "Event to send when the mouse is pressed while over the PelSprite.")                         \
    PEL_SPRITE_EVENT(FIELD, mouseUpEvent, "Event to send when the mouse is released while over the PelSprite.")                          \
    PEL_SPRITE_EVENT(FIELD, mouseOverEvent, "Event to send when the mouse is over the PelSprite.")                                       \
    PEL_SPRITE_EVENT(FIELD, mouseOffEvent, "Event to send when the mouse moves off the PelSprite.")

// Every entry attaches a further set of handlers to the sprite; they stay after the state is left, so
// after n entries an interaction raises its event n times. A handler raises its event only while the
// machine runs on its component; once the machine was destroyed the next interaction detaches every
// set, and so does the action's own end.
class PelSpriteEvents : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PelSpriteEvents, PEL_SPRITE_EVENTS_FIELDS);
    ~PelSpriteEvents() override;
    void RestoreDefaults() override;
    void Enter() override;

    // Takes every set of its handlers off the sprites they were attached to.
    void Detach();

private:
    scripting::Ref<PelLevelManager::PelSpriteEventHandler> MakeHandler(const scripting::Ref<FsmNamedEvent>& event);

    // One entry's set: the sprite and the handler attached to each slot (touch, mouse up, mouse down,
    // mouse over, mouse off), or null.
    struct Attachment
    {
        scripting::Ref<PelLevelManager::PelSprite> sprite;
        scripting::Ref<PelLevelManager::PelSpriteEventHandler> handlers[5];
    };
    std::vector<Attachment> m_Attachments;
    // Cleared when the action goes: a handler the sprite still holds then raises nothing.
    std::shared_ptr<PelSpriteEvents*> m_Self;
};

#define PEL_CHECK_DRAGGING_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                        \
          .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<PelLevelManager::PelDragLayout>()))                    \
    FIELD(public, scripting::Ref<FsmBool>, result, , PEL_RESULT)
PEL_ACTION(PelCheckDragging, FsmAction, PEL_CHECK_DRAGGING_FIELDS, PEL_ONCE_OPS)
} // namespace Quarn::StateMachine::Actions
