/*
 * Keeps an atlas's image list together with a hash lookup by guid, and creates child objects below
 * a component. The list is the stored data and the lookup is derived from it: GetItem brings the
 * lookup in step first, while AddItem and ClearItems change both together. The child factory
 * raises a shared flag while it creates, parents and names an object, and lowers it before the
 * component is added or fetched. FindPanelOf climbs the parents to find the panel a component
 * belongs to.
 */
#include "Scripts/Kits/Pelkari/PelAtlas.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"

namespace PelLevelManager
{
using scripting::Ref;

PelAtlasItem::PelAtlasItem(std::string itemName, QuarnEngine::Rect itemRegion, int32_t width, int32_t height, std::string itemGuid)
    : name(std::move(itemName)), region(itemRegion), pixelWidth(width), pixelHeight(height), guid(std::move(itemGuid))
{
}
PelAtlasItem::~PelAtlasItem() = default;

PelAtlas::PelAtlas() = default;
PelAtlas::~PelAtlas() = default;

// Rebuilds the lookup from the list when their sizes differ. The comparison looks at counts alone:
// with 3 items and 3 entries it returns at once, whatever the entries are. A null list counts as 0
// and so empties the lookup.
void PelAtlas::RefreshLookup()
{
    const int32_t count = items ? items->Count() : 0;
    if (static_cast<int32_t>(m_ItemsByGuid.size()) == count)
        return;
    m_ItemsByGuid.clear();
    // Null entries of the list are skipped, and a repeated guid overwrites the earlier entry.
    for (int32_t i = 0; i < count; ++i)
        if (const Ref<PelAtlasItem>& item = (*items)[i])
            m_ItemsByGuid[item->guid] = item;
}

Ref<PelAtlasItem> PelAtlas::GetItem(const std::string& guid)
{
    // The items field is public and can be filled without AddItem, so the lookup is brought in
    // step before the search.
    RefreshLookup();
    auto found = m_ItemsByGuid.find(guid);
    return found != m_ItemsByGuid.end() ? found->second : nullptr;
}

bool PelAtlas::AddItem(const Ref<PelAtlasItem>& item)
{
    if (!item)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (m_ItemsByGuid.count(item->guid) != 0)
        return false;
    if (!items)
        items = PelAtlasItemList::New();
    // The list and the lookup grow together here, which keeps their counts equal and spares the
    // next GetItem a rebuild.
    items->Add(item);
    m_ItemsByGuid[item->guid] = item;
    return true;
}

// A null list adds nothing. Items whose guid is already known are passed over silently, since
// AddItem's result is not used; a null element throws, and the items before it stay added.
void PelAtlas::AddItems(const Ref<PelAtlasItemList>& newItems)
{
    for (int32_t i = 0; newItems && i < newItems->Count(); ++i)
        AddItem((*newItems)[i]);
}

void PelAtlas::ClearItems()
{
    // The list is emptied in place, so whoever holds the same list sees it empty too.
    if (items)
        items->Clear();
    // Entries left here would make AddItem refuse their guids, because it checks the lookup and
    // not the list.
    m_ItemsByGuid.clear();
}

// Returns a new list in item order, so index i here and index i of ItemGuids describe the same
// item. Changing the result does not touch the atlas.
Ref<scripting::List<std::string>> PelAtlas::ItemNames() const
{
    auto names = scripting::List<std::string>::New();
    for (int32_t i = 0; items && i < items->Count(); ++i)
        names->Add((*items)[i]->name);
    return names;
}

Ref<scripting::List<std::string>> PelAtlas::ItemGuids() const
{
    auto guids = scripting::List<std::string>::New();
    for (int32_t i = 0; items && i < items->Count(); ++i)
        guids->Add((*items)[i]->guid);
    return guids;
}

namespace
{
// One flag shared by the whole program, not one for each parent or call.
bool g_PelChildFactoryCreating = false;

// Resets the flag when the creation ends, also by a failure.
struct PelCreatingScope
{
    PelCreatingScope() { g_PelChildFactoryCreating = true; }
    // Writes false instead of restoring the earlier value, so a flag raised through set_creating
    // is down again after a child has been made.
    ~PelCreatingScope() { g_PelChildFactoryCreating = false; }
};
} // namespace

bool PelChildFactory::get_creating() { return g_PelChildFactoryCreating; }
void PelChildFactory::set_creating(bool value) { g_PelChildFactoryCreating = value; }

Ref<QuarnEngine::Component> PelChildFactory::CreateChildWith(const Ref<QuarnEngine::Component>& parent, const std::string& name,
                                                             const scripting::ScriptClass* type)
{
    Ref<QuarnEngine::GameObject> child;
    {
        PelCreatingScope creating;
        child = QuarnEngine::GameObject::New(name);
        Ref<QuarnEngine::Transform> transform = child->get_transform();
        // The parent is set first, so that the scale and position below are relative to it: the
        // child starts at the parent's origin, unscaled.
        transform->set_parent(parent->get_gameObject()->get_transform());
        transform->set_localScale(QuarnEngine::Vector3(1.0f, 1.0f, 1.0f));
        transform->set_localPosition(QuarnEngine::Vector3());
    }
    // Stands outside the scope, so get_creating already returns false while the component is being
    // added.
    return child->AddComponent(type);
}

Ref<QuarnEngine::Component> PelChildFactory::InstantiateChildWith(const Ref<QuarnEngine::Component>& parent, const std::string& name,
                                                                  const Ref<QuarnEngine::GameObject>& templateObject, const scripting::ScriptClass* type)
{
    Ref<QuarnEngine::GameObject> copy;
    {
        PelCreatingScope creating;
        copy = QuarnEngine::Object::Instantiate<QuarnEngine::GameObject>(templateObject);
        if (!copy)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        // Unlike CreateChildWith, this leaves the copy's local scale and position alone after the
        // parenting.
        copy->get_transform()->set_parent(parent->get_gameObject()->get_transform());
        copy->set_name(name);
    }
    // The component must come with the template; it is looked up here and never added.
    Ref<QuarnEngine::Component> component = copy->GetComponent(type);
    if (!QuarnEngine::Object::OperatorBool(component))
    {
        PelLog::Write(2, kMissingComponentMessage);
        return nullptr;
    }
    return component;
}

Ref<PelPanel> PelChildFactory::FindPanelOf(const Ref<QuarnEngine::Component>& component)
{
    if (Ref<PelPanel> panel = scripting::RefCast<PelPanel>(component))
        return panel;
    // The climb starts at the parent, so a panel sitting beside the component on the same object
    // is not considered; only a component that is itself a panel is returned directly.
    for (Ref<QuarnEngine::Transform> at = component->get_transform()->get_parent(); QuarnEngine::Object::OperatorBool(at); at = at->get_parent())
        if (Ref<PelPanel> panel = at->GetComponent<PelPanel>(); QuarnEngine::Object::OperatorBool(panel))
            return panel;
    PelLog::Write(2, kNoPanelMessage, Ref<QuarnEngine::Object>(component));
    return nullptr;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelAtlasItem, PelLevelManager::kPelLibrary, "PelAtlasItem", PEL_ATLAS_ITEM_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

// The guid lookup is not part of PEL_ATLAS_FIELDS. An atlas whose list was filled through the
// field starts with an empty lookup, and the first GetItem builds it.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelAtlas, PelLevelManager::kPelLibrary, "PelAtlas", PEL_ATLAS_FIELDS)
{
    using PelLevelManager::PelAtlas;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelAtlas::GetItem>("GetItem");
    c.Method<&PelAtlas::AddItem>("AddItem");
    c.Method<&PelAtlas::AddItems>("AddItems");
    c.Method<&PelAtlas::ClearItems>("ClearItems");
    c.Method<&PelAtlas::ItemNames>("ItemNames");
    c.Method<&PelAtlas::ItemGuids>("ItemGuids");
}
