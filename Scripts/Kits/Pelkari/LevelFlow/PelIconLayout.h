#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"

namespace PelLevelManager
{
class PelLevelConfiguration;
class PelPanel;

enum class PelIconActivationAction : int32_t
{
    LoadLevel = 0,
    LoadLevelAfterDelay = 1,
    SendMessage = 2,
    DoNothing = 3,
};

enum class PelIconTwoStepActivation : int32_t
{
    Never = 0,
    OnHandheldDevices = 1,
    Always = 2,
};

enum class PelIconStartPosition : int32_t
{
    FirstLevel = 0,
    LastUnlockedLevel = 1,
    LastCompletedLevel = 2,
};

enum class PelIconBackButtonAction : int32_t
{
    LoadPreviousLevel = 0,
    LoadLevelByName = 1,
};

enum class PelIconNumberingStyle : int32_t
{
    Arabic = 0,
    UppercaseLetters = 1,
    LowercaseLetters = 2,
    Roman = 3,
};

// An icon and the name of its level. Native and script code are one here: the handlers are called
// through the delegate itself, and there is no native call form that would need its arguments marshalled.
using PelIconEventHandler = scripting::Delegate<void(scripting::Ref<PelLevelIcon>, std::string)>;
using PelLevelIconArray = scripting::Array<scripting::Ref<PelLevelIcon>>;

#define PEL_ICON_LAYOUT_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<PelLevelIcon>, iconTemplate, )                                                \
    FIELD(public, scripting::Ref<PelLevelIconList>, iconTemplates, PelLevelIconList::New())                    \
    FIELD(public, int32_t, useIconTemplates, 0)                                                                \
    FIELD(public, bool, lookAtLastPlayedLevel, true)                                                           \
    FIELD(public, PelIconStartPosition, startPosition, PelIconStartPosition::FirstLevel)                       \
    FIELD(public, PelIconNumberingStyle, numberingStyle, PelIconNumberingStyle::Arabic)                        \
    FIELD(public, int32_t, numberingOffset, 0)                                                                 \
    FIELD(public, PelIconTwoStepActivation, twoStepActivation, PelIconTwoStepActivation::Never)                \
    FIELD(public, PelIconActivationAction, activationAction, PelIconActivationAction::LoadLevel)               \
    FIELD(public, float, activationDelay, 1.5f)                                                                \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, activationMessageReceiver, )                        \
    FIELD(public, std::string, activationMessageName, )                                                        \
    FIELD(public, bool, activationMessageBroadcast, false)                                                     \
    FIELD(public, bool, iconSoundsEnabled, false)                                                              \
    FIELD(public, scripting::Ref<QuarnEngine::AudioClip>, focusSound, )                                        \
    FIELD(public, float, focusSoundVolume, 1.0f)                                                               \
    FIELD(public, scripting::Ref<QuarnEngine::AudioClip>, defocusSound, )                                      \
    FIELD(public, float, defocusSoundVolume, 1.0f)                                                             \
    FIELD(public, bool, sendFocusMessage, false)                                                               \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, focusMessageReceiver, )                             \
    FIELD(public, std::string, focusMessageName, PelLevelFlowTexts::kFocusMessageName)                         \
    FIELD(public, bool, focusMessageBroadcast, false)                                                          \
    FIELD(public, bool, sendDefocusMessage, false)                                                             \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, defocusMessageReceiver, )                           \
    FIELD(public, std::string, defocusMessageName, PelLevelFlowTexts::kDefocusMessageName)                     \
    FIELD(public, bool, defocusMessageBroadcast, false)                                                        \
    FIELD(public, bool, handleBackButton, true)                                                                \
    FIELD(public, PelIconBackButtonAction, backButtonAction, PelIconBackButtonAction::LoadPreviousLevel)       \
    FIELD(public, std::string, backButtonLevelName, )                                                          \
    FIELD(public, scripting::Ref<PelLevelConfiguration>, configuration, )                                      \
    FIELD(public, int32_t, configurationGroup, 0)                                                              \
    FIELD(public, bool, useActiveConfiguration, false)

// The base of the level-selection layouts: which configuration and group the screen shows, how a tap
// on an icon turns into focus and activation (load the level, after a delay, send a message), the
// sounds and messages of focus changes, the first view, the icons' number texts, the back key and the
// icon queries. Subclasses place the icons and move the view. Playable levels are those of level type
// 1; a level is in the group when its group id is configurationGroup.
class PelIconLayout : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelIconLayout, PEL_ICON_LAYOUT_FIELDS);
    using ActivationAction = PelIconActivationAction;
    using TwoStepActivation = PelIconTwoStepActivation;
    using StartPosition = PelIconStartPosition;
    using BackButtonAction = PelIconBackButtonAction;
    using NumberingStyle = PelIconNumberingStyle;

    PelIconLayout();
    ~PelIconLayout() override;

    // ---- What each layout supplies ----
    virtual scripting::Ref<PelLevelIcon> GetIcon(const std::string& levelName) = 0;
    virtual scripting::Ref<PelLevelIcon> GetCurrentIcon() { return activeIcon; }
    virtual scripting::Ref<PelLevelIcon> FindClosestIcon(const QuarnEngine::Vector3& worldPosition) = 0;
    virtual void LookAtIcon(const scripting::Ref<PelLevelIcon>& icon, bool animate) = 0;
    // The tap on an icon: focus first or activate, by twoStepActivation.
    virtual void ActivateIcon(const scripting::Ref<PelLevelIcon>& icon);

    scripting::Ref<PelLevelConfiguration> GetConfiguration();
    const scripting::Ref<PelLevelIcon>& get_activeIcon() const { return activeIcon; }
    bool get_layoutReady() const { return layoutReady; }
    void MarkReady() { layoutReady = true; }

    // ---- Icon queries (null when there is no such level or icon) ----
    scripting::Ref<PelLevelIcon> GetFirstIcon();
    scripting::Ref<PelLevelIcon> GetLastIcon();
    scripting::Ref<PelLevelIcon> GetLastUnlockedIcon();
    scripting::Ref<PelLevelIcon> GetLastCompletedIcon();
    scripting::Ref<PelLevelIcon> GetNextIcon(const scripting::Ref<PelLevelIcon>& icon);
    scripting::Ref<PelLevelIcon> GetPreviousIcon(const scripting::Ref<PelLevelIcon>& icon);
    // The active icons at most four levels below the layout, depth first.
    scripting::Ref<PelLevelIconArray> GetAllIcons();

    bool LookAtLevel(const std::string& levelName);
    bool LookAtLastPlayedLevel();
    void LookAtStartPosition();
    void LookAtFirstIcon();
    void Defocus();
    void FocusOrActivate(const scripting::Ref<PelLevelIcon>& icon);
    static bool CanFocus(const scripting::Ref<PelLevelIcon>& icon);
    static scripting::Ref<PelLevelIcon> CreateIcon(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name,
                                                   const scripting::Ref<PelLevelIcon>& templateIcon);
    // The template for the level index: iconTemplates' entry when asked for and present, else iconTemplate.
    scripting::Ref<PelLevelIcon> TemplateFor(int32_t index) const;
    std::string GetIconNumberText(int32_t index) const;
    static std::string ToLetters(int32_t number);
    // Outside play mode: iconTemplates holds one entry per playable level of the group (new entries
    // null, entries past the count dropped). While playing it does nothing.
    void UpdateTemplateList();
    bool IsActiveConfigurationUsable();
    void HandleBackButton();

    void add_onIconFocus(const scripting::Ref<PelIconEventHandler>& handler);
    void remove_onIconFocus(const scripting::Ref<PelIconEventHandler>& handler);
    void add_onIconDefocus(const scripting::Ref<PelIconEventHandler>& handler);
    void remove_onIconDefocus(const scripting::Ref<PelIconEventHandler>& handler);

    // ---- Engine messages; subclasses that define their own call these ----
    virtual void OnEnable();
    virtual void OnDestroy();
    virtual void Start();
    // The template list, the back key, and the ready mark once icons exist.
    virtual void Update();

protected:
    // The end of a layout's update: the ready mark, in the first update in which its icons exist.
    void MarkReadyOnceIconsExist();
    void OnPanelFocusChanged(scripting::Ref<PelSprite> sprite);
    void OnIconFocused(scripting::Ref<PelLevelIcon> icon, std::string levelName);
    void OnIconDefocused(scripting::Ref<PelLevelIcon> icon, std::string levelName);
    scripting::Ref<scripting::IEnumerator> ActivationRoutine(scripting::Ref<PelLevelIcon> icon);
    void StartActivation(const scripting::Ref<PelLevelIcon>& icon);

    scripting::Ref<PelLevelIcon> activeIcon;
    scripting::Ref<QuarnEngine::AudioListener> audioListener;
    bool layoutReady = false;
    scripting::Ref<PelIconEventHandler> m_OnIconFocus;
    scripting::Ref<PelIconEventHandler> m_OnIconDefocus;
};

// The scene's one icon layout, looked up on every call.
class PelLayoutLookup final : public scripting::ScriptObject
{
public:
    ~PelLayoutLookup() override;
    // Null (silently) without a layout; several give a warning and the first.
    static scripting::Ref<PelIconLayout> TryGetCurrent();
    // The same, with an error when there is none.
    static scripting::Ref<PelIconLayout> get_current();
};
} // namespace PelLevelManager
