#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Animator;
class WaitForSeconds;
} // namespace QuarnEngine

namespace scripting
{
class IEnumerator;
class ScriptMethod;
} // namespace scripting

namespace Quarn::BehaviourTree
{
class SharedVariable;
class TreeOwnerBehavior;

// What the other side of a synchronisation is.
enum class SyncKind : int32_t
{
    TreeVariable = 0,
    Property = 1,
    AnimatorParameter = 2,
    // Variables of another kit, reached through a bridge class with a static start and tick operation.
    BridgeA = 3,
    BridgeB = 4,
};

// When the synchronizer copies: every frame, every UpdateInterval seconds, or only when Tick is called.
enum class UpdateMode : int32_t
{
    EveryFrame = 0,
    Interval = 1,
    Manual = 2,
};

enum class AnimatorParameterKind : int32_t
{
    Bool = 0,
    Float = 1,
    Int = 2,
};

#define VARIABLE_SYNC_ENTRY_FIELDS(FIELD)                                        \
    FIELD(public, int32_t, Kind, 0)                                              \
    FIELD(public, bool, IntoVariable, false)                                     \
    FIELD(public, scripting::Ref<TreeOwnerBehavior>, Owner, )                    \
    FIELD(public, std::string, VariableName, )                                   \
    FIELD(public, bool, VariableIsGlobal, false)                                 \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, Target, )                 \
    FIELD(public, std::string, TargetName, )                                     \
    FIELD(public, bool, TargetIsGlobal, false)

// One synchronisation: a tree variable (Owner's VariableName, or a global) copied into or out of the
// other side named by Target and TargetName. The members after the stored fields are filled once
// when the synchronizer resolves its entries.
class VariableSyncEntry : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VariableSyncEntry, VARIABLE_SYNC_ENTRY_FIELDS);
    using Getter = std::function<scripting::Value()>;
    using Setter = std::function<void(const scripting::Value&)>;
    using BridgeTickFunction = std::function<void(VariableSyncEntry*)>;

    VariableSyncEntry();
    VariableSyncEntry(int32_t kind, bool intoVariable, scripting::Ref<TreeOwnerBehavior> owner, std::string variableName, bool variableIsGlobal,
                      scripting::Ref<QuarnEngine::Object> target, std::string targetName, bool targetIsGlobal);
    ~VariableSyncEntry() override;

    scripting::Ref<SharedVariable> TargetVariable;
    Setter SetterFunction;
    Getter GetterFunction;
    scripting::Ref<QuarnEngine::Animator> Animator;
    int32_t ParameterKind = 0;
    int32_t ParameterHash = 0;
    BridgeTickFunction BridgeTick;
    // Left to the bridge class's own use.
    scripting::Value BridgeValue;
    scripting::Value BridgeVariable;
    scripting::Ref<SharedVariable> Variable;
};

using VariableSyncEntryList = scripting::List<scripting::Ref<VariableSyncEntry>>;

#define VARIABLE_SYNCHRONIZER_FIELDS(FIELD)                                                     \
    FIELD(private, int32_t, UpdateMode, 0, .Attr<QuarnEngine::SerializeField>())                                \
    FIELD(private, float, UpdateInterval, 0.0f, .Attr<QuarnEngine::SerializeField>())                           \
    FIELD(private, scripting::Ref<VariableSyncEntryList>, Entries, VariableSyncEntryList::New(), .Attr<QuarnEngine::SerializeField>())

// Keeps tree variables in step with other values. Entries are resolved once at start, from the last
// to the first; an entry that cannot be resolved is reported with its variable's name and dropped, and
// the component switches itself off when none is left. The configuration is stored though private, so
// that every change goes through the accessors, which re-apply the mode. Main thread only.
class VariableSynchronizer : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VariableSynchronizer, VARIABLE_SYNCHRONIZER_FIELDS);
    VariableSynchronizer();
    ~VariableSynchronizer() override;

    // The bridge kinds' classes and their two static operations (taking the entry; the start one
    // answers 0 accepted, 1 or 2 refused).
    static constexpr const char* kBridgeAClassName = "Quarn.BehaviourTree.Tasks.Plovan.PlovanSynchronizerLink";
    static constexpr const char* kBridgeBClassName = "Quarn.Game.VariableSynchronizerLink";
    static constexpr const char* kBridgeStartMethod = "Prepare";
    static constexpr const char* kBridgeTickMethod = "Synchronize";

    // The report of a dropped entry: kErrorPrefix, the variable's name, kErrorSeparator, the reason.
    static constexpr const char* kErrorPrefix = "Unable to synchronize ";
    static constexpr const char* kErrorSeparator = ": ";
    static constexpr const char* kVariableNotFound = "the SharedVariable could not be found.";
    static constexpr const char* kTargetNotTreeOwner = "the target is not a Behavior Tree.";
    static constexpr const char* kTargetVariableNotFound = "the target SharedVariable could not be found.";
    static constexpr const char* kPropertyNotFoundBefore = "the property ";
    static constexpr const char* kPropertyNotFoundAfter = " could not be found.";
    static constexpr const char* kPropertyNotReadable = "the property has no get accessor.";
    static constexpr const char* kPropertyNotWritable = "the property has no set accessor.";
    static constexpr const char* kTargetNotAnimator = "the target is not an Animator.";
    static constexpr const char* kParameterTypeUnsupported = "an Animator parameter cannot be synchronized with a variable of type ";
    static constexpr const char* kBridgeANotFound = "the state machine link could not be found.";
    static constexpr const char* kBridgeBNotFound = "the second synchronizer link could not be found.";
    static constexpr const char* kBridgeAVariableNotFound = "the state machine variable could not be found.";
    static constexpr const char* kBridgeBVariableNotFound = "the second link found no variable of that name.";
    static constexpr const char* kBridgeATypeMismatch = "the state machine variable is of another type.";
    static constexpr const char* kBridgeBTypeMismatch = "the second link's variable is of another type.";

    int32_t GetUpdateMode() const { return UpdateMode; }
    void SetUpdateMode(int32_t mode);
    float GetUpdateInterval() const { return UpdateInterval; }
    void SetUpdateInterval(float seconds);
    const scripting::Ref<VariableSyncEntryList>& GetEntries() const { return Entries; }
    // Stores the list and switches the component on, so that a later start resolves it.
    void SetEntries(scripting::Ref<VariableSyncEntryList> entries);

    void ApplyUpdateMode();
    void ResolveEntries();
    void Start();
    void Update();
    // Every entry's copy once, first to last; an error ends this tick (the next one tries them all again).
    void Tick();
    scripting::Ref<scripting::IEnumerator> IntervalLoop();

    // Bound calls of a property's accessors on the target. The setter takes exactly the accessor's
    // value type (null or a matching object for a reference type) and raises
    // System.InvalidCastException for anything else.
    static VariableSyncEntry::Getter CreateGetter(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* getter);
    static VariableSyncEntry::Setter CreateSetter(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* setter);

private:
    // The reason the entry cannot run; empty when it resolved.
    std::string ResolveEntry(VariableSyncEntry& entry);

    scripting::Ref<QuarnEngine::WaitForSeconds> m_Wait;
};
} // namespace Quarn::BehaviourTree
