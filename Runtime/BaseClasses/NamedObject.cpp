#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"

QUARN_IMPLEMENT_OBJECT_CLASS(NamedObject, kAbstractClass);

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel(this));
}
