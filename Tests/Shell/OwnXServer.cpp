/*
 * Runs a private X server for a test and reports whether the player's window is on it. Start forks
 * the server and learns its display number through a pipe; if that fails the name stays empty and
 * PlayerWindow answers -1. With an authority file, the server and the connection have to use the
 * same cookie. The destructor ends the child process.
 */
#include "Tests/Shell/OwnXServer.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr char kOwnXCookieName[] = "MIT-MAGIC-COOKIE-1";

// A 16-bit length goes before the bytes: the 18 characters of the cookie's name give 00 12 in
// hexadecimal.
void AppendOwnXCounted(std::string& to, const std::string& bytes)
{
    to += static_cast<char>((bytes.size() >> 8) & 0xff);
    to += static_cast<char>(bytes.size() & 0xff);
    to += bytes;
}
} // namespace

OwnXServer::OwnXServer() { Start(std::string()); }

OwnXServer::OwnXServer(const std::string& authorityFile, const std::string& cookie) : m_Cookie(cookie) { Start(authorityFile); }

std::string OwnXServer::AuthorityFileBytes(const std::string& cookie, const std::string& number)
{
    // The family that matches every address (FamilyWild), then the address, the display's number, the
    // authority's name and its data, each after its length, most significant byte first.
    std::string bytes("\xff\xff", 2);
    AppendOwnXCounted(bytes, std::string());
    AppendOwnXCounted(bytes, number);
    AppendOwnXCounted(bytes, kOwnXCookieName);
    AppendOwnXCounted(bytes, cookie);
    return bytes;
}

void OwnXServer::Start(const std::string& authorityFile)
{
    int number[2];
    // Close-on-exec keeps the pipe's own descriptors out of the server. The copy that dup2 makes
    // on 3 loses the flag, but dup2 onto the same number would keep it, so that case clears it by
    // hand.
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe2(number, O_CLOEXEC) != 0)
        return;
    m_Pid = fork();
    if (m_Pid == 0)
    {
        // The display's number comes back on descriptor 3, once the server takes connections.
        if (number[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(number[1], 3);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        if (authorityFile.empty())
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", nullptr);
        else
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", "-auth",
                  authorityFile.c_str(), nullptr);
        // Reached only when execl fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    // While the parent held the writing end, a server that died early would never show up as the
    // end of the pipe.
    close(number[1]);
    std::string digits;
    char c = 0;
    while (m_Pid > 0 && read(number[0], &c, 1) == 1 && c != '\n')
        digits += c;
    close(number[0]);
    if (!digits.empty())
        m_Name = ":" + digits;
}

OwnXServer::~OwnXServer()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    // Reaps the child, which would otherwise stay behind as a zombie.
    waitpid(m_Pid, nullptr, 0);
}

// Answers 1 for a viewable window, 0 for one that is not, and -1 for none or no connection. Among
// several of the same name, a viewable one wins.
int OwnXServer::PlayerWindow() const
{
    // The cookie goes with this connection alone: without it, the next use the default authority again.
    if (!m_Cookie.empty())
        XSetAuthorization(const_cast<char*>(kOwnXCookieName), static_cast<int>(sizeof(kOwnXCookieName) - 1),
                          const_cast<char*>(m_Cookie.data()), static_cast<int>(m_Cookie.size()));
    Display* display = m_Name.empty() ? nullptr : XOpenDisplay(m_Name.c_str());
    if (!m_Cookie.empty())
        XSetAuthorization(nullptr, 0, nullptr, 0);
    if (display == nullptr)
        return -1;
    int found = -1;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
        for (unsigned i = 0; i < count; ++i)
        {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(display, children[i], &name) != 0 && name != nullptr && std::strcmp(name, "Quarn") == 0 &&
                XGetWindowAttributes(display, children[i], &attributes) != 0)
                found = std::max(found, attributes.map_state == IsViewable ? 1 : 0);
            if (name != nullptr)
                XFree(name);
        }
    if (children != nullptr)
        XFree(children);
    XCloseDisplay(display);
    return found;
}
