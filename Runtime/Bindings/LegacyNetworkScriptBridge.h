#pragma once
#include <string>
#include <vector>

namespace PeerKit
{
class BitStream;
}
namespace scripting
{
class ScriptMethod;
class Value;
} // namespace scripting

// Writes script values as the arguments of a remote call to the method, in the form the receiving
// peer's scripts read them back: one value per parameter, in parameter order (a NetworkMessageInfo
// parameter's value is not sent: the receiver fills it in). False, with the reason in error when
// given, for a parameter type without a wire form, a value of another type, a null array or text
// element, a text of 4096 bytes or more, or a view ID without a compressed form; what was written
// before the failure stays in the stream.
bool WriteRemoteCallArguments(const scripting::ScriptMethod& method, const std::vector<scripting::Value>& arguments, PeerKit::BitStream& stream,
                              std::string* error = nullptr);
