#pragma once
// For the .cpp files of the particle value types and modules: their transfer routines are defined
// there and instantiated for the six passes.
#include "Runtime/Serialize/TransferFunctions.h"

#define QUARN_INSTANTIATE_PARTICLE_TRANSFER(Type)                               \
    template void Type::Transfer<SerializedWriter>(SerializedWriter&);         \
    template void Type::Transfer<SerializedReader>(SerializedReader&);         \
    template void Type::Transfer<SerializedSwapReader>(SerializedSwapReader&); \
    template void Type::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);           \
    template void Type::Transfer<PPtrRemapper>(PPtrRemapper&);                 \
    template void Type::Transfer<TypeTreeReader>(TypeTreeReader&);
