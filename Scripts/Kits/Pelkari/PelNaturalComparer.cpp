/*
 * Compares two texts part by part and remembers how each was split, so that a sort does not split
 * the same text again. Compare settles on the first pair of parts that differ, or on the number of
 * parts when none do, and flips the sign for reversed order. After Dispose it throws.
 */
#include "Scripts/Kits/Pelkari/PelNaturalComparer.h"

#include <cctype>
#include <charconv>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"

namespace PelLevelManager
{
namespace
{
bool PelIsDigit(char c) { return c >= '0' && c <= '9'; }


// Succeeds only if the whole text is a number that fits 32 bits. A run such as "99999999999"
// fails, and Compare then orders it as text.
bool PelParseInt32(const std::string& text, int32_t& out)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}
} // namespace

PelNaturalComparer::PelNaturalComparer(bool naturalOrder) : m_Natural(naturalOrder) {}

PelNaturalComparer::~PelNaturalComparer() = default;

// "item 10b" becomes "item", "10", "b"; a text of spaces alone has no parts. The returned
// reference survives later insertions, as unordered_map never moves its elements, but not Dispose.
const std::vector<std::string>& PelNaturalComparer::PartsOf(const std::string& text)
{
    auto found = m_Cache.find(text);
    if (found != m_Cache.end())
        return found->second;
    std::string squeezed;
    for (char c : text)
        if (c != ' ')
            squeezed += c;
    std::vector<std::string> parts;
    for (size_t i = 0; i < squeezed.size();)
    {
        const bool digits = PelIsDigit(squeezed[i]);
        size_t end = i + 1;
        while (end < squeezed.size() && PelIsDigit(squeezed[end]) == digits)
            ++end;
        parts.push_back(squeezed.substr(i, end - i));
        i = end;
    }
    return m_Cache.emplace(text, std::move(parts)).first->second;
}

int32_t PelNaturalComparer::Compare(const std::string& a, const std::string& b)
{
    if (m_Disposed)
        throw System::InvalidOperationException("The comparer was disposed");
    if (a == b)
        return 0;
    const std::vector<std::string> partsA = PartsOf(a);
    const std::vector<std::string>& partsB = PartsOf(b);
    int32_t result = 0;
    size_t i = 0;
    for (; i < partsA.size() && i < partsB.size(); ++i)
    {
        if (partsA[i] == partsB[i])
            continue;
        int32_t numberA = 0;
        int32_t numberB = 0;
        // For "item2" and "item10" the first parts match and 2 against 10 gives -1. Runs such as
        // "02" and "2" differ as text but give 0.
        if (PelParseInt32(partsA[i], numberA) && PelParseInt32(partsB[i], numberB))
            result = numberA < numberB ? -1 : (numberA > numberB ? 1 : 0);
        else
            result = scripting::CultureCompare(partsA[i], partsB[i]);
        break;
    }
    // True only when all shared parts matched, since the break leaves i below both sizes. "item"
    // against "item2" has one part against two and gives 1.
    if (i == partsA.size() || i == partsB.size())
        // The text with fewer parts is the greater one.
        result = partsA.size() < partsB.size() ? 1 : (partsA.size() > partsB.size() ? -1 : 0);
    return m_Natural ? result : -result;
}

void PelNaturalComparer::Dispose()
{
    m_Cache.clear();
    m_Disposed = true;
}

int32_t PelNaturalComparer::CompareObjects(const scripting::Value&, const scripting::Value&)
{
    throw System::NotImplementedException("The natural comparer compares texts only");
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelNaturalComparer, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelNaturalComparer")
{
    using PelLevelManager::PelNaturalComparer;
    c.Constructor<bool>();
    c.Method<&PelNaturalComparer::Compare>("Compare");
    c.Method<&PelNaturalComparer::Dispose>("Dispose");
}
