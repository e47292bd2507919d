#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"
#include "Scripts/StateMachine/FsmAnyValue.h"

namespace Quarn::StateMachine
{
class FsmBool;
class FsmColor;
class FsmFloat;
class FsmInstance;
class FsmInteger;
class FsmNamedEvent;
class FsmQuaternion;
class FsmRect;
class FsmVariableBase;
class FsmVector2;
class FsmVector3;

using FsmBytes = std::vector<uint8_t>;
using FsmByteView = std::span<const uint8_t>;

// The text encoding of stored texts and names: UTF-8 without byte-order mark; malformed input
// decodes to U+FFFD, one per bad sequence.
class FsmTextEncoding
{
public:
    FsmBytes GetBytes(std::string_view text) const;
    std::string GetString(FsmByteView bytes) const;
};

// The byte layouts of stored action parameters: little-endian int32 and float32, bools as one
// byte (any non-zero byte reads true), texts as bare UTF-8 whose length is the rest of the run.
// A typed variable's run is its value, its use-variable flag (one byte) and its name; a run that
// carries a name stands for the machine variable of that name, which the decoder binds instead of
// reading the value. Class-wide; main thread; decoding binds in one machine at a time.
//
// Decoders check their runs: reading past the end of the bytes, or a variable run shorter than its
// value and flag, raises System.ArgumentException.
class FsmParamCodec
{
public:
    static const FsmTextEncoding& GetEncoding();

    // The machine whose named variables decoding binds to; the action store sets it before each
    // action it builds. Null until then.
    static FsmInstance* GetCurrentMachine();
    static void SetCurrentMachine(FsmInstance* machine);

    static FsmBytes FloatToBytes(float value);
    static FsmBytes IntToBytes(int32_t value);
    static FsmBytes BoolToBytes(bool value);
    static FsmBytes ColorToBytes(float r, float g, float b, float a);
    static FsmBytes Vector2ToBytes(const QuarnEngine::Vector2& value);
    static FsmBytes Vector3ToBytes(const QuarnEngine::Vector3& value);
    static FsmBytes Vector4ToBytes(const QuarnEngine::Vector4& value);
    static FsmBytes RectToBytes(const QuarnEngine::Rect& value);
    static FsmBytes QuaternionToBytes(float x, float y, float z, float w);
    static FsmBytes TextToBytes(std::string_view text);
    // The bytes of an event's or a variable's name; nothing (not even an empty run) for null.
    static std::optional<FsmBytes> NameToBytes(const FsmNamedEvent* event);
    static std::optional<FsmBytes> NameToBytes(const FsmVariableBase* variable);

    // A null variable gives the run of a new unnamed variable of its class.
    static FsmBytes FloatVariableToBytes(const FsmFloat* variable);
    static FsmBytes IntegerVariableToBytes(const FsmInteger* variable);
    static FsmBytes BoolVariableToBytes(const FsmBool* variable);
    static FsmBytes Vector2VariableToBytes(const FsmVector2* variable);
    static FsmBytes Vector3VariableToBytes(const FsmVector3* variable);
    static FsmBytes RectVariableToBytes(const FsmRect* variable);
    static FsmBytes QuaternionVariableToBytes(const FsmQuaternion* variable);
    static FsmBytes ColorVariableToBytes(const FsmColor* variable);

    static float BytesToFloat(FsmByteView bytes, int32_t start);
    static int32_t BytesToInt(FsmByteView bytes, int32_t start);
    static bool BytesToBool(FsmByteView bytes, int32_t start);
    static QuarnEngine::Color BytesToColor(FsmByteView bytes, int32_t start);
    static QuarnEngine::Vector2 BytesToVector2(FsmByteView bytes, int32_t start);
    static QuarnEngine::Vector3 BytesToVector3(FsmByteView bytes, int32_t start);
    static QuarnEngine::Vector4 BytesToVector4(FsmByteView bytes, int32_t start);
    static QuarnEngine::Rect BytesToRect(FsmByteView bytes, int32_t start);
    static QuarnEngine::Quaternion BytesToQuaternion(FsmByteView bytes, int32_t start);
    // The empty text for count 0, wherever start is.
    static std::string BytesToText(FsmByteView bytes, int32_t start, int32_t count);
    static std::string BytesToAllText(FsmByteView bytes);
    // Null for an empty name; otherwise the registered event of the name, registered when new.
    static scripting::Ref<FsmNamedEvent> BytesToEvent(FsmByteView bytes, int32_t start, int32_t count);

    // A named run gives the current machine's variable of the name (its set, the globals, else a
    // new detached one) without reading the value; without a current machine that is
    // System.NullReferenceException. An unnamed run gives a new variable with the value and flag.
    static scripting::Ref<FsmFloat> BytesToFloatVariable(FsmByteView bytes, int32_t start, int32_t length);
    static scripting::Ref<FsmInteger> BytesToIntegerVariable(FsmByteView bytes, int32_t start, int32_t length);
    static scripting::Ref<FsmBool> BytesToBoolVariable(FsmByteView bytes, int32_t start, int32_t length);
    static scripting::Ref<FsmVector2> BytesToVector2Variable(FsmByteView bytes, int32_t start, int32_t length);
    static scripting::Ref<FsmVector3> BytesToVector3Variable(FsmByteView bytes, int32_t start, int32_t length);
    static scripting::Ref<FsmRect> BytesToRectVariable(FsmByteView bytes, int32_t start, int32_t length);
    static scripting::Ref<FsmQuaternion> BytesToQuaternionVariable(FsmByteView bytes, int32_t start, int32_t length);
    static scripting::Ref<FsmColor> BytesToColorVariable(FsmByteView bytes, int32_t start, int32_t length);

    // The kind of the object's exact class (a material variable is Material, not Object); None for
    // null and for anything that is not a typed variable.
    static FsmVariableKind KindOf(const scripting::ScriptObject* object);
    // The first member of the int32 enumeration whose value is the integer, else its first member.
    // Another underlying type raises System.InvalidCastException; no member at all,
    // System.IndexOutOfRangeException.
    static scripting::Value EnumValueOf(const scripting::ScriptClass* enumType, int32_t value);
    // The whole stream from its start, whatever its position, which is put back afterwards (also
    // when reading fails).
    static FsmBytes ReadAllBytes(std::istream& stream);
};
} // namespace Quarn::StateMachine
