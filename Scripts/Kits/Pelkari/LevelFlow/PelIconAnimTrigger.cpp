/*
 * Poses a level icon's object, runs an action for its locked or unlocked state, and shifts the
 * timing of its animations by the icon's number. Start does the pose and the action; the first
 * Update then applies the modifier lists, once. Each modifier finds animations by name on the
 * icon's object and works out a new delay or offset from a callback or from the level index, page
 * index, row or column. Unknown enum values are logged and fall back to a harmless result instead
 * of throwing, whereas a null modifier or a missing callback throws.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconAnimTrigger.h"

#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnim.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPagedGridLayout.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using QuarnEngine::Vector3;
using scripting::Ref;

PelIconAnimModifier::PelIconAnimModifier() = default;
PelIconAnimModifier::~PelIconAnimModifier() = default;

PelIconAnimTrigger::PelIconAnimTrigger() = default;
PelIconAnimTrigger::~PelIconAnimTrigger() = default;

// Works per component: Multiply with (2, 1, 1) doubles x and keeps y and z. An unknown mode is
// logged and leaves the current vector.
Vector3 PelIconAnimTrigger::Adjust(PelIconAnimApplyMode mode, Vector3 current, Vector3 vector)
{
    switch (mode)
    {
    case PelIconAnimApplyMode::Ignore: return current;
    case PelIconAnimApplyMode::Add: return current + vector;
    case PelIconAnimApplyMode::Multiply: return Vector3::Scale(current, vector);
    case PelIconAnimApplyMode::Set: return vector;
    }
    PelLog::Write(2, Texts::kIconAnimBadApplyMode + std::to_string(static_cast<int32_t>(mode)));
    return current;
}

// The order of the operands matters for Subtract, Divide and Modulo: a is the value being changed,
// and it is also what comes back when the operation cannot be done.
float PelIconAnimTrigger::Operate(PelIconAnimOperation operation, float a, float b)
{
    switch (operation)
    {
    case PelIconAnimOperation::Add: return a + b;
    case PelIconAnimOperation::Subtract: return a - b;
    case PelIconAnimOperation::Multiply: return a * b;
    case PelIconAnimOperation::Divide:
    case PelIconAnimOperation::Modulo:
        // No infinity or NaN reaches an animation's timing.
        if (b == 0.0f)
        {
            PelLog::Write(2, Texts::kIconAnimDivideByZero + std::to_string(a));
            return a;
        }
        // fmod works on fractions and keeps the sign of a: 7.5 and 2 give 1.5, -5 and 3 give -2.
        return operation == PelIconAnimOperation::Divide ? a / b : std::fmod(a, b);
    }
    PelLog::Write(2, Texts::kIconAnimBadOperation + std::to_string(static_cast<int32_t>(operation)));
    return a;
}

float PelIconAnimTrigger::IconNumber(const Ref<PelLevelIcon>& icon, PelIconAnimIconValue value)
{
    const int32_t n = icon->levelIndex;
    if (value == PelIconAnimIconValue::LevelIndex)
        return static_cast<float>(n);
    // Sorted out before the layout lookup, so an unknown value gives 0 whatever the scene holds,
    // and the default case of the switch below can only mean ColumnInPage.
    if (value != PelIconAnimIconValue::IndexInPage && value != PelIconAnimIconValue::RowInPage && value != PelIconAnimIconValue::ColumnInPage)
    {
        PelLog::Write(2, Texts::kIconAnimBadIconValue + std::to_string(static_cast<int32_t>(value)));
        return 0.0f;
    }
    // The scene's layout, reported when there is none.
    const Ref<PelIconLayout> layout = PelLayoutLookup::get_current();
    // The cast of a null pointer is null too, so a scene without a layout and one with another
    // kind of layout take the same path below.
    auto* grid = dynamic_cast<PelPagedGridLayout*>(layout.Get());
    // Without a grid, or with one of no cells, the page values are the level index.
    if (grid == nullptr || grid->columns <= 0 || grid->rows <= 0)
        return static_cast<float>(n);
    const int32_t c = grid->columns;
    // With 3 columns and 4 rows, level index 17 is 17 % 12 = 5 in its page, which is row 5 / 3 = 1
    // and column 5 % 3 = 2, all counted from 0.
    const int32_t inPage = n % (c * grid->rows);
    switch (value)
    {
    case PelIconAnimIconValue::IndexInPage: return static_cast<float>(inPage);
    case PelIconAnimIconValue::RowInPage: return static_cast<float>(inPage / c);
    default: return static_cast<float>(inPage % c);
    }
}

void PelIconAnimTrigger::Start()
{
    PelAnimTrigger::Start();
    const Ref<PelAnimList> anims = PelAnim::FindAll(get_gameObject());
    // Has to come before the transform changes below: whatever an animation reads from this
    // transform as its origin is then the pose without the adjustments.
    for (int32_t i = 0; i < anims->Count(); ++i)
        (*anims)[i]->SaveOrigin();
    const Ref<QuarnEngine::Transform> own = get_transform();
    own->set_localPosition(Adjust(positionMode, own->get_localPosition(), position));
    // The mode is applied to the Euler angles axis by axis and the rotation is rebuilt from the
    // result, so Add sums angles and does not compose two rotations.
    const Vector3 angles = Adjust(rotationMode, own->get_localEulerAngles(), rotation);
    own->set_localRotation(QuarnEngine::Quaternion::Euler(angles.x, angles.y, angles.z));
    own->set_localScale(Adjust(scaleMode, own->get_localScale(), scale));
    // An object without an icon, or with a template icon, still gets the pose above but runs
    // neither action.
    if (const Ref<PelLevelIcon> icon = GetComponent<PelLevelIcon>(); Object::OperatorBool(Ref<Object>(icon)) && !icon->get_isTemplate())
    {
        const Ref<PelAnimTriggerAction> action = icon->get_isLocked() ? onLocked : onUnlocked;
        if (action)
            action->Execute(get_gameObject());
    }
}

void PelIconAnimTrigger::Update() { ApplyModifiers(); }

void PelIconAnimTrigger::ApplyModifiers()
{
    if (modifiersApplied)
        return;
    // Set before the work, so a modifier that throws is not tried again in the next update, which
    // would apply the ones before it twice. It also means that an icon added after this call gets
    // no modifiers.
    modifiersApplied = true;
    const Ref<PelLevelIcon> icon = GetComponent<PelLevelIcon>();
    if (!Object::OperatorBool(Ref<Object>(icon)))
        return;
    // A null list counts as empty. Modifiers run in list order and each starts from the value the
    // one before it left, so two that name the same animation add up.
    for (int32_t i = 0; delayModifiers && i < delayModifiers->Count(); ++i)
        ApplyModifier((*delayModifiers)[i], icon, true);
    for (int32_t i = 0; offsetModifiers && i < offsetModifiers->Count(); ++i)
        ApplyModifier((*offsetModifiers)[i], icon, false);
}

void PelIconAnimTrigger::ApplyModifier(const Ref<PelIconAnimModifier>& modifier, const Ref<PelLevelIcon>& icon, bool delay)
{
    if (!modifier)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // When no animation has the name, the loop does not run and a missing callback goes unnoticed.
    // With several matches the callback is invoked once for each.
    const Ref<PelAnimList> named = PelAnim::FindAll(icon->get_gameObject(), modifier->animationName);
    for (int32_t i = 0; i < named->Count(); ++i)
    {
        PelAnim& anim = *(*named)[i];
        const float current = delay ? anim.delay : anim.offset;
        float next = current;
        switch (modifier->valueSource)
        {
        case PelIconAnimValueSource::Custom:
            if (!modifier->customValue)
                throw System::NullReferenceException("Object reference not set to an instance of an object");
            next = modifier->customValue->Invoke(icon);
            break;
        case PelIconAnimValueSource::Icon:
            // The inner call combines the icon's number with the factor, the outer one applies
            // that to the current value. With index 3, factor 0.1, Multiply inside and Add
            // outside, a delay of 0.5 becomes 0.5 + 3 * 0.1 = 0.8.
            next = Operate(modifier->operation, current,
                           Operate(modifier->factorOperation, IconNumber(icon, modifier->iconValue), modifier->factor));
            break;
        // Here next still equals current, so the write below changes nothing.
        default: PelLog::Write(2, Texts::kIconAnimBadSource + std::to_string(static_cast<int32_t>(modifier->valueSource))); break;
        }
        if (delay)
            anim.delay = next;
        else
            anim.offset = next;
    }
}
} // namespace PelLevelManager

// Opens the registration body of one enum. The short names passed in, such as "Operation", belong
// to the trigger class through the NestedIn call in each body.
#define PEL_ICON_ANIM_ENUM(Type, name) \
    SCRIPT_REGISTER_CLASS(PelLevelManager::Type, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, name)
PEL_ICON_ANIM_ENUM(PelIconAnimValueSource, "ValueSource")
{
    c.NestedIn<PelLevelManager::PelIconAnimTrigger>();
    c.Item("Custom", PelLevelManager::PelIconAnimValueSource::Custom).Item("Icon", PelLevelManager::PelIconAnimValueSource::Icon);
}
PEL_ICON_ANIM_ENUM(PelIconAnimIconValue, "IconValue")
{
    using E = PelLevelManager::PelIconAnimIconValue;
    c.NestedIn<PelLevelManager::PelIconAnimTrigger>();
    c.Item("LevelIndex", E::LevelIndex).Item("IndexInPage", E::IndexInPage).Item("RowInPage", E::RowInPage).Item("ColumnInPage", E::ColumnInPage);
}
PEL_ICON_ANIM_ENUM(PelIconAnimOperation, "Operation")
{
    using E = PelLevelManager::PelIconAnimOperation;
    c.NestedIn<PelLevelManager::PelIconAnimTrigger>();
    c.Item("Add", E::Add).Item("Subtract", E::Subtract).Item("Multiply", E::Multiply).Item("Divide", E::Divide).Item("Modulo", E::Modulo);
}
PEL_ICON_ANIM_ENUM(PelIconAnimApplyMode, "ApplyMode")
{
    using E = PelLevelManager::PelIconAnimApplyMode;
    c.NestedIn<PelLevelManager::PelIconAnimTrigger>();
    c.Item("Ignore", E::Ignore).Item("Add", E::Add).Item("Multiply", E::Multiply).Item("Set", E::Set);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconAnimModifier, PelLevelManager::kPelLevelFlowLibrary, "Modifier", PEL_ICON_ANIM_MODIFIER_FIELDS)
{
    c.NestedIn<PelLevelManager::PelIconAnimTrigger>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconAnimTrigger, PelLevelManager::kPelLevelFlowLibrary, "PelIconAnimTrigger",
                               PEL_ICON_ANIM_TRIGGER_FIELDS)
{
    using T = PelLevelManager::PelIconAnimTrigger;
    c.Base<PelLevelManager::PelAnimTrigger>();
    // Only these methods are registered by name; the helpers that do the arithmetic are reached
    // from C++ alone.
    c.Method<&T::Start>("Start").Method<&T::Update>("Update").Method<&T::ApplyModifiers>("ApplyModifiers");
}
