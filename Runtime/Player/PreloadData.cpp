/*
 * Registers PreloadData and passes its asset references and dependency strings through one
 * templated Transfer, so every transfer pass handles the fields in the same order.
 */
#include "Runtime/Player/PreloadData.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(PreloadData, kConcreteClass);

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Assets(kMemDynamicArray)
{
}

PreloadData::~PreloadData() = default;

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored form is a plain array; the live list keeps its own memory label.
    std::vector<PPtr<Object>> assets(m_Assets.begin(), m_Assets.end());
    transfer.Transfer(assets, "m_Assets");
    // Only these passes can change the references in the temporary copy; the others leave m_Assets
    // untouched.
    if (transfer.IsReading() || transfer.IsRemapping())
        m_Assets.assign(assets.data(), assets.data() + assets.size());
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}
IMPLEMENT_TRANSFER_PASSES(PreloadData)
