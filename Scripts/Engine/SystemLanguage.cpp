/*
 * Converts language values to text and back, and registers the enumeration, all from one table of
 * names whose index is the enum value.
 */
#include "Scripts/Engine/SystemLanguage.h"

#include <charconv>
#include <iterator>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace QuarnEngine
{
namespace
{
// The order must match the enumeration exactly: entry 10 is "English" because English is 10. An
// entry inserted in the middle would shift the names of all later values.
constexpr const char* kSystemLanguageNames[] = {
    "Afrikaans", "Arabic",  "Basque",     "Belarusian",    "Bulgarian", "Catalan",   "Chinese",    "Czech",      "Danish",
    "Dutch",     "English", "Estonian",   "Faroese",       "Finnish",   "French",    "German",     "Greek",      "Hebrew",
    "Hungarian", "Icelandic", "Indonesian", "Italian",     "Japanese",  "Korean",    "Latvian",    "Lithuanian", "Norwegian",
    "Polish",    "Portuguese", "Romanian", "Russian",      "SerboCroatian", "Slovak", "Slovenian", "Spanish",    "Swedish",
    "Thai",      "Turkish", "Ukrainian",  "Vietnamese",    "ChineseSimplified", "ChineseTraditional", "Unknown",
};
constexpr int32_t kSystemLanguageCount = static_cast<int32_t>(std::size(kSystemLanguageNames));
} // namespace

std::string SystemLanguageName(SystemLanguage language)
{
    const int32_t value = static_cast<int32_t>(language);
    if (value < 0 || value >= kSystemLanguageCount)
        return std::to_string(value);
    return kSystemLanguageNames[value];
}

SystemLanguage ParseSystemLanguage(const std::string& text)
{
    // Names are tried before numbers, and the first match wins.
    for (int32_t value = 0; value < kSystemLanguageCount; ++value)
        if (text == kSystemLanguageNames[value])
            return static_cast<SystemLanguage>(value);
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    // The whole text must be a number: "10" gives English, while "10x" stops before the end and is
    // refused. The table size is not checked, so "99" gives value 99, which SystemLanguageName
    // writes back as "99".
    if (!text.empty() && parsed.ec == std::errc() && parsed.ptr == end)
        return static_cast<SystemLanguage>(number);
    throw System::ArgumentException("Requested value '" + text + "' was not found.");
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::SystemLanguage, "QuarnEngine.dll", "QuarnEngine", "SystemLanguage")
{
    using QuarnEngine::SystemLanguage;
    // Registering from the table keeps script names and parsed names identical.
    for (int32_t value = 0; value < QuarnEngine::kSystemLanguageCount; ++value)
        c.Item(QuarnEngine::kSystemLanguageNames[value], static_cast<SystemLanguage>(value));
}
