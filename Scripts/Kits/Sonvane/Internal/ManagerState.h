#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Sonvane/KitRecords.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using IndexList = scripting::List<int32_t>;

// An occlusion debug list as the manager makes it: empty, with room for 32 objects.
inline scripting::Ref<GameObjectList> NewOcclusionDebugList()
{
    scripting::Ref<GameObjectList> list = GameObjectList::New();
    list->Items().reserve(32);
    return list;
}
using ReceiverMap = scripting::Dictionary<scripting::Ref<scripting::ScriptObject>, scripting::Ref<QuarnEngine::Transform>>;

// The manager's class-wide state: one copy for every manager object, cleared and rebuilt by each
// manager's start-up. Main thread only.
struct ManagerState
{
    scripting::Ref<QuarnEngine::WaitForEndOfFrame> endOfFrame;
    scripting::Ref<ChangeHandler> audioSourcesChanged;
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<SoundGroupRuntimeInfo>>> groups =
        scripting::Dictionary<std::string, scripting::Ref<SoundGroupRuntimeInfo>>::New();
    // Per group: the random pool (next first), the retry candidates and the indexes played since the
    // pool was refilled; all positions in the group's VariationSourceInfo list.
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<IndexList>>> pools = scripting::Dictionary<std::string, scripting::Ref<IndexList>>::New();
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<IndexList>>> retries = scripting::Dictionary<std::string, scripting::Ref<IndexList>>::New();
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<IndexList>>> played = scripting::Dictionary<std::string, scripting::Ref<IndexList>>::New();
    std::vector<scripting::Ref<SoundGroup>> soloedGroups;
    std::vector<scripting::Ref<BusFade>> busFades;
    std::vector<scripting::Ref<GroupFade>> groupFades;
    scripting::Ref<AudioSourceList> audioSourceRegistry = AudioSourceList::New();
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<ReceiverMap>>> receivers =
        scripting::Dictionary<std::string, scripting::Ref<ReceiverMap>>::New();
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<PlaylistController>>> controllersByName =
        scripting::Dictionary<std::string, scripting::Ref<PlaylistController>>::New();
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<PoolRefillTimer>>> refillTimers =
        scripting::Dictionary<std::string, scripting::Ref<PoolRefillTimer>>::New();
    scripting::Ref<GameObjectList> occlusionInRange = NewOcclusionDebugList();
    scripting::Ref<GameObjectList> occlusionOutOfRange = NewOcclusionDebugList();
    scripting::Ref<GameObjectList> occluded = NewOcclusionDebugList();
    scripting::Ref<SonvaneManager> instance;
    scripting::Ref<QuarnEngine::Transform> listenerTransform;
    scripting::Ref<QuarnEngine::WaitForSeconds> shortWait;
    std::string sharedText;
    bool isQuitting = false;
};

ManagerState& State();
// The group dictionary's names in its order.
std::vector<std::string> GroupNamesInOrder();
// The index list of a table for the group, or null.
scripting::Ref<IndexList> IndexListOf(const scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<IndexList>>>& table,
                                      const std::string& name);
} // namespace Sonvane
