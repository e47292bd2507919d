/*
 * Walks the options text once from left to right, one key=value pair per turn, and collects the
 * values whose key equals the requested name.
 */
#include "Tests/Support/SanitizerOptions.h"

std::vector<SanitizerOptionValue> SanitizerOptionValues(std::string_view options, std::string_view name)
{
    std::vector<SanitizerOptionValue> values;
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == ':' || c == '\t' || c == '\n' || c == '\r'; };
    size_t at = 0;
    while (at < options.size())
    {
        while (at < options.size() && separator(options[at]))
            ++at;
        const size_t equals = options.find('=', at);
        if (equals == std::string_view::npos)
            break;
        const std::string_view key = options.substr(at, equals - at);
        SanitizerOptionValue text;
        at = equals + 1;
        if (at < options.size() && (options[at] == '\'' || options[at] == '"'))
        {
            const size_t close = options.find(options[at], at + 1);
            if (close == std::string_view::npos)
                break;
            // For x="ab" the opening quote is at 2 and the closing one at 5, so substr(3, 2) gives
            // ab without quotes.
            text = {std::string(options.substr(at + 1, close - at - 1)), true};
            at = close + 1;
        }
        else
        {
            const size_t start = at;
            while (at < options.size() && !separator(options[at]))
                ++at;
            text.value = std::string(options.substr(start, at - start));
        }
        // Other options' values are read in full too, since that is how the start of the next key
        // is found.
        if (key == name)
            values.push_back(std::move(text));
    }
    return values;
}
