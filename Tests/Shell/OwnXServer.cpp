#include "Tests/Shell/OwnXServer.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

OwnXServer::OwnXServer()
{
    int number[2];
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
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", nullptr);
        _exit(127);
    }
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
    waitpid(m_Pid, nullptr, 0);
}

int OwnXServer::PlayerWindow() const
{
    Display* display = m_Name.empty() ? nullptr : XOpenDisplay(m_Name.c_str());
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
