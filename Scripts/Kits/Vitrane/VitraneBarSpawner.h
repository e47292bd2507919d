#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Vitrane/VitraneObjectFinder.h"

namespace VitraneToolkit
{
#define VITRANE_BAR_SPAWNER_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<QuarnEngine::Component>, barPrefab, )                                                  \
    FIELD(public, scripting::Ref<QuarnEngine::Component>, attachPoint, )                                                \
    FIELD(public, scripting::Ref<VitraneObjectFinder>, parentFinder, VitraneBarSpawner::DefaultParentFinder())          \
    FIELD(public, scripting::Ref<VitraneObjectFinder>, cameraFinder, VitraneBarSpawner::DefaultCameraFinder())          \
    FIELD(public, bool, findCameraEveryFrame, false)                                                                    \
    FIELD(public, bool, useNetwork, false)                                                                              \
    FIELD(public, int32_t, networkGroup, 0)                                                                             \
    FIELD(private, scripting::Ref<QuarnEngine::Component>, spawnedBar, )

// Makes its owner's bar from a prefab the first time it is enabled: the copy goes under the object the
// parent finder names (keeping its world placement) and follows the attach point's object through a
// VitraneFollowObject. The bar shows while the spawner is enabled, hides while it is disabled, and goes
// with the spawner. With useNetwork the bar is made and destroyed through the legacy network layer
// (QuarnEngine::Network), which reports for itself when it cannot (not connected, no network view).
class VitraneBarSpawner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneBarSpawner, VITRANE_BAR_SPAWNER_FIELDS);
    static constexpr const char* kDefaultParentName = "Canvas";

    VitraneBarSpawner();
    ~VitraneBarSpawner() override;

    static scripting::Ref<VitraneObjectFinder> DefaultParentFinder();
    static scripting::Ref<VitraneObjectFinder> DefaultCameraFinder();

    // A new bar from the prefab, placed under the parent and set up to follow the attach point; null
    // when nothing was made (the network case).
    static scripting::Ref<QuarnEngine::Component> Spawn(const scripting::Ref<QuarnEngine::Component>& owner,
                                                        const scripting::Ref<QuarnEngine::Component>& prefab,
                                                        const scripting::Ref<VitraneObjectFinder>& parentFinder,
                                                        const scripting::Ref<VitraneObjectFinder>& cameraFinder,
                                                        const scripting::Ref<QuarnEngine::Component>& attachPoint, bool network, int32_t group,
                                                        bool findCameraEveryFrame);
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    const scripting::Ref<QuarnEngine::Component>& get_spawnedBar() const { return spawnedBar; }
};
} // namespace VitraneToolkit
