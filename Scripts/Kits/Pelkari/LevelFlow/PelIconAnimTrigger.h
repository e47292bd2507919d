#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnimTrigger.h"

namespace PelLevelManager
{
class PelAnim;
class PelLevelIcon;

enum class PelIconAnimValueSource : int32_t
{
    Custom = 0,
    Icon = 1,
};

enum class PelIconAnimIconValue : int32_t
{
    LevelIndex = 0,
    IndexInPage = 1,
    RowInPage = 2,
    ColumnInPage = 3,
};

enum class PelIconAnimOperation : int32_t
{
    Add = 0,
    Subtract = 1,
    Multiply = 2,
    Divide = 3,
    Modulo = 4,
};

enum class PelIconAnimApplyMode : int32_t
{
    Ignore = 0,
    Add = 1,
    Multiply = 2,
    Set = 3,
};

using PelIconValueCallback = scripting::Delegate<float(scripting::Ref<PelLevelIcon>)>;

#define PEL_ICON_ANIM_MODIFIER_FIELDS(FIELD)                                                   \
    FIELD(public, std::string, animationName, )                                                \
    FIELD(public, PelIconAnimValueSource, valueSource, PelIconAnimValueSource::Icon)           \
    FIELD(public, PelIconAnimOperation, operation, PelIconAnimOperation::Add)                  \
    FIELD(public, PelIconAnimIconValue, iconValue, PelIconAnimIconValue::LevelIndex)           \
    FIELD(public, PelIconAnimOperation, factorOperation, PelIconAnimOperation::Multiply)       \
    FIELD(public, float, factor, 1.0f)

// Rewrites a number of the named animations of an icon from a value of the icon (PelIconAnimTrigger.Modifier).
class PelIconAnimModifier final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelIconAnimModifier, PEL_ICON_ANIM_MODIFIER_FIELDS);
    PelIconAnimModifier();
    ~PelIconAnimModifier() override;
    // The value of a Custom source (not stored).
    scripting::Ref<PelIconValueCallback> customValue;
};

using PelIconAnimModifierList = scripting::List<scripting::Ref<PelIconAnimModifier>>;

#define PEL_ICON_ANIM_TRIGGER_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onLocked, scripting::MakeRef<PelAnimTriggerAction>())   \
    FIELD(public, scripting::Ref<PelAnimTriggerAction>, onUnlocked, scripting::MakeRef<PelAnimTriggerAction>()) \
    FIELD(public, scripting::Ref<PelIconAnimModifierList>, delayModifiers, PelIconAnimModifierList::New())      \
    FIELD(public, scripting::Ref<PelIconAnimModifierList>, offsetModifiers, PelIconAnimModifierList::New())     \
    FIELD(public, PelIconAnimApplyMode, positionMode, PelIconAnimApplyMode::Ignore)                             \
    FIELD(public, QuarnEngine::Vector3, position, )                                                              \
    FIELD(public, PelIconAnimApplyMode, rotationMode, PelIconAnimApplyMode::Ignore)                             \
    FIELD(public, QuarnEngine::Vector3, rotation, )                                                              \
    FIELD(public, PelIconAnimApplyMode, scaleMode, PelIconAnimApplyMode::Ignore)                                \
    FIELD(public, QuarnEngine::Vector3, scale, (QuarnEngine::Vector3(1.0f, 1.0f, 1.0f)))                        \
    FIELD(protected, bool, modifiersApplied, false)

// The animation trigger of level icons: at start it adjusts the icon's transform and plays the locked or
// unlocked reaction; in its first update it rewrites the delay and offset of the icon's animations from
// the icon's level index or its place on the page of a paged grid (so that icons appear one after the
// other, for instance).
class PelIconAnimTrigger final : public PelAnimTrigger
{
    SCRIPT_DECLARE_FIELDS(PelIconAnimTrigger, PEL_ICON_ANIM_TRIGGER_FIELDS);
    using Modifier = PelIconAnimModifier;
    using ValueSource = PelIconAnimValueSource;
    using IconValue = PelIconAnimIconValue;
    using Operation = PelIconAnimOperation;
    using ApplyMode = PelIconAnimApplyMode;

    PelIconAnimTrigger();
    ~PelIconAnimTrigger() override;
    void Start() override;
    void Update();
    void ApplyModifiers();

    static QuarnEngine::Vector3 Adjust(PelIconAnimApplyMode mode, QuarnEngine::Vector3 current, QuarnEngine::Vector3 vector);
    // a (operation) b; a division or remainder by 0 leaves a, with an error.
    static float Operate(PelIconAnimOperation operation, float a, float b);
    // The icon's number: its level index, or its index, row or column on the page of the current paged
    // grid (the level index without one, or when the grid has no cells).
    static float IconNumber(const scripting::Ref<PelLevelIcon>& icon, PelIconAnimIconValue value);

private:
    void ApplyModifier(const scripting::Ref<PelIconAnimModifier>& modifier, const scripting::Ref<PelLevelIcon>& icon, bool delay);
};
} // namespace PelLevelManager
