#pragma once
#include "Scripts/Engine/ScriptBehaviour.h"

// The scene's 2D navigation map, as game scripts reach it before the navigation kit is built: a script
// component class under the map's name, in the assembly kFakeTirrow2DAssembly. current answers the map
// the test scripted (HarnessFakes::Navigation2D); GenerateMap records the call and changes nothing.
class Tirrow2D : public QuarnEngine::ScriptBehaviour
{
public:
    // Null without a scripted map or without live fakes.
    static scripting::Ref<Tirrow2D> get_current();
    // Rebuilds the map from its 2D colliders; with includeMaster the map's own boundary takes part.
    void GenerateMap(bool includeMaster);
};

inline constexpr const char* kFakeTirrow2DAssembly = "Navigation.dll";

// Whether the stand-in is the registered Tirrow2D class (it is, until the navigation kit takes its name).
bool FakeTirrow2DRegistered();
