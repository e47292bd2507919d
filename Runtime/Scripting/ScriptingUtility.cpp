#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/Utilities/UnicodeConversion.h"

scripting::Value NewManagedString(const char* text)
{
    return scripting::Value(std::string_view(text != nullptr ? text : ""));
}

scripting::Value NewManagedStringN(const char* bytes, size_t length)
{
    if (bytes == nullptr)
        return scripting::Value(std::string_view());
    return scripting::Value(std::string_view(bytes, length));
}

std::string ManagedStringToUtf8(const scripting::Value& managedString)
{
    if (managedString.IsNull())
        return std::string();
    return managedString.GetString();
}

std::string ManagedStringToUtf8(std::u16string_view units)
{
    if (units.empty())
        return std::string();
    // Four bytes per unit covers every sequence a unit or a pair can produce.
    std::string buffer(units.size() * 4, '\0');
    int32_t byteCount = 0;
    ConvertUTF16ToUTF8(reinterpret_cast<const uint16_t*>(units.data()), static_cast<int32_t>(units.size()), buffer.data(), &byteCount);
    buffer.resize(static_cast<size_t>(byteCount));
    return buffer;
}

scripting::Ref<scripting::ScriptObject> NewManagedArray(ScriptingClassPtr elementClass, size_t, int32_t length)
{
    if (elementClass == nullptr || length < 0)
        return nullptr;
    const scripting::ScriptClass* arrayClass = elementClass->GetArrayClass();
    if (arrayClass == nullptr || arrayClass->GetCollectionOps() == nullptr || arrayClass->GetCollectionOps()->createArray == nullptr)
        return nullptr;
    return arrayClass->GetCollectionOps()->createArray(length);
}

namespace
{
const scripting::CollectionOps* ArrayOps(const scripting::ScriptObject* array)
{
    if (array == nullptr)
        return nullptr;
    const scripting::ScriptClass* arrayClass = array->GetClass();
    if (!arrayClass->IsArray())
        return nullptr;
    return arrayClass->GetCollectionOps();
}
}

int32_t GetScriptingArrayLength(const scripting::ScriptObject* array)
{
    const scripting::CollectionOps* ops = ArrayOps(array);
    return ops != nullptr ? ops->count(array) : 0;
}

void* ManagedArrayElementAddress(scripting::ScriptObject* array, int32_t index, size_t)
{
    const scripting::CollectionOps* ops = ArrayOps(array);
    if (ops == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return ops->elementAddress(array, index);
}

void ManagedArraySetRef(scripting::ScriptObject* array, int32_t index, scripting::ScriptObject* object)
{
    const scripting::CollectionOps* ops = ArrayOps(array);
    if (ops == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    ops->set(array, index, scripting::Value(object));
}

scripting::Ref<scripting::ScriptObject> NewManagedObject(ScriptingClassPtr scriptClass)
{
    if (scriptClass == nullptr || scriptClass->IsValueType())
        return nullptr;
    try
    {
        return scriptClass->CreateObject();
    }
    catch (...)
    {
        return nullptr;
    }
}

void RunDefaultConstructor(scripting::ScriptObject*) {}

ScriptingClassPtr ManagedObjectClass(const scripting::ScriptObject* object)
{
    return object != nullptr ? object->GetClass() : nullptr;
}

const char* ManagedClassName(ScriptingClassPtr scriptClass)
{
    return scriptClass != nullptr ? scriptClass->GetName().c_str() : "";
}

ScriptingTypePtr ManagedClassType(ScriptingClassPtr scriptClass) { return scriptClass; }
ScriptingClassPtr ManagedClassFromType(ScriptingTypePtr type) { return type; }

ScriptingClassPtr ManagedClassFromTypeObject(const scripting::Value& typeObject)
{
    if (typeObject.IsNull())
        return nullptr;
    return typeObject.GetType();
}

bool ManagedClassIsEnum(ScriptingClassPtr scriptClass) { return scriptClass != nullptr && scriptClass->IsEnum(); }

bool ManagedClassIsSubclassOf(ScriptingClassPtr scriptClass, ScriptingClassPtr other)
{
    return scriptClass != nullptr && other != nullptr && scriptClass->IsSubclassOf(other, true);
}

size_t ManagedClassValueSize(ScriptingClassPtr scriptClass)
{
    return scriptClass != nullptr ? scriptClass->GetValueSize() : 0;
}

ScriptingTypePtr ManagedFieldType(ScriptingFieldPtr field) { return field != nullptr ? field->GetType() : nullptr; }
int ManagedTypeKind(ScriptingTypePtr type) { return type != nullptr ? type->GetElementKind() : scripting::kElementEnd; }

ScriptingMethodPtr FindMethod(ScriptingClassPtr scriptClass, std::string_view name, int parameterCount, int searchFlags)
{
    if (scriptClass == nullptr)
        return nullptr;
    return scriptClass->FindMethod(name, parameterCount, searchFlags);
}

ScriptingMethodPtr FindMethodByName(ScriptingClassPtr scriptClass, std::string_view name)
{
    return FindMethod(scriptClass, name, -1, 0);
}

void GetClassMethods(ScriptingClassPtr scriptClass, std::vector<ScriptingMethodPtr>& methods)
{
    if (scriptClass != nullptr)
        methods.insert(methods.end(), scriptClass->GetDeclaredMethods().begin(), scriptClass->GetDeclaredMethods().end());
}

void GetClassFields(ScriptingClassPtr scriptClass, std::vector<ScriptingFieldPtr>& fields)
{
    if (scriptClass != nullptr)
        fields.insert(fields.end(), scriptClass->GetDeclaredFields().begin(), scriptClass->GetDeclaredFields().end());
}

bool IsGenericList(ScriptingClassPtr scriptClass)
{
    return scriptClass != nullptr && scriptClass->IsGenericInstance() &&
           scriptClass->GetGenericDefinitionName() == "System.Collections.Generic.List`1";
}

ScriptingFieldPtr GetListItemsField(ScriptingClassPtr scriptClass)
{
    if (!IsGenericList(scriptClass) || scriptClass->GetDeclaredFields().size() < 2)
        return nullptr;
    return scriptClass->GetDeclaredFields()[1];
}

bool IsPublicField(uint32_t fieldFlags) { return (fieldFlags & 0xF) == 6; }

std::string FormatUnsupportedEnumMessage(ScriptingFieldPtr field)
{
    if (field == nullptr)
        return std::string();
    const char* typeName = field->GetType() != nullptr ? field->GetType()->GetName().c_str() : "";
    const char* className = field->GetDeclaringClass() != nullptr ? field->GetDeclaringClass()->GetName().c_str() : "";
    return "Unsupported enum type '" + std::string(typeName) + "' used for field '" + field->GetName() + "' in class '" + className + "'";
}
