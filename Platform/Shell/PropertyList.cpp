#include "Platform/Shell/PropertyList.h"

const PropertyListValue* FindPropertyListKey(const PropertyListDictionary& dictionary, std::string_view key)
{
    for (const auto& [name, value] : dictionary)
        if (name == key)
            return &value;
    return nullptr;
}
