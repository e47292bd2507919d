#include "Runtime/Serialize/TypeConverter.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/Serialize/TypeTreeReader.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
struct ConverterRegistry
{
    Mutex mutex;
    std::map<std::pair<std::string, std::string>, TypeConverter> converters;
    RenamedFieldTable renamedFields;
};

LabelledStatic<ConverterRegistry> g_Registry(kMemSerialization, "Serialize", "TypeConverters", kCreateOnFirstUse);

ConverterRegistry& Registry() { return g_Registry.GetOrCreate(); }

// Reads the stored value (of the stored type's width) at the reader's current field and assigns it
// with the ordinary conversion of the two types; any non-zero value becomes true for bool.
template<class Stored, class Expected>
bool ConvertPrimitive(void* destination, TypeTreeReader& reader)
{
    Stored value = reader.ReadStoredValue<Stored>();
    if constexpr (std::is_same_v<Expected, bool>)
        *static_cast<bool*>(destination) = value != Stored(0);
    else
        *static_cast<Expected*>(destination) = static_cast<Expected>(value);
    return true;
}

template<class T>
struct Named
{
    using Type = T;
    const char* name;
};

template<class Stored, class... Expected>
void RegisterFrom(const char* storedName, const Named<Expected>&... targets)
{
    (RegisterTypeConverter(storedName, targets.name, &ConvertPrimitive<Stored, Expected>), ...);
}

template<class... Expected>
void RegisterIntegerTargets(const Named<Expected>&... targets)
{
    RegisterFrom<uint64_t>("UInt64", targets...);
    RegisterFrom<int32_t>("int", targets...);
    RegisterFrom<uint32_t>("unsigned int", targets...);
    RegisterFrom<uint16_t>("UInt16", targets...);
    RegisterFrom<int16_t>("SInt16", targets...);
    RegisterFrom<uint8_t>("UInt8", targets...);
    RegisterFrom<int8_t>("SInt8", targets...);
    RegisterFrom<bool>("bool", targets...);
}
}

void RegisterTypeConverter(const char* storedType, const char* expectedType, TypeConverter converter)
{
    ConverterRegistry& registry = Registry();
    Mutex::AutoLock lock(registry.mutex);
    registry.converters[{storedType, expectedType}] = converter;
}

TypeConverter FindTypeConverter(const char* storedType, const char* expectedType)
{
    ConverterRegistry& registry = Registry();
    Mutex::AutoLock lock(registry.mutex);
    auto found = registry.converters.find({storedType, expectedType});
    return found != registry.converters.end() ? found->second : nullptr;
}

void RegisterPrimitiveConverters()
{
    RegisterTypeConverter("float", "double", &ConvertPrimitive<float, double>);
    RegisterTypeConverter("double", "float", &ConvertPrimitive<double, float>);
    RegisterTypeConverter("int", "float", &ConvertPrimitive<int32_t, float>);
    // "SInt64" is a target only: a stored SInt64 is never narrowed.
    RegisterIntegerTargets(Named<uint64_t>{"UInt64"}, Named<int64_t>{"SInt64"}, Named<int32_t>{"int"},
                           Named<uint32_t>{"unsigned int"}, Named<uint16_t>{"UInt16"}, Named<int16_t>{"SInt16"},
                           Named<uint8_t>{"UInt8"}, Named<int8_t>{"SInt8"}, Named<bool>{"bool"});
}

void ClearTypeConverters()
{
    ConverterRegistry& registry = Registry();
    Mutex::AutoLock lock(registry.mutex);
    registry.converters.clear();
}

void RenamedFieldTable::Add(const char* typeName, const char* oldName, const char* newName)
{
    m_Names[{typeName, newName}].insert(oldName);
}

const std::set<std::string>* RenamedFieldTable::Find(const char* typeName, const char* fieldName) const
{
    auto found = m_Names.find({typeName, fieldName});
    return found != m_Names.end() ? &found->second : nullptr;
}

void RegisterRenamedField(const char* className, const char* oldFieldName, const char* newFieldName)
{
    ConverterRegistry& registry = Registry();
    Mutex::AutoLock lock(registry.mutex);
    registry.renamedFields.Add(className, oldFieldName, newFieldName);
}

const std::set<std::string>* FindRenamedField(const char* typeName, const char* fieldName)
{
    ConverterRegistry& registry = Registry();
    Mutex::AutoLock lock(registry.mutex);
    return registry.renamedFields.Find(typeName, fieldName);
}
