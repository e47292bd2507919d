#pragma once
#include <cstdint>

// The process-wide registry of shader property names. A property id is a plain id (0, 1, ... in order
// of first registration) or, for the graphics device's own parameters, the index into the device's
// table with the kind in the top two bits (vector 0x40000000, matrix 0x80000000, texture 0xC0000000).
// -1 is no property. Ids are valid for the running process only.
//
// Static initialisers register the names they use before the registry exists: those requests are
// kept (kPendingPropertyNameCapacity in a fixed table, any further ones in a list) and answered in
// order when the start-up pass creates the registry.
// Main thread only.

constexpr int kPendingPropertyNameCapacity = 500;

// Writes the name's id into the slot, registering the name when it is new. Before start-up the
// request is only recorded (the name must stay valid until then) and the slot keeps its value.
void RegisterPropertyName(int32_t* slot, const char* name);
// The id of the name, registered first when new; -1 for a null name or before start-up.
int32_t PropertyIDForName(const char* name);
// The name of an id: the device's name for ids with kind bits, the registered name for plain ids,
// "<noninit>" for -1 and for plain ids never given. Valid until clean-up.
const char* GetPropertyName(int32_t id);
// The low 28 bits of the CRC-32 of the name's bytes.
uint32_t HashPropertyName(const char* name);
// The id of the name with this hash; when several names share it, the last in byte-wise name order.
// -1 when none matches.
void FindPropertyIDByHash(int32_t* id, uint32_t hash);

// The start-up and clean-up of the registry (entered in the start-up table).
void InitializePropertyNameRegistry();
void CleanupPropertyNameRegistry();
bool IsPropertyNameRegistryReady();
// Plain ids given so far.
int32_t GetPlainPropertyNameCount();
