/*
 * Writes a hash as text from its bytes, not its words.
 */
#include "Runtime/Core/Hash128.h"

#include "Runtime/Core/HexConversion.h"

std::string HashToHexString(const Hash128& hash)
{
    return BytesToHex(hash.bytes, sizeof(hash.bytes));
}
