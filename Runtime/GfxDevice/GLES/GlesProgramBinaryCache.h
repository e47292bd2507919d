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
// (missing, shorter than the format word, refused by the driver) or the attributes cannot be bound.
// A file the driver raises an error on is damaged and reported as a damaged cache file (the advice to
// remove it); the program is then built from source and the file written anew.
bool LoadProgramBinaryFromCache(GlesApi& api, const std::string& fileName, const std::string& vertexText, ChannelAssigns& channels,
                                GLuint& program);
// Writes the linked program's binary under the name, replacing an older file whole (through a
// temporary file and a rename). A file that cannot be written is left as it was, and the first such
// failure after each InitProgramBinaryCache is reported as a warning naming the file and the reason
// (none when the folder itself could not be made: that was told once, as the folder's own failure);
// the next run compiles that program from source again.
void StoreProgramBinaryInCache(GlesApi& api, GLuint program, const std::string& fileName);
