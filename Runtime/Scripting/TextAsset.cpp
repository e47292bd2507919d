#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(TextAsset, kConcreteClass);

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

TextAsset::~TextAsset() = default;

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", 0x4000001);
    transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName", 1);
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(TextAsset)
INSTANTIATE_TRANSFER_ROUTINE(TextAsset)

void TextAsset::PostLoad(int32_t) {}

bool TextAsset::SetScript(const std::string& text, bool)
{
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string empty;
    return empty;
}
