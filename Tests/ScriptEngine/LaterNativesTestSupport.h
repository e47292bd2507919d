#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Graphics.h"
// The drawing records hold their texture and material by reference: copying them needs both classes.
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Texture.h"

namespace scripting
{
class ScriptClass;
}

// Natives of the script API's wrappers that the engine registers only with later work (keeping
// objects across level loads, resources, text assets, scriptable objects, texture drawing and blits),
// registered by the tests in their place so that the wrappers can be shown to
// reach them. They record what they were given.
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
    // Copies of what Graphics.DrawTexture handed over, and every blit (material null and pass -1 for the
    // plain form).
    std::vector<QuarnEngine::InternalDrawTextureArguments> drawnTextures;
    struct Blit
    {
        scripting::ScriptObject* source;
        scripting::ScriptObject* dest;
        scripting::ScriptObject* mat;
        int32_t pass;
        bool setRT;
    };
    std::vector<Blit> blits;
};

// Registers the stand-in natives (replacing any registered under their names) and clears the record.
void RegisterLaterNativesForTests();
LaterNativesRecord& LaterNatives();
