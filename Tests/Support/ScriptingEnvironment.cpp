/*
 * Lists the registration functions the script bridge needs and, on the first call, registers them
 * together with the caller's own and starts the script runtime. A static flag makes later calls
 * return at once, so a class list passed to them has no effect.
 */
#include "Tests/Support/ScriptingEnvironment.h"

#include "Runtime/Scripting/ScriptRuntimeStartup.h"

void RegisterNativeClass_ScriptManager();
void RegisterNativeClass_RuntimeInitializeOnLoadManager();
void RegisterNativeClass_TextAsset();
void RegisterNativeClass_ScriptAsset();
void RegisterNativeClass_ScriptBehaviour();

const std::vector<RegistrationFunction>& ScriptingEnvironmentClasses()
{
    static const std::vector<RegistrationFunction> classes = {
        &RegisterNativeClass_EditorExtension,
        &RegisterNativeClass_GameManager,
        &RegisterNativeClass_GlobalGameManager,
        &RegisterNativeClass_ScriptManager,
        &RegisterNativeClass_RuntimeInitializeOnLoadManager,
        &RegisterNativeClass_NamedObject,
        &RegisterNativeClass_GameObject,
        &RegisterNativeClass_Component,
        &RegisterNativeClass_Transform,
        &RegisterNativeClass_Behaviour,
        &RegisterNativeClass_DelayedCallManager,
        &RegisterNativeClass_TextAsset,
        &RegisterNativeClass_ScriptAsset,
        &RegisterNativeClass_ScriptBehaviour,
    };
    return classes;
}

void EnsureScriptingEnvironment(const std::vector<RegistrationFunction>& classes)
{
    static bool ready = false;
    if (ready)
        return;
    // Set before the work starts, so a set-up that throws is not tried again.
    ready = true;
    // A copy, because the shared list is const and stays free of the caller's additions.
    std::vector<RegistrationFunction> all = ScriptingEnvironmentClasses();
    all.insert(all.end(), classes.begin(), classes.end());
    EnsureObjectModelReady(all);
    const char* arguments[] = {""};
    StartScriptRuntime("Data/Managed", "Data/Managed", 1, arguments);
}
