#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A run as root (the player started with sudo) works on the player's own files in another user's hands
// as that user (OwnFileIdentity.h), but the libraries it starts (SDL, the GL driver, the sound server's
// client, ALSA, fontconfig, Xlib, libdbus) read their configuration and make their own files by path, as
// root, following whatever the user put there. So where the home is in another user's hands (HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME or XDG_RUNTIME_DIR: a path
// FindOwnFileHands gives to a user, or a folder of root's that others may write in, where any of them may
// make a name before a library looks), the player keeps the environment it was given for its own folders
// and gives the libraries root's own: each of those variables that is in a user's hands goes, HOME
// becomes root's home from the user database, and so do the temporary folders (TMPDIR, TMP, TEMP,
// TEMPDIR) and the XDG_CONFIG_DIRS and XDG_DATA_DIRS lists that name a folder in a user's hands (a list
// also where it names a folder of root's others may write in; a temporary folder such as the sticky /tmp
// is made for that, and stays).
//
// In every run as root, whatever its home, what a library needs of a user's to work at all is reached as
// the user and handed over as a descriptor, not a path, wherever that path is in a user's hands (a sudo
// that resets HOME and keeps DISPLAY and XAUTHORITY gives root's home and the user's file): the X
// authority file's bytes (XAUTHORITY, or the home's .Xauthority) for a window on the user's display, and
// the sockets of the user's Wayland display and of each unix:path of a bus's address. Every bus address
// the libraries read is judged so: the session bus's, the system bus's and the starting bus's
// (DBUS_SESSION_BUS_ADDRESS, DBUS_SYSTEM_BUS_ADDRESS, DBUS_STARTER_ADDRESS), and the input-method bus's,
// which SDL reads from the file IBUS_ADDRESS names: that file is read as the user in whose hands it is,
// and SDL is given a file of the process's own that holds the address judged. In an address, a nonce file
// (nonce-tcp's noncefile) in a user's hands is handed over as the bytes read as the user, and one in no
// user's hands (root's) is never sent; a folder a listener makes its socket in (unix's dir and tmpdir) in
// a user's hands is never used; and an entry that has libdbus run a program (unixexec, whatever its path
// and arguments) or launch a bus (autolaunch) goes whatever it names. What is left out is told, and an
// address with nothing left names no bus (unix:path=/dev/null, root's and no socket). Where no session
// bus address is given, the libraries are given root's own session bus where the runtime folder they are
// given holds one, as libdbus finds it, and else the address that names none, so that libdbus launches
// no bus of root's (dbus-launch) on the display. The other variables that name files or folders
// (PULSE_COOKIE, MESA_SHADER_CACHE_DIR, ...) are passed on as given: they are root's caller's choice. A
// user's own run keeps its environment as it is, and so does root's in root's own home with no path of a
// user's among those handed over and a session bus address that needs no change.

// The names of the home and its folders, which decide whether a run as root is in another user's home.
extern const char* const kLibraryHomeVariables[6];

// A variable as the player was given it: its text (true, empty where set empty) or unset (false). The
// player's own folders are found from these (the preferences, application and caches folders), so that
// they stay in the given home however late they are first asked for. Where GiveLibrariesRootsHome has
// changed nothing, the process environment's.
bool GivenEnvironmentText(const char* name, std::string& value);
// The home the player's own folders are found under: HOME as the player was given it, or, where it is
// unset or empty (a service, a cron job, env -i), the home the user database gives the user the process
// runs as, as the libraries find it; empty where neither names one (a user the database gives no home,
// or none that is an absolute path).
std::string GivenHomeFolder();

struct LibraryEnvironmentPlan
{
    // Each variable to change, in order: its new text, or none where it is unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> changes;
    // What is to be told once (a user's file or socket that could not be handed over, and why).
    std::vector<std::string> told;
};

// What the libraries are to be given, for a run with the given variables (those named, the others
// unset): nothing to change unless this is a run as root whose home or display is a user's, or whose
// bus addresses name what a run as root does not use or name none. The
// descriptors that the new variables name (/proc/self/fd/N) are opened here and kept open for the
// process, its programs' too, so that they hold for whatever the process starts.
LibraryEnvironmentPlan PlanLibraryEnvironment(const std::map<std::string, std::string>& given);

// At the player's start, before any library or thread starts: plans from the process environment and
// makes the changes, keeping the given values for GivenEnvironmentText. Returns what is to be told.
std::vector<std::string> GiveLibrariesRootsHome();
