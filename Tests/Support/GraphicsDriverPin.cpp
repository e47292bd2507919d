#include "Tests/Support/GraphicsDriverPin.h"

#include <dlfcn.h>
#include <limits.h>

#include <initializer_list>
#include <string>

void KeepGraphicsDriverLoaded()
{
    static const bool pinned = [] {
        char folder[PATH_MAX] = {};
        for (const char* name : {"libEGL_mesa.so.0", "libGLX_mesa.so.0"})
        {
            void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
            if (library != nullptr && folder[0] == '\0')
                dlinfo(library, RTLD_DI_ORIGIN, folder);
        }
        // The software rasteriser the vendor libraries load from their dri/ folder, and unload again
        // when the last display closes.
        if (folder[0] != '\0')
        {
            for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})
                dlopen((std::string(folder) + "/dri/" + driver).c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
}
