/*
 * Gives state actions their shared base behaviour: binding to a state, its machine and the owner
 * object, ending themselves, logging through the machine, and knowing which calls their class
 * leaves to the base. AttachToState fills the links that MarkFinished and the log calls depend on,
 * so attaching comes first. A change of links moves the binding epoch, which tells states to check
 * their actions again. Class registration fills a table keyed by type, and an action's first
 * question about its traits reads it.
 */
#include "Scripts/StateMachine/FsmAction.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmLineAllocation.h"

namespace Quarn::StateMachine
{
FsmAction::~FsmAction() = default;

// The class is aligned to 64 bytes, so a new expression passes the alignment here. Memory from
// this allocator has to go back through the matching delete below.
void* FsmAction::operator new(size_t size, std::align_val_t alignment)
{
    return FsmAllocateLineAligned(size, alignment);
}

void FsmAction::operator delete(void* pointer, std::align_val_t)
{
    FsmFreeLineAligned(pointer);
}

// Unlike SetFinished(true), which just writes the flags, this also takes the action off its
// state's active list, so it needs the state link that attaching sets.
void FsmAction::MarkFinished()
{
    active = false;
    finished = true;
    if (state == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    state->RemoveActiveAction(this);
}

void FsmAction::WriteAtLevel(int level, const std::string& text)
{
    // Logging is tested before the machine, so an action without a machine can write a line while
    // logging is off and raises the exception once it is on.
    if (!FsmDebugLog::GetLoggingEnabled())
        return;
    if (fsm == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    FsmDebugLog* log = fsm->GetDebugLog();
    log->AddActionLine(level, text);
}

void FsmAction::WriteLog(const std::string& text)
{
    WriteAtLevel(0, text);
}

void FsmAction::WriteWarning(const std::string& text)
{
    WriteAtLevel(1, text);
}

void FsmAction::WriteError(const std::string& text)
{
    WriteAtLevel(2, text);
}

std::string FsmAction::ProblemText()
{
    return std::string();
}

namespace
{
// Registered action classes, and what each keeps of the base (FsmAction's kTrait bits). Filled
// while the classes register, during static initialisation, and read once per action.
struct ActionClassTable
{
    std::mutex mutex;
    std::unordered_map<std::type_index, uint8_t> traits;
};

ActionClassTable& ActionClasses()
{
    // Built on the first call, so a class that registers during static initialisation finds a
    // finished table whatever order the source files are initialised in.
    static ActionClassTable table;
    return table;
}
} // namespace

void FsmAction::NoteActionClass(const std::type_info& type, ClassKeeps keeps)
{
    // kTraitsKnown is part of each stored value because ClassTraits reads 0 as not looked up yet.
    // A class that keeps the base's AttachToState and Leave but has its own Enter gets 1 + 2 + 8 =
    // 11.
    const uint8_t traits = static_cast<uint8_t>(kTraitsKnown | (keeps.attach ? kTraitBaseAttach : 0) |
                                                (keeps.enter ? kTraitBaseEnter : 0) | (keeps.leave ? kTraitBaseLeave : 0));
    ActionClassTable& table = ActionClasses();
    const std::lock_guard<std::mutex> lock(table.mutex);
    table.traits[std::type_index(type)] = traits;
}

uint8_t FsmAction::FindClassTraits() const
{
    ActionClassTable& table = ActionClasses();
    const std::lock_guard<std::mutex> lock(table.mutex);
    // typeid gives the object's own class, not FsmAction, and the match is exact: an unregistered
    // class does not pick up the traits of a registered parent.
    const auto found = table.traits.find(std::type_index(typeid(*this)));
    if (found == table.traits.end())
        return kTraitsKnown;
    return found->second;
}

void FsmAction::AttachToState(FsmStateNode* newState)
{
    // Attached on every start and leave: in the usual case the state has its machine and the
    // machine's owner still has the game object the action already holds, and nothing else needs
    // doing.
    if (newState != nullptr && newState->HasFsm())
    {
        FsmInstance* machine = newState->GetFsm();
        const QuarnEngine::GameObject* kept = machine->KeptOwnerGameObject();
        // Without the null test, a missing owner on both sides would count as a match and
        // BindToState would be skipped.
        if (kept != nullptr && kept == owner.Get())
        {
            // Written only when they change, so that the action's memory is not dirtied each call;
            // a change is one the states' passes must see.
            if (state != newState || fsm != machine)
            {
                state = newState;
                fsm = machine;
                NoteBindingsChanged();
            }
            return;
        }
    }
    BindToState(newState);
}

void FsmAction::BindToState(FsmStateNode* newState)
{
    // Moved on before the null tests, so states check again even when binding ends in an
    // exception. A null state is stored by then, while the machine and owner links still hold
    // their earlier values.
    NoteBindingsChanged();
    state = newState;
    if (newState == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    fsm = newState->GetFsm();
    if (fsm == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The reference is written only when the owner's object changed.
    const scripting::Ref<QuarnEngine::GameObject>& ownerObject = fsm->OwnerGameObject();
    if (owner.Get() != ownerObject.Get())
        owner = ownerObject;
}

void FsmAction::RestoreDefaults() {}
void FsmAction::AfterLoad() {}
bool FsmAction::ReceiveEvent(FsmNamedEvent*)
{
    return false;
}
// States skip Enter and Leave for registered classes that keep these versions, so code put into
// either body here would not run for them.
void FsmAction::Enter() {}
void FsmAction::FixedTick() {}
void FsmAction::Tick() {}
void FsmAction::DrawGui() {}
void FsmAction::LateTick() {}
void FsmAction::Leave() {}
void FsmAction::DrawGizmos() {}
void FsmAction::DrawGizmosSelected() {}
void FsmAction::CollisionEnter(QuarnEngine::Collision*) {}
void FsmAction::CollisionStay(QuarnEngine::Collision*) {}
void FsmAction::CollisionExit(QuarnEngine::Collision*) {}
void FsmAction::TriggerEnter(QuarnEngine::Collider*) {}
void FsmAction::TriggerStay(QuarnEngine::Collider*) {}
void FsmAction::TriggerExit(QuarnEngine::Collider*) {}
void FsmAction::ControllerHit(QuarnEngine::ControllerColliderHit*) {}

FsmMissingAction::~FsmMissingAction() = default;
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::IFsmAction, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "IFsmAction")
{
}

// The state and machine links, the entered flag and the cached traits are not in this field list,
// so they are not registered as fields.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmAction, FsmStoredNames::kStateMachineLibrary, "FsmAction", FSM_ACTION_FIELDS)
{
    c.Implements<Quarn::StateMachine::IFsmAction>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmMissingAction, FsmStoredNames::kStateMachineLibrary, "FsmMissingAction",
                               FSM_MISSING_ACTION_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    // Category code 2, debugging.
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>(
        "Placeholder for a missing action.\n\nUsually generated when the editor can't load an action, e.g., if the script was "
        "deleted, but can also be used as a TODO note.");
}
