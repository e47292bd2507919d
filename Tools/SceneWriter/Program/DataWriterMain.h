#pragma once
// The body of a program that writes a data folder from code: "NAME FOLDER", with --help. The engine is
// assembled as the player assembles it and the script runtime runs as the player runs it, so that the
// scene's script components hold instances of their classes while written; nothing plays.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "Classes/PlayerEngineAssembly.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Scripting/ScriptRuntimeStartup.h"

// write(folder, error) writes the folder; false, with the reason, when it cannot. The exit status: 0
// when written, 1 (the reason on standard error after the program's name) when not, 2 for a wrong
// command line (the usage on standard error; on standard output, with 0, for --help).
inline int RunDataWriterProgram(int argc, char** argv, const char* name, const char* usage,
                                const std::function<bool(const std::string& folder, std::string& error)>& write)
{
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fputs(usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    StartEngineCore(argc, argv);
    AssemblePlayerEngine();
    // The writer only stores objects: nothing plays, so components made without their script yet (a
    // script component before its script is set) are not reported missing.
    PlayEnvironment environment = GetPlayEnvironment();
    environment.isPlaying = false;
    SetPlayEnvironment(environment);
    bool written = false;
    std::string error;
    const char* runtimeArguments[] = {""};
    if (!StartScriptRuntime(argv[1], argv[1], 1, runtimeArguments, &RegisterInternalCalls))
        error = "the script runtime could not be started";
    else
        written = write(argv[1], error);
    if (scripting::IsScriptRuntimeInitialized())
        ShutdownScriptRuntime();
    DisassemblePlayerEngine();
    StopEngineCore();
    if (!written)
    {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 1;
    }
    return 0;
}
