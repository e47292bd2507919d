#pragma once
// The declaration side of a class's transfer passes, for headers: the pass types are only named here,
// so a header that declares its passes does not pull in the readers and writers. The .cpp that holds
// the transfer routine includes TransferUtility.h (or TransferFunctions.h) and implements them.
class PPtrRemapper;
class SerializedReader;
class SerializedSwapReader;
class SerializedWriter;
class TypeTreeBuilder;
class TypeTreeReader;

#define DECLARE_TRANSFER_PASSES(Specifier)                                      \
public:                                                                         \
    template<class TransferFunction>                                            \
    void Transfer(TransferFunction& transfer);                                  \
    void TransferWrite(SerializedWriter& transfer) Specifier;                   \
    void TransferRead(SerializedReader& transfer) Specifier;                    \
    void TransferRemapReferences(PPtrRemapper& transfer) Specifier;             \
    void TransferTypeTree(TypeTreeBuilder& transfer) Specifier;                 \
    void TransferReadSwapped(SerializedSwapReader& transfer) Specifier;        \
    void TransferReadByName(TypeTreeReader& transfer) Specifier;
