// quarn-showcase: writes the effect showcase's data folder, a second bundle's "Data" that the player
// plays when QUARN_BUNDLE_PATH names the bundle.
//
//   quarn-showcase FOLDER
#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/PlayerEngineAssembly.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"
#include "Tools/DemoShowcase/DemoShowcase.h"

int main(int argc, char** argv)
{
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fputs("usage: quarn-showcase FOLDER\n  writes the effect showcase's data folder (mainData, its assets, built-in resources, the chime) into FOLDER\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    StartEngineCore(argc, argv);
    AssemblePlayerEngine();
    // The writer only stores objects: nothing plays.
    PlayEnvironment environment = GetPlayEnvironment();
    environment.isPlaying = false;
    SetPlayEnvironment(environment);
    bool written = false;
    std::string error;
    // The scene's script components hold instances of their classes while written: the runtime runs
    // as the player runs it.
    const char* runtimeArguments[] = {""};
    if (!StartScriptRuntime(argv[1], argv[1], 1, runtimeArguments, &RegisterInternalCalls))
        error = "the script runtime could not be started";
    else
        written = WriteDemoShowcase(argv[1], error);
    if (scripting::IsScriptRuntimeInitialized())
        ShutdownScriptRuntime();
    DisassemblePlayerEngine();
    StopEngineCore();
    if (!written)
    {
        std::fprintf(stderr, "quarn-showcase: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
