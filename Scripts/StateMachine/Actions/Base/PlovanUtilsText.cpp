// Text forms of state-machine values: the plain and the tagged form, their readers, and Base64.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <regex>
#include <system_error>

#include "Platform/ScriptRuntime/Convert.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;

namespace
{
void TextWarn(const std::string& text)
{
    qe::Debug::Internal_Log(1, text, nullptr);
}

// The shortest text that reads back as the same float, in the invariant form.
std::string TextOfFloat(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string TextTrim(const std::string& text)
{
    // Only space, tab, carriage return and line feed are cut. A text made of nothing else returns
    // early, because substr would raise for a start of npos.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The float reader, in the runtime's one number form: white space around, a leading sign, digits
// with ',' as a group mark after the first, a point, an exponent (and "inf" and "nan", as the writer
// gives them). A text that is no number raises System.FormatException, a number beyond the float
// range System.OverflowException; one too small for a float is 0.
float TextReadFloat(const std::string& text)
{
    const std::string trimmed = TextTrim(text);
    std::string number;
    size_t i = 0;
    // from_chars accepts a leading minus but no plus, so a plus is dropped and a minus is copied
    // over.
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
    {
        if (trimmed[i] == '-')
            number += '-';
        ++i;
    }
    bool digits = false;
    bool integerPart = true;
    for (; i < trimmed.size(); ++i)
    {
        const char c = trimmed[i];
        // Group marks are left out: "1,234.5" becomes "1234.5". The width of the groups is not
        // checked, so "1,2" reads as 12. A comma before the first digit or after a point or
        // exponent is copied, which makes from_chars stop early and the text count as no number.
        if (integerPart && c == ',' && digits)
            continue;
        if (c == '.' || c == 'e' || c == 'E')
            integerPart = false;
        digits = digits || std::isdigit(static_cast<unsigned char>(c)) != 0;
        number += c;
    }
    const char* begin = number.data();
    const char* end = number.data() + number.size();
    float value = 0.0f;
    const auto single = std::from_chars(begin, end, value);
    // The whole text has to be consumed: "12abc" parses as 12 but stops at the 'a' and ends in the
    // FormatException below.
    if (single.ptr == end && single.ec == std::errc() && !number.empty())
        return value;
    // from_chars reports too large and too small with the same code and leaves value unchanged, so
    // the number is read again as a double to tell them apart.
    if (single.ptr == end && single.ec == std::errc::result_out_of_range)
    {
        double wide = 0.0;
        const auto twice = std::from_chars(begin, end, wide);
        const size_t exponent = number.find_first_of("eE");
        // "1e-50" fits a double and lies below the float maximum, so it is tiny; "1e50" fits but
        // lies above it and overflows. When even the double is out of range, the exponent's sign
        // decides: "1e-400" is tiny, "1e400" is not.
        const bool tiny = twice.ec == std::errc() ? std::fabs(wide) <= std::numeric_limits<float>::max()
                                                  : exponent != std::string::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        if (!tiny)
            throw System::OverflowException("Value was either too large or too small for a Single.");
        // The sign survives the underflow: "-1e-50" gives negative zero.
        return number[0] == '-' ? -0.0f : 0.0f;
    }
    throw System::FormatException("Input string was not in a correct format.");
}

// The integer reader: decimal digits with an optional sign (and white space around); anything else
// raises System.FormatException, a number beyond 32 bits System.OverflowException.
int32_t TextReadInt(const std::string& text)
{
    return System::Convert::ToInt32(scripting::Value(text));
}

std::string TextJoin(std::initializer_list<float> components)
{
    std::string text;
    for (float component : components)
    {
        // An empty text marks the first component. This works because TextOfFloat gives at least
        // one character for any float.
        if (!text.empty())
            text += PlovanUtils::kSeparator;
        text += TextOfFloat(component);
    }
    return text;
}

// The first run of count numbers separated by the separator in the text, each read with the float
// reader; false when there is none.
bool TextMatchComponents(const std::string& text, size_t count, float* out)
{
    // One number as a single capturing group; the inner groups are non-capturing, so that group i
    // + 1 of the full pattern is component i. "5." and ".5" both count as numbers, while group
    // marks do not, since the comma separates components here.
    static const std::string number = "([-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]+)?|[-+]?inf|nan)";
    std::string pattern = number;
    for (size_t i = 1; i < count; ++i)
        pattern += "\\s*,\\s*" + number;
    std::smatch match;
    // The search may start anywhere, so brackets or a tag around the numbers do no harm, and
    // further numbers are ignored: two components sought in "(1, 2, 3)" give 1 and 2.
    if (!std::regex_search(text, match, std::regex(pattern)))
        return false;
    // The pattern bounds the form but not the size, so a component such as "1e50" still raises
    // System.OverflowException here.
    for (size_t i = 0; i < count; ++i)
        out[i] = TextReadFloat(match[i + 1].str());
    return true;
}

// Reads count components and boxes what make builds from them, or boxes the fallback when the text
// has no such run of numbers. The buffer holds four floats, so count must not exceed 4, and make
// may use only the first count of them.
template<class T>
scripting::Value TextCompound(const std::string& text, size_t count, T fallback, T (*make)(const float*))
{
    float parts[4] = {};
    return scripting::Box(TextMatchComponents(text, count, parts) ? make(parts) : fallback);
}

// This maker and those below take the components in the order in which the writers pass them to
// TextJoin; changing one side alone would swap components on reading back.
qe::Vector2 TextMakeVector2(const float* p)
{
    return qe::Vector2(p[0], p[1]);
}
qe::Vector3 TextMakeVector3(const float* p)
{
    return qe::Vector3(p[0], p[1], p[2]);
}
qe::Vector4 TextMakeVector4(const float* p)
{
    return qe::Vector4(p[0], p[1], p[2], p[3]);
}
qe::Rect TextMakeRect(const float* p)
{
    return qe::Rect(p[0], p[1], p[2], p[3]);
}
qe::Quaternion TextMakeQuaternion(const float* p)
{
    return qe::Quaternion(p[0], p[1], p[2], p[3]);
}
qe::Color TextMakeColor(const float* p)
{
    return qe::Color(p[0], p[1], p[2], p[3]);
}

bool TextStartsWith(const std::string& text, const char* tag)
{
    // compare limits the length to the text's own, so a text shorter than the tag is unequal and
    // nothing is read past its end.
    return text.compare(0, std::strlen(tag), tag) == 0;
}

// The body between a tag and the closing mark; a text shorter than both raises
// System.ArgumentOutOfRangeException.
std::string TextBody(const std::string& text, const char* tag)
{
    const size_t cut = std::strlen(tag);
    if (text.size() < cut + 1)
        throw System::ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
    // The last character is cut off whatever it is. With a tag of 4 characters, a text of 7 gives
    // the 2 characters in between, and one of 5 gives an empty body.
    return text.substr(cut, text.size() - cut - 1);
}

const scripting::ScriptClass* TextClassOf(const scripting::Value& value)
{
    // For an object the class is asked of the instance itself; other kinds answer through the
    // value. A null object yields nullptr, which TextClassName prints as "null".
    if (value.GetKind() == scripting::ValueKind::Object)
        return value.GetObject() != nullptr ? value.GetObject()->GetClass() : nullptr;
    return value.GetClass();
}

std::string TextClassName(const scripting::ScriptClass* type)
{
    return type != nullptr ? type->GetFullName() : std::string("null");
}

scripting::Value TextFindObject(const std::string& name)
{
    const scripting::Ref<qe::GameObject> found = qe::GameObject::Find(name);
    // An object that was not found becomes a null value, so readers get one plain null instead of
    // a value around an unusable reference.
    return qe::Object::OperatorBool(scripting::Ref<qe::Object>(found)) ? scripting::Value(found) : scripting::Value();
}

// A character's position is its 6-bit digit: the encoder indexes the table and the decoder
// searches it.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

std::string PlovanUtils::EncodeBase64(const uint8_t* data, size_t size)
{
    std::string text;
    // Rounds up to whole groups of three bytes: 4 bytes give 6 / 3 * 4 = 8 characters.
    text.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3)
    {
        // Three bytes form one 24-bit number, with missing bytes as zero. The single byte 0x4D
        // gives 0x4D0000, whose digits 19 and 16 are "TQ", followed by "==".
        const uint32_t chunk = (uint32_t(data[i]) << 16) | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) | (i + 2 < size ? data[i + 2] : 0);
        text += kBase64Alphabet[(chunk >> 18) & 63];
        text += kBase64Alphabet[(chunk >> 12) & 63];
        text += i + 1 < size ? kBase64Alphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < size ? kBase64Alphabet[chunk & 63] : '=';
    }
    return text;
}

bool PlovanUtils::DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // Unpadded text is refused. An empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        uint32_t chunk = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j)
        {
            // An '=' counts as padding only in the last two places of the last group, and no digit
            // may follow it, so "TQ=A" fails. strchr also finds the table's terminating zero;
            // without the test for '\0' such a character would decode as digit 64.
            const char c = text[i + j];
            uint32_t digit = 0;
            if (c == '=' && i + 4 == text.size() && j >= 2)
                ++padding;
            else if (padding > 0)
                return false;
            else if (const char* at = std::strchr(kBase64Alphabet, c); at != nullptr && c != '\0')
                digit = static_cast<uint32_t>(at - kBase64Alphabet);
            else
                return false;
            chunk = (chunk << 6) | digit;
        }
        // Padding has shifted in zero bits, so the bytes stay aligned: "TQ==" gives 0x4D0000
        // again, and its two padding marks leave only the byte 0x4D. After a failure in a later
        // group, bytes still holds what earlier groups gave.
        bytes.push_back(static_cast<uint8_t>(chunk >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<uint8_t>(chunk >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<uint8_t>(chunk));
    }
    return true;
}

// Writes the plain form, without a tag, so a reader has to know the kind. An absent entry and a
// null value both give an empty text.
std::string PlovanUtils::AnyValueToText(FsmInstance* machine, FsmAnyValue* entry)
{
    if (entry == nullptr)
        return std::string();
    const scripting::Value value = ReadAnyValue(machine, entry);
    if (value.IsNull())
        return std::string();
    // The entry's kind picks the form, not the value's own type, so the unboxing below relies on
    // the two agreeing.
    switch (entry->GetKind())
    {
        case FsmVariableKind::String: return value.GetString();
        // ParseValueAsType reads these words back, ignoring case.
        case FsmVariableKind::Bool: return value.GetBoolean() ? "True" : "False";
        case FsmVariableKind::Float: return TextOfFloat(static_cast<float>(value.ToDouble()));
        case FsmVariableKind::Integer: return std::to_string(static_cast<int32_t>(value.ToInt64()));
        case FsmVariableKind::Vector2:
        {
            const auto v = scripting::Unbox<qe::Vector2>(value);
            return TextJoin({v.x, v.y});
        }
        case FsmVariableKind::Vector3:
        {
            const auto v = scripting::Unbox<qe::Vector3>(value);
            return TextJoin({v.x, v.y, v.z});
        }
        case FsmVariableKind::Quaternion:
        {
            const auto q = scripting::Unbox<qe::Quaternion>(value);
            return TextJoin({q.x, q.y, q.z, q.w});
        }
        case FsmVariableKind::Rect:
        {
            const auto r = scripting::Unbox<qe::Rect>(value);
            return TextJoin({r.x, r.y, r.width, r.height});
        }
        case FsmVariableKind::Color:
        {
            const auto c = scripting::Unbox<qe::Color>(value);
            return TextJoin({c.r, c.g, c.b, c.a});
        }
        case FsmVariableKind::Texture:
            // The class must be exactly Texture2D: the static_cast below checks nothing, so any
            // other texture class has to raise first.
            if (TextClassOf(value) != scripting::ClassOf<qe::Texture2D>())
                throw System::InvalidCastException("Specified cast is not valid.");
            return static_cast<qe::Texture2D*>(value.GetObject())->get_name();
        case FsmVariableKind::GameObject:
        case FsmVariableKind::Material:
            // dynamic_cast gives null for an object that is no engine object, which then has an
            // empty text instead of raising.
            if (auto* object = dynamic_cast<qe::Object*>(value.GetObject()))
                return object->get_name();
            return std::string();
        default:
            // Kinds without a case, Object among them, give a marker text and a warning rather
            // than an exception.
            TextWarn("No text form for a value of " + TextClassName(TextClassOf(value)));
            return "[unsupported kind " + std::to_string(static_cast<int32_t>(entry->GetKind())) + "]";
    }
}

// Writes tag, body and closing mark, the form ParseTaggedText takes apart. The value's own type
// picks the tag: simple kinds first, then the exact class, so an instance of a derived class ends
// in the unsupported branch.
std::string PlovanUtils::ValueToTaggedText(const scripting::Value& value)
{
    if (value.IsNull())
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const std::string close(1, kClosingMark);
    switch (value.GetKind())
    {
        case scripting::ValueKind::String: return kStringTag + value.GetString() + close;
        // Written as a digit because ParseTaggedText reads the body as an integer and compares it
        // with 1.
        case scripting::ValueKind::Boolean: return kBoolTag + std::string(value.GetBoolean() ? "1" : "0") + close;
        case scripting::ValueKind::Float32: return kFloatTag + TextOfFloat(static_cast<float>(value.ToDouble())) + close;
        case scripting::ValueKind::Int32: return kIntTag + std::to_string(static_cast<int32_t>(value.ToInt64())) + close;
        default: break;
    }
    const scripting::ScriptClass* type = TextClassOf(value);
    if (type == scripting::ClassOf<qe::Vector2>())
    {
        const auto v = scripting::Unbox<qe::Vector2>(value);
        return kVector2Tag + TextJoin({v.x, v.y}) + close;
    }
    if (type == scripting::ClassOf<qe::Vector3>())
    {
        const auto v = scripting::Unbox<qe::Vector3>(value);
        return kVector3Tag + TextJoin({v.x, v.y, v.z}) + close;
    }
    if (type == scripting::ClassOf<qe::Vector4>())
    {
        const auto v = scripting::Unbox<qe::Vector4>(value);
        return kVector4Tag + TextJoin({v.x, v.y, v.z, v.w}) + close;
    }
    if (type == scripting::ClassOf<qe::Quaternion>())
    {
        const auto q = scripting::Unbox<qe::Quaternion>(value);
        return kQuaternionTag + TextJoin({q.x, q.y, q.z, q.w}) + close;
    }
    if (type == scripting::ClassOf<qe::Rect>())
    {
        const auto r = scripting::Unbox<qe::Rect>(value);
        return kRectTag + TextJoin({r.x, r.y, r.width, r.height}) + close;
    }
    if (type == scripting::ClassOf<qe::Color>())
    {
        const auto c = scripting::Unbox<qe::Color>(value);
        return kColorTag + TextJoin({c.r, c.g, c.b, c.a}) + close;
    }
    if (type == scripting::ClassOf<qe::Texture2D>())
    {
        const scripting::Ref<qe::ByteArray> png = static_cast<qe::Texture2D*>(value.GetObject())->EncodeToPNG();
        // An empty array has no element 0 to take the address of, so null is passed with size 0,
        // which the encoder never reads. No image data at all gives an empty body too.
        const std::string body = png ? EncodeBase64(png->Length() > 0 ? &(*png)[0] : nullptr, static_cast<size_t>(png->Length())) : std::string();
        return kTextureTag + body + close;
    }
    // Only the name is kept, so reading back yields whichever object GameObject::Find returns for
    // that name.
    if (type == scripting::ClassOf<qe::GameObject>())
        return kGameObjectTag + static_cast<qe::GameObject*>(value.GetObject())->get_name() + close;
    TextWarn("No tagged text form for a value of " + TextClassName(type));
    return "[unsupported type " + TextClassName(type) + "]";
}

// The first matching tag decides, so a new tag that begins with an existing one must be tested
// before it. Bodies that are no number raise for the simple types, while compounds fall back to a
// default value.
scripting::Value PlovanUtils::ParseTaggedText(const std::string* text)
{
    if (text == nullptr)
        return scripting::Value();
    const std::string& t = *text;
    // Just the final character is cut, so a string that contains the closing mark itself comes
    // back whole.
    if (TextStartsWith(t, kStringTag))
        return scripting::Value(TextBody(t, kStringTag));
    // Only 1 is true here, whereas ParseValueAsType takes any number but 0 as true.
    if (TextStartsWith(t, kBoolTag))
        return scripting::Value(TextReadInt(TextBody(t, kBoolTag)) == 1);
    if (TextStartsWith(t, kIntTag))
        return scripting::Value(TextReadInt(TextBody(t, kIntTag)));
    if (TextStartsWith(t, kFloatTag))
        return scripting::Value(TextReadFloat(TextBody(t, kFloatTag)));
    // The compound readers get the whole text, tag included, since the search finds the run of
    // numbers by itself.
    if (TextStartsWith(t, kVector2Tag))
        return TextCompound(t, 2, qe::Vector2(0, 0), &TextMakeVector2);
    if (TextStartsWith(t, kVector3Tag))
        return TextCompound(t, 3, qe::Vector3(0, 0, 0), &TextMakeVector3);
    if (TextStartsWith(t, kVector4Tag))
        return TextCompound(t, 4, qe::Vector4(0, 0, 0, 0), &TextMakeVector4);
    if (TextStartsWith(t, kRectTag))
        return TextCompound(t, 4, qe::Rect(0, 0, 0, 0), &TextMakeRect);
    // The fallback is the identity rotation, as an all-zero quaternion would be no rotation.
    if (TextStartsWith(t, kQuaternionTag))
        return TextCompound(t, 4, qe::Quaternion(0, 0, 0, 1), &TextMakeQuaternion);
    if (TextStartsWith(t, kColorTag))
        return TextCompound(t, 4, qe::Color(0, 0, 0, 1), &TextMakeColor);
    if (TextStartsWith(t, kTextureTag))
    {
        std::vector<uint8_t> bytes;
        if (!DecodeBase64(TextBody(t, kTextureTag), bytes))
            throw System::FormatException("The input is not a valid Base-64 string.");
        // The size is provisional: bytes that are no image leave a blank 16 by 16 texture as the
        // result, not null.
        scripting::Ref<qe::Texture2D> texture = qe::Texture2D::New(16, 16, static_cast<qe::TextureFormat>(4), true);
        scripting::Ref<qe::ByteArray> data = qe::ByteArray::New(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            (*data)[static_cast<int32_t>(i)] = bytes[i];
        // The engine's decoder checks the image; bytes that are none leave the new texture as made.
        texture->LoadImage(data);
        return scripting::Value(texture);
    }
    if (TextStartsWith(t, kGameObjectTag))
        return TextFindObject(TextBody(t, kGameObjectTag));
    TextWarn("A text without a known value tag: " + t);
    return scripting::Value();
}

// Reads the plain form for a type the caller knows. A null text is a null value for every type,
// while an empty one raises for numbers and gives the fallback for compounds.
scripting::Value PlovanUtils::ParseValueAsType(const std::string* text, const scripting::ScriptClass* type)
{
    if (text == nullptr)
        return scripting::Value();
    const std::string& t = *text;
    // Taken as it is, with white space kept.
    if (type == scripting::ClassOf<std::string>())
        return scripting::Value(t);
    if (type == scripting::ClassOf<bool>())
    {
        std::string lower = TextTrim(t);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "true")
            return scripting::Value(true);
        if (lower == "false")
            return scripting::Value(false);
        // Text other than the two words must be an integer: "2" is true, "0" is false, and "yes"
        // raises System.FormatException.
        return scripting::Value(TextReadInt(t) != 0);
    }
    if (type == scripting::ClassOf<int32_t>())
        return scripting::Value(TextReadInt(t));
    if (type == scripting::ClassOf<float>())
        return scripting::Value(TextReadFloat(t));
    // The bracketed form "(1, 2)" is read as well as "1, 2".
    if (type == scripting::ClassOf<qe::Vector2>())
        return TextCompound(t, 2, qe::Vector2(0, 0), &TextMakeVector2);
    if (type == scripting::ClassOf<qe::Vector3>())
        return TextCompound(t, 3, qe::Vector3(0, 0, 0), &TextMakeVector3);
    if (type == scripting::ClassOf<qe::Vector4>())
        return TextCompound(t, 4, qe::Vector4(0, 0, 0, 0), &TextMakeVector4);
    if (type == scripting::ClassOf<qe::Rect>())
        return TextCompound(t, 4, qe::Rect(0, 0, 0, 0), &TextMakeRect);
    if (type == scripting::ClassOf<qe::Quaternion>())
        return TextCompound(t, 4, qe::Quaternion(0, 0, 0, 1), &TextMakeQuaternion);
    if (type == scripting::ClassOf<qe::Color>())
        return TextCompound(t, 4, qe::Color(0, 0, 0, 1), &TextMakeColor);
    if (type == scripting::ClassOf<qe::GameObject>())
        return TextFindObject(TextBody(t, kGameObjectTag));
    TextWarn("No reader for the text as " + TextClassName(type) + ": " + t);
    return scripting::Value();
}

scripting::Value PlovanUtils::ParseValueOfKind(const std::string* text, int32_t kind)
{
    // -1 asks for the tagged form, in which the text names its own type. Numbers without a case,
    // such as 4, 9 and 10, return the text unchanged as a string.
    switch (kind)
    {
        case -1: return ParseTaggedText(text);
        case 0: return ParseValueAsType(text, scripting::ClassOf<float>());
        case 1: return ParseValueAsType(text, scripting::ClassOf<int32_t>());
        case 2: return ParseValueAsType(text, scripting::ClassOf<bool>());
        case 3: return ParseValueAsType(text, scripting::ClassOf<qe::GameObject>());
        case 5: return ParseValueAsType(text, scripting::ClassOf<qe::Vector2>());
        case 6: return ParseValueAsType(text, scripting::ClassOf<qe::Vector3>());
        case 7: return ParseValueAsType(text, scripting::ClassOf<qe::Color>());
        case 8: return ParseValueAsType(text, scripting::ClassOf<qe::Rect>());
        case 11: return ParseValueAsType(text, scripting::ClassOf<qe::Quaternion>());
        default: return ParseValueAsType(text, scripting::ClassOf<std::string>());
    }
}

// Reduces a value to one number for its kind. squared matters only for the two vector kinds, and
// kinds without a case give 0.
float PlovanUtils::ValueMagnitude(const scripting::Value& value, FsmVariableKind kind, bool squared)
{
    switch (kind)
    {
        case FsmVariableKind::Float:
        case FsmVariableKind::Integer: return value.IsNull() ? 0.0f : static_cast<float>(value.ToDouble());
        // The text goes through the float reader, so a string that is no number raises instead of
        // counting as 0.
        case FsmVariableKind::String: return value.IsNull() ? 0.0f : TextReadFloat(value.GetString());
        case FsmVariableKind::Vector2:
        {
            const auto v = scripting::Unbox<qe::Vector2>(value);
            const float sq = v.x * v.x + v.y * v.y;
            // Vectors shorter than about 0.00001 count as zero length. Otherwise (3, 4) has sq =
            // 25 and gives 25 when squared is set, else 5.
            if (sq < 9.99999944e-11f)
                return 0.0f;
            return squared ? sq : std::sqrt(sq);
        }
        case FsmVariableKind::Vector3:
        {
            const auto v = scripting::Unbox<qe::Vector3>(value);
            const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
            if (sq < 9.99999944e-11f)
                return 0.0f;
            return squared ? sq : std::sqrt(sq);
        }
        case FsmVariableKind::Rect:
        {
            const auto r = scripting::Unbox<qe::Rect>(value);
            // The area keeps its sign: a width of -2 and a height of 3 give -6.
            return r.width * r.height;
        }
        case FsmVariableKind::GameObject:
        {
            // The kind is tested before GetObject, and the cast gives null for objects of another
            // class; both cases measure 0.
            auto* object = value.IsNull() || value.GetKind() != scripting::ValueKind::Object ? nullptr : dynamic_cast<qe::GameObject*>(value.GetObject());
            if (object == nullptr)
                return 0.0f;
            const scripting::Ref<qe::Renderer> renderer = object->GetComponent<qe::Renderer>();
            if (!qe::Object::OperatorBool(scripting::Ref<qe::Object>(renderer)))
                return 0.0f;
            // The volume of the renderer's bounds: a size of (2, 3, 4) gives 24, and a flat object
            // with one zero extent gives 0.
            const qe::Vector3 size = renderer->get_bounds().get_size();
            return size.x * size.y * size.z;
        }
        default: return 0.0f;
    }
}

void PlovanUtils::CaptureVariableIntoAnyValue(FsmInstance* machine, FsmAnyValue* entry)
{
    // An entry that does not use a variable keeps the value it has.
    if (machine == nullptr || entry == nullptr || !entry->GetUseVariable())
        return;
    const scripting::Ref<FsmVariableSet>& own = machine->GetVariableSet();
    // An instance without a variable set gets a new one in its place, so the lookups below need no
    // null check.
    const scripting::Ref<FsmVariableSet> variables = own ? own : scripting::MakeRef<FsmVariableSet>();
    const std::string& name = entry->GetName();
    scripting::Ref<FsmVariableBase> found;
    switch (entry->GetKind())
    {
        case FsmVariableKind::Float: found = variables->FindFloatVariable(name); break;
        case FsmVariableKind::Integer: found = variables->FindIntegerVariable(name); break;
        case FsmVariableKind::Bool: found = variables->FindBoolVariable(name); break;
        case FsmVariableKind::GameObject: found = variables->FindGameObjectVariable(name); break;
        case FsmVariableKind::String: found = variables->FindStringVariable(name); break;
        case FsmVariableKind::Vector2: found = variables->FindVector2Variable(name); break;
        case FsmVariableKind::Vector3: found = variables->FindVector3Variable(name); break;
        case FsmVariableKind::Color: found = variables->FindColorVariable(name); break;
        case FsmVariableKind::Rect: found = variables->FindRectVariable(name); break;
        case FsmVariableKind::Material: found = variables->FindMaterialVariable(name); break;
        case FsmVariableKind::Texture: found = variables->FindTextureVariable(name); break;
        case FsmVariableKind::Quaternion: found = variables->FindQuaternionVariable(name); break;
        case FsmVariableKind::Object: found = variables->FindObjectVariable(name); break;
        // Leaves before TakeValueFrom, so an entry of another kind is not changed.
        default: return;
    }
    // found holds its reference until the call is over, so the variable passed as a plain pointer
    // stays alive meanwhile.
    entry->TakeValueFrom(found.Get());
}
} // namespace Quarn::StateMachine::Actions
