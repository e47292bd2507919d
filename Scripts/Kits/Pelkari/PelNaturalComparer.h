#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace PelLevelManager
{
// Orders texts the way people count: "item2" before "item10". Each text is split once (its spaces
// removed) into runs of digits and runs of other characters, cached by the text. Differing digit runs
// compare as numbers, other runs by the culture's text order (letters first without regard to case);
// a text with fewer parts sorts after the other. Reversed order negates every answer.
class PelNaturalComparer final : public scripting::ScriptObject
{
public:
    explicit PelNaturalComparer(bool naturalOrder = true);
    ~PelNaturalComparer() override;

    int32_t Compare(const std::string& a, const std::string& b);
    // Drops the cache; the comparer must not be used afterwards.
    void Dispose();
    // Comparing objects other than texts is not offered: raises NotImplementedException.
    int32_t CompareObjects(const scripting::Value& a, const scripting::Value& b);

private:
    const std::vector<std::string>& PartsOf(const std::string& text);

    bool m_Natural;
    std::unordered_map<std::string, std::vector<std::string>> m_Cache;
    bool m_Disposed = false;
};
} // namespace PelLevelManager
