#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The process-wide registry of shader keywords: each name gets a small id in first-use order (the 31
// built-ins first, with fixed ids), and a set of keywords is a ShaderKeywordMask indexed by id. At
// most kMaxShaderKeywords names are held. Main thread only.

constexpr int kMaxShaderKeywords = 128;
constexpr int kBuiltinShaderKeywordCount = 31;

struct ShaderKeywordMask
{
    uint64_t words[2] = {0, 0};

    void Set(int id) { words[id >> 6] |= uint64_t(1) << (id & 63); }
    void Clear(int id) { words[id >> 6] &= ~(uint64_t(1) << (id & 63)); }
    bool IsSet(int id) const { return (words[id >> 6] >> (id & 63)) & 1u; }
    void Reset() { words[0] = words[1] = 0; }
    bool operator==(const ShaderKeywordMask& other) const = default;
};

// Creates the registry and registers the built-ins in their order (once; later calls do nothing).
void CreateBuiltinKeywords();
// Frees the registry; ids given so far lose their meaning.
void DestroyKeywords();
// The id of the name, registering it when new; -1 for no name. When the registry is full a new name
// is not registered: its overflow message is reported once and the answer is 127, the highest id.
int32_t GetKeywordIndex(const char* name);
inline int32_t GetKeywordIndex(const std::string& name) { return GetKeywordIndex(name.c_str()); }
// The name of an id, or the empty string when no keyword has it.
std::string GetKeywordName(int32_t id);
// The mask of the space-separated keywords (runs of spaces are skipped); new names are registered.
void ParseKeywordList(const char* text, ShaderKeywordMask& mask);
// The names of the set bits, sorted byte-wise.
void KeywordMaskToNames(const ShaderKeywordMask& mask, std::vector<std::string>& names);
// Those names joined with single spaces.
void KeywordMaskToString(const ShaderKeywordMask& mask, std::string& text);
// A sorted copy of the names joined with single spaces.
void JoinSortedKeywords(const std::vector<std::string>& names, std::string& text);
// How many 64-bit mask words are in use: 1 while every id is below 64, else 2.
int32_t GetKeywordMaskWordsInUse();
int32_t GetShaderKeywordCount();
