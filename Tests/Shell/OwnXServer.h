#pragma once
#include <string>
#include <sys/types.h>

// An X server of a test's own (Xvfb, on a display number it picks itself), ended with the object: the
// player runs on it with a window that the test can look at. The name is empty where none could be
// started (no Xvfb).
class OwnXServer
{
public:
    OwnXServer();
    // With an authority file (as AuthorityFileBytes makes it), the server lets in only clients that show
    // the file's cookie, as a desktop's display does; PlayerWindow shows it.
    OwnXServer(const std::string& authorityFile, const std::string& cookie);
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":<number>", for DISPLAY.
    const std::string& Name() const { return m_Name; }
    // The player's window (a top-level window named "Quarn") on it: 1 on the screen, 0 there but off
    // the screen (hidden), -1 none.
    int PlayerWindow() const;

    // An X authority file of one entry, for the display's number (any display where empty), that gives
    // the cookie (16 bytes) to show to it.
    static std::string AuthorityFileBytes(const std::string& cookie, const std::string& number);

private:
    void Start(const std::string& authorityFile);

    pid_t m_Pid = -1;
    std::string m_Name;
    std::string m_Cookie;
};
