/*
 * Rebuilds a state's action objects from stored parallel lists of class names, signatures and
 * parameters. BuildActions runs a pass that calls BuildAction for each stored entry; that finds
 * the class, creates the object and fills its public fields, by position when the stored signature
 * still fits and by name when it does not. Any mismatch raises a shared rewrite flag, upon which
 * the store is rewritten from the built actions and read once more. The build context, that flag
 * and the class caches are statics common to all stores, so the reporting helpers depend on
 * BuildAction having set the context first.
 */
#include "Scripts/StateMachine/FsmActionStore.h"

#include <exception>
#include <utility>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmActionReport.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmLabels.h"
#include "Scripts/StateMachine/FsmParamCodec.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"
#include "Scripts/StateMachine/Internal/FsmActionStoreState.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
constexpr const char* kStoreNoMachineText = "Building the actions of a state that belongs to no machine.";
constexpr const char* kStoreMissingClassText = "Missing action class: ";
constexpr const char* kStoreMissingClassClose = " (a placeholder keeps its place).";
constexpr const char* kStoreRenamedText = "Action class renamed: ";
constexpr const char* kStoreRenamedTo = " is now ";
constexpr const char* kStoreFieldReadText = "Could not read an action parameter: ";
constexpr const char* kStoreFieldSeparator = " : ";
constexpr const char* kStoreChangedClassText = "The stored parameters of a changed action class could not be matched.";
constexpr const char* kStoreChangedClassLog = "Changed action class kept its defaults: ";
constexpr const char* kStoreChangedClassClose = " (its stored parameter lists disagree).";
constexpr const char* kStoreUnsettledText = "Actions still differ from their classes after the store was rewritten: ";
} // namespace

FsmActionStoreStatics& ActionStoreStatics()
{
    static FsmActionStoreStatics s_Statics;
    return s_Statics;
}

// These texts are also the item names registered for the enum at the end of the file, so changing
// one changes a registered name. A code that matches no case falls through to "Unknown".
const char* FsmParamKindText(FsmParamKind kind)
{
    switch (kind)
    {
        case FsmParamKind::Int: return "Int";
        case FsmParamKind::Bool: return "Bool";
        case FsmParamKind::Float: return "Float";
        case FsmParamKind::Text: return "Text";
        case FsmParamKind::Color: return "Color";
        case FsmParamKind::EngineObject: return "EngineObject";
        case FsmParamKind::LayerMask: return "LayerMask";
        case FsmParamKind::Enum: return "Enum";
        case FsmParamKind::Vector2: return "Vector2";
        case FsmParamKind::Vector3: return "Vector3";
        case FsmParamKind::Vector4: return "Vector4";
        case FsmParamKind::Rect: return "Rect";
        case FsmParamKind::Array: return "Array";
        case FsmParamKind::Curve: return "Curve";
        case FsmParamKind::FloatVar: return "FloatVar";
        case FsmParamKind::IntVar: return "IntVar";
        case FsmParamKind::BoolVar: return "BoolVar";
        case FsmParamKind::TextVar: return "TextVar";
        case FsmParamKind::GameObjectVar: return "GameObjectVar";
        case FsmParamKind::TargetSelector: return "TargetSelector";
        case FsmParamKind::MethodCall: return "MethodCall";
        case FsmParamKind::CurveHolder: return "CurveHolder";
        case FsmParamKind::Event: return "Event";
        case FsmParamKind::ObjectVar: return "ObjectVar";
        case FsmParamKind::ColorVar: return "ColorVar";
        case FsmParamKind::Unsupported: return "Unsupported";
        case FsmParamKind::GameObject: return "GameObject";
        case FsmParamKind::Vector3Var: return "Vector3Var";
        case FsmParamKind::LayoutArg: return "LayoutArg";
        case FsmParamKind::RectVar: return "RectVar";
        case FsmParamKind::SendTarget: return "SendTarget";
        case FsmParamKind::MaterialVar: return "MaterialVar";
        case FsmParamKind::TextureVar: return "TextureVar";
        case FsmParamKind::Quaternion: return "Quaternion";
        case FsmParamKind::QuaternionVar: return "QuaternionVar";
        case FsmParamKind::PropertyAccess: return "PropertyAccess";
        case FsmParamKind::Vector2Var: return "Vector2Var";
        case FsmParamKind::SubMachineControl: return "SubMachineControl";
        case FsmParamKind::AnyValue: return "AnyValue";
        case FsmParamKind::Nested: return "Nested";
        case FsmParamKind::Reserved41: return "Reserved41";
        case FsmParamKind::Reserved42: return "Reserved42";
        case FsmParamKind::Reserved43: return "Reserved43";
    }
    return "Unknown";
}

FsmActionStore::~FsmActionStore() = default;

int32_t FsmActionStore::ActionCount() const
{
    // The class names decide how many actions there are; the per-action lists are indexed by the
    // same number.
    return FsmRequire(classNames.Get()).Count();
}

const FsmActionBuildContext& FsmActionStore::BuildContext()
{
    return ActionStoreStatics().buildContext;
}

bool FsmActionStore::GetRewriteNeeded()
{
    // Tells of the latest pass over any store, since each pass resets the flag when it starts.
    return ActionStoreStatics().rewriteNeeded;
}

namespace
{
// One pass over the stored actions; the rewrite flag tells whether the store matched the classes.
scripting::Ref<FsmActionArray> StoreBuildPass(FsmActionStore& store, FsmStateNode* state, scripting::Ref<FsmByteArray>& frozen,
                                              const FsmByteList& bytes)
{
    // The pass works on a fixed copy of the value bytes, which Frozen hands out, so later changes
    // to the stored list do not reach a build that is reading.
    scripting::Ref<FsmByteArray> copy = FsmByteArray::New(bytes.Count());
    for (int32_t i = 0; i < bytes.Count(); ++i)
        (*copy)[i] = bytes[i];
    frozen = copy;
    ActionStoreStatics().rewriteNeeded = false;

    std::vector<scripting::Ref<FsmAction>> built;
    for (int32_t i = 0; i < store.ActionCount(); ++i)
    {
        scripting::Ref<FsmAction> action = store.BuildAction(state, i);
        if (!action)
            continue;
        built.push_back(action);
        // BuildAction has already attached ordinary actions, but it returns the placeholder for a
        // missing class before that step, so this call is what attaches the placeholder.
        action->AttachToState(state);
    }
    scripting::Ref<FsmActionArray> result = FsmActionArray::New(static_cast<int32_t>(built.size()));
    for (size_t i = 0; i < built.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = built[i];
    return result;
}
} // namespace

namespace
{
// The build context and the codec's current machine name the build in progress only: once a state's
// actions are built, those around that build (none outside every build) come back, so that neither
// holds a machine, state or action after its build, past its scene's end and into the process's exit.
struct StoreBuildContextScope
{
    FsmActionBuildContext outer = ActionStoreStatics().buildContext;
    scripting::Ref<FsmInstance> outerMachine = scripting::Ref<FsmInstance>(FsmParamCodec::GetCurrentMachine());
    // Being a destructor, this also runs when a build is left by an exception, such as the failed
    // cast in BuildAction, so an enclosing build gets its own context back.
    ~StoreBuildContextScope()
    {
        ActionStoreStatics().buildContext = std::move(outer);
        FsmParamCodec::SetCurrentMachine(outerMachine.Get());
    }
};
} // namespace

scripting::Ref<FsmActionArray> FsmActionStore::BuildActions(FsmStateNode* state)
{
    const StoreBuildContextScope contextScope;
    scripting::Ref<FsmActionArray> actions = StoreBuildPass(*this, state, frozenBytes, FsmRequire(valueBytes.Get()));
    if (!ActionStoreStatics().rewriteNeeded)
        return actions;
    // The store is rewritten from what was built and built once more. One rewrite is enough for any
    // data the current classes can store; should the second build still ask for one, its actions
    // are kept and the store is left as rewritten: building again each time it asks would call
    // itself without end for data that never settles, until the stack overflows.
    StoreActions(actions.Get());
    // The value bytes are fetched again rather than kept from the first pass, because the rewrite
    // in between may have replaced them. The actions of the first pass are dropped in favour of
    // these.
    scripting::Ref<FsmActionArray> rebuilt = StoreBuildPass(*this, state, frozenBytes, FsmRequire(valueBytes.Get()));
    if (ActionStoreStatics().rewriteNeeded)
        FsmEngineLog(2, kStoreUnsettledText + FsmLabels::StatePath(state));
    return rebuilt;
}

// Ends in one of three ways: a placeholder when the class cannot be found, an action filled from
// the store, or, when the stored parameters cannot be matched, an action returned with an error
// report and without FinishAction.
scripting::Ref<FsmAction> FsmActionStore::BuildAction(FsmStateNode* state, int32_t index)
{
    FsmActionStoreStatics& statics = ActionStoreStatics();
    FsmStateNode& node = FsmRequire(state);
    FsmInstance* machine = node.GetFsm();
    statics.buildContext.machine = machine;
    statics.buildContext.state = state;
    statics.buildContext.action = nullptr;
    statics.buildContext.actionIndex = index;
    // Emptied so that a problem reported before the first field is read does not carry the last
    // parameter name of the previous action.
    statics.buildContext.paramName.clear();
    FsmParamCodec::SetCurrentMachine(machine);
    // The build goes on without a machine, but StoreReportOwner then finds no owner, so its
    // reports are dropped and only direct log lines remain.
    if (machine == nullptr)
        FsmEngineLog(2, kStoreNoMachineText);

    std::string className = FsmRequire(classNames.Get())[index];
    std::string renamedFrom;
    const scripting::ScriptClass* actionClass = FindActionClass(className);
    if (actionClass == nullptr)
    {
        // The stored name is tried first, so a class that still exists under its old name is never
        // redirected.
        const std::string currentName = RenamedClassName(className);
        actionClass = FindActionClass(currentName);
        if (actionClass == nullptr)
        {
            // The placeholder holds the entry's position so that later actions keep their indices.
            // This branch does not ask for a rewrite: a missing class alone leaves the stored data
            // as it is.
            scripting::Ref<FsmMissingAction> missing = scripting::MakeRef<FsmMissingAction>();
            const std::string shortName = FsmLabels::ShortTypeName(className);
            missing->actionName = shortName;
            // Has to precede the report, which is dropped while the context has no action.
            statics.buildContext.action = missing;
            ReportBuildError(kStoreMissingClassText + shortName + kStoreMissingClassClose);
            // Logged separately because the report above writes nothing when there is no living
            // owner to name.
            FsmEngineLog(2, kStoreMissingClassText + FsmLabels::StatePath(state) + shortName + kStoreMissingClassClose);
            return missing;
        }
        renamedFrom = className;
        statics.rewriteNeeded = true;
        className = currentName;
    }

    scripting::Ref<scripting::ScriptObject> made = actionClass->CreateObject();
    // A name can resolve to a class that is not an action; the cast then gives null, and the
    // exception below is not caught here, so it ends the whole build and not just this entry.
    scripting::Ref<FsmAction> action(dynamic_cast<FsmAction*>(made.Get()));
    if (!action)
        throw System::InvalidCastException("Specified cast is not valid.");
    statics.buildContext.action = action;
    // Reported once the action exists: a report is made only with an action in the context, and one
    // made before this point would name the action built before this one, or be dropped.
    if (!renamedFrom.empty())
        ReportBuildNote(kStoreRenamedText + renamedFrom + kStoreRenamedTo + className);
    action->AttachToState(state);
    // Comes before any stored value is read, so a field that the reading below does not set keeps
    // its default.
    action->RestoreDefaults();

    // Kinds, slots and field names describe the same parameters and should be equally long. A
    // difference asks for a rewrite but does not stop the reading by position: with 12 kinds, 12
    // slots and 11 names, an action whose signature fits is still read that way.
    const int32_t kindCount = FsmRequire(paramKinds.Get()).Count();
    const int32_t slotCount = FsmRequire(paramSlots.Get()).Count();
    if (kindCount != slotCount || FsmRequire(paramFieldNames.Get()).Count() != kindCount)
        statics.rewriteNeeded = true;

    // Equal signatures mean the same field types in the same order, so stored values can be paired
    // with fields by position alone, without looking at names.
    if (FsmRequire(signatures.Get())[index] == FieldSignature(actionClass))
    {
        paramCursor = FsmRequire(firstParams.Get())[index];
        for (const scripting::ScriptField* field : PublicFields(actionClass))
        {
            statics.buildContext.paramName = field->GetName();
            // Caught field by field, so one unreadable value costs only that parameter and the
            // rest of the action is still read.
            try
            {
                ReadParam(action.Get(), field, paramCursor);
            }
            catch (const std::exception& failure)
            {
                FsmEngineLog(2, kStoreFieldReadText + FsmStateNode::GetStateLabel(state) + kStoreFieldSeparator + className +
                                    kStoreFieldSeparator + field->GetName());
                FsmEngineLog(2, failure.what());
            }
            // Moves on after a failed read too, which keeps later fields in step. If ReadParam
            // itself leaves the cursor alone, an action starting at 5 whose first field fails
            // still reads its second from 6.
            ++paramCursor;
        }
        return FinishAction(*action, index);
    }

    statics.rewriteNeeded = true;
    // Matching by name is tried only when kinds and slots pair up one to one; otherwise there is
    // no telling which slot belongs to which kind, and the action is reported and logged instead.
    if (kindCount == slotCount)
    {
        try
        {
            MatchByName(actionClass, action.Get(), index);
        }
        catch (const std::exception&)
        {
            ReportBuildError(kStoreChangedClassText);
            // Returned without FinishAction, so the stored label and flags are not applied and
            // AfterLoad is not called.
            return action;
        }
        return FinishAction(*action, index);
    }
    ReportBuildError(kStoreChangedClassText);
    FsmEngineLog(2, kStoreChangedClassLog + FsmLabels::StatePath(state) + FsmLabels::ShortTypeName(className) + kStoreChangedClassClose);
    return action;
}

// Lists shorter than the action count are accepted: with three labels, the action at index 3 keeps
// the name it already has. The enabled flag works likewise, while a missing open flag counts as
// open.
scripting::Ref<FsmAction> FsmActionStore::FinishAction(FsmAction& action, int32_t index)
{
    const FsmTextList& names = FsmRequire(labels.Get());
    if (index < names.Count())
        action.SetName(names[index]);
    const FsmFlagList& enabled = FsmRequire(enabledFlags.Get());
    if (index < enabled.Count())
        action.SetEnabled(enabled[index]);
    const FsmFlagList& open = FsmRequire(openFlags.Get());
    action.SetIsOpen(index < open.Count() ? static_cast<bool>(open[index]) : true);
    // Last, so that the action's own hook sees its parameters, name and flags already in place.
    action.AfterLoad();
    return scripting::Ref<FsmAction>(&action);
}

const scripting::ScriptClass* FsmActionStore::FindActionClass(const std::string& className)
{
    auto& cache = ActionStoreStatics().classCache;
    auto cached = cache.find(className);
    if (cached != cache.end())
        return cached->second;
    const scripting::ScriptClass* found = FsmTypeLookup::FindType(className);
    // Only hits are remembered. A name that was not found is looked up again next time, so a class
    // that becomes available later can still be found.
    if (found != nullptr)
        cache.emplace(className, found);
    return found;
}

// Both the signature and the reading by position go through this one list, so they agree on field
// order. The reference points into the cache, so entries must not be erased while a build is
// looping over them.
const std::vector<const scripting::ScriptField*>& FsmActionStore::PublicFields(const scripting::ScriptClass* type)
{
    auto& cache = ActionStoreStatics().fieldCache;
    auto cached = cache.find(type);
    if (cached != cache.end())
        return cached->second;
    return cache.emplace(type, FsmTypeLookup::GetPublicFields(type)).first->second;
}

int32_t FsmActionStore::FieldSignature(const scripting::ScriptClass* type)
{
    auto& cache = ActionStoreStatics().signatureCache;
    auto cached = cache.find(type);
    if (cached != cache.end())
        return cached->second;
    // Only type names go in, joined in field order with nothing between them: types "A.Int" and
    // "A.Text" give "A.IntA.Text". Renaming a field therefore leaves the signature unchanged,
    // while adding, removing or retyping one alters the text. Two fields of the same type must
    // keep their order, since swapping them does not show here.
    std::string text;
    for (const scripting::ScriptField* field : PublicFields(type))
        text += field->GetType()->GetFullName();
    // Compared with numbers held in stored data, so changing the text or the hash would make
    // existing signatures stop matching and send those actions to matching by name.
    const int32_t signature = scripting::HashTypeNames(text);
    cache.emplace(type, signature);
    return signature;
}

// The first matching row of the table wins; a name not in it gets the prefix put in front. The
// result is only a candidate and may name no class at all, in which case BuildAction makes the
// placeholder.
std::string FsmActionStore::RenamedClassName(const std::string& className)
{
    for (const FsmStoredNames::RenamedClass& renamed : FsmStoredNames::kRenamedClasses)
        if (className == renamed.formerName)
            return renamed.currentName;
    return FsmStoredNames::kRenamedClassPrefix + className;
}

namespace
{
// The component the build's problems are reported against, or null when there is none to name.
PlovanFSM* StoreReportOwner()
{
    const FsmActionBuildContext& context = ActionStoreStatics().buildContext;
    // All three are needed: a report names the state and the action, and the owner is reached
    // through the machine.
    if (!context.state || !context.action || !context.machine)
        return nullptr;
    PlovanFSM* owner = context.machine->GetOwner();
    return FsmIsAlive(owner) ? owner : nullptr;
}
} // namespace

void FsmActionStore::ReportBuildError(const std::string& message)
{
    PlovanFSM* owner = StoreReportOwner();
    // Without an owner not even a log line is written, so a caller whose message must appear in
    // every case has to log it as well.
    if (owner == nullptr)
        return;
    const FsmActionBuildContext& context = ActionStoreStatics().buildContext;
    FsmActionReport::LogError(owner, context.state.Get(), context.action.Get(), context.actionIndex, context.paramName, message);
}

void FsmActionStore::ReportBuildNote(const std::string& message)
{
    PlovanFSM* owner = StoreReportOwner();
    if (owner == nullptr)
        return;
    const FsmActionBuildContext& context = ActionStoreStatics().buildContext;
    // Goes to Add directly and not through LogError, so a note is listed in the editor but neither
    // logged nor counted as an error.
    FsmActionReport::Add(owner, context.state.Get(), context.action.Get(), context.actionIndex, context.paramName, message, false);
}

FsmByteView FsmActionStore::Frozen() const
{
    // Before the first pass there is no copy yet, and the view is empty.
    if (!frozenBytes)
        return FsmByteView();
    return FsmByteView(frozenBytes->Data(), static_cast<size_t>(frozenBytes->Length()));
}

int32_t FsmActionStore::SlotOf(int32_t paramIndex) const
{
    // The index runs over the parameters of all actions in the store, not from 0 within each; an
    // action's own begin at its entry in firstParams.
    return FsmRequire(paramSlots.Get())[paramIndex];
}

int32_t FsmActionStore::ByteCountOf(int32_t paramIndex) const
{
    return FsmRequire(paramByteCounts.Get())[paramIndex];
}

FsmInstance& FsmActionStore::LoadingMachine() const
{
    // Meant for use during a build: once BuildActions returns, the context holds the surrounding
    // build's machine again, or none.
    return FsmRequire(ActionStoreStatics().buildContext.machine.Get());
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmParamKind, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmParamKind")
{
    using Quarn::StateMachine::FsmParamKind;
    // Code 13 gets no item. The upper bound is the last member, so a kind added after Reserved43
    // needs the bound moved and a case in FsmParamKindText, or it would be left out or registered
    // as "Unknown".
    for (int32_t code = 0; code <= static_cast<int32_t>(FsmParamKind::Reserved43); ++code)
        if (code != 13)
            c.Item(Quarn::StateMachine::FsmParamKindText(static_cast<FsmParamKind>(code)), static_cast<FsmParamKind>(code));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmActionStore, FsmStoredNames::kStateMachineLibrary, "FsmActionStore",
                               FSM_ACTION_STORE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
