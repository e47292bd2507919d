#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "Platform/Shell/OwnFileAttributes.h"

// The one write of the player's own files (the preferences, the game-services store, the vendor
// identifier, the caches' records and files, the cloud event blocks). The bytes go whole to a temporary
// file of this process's own beside the file, "<name>.quarn-save.<pid>.<n>" (for a name too long to
// take that tail within a folder entry's 255 bytes, the name's start and "~" and a hash of the whole
// name in place of <name>), made where whatever stood at that name was removed first
// (O_CREAT|O_EXCL|O_NOFOLLOW|O_NONBLOCK: a link or a pipe planted there is neither followed nor waited
// on), flushed to the disk, and renamed over the file: a reader, and a kill at any moment, finds the
// old file or the new one whole, never a mix. Its names are made, looked at and renamed in the file's
// folder as the write found it, held open meanwhile: a folder or a link put on the way as it writes
// takes nothing of the save. A file made anew keeps the whole mode of the one it
// replaces (a 0600 file stays 0600, a set-group bit stays), its extended attributes (its access list
// among them: the users and groups it names keep their access), and its owner and group where the
// saver may give them (root saving over a user's file leaves it the user's; a user saving over
// another's file makes it the user's own, with the group kept where the user belongs to it). An access
// list that cannot be kept leaves the owning group its own entry's access, not the list's mask, so
// that nobody gains access by the save. A run as root makes the file, in another user's hands, as that
// user (OwnFileIdentity.h): what it makes there is the user's, and it can do there only what they may.

// Where the new file goes.
enum class OwnFileWriteTarget
{
    kName,       // the name itself: whatever stands there, a link too, gives way (caches)
    kLinkTarget, // a link at the name stays and the file it leads to is replaced (stores a user may link)
};

// How much of the save must survive a power loss.
enum class OwnFileSync
{
    kFile,          // the file's bytes reach the disk before its name does: the old or the new file, whole
    kFileAndFolder, // and the folder's entry as well: a save that returned survives (the stores)
};

// Stand in for write(2) and link(2) where tests need failing ones.
using OwnFileWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
using OwnFileLinkFunction = int (*)(const char* existing, const char* name);

struct OwnFileWriteOptions
{
    OwnFileWriteTarget target = OwnFileWriteTarget::kName;
    OwnFileSync sync = OwnFileSync::kFileAndFolder;
    // The file is made only where nothing stands: the whole temporary is linked to the name, which
    // never replaces one, so of several writers the first wins and the others find its file
    // (kExists). Where the file system has no hard links, the name is made O_CREAT|O_EXCL and written
    // in place, and a reader may meanwhile find it short.
    bool createOnly = false;
    mode_t mode = 0644; // of a file made where none stood (the umask applies)
    OwnFileWriteFunction writeBytes = nullptr;
    OwnFileLinkFunction linkName = nullptr;
    OwnFileSetAttributeFunction setAttribute = nullptr;
};

enum class OwnFileWrite
{
    kWritten,
    kExists, // createOnly: a file stood at the name already; nothing was written
    kFailed,
};

struct OwnFileWriteResult
{
    OwnFileWrite outcome = OwnFileWrite::kWritten;
    // For kFailed, what failed and where, as a phrase of its own: "no file could be made in '/a/b'
    // (Permission denied)", "'/a/b/prefs.bin' could not be written (No space left on device)", "the new
    // file could not be renamed to '/a/b/prefs.bin' (Is a directory)", and where the name is another
    // user's in a sticky folder, why ("... (Operation not permitted): it is uid 65534's file, and in the
    // sticky folder '/a/b' only a file's owner, the folder's owner and root may replace it"). It names
    // the folder or the file where the write failed (the link's target for kLinkTarget), never the
    // numbered temporary, so that the same failure reads the same at every save.
    std::string reason;
    int error = 0;
    std::string written; // the path the file was written to (the link's target, for kLinkTarget)
    // What of the replaced file the new one could not keep, as a phrase that follows the file's name
    // ("lost its attribute 'user.note' (Operation not supported)"); empty when it kept everything. The
    // file is written all the same, never with more access for anyone than the old one gave.
    std::string notKept;
};

OwnFileWriteResult WriteOwnFile(const std::string& path, std::string_view bytes, const OwnFileWriteOptions& options = {});
// The file is the pieces one after another, never gathered in memory (a cache's head and its block).
OwnFileWriteResult WriteOwnFile(const std::string& path, const std::vector<std::string_view>& pieces,
                                const OwnFileWriteOptions& options = {});
// What a save could not keep, as a sentence to tell ("'/a/prefs.bin' was saved but lost its attribute
// 'user.note' (Operation not supported)"), the first time it comes for that file in this process; empty
// when there is nothing, or nothing new, to tell. The caller tells it when its own locks are let go.
std::string OwnFileNotKeptToTell(const OwnFileWriteResult& written);
// Tells that at once as a warning, for a caller that holds no lock a log listener may need (the caches).
void TellOwnFileNotKept(const OwnFileWriteResult& written);

// Keeps a damaged file under the first free name of "<path>.corrupt", "<path>.corrupt.1", ... (a set-aside
// copy never replaces an earlier one), naming it in aside. A link is moved itself, never its target.
// False, with errno set, when it cannot.
bool SetAsideDamagedFile(const std::string& path, std::string& aside);

// mkdir(2), as whoever the player's own files there are made as (OwnFileIdentity.h). False, with errno
// set, when it was not made (EEXIST for anything that stands there).
bool MakeOwnFolder(const std::string& path, mode_t mode);

// The folder that a save's files (its temporary, the file, its lock file) are made in, held open for the
// save: every name is made, looked at and renamed relative to it, so that a folder or a link put on the
// way meanwhile cannot lead the save anywhere else.
struct OwnFileSavePlace
{
    // The folder of the file at path (kName), or of the file its links lead to (kLinkTarget).
    OwnFileSavePlace(const std::string& path, OwnFileWriteTarget target);
    ~OwnFileSavePlace();
    OwnFileSavePlace(const OwnFileSavePlace&) = delete;
    OwnFileSavePlace& operator=(const OwnFileSavePlace&) = delete;

    std::string file;  // the file the save replaces: the path, or where its links lead
    int folder = -1;   // its folder, opened O_PATH; -1 when it cannot be reached (error says why)
    int error = 0;
    std::string leaf;  // the file's name in it
};
