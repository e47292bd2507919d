/*
 * Fills in details of a level icon from scripts that sit on the same object as a sprite or text.
 * Each one looks upward from its transform for the PelLevelIcon it belongs to, takes the level or
 * level index from it, and writes the result into the sprite or text on its own object. The
 * texture choice and the visibility test run once in Start, so later changes to the profile do not
 * reach them, whereas the property text reads the profile again in each Update. The registrations
 * at the end give the script runtime its names for the classes, enums and entry points.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconDecorations.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelNumberText.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using scripting::Ref;

namespace
{
// Asks the engine's own bool operator instead of testing the pointer, so an object the engine
// counts as gone is treated like a missing one.
bool PelDecorationAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// A decimal number as the profiles store them; false for a text that is none.
bool PelDecorationNumber(const std::string& text, double& value)
{
    // A text that parses to NaN is refused as well, so the caller can rely on an ordered number
    // whenever this returns true.
    return PelNumberText::TryParseDouble(text, value) && !std::isnan(value);
}
} // namespace

PelIconTextureItem::~PelIconTextureItem() = default;
PelIconTextureList::PelIconTextureList() = default;
PelIconTextureList::~PelIconTextureList() = default;

// Both lookups come before either check, and a missing icon is reported ahead of a missing sprite.
// On every failing path the sprite keeps the texture it already had.
void PelIconTextureList::Start()
{
    const Ref<PelLevelIcon> icon = PelObjectUtil::FindParentComponent<PelLevelIcon>(get_transform());
    const Ref<PelSprite> sprite = get_gameObject()->GetComponent<PelSprite>();
    if (!PelDecorationAlive(Ref<Object>(icon)))
    {
        PelLog::Write(2, Texts::kDecorationWithoutIcon, Ref<Object>(this));
        return;
    }
    if (!PelDecorationAlive(Ref<Object>(sprite)))
    {
        PelLog::Write(2, Texts::kDecorationWithoutSprite, Ref<Object>(this));
        return;
    }
    const int32_t index = icon->levelIndex;
    // The tests run from the list inward, and each protects the next: list present, index inside
    // it, entry not null, texture alive. A level index of 4 therefore needs at least five entries.
    if (items && index >= 0 && index < items->Count() && (*items)[index] && PelDecorationAlive(Ref<Object>((*items)[index]->texture)))
    {
        sprite->texture = (*items)[index]->texture;
        return;
    }
    // The message counts from one, so index 4 is reported as 5. Widening to 64 bits before adding
    // keeps the largest index from overflowing.
    PelLog::Write(1, Texts::kNoTextureBefore + std::to_string(static_cast<int64_t>(index) + 1) + Texts::kNoTextureAfter, Ref<Object>(this));
}

PelIconCondition::PelIconCondition() = default;
PelIconCondition::~PelIconCondition() = default;

// The text is written only when the result is true; Start relies on this and skips Compare
// otherwise. The level may be null, so each case that needs its name checks it first, while
// LevelNumber reads the icon's label and works without a level.
bool PelIconCondition::GetSourceText(const Ref<PelLevelIcon>& icon, std::string& text)
{
    const Ref<PelConfigurationLevel> level = icon->get_level();
    switch (source)
    {
    case PelIconConditionSource::Completed:
        if (!level)
            return false;
        text = PelNumberText::FormatBoolean(PelLevelProfile::IsCompleted(level->name));
        return true;
    case PelIconConditionSource::Locked:
        if (!level)
            return false;
        text = PelNumberText::FormatBoolean(PelLevelProfile::IsLocked(level->name));
        return true;
    case PelIconConditionSource::LevelNumber:
        if (!PelDecorationAlive(Ref<Object>(icon->levelNumber)))
            return false;
        text = icon->levelNumber->text;
        return true;
    case PelIconConditionSource::Property:
        // A property that was never stored counts as having no text, which differs from one stored
        // as an empty text.
        if (!level || !PelLevelProfile::IsLevelPropertySet(level->name, propertyName))
            return false;
        text = PelLevelProfile::GetLevelAny(level->name, propertyName);
        return true;
    }
    PelLog::Write(2, Texts::kBadConditionSource + std::to_string(static_cast<int32_t>(source)), Ref<Object>(this));
    return false;
}

bool PelIconCondition::Compare(const std::string& text, const std::string& against)
{
    // Equality works on the raw texts and is settled before any parsing, so words can be compared
    // too. It also means that "1" and "1.0" are not equal here.
    if (comparison == PelIconConditionComparison::Equal)
        return text == against;
    if (comparison == PelIconConditionComparison::NotEqual)
        return text != against;
    double a = 0.0;
    double b = 0.0;
    // Both sides must be numbers for an ordering to hold. With "12" against "9", Greater is true
    // because 12 > 9, although as texts "12" would sort before "9".
    const bool numbers = PelDecorationNumber(text, a) && PelDecorationNumber(against, b);
    switch (comparison)
    {
    case PelIconConditionComparison::Greater: return numbers && a > b;
    case PelIconConditionComparison::GreaterOrEqual: return numbers && a >= b;
    case PelIconConditionComparison::Less: return numbers && a < b;
    case PelIconConditionComparison::LessOrEqual: return numbers && a <= b;
    default: break;
    }
    PelLog::Write(2, Texts::kBadConditionComparison + std::to_string(static_cast<int32_t>(comparison)), Ref<Object>(this));
    return false;
}

// Every early return leaves the sprite's visibility as it was set before; only a run that finds
// both sprite and icon writes it.
void PelIconCondition::Start()
{
    m_Sprite = get_gameObject()->GetComponent<PelSprite>();
    if (!PelDecorationAlive(Ref<Object>(m_Sprite)))
    {
        PelLog::Write(2, Texts::kDecorationWithoutSprite, Ref<Object>(this));
        return;
    }
    m_Icon = PelObjectUtil::FindParentComponent<PelLevelIcon>(get_transform());
    if (!PelDecorationAlive(Ref<Object>(m_Icon)))
    {
        PelLog::Write(2, Texts::kDecorationWithoutIcon, Ref<Object>(this));
        return;
    }
    std::string text;
    // A source without a text makes the condition false rather than ending the method, so Show
    // then hides the sprite and Hide shows it.
    const bool holds = GetSourceText(m_Icon, text) && Compare(text, operand);
    // Starting from false means that an unknown action hides the sprite after logging.
    bool show = false;
    switch (action)
    {
    case PelIconConditionAction::Show: show = holds; break;
    case PelIconConditionAction::Hide: show = !holds; break;
    default: PelLog::Write(2, Texts::kBadConditionAction + std::to_string(static_cast<int32_t>(action)), Ref<Object>(this)); break;
    }
    m_Sprite->visible = show;
}

PelIconPropertyText::PelIconPropertyText() = default;
PelIconPropertyText::~PelIconPropertyText() = default;

void PelIconPropertyText::Update()
{
    // The icon is kept between frames and searched for again only once it is missing or gone,
    // which spares the walk up the parents in each update.
    if (!PelDecorationAlive(Ref<Object>(m_Icon)))
        m_Icon = PelObjectUtil::FindParentComponent<PelLevelIcon>(get_transform());
    const Ref<PelText> text = get_gameObject()->GetComponent<PelText>();
    // Without an icon, a text sprite or a level there is nothing to show it with.
    const Ref<PelConfigurationLevel> level = PelDecorationAlive(Ref<Object>(m_Icon)) ? m_Icon->get_level() : nullptr;
    if (!PelDecorationAlive(Ref<Object>(text)) || !level)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const std::string property = get_gameObject()->get_name();
    // When the property is not stored, the text on the object stays as it is, so a default typed
    // into it remains visible until a value exists.
    if (PelLevelProfile::IsLevelPropertySet(level->name, property))
        text->text = PelLevelProfile::GetLevelAny(level->name, property);
}
} // namespace PelLevelManager

// The runtime knows this class as Item inside PelIconTextureList, so the C++ name and the
// registered name differ on purpose of nesting; look it up by the latter.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconTextureItem, PelLevelManager::kPelLevelFlowLibrary, "Item", PEL_ICON_TEXTURE_ITEM_FIELDS)
{
    c.NestedIn<PelLevelManager::PelIconTextureList>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconTextureList, PelLevelManager::kPelLevelFlowLibrary, "PelIconTextureList", PEL_ICON_TEXTURE_LIST_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelLevelManager::PelIconTextureList::Start>("Start");
}

// Shortens the registration of the three enums nested in PelIconCondition. The block after each
// use becomes the registration body, where c is the class being described.
#define PEL_CONDITION_ENUM(Type, name) \
    SCRIPT_REGISTER_CLASS(PelLevelManager::Type, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, name)
PEL_CONDITION_ENUM(PelIconConditionSource, "Source")
{
    using E = PelLevelManager::PelIconConditionSource;
    c.NestedIn<PelLevelManager::PelIconCondition>();
    // Names are paired with enumerators by hand, so a new enumerator needs an entry here as well
    // as a case in GetSourceText.
    c.Item("Completed", E::Completed).Item("Locked", E::Locked).Item("LevelNumber", E::LevelNumber).Item("Property", E::Property);
}
PEL_CONDITION_ENUM(PelIconConditionComparison, "Comparison")
{
    using E = PelLevelManager::PelIconConditionComparison;
    c.NestedIn<PelLevelManager::PelIconCondition>();
    c.Item("Equal", E::Equal).Item("NotEqual", E::NotEqual).Item("Greater", E::Greater).Item("GreaterOrEqual", E::GreaterOrEqual);
    c.Item("Less", E::Less).Item("LessOrEqual", E::LessOrEqual);
}
PEL_CONDITION_ENUM(PelIconConditionAction, "Action")
{
    using E = PelLevelManager::PelIconConditionAction;
    c.NestedIn<PelLevelManager::PelIconCondition>();
    c.Item("Show", E::Show).Item("Hide", E::Hide);
}
#undef PEL_CONDITION_ENUM

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconCondition, PelLevelManager::kPelLevelFlowLibrary, "PelIconCondition", PEL_ICON_CONDITION_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelLevelManager::PelIconCondition::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconPropertyText, PelLevelManager::kPelLevelFlowLibrary, "PelIconPropertyText", PEL_ICON_PROPERTY_TEXT_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelLevelManager::PelIconPropertyText::Update>("Update");
}
