#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define NAVIGATION_MAP_REFRESHER_FIELDS(FIELD)

// Rebuilds the scene's 2D navigation map on start, its master boundary included. The map is reached by
// its class name through the script registry, as the navigation kit registers it, so this library does
// not link the kit. A scene without a map gets a warning and nothing else.
class NavigationMapRefresher final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(NavigationMapRefresher, NAVIGATION_MAP_REFRESHER_FIELDS);
    static constexpr bool kRegenerateMaster = true;
    static constexpr const char* kMapClassName = "Tirrow2D";
    static constexpr const char* kNoMapWarning = "NavigationMapRefresher: the scene has no navigation map to regenerate";

    NavigationMapRefresher() = default;
    ~NavigationMapRefresher() override;

    void Start();
};
} // namespace Quarn::Game
