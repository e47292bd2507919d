// The split driver: islands of solid pixels become destructibles of their own, clones of this object
// made without a copy of its image, each cut down to its piece.
#include <algorithm>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KIslandFinder.h"
#include "Scripts/Kits/Skarvik/K2KSplitGroup.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"

namespace Skarvik
{
namespace
{
// The parts a try-operation hands to Split.
const scripting::Ref<K2KSplitGroupList>& SplitPartList()
{
    static const scripting::Ref<K2KSplitGroupList> s_Parts = K2KSplitGroupList::New();
    return s_Parts;
}

void SplitAddParts(int32_t minPixels, bool border)
{
    const scripting::Ref<K2KIslandList>& islands = K2KIslandFinder::Islands();
    const scripting::Ref<K2KSplitGroupList>& parts = SplitPartList();
    for (int32_t i = islands->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<K2KIsland> island = islands->Get(i);
        if (island->Pixels->Count() > minPixels)
            parts->Add(island->ToSplitGroup(border, true));
    }
}

// The part groups (and the remainder) back into the group pool.
void SplitReturnParts(const scripting::Ref<K2KSplitGroup>& remainder)
{
    const scripting::Ref<K2KSplitGroupList>& parts = SplitPartList();
    for (const scripting::Ref<K2KSplitGroup>& part : parts->Items())
        K2KSplitGroup::AllGroups()->Add(part);
    parts->Clear();
    K2KSplitGroup::ClearSplitGroups(remainder);
}
} // namespace

bool K2KDestructible::TrySplit()
{
    if (IsSplitting)
        return false;
    if (!get_AlphaIsValid())
        throw System::InvalidOperationException(K2KTexts::kInvalidAlpha);
    K2KIslandFinder::FindIslands(alphaData, alphaWidth, alphaHeight);
    if (K2KIslandFinder::Islands()->Count() < 2)
    {
        K2KIslandFinder::ClearIslands(nullptr);
        return false;
    }
    SplitPartList()->Clear();
    SplitAddParts(SplitMinPixels, SplitBorder);
    // Islands too small to become objects split nothing: the edit is then an ordinary modification,
    // whose event the colliders and listeners still need.
    if (SplitPartList()->Count() == 0)
    {
        K2KIslandFinder::ClearIslands(nullptr);
        return false;
    }
    Split(nullptr, SplitPartList());
    SplitReturnParts(nullptr);
    return true;
}

bool K2KDestructible::TrySplitLocal(K2KRect rect)
{
    if (IsSplitting)
        return false;
    if (!get_AlphaIsValid())
        throw System::InvalidOperationException(K2KTexts::kInvalidAlpha);
    K2KRect search = rect;
    search.Expand(LocalSplitRange);
    search = K2KRect::Clamp(K2KRect(0, alphaWidth, 0, alphaHeight), search);
    if (search.get_SizeX() <= 0 || search.get_SizeY() <= 0)
        throw System::ArgumentOutOfRangeException(K2KTexts::kEmptySplitSearch);
    const scripting::Ref<K2KIsland> border = K2KIslandFinder::FindIslandsInRect(alphaData, alphaWidth, alphaHeight, search);
    if (K2KIslandFinder::Islands()->Count() == 0)
    {
        K2KIslandFinder::ClearIslands(border);
        return false;
    }
    scripting::Ref<K2KSplitGroup> remainder;
    if (border)
    {
        remainder = border->ToSplitGroup(false, false);
        remainder->Rect = search;
    }
    SplitPartList()->Clear();
    SplitAddParts(SplitMinPixels, SplitBorder);
    if (SplitPartList()->Count() == 0)
    {
        K2KSplitGroup::ClearSplitGroups(remainder);
        K2KIslandFinder::ClearIslands(border);
        return false;
    }
    Split(remainder, SplitPartList());
    SplitReturnParts(remainder);
    K2KIslandFinder::ClearIslands(border);
    return true;
}

void K2KDestructible::Split(const scripting::Ref<K2KSplitGroup>& remainder, const scripting::Ref<K2KSplitGroupList>& parts)
{
    if (!parts || parts->Count() == 0)
        return;
    scripting::Ref<K2KByteArray> saved = alphaData;
    const int32_t w = alphaWidth;
    const int32_t h = alphaHeight;
    // A listener that throws ends the split where it is, and the flags, the results and the image are
    // put back on the way out. Left as they were, IsSplitting would stay set, so that this object
    // never split again, and a failure after the image was set aside would leave the object without
    // its image (its alpha lost).
    struct SplitScope
    {
        K2KDestructible& self;
        scripting::Ref<K2KByteArray>& saved;
        ~SplitScope()
        {
            self.IsSplitting = false;
            self.IsOnStartSplit = false;
            SplitResults()->Clear();
            if (!self.alphaData && saved)
                self.alphaData = saved;
        }
    } scope{*this, saved};

    IsSplitting = true;
    SplitResults()->Clear();
    IsOnStartSplit = true;
    if (OnStartSplit)
        OnStartSplit->Invoke();
    IsOnStartSplit = false;

    std::vector<scripting::Ref<K2KSplitGroup>>& ordered = parts->Items();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const scripting::Ref<K2KSplitGroup>& a, const scripting::Ref<K2KSplitGroup>& b) {
                         return a->Pixels->Count() > b->Pixels->Count();
                     });
    // Clones are made without a copy of the image.
    alphaData = nullptr;
    const scripting::Ref<QuarnEngine::GameObject> source = get_gameObject();
    const scripting::Ref<QuarnEngine::Transform> sourceTransform = get_transform();
    for (int32_t i = parts->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<K2KSplitGroup> part = parts->Get(i);
        scripting::Ref<K2KDestructible> target;
        if (!remainder && i == 0)
            target = scripting::Ref<K2KDestructible>(this);
        else
        {
            target = QuarnEngine::Object::Instantiate(scripting::Ref<K2KDestructible>(this));
            const scripting::Ref<QuarnEngine::GameObject> clone = target->get_gameObject();
            clone->set_name(source->get_name());
            clone->set_tag(source->get_tag());
            clone->set_layer(source->get_layer());
            const scripting::Ref<QuarnEngine::Transform> cloneTransform = clone->get_transform();
            cloneTransform->SetParent(sourceTransform->get_parent(), false);
            cloneTransform->set_localPosition(sourceTransform->get_localPosition());
            cloneTransform->set_localRotation(sourceTransform->get_localRotation());
            cloneTransform->set_localScale(sourceTransform->get_localScale());
        }
        part->BuildData();
        part->MultiplyAlpha(saved, w, h);
        target->SubsetAlphaWith(part->Data, part->Rect, -1);
        SplitResults()->Add(target);
    }
    if (remainder)
    {
        remainder->BuildData();
        remainder->MultiplyAlpha(saved, w, h);
        alphaData = saved;
        PasteAlpha(remainder->Data, remainder->Rect);
        SplitResults()->Add(scripting::Ref<K2KDestructible>(this));
    }
    if (OnEndSplit)
        OnEndSplit->Invoke(SplitResults());
}
} // namespace Skarvik
