// serialized-file-writer: writes a serialized file from objects given on the command line, or lists
// what a file holds.
//
//   serialized-file-writer -o OUT [-v VERSION] [--big-endian] [--no-type-trees] [--engine-version TEXT]
//                          [--external PATH]... [--object PATHID:CLASSID:HEXBYTES]...
//   serialized-file-writer --list FILE
//
// Objects given as bytes carry no type tree, so files with objects need --no-type-trees.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/HexConversion.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
int Usage()
{
    std::fprintf(stderr,
                 "usage: serialized-file-writer -o OUT [-v VERSION] [--big-endian] [--no-type-trees]\n"
                 "                              [--engine-version TEXT] [--external PATH]... [--object PATHID:CLASSID:HEX]...\n"
                 "       serialized-file-writer --list FILE\n");
    return 2;
}

bool ParseObject(const std::string& text, int64_t& pathID, int32_t& classID, std::vector<uint8_t>& bytes)
{
    size_t first = text.find(':');
    size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    char* end = nullptr;
    pathID = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + first)
        return false;
    classID = int32_t(std::strtol(text.c_str() + first + 1, &end, 10));
    if (end != text.c_str() + second)
        return false;
    std::string hex = text.substr(second + 1);
    if (hex.size() % 2 != 0)
        return false;
    bytes.resize(hex.size() / 2);
    return HexToBytes(hex.c_str(), bytes.size(), bytes.data());
}

int List(const std::string& path)
{
    SerializedFile* file = new SerializedFile();
    int result = file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1);
    if (result != SerializedFile::kOpenOk)
    {
        std::fprintf(stderr, "%s: cannot be read (%d)\n", path.c_str(), result);
        file->Release();
        return 1;
    }
    std::printf("version %u, %s-endian, %s type trees, engine '%s'\n", file->GetFormatVersion(),
                file->IsBigEndian() ? "big" : "little", file->HasTypeTrees() ? "with" : "without", file->GetEngineVersion().c_str());
    for (const ExternalFileReference& external : file->GetExternals())
        std::printf("external %s\n", external.path.c_str());
    for (const auto& [pathID, info] : file->GetObjects())
        std::printf("object %lld class %d at %u, %u bytes\n", static_cast<long long>(pathID), info.classID, info.byteStart, info.byteSize);
    file->Release();
    return 0;
}
}

static int Run(int argc, char** argv)
{
    std::string output;
    uint32_t version = SerializedFile::kNewestFormatVersion;
    bool bigEndian = false, typeTrees = true;
    std::string engineVersion = SerializedFile::kExpectedEngineVersion;
    std::vector<std::string> externals, objects;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        if (argument == "--list" && hasValue)
            return List(argv[++i]);
        else if (argument == "-o" && hasValue)
            output = argv[++i];
        else if (argument == "-v" && hasValue)
            version = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (argument == "--big-endian")
            bigEndian = true;
        else if (argument == "--no-type-trees")
            typeTrees = false;
        else if (argument == "--engine-version" && hasValue)
            engineVersion = argv[++i];
        else if (argument == "--external" && hasValue)
            externals.push_back(argv[++i]);
        else if (argument == "--object" && hasValue)
            objects.push_back(argv[++i]);
        else
            return Usage();
    }
    if (output.empty())
        return Usage();

    SerializedFileWriter writer(version, bigEndian);
    writer.SetTypeTreesEnabled(typeTrees);
    writer.SetEngineVersion(engineVersion);
    for (const std::string& path : externals)
    {
        ExternalFileReference reference;
        reference.path = path;
        writer.AddExternal(reference);
    }
    for (const std::string& text : objects)
    {
        int64_t pathID = 0;
        int32_t classID = 0;
        std::vector<uint8_t> bytes;
        if (!ParseObject(text, pathID, classID, bytes))
        {
            std::fprintf(stderr, "bad object '%s' (expected PATHID:CLASSID:HEXBYTES)\n", text.c_str());
            return 2;
        }
        writer.AddObjectData(pathID, classID, std::move(bytes), nullptr);
    }
    if (!writer.WriteFile(output))
    {
        std::fprintf(stderr, "%s: %s\n", output.c_str(), writer.GetError().c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    // Reading a file back (--list) goes through the file system and its reader, which the engine's
    // start-up creates and its clean-up ends.
    StartEngineCore(argc, argv);
    int status = Run(argc, argv);
    StopEngineCore();
    return status;
}
