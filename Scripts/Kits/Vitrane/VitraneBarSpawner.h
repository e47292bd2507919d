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
// with the spawner. The legacy network layer is not in this program: asked to instantiate or destroy
// through it, the spawner logs one error and makes (or destroys) nothing, rather than a local copy.
class VitraneBarSpawner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneBarSpawner, VITRANE_BAR_SPAWNER_FIELDS);
    static constexpr const char* kDefaultParentName = "Canvas";
    static constexpr const char* kNoNetworkInstantiate =
        "The bar spawner was asked to instantiate its bar through the legacy network layer, which this program does not have: no bar is made";
    static constexpr const char* kNoNetworkDestroy =
        "The bar spawner was asked to destroy its bar through the legacy network layer, which this program does not have: the bar stays";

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
    // The legacy network layer's instantiate and destroy: not in this program, so each logs its error
    // and does nothing.
    static scripting::Ref<QuarnEngine::Object> NetworkInstantiate(const scripting::Ref<QuarnEngine::Object>& prefab, QuarnEngine::Vector3 position,
                                                                  QuarnEngine::Quaternion rotation, int32_t group);
    static void NetworkDestroy(const scripting::Ref<QuarnEngine::GameObject>& object);

    void OnEnable();
    void OnDisable();
    void OnDestroy();
    const scripting::Ref<QuarnEngine::Component>& get_spawnedBar() const { return spawnedBar; }
};
} // namespace VitraneToolkit
