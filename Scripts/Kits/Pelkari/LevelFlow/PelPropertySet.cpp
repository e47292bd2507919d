/*
 * Turns a named group of typed properties into one line of text and back. A value is held as text
 * beside its type, so equality, hashing and saving work on the text, and a typed read parses it
 * again. Saving escapes names and puts strings in Base64, which leaves spaces free to separate
 * tokens. Loading splits at those spaces, converts older format versions on the way and checks
 * each value before storing it, so a line yields a whole set, yields null for a version below 1,
 * or throws. The setters share one path that reports whether anything changed.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertySet.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelNumberText.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
constexpr char kPelBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit digits, filling the last group with
// '='. The single byte 0x41 gives the digits 16 and 16, so the result is "QQ==". Empty input gives
// an empty string.
std::string PelBase64Encode(std::string_view bytes)
{
    std::string encoded;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // The casts through uint8_t matter where char is signed: a byte such as 0xE2 would
        // otherwise widen to a negative number and set the higher bits of the triple.
        const uint32_t triple = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
        encoded += kPelBase64Alphabet[(triple >> 18) & 63];
        encoded += kPelBase64Alphabet[(triple >> 12) & 63];
        encoded += kPelBase64Alphabet[(triple >> 6) & 63];
        encoded += kPelBase64Alphabet[triple & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        uint32_t triple = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2)
            triple |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        encoded += kPelBase64Alphabet[(triple >> 18) & 63];
        encoded += kPelBase64Alphabet[(triple >> 12) & 63];
        // Two leftover bytes hold 16 bits and need three digits, one leftover byte needs only two;
        // '=' takes the remaining places.
        encoded += rest == 2 ? kPelBase64Alphabet[(triple >> 6) & 63] : '=';
        encoded += '=';
    }
    return encoded;
}

int PelBase64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard Base64 with its fill characters; anything else (a stray character, a wrong length, fill
// inside the text) does not read.
bool PelBase64Decode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        const bool last = i + 4 == text.size();
        int digits[4];
        int fill = 0;
        for (int k = 0; k < 4; ++k)
        {
            const char c = text[i + static_cast<size_t>(k)];
            // Fill counts only in the last two places of the last group. Anywhere else '=' reaches
            // PelBase64Digit, which returns -1 for it, and the text is refused.
            if (c == '=' && last && k >= 2)
            {
                digits[k] = 0;
                ++fill;
                continue;
            }
            // A digit after fill is refused, so "QQ=A" does not read.
            if (fill > 0)
                return false;
            digits[k] = PelBase64Digit(c);
            if (digits[k] < 0)
                return false;
        }
        const uint32_t triple = (uint32_t(digits[0]) << 18) | (uint32_t(digits[1]) << 12) | (uint32_t(digits[2]) << 6) | uint32_t(digits[3]);
        bytes += static_cast<char>((triple >> 16) & 0xFF);
        // Each fill character stands for one byte less. "QQ==" has fill 2 and gives only the byte
        // 0x41; with fill 1 the group gives two bytes.
        if (fill < 2)
            bytes += static_cast<char>((triple >> 8) & 0xFF);
        if (fill < 1)
            bytes += static_cast<char>(triple & 0xFF);
    }
    return true;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool PelIsUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size())
    {
        const uint8_t lead = uint8_t(bytes[i]);
        size_t length = 0;
        uint32_t code = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The high bits of the lead byte give the sequence length, and the rest start the code
        // point. minimum is the smallest code that needs this length, used below to refuse
        // overlong forms. A continuation byte in lead position matches no branch and fails.
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        else
            return false;
        // Checked before the continuation bytes are read, so a sequence cut off at the end fails
        // instead of reading past the view.
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const uint8_t next = uint8_t(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // C0 80 shows why minimum is needed: it decodes to 0, which is below 0x80, and is refused
        // although its bit patterns are right.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Works in one pass from left to right and never searches the inserted text again. from must not
// be empty, since start would then stop advancing and the loop would not end.
std::string PelReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    size_t start = 0;
    while (true)
    {
        const size_t found = text.find(from, start);
        if (found == std::string_view::npos)
            break;
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

// Returns at least one token, even for an empty line, so a caller may read the first without a
// check. Neighbouring spaces give an empty token between them, which lets an empty name keep its
// place. The views point into line and must not outlive it.
std::vector<std::string_view> PelSplitAtSpaces(std::string_view line)
{
    std::vector<std::string_view> tokens;
    size_t start = 0;
    while (true)
    {
        const size_t space = line.find(' ', start);
        if (space == std::string_view::npos)
        {
            tokens.push_back(line.substr(start));
            return tokens;
        }
        tokens.push_back(line.substr(start, space - start));
        start = space + 1;
    }
}

[[noreturn]] void PelThrowFormat(const std::string& reason) { throw System::FormatException(reason); }
} // namespace

// ---- PelPropertyValue ----

PelPropertyValue::PelPropertyValue() = default;
// Does not check that the text reads as the type; a mismatch shows only at a later typed read. The
// From functions format the text themselves, and Parse tests it after construction.
PelPropertyValue::PelPropertyValue(PelPropertyType valueType, std::string valueText) : type(valueType), text(std::move(valueText)) {}
PelPropertyValue::~PelPropertyValue() = default;

Ref<PelPropertyValue> PelPropertyValue::FromBoolean(bool value)
{
    return MakeRef<PelPropertyValue>(PelPropertyType::Boolean, PelNumberText::FormatBoolean(value));
}
Ref<PelPropertyValue> PelPropertyValue::FromInteger(int32_t value)
{
    return MakeRef<PelPropertyValue>(PelPropertyType::Integer, PelNumberText::FormatInteger(value));
}
Ref<PelPropertyValue> PelPropertyValue::FromFloat(float value)
{
    return MakeRef<PelPropertyValue>(PelPropertyType::Float, PelNumberText::FormatFloat(value));
}
Ref<PelPropertyValue> PelPropertyValue::FromString(const std::string& value) { return MakeRef<PelPropertyValue>(PelPropertyType::String, value); }

// Compares the stored text, not the parsed value, so an Integer and a Float with the same text
// still differ by type. A null other is unequal.
bool PelPropertyValue::Equals(const Ref<PelPropertyValue>& other) const { return other && other->type == type && other->text == text; }

// Built from the same two fields that Equals compares, so equal values get equal hashes. The sum
// is unsigned because it may overflow, and unsigned arithmetic wraps where signed overflow would
// be undefined.
int32_t PelPropertyValue::GetHashCode() const
{
    const uint32_t hash = 11988u + 18u * static_cast<uint32_t>(type) + static_cast<uint32_t>(PelHash::HashCodeOf(scripting::Value(text)));
    return static_cast<int32_t>(hash);
}

const char* PelPropertyValue::TypeTag(PelPropertyType valueType)
{
    const int32_t index = static_cast<int32_t>(valueType);
    return index >= 0 && index < 4 ? Texts::kTypeTags[index] : "??";
}

const char* PelPropertyValue::TypeName(PelPropertyType valueType)
{
    switch (valueType)
    {
    case PelPropertyType::Boolean: return "Boolean";
    case PelPropertyType::Integer: return "Integer";
    case PelPropertyType::Float: return "Float";
    case PelPropertyType::String: return "String";
    }
    return "Unknown";
}

// The text is parsed anew at each call, as in the other typed reads, so a change to the public
// text field takes effect at once. The assertion comes first so that a read of the wrong type is
// reported as such and not as bad text.
bool PelPropertyValue::ToBoolean() const
{
    PelLog::Assert(type == PelPropertyType::Boolean, Texts::kWrongTypeRead + std::string(TypeName(type)));
    bool value = false;
    if (!PelNumberText::TryParseBoolean(text, value))
        PelThrowFormat(Texts::kBadBoolean);
    return value;
}

int32_t PelPropertyValue::ToInteger() const
{
    PelLog::Assert(type == PelPropertyType::Integer, Texts::kWrongTypeRead + std::string(TypeName(type)));
    int32_t value = 0;
    if (!PelNumberText::TryParseInteger(text, value))
        PelThrowFormat(Texts::kBadNumber);
    return value;
}

float PelPropertyValue::ToFloat() const
{
    PelLog::Assert(type == PelPropertyType::Float, Texts::kWrongTypeRead + std::string(TypeName(type)));
    float value = 0.0f;
    if (!PelNumberText::TryParseFloat(text, value))
        PelThrowFormat(Texts::kBadNumber);
    return value;
}

std::string PelPropertyValue::ToText() const
{
    PelLog::Assert(type == PelPropertyType::String, Texts::kWrongTypeRead + std::string(TypeName(type)));
    return text;
}

// Base64 has no space in its alphabet, so a string with spaces stays one token in the set's line.
// The other types are written as they stand, and their text must therefore contain no space.
std::string PelPropertyValue::Serialize() const
{
    return std::string(TypeTag(type)) + (type == PelPropertyType::String ? PelBase64Encode(text) : text);
}

Ref<PelPropertyValue> PelPropertyValue::Parse(const std::string& token)
{
    // Tags are taken to be two characters long. A shorter token is used whole, so an empty one is
    // looked up as an empty tag instead of failing in substr.
    const std::string tag = token.substr(0, std::min<size_t>(2, token.size()));
    int32_t found = -1;
    for (int32_t i = 0; i < 4; ++i)
        if (tag == Texts::kTypeTags[i])
            found = i;
    // Must come before the cast, because found is still -1 when no tag matched.
    PelLog::Assert(found >= 0, Texts::kUnknownTypeTag + std::string(tag));
    const PelPropertyType valueType = static_cast<PelPropertyType>(found);
    // A token of only a tag gives an empty text, which for a string is a valid empty value.
    std::string valueText = token.size() > 2 ? token.substr(2) : std::string();
    if (valueType == PelPropertyType::String)
    {
        std::string bytes;
        if (!PelBase64Decode(valueText, bytes))
            PelThrowFormat(Texts::kBadBase64);
        // Bytes that are no UTF-8 fail the line rather than read with replacement characters: the
        // replaced text would be written back at the next save, and the stored bytes lost for good;
        // a line that fails is kept and written back as it was.
        if (!PelIsUtf8(bytes))
            PelThrowFormat(Texts::kBadUtf8);
        valueText = std::move(bytes);
    }
    Ref<PelPropertyValue> value = MakeRef<PelPropertyValue>(valueType, std::move(valueText));
    // The text must read as its type, or a later typed read would fail instead.
    switch (valueType)
    {
    case PelPropertyType::Boolean: value->ToBoolean(); break;
    case PelPropertyType::Integer: value->ToInteger(); break;
    case PelPropertyType::Float: value->ToFloat(); break;
    case PelPropertyType::String: value->ToText(); break;
    }
    return value;
}

// ---- PelPropertySet ----

PelPropertySet::PelPropertySet() = default;
PelPropertySet::PelPropertySet(std::string setName) : name(std::move(setName)) {}
PelPropertySet::~PelPropertySet() = default;

// Builds a new list at each call, in the order of the dictionary's entries; adding to it or
// removing from it leaves the set as it was.
Ref<scripting::List<std::string>> PelPropertySet::GetPropertyNames() const
{
    auto names = scripting::List<std::string>::New();
    for (const auto& entry : properties->Entries())
        names->Add(entry.key);
    return names;
}

bool PelPropertySet::Has(const std::string& propertyName) const { return properties->ContainsKey(propertyName); }
std::string PelPropertySet::GetAny(const std::string& propertyName) const { return properties->Get(propertyName)->text; }
bool PelPropertySet::GetBoolean(const std::string& propertyName) const { return properties->Get(propertyName)->ToBoolean(); }
int32_t PelPropertySet::GetInteger(const std::string& propertyName) const { return properties->Get(propertyName)->ToInteger(); }
float PelPropertySet::GetFloat(const std::string& propertyName) const { return properties->Get(propertyName)->ToFloat(); }
std::string PelPropertySet::GetString(const std::string& propertyName) const { return properties->Get(propertyName)->ToText(); }

// All typed setters end here. Setting the Integer 5 twice returns true, then false, and the second
// call leaves the stored object in place. A held null counts as different from any new value, and
// a null value is stored and reported as a change.
bool PelPropertySet::SetValue(const std::string& propertyName, const Ref<PelPropertyValue>& value)
{
    Ref<PelPropertyValue> held;
    if (properties->TryGetValue(propertyName, held) && held && held->Equals(value))
        return false;
    properties->Set(propertyName, value);
    return true;
}

bool PelPropertySet::SetBoolean(const std::string& propertyName, bool value) { return SetValue(propertyName, PelPropertyValue::FromBoolean(value)); }
bool PelPropertySet::SetInteger(const std::string& propertyName, int32_t value) { return SetValue(propertyName, PelPropertyValue::FromInteger(value)); }
bool PelPropertySet::SetFloat(const std::string& propertyName, float value) { return SetValue(propertyName, PelPropertyValue::FromFloat(value)); }
bool PelPropertySet::SetString(const std::string& propertyName, const std::string& value) { return SetValue(propertyName, PelPropertyValue::FromString(value)); }

// The escape mark is replaced before the spaces, so whatever the replacement for a space contains
// is not escaped a second time.
std::string PelPropertySet::Escape(const std::string& text)
{
    return PelReplaceAll(PelReplaceAll(text, Texts::kEscapeMark, Texts::kEscapedMark), " ", Texts::kEscapedSpace);
}

// Undoes the two steps of Escape in reverse order; the two functions must be changed together.
std::string PelPropertySet::Unescape(const std::string& text)
{
    return PelReplaceAll(PelReplaceAll(text, Texts::kEscapedSpace, " "), Texts::kEscapedMark, Texts::kEscapeMark);
}

// Writes the current FormatVersion whatever version the set was read from, so a set loaded from an
// older line is stored in the new format at its next save.
std::string PelPropertySet::Serialize() const
{
    std::string line = std::to_string(FormatVersion) + " " + Escape(name);
    for (const auto& entry : properties->Entries())
    {
        line += ' ';
        line += Escape(entry.key);
        line += ' ';
        // A null value is written as an empty string, so it comes back from Parse as a String
        // property and no longer as null.
        line += entry.value ? entry.value->Serialize() : PelPropertyValue::FromString(std::string())->Serialize();
    }
    return line;
}

Ref<PelPropertySet> PelPropertySet::Parse(const std::string& line)
{
    const std::vector<std::string_view> tokens = PelSplitAtSpaces(line);
    int32_t version = 0;
    if (!PelNumberText::TryParseInteger(tokens[0], version))
        PelThrowFormat(Texts::kBadVersion);
    // Such a version is logged and answered with null instead of an exception, so callers have to
    // test the result as well as catch failures.
    if (version < 1)
    {
        PelLog::Write(2, Texts::kOldVersionBefore + std::to_string(version) + Texts::kOldVersionMiddle + std::to_string(FormatVersion) +
                             Texts::kOldVersionAfter);
        return nullptr;
    }
    // A version above the current one is only logged, then read by the current rules; versions 1
    // and 2 get their special handling below.
    if (version != FormatVersion)
        PelLog::Write(0, Texts::kOtherVersionBefore + std::to_string(version) + Texts::kOtherVersionMiddle + std::to_string(FormatVersion));
    if (tokens.size() < 2)
        PelThrowFormat(Texts::kNoSetName);
    Ref<PelPropertySet> set = MakeRef<PelPropertySet>(Unescape(std::string(tokens[1])));
    // Names sit at even positions and values at odd ones. With five tokens the loop reads the pair
    // 2 and 3, then finds no token 5 for the name at 4 and throws.
    for (size_t i = 2; i < tokens.size(); i += 2)
    {
        if (i + 1 >= tokens.size())
            PelThrowFormat(Texts::kNoValue);
        std::string propertyName = Unescape(std::string(tokens[i]));
        Ref<PelPropertyValue> value;
        // Version 1 values have no type tag: each is an escaped boolean text. Later versions pass
        // the raw token on, since value tokens are not escaped.
        if (version == 1)
        {
            bool flag = false;
            if (!PelNumberText::TryParseBoolean(Unescape(std::string(tokens[i + 1])), flag))
                PelThrowFormat(Texts::kBadBoolean);
            value = PelPropertyValue::FromBoolean(flag);
        }
        else
            value = PelPropertyValue::Parse(std::string(tokens[i + 1]));
        // Up to version 2 the locked property may appear under an older name and is moved to the
        // current one. If the current name has already been read, the older entry is dropped
        // without counting as a repeat. Its value has been parsed by then, so a bad one still
        // fails the line.
        if (version <= 2 && propertyName == Texts::kLegacyLockedName)
        {
            if (set->Has(Texts::kLockedProperty))
                continue;
            propertyName = Texts::kLockedProperty;
        }
        // Compared after unescaping and renaming, so two spellings that end up as the same name
        // count as a repeat.
        if (set->Has(propertyName))
            PelThrowFormat(Texts::kRepeatedProperty + propertyName);
        set->properties->Add(propertyName, value);
    }
    return set;
}
} // namespace PelLevelManager

// The item names and numbers come from the C++ enum, whose values also index the tag table, so
// reordering them would change how stored tokens read.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelPropertyType, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelPropertyType")
{
    using T = PelLevelManager::PelPropertyType;
    c.Item("Boolean", T::Boolean).Item("Integer", T::Integer).Item("Float", T::Float).Item("String", T::String);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelPropertyValue, PelLevelManager::kPelLevelFlowLibrary, "PelPropertyValue", PEL_PROPERTY_VALUE_FIELDS)
{
    using V = PelLevelManager::PelPropertyValue;
    c.Constructor<PelLevelManager::PelPropertyType, std::string>();
    c.Method<&V::FromBoolean>("FromBoolean").Method<&V::FromInteger>("FromInteger").Method<&V::FromFloat>("FromFloat");
    c.Method<&V::FromString>("FromString").Method<&V::GetHashCode>("GetHashCode");
    c.Method<&V::ToBoolean>("ToBoolean").Method<&V::ToInteger>("ToInteger").Method<&V::ToFloat>("ToFloat").Method<&V::ToText>("ToText");
    c.Method<&V::Serialize>("Serialize").Method<&V::Parse>("Parse");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelPropertySet, PelLevelManager::kPelLevelFlowLibrary, "PelPropertySet", PEL_PROPERTY_SET_FIELDS)
{
    using S = PelLevelManager::PelPropertySet;
    c.Constructor<std::string>();
    c.Method<&S::GetPropertyNames>("GetPropertyNames").Method<&S::Has>("Has").Method<&S::GetAny>("GetAny");
    c.Method<&S::GetBoolean>("GetBoolean").Method<&S::GetInteger>("GetInteger").Method<&S::GetFloat>("GetFloat").Method<&S::GetString>("GetString");
    c.Method<&S::SetBoolean>("SetBoolean").Method<&S::SetInteger>("SetInteger").Method<&S::SetFloat>("SetFloat").Method<&S::SetString>("SetString");
    c.Method<&S::Escape>("Escape").Method<&S::Unescape>("Unescape").Method<&S::Serialize>("Serialize").Method<&S::Parse>("Parse");
}
