// Receivers of one native class and script arrays of value records for the graphics bindings.
#include "Runtime/Bindings/GraphicsBindingSupport.h"

#include <cstring>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// Once this returns, the caller can cast the reference to the class behind classID. The className
// serves the message alone, so it has to be kept in step with classID by hand.
Object& UnwrapNativeOfClass(scripting::ScriptObject* self, int32_t classID, const char* className)
{
    Object& object = UnwrapNativeObject(self);
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowArgumentException("The object is not a %s", className);
    return object;
}

// The lenient counterpart of UnwrapNativeOfClass: it raises nothing, so a caller cannot tell a
// wrong class from a null argument.
Object* NativeArgumentOfClass(const scripting::ScriptObject* wrapper, int32_t classID)
{
    Object* object = GetWrapperCachedPtr(wrapper);
    return object != nullptr && IsDerivedFrom(object->GetClassID(), classID) ? object : nullptr;
}

void* ScriptValueArrayData(scripting::ScriptObject* array, size_t elementSize, const char* elementName, int32_t& length)
{
    // Set before any test, so the caller's variable is defined on the null return and when the
    // exception is raised.
    length = 0;
    if (array == nullptr)
        return nullptr;
    const scripting::ScriptClass* arrayClass = array->GetClass();
    const scripting::CollectionOps* ops = arrayClass->GetCollectionOps();
    const scripting::ScriptClass* element = arrayClass->GetElementClass();
    // Elements are matched by size, not by class: any 16-byte record passes where 16 bytes are
    // asked for. The elementName is used just for the message.
    if ((arrayClass->GetFlags() & scripting::kClassArray) == 0 || ops == nullptr || element == nullptr ||
        element->GetStorage().size != elementSize)
        ThrowArgumentException("Expected an array of %s, got %s.", elementName, arrayClass->GetFullName().c_str());
    length = ops->count(array);
    // Null means no elements, whether the array was null or empty. Otherwise the pointer leads
    // into the array's own storage, so writes through it change the script array, which must stay
    // alive meanwhile.
    return length == 0 ? nullptr : ops->elementAddress(array, 0);
}

scripting::Ref<scripting::ScriptObject> NewScriptValueArray(const scripting::ScriptClass* elementClass, size_t elementSize,
                                                           const void* data, int32_t count)
{
    scripting::Ref<scripting::ScriptObject> array = NewManagedArray(elementClass, elementSize, count);
    // An empty array has no element 0 to address, so it is returned before the copy, as is the
    // null of a failed creation.
    if (!array || count == 0)
        return array;
    void* target = ManagedArrayElementAddress(array.Get(), 0, elementSize);
    // The copy is bytewise, so elements must be plain values without references: three 12-byte
    // vectors are one block of 36 bytes.
    if (data != nullptr)
        std::memcpy(target, data, elementSize * static_cast<size_t>(count));
    else
        std::memset(target, 0, elementSize * static_cast<size_t>(count));
    return array;
}

// The returned pointers hold no references, so the array must keep its elements alive while they
// are used.
std::vector<scripting::ScriptObject*> ScriptObjectArrayElements(scripting::ScriptObject* array)
{
    std::vector<scripting::ScriptObject*> elements;
    if (array == nullptr)
        return elements;
    const scripting::ScriptClass* arrayClass = array->GetClass();
    const scripting::CollectionOps* ops = arrayClass->GetCollectionOps();
    // The elements are read one by one through get, so its presence is tested too, which the block
    // access above does not need.
    if (!arrayClass->IsArray() || ops == nullptr || ops->get == nullptr)
        ThrowArgumentException("Expected an array of objects, got %s.", arrayClass->GetFullName().c_str());
    const int32_t length = ops->count(array);
    elements.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        elements.push_back(ops->get(array, i).GetObject());
    return elements;
}

scripting::Ref<scripting::ScriptObject> NewEngineObjectArray(int32_t classID, const std::vector<Object*>& objects)
{
    const ScriptingManager* manager = GetScriptingManager();
    // Without a manager the class is null and is passed on as such; the test after the creation
    // handles the outcome.
    const scripting::ScriptClass* elementClass = manager != nullptr ? manager->ClassForClassID(classID) : nullptr;
    scripting::Ref<scripting::ScriptObject> array = NewManagedArray(elementClass, sizeof(void*), static_cast<int32_t>(objects.size()));
    if (!array)
        return array;
    // A slot without a wrapper is skipped, not closed up, so positions match the input: for a,
    // null, b the slots 0 and 2 are set.
    for (size_t i = 0; i < objects.size(); ++i)
        if (scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(objects[i]))
            ManagedArraySetRef(array.Get(), static_cast<int32_t>(i), wrapper);
    return array;
}
