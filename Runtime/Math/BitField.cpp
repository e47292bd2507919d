/*
 * Passes a layer mask through a transfer, working directly on the owner's field because m_Bits is
 * a reference; only the by-name path upgrades version 1 masks.
 */
#include "Runtime/Math/BitField.h"

#include <type_traits>

#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr int kBitFieldVersion = 2;
constexpr uint32_t kBitFieldOldLayerBit = 1u << 5;
constexpr uint32_t kBitFieldUpperLayers = 0xFFFF0000u;
} // namespace

template<class TransferFunction>
void BitField::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        TransferReadByName(transfer);
    else
    {
        transfer.SetFieldVersion(kBitFieldVersion);
        transfer.Transfer(m_Bits, "m_Bits", bitsMetaFlags);
    }
}

void BitField::TransferReadByName(TypeTreeReader& transfer)
{
    transfer.SetFieldVersion(kBitFieldVersion);
    transfer.Transfer(m_Bits, "m_Bits");
    // A version 1 mask of 0x21 has bit 5 set and becomes 0xFFFF0021, while 0x01 stays as it is. At
    // version 2 bit 5 has no such effect.
    if (transfer.VersionEquals(1) && (m_Bits & kBitFieldOldLayerBit) != 0)
        m_Bits |= kBitFieldUpperLayers;
}

// Classes with a layer mask call its transfer routine from their own, with every pass.
INSTANTIATE_TRANSFER_ROUTINE(BitField)
