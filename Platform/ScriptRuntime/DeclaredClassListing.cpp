/*
 * Computes the signature of a class's public fields, writes declared classes as text blocks, and
 * compares two such texts. ListDeclaredClasses produces the format and SplitDeclaredClassBlocks
 * reads it back, so the indent and the " signature " separator must change in both together. The
 * comparison works on the texts alone and never consults the registry.
 */
#include "Platform/ScriptRuntime/DeclaredClassListing.h"

#include <algorithm>
#include <map>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/ScriptString.h"

namespace scripting
{
int32_t HashTypeNames(std::string_view text)
{
    // Unsigned so that wrapping is well defined; only the result is read as signed. "AB" gives 65
    // * 31 + 66 = 2081.
    uint32_t hash = 0;
    for (char16_t unit : Utf8ToUtf16(text))
        hash = hash * 31u + static_cast<uint32_t>(unit);
    return static_cast<int32_t>(hash);
}

std::string FieldSignatureText(const ScriptClass* scriptClass)
{
    std::string text;
    if (scriptClass == nullptr)
        return text;
    // Only type names go in, without separators, so reordering fields of different types changes
    // the text while renaming a field does not. A rename still shows in the listing, whose field
    // lines carry the names.
    for (const ScriptField* field : scriptClass->GetPublicInstanceFields())
        text += field->GetType()->GetFullName();
    return text;
}

int32_t FieldSignature(const ScriptClass* scriptClass)
{
    return HashTypeNames(FieldSignatureText(scriptClass));
}

namespace
{
void AppendDeclaredClassBlock(std::string& out, const ScriptClass* scriptClass)
{
    out += scriptClass->GetFullName();
    out += ", ";
    out += scriptClass->GetAssembly()->GetName();
    out += " signature ";
    out += std::to_string(FieldSignature(scriptClass));
    out += '\n';
    for (const ScriptField* field : scriptClass->GetPublicInstanceFields())
    {
        out += "    ";
        out += field->GetName();
        out += ' ';
        out += field->GetType()->GetFullName();
        out += '\n';
    }
}

// Blocks of a listing by their first line (the class and its assembly), in listing order. Blank
// lines and lines starting with '#' are comments.
std::vector<std::pair<std::string, std::string>> SplitDeclaredClassBlocks(std::string_view listing)
{
    std::vector<std::pair<std::string, std::string>> blocks;
    while (!listing.empty())
    {
        size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        // Dropping the carriage return lets a listing saved with Windows line endings match a
        // freshly made one.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        bool fieldLine = line.front() == ' ';
        // A leading space marks a field line. One that comes before any class line opens a block
        // of its own, with the whole line as key, so blocks.back() below always exists.
        if (!fieldLine || blocks.empty())
        {
            // "Ns.Name, Assembly signature N": the key stops before the signature.
            size_t keyEnd = fieldLine ? std::string_view::npos : line.rfind(" signature ");
            blocks.emplace_back(std::string(line.substr(0, keyEnd)), std::string());
        }
        // The class line is part of the block text too, so a different signature makes the block
        // differ even when its field lines agree.
        blocks.back().second += line;
        blocks.back().second += '\n';
    }
    return blocks;
}
} // namespace

std::string ListDeclaredClasses(const std::vector<std::string_view>& assemblies)
{
    std::string out;
    ScriptRegistry& registry = ScriptRegistry::Get();
    for (std::string_view name : assemblies)
    {
        const Assembly* assembly = registry.GetAssembly(name);
        // An assembly that is not found adds nothing, so classes listed for it will compare as
        // missing.
        if (assembly == nullptr)
            continue;
        std::vector<const ScriptClass*> declared;
        for (const ScriptClass* scriptClass : assembly->GetClasses())
        {
            if ((scriptClass->GetFlags() & kClassDeclaredFields) != 0)
                declared.push_back(scriptClass);
        }
        // Sorting makes the text independent of the order in which GetClasses returns the classes.
        std::sort(declared.begin(), declared.end(),
                  [](const ScriptClass* a, const ScriptClass* b) { return a->GetFullName() < b->GetFullName(); });
        for (const ScriptClass* scriptClass : declared)
            AppendDeclaredClassBlock(out, scriptClass);
    }
    return out;
}

std::string CompareDeclaredClassListings(std::string_view expected, std::string_view actual)
{
    std::vector<std::pair<std::string, std::string>> expectedBlocks = SplitDeclaredClassBlocks(expected);
    std::map<std::string, std::string> actualBlocks;
    // The map loses the listing's order, so the keys are also kept here to report new classes in
    // the order they appear.
    std::vector<std::string> actualOrder;
    for (auto& [key, block] : SplitDeclaredClassBlocks(actual))
    {
        actualOrder.push_back(key);
        actualBlocks[key] = std::move(block);
    }

    std::string problems;
    std::map<std::string, bool> listed;
    // Blocks are matched by key, so moving a class within the listing is no difference, while
    // reordering its fields is. A renamed class appears twice: as missing under the old name and
    // as new under the other.
    for (const auto& [key, block] : expectedBlocks)
    {
        listed[key] = true;
        auto found = actualBlocks.find(key);
        if (found == actualBlocks.end())
            problems += "missing " + key + '\n';
        else if (found->second != block)
            problems += "changed " + key + '\n';
    }
    for (const std::string& key : actualOrder)
    {
        if (listed.find(key) == listed.end())
            problems += "new " + key + '\n';
    }
    return problems;
}
} // namespace scripting
