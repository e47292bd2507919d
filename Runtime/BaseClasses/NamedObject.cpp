#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(NamedObject, kAbstractClass);

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::string name = m_Name.c_str();
    transfer.Transfer(name, "m_Name", 1);
    transfer.Align();
    if (transfer.IsReading())
        m_Name.Assign(name.c_str(), kMemString);
}
IMPLEMENT_TRANSFER_PASSES(NamedObject)
INSTANTIATE_TRANSFER_ROUTINE(NamedObject)

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}
