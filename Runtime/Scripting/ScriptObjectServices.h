#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

class GameObject;
class Object;
class ScriptBehaviour;

// The native operations behind the script API's object services. Main thread only.

// Resolves the ID (nothing when there is no object); with a delay of 0 or less the object's behaviours
// stop at once (a game object's own and its direct children's); the object goes when the delay passed.
void DestroyFromScript(int32_t instanceID, float delay);
void DestroyImmediateFromScript(Object* object);
// Deletes the object without touching its persistent identity: an object read from a file is loaded
// again by the next reference to it. Nothing for null.
void UnloadAssetFromScript(Object* object);

// Scriptable objects: script components of no game object. Each creator answers the new object's
// script instance, or null (leaving nothing behind).
// The class is not checked against ScriptableObject; null for a null type.
scripting::ScriptObject* CreateScriptableObjectFromType(const scripting::Value& type);
// The script of that class name must be a scriptable-object script with a compiled class; else an error.
scripting::ScriptObject* CreateScriptableObjectFromName(const std::string& className);
// The script constructor of ScriptableObject: an object made with `new` gets its native object here,
// with a warning; one made by the creators above already has one.
void CreateNativeForScriptableObject(scripting::ScriptObject* self);

enum FindObjectsMode : int32_t
{
    kFindObjectsLiveInScene = 1, // visible live objects of active game objects, and scriptable objects
    kFindObjectsAll = 2,         // every live object, hidden and persistent ones included
};
// The wrappers of the live objects of the type, ascending by instance ID, in a new array of the type;
// null with an error for a type that is missing or not an engine object type.
scripting::Ref<scripting::ScriptObject> FindAllObjectsOfType(const scripting::Value& type, int32_t mode);
// A native component class name: the first component of that class or a derived one. Otherwise a script
// class name: the first script component whose class is it or derives from it. Null when none.
scripting::ScriptObject* FindComponentByName(GameObject& gameObject, const std::string& name);
// Disables every Behaviour of the game object and of the game objects of its direct children.
void DisableBehavioursOf(GameObject& gameObject);

// Calls the named method on every script component of the game object (its instance's class and bases),
// with the argument when given; a method returning an enumerator starts a coroutine. False when the game
// object is inactive or nothing received it.
bool SendMessageToScripts(GameObject& gameObject, const std::string& methodName, const scripting::Value* argument);
// The same on the game object, then on each ancestor's, nearest first.
bool SendMessageUpwardsToScripts(GameObject& gameObject, const std::string& methodName, const scripting::Value* argument);
// The same on the game object, then down through its children (a snapshot of each level).
bool BroadcastMessageToScripts(GameObject& gameObject, const std::string& methodName, const scripting::Value* argument);

// Schedules the parameterless method by name after the delay, then every `repeatRate` seconds (0: once).
// A rate that is neither 0 nor above 0.00001 raises QuarnEngine.QuarnException and schedules nothing.
void InvokeRepeatingByName(ScriptBehaviour* behaviour, const std::string& methodName, float delay, float repeatRate);
// Cancels every pending call of the behaviour to the method of exactly this name.
void CancelInvokeByName(ScriptBehaviour* behaviour, const std::string& methodName);
