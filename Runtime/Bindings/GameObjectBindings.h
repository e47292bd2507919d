#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

// Signatures of the native implementations behind QuarnEngine.Component and QuarnEngine.GameObject.
// The receiver comes first; a System.Type arrives as the runtime's type object (a Value), a message
// argument as a Value, a string that may be null as UTF-8 text (null for a null string). Components and
// game objects come back as their wrappers, null for none.
namespace gameobject_bindings
{
using Wrapper = scripting::ScriptObject*;
using ObjectRef = scripting::Ref<scripting::ScriptObject>;

using GetWrapper = Wrapper (*)(Wrapper self);
using GetBool = int32_t (*)(Wrapper self);
using SetBool = void (*)(Wrapper self, int32_t value);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
// The fast lookup writes its single result into the caller's slot, which the caller owns.
using GetComponentFastPathFn = void (*)(Wrapper self, const scripting::Value& type, scripting::Ref<scripting::ScriptObject>& result);
using GetComponentsForList = void (*)(Wrapper self, const scripting::Value& type, Wrapper list);
using SendMessageFn = void (*)(Wrapper self, const char* methodName, const scripting::Value& value, int32_t options);
using CreatePrimitiveFn = Wrapper (*)(int32_t primitiveType);
using GetComponentFn = ObjectRef (*)(Wrapper self, const scripting::Value& type);
using GetComponentByName = Wrapper (*)(Wrapper self, const char* name);
using GetComponentsInternal = ObjectRef (*)(Wrapper self, const scripting::Value& type, int32_t typedResult, int32_t searchHierarchy,
                                           int32_t includeInactive, int32_t towardsParents, Wrapper list);
using GetTagFn = std::string (*)(Wrapper self);
using SetTagFn = void (*)(Wrapper self, const char* tag);
using CompareTagFn = int32_t (*)(Wrapper self, const char* tag);
using FindWithTag = Wrapper (*)(const char* tag);
using FindAllWithTag = ObjectRef (*)(const char* tag);
using AddComponentWithTypeFn = Wrapper (*)(Wrapper self, const scripting::Value& type);
using CreateGameObjectFn = void (*)(Wrapper self, const char* name);
using FindByPath = Wrapper (*)(const char* path);
} // namespace gameobject_bindings
