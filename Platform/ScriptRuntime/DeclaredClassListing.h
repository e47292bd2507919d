#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ScriptRuntime/ScriptTypes.h"

// Field signatures and the listing of declared classes (kClassDeclaredFields). Stored data keeps,
// per object, its class's full name and the signature of its public fields; the listing kept in
// the repository pins both, so a changed field shows in review instead of in old data.
namespace scripting
{
// h = 0, then h = h * 31 + u for each UTF-16 unit u of the text, wrapping at 32 bits, read as
// signed. 0 for the empty text.
int32_t HashTypeNames(std::string_view text);

// The full type names of the class's public instance fields (own first, then the bases'),
// concatenated, and their hash: the value stored data compares. 0 for no public field.
std::string FieldSignatureText(const ScriptClass* scriptClass);
int32_t FieldSignature(const ScriptClass* scriptClass);

// Every declared class of the named assemblies ("Quarn.StateMachine.Actions" or its file name),
// sorted by full name within each assembly, in the order of the names given. One block per class:
//
//   Ns.Mover, Assembly signature -1234567
//       speed System.Single
//       targets QuarnEngine.GameObject[]
std::string ListDeclaredClasses(const std::vector<std::string_view>& assemblies);

// Compares a listing kept in the repository with one made now. Empty when they agree; otherwise one
// line per class that differs: "changed Ns.Mover, Assembly", "missing ..." (listed but no longer
// declared) or "new ..." (declared but not listed).
std::string CompareDeclaredClassListings(std::string_view expected, std::string_view actual);
} // namespace scripting
