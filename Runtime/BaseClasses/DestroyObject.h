#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Component;
class GameObject;
class Object;

// Destroys an object now, under the rules for components and game objects; refusals are reported as
// errors and leave the object as it was. Null does nothing. skipRemovalRule leaves out the check
// that no other component depends on a destroyed component.
void DestroyObjectChecked(Object* object, bool skipRemovalRule);
// Whether the component may be taken off its game object; when not, errorText says why (empty when
// the component is not in its game object's list).
bool ValidateComponentRemoval(Component& component, std::string& errorText);
// Destroys a game object with all its components and descendants: unregistered now, freed on the
// batch-deletion thread.
void DestroyGameObjectHierarchy(GameObject& gameObject);

// The classes that must be present while a component of the class is; by default the component rules.
using ComponentRequirementQuery = void (*)(int32_t classID, std::vector<int32_t>& required);
// Replaces the component rules' required classes (tests); null goes back to the rules.
void SetComponentRequirementQuery(ComponentRequirementQuery query);
