/*
 * Finds the component a binding addresses: by class ID alone, except for script behaviours, where
 * the script's class is needed as well and is null when the object is no ScriptAsset.
 */
#include "Runtime/Animation/Internal/BindingComponent.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

Component* FindBindingComponent(GameObject& gameObject, int32_t classID, Object* script)
{
    if (classID != ClassIDs::ScriptBehaviour)
        return gameObject.FindComponentOfClass(classID);
    auto* asset = dynamic_cast<ScriptAsset*>(script);
    return FindScriptBehaviourOfClass(gameObject, asset != nullptr ? asset->GetClass() : nullptr);
}
