#pragma once
#include <cstdint>

class Component;
class GameObject;
class Object;

// The component a binding of the ClassID names on the game object: for ClassID 114 the script component
// whose instance is of the script's class (or derived), null without a script; for any other ClassID the
// first component deriving from it.
Component* FindBindingComponent(GameObject& gameObject, int32_t classID, Object* script);
