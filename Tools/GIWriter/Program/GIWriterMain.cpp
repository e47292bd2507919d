// gi-writer: writes the GI demo's data folder, or the GI fuzz target's seed corpus.
//   gi-writer demo <folder>        the demo scene's GI files under <folder>
//   gi-writer fuzz-seeds <folder>  one seed file per GI file kind (Tests/GI/Fuzz/corpus/fuzz_gi_data holds them)
#include <cstdio>
#include <fstream>
#include <string>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Tools/GIWriter/GIWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s demo|fuzz-seeds <folder>\n", argv[0]);
        return 2;
    }
    StartEngineCore(1, argv);
    const std::string what = argv[1];
    const std::string folder = argv[2];
    int result = 0;
    std::string error;
    if (what == "demo")
    {
        if (!GIWriter::WriteGIFolder(GIWriter::MakeGIDemoScene(), folder, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            result = 1;
        }
    }
    else if (what == "fuzz-seeds")
    {
        CreateDirectoryAndParents(folder);
        for (const GIWriter::GIWriterFile& seed : GIWriter::MakeGIFuzzSeeds())
        {
            std::ofstream out(JoinPath(folder, seed.name), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
            if (!out)
                result = 1;
        }
    }
    else
    {
        std::fprintf(stderr, "unknown: %s\n", what.c_str());
        result = 2;
    }
    StopEngineCore();
    return result;
}
