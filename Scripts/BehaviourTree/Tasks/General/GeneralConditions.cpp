/*
 * Two conditions that answer from state prepared when the tree is activated. For HasReceivedEvent,
 * Awaken registers four handlers with the owning tree component, an arriving event raises a flag
 * and hands over its arguments, Step reads the flag and Conclude lowers it. RandomProbability
 * builds its generator in Awaken, so Awaken has to run before the first Step draws from it. The
 * registrations at the end attach the field lists and descriptive notes to both classes.
 */
#include "Scripts/BehaviourTree/Tasks/General/GeneralConditions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"

namespace Quarn::BehaviourTree::Tasks
{
namespace
{
// An argument lands in a stored-value field unless the field is empty or None.
void EventStoreArgument(const scripting::Ref<SharedVariable>& variable, const scripting::Value& value)
{
    if (variable != nullptr && !variable->IsUnset())
        variable->SetValue(value);
}
} // namespace

HasReceivedEvent::HasReceivedEvent() = default;
HasReceivedEvent::~HasReceivedEvent() = default;

void HasReceivedEvent::Awaken()
{
    // A tree activated again without having been stopped keeps one registration, not two.
    UnregisterHandlers();
    // Without an owner nothing is registered and m_RegisteredOwner stays null, so a later
    // UnregisterHandlers returns at once.
    if (Owner == nullptr)
        return;
    // Removal has to use the same owner and name as registration, and eventName is a variable
    // whose value may change while the tree runs.
    m_RegisteredOwner = Owner;
    m_RegisteredName = eventName->ReadValue();
    Owner->RegisterEvent(m_RegisteredName, TreeEventHandler::Bind<&HasReceivedEvent::ReceivedEvent>(this));
    Owner->RegisterEvent(m_RegisteredName, TreeEventHandler1::Bind<&HasReceivedEvent::ReceivedEvent1>(this));
    Owner->RegisterEvent(m_RegisteredName, TreeEventHandler2::Bind<&HasReceivedEvent::ReceivedEvent2>(this));
    Owner->RegisterEvent(m_RegisteredName, TreeEventHandler3::Bind<&HasReceivedEvent::ReceivedEvent3>(this));
}

TaskStatus HasReceivedEvent::Step()
{
    // Reading leaves the flag up, so repeated steps before Conclude keep giving Success.
    return eventReceived ? TaskStatus::Success : TaskStatus::Failure;
}

void HasReceivedEvent::Conclude()
{
    // The handlers stay registered, so an event arriving after this point counts for the next run
    // even while the task is not running.
    eventReceived = false;
}

void HasReceivedEvent::TreeCompleted()
{
    UnregisterHandlers();
}

void HasReceivedEvent::RestoreDefaults()
{
    eventName = SharedString::FromString("");
}

void HasReceivedEvent::UnregisterHandlers()
{
    // A null owner means nothing is registered, which lets Awaken and TreeCompleted both call this
    // in any order.
    if (m_RegisteredOwner == nullptr)
        return;
    // Handlers bound anew to the same task and method compare equal to the registered ones; the task
    // keeps none itself, so the handlers it registered (which hold it) form no cycle with it.
    m_RegisteredOwner->UnregisterEvent(m_RegisteredName, TreeEventHandler::Bind<&HasReceivedEvent::ReceivedEvent>(this));
    m_RegisteredOwner->UnregisterEvent(m_RegisteredName, TreeEventHandler1::Bind<&HasReceivedEvent::ReceivedEvent1>(this));
    m_RegisteredOwner->UnregisterEvent(m_RegisteredName, TreeEventHandler2::Bind<&HasReceivedEvent::ReceivedEvent2>(this));
    m_RegisteredOwner->UnregisterEvent(m_RegisteredName, TreeEventHandler3::Bind<&HasReceivedEvent::ReceivedEvent3>(this));
    m_RegisteredOwner = nullptr;
}

void HasReceivedEvent::ReceivedEvent()
{
    eventReceived = true;
}

void HasReceivedEvent::ReceivedEvent1(scripting::Value first)
{
    eventReceived = true;
    EventStoreArgument(storedValue1, first);
}

void HasReceivedEvent::ReceivedEvent2(scripting::Value first, scripting::Value second)
{
    eventReceived = true;
    EventStoreArgument(storedValue1, first);
    EventStoreArgument(storedValue2, second);
}

void HasReceivedEvent::ReceivedEvent3(scripting::Value first, scripting::Value second, scripting::Value third)
{
    // The flag goes up whether or not an argument is stored: with just storedValue2 set, the
    // second value is kept and the other two are dropped.
    eventReceived = true;
    EventStoreArgument(storedValue1, first);
    EventStoreArgument(storedValue2, second);
    EventStoreArgument(storedValue3, third);
}

RandomProbability::~RandomProbability() = default;

void RandomProbability::Awaken()
{
    // With useSeed, the same seed repeats the same series of draws after each activation.
    random = useSeed->ReadValue() ? scripting::MakeRef<System::Random>(seed->ReadValue()) : scripting::MakeRef<System::Random>();
}

TaskStatus RandomProbability::Step()
{
    const auto draw = static_cast<float>(random->NextDouble());
    // The draw starts at 0 and the comparison is strict: at probability 0.5 a draw of 0.3 succeeds
    // and one of 0.5 fails, and at probability 0 even a draw of 0 fails.
    return draw < successProbability->ReadValue() ? TaskStatus::Success : TaskStatus::Failure;
}

void RandomProbability::RestoreDefaults()
{
    // The generator already built is kept, so restored seed settings count from the next Awaken.
    successProbability = SharedFloat::FromFloat(0.5f);
    seed = SharedInt::FromInt(0);
    useSeed = SharedBool::FromBool(false);
}
} // namespace Quarn::BehaviourTree::Tasks

using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kGeneralTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// This stands outside the namespace, so the note types named without a qualifier rely on the using
// declarations above.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::HasReceivedEvent, kGeneralTasks, "HasReceivedEvent", HAS_RECEIVED_EVENT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<DescriptionNote>("Returns success as soon as the event specified by eventName has been received.");
    c.ClassAttr<IconNote>("{SkinColor}HasReceivedEventIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "HasReceivedEvent"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::RandomProbability, kGeneralTasks, "RandomProbability", RANDOM_PROBABILITY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<DescriptionNote>("Draws a random number between 0 and 1 and returns success when it is below the success probability, "
                                 "failure otherwise.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "RandomProbability"));
}
