#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
class JsonConversionStrategy;

// Reads JSON text into values (JsonObject, JsonArray, text, 64-bit integers, 64-bit floats,
// booleans and null) and writes values back as JSON text.
//
// The reader is lenient: commas between members and elements are optional and surplus ones are
// skipped, a repeated key keeps its later value, and text after the first value is not looked at.
// Numbers with a point or an exponent letter are floats, others signed 64-bit integers (one out of
// range fails the parse). Objects and arrays nest at most kMaximumDepth deep, when reading and when
// writing; deeper fails the parse or the write, so no text or value can exhaust the stack.
class JsonCodec : public scripting::ScriptObject
{
public:
    static constexpr int kMaximumDepth = 128;

    // True with the value on success; false for malformed text (the value is then not to be used).
    // A low surrogate escaped alone raises System.ArgumentOutOfRangeException instead.
    static bool TryParse(std::string_view text, scripting::Value& value);
    // A null text succeeds with no value.
    static bool TryParse(const char* text, scripting::Value& value);
    static bool TryParse(const std::string& text, scripting::Value& value) { return TryParse(std::string_view(text), value); }

    // The JSON text of the value, through the default strategy; none when writing failed.
    static std::optional<std::string> Serialize(const scripting::Value& value);
    static std::optional<std::string> Serialize(const scripting::Value& value, JsonConversionStrategy& strategy);

    // The script forms: the text, or null when writing failed (a null strategy raises
    // System.ArgumentNullException).
    static scripting::Value SerializeObject(scripting::Value value);
    static scripting::Value SerializeObjectWith(scripting::Value value, const scripting::Ref<JsonConversionStrategy>& strategy);
};
} // namespace QuarnEngine
