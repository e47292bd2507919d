/*
 * Runs a screen of level icons: it chooses the level configuration, brings a starting icon into
 * view, and turns presses on icons into focus and activation. OnEnable hooks the layout into its
 * panel and into its own focus events, Start finds the audio listener and the first view, and
 * Update handles the back key and readiness. A press enters through ActivateIcon, may pass through
 * FocusOrActivate, and ends in a coroutine that carries out the chosen action. The field
 * activeIcon links these steps, since it tells Defocus and the panel handler which icon to
 * release. The lookup class at the end finds the layout of the scene for code that has no
 * reference to it.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"

#include <cctype>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using scripting::Ref;

namespace
{
constexpr int32_t kPelHandheldDeviceType = 1;
constexpr int32_t kPelEscapeKey = 27;
// Icons are looked for down to the layout's great-great-grandchildren.
constexpr int32_t kPelIconDepthLimit = 3;

bool PelAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// Returns an empty name for a null icon or one without a level, which the next and previous
// queries take to mean that there is nothing to search from.
std::string PelIconLevelName(const Ref<PelLevelIcon>& icon)
{
    const Ref<PelConfigurationLevel> level = icon ? icon->get_level() : nullptr;
    return level ? level->name : std::string();
}

// The icon travels boxed as the only argument, so the receiving method has to accept a level icon.
// RequireReceiver is passed in both forms.
void PelSendIconMessage(const Ref<QuarnEngine::GameObject>& receiver, const std::string& method, const Ref<PelLevelIcon>& icon, bool broadcast)
{
    const scripting::Value argument = scripting::Box(icon);
    if (broadcast)
        receiver->BroadcastMessage(method, argument, QuarnEngine::SendMessageOptions::RequireReceiver);
    else
        receiver->SendMessage(method, argument, QuarnEngine::SendMessageOptions::RequireReceiver);
}
} // namespace

PelIconLayout::PelIconLayout() = default;
PelIconLayout::~PelIconLayout() = default;

// Can be null in either mode, so callers check the result. The group id in configurationGroup is
// looked up in whichever configuration this returns.
Ref<PelLevelConfiguration> PelIconLayout::GetConfiguration() { return useActiveConfiguration ? PelLevel::get_activeConfiguration() : configuration; }

// ---- Enable and disable ----

void PelIconLayout::OnEnable()
{
    const bool playing = QuarnEngine::Application::get_isPlaying();
    // With no configuration to use, the active one is stored in the layout's own field. A layout
    // that has its own but differs from the active one while playing only gets a warning, and the
    // comparison is by object, not by content.
    if (!GetConfiguration())
    {
        if (PelLevel::get_hasActiveConfiguration())
            configuration = PelLevel::get_activeConfiguration();
        else
            PelLog::Write(1, Texts::kNoLayoutConfiguration);
    }
    else if (!useActiveConfiguration && playing && configuration.Get() != PelLevel::get_activeConfiguration().Get())
        PelLog::Write(1, Texts::kLayoutOwnConfiguration, Ref<Object>(this));
    if (playing && useActiveConfiguration && !IsActiveConfigurationUsable())
        PelLog::Write(2, Texts::kActiveConfigurationUnusable, Ref<Object>(this));

    // Every enable subscribes again, and nothing takes the handlers away while the layout lives: after a
    // disable and an enable each focus change is handled twice.
    Ref<PelPanel> panel = get_gameObject()->GetComponent<PelPanel>();
    // A panel on the layout's own object takes precedence over one higher up.
    if (!PelAlive(Ref<Object>(panel)))
        panel = PelObjectUtil::FindParentComponent<PelPanel>(get_transform());
    if (PelAlive(Ref<Object>(panel)))
        panel->add_focusChanged(PelCallback<PelSprite>::Bind<&PelIconLayout::OnPanelFocusChanged>(this));
    else
        PelLog::Write(1, Texts::kLayoutWithoutPanel, Ref<Object>(this));
    // The layout listens to its own events, so its messages and sounds run through the same
    // handler list as those of outside subscribers.
    add_onIconFocus(PelIconEventHandler::Bind<&PelIconLayout::OnIconFocused>(this));
    add_onIconDefocus(PelIconEventHandler::Bind<&PelIconLayout::OnIconDefocused>(this));
}

void PelIconLayout::OnDestroy()
{
    // The layout's own events hold delegates whose target is the layout, and the game's handlers may hold
    // objects that hold it: counted references never free such a cycle, so without this every destroyed
    // layout, with its icons and configuration, would stay in memory for good.
    m_OnIconFocus = nullptr;
    m_OnIconDefocus = nullptr;
    activeIcon = nullptr;
}

// A layout that does not use the active configuration passes with a warning, as there is nothing
// to check.
bool PelIconLayout::IsActiveConfigurationUsable()
{
    if (!useActiveConfiguration)
    {
        PelLog::Write(1, Texts::kActiveConfigurationNotAsked, Ref<Object>(this));
        return true;
    }
    const Ref<PelLevelConfiguration> used = GetConfiguration();
    // When the active configuration is the very object stored in the layout, the group test below
    // is not needed.
    if (used.Get() == configuration.Get())
        return true;
    if (PelLevel::get_currentLevelName().empty())
        return false;
    // The group must exist in the active configuration, because the icon queries resolve
    // configurationGroup there and give null without it.
    return used && used->FindGroupById(configurationGroup);
}

// ---- Start, update ----

void PelIconLayout::Start()
{
    // The listener is searched for only here. The focus and defocus handlers play nothing while
    // audioListener is missing.
    if (iconSoundsEnabled)
    {
        audioListener = Object::FindObjectOfType<QuarnEngine::AudioListener>();
        if (!PelAlive(Ref<Object>(audioListener)))
            PelLog::Write(2, Texts::kNoAudioListener, Ref<Object>(this));
    }
    // The start position is the fallback: it is used when looking at the last played level is
    // switched off, or when that attempt returns false.
    if (QuarnEngine::Application::get_isPlaying() && (!lookAtLastPlayedLevel || !LookAtLastPlayedLevel()))
        LookAtStartPosition();
}

void PelIconLayout::Update()
{
    UpdateTemplateList();
    HandleBackButton();
    MarkReadyOnceIconsExist();
}

void PelIconLayout::UpdateTemplateList()
{
    // Works only while the game is not playing, so templates stay fixed during play.
    if (QuarnEngine::Application::get_isPlaying())
        return;
    const Ref<PelLevelConfiguration> shown = GetConfiguration();
    if (!shown)
        return;
    if (!iconTemplates)
        iconTemplates = PelLevelIconList::New();
    const int32_t count = shown->GetLevelCount(PelLevelType::Level, configurationGroup);
    // Keeps one template slot per level of the group. Going from 10 to 12 levels adds empty slots
    // 10 and 11, for which TemplateFor falls back to the common template; going down drops the
    // slots at the end along with their templates.
    if (iconTemplates->Count() != count)
        iconTemplates->Items().resize(static_cast<size_t>(count));
}

void PelIconLayout::MarkReadyOnceIconsExist()
{
    // Polled each frame because icons may appear after Start. The flag is tested first so that a
    // ready layout skips the search through its children.
    if (!layoutReady && GetAllIcons()->Length() > 0)
        MarkReady();
}

bool PelIconLayout::LookAtLastPlayedLevel()
{
    if (!QuarnEngine::Application::get_isPlaying())
        return false;
    const std::string last = PelLevel::get_lastPlayedLevelName();
    // An empty name means no last played level is known; returning false then lets Start use the
    // start position.
    return !last.empty() && LookAtLevel(last);
}

// Returns true only if an icon was actually brought into view, which is what Start's fallback
// depends on. The level is looked up in the active configuration, even if the layout shows its
// own.
bool PelIconLayout::LookAtLevel(const std::string& levelName)
{
    const Ref<PelLevelConfiguration> active = PelLevel::get_activeConfiguration();
    const Ref<PelConfigurationLevel> level = active ? active->FindLevelByName(levelName) : nullptr;
    if (!level)
    {
        PelLog::Write(0, Texts::kNoSuchLevelToShow + levelName);
        return false;
    }
    if (level->type == PelLevelType::Other)
    {
        PelLog::Write(1, Texts::kLookAtNonLevelBefore + levelName + Texts::kLookAtNonLevelAfter);
        return false;
    }
    // An Extra level is shown only if the last played level belongs to the layout's configuration
    // and has a level of type Level before it.
    if (level->type == PelLevelType::Extra)
    {
        const Ref<PelLevelConfiguration> own = GetConfiguration();
        const std::string last = PelLevel::get_lastPlayedLevelName();
        if (!own || !own->FindLevelByName(last) || !own->FindPreviousLevel(last, PelLevelType::Level))
        {
            PelLog::Write(0, Texts::kNoPlayableBeforeLast);
            return false;
        }
    }
    if (const Ref<PelLevelIcon> icon = GetIcon(levelName))
    {
        LookAtIcon(icon, false);
        return true;
    }
    PelLog::Write(0, Texts::kNoIconForLevel + levelName);
    return false;
}

// Having no unlocked or completed level yet is a normal case and leads to the first icon. An
// unknown setting is logged and leaves the view where it is.
void PelIconLayout::LookAtStartPosition()
{
    Ref<PelLevelIcon> icon;
    switch (startPosition)
    {
    case PelIconStartPosition::FirstLevel: LookAtFirstIcon(); return;
    case PelIconStartPosition::LastUnlockedLevel: icon = GetLastUnlockedIcon(); break;
    case PelIconStartPosition::LastCompletedLevel: icon = GetLastCompletedIcon(); break;
    default: PelLog::Write(2, Texts::kBadStartPosition + std::to_string(static_cast<int32_t>(startPosition))); return;
    }
    if (icon)
        LookAtIcon(icon, false);
    else
        LookAtFirstIcon();
}

void PelIconLayout::LookAtFirstIcon()
{
    // The first icon is asked of the layout found in the scene, while this layout moves the view;
    // with a single layout they are the same object. A missing layout has already been logged by
    // the lookup, so the return is silent.
    const Ref<PelIconLayout> current = PelLayoutLookup::get_current();
    if (!current)
        return;
    if (const Ref<PelLevelIcon> first = current->GetFirstIcon())
        LookAtIcon(first, false);
}

// ---- Icon queries ----

Ref<PelLevelIcon> PelIconLayout::GetFirstIcon()
{
    // The group id is resolved in the active configuration, then its name is handed to the level
    // search. A missing configuration, group or level each gives null.
    const Ref<PelLevelConfiguration> active = PelLevel::get_activeConfiguration();
    const Ref<PelConfigurationGroup> group = active ? active->FindGroupById(configurationGroup) : nullptr;
    if (!group)
        return nullptr;
    const std::string name = PelLevel::FindFirstLevelName(PelLevelType::Level, group->name);
    return name.empty() ? nullptr : GetIcon(name);
}

Ref<PelLevelIcon> PelIconLayout::GetLastIcon()
{
    // The same path as GetFirstIcon from the other end of the group.
    const Ref<PelLevelConfiguration> active = PelLevel::get_activeConfiguration();
    const Ref<PelConfigurationGroup> group = active ? active->FindGroupById(configurationGroup) : nullptr;
    if (!group)
        return nullptr;
    const std::string name = PelLevel::FindLastLevelName(PelLevelType::Level, group->name);
    return name.empty() ? nullptr : GetIcon(name);
}

namespace
{
// The level of the group, playable and accepted, with the highest order (the first of equal ones).
template<class Accept>
Ref<PelLevelIcon> PelHighestIconWhere(int32_t groupId, Accept accept)
{
    const Ref<PelLevelConfiguration> active = PelLevel::get_activeConfiguration();
    if (!active)
        return nullptr;
    Ref<PelConfigurationLevel> best;
    // The list itself may be null, so the loop condition tests it on each pass along with the
    // bound.
    for (int32_t i = 0; active->levels && i < active->levels->Count(); ++i)
    {
        const Ref<PelConfigurationLevel>& level = (*active->levels)[i];
        if (!level || level->groupId != groupId || level->type != PelLevelType::Level || !accept(*level))
            continue;
        // The strict comparison keeps the earlier of two equals: with orders 3, 7 and 7 the second
        // entry wins. List position does not otherwise matter, so the levels need not be sorted.
        if (!best || level->order > best->order)
            best = level;
    }
    if (!best)
        return nullptr;
    // The level is chosen from the configuration alone, so the result can still be null when the
    // current layout has no icon for it.
    const Ref<PelIconLayout> current = PelLayoutLookup::get_current();
    return current ? current->GetIcon(best->name) : nullptr;
}
} // namespace

Ref<PelLevelIcon> PelIconLayout::GetLastCompletedIcon()
{
    return PelHighestIconWhere(configurationGroup, [](const PelConfigurationLevel& level) { return PelLevelProfile::IsCompleted(level.name); });
}

Ref<PelLevelIcon> PelIconLayout::GetLastUnlockedIcon()
{
    // A lock state must have been stored before a level counts as unlocked. Without the first
    // test, a level the profile knows nothing about could be taken for an unlocked one.
    return PelHighestIconWhere(configurationGroup,
                               [](const PelConfigurationLevel& level) { return PelLevelProfile::IsLockedSet(level.name) && !PelLevelProfile::IsLocked(level.name); });
}

Ref<PelLevelIcon> PelIconLayout::GetNextIcon(const Ref<PelLevelIcon>& icon)
{
    // Neighbours are taken from the layout's own choice of configuration, not always the active
    // one. Null covers an icon without a level, the end of the sequence, and a next level that has
    // no icon.
    const Ref<PelLevelConfiguration> own = GetConfiguration();
    const std::string name = PelIconLevelName(icon);
    if (!own || name.empty())
        return nullptr;
    const Ref<PelConfigurationLevel> next = own->FindNextLevel(name);
    return next ? GetIcon(next->name) : nullptr;
}

// The mirror of GetNextIcon, with null before the first level.
Ref<PelLevelIcon> PelIconLayout::GetPreviousIcon(const Ref<PelLevelIcon>& icon)
{
    const Ref<PelLevelConfiguration> own = GetConfiguration();
    const std::string name = PelIconLevelName(icon);
    if (!own || name.empty())
        return nullptr;
    const Ref<PelConfigurationLevel> previous = own->FindPreviousLevel(name);
    return previous ? GetIcon(previous->name) : nullptr;
}

// Icons that are inactive in the hierarchy are left out, so a layout whose icons are all switched
// off does not become ready. The found list is copied into a new array, which the caller may
// change without touching the layout.
Ref<PelLevelIconArray> PelIconLayout::GetAllIcons()
{
    const auto found = PelObjectUtil::FindChildComponents<PelLevelIcon>(
        get_transform(), [](const Ref<PelLevelIcon>& icon) { return icon->get_gameObject()->get_activeInHierarchy(); }, kPelIconDepthLimit);
    auto icons = PelLevelIconArray::New(found->Count());
    for (int32_t i = 0; i < found->Count(); ++i)
        (*icons)[i] = (*found)[i];
    return icons;
}

// ---- Focus and activation ----

void PelIconLayout::ActivateIcon(const Ref<PelLevelIcon>& icon)
{
    if (!icon)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The old icon is released before the new one is handled, so defocus handlers run ahead of
    // focus handlers. Pressing the active icon again skips this, since the second step of a
    // two-step activation needs it to remain active.
    if (activeIcon && activeIcon.Get() != icon.Get())
        Defocus();
    // In two-step mode the first press gives an icon focus and a press while it has focus
    // activates it. With OnHandheldDevices, other devices leave the switch and activate at once,
    // as with Never.
    switch (twoStepActivation)
    {
    case PelIconTwoStepActivation::Never: break;
    case PelIconTwoStepActivation::OnHandheldDevices:
        if (QuarnEngine::SystemInfo::get_deviceType() == kPelHandheldDeviceType)
        {
            FocusOrActivate(icon);
            return;
        }
        break;
    case PelIconTwoStepActivation::Always: FocusOrActivate(icon); return;
    default: PelLog::Write(2, Texts::kBadTwoStepActivation + std::to_string(static_cast<int32_t>(twoStepActivation))); return;
    }
    // A locked icon ignores the press in one-step mode.
    if (!icon->get_isLocked())
        StartActivation(icon);
}

// Focus and activation have separate rules: canFocusIfLocked lets a locked icon be selected, but
// FocusOrActivate still refuses to activate it. The icon must not be null.
bool PelIconLayout::CanFocus(const Ref<PelLevelIcon>& icon) { return !icon->get_isLocked() || icon->canFocusIfLocked; }

void PelIconLayout::FocusOrActivate(const Ref<PelLevelIcon>& icon)
{
    if (!CanFocus(icon))
    {
        PelLog::Write(0, Texts::kCannotFocus + icon->get_gameObject()->get_name(), Ref<Object>(icon));
        return;
    }
    // The second step: the icon already has focus, so no focus event is raised again, and a locked
    // icon simply stays selected.
    if (icon->get_hasFocus())
    {
        if (!icon->get_isLocked())
            StartActivation(icon);
        return;
    }
    icon->SetFocus(true);
    if (m_OnIconFocus)
    {
        // The local reference keeps the handler list alive during the call, even if a handler
        // subscribes or unsubscribes and so replaces the field.
        const Ref<PelIconEventHandler> handlers = m_OnIconFocus;
        handlers->Invoke(icon, PelIconLevelName(icon));
    }
    // Written after the handlers have returned, so they should use the icon passed to them rather
    // than read activeIcon.
    activeIcon = icon;
}

void PelIconLayout::Defocus()
{
    // The active icon is cleared before the event goes out, so a handler that looks at the layout
    // already finds it without one. If none was active, the event is still raised, with a null
    // icon and an empty name.
    const Ref<PelLevelIcon> previous = activeIcon;
    activeIcon = nullptr;
    if (m_OnIconDefocus)
    {
        const Ref<PelIconEventHandler> handlers = m_OnIconDefocus;
        handlers->Invoke(previous, PelIconLevelName(previous));
    }
}

void PelIconLayout::OnPanelFocusChanged(Ref<PelSprite> sprite)
{
    // Any sprite other than the active icon ends its focus, including null when the panel reports
    // no sprite. The cast brings both pointers to the same base type for the comparison.
    if (activeIcon && sprite.Get() != static_cast<PelSprite*>(activeIcon.Get()))
        Defocus();
}

// Every activation goes through the coroutine, including those without a delay, so the action is
// chosen in one place.
void PelIconLayout::StartActivation(const Ref<PelLevelIcon>& icon) { StartCoroutine_Auto(ActivationRoutine(icon)); }

// The icon is taken by value so that the coroutine holds its own counted reference; a reference
// parameter could dangle once the caller has returned and the wait goes on.
Ref<scripting::IEnumerator> PelIconLayout::ActivationRoutine(Ref<PelLevelIcon> icon)
{
    switch (activationAction)
    {
    case PelIconActivationAction::LoadLevel: icon->LoadLevel(); break;
    case PelIconActivationAction::LoadLevelAfterDelay:
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(activationDelay);
        // The screen may have gone meanwhile.
        if (PelAlive(Ref<Object>(icon)))
            icon->LoadLevel();
        break;
    case PelIconActivationAction::SendMessage:
        // The receiver and the method name are checked separately, so the log tells which of the
        // two settings is absent.
        if (!PelAlive(Ref<Object>(activationMessageReceiver)))
            PelLog::Write(2, Texts::kNoActivationReceiver, Ref<Object>(this));
        else if (activationMessageName.empty())
            PelLog::Write(2, Texts::kNoActivationMethod, Ref<Object>(this));
        else
            PelSendIconMessage(activationMessageReceiver, activationMessageName, icon, activationMessageBroadcast);
        break;
    case PelIconActivationAction::DoNothing: break;
    default: PelLog::Write(2, Texts::kBadActivationAction + std::to_string(static_cast<int32_t>(activationAction))); break;
    }
}

// The message and the sound are independent; a missing receiver does not stop the sound. The level
// name in the second parameter is not needed, as the receiver gets the icon itself.
void PelIconLayout::OnIconFocused(Ref<PelLevelIcon> icon, std::string)
{
    if (sendFocusMessage && PelAlive(Ref<Object>(focusMessageReceiver)))
        PelSendIconMessage(focusMessageReceiver, focusMessageName, icon, focusMessageBroadcast);
    // The clip is played at the listener's position, so the place of the icon on the screen does
    // not affect how it is heard.
    if (iconSoundsEnabled && PelAlive(Ref<Object>(focusSound)) && PelAlive(Ref<Object>(audioListener)))
        QuarnEngine::AudioSource::PlayClipAtPosition(focusSound, audioListener->get_transform()->get_position(), focusSoundVolume);
}

// The counterpart of OnIconFocused with its own receiver, sound and volume. The icon can be null
// here when Defocus ran without an active one.
void PelIconLayout::OnIconDefocused(Ref<PelLevelIcon> icon, std::string)
{
    if (sendDefocusMessage && PelAlive(Ref<Object>(defocusMessageReceiver)))
        PelSendIconMessage(defocusMessageReceiver, defocusMessageName, icon, defocusMessageBroadcast);
    if (iconSoundsEnabled && PelAlive(Ref<Object>(defocusSound)) && PelAlive(Ref<Object>(audioListener)))
        QuarnEngine::AudioSource::PlayClipAtPosition(defocusSound, audioListener->get_transform()->get_position(), defocusSoundVolume);
}

// The combined list is stored back into the field, so an event without subscribers may be null;
// raising code tests for that first.
void PelIconLayout::add_onIconFocus(const Ref<PelIconEventHandler>& handler) { m_OnIconFocus = PelIconEventHandler::Combine(m_OnIconFocus, handler); }
void PelIconLayout::remove_onIconFocus(const Ref<PelIconEventHandler>& handler) { m_OnIconFocus = PelIconEventHandler::Remove(m_OnIconFocus, handler); }
void PelIconLayout::add_onIconDefocus(const Ref<PelIconEventHandler>& handler) { m_OnIconDefocus = PelIconEventHandler::Combine(m_OnIconDefocus, handler); }
void PelIconLayout::remove_onIconDefocus(const Ref<PelIconEventHandler>& handler)
{
    m_OnIconDefocus = PelIconEventHandler::Remove(m_OnIconDefocus, handler);
}

// ---- Back key, icons, numbers ----

void PelIconLayout::HandleBackButton()
{
    // The key is considered only on handheld devices and only if the layout is set to handle it.
    if (QuarnEngine::SystemInfo::get_deviceType() != kPelHandheldDeviceType || !handleBackButton)
        return;
    // Pressed, not held. A press keeps the key down for several frames, and the level loaded in the first
    // of them replaces the scene at the start of the next: when that level is itself a level screen (the
    // screen before this one, with the default back action), its layout sees the key still held and loads
    // the level before it, so one press would walk back through several screens.
    if (!QuarnEngine::Input::GetKeyDownInt(kPelEscapeKey))
        return;
    switch (backButtonAction)
    {
    case PelIconBackButtonAction::LoadLevelByName: PelLevel::LoadLevelByName(backButtonLevelName); break;
    case PelIconBackButtonAction::LoadPreviousLevel: PelLevel::LoadPreviousLevel(); break;
    default: PelLog::Write(2, Texts::kBadBackButtonAction + std::to_string(static_cast<int32_t>(backButtonAction))); break;
    }
}

// Only scale and rotation are taken over below; placing the new icon is up to the caller. A null
// template throws before anything is created.
Ref<PelLevelIcon> PelIconLayout::CreateIcon(const Ref<QuarnEngine::Transform>& parent, const std::string& name, const Ref<PelLevelIcon>& templateIcon)
{
    if (!templateIcon)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const Ref<PelLevelIcon> icon = PelObjectUtil::CreateChildFrom<PelLevelIcon>(parent, name, templateIcon);
    // The copy is made at the root and then parented keeping its world pose: under a scaled GUI it would
    // come out scaled by the parent's inverse. An icon keeps the template's own scale and rotation.
    if (icon)
    {
        const Ref<QuarnEngine::Transform> from = templateIcon->get_transform();
        const Ref<QuarnEngine::Transform> to = icon->get_transform();
        to->set_localScale(from->get_localScale());
        to->set_localRotation(from->get_localRotation());
    }
    return icon;
}

Ref<PelLevelIcon> PelIconLayout::TemplateFor(int32_t index) const
{
    // The per-level template is used only if the option is on, the index is in the list and the
    // slot holds a live icon. Any other case gets the common template, so empty slots are allowed.
    if (useIconTemplates != 0 && iconTemplates && index >= 0 && index < iconTemplates->Count())
        if (const Ref<PelLevelIcon>& own = (*iconTemplates)[index]; PelAlive(Ref<Object>(own)))
            return own;
    return iconTemplate;
}

// Takes a zero-based index and gives the label in the chosen style. Index 2 with offset 3 is "6"
// in Arabic, "F" or "f" in letters (number 5 counted from A = 0), and the Roman form of 6.
std::string PelIconLayout::GetIconNumberText(int32_t index) const
{
    const int32_t offset = numberingOffset;
    // Letters and Roman numerals have no zero or negative values, so a negative offset counts as 0
    // for them. Index 2 with offset -1 gives "2" in Arabic but still "C" in letters.
    const int32_t clamped = offset > 0 ? offset : 0;
    switch (numberingStyle)
    {
    // The sum is made in 64 bits, so a large index with a large offset does not overflow. A
    // negative offset may lead to zero or below here.
    case PelIconNumberingStyle::Arabic: return std::to_string(static_cast<int64_t>(index) + offset + 1);
    case PelIconNumberingStyle::UppercaseLetters: return ToLetters(index + clamped);
    case PelIconNumberingStyle::LowercaseLetters:
    {
        std::string letters = ToLetters(index + clamped);
        // The cast to unsigned char is what std::tolower requires, since a negative char value
        // would be undefined behaviour.
        for (char& c : letters)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return letters;
    }
    case PelIconNumberingStyle::Roman: return PelMath::ToRoman(index + clamped + 1);
    }
    // Unlike other unknown settings in this class, which are logged, this one throws, as there is
    // no text to return.
    throw System::ArgumentOutOfRangeException("numberingStyle", Texts::kBadNumberingStyle + std::to_string(static_cast<int32_t>(numberingStyle)));
}

// Spreadsheet columns: A to Z, then AA to ZZ, then AAA. Each further letter counts from A = 0 of the
// number left after the letters to its right (bijective base 26), so 701 is ZZ and 702 AAA. Taking the
// last letter from n mod 26 and each one before it from the next quotient n / 26 mod 26 less one gives
// the same as long as no quotient is a multiple of 26, up to 675 (YZ), and a character that is no letter
// from there: 676 would be "A@A" where ZA follows YZ, 701 "A@Z" for ZZ and 1352 "B@A" for AZA.
std::string PelIconLayout::ToLetters(int32_t number)
{
    // Zero is a valid number and gives "A", so only negative input has no letters.
    if (number < 0)
        return std::string();
    std::string result;
    int64_t n = number;
    while (n >= 0)
    {
        result.insert(result.begin(), static_cast<char>('A' + n % 26));
        // The less one accounts for there being no zero digit, and it also ends the loop by
        // reaching -1. For 28, the remainder 2 gives C, then 28 / 26 - 1 = 0 gives A in front, and
        // the next value is -1: "AC".
        n = n / 26 - 1;
    }
    return result;
}

// ---- The lookup ----

PelLayoutLookup::~PelLayoutLookup() = default;

// The quiet form of the lookup: having no layout gives null without a log entry, for callers that
// can do without one.
Ref<PelIconLayout> PelLayoutLookup::TryGetCurrent()
{
    // The typed search: the engine fills an array of the layout class, which the typed form registers.
    const auto found = Object::FindObjectsOfType<PelIconLayout>();
    if (!found || found->Length() == 0)
        return nullptr;
    // Several layouts only cause a warning, and the first in the engine's result is used, so code
    // should not count on which one that is.
    if (found->Length() > 1)
        PelLog::Write(1, Texts::kSeveralLayouts);
    return (*found)[0];
}

// For callers that expect a layout: it searches the scene anew on each call and logs when none is
// found, yet still returns null, so the result must be checked.
Ref<PelIconLayout> PelLayoutLookup::get_current()
{
    const Ref<PelIconLayout> layout = TryGetCurrent();
    if (!layout)
        PelLog::Write(2, Texts::kNoLayout);
    return layout;
}
} // namespace PelLevelManager

// Shared by the enums nested in PelIconLayout and undefined after the last of them. The block that
// follows each use is the registration body.
#define PEL_LAYOUT_ENUM(Type, name) \
    SCRIPT_REGISTER_CLASS(PelLevelManager::Type, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, name)
PEL_LAYOUT_ENUM(PelIconActivationAction, "ActivationAction")
{
    using E = PelLevelManager::PelIconActivationAction;
    c.NestedIn<PelLevelManager::PelIconLayout>();
    // An enumerator added to the action enum needs a name here and a case in ActivationRoutine;
    // otherwise it ends up in the unknown-action log.
    c.Item("LoadLevel", E::LoadLevel).Item("LoadLevelAfterDelay", E::LoadLevelAfterDelay).Item("SendMessage", E::SendMessage).Item("DoNothing", E::DoNothing);
}
PEL_LAYOUT_ENUM(PelIconTwoStepActivation, "TwoStepActivation")
{
    using E = PelLevelManager::PelIconTwoStepActivation;
    c.NestedIn<PelLevelManager::PelIconLayout>();
    c.Item("Never", E::Never).Item("OnHandheldDevices", E::OnHandheldDevices).Item("Always", E::Always);
}
PEL_LAYOUT_ENUM(PelIconStartPosition, "StartPosition")
{
    using E = PelLevelManager::PelIconStartPosition;
    c.NestedIn<PelLevelManager::PelIconLayout>();
    c.Item("FirstLevel", E::FirstLevel).Item("LastUnlockedLevel", E::LastUnlockedLevel).Item("LastCompletedLevel", E::LastCompletedLevel);
}
PEL_LAYOUT_ENUM(PelIconBackButtonAction, "BackButtonAction")
{
    using E = PelLevelManager::PelIconBackButtonAction;
    c.NestedIn<PelLevelManager::PelIconLayout>();
    c.Item("LoadPreviousLevel", E::LoadPreviousLevel).Item("LoadLevelByName", E::LoadLevelByName);
}
PEL_LAYOUT_ENUM(PelIconNumberingStyle, "NumberingStyle")
{
    using E = PelLevelManager::PelIconNumberingStyle;
    c.NestedIn<PelLevelManager::PelIconLayout>();
    c.Item("Arabic", E::Arabic).Item("UppercaseLetters", E::UppercaseLetters).Item("LowercaseLetters", E::LowercaseLetters).Item("Roman", E::Roman);
}
#undef PEL_LAYOUT_ENUM

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelIconLayout, PelLevelManager::kPelLevelFlowLibrary, "PelIconLayout", PEL_ICON_LAYOUT_FIELDS)
{
    using L = PelLevelManager::PelIconLayout;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Flagged as abstract for the runtime, so a scene object carries a layout class derived from
    // this one.
    c.Flags(scripting::kClassAbstract);
    // The engine callbacks are registered under their plain names, which is how the runtime refers
    // to them, so renaming a C++ method must leave the text unchanged.
    c.Method<&L::OnEnable>("OnEnable").Method<&L::OnDestroy>("OnDestroy");
    c.Method<&L::Start>("Start").Method<&L::Update>("Update");
    c.Method<&L::ActivateIcon>("ActivateIcon").Method<&L::GetCurrentIcon>("GetCurrentIcon").Method<&L::GetIcon>("GetIcon");
    c.Method<&L::LookAtLevel>("LookAtLevel").Method<&L::Defocus>("Defocus").Method<&L::GetAllIcons>("GetAllIcons");
    // The getter is registered as activeIconProperty, which keeps it apart from the activeIcon
    // field.
    c.Property<&L::get_activeIcon>("activeIconProperty").Property<&L::get_layoutReady>("layoutReady");
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLayoutLookup, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelLayoutLookup")
{
    using L = PelLevelManager::PelLayoutLookup;
    // The logging lookup is exposed as a property named current, so merely reading it can write to
    // the log; TryGetCurrent is the silent choice.
    c.Method<&L::TryGetCurrent>("TryGetCurrent").Property<&L::get_current>("current");
}
