#pragma once
#include <string>
#include <string_view>
#include <vector>

// One value of an option in a sanitizer's options text (ASAN_OPTIONS, LSAN_OPTIONS, ...).
struct SanitizerOptionValue
{
    std::string value;
    bool quoted = false; // written in single or double quotes
};

// Every value the option is given in the text, in order, read as the sanitizers read their options: a
// space, comma, colon, tab or line break ends an unquoted value; a quoted one runs to its closing quote.
// "suppressions=\"/a b/c\":print_suppressions=0" has {"/a b/c", quoted} for "suppressions". A quote that
// is never closed ends the reading, as it makes the sanitizer refuse the whole text.
std::vector<SanitizerOptionValue> SanitizerOptionValues(std::string_view options, std::string_view name);
