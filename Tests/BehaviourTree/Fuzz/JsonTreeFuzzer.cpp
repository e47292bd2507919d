// libFuzzer target over the JSON tree loader: the input is a tree's JSON text, loaded as a tree into
// an owner and as the global variables' text. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Scripts/BehaviourTree/Loading/JsonTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "TreeFuzzSupport.h"

using namespace Quarn::BehaviourTree;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TreeFuzzInitialize();
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
    {
        const std::string text = TreeFuzzSeedTree(true)->JsonText;
        TreeFuzzWriteFile(std::string(folder) + "/seed-tree.json", std::vector<uint8_t>(text.begin(), text.end()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scripting::Ref<SerializedTreeData> tree = scripting::MakeRef<SerializedTreeData>();
    tree->JsonText.assign(reinterpret_cast<const char*>(data), size);
    if (tree->JsonText.empty())
        return 0; // an empty text is the binary form
    scripting::Ref<SerializedVariableData> globals = scripting::MakeRef<SerializedVariableData>();
    globals->JsonText = tree->JsonText;
    TreeFuzzLoad(tree, globals);
    // Every input is a text of its own: the cache would only grow.
    JsonTreeLoader::ClearParseCache();
    return 0;
}
