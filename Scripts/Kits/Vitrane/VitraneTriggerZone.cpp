/*
 * Turns physics trigger messages into bar changes and script messages. Each handler passes the
 * other collider's object to Handle, which applies the filter and picks the phase's
 * VitraneValueChange; its Tick decides how often to run Apply, which changes the bar first and
 * then sends the messages. The changes reach the bar through a plain back pointer to their zone,
 * so Start must run before a change is applied, and OnDestroy clears the pointer again.
 */
#include "Scripts/Kits/Vitrane/VitraneTriggerZone.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;

// At most this many repetitions per trigger message: an interval far below the frame time (or a timer
// too large to count down in floats) must not stall the frame.
constexpr int32_t kVitraneMaxRepeatsPerCall = 1000;

// Logs the raw number, since a value outside an enum's table has no name to show.
void VitraneZoneError(int32_t value, const Ref<Object>& context)
{
    QuarnEngine::Debug::LogError(scripting::Value(VitraneZoneTexts::kOutOfRange + std::to_string(value)), context);
}

} // namespace

// ---- message targets ----

VitraneMessageTarget::VitraneMessageTarget() = default;
VitraneMessageTarget::~VitraneMessageTarget() = default;

// Resolves the receiver first and the argument second; the send comes last, after both switches.
void VitraneMessageTarget::Send(const Ref<VitraneTriggerZone>& zone, const Ref<QuarnEngine::GameObject>& other)
{
    const Ref<Object> context(zone);
    Ref<QuarnEngine::GameObject> target;
    switch (receiverKind)
    {
    case VitraneMessageReceiver::ZoneObject: target = VitranePresent(zone).get_gameObject(); break;
    case VitraneMessageReceiver::OtherObject: target = other; break;
    case VitraneMessageReceiver::GivenObject: target = receiver; break;
    // No receiver: sending below then fails on it.
    default: VitraneZoneError(static_cast<int32_t>(receiverKind), context); break;
    }
    scripting::Value argument;
    // The bar is read at the moment of sending. Since Apply changes the bar beforehand, the
    // receiver gets the new value or fraction, not the old one.
    switch (argumentKind)
    {
    case VitraneMessageArgument::ZoneObject: argument = scripting::Value(VitranePresent(zone).get_gameObject()); break;
    case VitraneMessageArgument::CurrentValue: argument = scripting::Value(VitranePresent(VitranePresent(zone).bar).get_Value()); break;
    case VitraneMessageArgument::CurrentFraction: argument = scripting::Value(VitranePresent(VitranePresent(zone).bar).get_Fraction()); break;
    default: VitraneZoneError(static_cast<int32_t>(argumentKind), context); return;
    }
    VitranePresent(target).SendMessage(messageName, argument, QuarnEngine::SendMessageOptions::RequireReceiver);
}

// ---- value changes ----

VitraneValueChange::VitraneValueChange() = default;
VitraneValueChange::~VitraneValueChange() = default;

// Runs once per trigger message that passes the filter. The timer therefore advances only on those
// calls, not on every frame the zone exists.
void VitraneValueChange::Tick(const Ref<QuarnEngine::GameObject>& other)
{
    if (!repeat)
    {
        Apply(other);
        return;
    }
    // Written as a negation so that NaN is caught too. An interval of 0 would take nothing off the
    // timer, and the loop below would run up to its cap.
    if (!(interval > 0.0f))
    {
        // One warning per change object, because trigger messages can arrive continually and would
        // flood the log.
        if (!m_IntervalWarned)
        {
            m_IntervalWarned = true;
            QuarnEngine::Debug::LogWarning(scripting::Value(VitraneZoneTexts::kNoInterval + std::to_string(interval)),
                                           m_Zone != nullptr ? Ref<Object>(m_Zone) : Ref<Object>());
        }
        Apply(other);
        return;
    }
    // The remainder carries over to the next call. With interval 0.5 and timer 0.3, a frame of 0.9
    // gives 1.2: the change is applied twice and 0.2 stays.
    timer += QuarnEngine::Time::get_deltaTime();
    for (int32_t applied = 0; timer >= interval; ++applied)
    {
        if (applied == kVitraneMaxRepeatsPerCall)
        {
            // Drops the whole intervals still outstanding and keeps the remainder, so the backlog
            // is not carried into the next call.
            timer = std::fmod(timer, interval);
            break;
        }
        // The interval is taken off before Apply, so it counts as used even if Apply throws.
        timer -= interval;
        Apply(other);
    }
}

void VitraneValueChange::ChangeBar(VitraneBar& target)
{
    // Only the value operations use this: 2.9 becomes 2 and -2.9 becomes -2. The fraction
    // operations keep the full amount, so 0.25 added to a fraction of 0.5 asks for 0.75.
    const int32_t whole = VitraneMath::TruncToInt(amount);
    switch (operation)
    {
    case VitraneValueOperation::IncreaseValue: target.currentValue = VitraneMath::AddSaturated(target.get_Value(), whole); return;
    case VitraneValueOperation::IncreaseFraction: target.set_Fraction(target.get_Fraction() + amount); return;
    case VitraneValueOperation::DecreaseValue: target.currentValue = VitraneMath::SubtractSaturated(target.get_Value(), whole); return;
    case VitraneValueOperation::DecreaseFraction: target.set_Fraction(target.get_Fraction() - amount); return;
    case VitraneValueOperation::AssignValue: target.currentValue = whole; return;
    case VitraneValueOperation::AssignFraction: target.set_Fraction(amount); return;
    }
    // Reached only when the operation matches no case, as every case returns; the bar is then left
    // unchanged.
    VitraneZoneError(static_cast<int32_t>(operation), m_Zone != nullptr ? Ref<Object>(m_Zone) : Ref<Object>());
}

void VitraneValueChange::Apply(const Ref<QuarnEngine::GameObject>& other)
{
    // The zone is null before its Start has run and after its OnDestroy.
    if (m_Zone == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The zone is taken into a local once, so a message receiver that causes m_Zone to be cleared
    // does not affect the messages that follow.
    const Ref<VitraneTriggerZone> zone(m_Zone);
    if (changeBar)
    {
        // A missing bar is logged but does not stop the method; the messages below are still sent.
        if (Object::OperatorBool(zone->bar))
            ChangeBar(*zone->bar);
        else
            QuarnEngine::Debug::LogError(scripting::Value(VitraneZoneTexts::kNoBar), Ref<Object>(zone));
    }
    if (!sendMessages)
        return;
    if (!messages)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    for (int32_t i = 0; i < messages->Length(); ++i)
    {
        // Entries are checked as they are reached, so a null entry throws after the messages
        // before it have gone out.
        const Ref<VitraneMessageTarget> message = (*messages)[i];
        if (!message)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        message->Send(zone, other);
    }
}

// ---- the zone ----

VitraneTriggerZone::VitraneTriggerZone() = default;

// Repeats the clean-up for a zone that goes without an OnDestroy call. The changes are held by Ref
// and can outlive the zone, which would leave them pointing at a dead object. A second run finds
// no change tied to this zone and does nothing.
VitraneTriggerZone::~VitraneTriggerZone() { OnDestroy(); }

void VitraneTriggerZone::Start()
{
    // Empty slots are skipped. If two zones share one change object, the zone that starts last
    // becomes its owner.
    for (VitraneValueChange* change : {onEnter.Get(), onStay.Get(), onExit.Get()})
        if (change != nullptr)
            change->SetZone(this);
}

void VitraneTriggerZone::OnDestroy()
{
    // The owner check keeps a zone from untying a change that another zone has since taken over.
    for (VitraneValueChange* change : {onEnter.Get(), onStay.Get(), onExit.Get()})
        if (change != nullptr && change->GetZone() == this)
            change->SetZone(nullptr);
}

// A missing list for the chosen filter throws, while an empty one lets nothing pass. The list of
// the other filter is not looked at.
bool VitraneTriggerZone::Passes(const Ref<QuarnEngine::GameObject>& other)
{
    switch (filter)
    {
    case VitraneTriggerFilter::ByObject:
        if (!objects)
            throw System::ArgumentNullException("objects");
        // Compares with the engine's object equality instead of comparing the Ref handles.
        for (int32_t i = 0; i < objects->Length(); ++i)
            if (Object::OperatorEqual(Ref<Object>((*objects)[i]), Ref<Object>(other)))
                return true;
        return false;
    case VitraneTriggerFilter::ByTag:
    {
        if (!tags)
            throw System::ArgumentNullException("tags");
        const std::string tag = VitranePresent(other).get_tag();
        // Tags must match exactly, including case: "Door" does not match "door".
        for (int32_t i = 0; i < tags->Length(); ++i)
            if ((*tags)[i] == tag)
                return true;
        return false;
    }
    }
    return false;
}

// The filter comes first, so an object that fails it neither reaches a change nor logs an unknown
// phase.
void VitraneTriggerZone::Handle(const Ref<QuarnEngine::GameObject>& other, VitraneTriggerPhase phase)
{
    if (!Passes(other))
        return;
    Ref<VitraneValueChange> change;
    switch (phase)
    {
    case VitraneTriggerPhase::Enter: change = onEnter; break;
    case VitraneTriggerPhase::Stay: change = onStay; break;
    case VitraneTriggerPhase::Exit: change = onExit; break;
    default: VitraneZoneError(static_cast<int32_t>(phase), Ref<Object>(this)); return;
    }
    VitranePresent(change).Tick(other);
}

namespace
{
// A template because the 3D and 2D handlers pass different collider types; only get_gameObject is
// needed from either.
template<class C>
Ref<QuarnEngine::GameObject> VitraneOtherObject(const Ref<C>& collider)
{
    return VitranePresent(collider).get_gameObject();
}
} // namespace

// Physics in 3D and 2D share the same filter and change objects, so a zone behaves alike with
// either kind of collider.
void VitraneTriggerZone::OnTriggerEnter(Ref<QuarnEngine::Collider> other) { Handle(VitraneOtherObject(other), VitraneTriggerPhase::Enter); }
void VitraneTriggerZone::OnTriggerStay(Ref<QuarnEngine::Collider> other) { Handle(VitraneOtherObject(other), VitraneTriggerPhase::Stay); }
void VitraneTriggerZone::OnTriggerExit(Ref<QuarnEngine::Collider> other)
{
    Handle(VitraneOtherObject(other), VitraneTriggerPhase::Exit);
    VitranePresent(onExit).ResetTimer();
}
void VitraneTriggerZone::OnTriggerEnter2D(Ref<QuarnEngine::Collider2D> other) { Handle(VitraneOtherObject(other), VitraneTriggerPhase::Enter); }
void VitraneTriggerZone::OnTriggerStay2D(Ref<QuarnEngine::Collider2D> other) { Handle(VitraneOtherObject(other), VitraneTriggerPhase::Stay); }
void VitraneTriggerZone::OnTriggerExit2D(Ref<QuarnEngine::Collider2D> other)
{
    Handle(VitraneOtherObject(other), VitraneTriggerPhase::Exit);
    VitranePresent(onExit).ResetTimer();
}
} // namespace VitraneToolkit

// A value added to the enum is not registered until it gets its own Item here; the same holds for
// the enums below.
SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneTriggerFilter, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneTriggerFilter")
{
    c.Item("ByObject", VitraneToolkit::VitraneTriggerFilter::ByObject).Item("ByTag", VitraneToolkit::VitraneTriggerFilter::ByTag);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneTriggerPhase, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneTriggerPhase")
{
    using P = VitraneToolkit::VitraneTriggerPhase;
    c.Item("Enter", P::Enter).Item("Stay", P::Stay).Item("Exit", P::Exit);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneValueOperation, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneValueOperation")
{
    using O = VitraneToolkit::VitraneValueOperation;
    c.Item("IncreaseValue", O::IncreaseValue).Item("IncreaseFraction", O::IncreaseFraction).Item("DecreaseValue", O::DecreaseValue);
    c.Item("DecreaseFraction", O::DecreaseFraction).Item("AssignValue", O::AssignValue).Item("AssignFraction", O::AssignFraction);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneMessageReceiver, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneMessageReceiver")
{
    using R = VitraneToolkit::VitraneMessageReceiver;
    c.Item("ZoneObject", R::ZoneObject).Item("OtherObject", R::OtherObject).Item("GivenObject", R::GivenObject);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneMessageArgument, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneMessageArgument")
{
    using A = VitraneToolkit::VitraneMessageArgument;
    c.Item("ZoneObject", A::ZoneObject).Item("CurrentValue", A::CurrentValue).Item("CurrentFraction", A::CurrentFraction);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneMessageTarget, VitraneToolkit::kVitraneLibrary, "VitraneMessageTarget", VITRANE_MESSAGE_TARGET_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

// The private timer is in the field list and is declared along with the public settings. The zone
// pointer and the warning flag are plain C++ members outside that list.
SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneValueChange, VitraneToolkit::kVitraneLibrary, "VitraneValueChange", VITRANE_VALUE_CHANGE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneTriggerZone, VitraneToolkit::kVitraneLibrary, "VitraneTriggerZone", VITRANE_TRIGGER_ZONE_FIELDS)
{
    using VitraneToolkit::VitraneTriggerZone;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Start, OnDestroy and the trigger handlers are registered under the message names the engine
    // uses, so these strings must stay as they are even if a C++ method is renamed.
    c.Method<&VitraneTriggerZone::Start>("Start");
    c.Method<&VitraneTriggerZone::OnDestroy>("OnDestroy");
    c.Method<&VitraneTriggerZone::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&VitraneTriggerZone::OnTriggerStay>("OnTriggerStay");
    c.Method<&VitraneTriggerZone::OnTriggerExit>("OnTriggerExit");
    c.Method<&VitraneTriggerZone::OnTriggerEnter2D>("OnTriggerEnter2D");
    c.Method<&VitraneTriggerZone::OnTriggerStay2D>("OnTriggerStay2D");
    c.Method<&VitraneTriggerZone::OnTriggerExit2D>("OnTriggerExit2D");
}
