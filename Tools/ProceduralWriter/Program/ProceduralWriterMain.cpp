// procedural-writer: writes the procedural-package fuzz target's seed corpus.
//   procedural-writer fuzz-seeds <folder>   one file per canned package
//                                           (Tests/ProceduralMaterials/Fuzz/corpus/fuzz_procedural_package holds them)
#include <cstdio>
#include <fstream>
#include <string>

#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

// Returns 0 on success, 1 if a seed could not be written and 2 for wrong arguments. One failed
// seed does not stop the others.
int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "fuzz-seeds")
    {
        std::fprintf(stderr, "usage: %s fuzz-seeds <folder>\n", argv[0]);
        return 2;
    }
    int result = 0;
    for (const ProceduralWriter::NamedBytes& seed : ProceduralWriter::MakeFuzzSeeds())
    {
        // The folder has to exist, since ofstream creates no directories. Binary mode keeps bytes
        // of value 0x0A from being translated on some platforms.
        std::ofstream out(std::string(argv[2]) + "/" + seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        // A failed open also ends here, because the write leaves the stream in its failed state.
        if (!out)
        {
            std::fprintf(stderr, "cannot write %s in %s\n", seed.name.c_str(), argv[2]);
            result = 1;
        }
    }
    return result;
}
