#pragma once
// State actions that query many levels at once: counts of levels by state, counts of properties
// stored enabled or disabled, sums of integer and float properties, over all levels or named groups,
// and the locking of a group's levels. Each builds a level query from its parameters on entering,
// runs one operation, stores the result and finishes.
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelActionSupport.h"

namespace Quarn::StateMachine::Actions
{
// Which level types a query action keeps: 1, 2 and 3 select the level types 1, 2 and 0.
enum class PelQueryLevelType : int32_t
{
    All = 0,
    Playable = 1,
    Extra = 2,
    Other = 3,
};

enum class PelLevelCountKind : int32_t
{
    All = 0,
    Locked = 1,
    Unlocked = 2,
    Completed = 3,
    NotCompleted = 4,
};

using PelFsmStringArray = scripting::Array<scripting::Ref<FsmString>>;

inline constexpr const char* kPelUnknownScope = "Unknown level query scope: ";
inline constexpr const char* kPelUnknownQueryType = "Unknown query level type: ";
inline constexpr const char* kPelUnknownCountKind = "Unknown level count kind: ";
inline constexpr const char* kPelNoGroupsProblem = "Name at least one group to query.";
inline constexpr const char* kPelNoPropertiesProblem = "Name at least one property to query.";

// The base of the query actions: each builds its query when its state is entered.
#define PEL_QUERY_ACTION_FIELDS(FIELD)
class PelQueryAction : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PelQueryAction, PEL_QUERY_ACTION_FIELDS);
    ~PelQueryAction() override;
    virtual scripting::Ref<PelLevelManager::PelLevelQuery> BuildQuery() = 0;

    // A new query of the scope (0 all levels, 1 the named groups, 2 the named levels) and type filter;
    // a scope or level type outside its values is logged with the value and left out.
    static scripting::Ref<PelLevelManager::PelLevelQuery> CreateQuery(int32_t scope, const scripting::Ref<PelFsmStringArray>& groups,
                                                                      PelQueryLevelType levelType);
    // The variables' texts; a missing array raises System.NullReferenceException.
    static scripting::Ref<PelLevelManager::PelTextArray> ToTextArray(const scripting::Ref<PelFsmStringArray>& variables);
};

#define PEL_ALL_LEVELS_QUERY_FIELDS(FIELD) FIELD(public, PelQueryLevelType, levelType, PelQueryLevelType::All)
#define PEL_GROUPS_QUERY_FIELDS(FIELD) \
    PEL_ALL_LEVELS_QUERY_FIELDS(FIELD) FIELD(public, scripting::Ref<PelFsmStringArray>, groups, )
#define PEL_ALL_LEVELS_PROPERTY_QUERY_FIELDS(FIELD) \
    PEL_ALL_LEVELS_QUERY_FIELDS(FIELD) FIELD(public, scripting::Ref<PelFsmStringArray>, properties, )
#define PEL_GROUPS_PROPERTY_QUERY_FIELDS(FIELD) \
    PEL_GROUPS_QUERY_FIELDS(FIELD) FIELD(public, scripting::Ref<PelFsmStringArray>, properties, )

#define PEL_QUERY_BASE(Type, FIELDS, EXTRA)                                   \
    class Type : public PelQueryAction                                        \
    {                                                                         \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);                                  \
        ~Type() override;                                                     \
        scripting::Ref<PelLevelManager::PelLevelQuery> BuildQuery() override; \
        EXTRA                                                                 \
    };
PEL_QUERY_BASE(PelAllLevelsQueryAction, PEL_ALL_LEVELS_QUERY_FIELDS, )
PEL_QUERY_BASE(PelGroupsQueryAction, PEL_GROUPS_QUERY_FIELDS, )
PEL_QUERY_BASE(PelAllLevelsPropertyQueryAction, PEL_ALL_LEVELS_PROPERTY_QUERY_FIELDS, std::string ProblemText() override;)
PEL_QUERY_BASE(PelGroupsPropertyQueryAction, PEL_GROUPS_PROPERTY_QUERY_FIELDS, std::string ProblemText() override;)
#undef PEL_QUERY_BASE

#define PEL_INTEGER_QUERY_RESULT(FIELD) FIELD(public, scripting::Ref<FsmInteger>, result, , PEL_RESULT)
#define PEL_FLOAT_QUERY_RESULT(FIELD) FIELD(public, scripting::Ref<FsmFloat>, result, , PEL_RESULT)
#define PEL_COUNT_QUERY_FIELDS(FIELD) \
    PEL_INTEGER_QUERY_RESULT(FIELD) FIELD(public, PelLevelCountKind, countKind, PelLevelCountKind::All, PEL_REQUIRED)

PEL_ACTION(PelCountEnabledProperties, PelAllLevelsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, void Enter() override;)
PEL_ACTION(PelCountDisabledProperties, PelAllLevelsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, void Enter() override;)
PEL_ACTION(PelCountEnabledGroupProperties, PelGroupsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, void Enter() override;)
PEL_ACTION(PelCountDisabledGroupProperties, PelGroupsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, void Enter() override;)
PEL_ACTION(PelCountLevels, PelAllLevelsQueryAction, PEL_COUNT_QUERY_FIELDS, void Enter() override;)
PEL_ACTION(PelCountGroupLevels, PelGroupsQueryAction, PEL_COUNT_QUERY_FIELDS, void Enter() override;)
PEL_ACTION(PelSumIntegerProperties, PelAllLevelsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, void Enter() override;)
PEL_ACTION(PelSumIntegerGroupProperties, PelGroupsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, void Enter() override;)
PEL_ACTION(PelSumFloatProperties, PelAllLevelsPropertyQueryAction, PEL_FLOAT_QUERY_RESULT, void Enter() override;)
PEL_ACTION(PelSumFloatGroupProperties, PelGroupsPropertyQueryAction, PEL_FLOAT_QUERY_RESULT, void Enter() override;)

#define PEL_LOCK_GROUP_LEVELS_FIELDS(FIELD)                                \
    FIELD(public, scripting::Ref<FsmString>, groupName, , PEL_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmBool>, unlockFirst, , PEL_REQUIRED)
PEL_ACTION(PelLockGroupLevels, FsmAction, PEL_LOCK_GROUP_LEVELS_FIELDS, void Enter() override;)

// The count a kind names over the query; false (after an error naming the value) for another value.
bool PelCountByKind(PelLevelManager::PelLevelQuery& query, PelLevelCountKind kind, int32_t& count);
} // namespace Quarn::StateMachine::Actions
