#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIconProperty.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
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
bool PelPropertyAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }
[[noreturn]] void PelPropertyThrowNull() { throw System::NullReferenceException("Object reference not set to an instance of an object"); }
} // namespace

PelLevelIconProperty::PelLevelIconProperty() = default;
PelLevelIconProperty::~PelLevelIconProperty() = default;

Ref<PelSprite> PelLevelIconProperty::get_sprite()
{
    if (!PelPropertyAlive(Ref<Object>(spriteCache)))
        spriteCache = get_gameObject()->GetComponent<PelSprite>();
    return spriteCache;
}

Ref<PelLevelIcon> PelLevelIconProperty::get_icon()
{
    if (!PelPropertyAlive(Ref<Object>(iconCache)))
        iconCache = PelObjectUtil::FindParentComponent<PelLevelIcon>(get_transform());
    return iconCache;
}

int32_t PelLevelIconProperty::get_kind()
{
    const Ref<PelLevelIcon> owner = get_icon();
    if (!PelPropertyAlive(Ref<Object>(owner)))
        PelPropertyThrowNull();
    return owner->GetPropertyKind(Ref<PelLevelIconProperty>(this));
}

std::string PelLevelIconProperty::LevelName()
{
    const Ref<PelLevelIcon> owner = get_icon();
    const Ref<PelConfigurationLevel> level = PelPropertyAlive(Ref<Object>(owner)) ? owner->get_level() : nullptr;
    if (!level)
        PelPropertyThrowNull();
    return level->name;
}

void PelLevelIconProperty::Switch(const Ref<PelSprite>& sprite, bool on)
{
    if (!PelPropertyAlive(Ref<Object>(sprite)))
        return;
    // A sprite that carries a property of its own gets that property's state.
    if (const Ref<PelLevelIconProperty> nested = sprite->get_gameObject()->GetComponent<PelLevelIconProperty>(); PelPropertyAlive(Ref<Object>(nested)))
        nested->set_state(on);
    else
        sprite->visible = on;
}

void PelLevelIconProperty::ApplyObjects(bool value)
{
    const Ref<PelSpriteArray>& off = value ? showWhenDisabled : showWhenEnabled;
    const Ref<PelSpriteArray>& on = value ? showWhenEnabled : showWhenDisabled;
    for (int32_t i = 0; off && i < off->Length(); ++i)
        Switch((*off)[i], false);
    for (int32_t i = 0; on && i < on->Length(); ++i)
        Switch((*on)[i], true);
}

void PelLevelIconProperty::set_state(bool value)
{
    if (state == value)
        return;
    ApplyObjects(value);
    if (const Ref<PelSprite> own = get_sprite(); PelPropertyAlive(Ref<Object>(own)))
        own->visible = value;
    state = value;
    if (get_kind() == kLevelNumber)
        return;
    Store(value);
    get_gameObject()->SendMessageUpwards(PelLevelIcon::kPropertyChangedMessage, scripting::Box(Ref<PelLevelIconProperty>(this)),
                                         QuarnEngine::SendMessageOptions::RequireReceiver);
}

bool PelLevelIconProperty::get_isStored()
{
    switch (get_kind())
    {
    case kCustom: return PelLevelProfile::IsLevelPropertySet(LevelName(), get_gameObject()->get_name());
    case kLocked: return PelLevelProfile::IsLockedSet(LevelName());
    case kCompleted: return PelLevelProfile::IsCompletedSet(LevelName());
    case kLevelNumber: PelLog::Assert(false, Texts::kNumberPropertyNotStored); break;
    }
    PelLog::Assert(false, Texts::kUnknownPropertyKind + std::to_string(get_kind()));
    return false;
}

bool PelLevelIconProperty::ReadStored()
{
    switch (get_kind())
    {
    case kCustom: return PelLevelProfile::GetLevelBoolean(LevelName(), get_gameObject()->get_name(), false);
    case kLocked: return PelLevelProfile::IsLocked(LevelName());
    case kCompleted: return PelLevelProfile::IsCompleted(LevelName());
    case kLevelNumber: PelLog::Assert(false, Texts::kNumberPropertyNotStored); break;
    }
    PelLog::Assert(false, Texts::kUnknownPropertyKind + std::to_string(get_kind()));
    return false;
}

void PelLevelIconProperty::Store(bool value)
{
    switch (get_kind())
    {
    case kCustom: PelLevelProfile::SetLevelBoolean(LevelName(), get_gameObject()->get_name(), value); return;
    case kLocked: PelLevelProfile::SetLocked(LevelName(), value); return;
    case kCompleted: PelLevelProfile::SetCompleted(LevelName(), value); return;
    case kLevelNumber: PelLog::Assert(false, Texts::kNumberPropertyNotStored); return;
    }
    PelLog::Assert(false, Texts::kUnknownPropertyKind + std::to_string(get_kind()));
}

Ref<PelLevelIconProperty> PelLevelIconProperty::FindLinkingProperty()
{
    const Ref<PelLevelIcon> owner = get_icon();
    if (!PelPropertyAlive(Ref<Object>(owner)))
        return nullptr;
    const auto properties = owner->GetProperties();
    const Ref<QuarnEngine::GameObject> self = get_gameObject();
    for (int32_t i = 0; i < properties->Count(); ++i)
        for (const Ref<PelSpriteArray>* list : {&(*properties)[i]->showWhenEnabled, &(*properties)[i]->showWhenDisabled})
            for (int32_t k = 0; *list && k < (*list)->Length(); ++k)
                if (const Ref<PelSprite>& sprite = (**list)[k]; PelPropertyAlive(Ref<Object>(sprite)) && sprite->get_gameObject().Get() == self.Get())
                    return (*properties)[i];
    return nullptr;
}

void PelLevelIconProperty::Awake() { storeDefault = true; }

void PelLevelIconProperty::OnDestroy()
{
    iconCache = nullptr;
    spriteCache = nullptr;
}
void PelLevelIconProperty::OnEnable() { refreshDue = true; }

void PelLevelIconProperty::Update()
{
    if (!refreshDue)
        return;
    // The marks are cleared once the refresh is through: one that fails (the value text of a property
    // without a level) fails again in the next update.
    const Ref<PelLevelIcon> owner = get_icon();
    const bool hasLevel = PelPropertyAlive(Ref<Object>(owner)) && owner->get_level();
    if (hasLevel && get_kind() != kLevelNumber)
    {
        if (get_isStored())
            set_state(ReadStored());
        else if (storeDefault)
            Store(state);
        else
            set_state(false);
    }
    if (showValueText)
        if (const Ref<PelText> text = scripting::RefCast<PelText>(get_sprite()); PelPropertyAlive(Ref<Object>(text)))
            text->text = PelLevelProfile::GetLevelAny(LevelName(), valuePropertyName);
    refreshDue = false;
    storeDefault = false;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelIconProperty, PelLevelManager::kPelLevelFlowLibrary, "PelLevelIconProperty",
                               PEL_LEVEL_ICON_PROPERTY_FIELDS)
{
    using P = PelLevelManager::PelLevelIconProperty;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&P::Awake>("Awake").Method<&P::OnEnable>("OnEnable").Method<&P::Update>("Update").Method<&P::OnDestroy>("OnDestroy");
    c.Property<&P::get_state, &P::set_state>("stateProperty").Property<&P::get_kind>("kind");
}
