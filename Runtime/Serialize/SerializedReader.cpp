#include "Runtime/Serialize/SerializedReader.h"

#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/StringTransfer.h"

thread_local constinit const BatchReadTables* t_BatchReadTables = nullptr;

template<class Derived, bool Swap>
void BasicSerializedReader<Derived, Swap>::ReadString(std::string& data)
{
    if constexpr (Swap)
        StringTransferReadSwapped(data, m_Cursor);
    else
        StringTransferRead(data, m_Cursor);
}

template class BasicSerializedReader<SerializedReader, false>;
template class BasicSerializedReader<SerializedSwapReader, true>;
