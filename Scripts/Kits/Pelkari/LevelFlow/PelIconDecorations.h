#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"

namespace PelLevelManager
{
class PelLevelIcon;
class PelSprite;

#define PEL_ICON_TEXTURE_ITEM_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, texture, )

// One texture of a PelIconTextureList (PelIconTextureList.Item).
class PelIconTextureItem final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelIconTextureItem, PEL_ICON_TEXTURE_ITEM_FIELDS);
    ~PelIconTextureItem() override;
};

using PelIconTextureItemList = scripting::List<scripting::Ref<PelIconTextureItem>>;

#define PEL_ICON_TEXTURE_LIST_FIELDS(FIELD) FIELD(public, scripting::Ref<PelIconTextureItemList>, items, PelIconTextureItemList::New())

// Gives the sprite of its object the texture of the icon's level index, on start.
class PelIconTextureList final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelIconTextureList, PEL_ICON_TEXTURE_LIST_FIELDS);
    using Item = PelIconTextureItem;
    PelIconTextureList();
    ~PelIconTextureList() override;
    void Start();
};

enum class PelIconConditionSource : int32_t
{
    Completed = 0,
    Locked = 1,
    LevelNumber = 2,
    Property = 3,
};

enum class PelIconConditionComparison : int32_t
{
    Equal = 0,
    NotEqual = 1,
    Greater = 2,
    GreaterOrEqual = 3,
    Less = 4,
    LessOrEqual = 5,
};

enum class PelIconConditionAction : int32_t
{
    Show = 0,
    Hide = 1,
};

#define PEL_ICON_CONDITION_FIELDS(FIELD)                                                          \
    FIELD(public, PelIconConditionSource, source, PelIconConditionSource::Completed)              \
    FIELD(public, std::string, propertyName, )                                                    \
    FIELD(public, PelIconConditionComparison, comparison, PelIconConditionComparison::Equal)      \
    FIELD(public, std::string, operand, )                                                         \
    FIELD(public, PelIconConditionAction, action, PelIconConditionAction::Show)

// Shows or hides the sprite of its object by a comparison on the icon's level, on start. Texts of
// earlier runs that are no number make the numeric comparisons false.
class PelIconCondition final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelIconCondition, PEL_ICON_CONDITION_FIELDS);
    PelIconCondition();
    ~PelIconCondition() override;
    void Start();
    // The source's text for the icon; false (with an error for an unknown source) when there is none.
    bool GetSourceText(const scripting::Ref<PelLevelIcon>& icon, std::string& text);
    bool Compare(const std::string& text, const std::string& against);

private:
    scripting::Ref<PelSprite> m_Sprite;
    scripting::Ref<PelLevelIcon> m_Icon;
};

#define PEL_ICON_PROPERTY_TEXT_FIELDS(FIELD)

// Shows the stored level property named like its object as the text of its text sprite, every frame;
// without an icon above it, a text sprite on its object or a level, each update fails as a missing
// object.
class PelIconPropertyText final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelIconPropertyText, PEL_ICON_PROPERTY_TEXT_FIELDS);
    PelIconPropertyText();
    ~PelIconPropertyText() override;
    void Update();

private:
    scripting::Ref<PelLevelIcon> m_Icon;
};
} // namespace PelLevelManager
