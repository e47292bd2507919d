// serialized-file-writer: writes a serialized file from objects given on the command line, or lists
// what a file holds.
//
//   serialized-file-writer -o OUT [-v VERSION] [--big-endian] [--no-type-trees] [--engine-version TEXT]
//                          [--external PATH]... [--object PATHID:CLASSID:HEXBYTES]...
//   serialized-file-writer --list FILE
//   serialized-file-writer --help
//
// Objects given as bytes carry no type tree, so files with objects need --no-type-trees.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Runtime/BaseClasses/ClassIDTable.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/HexConversion.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Goes to stdout when help is asked for and to stderr after a misuse. The version range is plain
// text here, while the parser tests against kNewestFormatVersion, so the two have to be changed
// together.
const char kUsage[] =
    "usage: serialized-file-writer -o OUT [-v VERSION] [--big-endian] [--no-type-trees]\n"
    "                              [--engine-version TEXT] [--external PATH]... [--object PATHID:CLASSID:HEX]...\n"
    "       serialized-file-writer --list FILE\n"
    "       serialized-file-writer --help\n"
    "\n"
    "  -o OUT                  the file to write (written to a temporary name, then renamed into place)\n"
    "  -v VERSION              the format version, 2 to 15 (default 15)\n"
    "  --big-endian            store the objects in big-endian byte order\n"
    "  --no-type-trees         store no type trees (needed when objects are given as bytes)\n"
    "  --engine-version TEXT   the engine version text stored in the file\n"
    "  --external PATH         add a reference to another file (repeatable)\n"
    "  --object ID:CLASS:HEX   add an object: path ID, class ID (0 to 65535), stored bytes in hex (repeatable)\n"
    "  --list FILE             print what a serialized file holds\n"
    "  -h, --help              print this text\n";

// Misuse: the reason, then the usage, status 2.
int Misuse(const std::string& reason)
{
    std::fprintf(stderr, "serialized-file-writer: %s\n%s", reason.c_str(), kUsage);
    // Status 2 marks a wrong command line; 1 is kept for files that cannot be read or written.
    return 2;
}

// A whole number in the range, written in decimal with an optional leading minus.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value)
{
    // strtoll would also take leading spaces and a plus sign, so the first character is tested
    // here. "--5" passes this test, but strtoll then converts nothing and the end check below
    // refuses it.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || (text[0] == '-' && text.size() > 1)))
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // look like one of its own.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses trailing text: "12x" stops at the x. The value has been assigned by
    // then, so callers use it only after a true result.
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// "PATHID:CLASSID:HEXBYTES"; false with the reason.
bool ParseObject(const std::string& text, int64_t& pathID, int32_t& classID, std::vector<uint8_t>& bytes,
                 std::string& reason)
{
    // Only the first two colons separate. In "7:114:00ff" they are at 1 and 5, which gives path ID
    // 7, class ID 114 and the two bytes 00 ff; a later colon would fall into the hex text.
    size_t first = text.find(':');
    size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
    {
        reason = "expected PATHID:CLASSID:HEXBYTES";
        return false;
    }
    long long number = 0;
    const std::string pathText = text.substr(0, first);
    if (!ParseNumber(pathText, INT64_MIN, INT64_MAX, number))
    {
        reason = "path ID " + pathText + ": not a number";
        return false;
    }
    pathID = number;
    const std::string classText = text.substr(first + 1, second - first - 1);
    // The range makes the cast to 32 bits below lossless. The narrower limit named in the usage
    // text is not tested in this function.
    if (!ParseNumber(classText, INT32_MIN, INT32_MAX, number))
    {
        reason = "class ID " + classText + ": not a number";
        return false;
    }
    classID = int32_t(number);
    std::string hex = text.substr(second + 1);
    bytes.resize(hex.size() / 2);
    // Halving rounds down, so "abc" would make room for one byte and lose a digit; the odd length
    // is refused before any conversion.
    if (hex.size() % 2 != 0 || !HexToBytes(hex.c_str(), bytes.size(), bytes.data()))
    {
        reason = "the bytes are not pairs of hexadecimal digits";
        return false;
    }
    return true;
}

// Prints the header, the external references and the objects to stdout and returns 0, or gives one
// reason on stderr and returns 1.
int List(const std::string& path)
{
    // The reader's answer alone does not say why a file cannot be read: the common reasons first.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    if (S_ISDIR(info.st_mode))
    {
        std::fprintf(stderr, "%s: is a folder\n", path.c_str());
        return 1;
    }
    // stat succeeds on a file the user may not read, so it is opened once just to get that error,
    // and closed at once.
    if (FILE* probe = std::fopen(path.c_str(), "rb"))
        std::fclose(probe);
    else
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    if (info.st_size == 0)
    {
        std::fprintf(stderr, "%s: is empty\n", path.c_str());
        return 1;
    }
    // Given up through Release, not delete; each return from here on has to call it.
    SerializedFile* file = new SerializedFile();
    int result = file->Open(path, nullptr, FileCacherRead::kDefaultBlockSize, 0, 0, -1);
    if (result != SerializedFile::kOpenOk)
    {
        // The reason is a reference obtained from the file object, so it is printed before the
        // Release below.
        const std::string& reason = file->GetOpenFailure();
        std::fprintf(stderr, "%s: not a serialized file this reader accepts (it %s)\n", path.c_str(),
                     reason.empty() ? "cannot be read" : reason.c_str());
        file->Release();
        return 1;
    }
    // The texts of the file are printed escaped: whatever bytes they hold, each is one line that tells them.
    std::printf("version %u, %s-endian, %s type trees, engine '%s'\n", file->GetFormatVersion(),
                file->IsBigEndian() ? "big" : "little", file->HasTypeTrees() ? "with" : "without",
                EscapeStoredText(file->GetEngineVersion()).c_str());
    for (const ExternalFileReference& external : file->GetExternals())
        std::printf("external %s\n", EscapeStoredText(external.path).c_str());
    // Inside the loop, info is the object's entry and hides the stat result of the same name.
    for (const auto& [pathID, info] : file->GetObjects())
    {
        // The class names come from the table of classes the data format knows.
        const KnownClassType* known = FindKnownClassType(info.classID);
        // A class missing from the table is still listed, with its number and a placeholder name.
        std::printf("object %lld class %d %s at %u, %u bytes\n", static_cast<long long>(pathID), info.classID,
                    known != nullptr ? known->name : "(unknown class)", info.byteStart, info.byteSize);
    }
    file->Release();
    return 0;
}
}

// Arguments are handled from left to right, and the first help, --list or misuse ends the run
// there, without looking at what follows. Writing starts only after the whole line has been read.
static int Run(int argc, char** argv)
{
    std::string output;
    uint32_t version = SerializedFile::kNewestFormatVersion;
    bool bigEndian = false, typeTrees = true;
    std::string engineVersion = SerializedFile::kExpectedEngineVersion;
    // Kept as text until the loop ends, because the writer needs the version and byte order when
    // it is constructed, and those options may come after an --object.
    std::vector<std::string> externals, objects;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "-h" || argument == "--help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--big-endian")
        {
            bigEndian = true;
            continue;
        }
        if (argument == "--no-type-trees")
        {
            typeTrees = false;
            continue;
        }
        // Options without a value have already continued the loop, so whatever is not named here
        // is unknown or misplaced.
        const bool takesValue = argument == "--list" || argument == "-o" || argument == "-v" ||
                                argument == "--engine-version" || argument == "--external" || argument == "--object";
        if (!takesValue)
            return Misuse(argument.empty() || argument[0] != '-' ? "unexpected argument '" + argument + "'"
                                                                 : "unknown option '" + argument + "'");
        if (i + 1 >= argc)
            return Misuse(argument + " needs a value");
        // The next argument is taken whatever it looks like: "-o --list" names an output file
        // "--list". The increment keeps the loop from reading it again as an option.
        const std::string value = argv[++i];
        if (argument == "--list")
            return List(value);
        if (argument == "-o")
            output = value;
        else if (argument == "-v")
        {
            long long number = 0;
            // Parsed with the full range so that the two mistakes get different messages: "abc" is
            // not a number, while 99 is a number but an unsupported version.
            if (!ParseNumber(value, INT64_MIN, INT64_MAX, number))
                return Misuse("-v " + value + ": not a number");
            if (number < 2 || number > SerializedFile::kNewestFormatVersion)
                return Misuse("-v " + value + ": format version " + value + " is not one the reader supports");
            version = uint32_t(number);
        }
        else if (argument == "--engine-version")
            engineVersion = value;
        else if (argument == "--external")
            externals.push_back(value);
        else
            objects.push_back(value);
    }
    // An empty value given to -o ends here as well. When -o is repeated, the last one counts.
    if (output.empty())
        return Misuse("no output file (-o OUT)");

    SerializedFileWriter writer(version, bigEndian);
    writer.SetTypeTreesEnabled(typeTrees);
    writer.SetEngineVersion(engineVersion);
    for (const std::string& path : externals)
    {
        ExternalFileReference reference;
        reference.path = path;
        writer.AddExternal(reference);
    }
    // Every object the writer refuses is told, and then nothing is written: a fixture never loses
    // an object silently.
    bool refused = false;
    for (const std::string& text : objects)
    {
        int64_t pathID = 0;
        int32_t classID = 0;
        std::vector<uint8_t> bytes;
        std::string reason;
        // A malformed object ends the run at once with status 2, whereas one the writer refuses is
        // reported and the loop goes on, so a single run names each refusal.
        if (!ParseObject(text, pathID, classID, bytes, reason))
            return Misuse("--object " + text + ": " + reason);
        // The bytes are moved away here, so the message below quotes the argument text instead.
        // The null stands for the type tree, which objects given as bytes do not have.
        if (!writer.AddObjectData(pathID, classID, std::move(bytes), nullptr))
        {
            std::fprintf(stderr, "serialized-file-writer: --object %s: %s\n", text.c_str(), writer.GetError().c_str());
            refused = true;
        }
    }
    // Returns before WriteFile is called, even when other objects were accepted.
    if (refused)
    {
        std::fprintf(stderr, "serialized-file-writer: %s not written\n", output.c_str());
        return 1;
    }
    if (!writer.WriteFile(output))
    {
        std::fprintf(stderr, "serialized-file-writer: %s\n", writer.GetError().c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    // Reading a file back (--list) goes through the file system and its reader, which the engine's
    // start-up creates and its clean-up ends.
    StartEngineCore(argc, argv);
    // The status is held so that the clean-up follows every return of Run; calling exit inside Run
    // would skip it.
    int status = Run(argc, argv);
    StopEngineCore();
    return status;
}
