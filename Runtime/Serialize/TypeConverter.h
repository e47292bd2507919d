#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>

class TypeTreeReader;

// Converts a stored field of one type into a field of another: reads the stored value at the reader's
// current field position and writes the destination. Answers true.
using TypeConverter = bool (*)(void* destination, TypeTreeReader& reader);

// Registry of converters keyed by (stored type name, expected type name), compared by content.
void RegisterTypeConverter(const char* storedType, const char* expectedType, TypeConverter converter);
TypeConverter FindTypeConverter(const char* storedType, const char* expectedType);
// The numeric conversions between the primitive types (75 pairs).
void RegisterPrimitiveConverters();
// Empties the registry (the persistent manager's shutdown).
void ClearTypeConverters();

// Old names of fields, keyed by (enclosing type name, current field name).
class RenamedFieldTable
{
public:
    void Add(const char* typeName, const char* oldName, const char* newName);
    // The old names of a field, or null when it has none.
    const std::set<std::string>* Find(const char* typeName, const char* fieldName) const;
    void Clear() { m_Names.clear(); }

private:
    std::map<std::pair<std::string, std::string>, std::set<std::string>> m_Names;
};

// Records that (className, newFieldName) was once stored as oldFieldName. Classes call it from their
// class start-up code.
void RegisterRenamedField(const char* className, const char* oldFieldName, const char* newFieldName);
// The globally registered old names of a field, or null.
const std::set<std::string>* FindRenamedField(const char* typeName, const char* fieldName);
