/*
 * Implements the string tasks and registers them with the script runtime. Each Step reads its
 * inputs from shared variables, works on plain strings and, apart from the null-or-empty
 * condition, writes the outcome to another shared variable. Text is held as UTF-8, while lengths,
 * indexes and comparisons are worked out in UTF-16 units. Format is the one task with a Begin,
 * which sizes the argument list its Step fills. Bad substring ranges and an empty search text
 * throw out of Step, whereas a format error becomes a Failure.
 */
#include "Scripts/BehaviourTree/Tasks/String/StringTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include <algorithm>
#include <string>
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"

namespace Quarn::BehaviourTree::Tasks::StringTasks
{
namespace
{
constexpr int32_t kFormatErrorLevel = 2;

// Orders two texts as people read them: letters first by their letter whatever the case, then, for
// texts that differ only in case, a lower-case letter before its capital. Gives -1, 0 or 1.
int32_t CompareTexts(const std::string& first, const std::string& second)
{
    const std::u16string a = scripting::Utf8ToUtf16(first);
    const std::u16string b = scripting::Utf8ToUtf16(second);
    // Folds A to Z only. Any other unit, accented letters included, is compared by its UTF-16
    // code.
    auto fold = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit; };
    const size_t common = std::min(a.size(), b.size());
    // The first unit that differs after folding decides. "apple" against "Banana" compares a with
    // b and gives -1, although the raw code of B (66) is below that of a (97).
    for (size_t i = 0; i < common; ++i)
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]) ? -1 : 1;
    // One text is now a prefix of the other apart from case, and the shorter goes first: "ab"
    // against "ABC" gives -1. This has to come before the case pass, or case would outweigh
    // length.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Both texts have the same length and the same letters here, so a differing pair is a letter
    // and its own capital. "a" (97) against "A" (65) gives -1.
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? -1 : 1; // lower case (the larger code) first
    return 0;
}

// Every occurrence of the old text, left to right and without overlaps, replaced by the new one.
std::string ReplaceAll(const std::string& text, const std::string& oldText, const std::string& newText)
{
    // An empty search text would match at every position without moving forward, and the loop
    // below would never end.
    if (oldText.empty())
        throw System::ArgumentException("String cannot be of zero length.", "oldValue");
    std::string result;
    size_t from = 0;
    // Copies the stretch before each match, then the new text. Replacing "aa" by "b" in "aaa"
    // matches at 0, resumes at 2, finds no more and keeps the last "a", giving "ba".
    for (size_t at = text.find(oldText); at != std::string::npos; at = text.find(oldText, from))
    {
        result.append(text, from, at - from);
        result += newText;
        // The search goes on in the original text behind the match, so inserted text is not
        // searched again and replacing "a" by "aa" still ends.
        from = at + oldText.size();
    }
    // Adds what follows the last match, or the whole text if there was none.
    result.append(text, from, std::string::npos);
    return result;
}
} // namespace

BuildString::~BuildString() = default;

// Needs both references set, and RestoreDefaults leaves them null. Since the result is extended,
// running the task twice over "a" and "b" with an empty result gives "ab" and then "abab".
TaskStatus BuildString::Step()
{
    // Appends to what the result held: the task does not empty it first.
    for (const scripting::Ref<SharedString>& element : *source)
    {
        // Read again on each pass, because the previous pass has just extended it. A null result
        // counts as empty text.
        const std::string current = storeResult->IsValueNull() ? std::string() : storeResult->ReadValue();
        storeResult->WriteValue(current + element->ToString());
    }
    return TaskStatus::Success;
}

void BuildString::RestoreDefaults()
{
    source = nullptr;
    storeResult = nullptr;
}

Format::~Format() = default;

// Makes one slot per variable and clears values left from an earlier run. A missing array gives no
// slots, so the format is then applied without arguments.
void Format::Begin()
{
    m_Arguments.assign(variables != nullptr ? static_cast<size_t>(variables->Length()) : 0u, scripting::Value());
}

TaskStatus Format::Step()
{
    // Slots follow the array as it was at Begin; an element added later has none, and one gone or
    // without a variable gives the null value.
    for (size_t i = 0; i < m_Arguments.size(); ++i)
    {
        // Starts as null on each pass, so a slot past the end of the array cannot pick up the
        // previous element. With three slots from Begin and an array that now has two elements,
        // the third argument is the null value. Values are fetched here and not in Begin, so
        // changes made in between are seen.
        scripting::Ref<SharedAnyVariable> element;
        if (variables != nullptr && static_cast<int32_t>(i) < variables->Length())
            element = (*variables)[static_cast<int32_t>(i)];
        const scripting::Ref<SharedVariable> held = element != nullptr ? element->HeldVariable() : nullptr;
        m_Arguments[i] = held != nullptr ? held->GetValue() : scripting::Value();
    }
    try
    {
        // The text is complete before WriteValue is called, so a format error leaves the old
        // result in place. "HP {0}/{1}" with 3 and 10 stores "HP 3/10". Only FormatException is
        // caught; other exceptions leave Step.
        storeResult->WriteValue(scripting::FormatComposite(format->ReadValue(), m_Arguments.data(), m_Arguments.size()));
    }
    catch (const System::FormatException& error)
    {
        QuarnEngine::Debug::Internal_Log(kFormatErrorLevel, error.GetMessage(), nullptr);
        return TaskStatus::Failure;
    }
    return TaskStatus::Success;
}

// Leaves m_Arguments as it is, since the next Begin sizes it anew.
void Format::RestoreDefaults()
{
    format = SharedString::FromString("");
    variables = nullptr;
    storeResult = nullptr;
}

CompareTo::~CompareTo() = default;

TaskStatus CompareTo::Step()
{
    // A null second string sorts before any text, so the answer is 1 without reading the first.
    // Otherwise CompareTexts decides: "apple" against "Apple" stores -1.
    storeResult->WriteValue(secondString->IsValueNull() ? 1 : CompareTexts(firstString->ReadValue(), secondString->ReadValue()));
    return TaskStatus::Success;
}

void CompareTo::RestoreDefaults()
{
    firstString = SharedString::FromString("");
    secondString = SharedString::FromString("");
    storeResult = SharedInt::FromInt(0);
}

GetLength::~GetLength() = default;

TaskStatus GetLength::Step()
{
    // Counts UTF-16 units, not bytes or visible characters: "é" as a single code point counts 1,
    // and an emoji outside the basic plane counts 2.
    storeResult->WriteValue(static_cast<int32_t>(scripting::Utf16Length(targetString->ReadValue())));
    return TaskStatus::Success;
}

void GetLength::RestoreDefaults()
{
    targetString = SharedString::FromString("");
    storeResult = SharedInt::FromInt(0);
}

GetRandomString::~GetRandomString() = default;

TaskStatus GetRandomString::Step()
{
    // The result is used directly as an index, which relies on the upper bound being exclusive:
    // three strings give 0, 1 or 2. The array must hold at least one element, or there is no valid
    // index.
    const int32_t index = QuarnEngine::Random::RandomRangeInt(0, source->Length());
    storeResult->WriteValue((*source)[index]->ReadValue());
    return TaskStatus::Success;
}

void GetRandomString::RestoreDefaults()
{
    source = nullptr;
    storeResult = nullptr;
}

// Gives a new task the range "from the start to the end", so the indexes may stay unset. The text
// and the result variable are not created here.
GetSubstring::GetSubstring()
{
    startIndex = SharedInt::FromInt(0);
    length = SharedInt::FromInt(-1);
}

GetSubstring::~GetSubstring() = default;

// With "behaviour", start 2 and length 3 this stores "hav"; with length -1 it stores "haviour".
// Both range checks run before the write, so a throw leaves the result unchanged.
TaskStatus GetSubstring::Step()
{
    // Cut in UTF-16 so that the indexes count the same units as GetLength does; byte positions in
    // UTF-8 would differ after the first non-ASCII character.
    const std::u16string text = scripting::Utf8ToUtf16(targetString->ReadValue());
    const int32_t start = startIndex->ReadValue();
    const int32_t count = length->ReadValue();
    const int32_t size = static_cast<int32_t>(text.size());
    // A start equal to the size is allowed and yields an empty text.
    if (start < 0 || start > size)
        throw System::ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    // Only -1 means "the rest"; other negative lengths throw. Comparing with size - start avoids
    // the overflow that start + count could cause, and the check above has already made that
    // difference zero or more.
    if (count != -1 && (count < 0 || count > size - start))
        throw System::ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
    const std::u16string part = count == -1 ? text.substr(static_cast<size_t>(start)) : text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
    storeResult->WriteValue(scripting::Utf16ToUtf8(part));
    return TaskStatus::Success;
}

// Start and length repeat the constructor's values; change them together.
void GetSubstring::RestoreDefaults()
{
    targetString = SharedString::FromString("");
    startIndex = SharedInt::FromInt(0);
    length = SharedInt::FromInt(-1);
    storeResult = SharedString::FromString("");
}

IsNullOrEmpty::~IsNullOrEmpty() = default;

TaskStatus IsNullOrEmpty::Step()
{
    // The null test comes first so that ReadValue is reached only for a value that is not null.
    // The answer is the status itself.
    return targetString->IsValueNull() || targetString->ReadValue().empty() ? TaskStatus::Success : TaskStatus::Failure;
}

void IsNullOrEmpty::RestoreDefaults()
{
    targetString = SharedString::FromString("");
}

Replace::~Replace() = default;

TaskStatus Replace::Step()
{
    // The new text is built before it is written, so the result may be the same variable as the
    // target. An empty old string throws from ReplaceAll and nothing is written.
    storeResult->WriteValue(ReplaceAll(targetString->ReadValue(), oldString->ReadValue(), newString->ReadValue()));
    return TaskStatus::Success;
}

void Replace::RestoreDefaults()
{
    targetString = SharedString::FromString("");
    oldString = SharedString::FromString("");
    newString = SharedString::FromString("");
    storeResult = SharedString::FromString("");
}

SetString::~SetString() = default;

TaskStatus SetString::Step()
{
    // Here targetString is the destination, whereas in the other tasks it is the text being read.
    targetString->WriteValue(valueString->ReadValue());
    return TaskStatus::Success;
}

// Points the task at fresh variables, so the variable it wrote to earlier keeps its value.
void SetString::RestoreDefaults()
{
    targetString = SharedString::FromString("");
    valueString = SharedString::FromString("");
}

} // namespace Quarn::BehaviourTree::Tasks::StringTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list is the one that declares the members in the header, so a field added there is
// registered here as well. The base passed to DeclareTaskClass must be the one the class derives
// from.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::BuildString, Quarn::BehaviourTree::Tasks::kStringTasks, "BuildString", STRING_BUILD_STRING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Creates a string from multiple other strings.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "BuildString"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::Format, Quarn::BehaviourTree::Tasks::kStringTasks, "Format", STRING_FORMAT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Stores a string with the specified format.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "Format"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::CompareTo, Quarn::BehaviourTree::Tasks::kStringTasks, "CompareTo", STRING_COMPARE_TO_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Compares the first string to the second string. Returns an int which indicates whether the first string precedes, matches, or follows the second string.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "CompareTo"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::GetLength, Quarn::BehaviourTree::Tasks::kStringTasks, "GetLength", STRING_GET_LENGTH_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Stores the length of the string");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "GetLength"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::GetRandomString, Quarn::BehaviourTree::Tasks::kStringTasks, "GetRandomString", STRING_GET_RANDOM_STRING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Randomly selects a string from the array of strings.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "GetRandomString"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::GetSubstring, Quarn::BehaviourTree::Tasks::kStringTasks, "GetSubstring", STRING_GET_SUBSTRING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Stores a substring of the target string");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "GetSubstring"));
}

// Declared with TreeCondition, unlike the other string tasks, to match the base in the header.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::IsNullOrEmpty, Quarn::BehaviourTree::Tasks::kStringTasks, "IsNullOrEmpty", STRING_IS_NULL_OR_EMPTY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Returns success if the string is null or empty");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "IsNullOrEmpty"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::Replace, Quarn::BehaviourTree::Tasks::kStringTasks, "Replace", STRING_REPLACE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Replaces a string with the new string");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "Replace"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StringTasks::SetString, Quarn::BehaviourTree::Tasks::kStringTasks, "SetString", STRING_SET_STRING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/String");
    c.ClassAttr<DescriptionNote>("Sets the variable string to the value string.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/String", "SetString"));
}
