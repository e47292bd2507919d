/*
 * Keeps one level icon in step with the saved profile and passes a completed level's unlock on to
 * the icons after it. Start records this icon in the unlockedBy list of each live icon it unlocks,
 * and the first Update after that applies the saved state once, while startupPending is set. Later
 * changes come through SetCompleted, SetLocked or a property's message. A mouse-up or tap goes to
 * the layout through Activate, while LoadLevel does the loading. The profile is keyed by the
 * configured level's name, so the calls that read or write it need a level.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIconProperty.h"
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
// Asks the engine object's own bool operator instead of testing the reference for null. Engine
// objects go through this check, while configured levels are only compared with null.
bool PelIconAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }
[[noreturn]] void PelIconThrowNull() { throw System::NullReferenceException("Object reference not set to an instance of an object"); }
} // namespace

PelLevelIcon::PelLevelIcon() = default;
PelLevelIcon::~PelLevelIcon() = default;

Ref<PelIconLayout> PelLevelIcon::FindLayout() { return PelObjectUtil::FindParentComponent<PelIconLayout>(get_transform()); }

bool PelLevelIcon::get_isTemplate()
{
    // The first answer is kept, so moving the icon under a layout later does not change it.
    if (!templateKnown)
    {
        templateFlag = !PelIconAlive(Ref<Object>(FindLayout()));
        templateKnown = true;
    }
    return templateFlag;
}

void PelLevelIcon::set_configuration(const Ref<PelLevelConfiguration>& value) { configurationCache = value; }

Ref<PelLevelConfiguration> PelLevelIcon::get_configuration()
{
    // A cached configuration that is no longer alive is looked up again through the layout, so the
    // result may be null.
    if (PelIconAlive(Ref<Object>(configurationCache)))
        return configurationCache;
    const Ref<PelIconLayout> layout = FindLayout();
    configurationCache = PelIconAlive(Ref<Object>(layout)) ? layout->GetConfiguration() : nullptr;
    return configurationCache;
}

int32_t PelLevelIcon::get_groupId()
{
    // -1 means not yet known. After set_groupId(2) this returns 2 and no layout is needed.
    if (groupIdCache != -1)
        return groupIdCache;
    const Ref<PelIconLayout> layout = FindLayout();
    if (!PelIconAlive(Ref<Object>(layout)))
        PelIconThrowNull();
    groupIdCache = layout->configurationGroup;
    return groupIdCache;
}

Ref<PelConfigurationLevel> PelLevelIcon::get_level()
{
    const Ref<PelLevelConfiguration> own = get_configuration();
    // Leaving here before get_groupId lets an icon with neither configuration nor layout yield
    // null instead of raising.
    if (!own)
        return nullptr;
    return own->GetLevelOfType(PelLevelType::Level, get_groupId(), levelIndex);
}

std::string PelLevelIcon::LevelName()
{
    const Ref<PelConfigurationLevel> level = get_level();
    if (!level)
        PelIconThrowNull();
    return level->name;
}

bool PelLevelIcon::get_isCompleted() { return PelLevelProfile::IsCompleted(LevelName()); }

bool PelLevelIcon::get_isLocked()
{
    // A live lockedProperty decides alone; the profile and the predecessors are then not
    // consulted.
    if (PelIconAlive(Ref<Object>(lockedProperty)))
        return lockedProperty->get_state();
    const bool locked = PelLevelProfile::IsLocked(LevelName());
    // Outside the start-up pass the saved flag is final. Inside it, only a flag that says locked
    // needs the search below.
    if (!startupPending || !locked)
        return locked;
    // During the start-up pass a completed predecessor unlocks the icon.
    for (int32_t i = 0; unlockedBy && i < unlockedBy->Count(); ++i)
    {
        const Ref<PelLevelIcon>& before = (*unlockedBy)[i];
        if (PelIconAlive(Ref<Object>(before)) && before->get_level() && before->get_isCompleted())
            return false;
    }
    return true;
}

// Works without a completedProperty, since the unlocking, the profile and the object lists are
// handled here as well. Passing false locks nothing again: icons already unlocked stay so.
void PelLevelIcon::SetCompleted(bool completed)
{
    if (PelIconAlive(Ref<Object>(completedProperty)))
        completedProperty->set_state(completed);
    if (completed)
        UnlockNextIcons();
    PelLevelProfile::SetCompleted(LevelName(), completed);
    SetObjectsActive(showWhenCompleted, completed);
    SetObjectsActive(showWhenNotCompleted, !completed);
}

void PelLevelIcon::SetLocked(bool locked)
{
    // On an inactive icon the call changes nothing, not even the profile. Such an icon can still
    // open in its own start-up pass through unlockedBy.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    if (PelIconAlive(Ref<Object>(lockedProperty)))
        lockedProperty->set_state(locked);
    PelLevelProfile::SetLocked(LevelName(), locked);
    SetObjectsActive(showWhenLocked, locked);
    SetObjectsActive(showWhenUnlocked, !locked);
    // Focus is given back only where canFocusIfLocked is false, the one case in which the start-up
    // pass takes it away.
    if (!locked && !get_isTemplate() && !canFocusIfLocked)
        SetFocusEvents(true);
}

void PelLevelIcon::SetFocusEvents(bool enabled)
{
    if (enabled)
        inputFlags |= PelSpriteInputFlags::kFocus;
    else
        inputFlags &= ~PelSpriteInputFlags::kFocus;
}

// Unlocking reaches one step only. If A lists B and B lists C, completing A unlocks B, and C waits
// until B is completed.
void PelLevelIcon::UnlockNextIcons()
{
    // A copy: unlocking may change what the icons list.
    const std::vector<Ref<PelLevelIcon>> next = unlockOnComplete ? unlockOnComplete->Items() : std::vector<Ref<PelLevelIcon>>();
    for (const Ref<PelLevelIcon>& icon : next)
        if (PelIconAlive(Ref<Object>(icon)))
            icon->SetLocked(false);
}

Ref<scripting::List<Ref<PelLevelIconProperty>>> PelLevelIcon::GetProperties() { return PelObjectUtil::FindChildComponents<PelLevelIconProperty>(get_transform()); }

void PelLevelIcon::RefreshProperties()
{
    const auto properties = GetProperties();
    for (int32_t i = 0; i < properties->Count(); ++i)
        (*properties)[i]->ApplyObjects();
}

// The order of the tests matters: a property used as both completedProperty and lockedProperty
// counts as 2. The level number is a text, not a property, so it is matched by the game object
// they share.
int32_t PelLevelIcon::GetPropertyKind(const Ref<PelLevelIconProperty>& property)
{
    if (!property)
        return 0;
    if (property.Get() == completedProperty.Get())
        return 2;
    if (property.Get() == lockedProperty.Get())
        return 1;
    if (PelIconAlive(Ref<Object>(levelNumber)) && property->get_gameObject().Get() == levelNumber->get_gameObject().Get())
        return 3;
    return 0;
}

void PelLevelIcon::SetPropertyEnabled(const std::string& propertyName, bool enabled)
{
    bool found = false;
    const auto properties = GetProperties();
    // There is no early exit, so all properties with this name get the state; the log entry is
    // written only when none matched.
    for (int32_t i = 0; i < properties->Count(); ++i)
        if ((*properties)[i]->get_gameObject()->get_name() == propertyName)
        {
            (*properties)[i]->set_state(enabled);
            found = true;
        }
    if (!found)
        PelLog::Write(2, Texts::kNoSuchPropertyBefore + propertyName + Texts::kNoSuchPropertyAfter, Ref<Object>(get_gameObject()));
}

void PelLevelIcon::OnPropertyChanged(const Ref<PelLevelIconProperty>& property)
{
    // Only a level completed unlocks what follows it: unlocking also when the mark goes to not completed
    // would open the next levels to a player who has not finished this one, which SetCompleted itself
    // never does.
    if (GetPropertyKind(property) == 2 && property->get_state())
        UnlockNextIcons();
}

void PelLevelIcon::Activate()
{
    const Ref<PelIconLayout> layout = FindLayout();
    if (PelIconAlive(Ref<Object>(layout)))
        layout->ActivateIcon(Ref<PelLevelIcon>(this));
}

void PelLevelIcon::OnSpriteActivated(Ref<PelSprite>) { Activate(); }

void PelLevelIcon::LoadLevel()
{
    if (hasLevelConfiguration)
    {
        PelLevel::LoadLevelByName(LevelName());
        return;
    }
    if (levelSceneName.empty())
    {
        PelLog::Write(2, Texts::kIconWithoutScene, Ref<Object>(this));
        return;
    }
    const std::string name = LevelName();
    // The name and the emptied arguments are set before the load is requested, so they are in
    // place whenever the asynchronous load finishes.
    PelLevelProfile::set_recentLevelSelected(name);
    PelLevel::set_currentLevelName(name);
    PelLevel::set_arguments(std::string());
    QuarnEngine::Application::LoadLevelAsync(levelSceneName.c_str(), -1, false, false);
}

void PelLevelIcon::MigrateLevelData()
{
    if (migrationDone)
        return;
    // Set before the checks, so an icon without a level does not try again.
    migrationDone = true;
    const std::string objectName = get_gameObject()->get_name();
    const Ref<PelConfigurationLevel> level = get_level();
    // Moves data saved under the object's name to the level's name. With an object "Icon3" and a
    // level "Forest", the data moves only if "Forest" has none yet, so newer progress is not
    // overwritten.
    if (level && PelLevelProfile::HasLevelData(objectName) && !PelLevelProfile::HasLevelData(level->name))
        PelLevelProfile::RenameLevel(objectName, level->name);
}

// Accepts a null list and skips entries that are not alive. An object's sprite also has its
// visible flag set to match.
void PelLevelIcon::SetObjectsActive(const Ref<PelIconObjectList>& objects, bool active)
{
    for (int32_t i = 0; objects && i < objects->Count(); ++i)
    {
        const Ref<QuarnEngine::GameObject>& object = (*objects)[i];
        if (!PelIconAlive(Ref<Object>(object)))
            continue;
        object->SetActive(active);
        if (const Ref<PelSprite> sprite = object->GetComponent<PelSprite>(); PelIconAlive(Ref<Object>(sprite)))
            sprite->visible = active;
    }
}

void PelLevelIcon::Start()
{
    PelSprite::Start();
    MigrateLevelData();
    // Opens the window in which get_isLocked looks at unlockedBy; the first Update closes it.
    startupPending = true;
    const Ref<PelLevelIcon> self(this);
    for (int32_t i = 0; unlockOnComplete && i < unlockOnComplete->Count(); ++i)
    {
        const Ref<PelLevelIcon>& next = (*unlockOnComplete)[i];
        if (!PelIconAlive(Ref<Object>(next)) || !next->unlockedBy)
            continue;
        const std::vector<Ref<PelLevelIcon>> known = next->unlockedBy->Items();
        // Compares identity to keep duplicates out. If this icon lists B twice, the first round
        // adds it to B's unlockedBy and the second finds it there.
        if (std::find_if(known.begin(), known.end(), [&self](const Ref<PelLevelIcon>& icon) { return icon.Get() == self.Get(); }) == known.end())
            next->unlockedBy->Add(self);
    }
}

void PelLevelIcon::Update()
{
    PelSprite::Update();
    if (!startupPending)
        return;
    const bool isTemplate = get_isTemplate();
    // Hiding does not end the pass; the steps below still run in this call.
    if (isTemplate)
        PelObjectUtil::SetActive(get_gameObject(), false);
    const Ref<PelConfigurationLevel> level = get_level();
    // Without a live completedProperty the saved flag is applied here, and a completed level
    // unlocks its followers again.
    if (!PelIconAlive(Ref<Object>(completedProperty)) && level)
        SetCompleted(PelLevelProfile::IsCompleted(level->name));
    const auto handler = PelSpriteEventHandler::Bind<&PelLevelIcon::OnSpriteActivated>(this);
    // Combine keeps handlers that are already attached. Running this more than once would make a
    // single tap activate the icon repeatedly, which the startupPending check prevents.
    set_onMouseUp(PelSpriteEventHandler::Combine(get_onMouseUp(), handler));
    set_onTap(PelSpriteEventHandler::Combine(get_onTap(), handler));
    // The level is tested before get_isLocked, which may need its name and would raise without
    // one.
    if (!isTemplate && !canFocusIfLocked && level && get_isLocked())
        SetFocusEvents(false);
    if (level)
    {
        const bool locked = get_isLocked();
        const bool completed = get_isCompleted();
        SetObjectsActive(showWhenLocked, locked);
        SetObjectsActive(showWhenUnlocked, !locked);
        SetObjectsActive(showWhenCompleted, completed);
        SetObjectsActive(showWhenNotCompleted, !completed);
        // Saves an unlock that came only from a predecessor. Say the profile holds locked and a
        // listed predecessor is completed: get_isLocked gives false here, and without this write
        // it would give true again once the pass is over.
        if (!locked)
            PelLevelProfile::SetLocked(level->name, false);
    }
    // Must come last, because get_isLocked above depends on the flag still being set.
    startupPending = false;
}
void PelLevelIcon::OnDestroy()
{
    PelSprite::OnDestroy();
    // Two linked icons hold each other, one through unlockOnComplete and the other through
    // unlockedBy, so both lists are emptied. A list that is null is passed over.
    for (Ref<PelLevelIconList>* list : {&unlockOnComplete, &unlockedBy})
        if (*list)
            (*list)->Clear();
    completedProperty = nullptr;
    lockedProperty = nullptr;
    levelNumber = nullptr;
    configurationCache = nullptr;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelIcon, PelLevelManager::kPelLevelFlowLibrary, "PelLevelIcon", PEL_LEVEL_ICON_FIELDS)
{
    using I = PelLevelManager::PelLevelIcon;
    c.Base<PelLevelManager::PelSprite>();
    c.Method<&I::Start>("Start").Method<&I::Update>("Update").Method<&I::OnDestroy>("OnDestroy");
    // Registered under the shared constant, so the name stays equal to the message that properties
    // send.
    c.Method<&I::OnPropertyChanged>(I::kPropertyChangedMessage);
    c.Method<&I::SetCompleted>("SetCompleted").Method<&I::SetLocked>("SetLocked").Method<&I::Activate>("Activate").Method<&I::LoadLevel>("LoadLevel");
    c.Method<&I::SetPropertyEnabled>("SetPropertyEnabled").Method<&I::UnlockNextIcons>("UnlockNextIcons").Method<&I::RefreshProperties>("RefreshProperties");
    c.Property<&I::get_isLocked>("isLocked").Property<&I::get_isCompleted>("isCompleted").Property<&I::get_isTemplate>("isTemplate");
    c.Property<&I::get_level>("level");
}
