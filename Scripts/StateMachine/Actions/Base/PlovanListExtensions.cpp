/*
 * Searches untyped lists in both directions, builds transform paths and scans integer arrays. The
 * short search overloads only work out a range and pass it to the overload with start and count,
 * which checks the range and runs the loop. Both directions compare elements through the same
 * null-aware test and return -1 when nothing matches.
 */
#include "Scripts/StateMachine/Actions/Base/PlovanListExtensions.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Gives the searches a reference to work with, so a null list raises before anything is called on
// it.
System::Collections::IList& ListExtensionsRequire(System::Collections::IList* list)
{
    if (list == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *list;
}

bool ListExtensionsMatches(const scripting::Value& element, const scripting::Value& value)
{
    // Null is settled first, so Equals runs only when both sides hold something.
    if (value.IsNull())
        return element.IsNull();
    return !element.IsNull() && element.Equals(value);
}
} // namespace

int32_t PlovanListExtensions::IndexOf(System::Collections::IList* list, const scripting::Value& value)
{
    return IndexOf(list, value, 0, ListExtensionsRequire(list).get_Count());
}

int32_t PlovanListExtensions::IndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start)
{
    const int32_t count = ListExtensionsRequire(list).get_Count();
    // On an empty list this is the check that raises for a start of 1, since the full overload
    // returns -1 there before looking at the range.
    if (start > count)
        throw System::ArgumentOutOfRangeException("start");
    return IndexOf(list, value, start, count - start);
}

int32_t PlovanListExtensions::IndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start, int32_t count)
{
    System::Collections::IList& items = ListExtensionsRequire(list);
    const int32_t size = items.get_Count();
    if (size == 0)
        return -1;
    if (start < 0 || start >= size)
        throw System::ArgumentOutOfRangeException("start");
    // Comparing with size - count avoids overflow in start + count. With size 5 and start 3, a
    // count of 2 passes (3 > 3 is false) and a count of 3 raises (3 > 2).
    if (count < 0 || start > size - count)
        throw System::ArgumentOutOfRangeException("count");
    for (int32_t i = start; i < start + count; ++i)
        if (ListExtensionsMatches(items.get_Item(i), value))
            return i;
    return -1;
}

int32_t PlovanListExtensions::LastIndexOf(System::Collections::IList* list, const scripting::Value& value)
{
    const int32_t count = ListExtensionsRequire(list).get_Count();
    // An empty list gives start -1 and count 0, which the full overload answers with -1 before its
    // range checks.
    return LastIndexOf(list, value, count - 1, count);
}

int32_t PlovanListExtensions::LastIndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start)
{
    // From start down to index 0 there are start + 1 elements.
    return LastIndexOf(list, value, start, start + 1);
}

int32_t PlovanListExtensions::LastIndexOf(System::Collections::IList* list, const scripting::Value& value, int32_t start, int32_t count)
{
    System::Collections::IList& items = ListExtensionsRequire(list);
    const int32_t size = items.get_Count();
    if (size == 0)
        return -1;
    if (start < 0 || start >= size)
        throw System::ArgumentOutOfRangeException("start");
    if (count < 0 || count > start + 1)
        throw System::ArgumentOutOfRangeException("count");
    // With start 4 and count 5 the loop ends at i = -1, so index 0 is the last one tested.
    for (int32_t i = start; i > start - count; --i)
        if (ListExtensionsMatches(items.get_Item(i), value))
            return i;
    return -1;
}

std::string PlovanListExtensions::TransformPath(const scripting::Ref<QuarnEngine::Transform>& transform)
{
    if (!transform)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Names are put in front while climbing: "/Child" first, then "/Root/Child".
    std::string path;
    // Climbs instead of recursing, so a deep hierarchy cannot exhaust the stack.
    for (scripting::Ref<QuarnEngine::Transform> step = transform; QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(step));
         step = step->get_parent())
        path.insert(0, kPathSeparator + step->get_name());
    return path;
}

std::string PlovanListExtensions::TransformPath(const scripting::Ref<QuarnEngine::Component>& component)
{
    if (!component)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return TransformPath(component->get_transform());
}

bool PlovanListExtensions::ContainsInt(const scripting::Ref<scripting::Array<int32_t>>& array, int32_t value)
{
    // Unlike a null list, a null array is no error; it simply holds nothing.
    if (!array)
        return false;
    for (int32_t i = 0; i < array->Length(); ++i)
        if ((*array)[i] == value)
            return true;
    return false;
}
} // namespace Quarn::StateMachine::Actions
