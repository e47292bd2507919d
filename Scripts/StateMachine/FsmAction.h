#pragma once
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/GameObject.h"

namespace QuarnEngine
{
class Collider;
class Collision;
class ControllerColliderHit;
} // namespace QuarnEngine

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmNamedEvent;
class FsmStateNode;

// How a state reads an action's enabled flag without knowing its class.
class IFsmAction : public scripting::ScriptInterface
{
public:
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual const std::string& GetName() const = 0;
};

// The bookkeeping is not a stored parameter: an action's parameters are its own class's public
// fields, so everything here stays protected. FSM_ACTION_FIELDS is the registered order; the owner
// link is declared apart from the others (see the class).
#define FSM_ACTION_FLAG_FIELDS(FIELD)                                             \
    FIELD(protected, std::string, name, , .Attr<QuarnEngine::SerializeField>())   \
    FIELD(protected, bool, enabled, true, .Attr<QuarnEngine::SerializeField>())   \
    FIELD(protected, bool, isOpen, true, .Attr<QuarnEngine::SerializeField>())    \
    FIELD(protected, bool, active, false)                                         \
    FIELD(protected, bool, finished, false)
#define FSM_ACTION_OWNER_FIELD(FIELD) FIELD(protected, scripting::Ref<QuarnEngine::GameObject>, owner, )
#define FSM_ACTION_FIELDS(FIELD) FSM_ACTION_FLAG_FIELDS(FIELD) FSM_ACTION_OWNER_FIELD(FIELD)

// The base of every state action. The base does nothing in any lifecycle operation; it keeps the
// flags its state drives and its links to state, machine and owner.
//
// For one visit of a state an action sees: on start, Enter, attached first (a disabled action
// instead gets finished set and no call); while active, every Tick, FixedTick, LateTick, DrawGui,
// ReceiveEvent, collision and trigger call finds the action attached to the calling state, that
// state's machine and the machine's owner object; when the state is left, Leave, attached first,
// for every action that was ever entered, finished or not. The state calls AttachToState first
// whenever one of the three is not what it would bind (the action attached elsewhere, the state
// given another machine, the machine's owner or its object changed, the owner gone before the pass
// began), not before every call, unless the action's class has an AttachToState of its own, which
// runs before every call. A class that keeps the base's Enter or Leave, which do nothing, gets no
// such call (KeepsBaseEnter, KeepsBaseLeave).
class alignas(64) FsmAction : public scripting::ScriptObject, public IFsmAction
{
    // The links a state compares while it checks its actions' attachment come first, beside the
    // object's virtual table pointers and in the same cache line (an action starts on a line
    // boundary), ahead of the name and the flags: a checked call that changes no link then reads
    // that line and its own class's fields.
    FSM_ACTION_OWNER_FIELD(SCRIPT_DETAIL_DECLARE_FIELD)

private:
    // Non-owning: the action belongs to its state's action array.
    FsmStateNode* state = nullptr;
    FsmInstance* fsm = nullptr;

    SCRIPT_DECLARE_FIELDS(FsmAction, FSM_ACTION_FLAG_FIELDS);
    FsmAction() = default;
    ~FsmAction() override;
    // The script objects' allocator with the type's alignment.
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* pointer, std::align_val_t alignment);

    // Accessors, in the order action code knows them.
    const std::string& GetName() const override { return name; }
    void SetName(std::string value) { name = std::move(value); }
    FsmInstance* GetInstance() const { return fsm; }
    void SetInstance(FsmInstance* machine)
    {
        fsm = machine;
        NoteBindingsChanged();
    }
    const scripting::Ref<QuarnEngine::GameObject>& GetOwnerObject() const { return owner; }
    void SetOwnerObject(scripting::Ref<QuarnEngine::GameObject> value)
    {
        owner = std::move(value);
        NoteBindingsChanged();
    }
    FsmStateNode* GetState() const { return state; }
    void SetState(FsmStateNode* value)
    {
        state = value;
        NoteBindingsChanged();
    }
    // Moves on whenever something an action binds may have changed: an action's state, machine or
    // owner link, a state's machine, a machine's owner or the game object kept for it. While it
    // stays, actions a state found attached to it stay so (while their owner lives), and the
    // state's passes skip the check before each call (see FsmStateNode::ActionsBoundAt). 32 bits:
    // a state's stamp could only be taken for current again after 2^32 such changes between two
    // of its passes.
    static uint32_t BindingEpoch() { return s_BindingEpoch; }
    static void NoteBindingsChanged()
    {
        // Never 0, the value that stands for no epoch.
        if (++s_BindingEpoch == 0)
            s_BindingEpoch = 1;
    }
    // Whether the links are these three, as AttachToState with that state would leave them; a
    // state asks before each call it makes on a running action until it finds all of them so.
    bool IsAttachedAs(const FsmStateNode* toState, const FsmInstance* machine, const QuarnEngine::GameObject* ownerObject) const
    {
        return state == toState && fsm == machine && owner.Get() == ownerObject;
    }
    // Whether the action's class keeps the base's AttachToState, so that a state may compare the
    // links the call would bind instead of making it (FsmAttachForCall). Registered classes say so
    // as they register (NoteActionClass); an action of any other class is taken to have its own,
    // and gets the call before every call its state makes on it.
    bool KeepsBaseAttach() const { return (ClassTraits() & kTraitBaseAttach) != 0; }
    // Whether the class keeps the base's Enter or Leave, which do nothing: its state then makes no
    // call. Known the same way; an action of a class that never registered gets every call.
    bool KeepsBaseEnter() const { return (ClassTraits() & kTraitBaseEnter) != 0; }
    bool KeepsBaseLeave() const { return (ClassTraits() & kTraitBaseLeave) != 0; }
    // What a class keeps of the base, as its registration tells it.
    struct ClassKeeps
    {
        bool attach;
        bool enter;
        bool leave;
    };
    static void NoteActionClass(const std::type_info& type, ClassKeeps keeps);
    // Final, so that a state reads the flag inline when it starts its actions.
    bool GetEnabled() const final { return enabled; }
    void SetEnabled(bool value) override { enabled = value; }
    bool GetIsOpen() const { return isOpen; }
    void SetIsOpen(bool value) { isOpen = value; }
    bool GetEntered() const { return entered; }
    void SetEntered(bool value) { entered = value; }
    bool GetFinished() const { return finished; }
    // Finishing an action takes it out of the running: true clears active first.
    void SetFinished(bool value)
    {
        if (value)
            active = false;
        finished = value;
    }
    bool GetActive() const { return active; }
    void SetActive(bool value) { active = value; }

    // How an action ends itself: not active, finished, and off its state's active list. Without a
    // state this raises System.NullReferenceException, after the flags are written.
    void MarkFinished();

    // A line in the machine's debug log at level 0, 1 or 2; nothing while debug logging is off.
    void WriteLog(const std::string& text);
    void WriteWarning(const std::string& text);
    void WriteError(const std::string& text);

    // What is wrong with the action's settings, for the editing tools; the empty text when nothing is.
    virtual std::string ProblemText();

    // The lifecycle, in slot order.
    virtual void AttachToState(FsmStateNode* newState);
    virtual void RestoreDefaults();
    virtual void AfterLoad();
    virtual bool ReceiveEvent(FsmNamedEvent* event);
    virtual void Enter();
    virtual void FixedTick();
    virtual void Tick();
    virtual void DrawGui();
    virtual void LateTick();
    virtual void Leave();
    virtual void DrawGizmos();
    virtual void DrawGizmosSelected();
    virtual void CollisionEnter(QuarnEngine::Collision* collision);
    virtual void CollisionStay(QuarnEngine::Collision* collision);
    virtual void CollisionExit(QuarnEngine::Collision* collision);
    virtual void TriggerEnter(QuarnEngine::Collider* collider);
    virtual void TriggerStay(QuarnEngine::Collider* collider);
    virtual void TriggerExit(QuarnEngine::Collider* collider);
    virtual void ControllerHit(QuarnEngine::ControllerColliderHit* hit);

private:
    void WriteAtLevel(int level, const std::string& text);
    // What AttachToState does when its state, machine or owner object is not the usual one.
    void BindToState(FsmStateNode* newState);

    enum : uint8_t
    {
        kTraitsKnown = 1,
        kTraitBaseAttach = 2,
        kTraitBaseEnter = 4,
        kTraitBaseLeave = 8
    };
    uint8_t ClassTraits() const
    {
        if (classTraits == 0)
            classTraits = FindClassTraits();
        return classTraits;
    }
    uint8_t FindClassTraits() const;

    // Set the first time the action is entered; nothing clears it.
    bool entered = false;
    // What the action's class keeps of the base (the kTrait bits, with kTraitsKnown), found on
    // first use; 0 until then.
    mutable uint8_t classTraits = 0;
    static inline uint32_t s_BindingEpoch = 1;
};

// An action class keeps the base's AttachToState, Enter or Leave when neither it nor a class between
// it and FsmAction declares one (one it cannot be asked for counts as its own).
template<class C>
concept FsmKeepsBaseAttach = std::is_same_v<decltype(&C::AttachToState), void (FsmAction::*)(FsmStateNode*)>;
template<class C>
concept FsmKeepsBaseEnter = std::is_same_v<decltype(&C::Enter), void (FsmAction::*)()>;
template<class C>
concept FsmKeepsBaseLeave = std::is_same_v<decltype(&C::Leave), void (FsmAction::*)()>;

// Found by argument-dependent lookup when an action class registers with the script runtime.
template<class C>
    requires std::is_base_of_v<FsmAction, C>
void NoteScriptClassRegistration(C*)
{
    FsmAction::NoteActionClass(typeid(C), {FsmKeepsBaseAttach<C>, FsmKeepsBaseEnter<C>, FsmKeepsBaseLeave<C>});
}

#define FSM_MISSING_ACTION_FIELDS(FIELD) \
    FIELD(public, std::string, actionName, , .Attr<FsmTooltipAttribute>("The name of the missing action."))

// Stands in for a stored action whose class is gone, keeping its short class name. It never
// finishes, so its state does not finish by itself.
class FsmMissingAction final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FsmMissingAction, FSM_MISSING_ACTION_FIELDS);
    FsmMissingAction() = default;
    ~FsmMissingAction() override;
};
} // namespace Quarn::StateMachine
