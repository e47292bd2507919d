#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
class ScriptClass;
}

// Natives of the script API's wrappers that the engine registers only with later work (keeping
// objects across level loads, resources, text assets, scriptable objects, the 3D body's move), registered by the tests
// in their place so that the wrappers can be shown to reach them. They record what they were given.
struct LaterNativesRecord
{
    std::vector<scripting::ScriptObject*> keptAcrossLoads;
    std::vector<std::string> loadedPaths;
    std::vector<const scripting::ScriptClass*> loadedTypes;
    std::vector<scripting::ScriptObject*> unloaded;
    std::vector<scripting::ScriptObject*> createdScriptableObjects;
    std::vector<std::string> createdByName;
    // What Load answers, and what LoadAll and FindObjectsOfTypeAll answer (an array of any class).
    scripting::Ref<scripting::ScriptObject> loadResult;
    scripting::Ref<scripting::ScriptObject> arrayResult;
    std::string text;
    std::vector<scripting::ScriptObject*> movedBodies;
};

// Registers the stand-in natives (replacing any registered under their names) and clears the record.
void RegisterLaterNativesForTests();
LaterNativesRecord& LaterNatives();
