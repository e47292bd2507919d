/*
 * Keeps one list of material copies, each for a pair of base material and stencil reference, and
 * counts the users of each copy. Add either raises the count of a living copy or makes and lists a
 * new one; Remove lowers the count and destroys the copy at zero. Each Add that returns a material
 * therefore needs one Remove with that same material. Lookups are linear scans, and nothing here
 * takes a lock.
 */
#include "Scripts/UI/StencilMaterialRegistry.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/UI/DestroyHelper.h"

namespace QuarnEngine::UI
{
namespace
{
std::vector<StencilMaterialEntry>& StencilEntries()
{
    // A function-local static is built on the first call, so a call made during another file's
    // static initialisation still finds a constructed list.
    static std::vector<StencilMaterialEntry> s_Entries;
    return s_Entries;
}

bool SameStencilMaterial(const scripting::Ref<Material>& a, const scripting::Ref<Material>& b)
{
    return Object::OperatorEqual(scripting::Ref<Object>(a), scripting::Ref<Object>(b));
}

std::vector<StencilMaterialEntry>::iterator FindStencilCopy(const scripting::Ref<Material>& customMat)
{
    std::vector<StencilMaterialEntry>& entries = StencilEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (SameStencilMaterial(it->customMat, customMat))
            return it;
    return entries.end();
}
} // namespace

scripting::Ref<Material> StencilMaterialRegistry::Add(const scripting::Ref<Material>& baseMat, int32_t stencilID)
{
    if (stencilID < 1 || !Object::OperatorBool(scripting::Ref<Object>(baseMat)))
        return nullptr;
    if (!baseMat->HasProperty(kStencilProperty))
    {
        Debug::LogWarning(scripting::Value("Material " + baseMat->get_name() + " has no stencil property \"" + kStencilProperty +
                                           "\"; a mask cannot clip a graphic drawn with it."),
                          scripting::Ref<Object>(baseMat));
        return nullptr;
    }
    std::vector<StencilMaterialEntry>& entries = StencilEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->stencilID != stencilID || !SameStencilMaterial(it->baseMat, baseMat))
            continue;
        if (Object::OperatorBool(scripting::Ref<Object>(it->customMat)))
        {
            ++it->count;
            return it->customMat;
        }
        // Something destroyed the copy behind the registry's back: handing it out again would draw
        // with a dead material, so the entry goes and a fresh copy takes its place.
        entries.erase(it);
        // The erase has invalidated the iterator, so the loop must end here. No second match is
        // lost, since a pair is listed only after the scan found no living copy for it.
        break;
    }
    StencilMaterialEntry entry;
    entry.count = 1;
    entry.baseMat = baseMat;
    entry.customMat = Material::New(baseMat);
    entry.customMat->set_name("Stencil Id:" + std::to_string(stencilID) + ", " + baseMat->get_name() + " (Masked)");
    entry.customMat->set_hideFlags(kMaterialCopyHideFlags);
    entry.stencilID = stencilID;
    // The comparison property is optional, unlike the stencil reference checked above: without it
    // the copy carries only the reference.
    if (baseMat->HasProperty(kStencilCompareProperty))
        entry.customMat->SetInt(kStencilCompareProperty, kStencilCompareEqual);
    entry.customMat->SetInt(kStencilProperty, stencilID);
    StencilEntries().push_back(entry);
    return entry.customMat;
}

void StencilMaterialRegistry::Remove(const scripting::Ref<Material>& customMat)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(customMat)))
        return;
    auto it = FindStencilCopy(customMat);
    if (it == StencilEntries().end())
        return;
    // With two users the count goes from 2 to 1 and the copy stays; the next call brings it to 0
    // and goes on to the destruction.
    if (--it->count > 0)
        return;
    DestroyHelper::DestroyNow(scripting::Ref<Object>(it->customMat));
    StencilEntries().erase(it);
}

int32_t StencilMaterialRegistry::EntryCount()
{
    return static_cast<int32_t>(StencilEntries().size());
}

int32_t StencilMaterialRegistry::UserCount(const scripting::Ref<Material>& customMat)
{
    auto it = FindStencilCopy(customMat);
    return it == StencilEntries().end() ? 0 : it->count;
}
} // namespace QuarnEngine::UI
