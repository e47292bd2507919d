#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmEventData.h"

namespace QuarnEngine
{
class GameObject;
}

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmNamedEvent;
class FsmSendTarget;
class PlovanFSM;
} // namespace Quarn::StateMachine

// Helpers of the add-on library for components and actions around state machines: values of any kind
// read and written through the variables entries name, events raised towards the machines of objects,
// questions whether machines know an event, global events and machines found by name. Messages go to
// the engine log (0 message, 1 warning, 2 error).
namespace Quarn::StateMachine::Actions
{
class PlovanUtils
{
public:
    // Values of any kind (the entry's kind names the variable kind).

    // The entry's value boxed: the variable it names (found in the machine's variables, then the
    // globals) when it uses one, else its own inline value. Null for a null machine or entry or a kind
    // outside the thirteen.
    static scripting::Value ReadAnyValue(FsmInstance* machine, FsmAnyValue* entry);
    // Writes the value into the variable the entry names. A null value resets the entry kind's
    // variable to its empty value. The value's exact type must be the kind's type, or the kind is
    // Object, or the value is a double, a 64-bit integer or a byte; otherwise an error is logged and
    // nothing changes (false). The variable written is the one of the value's own kind.
    static bool ApplyValueToVariable(FsmInstance* machine, FsmAnyValue* entry, const scripting::Value& value);

    // Text forms of values. The plain form is the value's components; the tagged form puts a kind
    // tag before them and a closing mark after, so that the kind comes back too. Floats are written in
    // the runtime's number form, which knows no culture (a point, never a comma), and read in it, with
    // ',' as a digit-group mark. The readers raise what the runtime's parsing raises:
    // System.FormatException for a number or Base64 text that is none, System.OverflowException for
    // a number beyond its type, System.ArgumentOutOfRangeException for a tagged text shorter than its
    // tag and closing mark. A compound text missing a component gives the kind's default, and a text
    // with no known tag none, with a warning. AnyValueToText raises System.InvalidCastException for a
    // texture entry holding a texture that is no Texture2D.
    static std::string AnyValueToText(FsmInstance* machine, FsmAnyValue* entry);
    static std::string ValueToTaggedText(const scripting::Value& value);
    static scripting::Value ParseTaggedText(const std::string* text);
    static scripting::Value ParseTaggedText(const std::string& text) { return ParseTaggedText(&text); }
    static scripting::Value ParseValueAsType(const std::string* text, const scripting::ScriptClass* type);
    // -1 reads the tagged form; the kinds without a text form give the text back.
    static scripting::Value ParseValueOfKind(const std::string* text, int32_t kind);
    // The value's size: numbers as they are, a text read as a float, a vector's length (squared when
    // asked), a rect's area, a game object's renderer bounds volume; 0 otherwise.
    static float ValueMagnitude(const scripting::Value& value, FsmVariableKind kind, bool squared);
    static std::string EmptyText() { return std::string(); }
    static bool AlwaysFalse() { return false; }
    // Copies the value of the variable the entry names (the machine's, then the globals) into the
    // entry's own value; nothing for a null machine or entry, an entry without a variable, or a kind
    // outside the thirteen.
    static void CaptureVariableIntoAnyValue(FsmInstance* machine, FsmAnyValue* entry);

    // Standard Base64 (with padding, no line breaks); decoding gives false for text that is none.
    static std::string EncodeBase64(const uint8_t* data, size_t size);
    static bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes);

    static constexpr const char* kStringTag = "String(";
    static constexpr const char* kBoolTag = "Bool(";
    static constexpr const char* kIntTag = "Int(";
    static constexpr const char* kFloatTag = "Float(";
    static constexpr const char* kVector2Tag = "Vector2(";
    static constexpr const char* kVector3Tag = "Vector3(";
    static constexpr const char* kVector4Tag = "Vector4(";
    static constexpr const char* kRectTag = "Rect(";
    static constexpr const char* kQuaternionTag = "Quaternion(";
    static constexpr const char* kColorTag = "Color(";
    static constexpr const char* kTextureTag = "Texture(";
    static constexpr const char* kGameObjectTag = "GameObject(";
    static constexpr char kClosingMark = ')';
    static constexpr const char* kSeparator = ", ";

    // Events.

    // Raises the named event from the sender's machine towards every machine on the object (and its
    // descendants with includeChildren). The data, when given, becomes the current event data first,
    // also without a sender, which then raises nothing.
    static void SendEventToGameObject(PlovanFSM* sender, const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName,
                                      bool includeChildren = false, const scripting::Ref<FsmEventData>& eventData = nullptr);
    static bool TargetKnowsEvent(const FsmSendTarget* target, const std::string& eventName);
    // Whether a global or state transition of the machine is on an event of that name.
    static bool FsmKnowsEvent(PlovanFSM* fsm, const std::string& eventName);
    static bool GameObjectKnowsEvent(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName);
    static bool NamedFsmKnowsEvent(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                                   const std::string& eventName);
    // Makes the name a global event, creating and registering the event when needed.
    static void EnsureGlobalEvent(const std::string& eventName);
    static scripting::Ref<FsmNamedEvent> GetOrCreateGlobalEvent(const std::string& eventName, bool& existed);
    static scripting::Ref<FsmNamedEvent> GetOrCreateGlobalEvent(const std::string& eventName);
    // The first machine component on the object with that machine name; none for an empty name.
    static scripting::Ref<PlovanFSM> FindFsmByName(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName);
};
} // namespace Quarn::StateMachine::Actions
