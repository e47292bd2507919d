#pragma once
#include <cstdint>

#include "Runtime/Serialize/TransferDeclarations.h"

// A layer mask as stored: a "BitField" (node version 2) holding one "m_Bits" ("unsigned int"). It
// stands for the owner's mask during one transfer:
//
//   BitField cullingMask{m_CullingMask};
//   transfer.Transfer(cullingMask, "m_CullingMask");
//
// Read by name from data stored at version 1, a mask with bit 5 set gets bits 16 to 31 set as well.
struct BitField
{
    uint32_t& m_Bits;
    // The meta flags of the "m_Bits" node in type trees.
    uint32_t bitsMetaFlags = 0;

    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void TransferReadByName(TypeTreeReader& transfer);
};
