// The query actions: the bases build the query from their fields, each action runs one operation of
// it; PelLockGroupLevels writes a group's flags and optionally unlocks its first playable level.
#include "Scripts/StateMachine/Actions/Pelkari/PelQueryActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using PelLevelManager::PelLevelQuery;
using PelLevelManager::PelLog;
using PelLevelManager::PelTextArray;
using QueryRef = scripting::Ref<PelLevelQuery>;

PelQueryAction::~PelQueryAction() = default;

// Takes a snapshot: the texts are read now into a new array of the same length, with order and
// duplicates kept. An empty array gives an empty one, which differs from a missing array.
scripting::Ref<PelTextArray> PelQueryAction::ToTextArray(const scripting::Ref<PelFsmStringArray>& variables)
{
    // Checked by hand so that a missing list surfaces as the script exception and not as a null
    // dereference. It passes through BuildQuery and leaves Enter before a result is written or the
    // action is finished.
    if (!variables)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    auto texts = PelTextArray::New(variables->Length());
    for (int32_t i = 0; i < variables->Length(); ++i)
        (*texts)[i] = PelRead((*variables)[i]);
    return texts;
}

// Sets the scope first and the type filter second; the property actions add their names to the
// returned query afterwards. The groups argument is read for scopes 1 and 2 and ignored for the
// rest.
QueryRef PelQueryAction::CreateQuery(int32_t scope, const scripting::Ref<PelFsmStringArray>& groups, PelQueryLevelType levelType)
{
    QueryRef query = scripting::MakeRef<PelLevelQuery>();
    switch (scope)
    {
    // The list is not touched here, so the all-levels actions can pass nullptr without raising the
    // exception of ToTextArray.
    case 0: query->ForAllLevels(); break;
    case 1: query->ForGroups(ToTextArray(groups)); break;
    // In this scope the groups argument carries level names. The BuildQuery methods of this file
    // use scopes 0 and 1.
    case 2: query->ForLevels(ToTextArray(groups)); break;
    // The query is still returned, with no scope call made on it and with the type filter below
    // applied as usual.
    default: PelLog::Write(2, kPelUnknownScope + std::to_string(scope)); break;
    }
    // The enumerators of PelQueryLevelType are not level type numbers, so they are translated case
    // by case. A plain cast would turn All (0) into a filter for type 0 and Other (3) into one for
    // type 3.
    switch (levelType)
    {
    // No OfType call, so the scope is not narrowed by type.
    case PelQueryLevelType::All: break;
    case PelQueryLevelType::Playable: query->OfType(1); break;
    case PelQueryLevelType::Extra: query->OfType(2); break;
    case PelQueryLevelType::Other: query->OfType(0); break;
    // A stored value of 7, for example, logs the text with 7 at its end and leaves the query
    // unfiltered, just as All does.
    default: PelLog::Write(2, kPelUnknownQueryType + std::to_string(static_cast<int32_t>(levelType))); break;
    }
    return query;
}

PelAllLevelsQueryAction::~PelAllLevelsQueryAction() = default;
QueryRef PelAllLevelsQueryAction::BuildQuery() { return CreateQuery(0, nullptr, levelType); }

PelGroupsQueryAction::~PelGroupsQueryAction() = default;
// A missing groups array raises here, while an empty one is passed on to ForGroups as an empty
// list.
QueryRef PelGroupsQueryAction::BuildQuery() { return CreateQuery(1, groups, levelType); }

PelAllLevelsPropertyQueryAction::~PelAllLevelsPropertyQueryAction() = default;
QueryRef PelAllLevelsPropertyQueryAction::BuildQuery()
{
    QueryRef query = CreateQuery(0, nullptr, levelType);
    // The names are added after the scope and type are set. A missing properties array raises in
    // ToTextArray, although the levels themselves need no list.
    query->WithProperties(ToTextArray(properties));
    return query;
}
// A missing list and an empty one give the same message. The null test comes first so that Length
// is not called on a missing array.
std::string PelAllLevelsPropertyQueryAction::ProblemText() { return !properties || properties->Length() == 0 ? kPelNoPropertiesProblem : ""; }

PelGroupsPropertyQueryAction::~PelGroupsPropertyQueryAction() = default;
QueryRef PelGroupsPropertyQueryAction::BuildQuery()
{
    // Groups are converted inside CreateQuery, so with both arrays missing it is the groups array
    // that raises.
    QueryRef query = CreateQuery(1, groups, levelType);
    query->WithProperties(ToTextArray(properties));
    return query;
}
// Reports one problem at a time: groups come first, and properties are looked at once at least one
// group entry exists.
std::string PelGroupsPropertyQueryAction::ProblemText()
{
    if (!groups || groups->Length() == 0)
        return kPelNoGroupsProblem;
    return !properties || properties->Length() == 0 ? kPelNoPropertiesProblem : "";
}

// A matching case returns straight from the switch, so the code after it runs just for a value
// outside the enum. In that case count is left untouched, and the count actions skip the write on
// false but still finish, so result keeps its earlier value.
bool PelCountByKind(PelLevelQuery& query, PelLevelCountKind kind, int32_t& count)
{
    switch (kind)
    {
    case PelLevelCountKind::All: count = query.CountLevels(); return true;
    case PelLevelCountKind::Locked: count = query.CountLocked(); return true;
    case PelLevelCountKind::Unlocked: count = query.CountUnlocked(); return true;
    case PelLevelCountKind::Completed: count = query.CountCompleted(); return true;
    case PelLevelCountKind::NotCompleted: count = query.CountNotCompleted(); return true;
    }
    PelLog::Write(2, kPelUnknownCountKind + std::to_string(static_cast<int32_t>(kind)));
    return false;
}

// Writes the destructor and Enter of an action whose query operation takes no arguments.
// BuildQuery is virtual, so the base of the class decides the scope and the query is built anew on
// each entry. The result is written before MarkFinished, so it is in place when the action reports
// that it is done.
#define PEL_QUERY_RESULT_ACTION(Type, operation) \
    Type::~Type() = default;                     \
    void Type::Enter()                           \
    {                                            \
        const QueryRef query = BuildQuery();     \
        PelWrite(result, query->operation());    \
        MarkFinished();                          \
    }
// Four operations serve eight actions: an all-levels action and its group twin name the same
// operation and differ by their base class.
PEL_QUERY_RESULT_ACTION(PelCountEnabledProperties, CountEnabledProperties)
PEL_QUERY_RESULT_ACTION(PelCountDisabledProperties, CountDisabledProperties)
PEL_QUERY_RESULT_ACTION(PelCountEnabledGroupProperties, CountEnabledProperties)
PEL_QUERY_RESULT_ACTION(PelCountDisabledGroupProperties, CountDisabledProperties)
PEL_QUERY_RESULT_ACTION(PelSumIntegerProperties, SumIntegerProperties)
PEL_QUERY_RESULT_ACTION(PelSumIntegerGroupProperties, SumIntegerProperties)
PEL_QUERY_RESULT_ACTION(PelSumFloatProperties, SumFloatProperties)
PEL_QUERY_RESULT_ACTION(PelSumFloatGroupProperties, SumFloatProperties)
#undef PEL_QUERY_RESULT_ACTION

#define PEL_COUNT_ACTION(Type)                           \
    Type::~Type() = default;                             \
    void Type::Enter()                                   \
    {                                                    \
        const QueryRef query = BuildQuery();             \
        int32_t count = 0;                               \
        if (PelCountByKind(*query, countKind, count))    \
            PelWrite(result, count);                     \
        MarkFinished();                                  \
    }
PEL_COUNT_ACTION(PelCountLevels)
PEL_COUNT_ACTION(PelCountGroupLevels)
#undef PEL_COUNT_ACTION

PelLockGroupLevels::~PelLockGroupLevels() = default;

// Locks the group and clears its completed flags, then opens one level again if asked. It derives
// from FsmAction and builds its own query, because CreateQuery takes an array of string variables
// and the group here is a single one.
void PelLockGroupLevels::Enter()
{
    // Both parameters are read before a flag is written, and the same group text serves the query
    // and the later lookup.
    const std::string group = PelRead(groupName);
    const bool unlock = PelRead(unlockFirst);
    auto names = PelTextArray::New(1);
    (*names)[0] = group;
    QueryRef query = scripting::MakeRef<PelLevelQuery>();
    // No type filter follows, so the flags are written for levels of every type in the group.
    query->ForGroups(names);
    // Must come before the single unlock below, which it would otherwise overwrite.
    query->SetLockedAll(true);
    // Completion is reset whether or not unlockFirst is set.
    query->SetCompletedAll(false);
    // Each lookup may come back empty: no active configuration, no group of that name, or no level
    // of type Level in it. The group then stays locked without a message. The index 0 asks for the
    // first such level, so levels of other types that stand before it are passed over.
    if (unlock)
        if (const auto configuration = PelLevelManager::PelLevel::get_activeConfiguration())
            if (const auto found = configuration->FindGroupByName(group))
                if (const auto first = configuration->GetLevelOfType(PelLevelManager::PelLevelType::Level, found->id, 0))
                    PelLevelManager::PelLevelProfile::SetLocked(first->name, false);
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PelQueryLevelType, FsmStoredNames::kKitActionsLibrary.assembly, FsmStoredNames::kKitActionsLibrary.nameSpace,
                      "PelQueryLevelType")
{
    using T = Quarn::StateMachine::Actions::PelQueryLevelType;
    // Pairs each name with its enumerator by hand; a new enumerator has no item until it is added
    // here.
    c.Item("All", T::All).Item("Playable", T::Playable).Item("Extra", T::Extra).Item("Other", T::Other);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PelLevelCountKind, FsmStoredNames::kKitActionsLibrary.assembly, FsmStoredNames::kKitActionsLibrary.nameSpace,
                      "PelLevelCountKind")
{
    using K = Quarn::StateMachine::Actions::PelLevelCountKind;
    // The five items match the five cases of PelCountByKind, so a new kind needs an entry in both
    // places.
    c.Item("All", K::All).Item("Locked", K::Locked).Item("Unlocked", K::Unlocked).Item("Completed", K::Completed).Item("NotCompleted", K::NotCompleted);
}

// The bases are registered with the same field lists that declare them in the header, so a field
// added to a list reaches both the class and its registration.
PEL_REGISTER_ABSTRACT(PelQueryAction, Quarn::StateMachine::FsmAction, PEL_QUERY_ACTION_FIELDS)
PEL_REGISTER_ABSTRACT(PelAllLevelsQueryAction, Quarn::StateMachine::Actions::PelQueryAction, PEL_ALL_LEVELS_QUERY_FIELDS)
PEL_REGISTER_ABSTRACT(PelGroupsQueryAction, Quarn::StateMachine::Actions::PelQueryAction, PEL_GROUPS_QUERY_FIELDS)
PEL_REGISTER_ABSTRACT(PelAllLevelsPropertyQueryAction, Quarn::StateMachine::Actions::PelQueryAction, PEL_ALL_LEVELS_PROPERTY_QUERY_FIELDS)
PEL_REGISTER_ABSTRACT(PelGroupsPropertyQueryAction, Quarn::StateMachine::Actions::PelQueryAction, PEL_GROUPS_PROPERTY_QUERY_FIELDS)

#define PEL_QUERIES(Type, BaseType, FIELDS, tooltip) PEL_REGISTER_ACTION(Type, BaseType, FIELDS, kPelQueryCategory, tooltip)
PEL_QUERIES(PelCountEnabledProperties, PelAllLevelsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, "Counts number of enabled properties for all levels")
PEL_QUERIES(PelCountDisabledProperties, PelAllLevelsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, "Counts number of disabled properties for all levels")
PEL_QUERIES(PelCountEnabledGroupProperties, PelGroupsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, "Counts number of enabled properties for given groups")
PEL_QUERIES(PelCountDisabledGroupProperties, PelGroupsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, "Counts number of disabled properties for given groups")
PEL_QUERIES(PelCountLevels, PelAllLevelsQueryAction, PEL_COUNT_QUERY_FIELDS, "Counts number of all levels (all, locked, unlocked, completed, not completed)")
PEL_QUERIES(PelCountGroupLevels, PelGroupsQueryAction, PEL_COUNT_QUERY_FIELDS, "Counts number of group levels (all, locked, unlocked, completed, not completed)")
PEL_QUERIES(PelSumIntegerProperties, PelAllLevelsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT, "Sums integer properties values for all levels to single integer value.")
PEL_QUERIES(PelSumIntegerGroupProperties, PelGroupsPropertyQueryAction, PEL_INTEGER_QUERY_RESULT,
            "Sums integer properties values for group levels to single integer value.")
PEL_QUERIES(PelSumFloatProperties, PelAllLevelsPropertyQueryAction, PEL_FLOAT_QUERY_RESULT, "Sums float properties values for all levels to single float value.")
PEL_QUERIES(PelSumFloatGroupProperties, PelGroupsPropertyQueryAction, PEL_FLOAT_QUERY_RESULT, "Sums float properties values for group levels to single float value.")
PEL_QUERIES(PelLockGroupLevels, FsmAction, PEL_LOCK_GROUP_LEVELS_FIELDS, "Locks all levels in groups (option to unlock the first one)")
#undef PEL_QUERIES
