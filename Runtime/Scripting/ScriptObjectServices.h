#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Value.h"

class GameObject;
class Object;
class ScriptBehaviour;

// The native operations behind the script API's object services. Main thread only.

// Resolves the ID (nothing when there is no object); with a delay of 0 or less the object's behaviours
// stop at once (a game object's own and its direct children's); the object goes when the delay passed.
void DestroyFromScript(int32_t instanceID, float delay);
void DestroyImmediateFromScript(Object* object);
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
