// Registration functions of the optional engine modules whose code is not in the build yet. Each registers
// an empty start-up, initialise and clean-up function of its own, so the module keeps its place in the
// set-up and tear-down order. When a module's code arrives, take its line out of here and put
// QUARN_IMPLEMENT_MODULE beside the code (the program does not link while both exist).
#include "Runtime/Core/ModuleCallbackTable.h"

#define QUARN_IMPLEMENT_MODULE_WITHOUT_CODE(Name)   \
    namespace                                        \
    {                                                \
    void Initialize##Name##ModuleWithoutCode() {}    \
    void Cleanup##Name##ModuleWithoutCode() {}       \
    }                                                \
    QUARN_IMPLEMENT_MODULE(Name, &Initialize##Name##ModuleWithoutCode, &Cleanup##Name##ModuleWithoutCode)

