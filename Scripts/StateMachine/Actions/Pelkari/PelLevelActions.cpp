// The level-flow actions over the level API. The families share their steps: a result read once, a
// check or load chosen by the type filter and the group scope, a search with an optional group, and
// the wait for a loading operation.
#include "Scripts/StateMachine/Actions/Pelkari/PelLevelActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using PelLevelManager::PelLevel;
using AsyncRef = scripting::Ref<QuarnEngine::AsyncOperation>;

// Called from the Tick of each load action. There are three outcomes: an operation still running
// returns and is polled again on the next tick, a done one raises the event and finishes, and a
// missing one just finishes.
void PelLoadWait::Tick(FsmAction& action, const scripting::Ref<FsmNamedEvent>& loadedEvent)
{
    // A null operation must not wait here, since nothing would ever report it done and the action
    // would stay active until its state is left.
    if (m_Operation && !m_Operation->get_isDone())
        return;
    // Remembered before the reference is dropped, because afterwards a finished load and a load
    // that gave no operation look the same.
    const bool loaded = static_cast<bool>(m_Operation);
    // Dropped before the event is raised, so a further tick finds no operation and cannot raise
    // the event a second time.
    m_Operation = nullptr;
    if (loaded)
        RaiseInMachine(action, loadedEvent.Get());
    // Comes after the event, so the event is raised while the action is not yet marked finished.
    // Both the loaded and the empty case end here.
    action.MarkFinished();
}

namespace
{
// The operation of a type-filter family: with or without the type, whole order or current group.
struct PelOrderOps
{
    // The pointers are called without a null test, so a table must fill all four. The tables are
    // initialised by position, which makes this member order part of their meaning.
    bool (*has)();
    bool (*hasOfType)(PelLevelType);
    // The group variants take no group name; they work on the current group, as the level API sees
    // it at the time of the call.
    bool (*hasInGroup)();
    bool (*hasInGroupOfType)(PelLevelType);
};

// Two flags pick one of the four pointers. With anyType false, type Level and inGroup true, the
// call is hasInGroupOfType(Level); with anyType true and inGroup false it is has(), and the type
// is ignored.
bool PelCheckByFilter(const PelOrderOps& ops, bool anyType, PelLevelType type, bool inGroup)
{
    // The group scope is decided first and the type second, the same order as in PelLoadByFilter,
    // so a check and a load with equal settings consult matching variants.
    if (inGroup)
        return anyType ? ops.hasInGroup() : ops.hasInGroupOfType(type);
    return anyType ? ops.has() : ops.hasOfType(type);
}

// Each name appears twice because it is overloaded: the type of the struct member selects the
// overload without arguments or the one taking a PelLevelType. Swapping a group entry with an
// entry for the whole order would still compile, as their signatures are equal, so the positions
// have to be kept by hand.
constexpr PelOrderOps kPelNextChecks{&PelLevel::HasNextLevel, &PelLevel::HasNextLevel, &PelLevel::HasNextLevelInGroup, &PelLevel::HasNextLevelInGroup};
// As an example, an entry of PelCheckPreviousLevelAvailable with anyType true and inGroup true
// reaches the third pointer, HasPreviousLevelInGroup without a type.
constexpr PelOrderOps kPelPreviousChecks{&PelLevel::HasPreviousLevel, &PelLevel::HasPreviousLevel, &PelLevel::HasPreviousLevelInGroup,
                                         &PelLevel::HasPreviousLevelInGroup};
// Unlike the other two tables, this one asks for the start of an order and not for a neighbour of
// the current level; the choice by filter is the same.
constexpr PelOrderOps kPelFirstChecks{&PelLevel::HasFirstLevel, &PelLevel::HasFirstLevel, &PelLevel::HasFirstLevelInGroup, &PelLevel::HasFirstLevelInGroup};

// The same four variants as PelOrderOps, once as direct calls and once as calls returning an
// operation to wait for. The direct ones return nothing, so a load that found no level is not
// visible to the action.
struct PelLoadOps
{
    // The first four are used when async is false. The tables rely on their order: whole order,
    // whole order by type, group, group by type.
    void (*load)();
    void (*loadOfType)(PelLevelType);
    void (*loadInGroup)();
    void (*loadInGroupOfType)(PelLevelType);
    // The asynchronous four repeat that order. Their result may be null when nothing was loaded,
    // which PelLoadWait accepts.
    AsyncRef (*loadAsync)();
    AsyncRef (*loadAsyncOfType)(PelLevelType);
    AsyncRef (*loadInGroupAsync)();
    AsyncRef (*loadInGroupAsyncOfType)(PelLevelType);
};

// The member types choose the overloads here too. The Async suffix marks the last four entries,
// and mixing them with the first four does not compile because the return types differ.
constexpr PelLoadOps kPelNextLoads{&PelLevel::LoadNextLevel,          &PelLevel::LoadNextLevel,          &PelLevel::LoadNextLevelInGroup,
                                   &PelLevel::LoadNextLevelInGroup,   &PelLevel::LoadNextLevelAsync,     &PelLevel::LoadNextLevelAsync,
                                   &PelLevel::LoadNextLevelInGroupAsync, &PelLevel::LoadNextLevelInGroupAsync};
// Backs PelLoadPreviousLevel. With async true, anyType false and inGroup false, the sixth entry is
// called: LoadPreviousLevelAsync with the type.
constexpr PelLoadOps kPelPreviousLoads{&PelLevel::LoadPreviousLevel,          &PelLevel::LoadPreviousLevel,          &PelLevel::LoadPreviousLevelInGroup,
                                       &PelLevel::LoadPreviousLevelInGroup,   &PelLevel::LoadPreviousLevelAsync,     &PelLevel::LoadPreviousLevelAsync,
                                       &PelLevel::LoadPreviousLevelInGroupAsync, &PelLevel::LoadPreviousLevelInGroupAsync};
// Backs PelLoadFirstLevel. A new load action needs just such a table and one line with
// PEL_ORDER_LOAD_ACTION, as the filter logic does not depend on the direction.
constexpr PelLoadOps kPelFirstLoads{&PelLevel::LoadFirstLevel,          &PelLevel::LoadFirstLevel,          &PelLevel::LoadFirstLevelInGroup,
                                    &PelLevel::LoadFirstLevelInGroup,   &PelLevel::LoadFirstLevelAsync,     &PelLevel::LoadFirstLevelAsync,
                                    &PelLevel::LoadFirstLevelInGroupAsync, &PelLevel::LoadFirstLevelInGroupAsync};

// Loads by the filter; true when the action is to wait for an operation.
bool PelLoadByFilter(const PelLoadOps& ops, bool anyType, PelLevelType type, bool inGroup, bool async, PelLoadWait& wait)
{
    // The synchronous path does not touch the wait object; the caller finishes the action straight
    // after, through PelAfterLoad.
    if (!async)
    {
        // The conditional expressions are used as statements: both branches return void, and
        // exactly one load is started.
        if (inGroup)
            anyType ? ops.loadInGroup() : ops.loadInGroupOfType(type);
        else
            anyType ? ops.load() : ops.loadOfType(type);
        return false;
    }
    // The operation is handed over even when it is null. Storing it also replaces one left from
    // before, so a tick looks at the load of this entry.
    if (inGroup)
        wait.Start(anyType ? ops.loadInGroupAsync() : ops.loadInGroupAsyncOfType(type));
    else
        wait.Start(anyType ? ops.loadAsync() : ops.loadAsyncOfType(type));
    // True means that the asynchronous path was taken, not that an operation exists. With a null
    // operation the action still stays active until its next tick, where PelLoadWait finishes it
    // without an event. If the state is left earlier, Leave drops the reference and the event is
    // not raised by this action.
    return true;
}

// Shared by the checks and the ordered loads, which differ in anyByDefault: checks pass true and
// loads pass false. With defaults, a check therefore accepts a level of any type, while a load is
// limited to PelLevelType::Level, so the two can give different answers about the same order.
void PelTypeFilterDefaults(scripting::Ref<FsmBool>& anyType, bool anyByDefault, PelLevelType& levelType, scripting::Ref<FsmBool>& inGroup)
{
    anyType = FsmBool::FromBool(anyByDefault);
    // Set even when any type is accepted, so that switching anyType off later starts from a
    // defined type.
    levelType = PelLevelType::Level;
    // By default the whole order is searched and not just the current group.
    inGroup = FsmBool::FromBool(false);
}

// Used by the ordered loads and the plain ones, so all of them start out synchronous: with these
// defaults Enter loads and finishes without needing a tick.
void PelAsyncDefaults(scripting::Ref<FsmBool>& async, scripting::Ref<FsmNamedEvent>& loadedEvent)
{
    async = FsmBool::FromBool(false);
    // The event matters to asynchronous loads alone; the synchronous path finishes without raising
    // it.
    loadedEvent = nullptr;
}

// Synchronous loads finish at once; the others wait for their operation.
void PelAfterLoad(FsmAction& action, bool waits)
{
    // When waiting, the action must stay unfinished here, because its Tick is what raises the
    // loaded event and finishes it later.
    if (!waits)
        action.MarkFinished();
}

// The name is read just when the group is used, so a missing groupName object raises with useGroup
// on and is ignored with it off. Without a group the search gets an empty name.
std::string PelGroupOf(bool useGroup, const scripting::Ref<FsmString>& groupName) { return useGroup ? PelRead(groupName) : std::string(); }
} // namespace

// ---- Results ----

#define PEL_RESULT_ENTER(Type, expression) \
    Type::~Type() = default;               \
    void Type::Enter()                     \
    {                                      \
        PelWrite(result, expression);      \
        MarkFinished();                    \
    }
// The expression is pasted into Enter, so it is evaluated on each entry and can use the action's
// own fields: the next-level name picks its overload by anyType, and the searches pass their
// optional group. It is evaluated before PelWrite tests the result parameter, so the level API is
// asked even when that object is missing and the write then raises. In that case the action is not
// marked finished.
PEL_RESULT_ENTER(PelGetCurrentLevelName, PelLevel::get_currentLevelName())
PEL_RESULT_ENTER(PelGetLastVisitedLevelName, PelLevel::get_lastPlayedLevelName())
PEL_RESULT_ENTER(PelGetCurrentGroupName, PelLevel::get_currentGroupName())
PEL_RESULT_ENTER(PelGetArgumentLine, PelLevel::get_arguments())
PEL_RESULT_ENTER(PelCheckInExtension, PelLevel::get_isInExtension())
PEL_RESULT_ENTER(PelCheckCanContinueExtension, PelLevel::CanContinueExtension())
PEL_RESULT_ENTER(PelGetNextLevelName, PelRead(anyType) ? PelLevel::GetNextLevelName() : PelLevel::GetNextLevelName(levelType))
PEL_RESULT_ENTER(PelFindFirstCompletedLevel, PelLevel::FindFirstCompletedLevelName(PelGroupOf(useGroup, groupName)))
PEL_RESULT_ENTER(PelFindLastCompletedLevel, PelLevel::FindLastCompletedLevelName(PelGroupOf(useGroup, groupName)))
PEL_RESULT_ENTER(PelFindFirstLockedLevel, PelLevel::FindFirstLockedLevelName(PelGroupOf(useGroup, groupName)))
PEL_RESULT_ENTER(PelFindLastLockedLevel, PelLevel::FindLastLockedLevelName(PelGroupOf(useGroup, groupName)))
PEL_RESULT_ENTER(PelFindFirstUnlockedLevel, PelLevel::FindFirstUnlockedLevelName(PelGroupOf(useGroup, groupName)))
PEL_RESULT_ENTER(PelFindLastUnlockedLevel, PelLevel::FindLastUnlockedLevelName(PelGroupOf(useGroup, groupName)))
#undef PEL_RESULT_ENTER

// ---- Checks ----

#define PEL_CHECK_ACTION(Type, ops)                                                                   \
    Type::~Type() = default;                                                                          \
    void Type::RestoreDefaults()                                                                      \
    {                                                                                                 \
        PelTypeFilterDefaults(anyType, true, levelType, inGroup);                                     \
        result = nullptr;                                                                             \
    }                                                                                                 \
    void Type::Enter()                                                                                \
    {                                                                                                 \
        PelWrite(result, PelCheckByFilter(ops, PelRead(anyType), levelType, PelRead(inGroup)));      \
        MarkFinished();                                                                               \
    }
PEL_CHECK_ACTION(PelCheckNextLevelAvailable, kPelNextChecks)
PEL_CHECK_ACTION(PelCheckPreviousLevelAvailable, kPelPreviousChecks)
PEL_CHECK_ACTION(PelCheckFirstLevelAvailable, kPelFirstChecks)
#undef PEL_CHECK_ACTION

// ---- Loads ----

#define PEL_LOAD_TICK_AND_LEAVE(Type)                    \
    void Type::Tick() { m_Wait.Tick(*this, loadedEvent); } \
    void Type::Leave() { m_Wait.Clear(); }

#define PEL_ORDER_LOAD_ACTION(Type, ops)                                                                                         \
    Type::~Type() = default;                                                                                                     \
    void Type::RestoreDefaults()                                                                                                 \
    {                                                                                                                            \
        PelTypeFilterDefaults(anyType, false, levelType, inGroup);                                                               \
        PelAsyncDefaults(async, loadedEvent);                                                                                    \
    }                                                                                                                            \
    void Type::Enter()                                                                                                           \
    {                                                                                                                            \
        PelAfterLoad(*this, PelLoadByFilter(ops, PelRead(anyType), levelType, PelRead(inGroup), PelRead(async), m_Wait));      \
    }                                                                                                                            \
    PEL_LOAD_TICK_AND_LEAVE(Type)
PEL_ORDER_LOAD_ACTION(PelLoadNextLevel, kPelNextLoads)
PEL_ORDER_LOAD_ACTION(PelLoadPreviousLevel, kPelPreviousLoads)
PEL_ORDER_LOAD_ACTION(PelLoadFirstLevel, kPelFirstLoads)
#undef PEL_ORDER_LOAD_ACTION

// A load without filter: the synchronous call, or the asynchronous one whose operation is waited for.
#define PEL_PLAIN_LOAD_ACTION(Type, defaults, syncCall, asyncCall) \
    Type::~Type() = default;                                       \
    void Type::RestoreDefaults()                                   \
    {                                                              \
        defaults;                                                  \
        PelAsyncDefaults(async, loadedEvent);                      \
    }                                                              \
    void Type::Enter()                                             \
    {                                                              \
        const bool waits = PelRead(async);                         \
        if (waits)                                                 \
            m_Wait.Start(asyncCall);                               \
        else                                                       \
            syncCall;                                              \
        PelAfterLoad(*this, waits);                                \
    }                                                              \
    PEL_LOAD_TICK_AND_LEAVE(Type)
PEL_PLAIN_LOAD_ACTION(PelReloadCurrentLevel, (void)0, PelLevel::ReloadCurrentLevel(), PelLevel::ReloadCurrentLevelAsync())
PEL_PLAIN_LOAD_ACTION(PelLoadLevelByName, levelName = FsmString::FromString(""), PelLevel::LoadLevelByName(PelRead(levelName)),
                      PelLevel::LoadLevelByNameAsync(PelRead(levelName)))
PEL_PLAIN_LOAD_ACTION(PelContinueExtension, (void)0, PelLevel::ContinueExtension(), PelLevel::ContinueExtensionAsync())
#undef PEL_PLAIN_LOAD_ACTION
#undef PEL_LOAD_TICK_AND_LEAVE

// ---- Streaming ----

#define PEL_STREAMING_ACTION(Type, resultDefault, call) \
    Type::~Type() = default;                            \
    void Type::RestoreDefaults()                        \
    {                                                   \
        levelName = nullptr;                            \
        result = resultDefault;                         \
        everyFrame = false;                             \
    }                                                   \
    void Type::Enter()                                  \
    {                                                   \
        Work();                                         \
        if (!everyFrame)                                \
            MarkFinished();                             \
    }                                                   \
    void Type::Tick() { Work(); }                       \
    void Type::Work() { PelWrite(result, call(PelRead(levelName))); }
PEL_STREAMING_ACTION(PelCheckStreamedLevelLoadable, FsmBool::FromBool(false), PelLevel::CanStreamedLevelBeLoaded)
PEL_STREAMING_ACTION(PelGetLevelStreamingProgress, FsmFloat::FromFloat(0.0f), PelLevel::GetStreamProgressForLevel)
#undef PEL_STREAMING_ACTION
} // namespace Quarn::StateMachine::Actions

// Fixes the base and the category for the level actions. The category constant needs no
// qualification here, although the registrations stand outside the namespace, because the
// registration body it expands into has its own using directives.
#define PEL_LEVELS(Type, FIELDS, tooltip) PEL_REGISTER_ACTION(Type, FsmAction, FIELDS, kPelLevelsCategory, tooltip)
// The class name is turned into the registered name, so renaming a class also changes the name it
// is registered under. The field list has to be the one the class was declared with; actions of
// equal shape share one, as the six searches do with PEL_FIND_LEVEL_FIELDS.
PEL_LEVELS(PelGetCurrentLevelName, PEL_STRING_RESULT, "Gets current level name.")
PEL_LEVELS(PelGetLastVisitedLevelName, PEL_STRING_RESULT, "Gets last visited level name or null if this is first level launched.")
PEL_LEVELS(PelGetCurrentGroupName, PEL_STRING_RESULT, "Gets current group name.")
PEL_LEVELS(PelGetNextLevelName, PEL_GET_NEXT_LEVEL_NAME_FIELDS, "Gets name of next level in the order (optionally of specified type).")
PEL_LEVELS(PelGetArgumentLine, PEL_STRING_RESULT, "Gets argument line string set in Level Configuration.")
PEL_LEVELS(PelReloadCurrentLevel, PEL_RELOAD_CURRENT_LEVEL_FIELDS, "Reloads current level.")
PEL_LEVELS(PelLoadLevelByName, PEL_LOAD_LEVEL_BY_NAME_FIELDS, "Loads level by its name defined in level configuration.")
PEL_LEVELS(PelCheckNextLevelAvailable, PEL_CHECK_NEXT_FIELDS, "Checks if there is next level in the order available (optionally of specified type).")
PEL_LEVELS(PelCheckPreviousLevelAvailable, PEL_CHECK_PREVIOUS_FIELDS,
           "Checks if there is previous level in the order available (optionally of specified type).")
PEL_LEVELS(PelCheckFirstLevelAvailable, PEL_CHECK_FIRST_FIELDS, "Checks if there is first level in the order available (optionally of specified type).")
PEL_LEVELS(PelLoadNextLevel, PEL_LOAD_NEXT_FIELDS, "Load next level in the order (optionally of specified type).")
PEL_LEVELS(PelLoadPreviousLevel, PEL_LOAD_PREVIOUS_FIELDS, "Load previous level in the order (optionally of specified type).")
PEL_LEVELS(PelLoadFirstLevel, PEL_LOAD_FIRST_FIELDS, "Load first level in the order (optionally of specified type).")
PEL_LEVELS(PelFindFirstCompletedLevel, PEL_FIND_LEVEL_FIELDS, "Finds the first completed level (in the order).")
PEL_LEVELS(PelFindLastCompletedLevel, PEL_FIND_LEVEL_FIELDS, "Finds the last completed level (in the order).")
PEL_LEVELS(PelFindFirstLockedLevel, PEL_FIND_LEVEL_FIELDS, "Finds the first locked level (in the order).")
PEL_LEVELS(PelFindLastLockedLevel, PEL_FIND_LEVEL_FIELDS, "Finds the last locked level (in the order).")
PEL_LEVELS(PelFindFirstUnlockedLevel, PEL_FIND_LEVEL_FIELDS, "Finds the first unlocked level (in the order).")
PEL_LEVELS(PelFindLastUnlockedLevel, PEL_FIND_LEVEL_FIELDS, "Finds the last unlocked level (in the order).")
#undef PEL_LEVELS

#define PEL_EXTENSIONS(Type, FIELDS, tooltip) PEL_REGISTER_ACTION(Type, FsmAction, FIELDS, kPelExtensionsCategory, tooltip)
PEL_EXTENSIONS(PelCheckInExtension, PEL_BOOL_RESULT, "Checks if execution is currently in Extension.")
PEL_EXTENSIONS(PelCheckCanContinueExtension, PEL_BOOL_RESULT, "Checks if extension (if in extension) can be continued.")
PEL_EXTENSIONS(PelContinueExtension, PEL_CONTINUE_EXTENSION_FIELDS, "Continues extension (if possible). This means loading next scene in the extension.")
#undef PEL_EXTENSIONS

PEL_REGISTER_ACTION(PelCheckStreamedLevelLoadable, FsmAction, PEL_CHECK_STREAMED_FIELDS, kPelStreamingCategory, "Tells if the streamed level can be loaded.")
PEL_REGISTER_ACTION(PelGetLevelStreamingProgress, FsmAction, PEL_STREAMING_PROGRESS_FIELDS, kPelStreamingCategory, "Returns the progress of level streaming.")
