/*
 * Gives each shader keyword a small integer id and turns masks of ids into text and back. The
 * table is created on first need, built-in names first, and a new name takes the next free id
 * until the limit is reached. Parsing a list therefore registers unknown names as it goes. The
 * number of 64-bit mask words in use follows the table and is copied to the global shader state
 * when that exists.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Log.h"
#include "Runtime/Shaders/GlobalShaderState.h"

namespace
{
// The position is the id, as these names are registered in order into an empty table: "SPOT" is 0
// and "DIRECTIONAL" is 1. Moving an entry shifts ids.
const char* const kBuiltinShaderKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN",
    "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF",
    "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF",
    "DYNAMICLIGHTMAP_ON", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE", "QUARN_HDR_ON", "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE",
};

// Byte-wise order, as the overflow message and the mask texts list names.
using KeywordMap = std::map<std::string, int32_t>;
KeywordMap* g_Keywords = nullptr;
int32_t g_KeywordWordsInUse = 1;

void SetKeywordWordsInUse(int32_t words)
{
    g_KeywordWordsInUse = words;
    if (GlobalShaderState* state = GetGlobalShaderStatePtr())
        state->maskWordsInUse = words;
}
} // namespace

void CreateBuiltinKeywords()
{
    if (g_Keywords != nullptr)
        return;
    // Set before the loop, because GetKeywordIndex calls back into this function and the non-null
    // table is what ends the recursion.
    g_Keywords = new KeywordMap();
    for (const char* name : kBuiltinShaderKeywords)
        GetKeywordIndex(name);
}

// Ids and masks from before may no longer hold: the next lookup builds a new table, and later
// keywords are numbered in the order they are asked for.
void DestroyKeywords()
{
    delete g_Keywords;
    g_Keywords = nullptr;
    SetKeywordWordsInUse(1);
}

int32_t GetKeywordIndex(const char* name)
{
    if (name == nullptr)
        return -1;
    CreateBuiltinKeywords();
    const auto found = g_Keywords->find(name);
    if (found != g_Keywords->end())
        return found->second;
    const auto count = static_cast<int32_t>(g_Keywords->size());
    if (count < kMaxShaderKeywords)
    {
        g_Keywords->emplace(name, count);
        // Id 63 gives 63 / 64 + 1 = 1 word, and id 64 gives 2.
        SetKeywordWordsInUse(count / 64 + 1);
        return count;
    }
    std::string message = FormatToString("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
                                         "You will have to delete some shaders or make them use less keywords.\n"
                                         "Keywords used in project now:",
                                         kMaxShaderKeywords, name);
    for (const auto& entry : *g_Keywords)
    {
        message += ' ';
        message += entry.first;
    }
    ReportMessageOnce(message, kLogModeError, 0);
    // Not registered; the name answers the highest id, whose bit its caller then sets.
    return kMaxShaderKeywords - 1;
}

// The table is keyed by name, so an id takes a walk through it. An unregistered id gives an empty
// string.
std::string GetKeywordName(int32_t id)
{
    CreateBuiltinKeywords();
    for (const auto& entry : *g_Keywords)
        if (entry.second == id)
            return entry.first;
    return std::string();
}

void ParseKeywordList(const char* text, ShaderKeywordMask& mask)
{
    mask.Reset();
    if (text == nullptr)
        return;
    const char* at = text;
    while (*at != '\0')
    {
        while (*at == ' ')
            ++at;
        const char* end = at;
        while (*end != '\0' && *end != ' ')
            ++end;
        // Trailing spaces end with end == at, so no empty name is registered: "FOG_EXP  SPOT "
        // sets two bits.
        if (end != at)
        {
            const int32_t id = GetKeywordIndex(std::string(at, end));
            if (id >= 0)
                mask.Set(id);
        }
        at = end;
    }
}

void KeywordMaskToNames(const ShaderKeywordMask& mask, std::vector<std::string>& names)
{
    names.clear();
    // This count only sizes the reserve; the loop below tests each id itself.
    int setBits = 0;
    for (int word = 0; word < g_KeywordWordsInUse && word < 2; ++word)
        setBits += __builtin_popcountll(mask.words[word]);
    names.reserve(static_cast<size_t>(setBits));
    for (int id = 0; id < kMaxShaderKeywords; ++id)
        if (mask.IsSet(id))
            names.push_back(GetKeywordName(id));
    // Ids follow registration order, so sorting makes the result independent of which keyword was
    // seen first.
    std::sort(names.begin(), names.end());
}

void JoinSortedKeywords(const std::vector<std::string>& names, std::string& text)
{
    std::vector<std::string> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    size_t length = 0;
    // Counts one space per name, one more than is needed: FOG_EXP and SPOT reserve 13 for 12
    // characters.
    for (const std::string& name : sorted)
        length += name.size() + 1;
    text.clear();
    text.reserve(length);
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (i != 0)
            text += ' ';
        text += sorted[i];
    }
}

void KeywordMaskToString(const ShaderKeywordMask& mask, std::string& text)
{
    std::vector<std::string> names;
    KeywordMaskToNames(mask, names);
    JoinSortedKeywords(names, text);
}

int32_t GetKeywordMaskWordsInUse() { return g_KeywordWordsInUse; }

// Does not create the table, so the answer is 0 before the first lookup.
int32_t GetShaderKeywordCount() { return g_Keywords != nullptr ? static_cast<int32_t>(g_Keywords->size()) : 0; }
