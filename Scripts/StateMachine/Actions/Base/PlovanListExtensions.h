#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
class Component;
class Transform;
} // namespace QuarnEngine

namespace Quarn::StateMachine::Actions
{
// Value search in an untyped list, forward and backward over a range; the path of a transform from its
// root; and whether an integer array holds a value. Ranges outside the list raise
// System.ArgumentOutOfRangeException naming the start or the count; a null list raises
// System.NullReferenceException.
class PlovanListExtensions final
{
public:
    PlovanListExtensions() = delete;

    // Null matches null elements only; any other value matches elements equal to it.
    static int32_t IndexOf(System::Collections::IList* list, const scripting::Value& value);
    static int32_t IndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start);
    static int32_t IndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start, int32_t count);
    // Backwards from start over count elements; the highest matching index.
    static int32_t LastIndexOf(System::Collections::IList* list, const scripting::Value& value);
    static int32_t LastIndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start);
    static int32_t LastIndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start, int32_t count);

    // "/Root/Child/...": every name, the root's included, preceded by the separator.
    static std::string TransformPath(const scripting::Ref<QuarnEngine::Transform>& transform);
    static std::string TransformPath(const scripting::Ref<QuarnEngine::Component>& component);
    static bool ContainsInt(const scripting::Ref<scripting::Array<int32_t>>& array, int32_t value);

    static constexpr const char* kPathSeparator = "/";
};
} // namespace Quarn::StateMachine::Actions
