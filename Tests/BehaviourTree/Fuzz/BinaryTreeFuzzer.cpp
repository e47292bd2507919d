// libFuzzer target over the binary tree loader: the input is a stored tree in a small container of
// its lists (below), loaded as a tree into an owner and, with its variable ranges, as the global
// variables. Build and run: see Tests/README.md.
//
// Container: for each of TaskTypeNames, ParentIndexes, FieldStarts, VariableFieldStarts, Keys,
// ValueIndexes, DataPositions, a 16-bit little-endian count and the items (texts as a 16-bit length
// and the bytes, numbers as 32-bit little-endian); then Bytes to the end of the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/BehaviourTree/BehaviourTreeTestSupport.h"
#include "TreeFuzzSupport.h"

using namespace Quarn::BehaviourTree;

namespace
{
// A forward-only cursor over bytes it does not own, so the input must outlive it. It keeps at no
// greater than size, and each reader returns false when the bytes run out.
struct BinaryFuzzInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool Take(size_t count, const uint8_t*& out)
    {
        // Comparing with the remainder avoids the overflow that at + count could have, and cannot
        // wrap because at never passes size. With size 10 and at 8, a request for 4 fails since 2
        // < 4, and at stays 8.
        if (size - at < count)
            return false;
        out = data + at;
        at += count;
        return true;
    }
    bool Count(uint32_t& count)
    {
        const uint8_t* p = nullptr;
        if (!Take(2, p))
            return false;
        // Low byte first: 34 12 in hex reads as 0x1234. The largest count is 65535.
        count = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        return true;
    }
    // On failure the list keeps the items read so far, so the caller has to discard it. A zero
    // length is valid and adds an empty text.
    bool Texts(scripting::List<std::string>& list)
    {
        uint32_t count = 0;
        if (!Count(count))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t length = 0;
            const uint8_t* p = nullptr;
            if (!Count(length) || !Take(length, p))
                return false;
            list.Add(std::string(reinterpret_cast<const char*>(p), length));
        }
        return true;
    }
    bool Numbers(scripting::List<int32_t>& list)
    {
        uint32_t count = 0;
        if (!Count(count))
            return false;
        // The count is not checked against the input up front; a count larger than the data simply
        // ends at the first missing item.
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* p = nullptr;
            if (!Take(4, p))
                return false;
            // Each byte is widened to unsigned before shifting, so a high top byte never shifts
            // into a sign bit. FF FF FF FF becomes -1.
            list.Add(static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)));
        }
        return true;
    }
};

// Writes only the low 16 bits, so a count or text length must be at most 65535 to read back
// unchanged.
void BinaryFuzzPutCount(std::vector<uint8_t>& out, size_t count)
{
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(static_cast<uint8_t>(count >> 8));
}

void BinaryFuzzPutTexts(std::vector<uint8_t>& out, const scripting::List<std::string>& list)
{
    BinaryFuzzPutCount(out, static_cast<size_t>(list.Count()));
    for (const std::string& text : list)
    {
        BinaryFuzzPutCount(out, text.size());
        out.insert(out.end(), text.begin(), text.end());
    }
}

void BinaryFuzzPutNumbers(std::vector<uint8_t>& out, const scripting::List<int32_t>& list)
{
    BinaryFuzzPutCount(out, static_cast<size_t>(list.Count()));
    for (int32_t number : list)
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(number) >> shift));
}

// The inverse of the reads in LLVMFuzzerTestOneInput. The order of lists must match there, or
// seeds would be parsed as the wrong fields.
std::vector<uint8_t> BinaryFuzzEncode(const SerializedTreeData& tree)
{
    std::vector<uint8_t> out;
    BinaryFuzzPutTexts(out, *tree.TaskTypeNames);
    BinaryFuzzPutNumbers(out, *tree.ParentIndexes);
    BinaryFuzzPutNumbers(out, *tree.FieldStarts);
    BinaryFuzzPutNumbers(out, *tree.VariableFieldStarts);
    BinaryFuzzPutTexts(out, *tree.FieldData->Keys);
    BinaryFuzzPutNumbers(out, *tree.FieldData->ValueIndexes);
    BinaryFuzzPutNumbers(out, *tree.FieldData->DataPositions);
    // Written last and without a count, since the reader takes everything left as Bytes.
    for (uint8_t byte : *tree.FieldData->Bytes)
        out.push_back(byte);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TreeFuzzInitialize();
    // The seed file is written only when this environment variable names a folder; ordinary runs
    // skip it.
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        TreeFuzzWriteFile(std::string(folder) + "/seed-tree.bin", BinaryFuzzEncode(*TreeFuzzSeedTree(false)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scripting::Ref<SerializedTreeData> tree = scripting::MakeRef<SerializedTreeData>();
    SerializedFieldData& field = *tree->FieldData;
    BinaryFuzzInput input{data, size};
    // Short-circuit evaluation makes the reads happen in container order. A truncated input stops
    // here, and its partly filled tree is dropped before any loading.
    if (!input.Texts(*tree->TaskTypeNames) || !input.Numbers(*tree->ParentIndexes) || !input.Numbers(*tree->FieldStarts) ||
        !input.Numbers(*tree->VariableFieldStarts) || !input.Texts(*field.Keys) || !input.Numbers(*field.ValueIndexes) ||
        !input.Numbers(*field.DataPositions))
        return 0;
    for (size_t i = input.at; i < size; ++i)
        field.Bytes->Add(data[i]);
    field.EngineObjects->Add(MakeStandInGameObject(3));
    field.EngineObjects->Add(nullptr);

    scripting::Ref<SerializedVariableData> globals = scripting::MakeRef<SerializedVariableData>();
    // The globals take the tree's own variable ranges and field data, so one input exercises both
    // loads.
    globals->VariableFieldStarts = tree->VariableFieldStarts;
    globals->FieldData = tree->FieldData;
    TreeFuzzLoad(tree, globals);
    return 0;
}
