#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"

namespace PelLevelManager
{
#define PEL_ATLAS_ITEM_FIELDS(FIELD)                    \
    FIELD(public, std::string, name, )                  \
    FIELD(public, QuarnEngine::Rect, region, )          \
    FIELD(public, int32_t, pixelWidth, 0)               \
    FIELD(public, int32_t, pixelHeight, 0)              \
    FIELD(public, std::string, guid, )

// One image of an atlas: its region of the atlas texture (fractions of the texture: x and y from the
// left and bottom, width and height), its size in pixels and the identifier sprites store.
class PelAtlasItem final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelAtlasItem, PEL_ATLAS_ITEM_FIELDS);
    PelAtlasItem() = default;
    PelAtlasItem(std::string itemName, QuarnEngine::Rect itemRegion, int32_t width, int32_t height, std::string itemGuid);
    ~PelAtlasItem() override;
};

using PelAtlasItemList = scripting::List<scripting::Ref<PelAtlasItem>>;

#define PEL_ATLAS_FIELDS(FIELD)                                                 \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, texture, )            \
    FIELD(public, scripting::Ref<PelAtlasItemList>, items, PelAtlasItemList::New())

// One texture holding many sprite images, listed as items. The lookup by identifier is rebuilt from
// the stored list whenever their counts differ (a later item of one identifier wins there).
class PelAtlas final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelAtlas, PEL_ATLAS_FIELDS);
    PelAtlas();
    ~PelAtlas() override;

    // Null when no item has the identifier.
    scripting::Ref<PelAtlasItem> GetItem(const std::string& guid);
    // False when an item of that identifier is in the lookup already.
    bool AddItem(const scripting::Ref<PelAtlasItem>& item);
    void AddItems(const scripting::Ref<PelAtlasItemList>& newItems);
    void ClearItems();
    const scripting::Ref<PelAtlasItemList>& get_items() const { return items; }
    scripting::Ref<scripting::List<std::string>> ItemNames() const;
    scripting::Ref<scripting::List<std::string>> ItemGuids() const;
    scripting::Ref<QuarnEngine::Texture2D> get_texture() const { return texture; }
    void set_texture(const scripting::Ref<QuarnEngine::Texture2D>& value) { texture = value; }

private:
    void RefreshLookup();
    std::unordered_map<std::string, scripting::Ref<PelAtlasItem>> m_ItemsByGuid;
};

class PelPanel;

// Makes named children of a component's object, new or copied from a template; `creating` is true
// while it does.
class PelChildFactory final
{
public:
    static constexpr const char* kMissingComponentMessage = "The copy of the template has no component of the requested type";
    static constexpr const char* kNoPanelMessage = "No sprite panel was found above the component";

    static bool get_creating();
    static void set_creating(bool value);

    template<class T>
    static scripting::Ref<T> CreateChild(const scripting::Ref<QuarnEngine::Component>& parent, const std::string& name)
    {
        return scripting::RefCast<T>(CreateChildWith(parent, name, scripting::ClassOf<T>()));
    }
    // The copy's T, or null (with an error) when it has none; the copy stays under the parent.
    template<class T>
    static scripting::Ref<T> InstantiateChild(const scripting::Ref<QuarnEngine::Component>& parent, const std::string& name,
                                              const scripting::Ref<QuarnEngine::GameObject>& templateObject)
    {
        return scripting::RefCast<T>(InstantiateChildWith(parent, name, templateObject, scripting::ClassOf<T>()));
    }
    // The component when it is a panel, else the nearest panel above it; null with an error at the top.
    static scripting::Ref<PelPanel> FindPanelOf(const scripting::Ref<QuarnEngine::Component>& component);

    static scripting::Ref<QuarnEngine::Component> CreateChildWith(const scripting::Ref<QuarnEngine::Component>& parent, const std::string& name,
                                                                  const scripting::ScriptClass* type);
    static scripting::Ref<QuarnEngine::Component> InstantiateChildWith(const scripting::Ref<QuarnEngine::Component>& parent, const std::string& name,
                                                                       const scripting::Ref<QuarnEngine::GameObject>& templateObject,
                                                                       const scripting::ScriptClass* type);
};
} // namespace PelLevelManager
