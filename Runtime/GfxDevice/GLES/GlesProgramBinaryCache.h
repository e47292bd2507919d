#pragma once
#include <string>
#include <string_view>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class ChannelAssigns;
class GlesApi;

// Linked GLSL programs kept as driver binaries, one file per program in the caches folder's
// "QuarnShaderCache" folder, so that later runs skip compiling and linking. A file is the 4-byte
// binary format (native byte order) followed by the binary exactly as the driver gave it. Files
// are named by a hash of the program's source, so no text from data reaches the path. Used only on
// the thread that owns the GL context.

// The folder with its trailing '/', as the last successful InitProgramBinaryCache made it (empty
// before).
const std::string& GetProgramBinaryCacheFolder();
// The file name of a program: 32 hexadecimal digits of a 128-bit hash of its whole source text.
std::string ProgramBinaryCacheFileName(std::string_view source);

// Creates a program, binds its vertex attributes and loads the cached binary into it. True with
// the linked program in `program`; false, with nothing left behind, when there is no usable file
// (missing, damaged, refused by the driver) or the attributes cannot be bound. A damaged file is
// reported as a damaged cache file (the advice to remove it): one that cannot be read whole, one with
// no binary after its format word, one the driver raises an error on, and (told when the program is
// stored again, StoreProgramBinaryInCache) one the driver refused that is cut short or grown from what
// it makes of the same program. The program is then built from source and the file written anew. A
// binary refused otherwise (another driver version's) is replaced without a word: the files carry no
// checksum of their own, so a binary damaged with its length kept is taken for one.
bool LoadProgramBinaryFromCache(GlesApi& api, const std::string& fileName, const std::string& vertexText, ChannelAssigns& channels,
                                GLuint& program);
// Writes the linked program's binary under the name, replacing an older file whole (through a
// temporary file and a rename); a file of that name the driver has just refused is first told as
// damaged when it holds this binary cut short or with bytes added. A file that cannot be written is
// left as it was, and the first such failure after each InitProgramBinaryCache is reported as a
// warning naming the file and the reason (none when the folder itself could not be made: that was told
// once, as the folder's own failure); the next run compiles that program from source again.
void StoreProgramBinaryInCache(GlesApi& api, GLuint program, const std::string& fileName);
