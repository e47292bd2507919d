#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Collider;
class Collider2D;
}

namespace VitraneToolkit
{
class VitraneBar;
class VitraneTriggerZone;

// Which objects count for a zone; any other value lets none pass.
enum class VitraneTriggerFilter : int32_t
{
    ByObject = 0,
    ByTag = 1,
};

enum class VitraneTriggerPhase : int32_t
{
    Enter = 0,
    Stay = 1,
    Exit = 2,
};

enum class VitraneValueOperation : int32_t
{
    IncreaseValue = 0,
    IncreaseFraction = 1,
    DecreaseValue = 2,
    DecreaseFraction = 3,
    AssignValue = 4,
    AssignFraction = 5,
};

enum class VitraneMessageReceiver : int32_t
{
    ZoneObject = 0,
    OtherObject = 1,
    GivenObject = 2,
};

enum class VitraneMessageArgument : int32_t
{
    ZoneObject = 0,
    CurrentValue = 1,
    CurrentFraction = 2,
};

// The fixed texts of the zones' log lines.
namespace VitraneZoneTexts
{
inline constexpr const char* kOutOfRange = "Bar trigger zone value out of range: ";
inline constexpr const char* kNoBar = "The bar trigger zone has no bar to change";
inline constexpr const char* kNoInterval = "A repeating bar trigger change needs an interval above 0; it is applied once per trigger message: ";
} // namespace VitraneZoneTexts

#define VITRANE_MESSAGE_TARGET_FIELDS(FIELD)                                                          \
    FIELD(public, VitraneMessageReceiver, receiverKind, VitraneMessageReceiver::ZoneObject)           \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, receiver, )                                \
    FIELD(public, std::string, messageName, )                                                         \
    FIELD(public, VitraneMessageArgument, argumentKind, VitraneMessageArgument::ZoneObject)

// One script message a zone sends after a change: to whom, which method, with what.
class VitraneMessageTarget final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneMessageTarget, VITRANE_MESSAGE_TARGET_FIELDS);
    VitraneMessageTarget();
    ~VitraneMessageTarget() override;
    // A receiver or argument kind outside its table logs its error and sends nothing.
    void Send(const scripting::Ref<VitraneTriggerZone>& zone, const scripting::Ref<QuarnEngine::GameObject>& other);
};

using VitraneMessageTargetArray = scripting::Array<scripting::Ref<VitraneMessageTarget>>;

#define VITRANE_VALUE_CHANGE_FIELDS(FIELD)                                                            \
    FIELD(public, bool, changeBar, false)                                                             \
    FIELD(public, VitraneValueOperation, operation, VitraneValueOperation::IncreaseValue)             \
    FIELD(public, float, amount, 0.0f)                                                                \
    FIELD(public, bool, repeat, false)                                                                \
    FIELD(public, float, interval, 1.0f)                                                              \
    FIELD(private, float, timer, 0.0f)                                                                \
    FIELD(public, bool, sendMessages, false)                                                          \
    FIELD(public, scripting::Ref<VitraneMessageTargetArray>, messages, )

// What a zone does in one phase: an operation on its bar (the value operations use the amount
// truncated toward zero and saturate at the int32 limits) and messages, once per trigger message or,
// repeating, once per elapsed interval of accumulated frame time (a repeating change with an interval
// of 0 or less is applied once per trigger message, with one warning). Its zone is a plain pointer to
// the owner, set when the zone starts and cleared when it goes.
class VitraneValueChange final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneValueChange, VITRANE_VALUE_CHANGE_FIELDS);
    VitraneValueChange();
    ~VitraneValueChange() override;

    void Tick(const scripting::Ref<QuarnEngine::GameObject>& other);
    void Apply(const scripting::Ref<QuarnEngine::GameObject>& other);
    void ResetTimer() { timer = 0.0f; }
    void SetZone(VitraneTriggerZone* owner) { m_Zone = owner; }
    VitraneTriggerZone* GetZone() const { return m_Zone; }
    float get_timer() const { return timer; }
    void set_timer(float value) { timer = value; }

private:
    void ChangeBar(VitraneBar& target);
    VitraneTriggerZone* m_Zone = nullptr;
    // Set once the "no interval" warning was logged for this change.
    bool m_IntervalWarned = false;
};

#define VITRANE_TRIGGER_ZONE_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<VitraneBar>, bar, )                                                            \
    FIELD(public, VitraneTriggerFilter, filter, VitraneTriggerFilter::ByObject)                                 \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::GameObject>>>, objects, )         \
    FIELD(public, scripting::Ref<scripting::Array<std::string>>, tags, )                                        \
    FIELD(public, scripting::Ref<VitraneValueChange>, onEnter, scripting::MakeRef<VitraneValueChange>())        \
    FIELD(public, scripting::Ref<VitraneValueChange>, onStay, scripting::MakeRef<VitraneValueChange>())         \
    FIELD(public, scripting::Ref<VitraneValueChange>, onExit, scripting::MakeRef<VitraneValueChange>())

// On a physics trigger (3D or 2D): when an object that passes the filter enters, stays in or leaves it,
// the phase's change is applied to the bar. The zone's start-up step ties the three changes to it.
class VitraneTriggerZone final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneTriggerZone, VITRANE_TRIGGER_ZONE_FIELDS);
    VitraneTriggerZone();
    ~VitraneTriggerZone() override;

    void Start();
    void OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerStay(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerExit(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerStay2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnDestroy();

    void Handle(const scripting::Ref<QuarnEngine::GameObject>& other, VitraneTriggerPhase phase);
    bool Passes(const scripting::Ref<QuarnEngine::GameObject>& other);
};
} // namespace VitraneToolkit
