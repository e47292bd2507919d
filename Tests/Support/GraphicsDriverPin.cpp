#include "Tests/Support/GraphicsDriverPin.h"

#include <dlfcn.h>
#include <initializer_list>

void KeepGraphicsDriverLoaded()
{
    static const bool pinned = [] {
        for (const char* name : {"libEGL_mesa.so.0", "libGLX_mesa.so.0"})
            dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
        return true;
    }();
    (void)pinned;
}
