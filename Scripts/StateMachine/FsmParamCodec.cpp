/*
 * Converts parameter values, variables and names to byte arrays and back. Numbers take four bytes,
 * lowest byte first, and vectors, rectangles and colours are rows of floats in a fixed order. A
 * typed variable is written as a run: its value, one byte for the use-variable flag, then the name
 * up to the end of the run. Reading a run with a name looks the variable up in the current
 * machine, so SetCurrentMachine has to come first; a run without a name yields a new variable with
 * the stored value. Reads are checked against the array's bounds and raise
 * System.ArgumentException outside them.
 */
#include "Scripts/StateMachine/FsmParamCodec.h"

#include <bit>
#include <cstring>
#include <istream>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"

namespace Quarn::StateMachine
{
namespace
{
// The starting size of the read buffer, which doubles whenever it is full.
constexpr size_t kCodecReadChunk = 4096;

scripting::Ref<FsmInstance>& CodecCurrentMachine()
{
    // Held strongly: the store sets it per action and never clears it, so a machine destroyed
    // afterwards must not leave a dangling pointer behind.
    static scripting::Ref<FsmInstance> s_Machine;
    return s_Machine;
}

[[noreturn]] void CodecThrowOutOfRange()
{
    throw System::ArgumentException("Destination array is not long enough to copy all the items in the collection. Check array "
                                    "index and length.");
}

// The byte range [start, start + count) of the view; raises for any part outside it.
void CodecCheckRange(FsmByteView bytes, int32_t start, int64_t count)
{
    // The sum is made in 64 bits, since a start near the int32 limit plus the count would overflow
    // in 32. With 8 bytes, start 4 and count 4 reach exactly 8 and pass; start 5 reaches 9 and
    // raises.
    if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > static_cast<int64_t>(bytes.size()))
        CodecThrowOutOfRange();
}

// Shifts fix the byte order whatever the processor uses: 258 becomes 02 01 00 00.
void CodecAppendUInt32(FsmBytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFFu));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFFu));
    out.push_back(static_cast<uint8_t>((value >> 16) & 0xFFu));
    out.push_back(static_cast<uint8_t>((value >> 24) & 0xFFu));
}

void CodecAppendFloat(FsmBytes& out, float value)
{
    // Keeps the exact bit pattern, so negative zero and NaN survive: 1.0 is 0x3F800000 and becomes
    // 00 00 80 3F.
    CodecAppendUInt32(out, std::bit_cast<uint32_t>(value));
}

uint32_t CodecReadUInt32(FsmByteView bytes, int32_t start)
{
    // Must come before the pointer is formed, as the reads below check nothing.
    CodecCheckRange(bytes, start, 4);
    const uint8_t* p = bytes.data() + start;
    // Each byte is widened to unsigned first; otherwise it would be promoted to int, and a top
    // byte of 0x80 or more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

float CodecReadFloat(FsmByteView bytes, int32_t start)
{
    return std::bit_cast<float>(CodecReadUInt32(bytes, start));
}

// The value, flag and name of a typed variable, in the run layout.
void CodecAppendVariableTail(FsmBytes& out, const FsmVariableBase* variable)
{
    // The flag byte is written for a null variable too, so a run has at least the value and one
    // byte, the minimum CodecRunName accepts.
    out.push_back(variable != nullptr && variable->GetUseVariable() ? 1 : 0);
    if (variable != nullptr)
    {
        // Neither a length nor an end mark is written for the name, so a reader has to know the
        // length of the whole run.
        const FsmBytes name = FsmParamCodec::GetEncoding().GetBytes(variable->GetName());
        out.insert(out.end(), name.begin(), name.end());
    }
}

// The name part of a run whose value takes valueSize bytes; checks the run first.
std::string CodecRunName(FsmByteView bytes, int32_t start, int32_t length, int32_t valueSize)
{
    // For a float, valueSize is 4: a run of 9 bytes has a 4-byte name starting at offset 5, a run
    // of 5 has an empty name, and a run of 4 raises because its flag is missing.
    if (length < valueSize + 1)
        CodecThrowOutOfRange();
    CodecCheckRange(bytes, start, length);
    return FsmParamCodec::BytesToText(bytes, start + valueSize + 1, length - (valueSize + 1));
}

FsmInstance& CodecRequireMachine()
{
    // Reached only for runs with a name, so unnamed ones can be decoded with no machine set.
    return FsmRequire(CodecCurrentMachine().Get());
}

// Either the current machine's variable of the run's name, or a new unnamed one holding the value.
template<class Variable, class Bind, class Fill>
scripting::Ref<Variable> CodecDecodeVariable(FsmByteView bytes, int32_t start, int32_t length, int32_t valueSize, Bind bind,
                                             Fill fill)
{
    // Checks the whole run, so the value and flag reads further down stay inside it.
    const std::string name = CodecRunName(bytes, start, length, valueSize);
    // For a named run the stored value and flag are not used; the result is whatever the machine
    // returns for that name.
    if (!name.empty())
        return bind(CodecRequireMachine(), name);
    scripting::Ref<Variable> variable = scripting::MakeRef<Variable>();
    fill(*variable);
    // The flag sits directly behind the value, at offset 4 for a float and 12 for a Vector3.
    variable->SetUseVariable(FsmParamCodec::BytesToBool(bytes, start + valueSize));
    return variable;
}
} // namespace

FsmBytes FsmTextEncoding::GetBytes(std::string_view text) const
{
    // The text is already held as UTF-8, so its bytes go out unchanged, malformed ones included;
    // repair happens only in GetString.
    return FsmBytes(text.begin(), text.end());
}

std::string FsmTextEncoding::GetString(FsmByteView bytes) const
{
    // A round trip through UTF-16 replaces every malformed sequence with the replacement
    // character, as the platform's decoder does.
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return scripting::Utf16ToUtf8(scripting::Utf8ToUtf16(raw));
}

const FsmTextEncoding& FsmParamCodec::GetEncoding()
{
    static const FsmTextEncoding s_Encoding;
    return s_Encoding;
}

FsmInstance* FsmParamCodec::GetCurrentMachine()
{
    return CodecCurrentMachine().Get();
}

void FsmParamCodec::SetCurrentMachine(FsmInstance* machine)
{
    // Replaces the strong reference, so the earlier machine is no longer kept alive from here.
    // Null clears it.
    CodecCurrentMachine() = machine;
}

FsmBytes FsmParamCodec::FloatToBytes(float value)
{
    FsmBytes out;
    CodecAppendFloat(out, value);
    return out;
}

FsmBytes FsmParamCodec::IntToBytes(int32_t value)
{
    FsmBytes out;
    // The conversion to unsigned keeps the two's complement pattern: -1 becomes FF FF FF FF, and
    // BytesToInt turns it back into -1.
    CodecAppendUInt32(out, static_cast<uint32_t>(value));
    return out;
}

FsmBytes FsmParamCodec::BoolToBytes(bool value)
{
    return FsmBytes{static_cast<uint8_t>(value ? 1 : 0)};
}

FsmBytes FsmParamCodec::ColorToBytes(float r, float g, float b, float a)
{
    FsmBytes out;
    // The order r, g, b, a must stay the same as in BytesToColor, which reads at offsets 0, 4, 8
    // and 12.
    for (float component : {r, g, b, a})
        CodecAppendFloat(out, component);
    return out;
}

FsmBytes FsmParamCodec::Vector2ToBytes(const QuarnEngine::Vector2& value)
{
    FsmBytes out;
    CodecAppendFloat(out, value.x);
    CodecAppendFloat(out, value.y);
    return out;
}

FsmBytes FsmParamCodec::Vector3ToBytes(const QuarnEngine::Vector3& value)
{
    FsmBytes out;
    for (float component : {value.x, value.y, value.z})
        CodecAppendFloat(out, component);
    return out;
}

FsmBytes FsmParamCodec::Vector4ToBytes(const QuarnEngine::Vector4& value)
{
    FsmBytes out;
    for (float component : {value.x, value.y, value.z, value.w})
        CodecAppendFloat(out, component);
    return out;
}

FsmBytes FsmParamCodec::RectToBytes(const QuarnEngine::Rect& value)
{
    FsmBytes out;
    // The last two floats are the width and height, not the far corner.
    for (float component : {value.x, value.y, value.width, value.height})
        CodecAppendFloat(out, component);
    return out;
}

FsmBytes FsmParamCodec::QuaternionToBytes(float x, float y, float z, float w)
{
    FsmBytes out;
    for (float component : {x, y, z, w})
        CodecAppendFloat(out, component);
    return out;
}

FsmBytes FsmParamCodec::TextToBytes(std::string_view text)
{
    return GetEncoding().GetBytes(text);
}

std::optional<FsmBytes> FsmParamCodec::NameToBytes(const FsmNamedEvent* event)
{
    // A null event gives no array at all, while an event with an empty name gives an array of
    // length 0, so the caller can tell them apart.
    if (event == nullptr)
        return std::nullopt;
    return GetEncoding().GetBytes(event->GetName());
}

std::optional<FsmBytes> FsmParamCodec::NameToBytes(const FsmVariableBase* variable)
{
    if (variable == nullptr)
        return std::nullopt;
    return GetEncoding().GetBytes(variable->GetName());
}

// A variable named "hp" with value 1.0 and its flag set becomes 00 00 80 3F 01 68 70. Null becomes
// five zero bytes: value 0, flag off, no name.
FsmBytes FsmParamCodec::FloatVariableToBytes(const FsmFloat* variable)
{
    FsmBytes out = FloatToBytes(variable != nullptr ? variable->ReadValue() : 0.0f);
    CodecAppendVariableTail(out, variable);
    return out;
}

FsmBytes FsmParamCodec::IntegerVariableToBytes(const FsmInteger* variable)
{
    FsmBytes out = IntToBytes(variable != nullptr ? variable->ReadValue() : 0);
    CodecAppendVariableTail(out, variable);
    return out;
}

FsmBytes FsmParamCodec::BoolVariableToBytes(const FsmBool* variable)
{
    // The shortest run of all kinds: one value byte and one flag byte, with the name from offset
    // 2.
    FsmBytes out = BoolToBytes(variable != nullptr && variable->ReadValue());
    CodecAppendVariableTail(out, variable);
    return out;
}

FsmBytes FsmParamCodec::Vector2VariableToBytes(const FsmVector2* variable)
{
    FsmBytes out = Vector2ToBytes(variable != nullptr ? variable->ReadValue() : QuarnEngine::Vector2());
    CodecAppendVariableTail(out, variable);
    return out;
}

FsmBytes FsmParamCodec::Vector3VariableToBytes(const FsmVector3* variable)
{
    FsmBytes out = Vector3ToBytes(variable != nullptr ? variable->ReadValue() : QuarnEngine::Vector3());
    CodecAppendVariableTail(out, variable);
    return out;
}

FsmBytes FsmParamCodec::RectVariableToBytes(const FsmRect* variable)
{
    FsmBytes out = RectToBytes(variable != nullptr ? variable->ReadValue() : QuarnEngine::Rect());
    CodecAppendVariableTail(out, variable);
    return out;
}

FsmBytes FsmParamCodec::QuaternionVariableToBytes(const FsmQuaternion* variable)
{
    // For null, the value comes from a temporary new FsmQuaternion, so the default stays defined
    // in that class alone.
    const QuarnEngine::Quaternion q = variable != nullptr ? variable->ReadValue() : FsmQuaternion().ReadValue();
    FsmBytes out = QuaternionToBytes(q.x, q.y, q.z, q.w);
    CodecAppendVariableTail(out, variable);
    return out;
}

FsmBytes FsmParamCodec::ColorVariableToBytes(const FsmColor* variable)
{
    // Null is stored as opaque black, with alpha 1, not as four zeros.
    const QuarnEngine::Color c = variable != nullptr ? variable->ReadValue() : QuarnEngine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    FsmBytes out = ColorToBytes(c.r, c.g, c.b, c.a);
    CodecAppendVariableTail(out, variable);
    return out;
}

float FsmParamCodec::BytesToFloat(FsmByteView bytes, int32_t start)
{
    return CodecReadFloat(bytes, start);
}

int32_t FsmParamCodec::BytesToInt(FsmByteView bytes, int32_t start)
{
    return static_cast<int32_t>(CodecReadUInt32(bytes, start));
}

bool FsmParamCodec::BytesToBool(FsmByteView bytes, int32_t start)
{
    CodecCheckRange(bytes, start, 1);
    // Any byte other than 0 counts as true, although BoolToBytes writes just 0 or 1.
    return bytes[static_cast<size_t>(start)] != 0;
}

QuarnEngine::Color FsmParamCodec::BytesToColor(FsmByteView bytes, int32_t start)
{
    // Checks all 16 bytes at once although each float read checks its own four. A start close to
    // the int32 limit is turned away here, before start + 12 is computed.
    CodecCheckRange(bytes, start, 16);
    return QuarnEngine::Color(CodecReadFloat(bytes, start), CodecReadFloat(bytes, start + 4), CodecReadFloat(bytes, start + 8),
                              CodecReadFloat(bytes, start + 12));
}

QuarnEngine::Vector2 FsmParamCodec::BytesToVector2(FsmByteView bytes, int32_t start)
{
    CodecCheckRange(bytes, start, 8);
    return QuarnEngine::Vector2(CodecReadFloat(bytes, start), CodecReadFloat(bytes, start + 4));
}

QuarnEngine::Vector3 FsmParamCodec::BytesToVector3(FsmByteView bytes, int32_t start)
{
    CodecCheckRange(bytes, start, 12);
    return QuarnEngine::Vector3(CodecReadFloat(bytes, start), CodecReadFloat(bytes, start + 4), CodecReadFloat(bytes, start + 8));
}

QuarnEngine::Vector4 FsmParamCodec::BytesToVector4(FsmByteView bytes, int32_t start)
{
    CodecCheckRange(bytes, start, 16);
    return QuarnEngine::Vector4(CodecReadFloat(bytes, start), CodecReadFloat(bytes, start + 4), CodecReadFloat(bytes, start + 8),
                                CodecReadFloat(bytes, start + 12));
}

QuarnEngine::Rect FsmParamCodec::BytesToRect(FsmByteView bytes, int32_t start)
{
    CodecCheckRange(bytes, start, 16);
    return QuarnEngine::Rect(CodecReadFloat(bytes, start), CodecReadFloat(bytes, start + 4), CodecReadFloat(bytes, start + 8),
                             CodecReadFloat(bytes, start + 12));
}

QuarnEngine::Quaternion FsmParamCodec::BytesToQuaternion(FsmByteView bytes, int32_t start)
{
    CodecCheckRange(bytes, start, 16);
    // The components are stored as x, y, z, w, the order in which QuaternionToBytes writes them.
    return QuarnEngine::Quaternion(CodecReadFloat(bytes, start), CodecReadFloat(bytes, start + 4), CodecReadFloat(bytes, start + 8),
                                   CodecReadFloat(bytes, start + 12));
}

std::string FsmParamCodec::BytesToText(FsmByteView bytes, int32_t start, int32_t count)
{
    // Comes before the range check, so a count of 0 gives empty text for any start, even one
    // outside the array. An unnamed run, whose name would begin just past its end, relies on this
    // when it is the last in the array.
    if (count == 0)
        return std::string();
    CodecCheckRange(bytes, start, count);
    // The count is in bytes, not characters. A range that cuts through a multi-byte character
    // yields a replacement character at the cut.
    return GetEncoding().GetString(bytes.subspan(static_cast<size_t>(start), static_cast<size_t>(count)));
}

std::string FsmParamCodec::BytesToAllText(FsmByteView bytes)
{
    if (bytes.empty())
        return std::string();
    return GetEncoding().GetString(bytes);
}

scripting::Ref<FsmNamedEvent> FsmParamCodec::BytesToEvent(FsmByteView bytes, int32_t start, int32_t count)
{
    // An event with an empty name comes back as null, the same as a stored length of 0.
    const std::string name = BytesToText(bytes, start, count);
    if (name.empty())
        return nullptr;
    // Decoding can enlarge the registry, since a name it does not hold is registered. Outside play
    // the result is a copy, so it does not compare equal by identity to the listed event.
    return FsmNamedEvent::GetOrCreate(name);
}

scripting::Ref<FsmFloat> FsmParamCodec::BytesToFloatVariable(FsmByteView bytes, int32_t start, int32_t length)
{
    // The 4 must equal the number of bytes FloatToBytes writes, because the flag and name offsets
    // are worked out from it. The other variable readers depend on their own sizes in the same
    // way.
    return CodecDecodeVariable<FsmFloat>(
        bytes, start, length, 4, [](FsmInstance& m, const std::string& n) { return m.GetFsmFloat(n); },
        [&](FsmFloat& v) { v.WriteValue(BytesToFloat(bytes, start)); });
}

scripting::Ref<FsmInteger> FsmParamCodec::BytesToIntegerVariable(FsmByteView bytes, int32_t start, int32_t length)
{
    return CodecDecodeVariable<FsmInteger>(
        bytes, start, length, 4, [](FsmInstance& m, const std::string& n) { return m.GetFsmInteger(n); },
        [&](FsmInteger& v) { v.WriteValue(BytesToInt(bytes, start)); });
}

scripting::Ref<FsmBool> FsmParamCodec::BytesToBoolVariable(FsmByteView bytes, int32_t start, int32_t length)
{
    // With a value size of 1 the flag is at start + 1 and the name begins at start + 2.
    return CodecDecodeVariable<FsmBool>(
        bytes, start, length, 1, [](FsmInstance& m, const std::string& n) { return m.GetFsmBool(n); },
        [&](FsmBool& v) { v.WriteValue(BytesToBool(bytes, start)); });
}

scripting::Ref<FsmVector2> FsmParamCodec::BytesToVector2Variable(FsmByteView bytes, int32_t start, int32_t length)
{
    return CodecDecodeVariable<FsmVector2>(
        bytes, start, length, 8, [](FsmInstance& m, const std::string& n) { return m.GetFsmVector2(n); },
        [&](FsmVector2& v) { v.WriteValue(BytesToVector2(bytes, start)); });
}

scripting::Ref<FsmVector3> FsmParamCodec::BytesToVector3Variable(FsmByteView bytes, int32_t start, int32_t length)
{
    // Three floats make 12 bytes, so the flag is at start + 12 and the name begins at start + 13.
    return CodecDecodeVariable<FsmVector3>(
        bytes, start, length, 12, [](FsmInstance& m, const std::string& n) { return m.GetFsmVector3(n); },
        [&](FsmVector3& v) { v.WriteValue(BytesToVector3(bytes, start)); });
}

scripting::Ref<FsmRect> FsmParamCodec::BytesToRectVariable(FsmByteView bytes, int32_t start, int32_t length)
{
    return CodecDecodeVariable<FsmRect>(
        bytes, start, length, 16, [](FsmInstance& m, const std::string& n) { return m.GetFsmRect(n); },
        [&](FsmRect& v) { v.WriteValue(BytesToRect(bytes, start)); });
}

scripting::Ref<FsmQuaternion> FsmParamCodec::BytesToQuaternionVariable(FsmByteView bytes, int32_t start, int32_t length)
{
    // Four floats make 16 bytes, as for the rectangle and the colour: the flag is at start + 16
    // and the name begins at start + 17.
    return CodecDecodeVariable<FsmQuaternion>(
        bytes, start, length, 16, [](FsmInstance& m, const std::string& n) { return m.GetFsmQuaternion(n); },
        [&](FsmQuaternion& v) { v.WriteValue(BytesToQuaternion(bytes, start)); });
}

scripting::Ref<FsmColor> FsmParamCodec::BytesToColorVariable(FsmByteView bytes, int32_t start, int32_t length)
{
    return CodecDecodeVariable<FsmColor>(
        bytes, start, length, 16, [](FsmInstance& m, const std::string& n) { return m.GetFsmColor(n); },
        [&](FsmColor& v) { v.WriteValue(BytesToColor(bytes, start)); });
}

FsmVariableKind FsmParamCodec::KindOf(const scripting::ScriptObject* object)
{
    // The cast gives null for an object that is not a variable, so such an object and a null
    // argument get the same answer.
    return FsmVariableKindOf(dynamic_cast<const FsmVariableBase*>(object));
}

scripting::Value FsmParamCodec::EnumValueOf(const scripting::ScriptClass* enumType, int32_t value)
{
    const scripting::ScriptClass& type = FsmRequire(enumType);
    const scripting::ScriptClass* underlying = type.GetEnumUnderlyingType();
    // The value arrives as an int32, so enums stored in another integer type are refused rather
    // than converted.
    if (underlying == nullptr || underlying->GetElementKind() != scripting::kElementInt32)
        throw System::InvalidCastException("Specified cast is not valid.");
    const std::vector<scripting::EnumValue>& members = type.GetEnumValues();
    // Also guards the fallback at the end, which takes the first member.
    if (members.empty())
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    for (const scripting::EnumValue& member : members)
        if (member.value == value)
            return scripting::Value::FromEnum(enumType, member.value);
    // A number that matches no member becomes the first one in the list. With members 1, 2 and 4,
    // the value 3 gives 1, so combined flags are kept only when the combination is a member
    // itself.
    return scripting::Value::FromEnum(enumType, members.front().value);
}

FsmBytes FsmParamCodec::ReadAllBytes(std::istream& stream)
{
    // Must be read before the stream moves; the guard below puts this position back on every way
    // out, exceptions included.
    const std::istream::pos_type remembered = stream.tellg();
    struct RestorePosition
    {
        std::istream& stream;
        std::istream::pos_type position;
        ~RestorePosition()
        {
            // Reading to the end leaves the stream in a failed state, in which a seek does
            // nothing, so the state is cleared first.
            stream.clear();
            stream.seekg(position);
        }
    } restore{stream, remembered};

    // Reads from the beginning, wherever the caller had left the position.
    stream.seekg(0);
    FsmBytes buffer(kCodecReadChunk);
    size_t count = 0;
    for (;;)
    {
        while (count < buffer.size())
        {
            stream.read(reinterpret_cast<char*>(buffer.data() + count), static_cast<std::streamsize>(buffer.size() - count));
            const std::streamsize got = stream.gcount();
            // Nothing more came, so the stream has ended or failed; the buffer then stays partly
            // empty and the test below leaves the outer loop.
            if (got < 1)
                break;
            count += static_cast<size_t>(got);
        }
        if (count < buffer.size())
            break;
        // A full buffer does not show whether the stream is finished, so one more byte is tried. A
        // stream of exactly 4096 bytes ends here without growing the buffer.
        const std::istream::int_type next = stream.get();
        if (next == std::istream::traits_type::eof())
            break;
        // Grows before the tried byte is stored, since count equals the size at this point. For
        // 5000 bytes the buffer goes to 8192, the 4097th byte lands at index 4096, and the next
        // round reads the other 903.
        buffer.resize(buffer.size() * 2);
        buffer[count++] = static_cast<uint8_t>(next);
    }
    // Cuts off the unused part, so the array's size is the number of bytes read; an empty stream
    // gives an empty array.
    buffer.resize(count);
    return buffer;
}
} // namespace Quarn::StateMachine
