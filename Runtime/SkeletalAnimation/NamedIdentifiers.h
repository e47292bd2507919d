#pragma once
#include <cstdint>

// The runtime's fixed vocabulary of 103 short names with their identifiers (the CRC-32 of the name).
// Entry 43 is "GravityWeight", 92 to 101 "PositionX" ... "ScaleZ".
struct NamedIdentifier
{
    uint32_t id = 0;
    const char* name = nullptr;
};

constexpr int kNamedIdentifierCount = 103;
enum NamedIdentifierIndex : int32_t
{
    kNamedIdentifierGravityWeight = 43,
    kNamedIdentifierPositionX = 92,
    kNamedIdentifierScaleZ = 101,
};

// Built on the first call, once even when several threads make it together.
const NamedIdentifier* GetNamedIdentifierTable();
// No range test.
uint32_t GetNamedIdentifier(int32_t index);
