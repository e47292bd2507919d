#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class ChannelAssigns;
class GlesApi;

// Linked GLSL programs kept as driver binaries, one file per program in the caches folder's
// "QuarnShaderCache" folder, so that later runs skip compiling and linking. A file is the 4-byte
// binary format (native byte order), the binary exactly as the driver gave it, and a 16-byte check
// (a 128-bit hash of everything before it), so that a file cut short, grown or changed is told from
// a binary the driver merely refuses. Files are named by a hash of the program's source, so no text
// from data reaches the path. Used only on the thread that owns the GL context.

// The folder with its trailing '/', as the last successful InitProgramBinaryCache made it (empty
// before).
const std::string& GetProgramBinaryCacheFolder();
// The file name of a program: 32 hexadecimal digits of a 128-bit hash of its whole source text.
std::string ProgramBinaryCacheFileName(std::string_view source);
// The bytes of a cache file that holds the binary.
std::string EncodeProgramBinaryCacheFile(uint32_t format, const void* binary, size_t size);

// Creates a program, binds its vertex attributes and loads the cached binary into it. True with
// the linked program in `program`; false, with nothing left behind, when there is no usable file
// (missing, unreadable, damaged, refused by the driver) or the attributes cannot be bound. The file is
// read as the player's own files are (ReadOwnFile). A missing file is no fault. A file the system will
// not let the player read (the folder cannot be entered, the file's mode, an I/O error) is told once
// after each InitProgramBinaryCache as a warning with the system's reason, naming the folder where it
// cannot be entered and the file otherwise, and the cache is then neither read nor written until the
// next InitProgramBinaryCache (as it is where the folder could not be made). A damaged file is reported
// as a damaged cache file (the advice to remove it), once for each file: one that is not a regular file
// of at most kOwnFileMaxBytes, one whose check does not agree with its bytes, and one whose format word
// the driver raises an error on. The program is then built from source and the file written anew. A
// whole binary the driver refuses (another driver version's) is replaced without a word.
bool LoadProgramBinaryFromCache(GlesApi& api, const std::string& fileName, const std::string& vertexText, ChannelAssigns& channels,
                                GLuint& program);
// Writes the linked program's binary under the name, replacing an older file whole (WriteOwnFile: a
// temporary of this process's own and a rename; whatever stands at the temporary's name is removed,
// never opened, and the temporaries that killed runs left are removed when the cache starts). A file
// that cannot be written (or would be over the bound) is left as it was, and the first such failure
// after each InitProgramBinaryCache is reported as a warning with the reason, which names the file
// where the write failed; the next run compiles that program from source again. Nothing is written
// while the cache is skipped (its folder could not be made, or a file of it could not be read).
void StoreProgramBinaryInCache(GlesApi& api, GLuint program, const std::string& fileName);
