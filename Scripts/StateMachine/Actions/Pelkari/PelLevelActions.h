/*
 * Builds the action classes from field-list macros: each list takes another macro, FIELD, and
 * applies it once per member, so the same list can be expanded again for a different purpose.
 * PEL_ACTION receives the class name, its base, the list and the method declarations. The last
 * argument sets how the action runs: a lone Enter, or one of the PEL_ONCE_OPS, PEL_LOAD_OPS and
 * PEL_EVERY_FRAME_OPS sets. Small shared lists are joined into larger ones, and their order is the
 * order in which the members are declared.
 */
#pragma once
// State actions over the level API: the current level, group and argument line, neighbours and first
// levels by the configured order (of a type, in the current group), loads by name, order and group
// (synchronous, or waiting for the loading operation), searches by profile state, extensions and
// streamed levels. Each forwards to the level API, which reports unknown names and missing levels.
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelActionSupport.h"

namespace Quarn::StateMachine::Actions
{
using PelLevelType = PelLevelManager::PelLevelType;

// The shared field shapes. The type filter's tooltips differ by family.
#define PEL_TYPE_FILTER(FIELD, anyTip, typeTip)                                       \
    FIELD(public, scripting::Ref<FsmBool>, anyType, , PEL_TIP(anyTip))               \
    FIELD(public, PelLevelType, levelType, PelLevelType::Other, PEL_TIP(typeTip))
// Added after the type filter in the next, previous and first checks and loads.
// PelGetNextLevelName has the type filter but not this field, so that action cannot ask for a
// search inside the group.
#define PEL_IN_GROUP(FIELD) FIELD(public, scripting::Ref<FsmBool>, inGroup, )
// Goes with PEL_LOAD_OPS: the actions that carry this pair are exactly the ones declared with
// those methods, so a new load action needs both. PelReloadCurrentLevel and PelContinueExtension
// have no other fields, which is why their lists are just this macro.
#define PEL_ASYNC(FIELD)                                                              \
    FIELD(public, scripting::Ref<FsmBool>, async, )                                   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loadedEvent, )
// Takes only FIELD, so it can be handed to PEL_ACTION directly as a complete list, as
// PelGetCurrentLevelName does, or joined with others, as in the find actions. The empty fourth
// argument means that no initial value is given; the attribute must stay in fifth place.
#define PEL_STRING_RESULT(FIELD) FIELD(public, scripting::Ref<FsmString>, result, , PEL_RESULT)
// Declares the same member name, result, as PEL_STRING_RESULT, so one action can use only one of
// the two. PelGetLevelStreamingProgress writes its own result field because its type is FsmFloat.
#define PEL_BOOL_RESULT(FIELD) FIELD(public, scripting::Ref<FsmBool>, result, , PEL_RESULT)

// These are pointers, not string literals, so they cannot be glued to a neighbouring literal
// inside a macro. The field lists name them without a namespace, so they must be visible wherever
// a list is expanded, not only where it is defined. Being inline, they can sit in a header
// included by several source files.
inline constexpr const char* kPelAnyNextLevelNameTip = "Check this to look for first level of any type (type field will be ignored).";
// Shared by PelCheckNextLevelAvailable and PelLoadNextLevel, so an edit changes the text of both.
inline constexpr const char* kPelAnyNextLevelTip = "Check this to look for next level of any type (type field will be ignored).";
// Used by all three next-level actions, including PelGetNextLevelName, which takes a different
// text for its anyType field.
inline constexpr const char* kPelNextTypeTip = "Type of next level to find.";
inline constexpr const char* kPelAnyPreviousLevelTip = "Check this to look for previous level of any type (type field will be ignored).";
inline constexpr const char* kPelPreviousTypeTip = "Type of previous level to find.";
inline constexpr const char* kPelAnyFirstLevelTip = "Check this to look for first level of any type (type field will be ignored).";
inline constexpr const char* kPelFirstTypeTip = "Type of first level to find.";

// ---- Results of the level API ----
PEL_ACTION(PelGetCurrentLevelName, FsmAction, PEL_STRING_RESULT, void Enter() override;)
PEL_ACTION(PelGetLastVisitedLevelName, FsmAction, PEL_STRING_RESULT, void Enter() override;)
PEL_ACTION(PelGetCurrentGroupName, FsmAction, PEL_STRING_RESULT, void Enter() override;)
PEL_ACTION(PelGetArgumentLine, FsmAction, PEL_STRING_RESULT, void Enter() override;)
PEL_ACTION(PelCheckInExtension, FsmAction, PEL_BOOL_RESULT, void Enter() override;)
PEL_ACTION(PelCheckCanContinueExtension, FsmAction, PEL_BOOL_RESULT, void Enter() override;)

#define PEL_GET_NEXT_LEVEL_NAME_FIELDS(FIELD) \
    PEL_TYPE_FILTER(FIELD, kPelAnyNextLevelNameTip, kPelNextTypeTip) PEL_STRING_RESULT(FIELD)
PEL_ACTION(PelGetNextLevelName, FsmAction, PEL_GET_NEXT_LEVEL_NAME_FIELDS, void Enter() override;)

// ---- Checks by order ----
#define PEL_CHECK_NEXT_FIELDS(FIELD) PEL_TYPE_FILTER(FIELD, kPelAnyNextLevelTip, kPelNextTypeTip) PEL_IN_GROUP(FIELD) PEL_BOOL_RESULT(FIELD)
#define PEL_CHECK_PREVIOUS_FIELDS(FIELD) \
    PEL_TYPE_FILTER(FIELD, kPelAnyPreviousLevelTip, kPelPreviousTypeTip) PEL_IN_GROUP(FIELD) PEL_BOOL_RESULT(FIELD)
#define PEL_CHECK_FIRST_FIELDS(FIELD) PEL_TYPE_FILTER(FIELD, kPelAnyFirstLevelTip, kPelFirstTypeTip) PEL_IN_GROUP(FIELD) PEL_BOOL_RESULT(FIELD)
PEL_ACTION(PelCheckNextLevelAvailable, FsmAction, PEL_CHECK_NEXT_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelCheckPreviousLevelAvailable, FsmAction, PEL_CHECK_PREVIOUS_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelCheckFirstLevelAvailable, FsmAction, PEL_CHECK_FIRST_FIELDS, PEL_ONCE_OPS)

// ---- Loads ----
#define PEL_RELOAD_CURRENT_LEVEL_FIELDS(FIELD) PEL_ASYNC(FIELD)
PEL_ACTION(PelReloadCurrentLevel, FsmAction, PEL_RELOAD_CURRENT_LEVEL_FIELDS, PEL_LOAD_OPS)

#define PEL_LOAD_LEVEL_BY_NAME_FIELDS(FIELD)                              \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_REQUIRED)   \
    PEL_ASYNC(FIELD)
PEL_ACTION(PelLoadLevelByName, FsmAction, PEL_LOAD_LEVEL_BY_NAME_FIELDS, PEL_LOAD_OPS)

#define PEL_LOAD_NEXT_FIELDS(FIELD) PEL_TYPE_FILTER(FIELD, kPelAnyNextLevelTip, kPelNextTypeTip) PEL_IN_GROUP(FIELD) PEL_ASYNC(FIELD)
#define PEL_LOAD_PREVIOUS_FIELDS(FIELD) PEL_TYPE_FILTER(FIELD, kPelAnyPreviousLevelTip, kPelPreviousTypeTip) PEL_IN_GROUP(FIELD) PEL_ASYNC(FIELD)
#define PEL_LOAD_FIRST_FIELDS(FIELD) PEL_TYPE_FILTER(FIELD, kPelAnyFirstLevelTip, kPelFirstTypeTip) PEL_IN_GROUP(FIELD) PEL_ASYNC(FIELD)
PEL_ACTION(PelLoadNextLevel, FsmAction, PEL_LOAD_NEXT_FIELDS, PEL_LOAD_OPS)
PEL_ACTION(PelLoadPreviousLevel, FsmAction, PEL_LOAD_PREVIOUS_FIELDS, PEL_LOAD_OPS)
PEL_ACTION(PelLoadFirstLevel, FsmAction, PEL_LOAD_FIRST_FIELDS, PEL_LOAD_OPS)

// ---- Searches by profile state ----
#define PEL_FIND_LEVEL_FIELDS(FIELD)                        \
    PEL_STRING_RESULT(FIELD)                                \
    FIELD(public, bool, useGroup, false)                    \
    FIELD(public, scripting::Ref<FsmString>, groupName, )
PEL_ACTION(PelFindFirstCompletedLevel, FsmAction, PEL_FIND_LEVEL_FIELDS, void Enter() override;)
PEL_ACTION(PelFindLastCompletedLevel, FsmAction, PEL_FIND_LEVEL_FIELDS, void Enter() override;)
PEL_ACTION(PelFindFirstLockedLevel, FsmAction, PEL_FIND_LEVEL_FIELDS, void Enter() override;)
PEL_ACTION(PelFindLastLockedLevel, FsmAction, PEL_FIND_LEVEL_FIELDS, void Enter() override;)
PEL_ACTION(PelFindFirstUnlockedLevel, FsmAction, PEL_FIND_LEVEL_FIELDS, void Enter() override;)
PEL_ACTION(PelFindLastUnlockedLevel, FsmAction, PEL_FIND_LEVEL_FIELDS, void Enter() override;)

// ---- Extensions ----
#define PEL_CONTINUE_EXTENSION_FIELDS(FIELD) PEL_ASYNC(FIELD)
PEL_ACTION(PelContinueExtension, FsmAction, PEL_CONTINUE_EXTENSION_FIELDS, PEL_LOAD_OPS)

// ---- Streaming ----
#define PEL_CHECK_STREAMED_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_REQUIRED)   \
    PEL_BOOL_RESULT(FIELD)                                                \
    FIELD(public, bool, everyFrame, false)
#define PEL_STREAMING_PROGRESS_FIELDS(FIELD)                              \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_REQUIRED)   \
    FIELD(public, scripting::Ref<FsmFloat>, result, , PEL_RESULT)         \
    FIELD(public, bool, everyFrame, false)
PEL_ACTION(PelCheckStreamedLevelLoadable, FsmAction, PEL_CHECK_STREAMED_FIELDS, PEL_EVERY_FRAME_OPS)
PEL_ACTION(PelGetLevelStreamingProgress, FsmAction, PEL_STREAMING_PROGRESS_FIELDS, PEL_EVERY_FRAME_OPS)
} // namespace Quarn::StateMachine::Actions
