#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Behaviour;
class Component;
class GameObject;
class Object;
struct MessageDefinition;
struct MessagePayload;

// Searches over the live game objects and their components, and readable names for objects. Main
// thread.

// The earliest-activated active game object with the tag; tag 0 never matches.
GameObject* FindGameObjectWithTag(uint16_t tag);
// Every active game object with the tag, earliest-activated first.
void FindGameObjectsWithTag(uint16_t tag, std::vector<GameObject*>& result);
// The first enabled camera (exactly class Camera) on an active game object tagged "MainCamera".
Behaviour* FindMainCameraByTag();

// Components derived from classID on the game object and its descendants, depth first, parent before
// children; game objects not active in the hierarchy contribute nothing unless includeInactive.
void CollectComponentsInHierarchy(GameObject& gameObject, bool includeInactive, int32_t classID,
                                  std::vector<Component*>& result);
// The same with the exact class and without the activity test.
void CollectComponentsInHierarchyExact(GameObject& gameObject, int32_t classID, std::vector<Component*>& result);
// The first component of exactly classID on the game object or one of its ancestors.
Component* FindComponentInAncestorsExact(GameObject& gameObject, int32_t classID);
// For ScriptBehaviour: the first script component whose wrapper is of the script's class (or derived);
// for other classes the first component derived from classID.
Component* FindComponentOfClassOrScript(GameObject& gameObject, int32_t classID, const Object* script);

// "Name (QuarnEngine.ClassName)", with a script component's script class in place of the class; "null"
// for null.
std::string DescribeObject(const Object* object);
// The names from the root down to the object's game object, joined by "/"; empty for objects that are
// neither game objects nor components.
std::string GetHierarchyPath(const Object* object);
// The path in the words used by messages, or empty when there is none.
std::string DescribeHierarchyPath(const Object* object);

// The tag number of a tag name given by script code. Raises the script null-reference exception for a
// null name and the engine's exception for an unknown one.
uint16_t TagFromScriptString(const char* name);

// Delivers the message to every game object active in the hierarchy when the call starts, in
// ascending instance-ID order, skipping those destroyed or deactivated meanwhile.
void SendMessageToAllActiveGameObjects(const MessageDefinition& message, MessagePayload& data);
// Delivers the engine message to every game object, active or not, that still exists when its turn
// comes.
void SendMessageToEveryone(const MessageDefinition& message, MessagePayload& data);
