#include "Platform/ShellSDL/SdlOpenURL.h"

#include <SDL.h>

#include "Platform/Shell/SystemInfo.h"

bool SdlOpenURL(const char* url, std::string& error)
{
    // The opener runs a program with the address as its argument: nothing that could read as an option
    // or a second argument gets there.
    if (!IsOpenableURL(url))
    {
        error = "The address is not a valid URL.";
        return false;
    }
    if (SDL_OpenURL(url) != 0)
    {
        const char* reason = SDL_GetError();
        error = reason != nullptr && *reason != '\0' ? reason : "The browser could not be started.";
        return false;
    }
    return true;
}
