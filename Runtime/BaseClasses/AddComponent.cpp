/*
 * Adds components to a game object in two phases: validation decides what has to be created
 * without touching the object, then creation walks the resulting add list in order. Validation
 * recurses through native requirements and those of script classes, sharing two lists: the pending
 * list records a class as soon as it is accepted, the add list receives it only after its
 * requirements. The entry points by name and by script type object resolve their input to a class
 * ID plus an optional script class and meet in AddComponentValidated. Script knowledge comes
 * through one global hooks pointer, which may be null; native classes can still be added by name
 * then.
 */
#include "Runtime/BaseClasses/AddComponent.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/ComponentScriptHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"

namespace
{
// Line numbers under which the add paths file their reports.
constexpr int kLineInvalidType = 56;
constexpr int kLineNotEngineType = 67;
constexpr int kLineRefusedForScript = 87;
constexpr int kLineFirstNameFailed = 683;
constexpr int kLineFurtherNameFailed = 691;

constexpr uint32_t kHideFlagsGeneratedPrefab = 8;
constexpr char kEngineNamespacePrefix[] = "QuarnEngine.";

// Null until SetComponentScriptHooks is called, and not owned here. The small script helpers below
// use it without a test, so they may only be reached after a caller has checked it.
ComponentScriptHooks* g_ScriptHooks = nullptr;

// Replaces the text instead of appending and answers false, so that a validation step can refuse
// in a single return statement. Callers that return a pointer ignore the answer.
bool Refuse(std::string* errorText, const std::string& message)
{
    if (errorText != nullptr)
        *errorText = message;
    return false;
}

const char* NameOf(int32_t classID) { return ClassIDToName(classID); }

// An ID without registered type information counts as not abstract, so such a class is not refused
// on this ground.
bool IsAbstractClass(int32_t classID)
{
    const ClassRTTI* rtti = LookupClassRTTI(classID);
    return rtti != nullptr && rtti->isAbstract;
}

// "'A' or 'B'": every concrete class that is or derives from the abstract one.
std::string ConcreteAlternatives(int32_t classID)
{
    std::vector<int32_t> derived;
    FindDerivedClassIDs(classID, derived, true);
    std::string text;
    for (size_t i = 0; i < derived.size(); ++i)
    {
        if (i != 0)
            text += " or ";
        text += FormatToString("'%s'", NameOf(derived[i]));
    }
    return text;
}

std::string RequiredAbstractMessage(int32_t classID, const GameObject& gameObject)
{
    return FormatToString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                          ConcreteAlternatives(classID).c_str(), gameObject.GetName());
}

// A pending subclass satisfies a requirement for its base class, just as an attached one would.
bool PendingDerivesFrom(const ComponentAddList& pending, int32_t classID)
{
    for (const ComponentAddEntry& entry : pending)
        if (IsDerivedFrom(entry.classID, classID))
            return true;
    return false;
}

// The script class an entry or component stands for: its own script class, or the one bound to its
// native class.
const scripting::ScriptClass* ScriptClassOfEntry(const ComponentAddEntry& entry)
{
    if (entry.classID == ClassIDs::ScriptBehaviour)
        return entry.scriptClass;
    return g_ScriptHooks->ClassForClassID(entry.classID);
}

// A script pair whose component pointer is null falls through to the class bound to the native ID,
// as native components do.
const scripting::ScriptClass* ScriptClassOfComponent(const ComponentPair& pair)
{
    if (pair.classID == ClassIDs::ScriptBehaviour && pair.component != nullptr)
        return g_ScriptHooks->GetComponentScriptClass(*pair.component);
    return g_ScriptHooks->ClassForClassID(pair.classID);
}

// A null script class matches nothing, so entries without one can never satisfy a requirement or
// trip the one-instance rule.
bool IsOrDerives(const scripting::ScriptClass* scriptClass, const scripting::ScriptClass* base)
{
    return scriptClass != nullptr && (scriptClass == base || g_ScriptHooks->IsSubclassOf(scriptClass, base));
}

// Meant for a script whose status is not 0. The order of the tests matters: a file name mismatch
// (-3) is named even for an editor script, and being an editor script takes precedence over the
// remaining statuses.
std::string ScriptStatusMessage(const ComponentScriptHooks::ScriptInfo& script)
{
    const char* name = script.name.c_str();
    if (script.status == -3)
        return FormatToString("Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!", name);
    if (script.isEditorScript)
        return FormatToString("Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.", name);
    switch (script.status)
    {
    case -5:
        return FormatToString("Can't add script behaviour %s. The script can't be an interface!", name);
    case -4:
        return FormatToString("Can't add script behaviour %s. The script class can't be abstract!", name);
    case -1:
        return FormatToString("Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.", name);
    case -6:
        return FormatToString("Can't add script behaviour %s. Generic ScriptBehaviours are not supported!", name);
    default:
        return FormatToString("Can't add script behaviour %s. The script needs to derive from ScriptBehaviour!", name);
    }
}

// The script-component steps of the validation: the script's status, the one-instance rule and the
// types the script class requires.
bool ValidateScriptAddition(GameObject& gameObject, const scripting::ScriptClass* scriptClass, ComponentAddList& addList,
                            ComponentAddList& pendingList, std::string* errorText)
{
    // Without hooks or a script class there are no script rules to consult, so the entry is
    // accepted as it stands.
    if (g_ScriptHooks == nullptr || scriptClass == nullptr)
    {
        addList.push_back({ClassIDs::ScriptBehaviour, scriptClass});
        return true;
    }

    ComponentScriptHooks::ScriptInfo script;
    // A class for which no script is found is not refused here; only a found script with a
    // non-zero status is.
    if (g_ScriptHooks->FindScriptByClass(scriptClass, script) && script.status != 0)
        return Refuse(errorText, ScriptStatusMessage(script));

    const std::string className = g_ScriptHooks->GetClassName(scriptClass);
    // The class returned may be a base of the one being added, so siblings exclude each other. If
    // B and C derive from A and A is the one-instance class, adding C to an object that holds B is
    // refused. The present class B is not A itself, so the longer message is used, which also
    // names A as the class that is limited to one.
    if (const scripting::ScriptClass* single = g_ScriptHooks->GetOneInstanceClass(scriptClass))
    {
        for (const ComponentPair& pair : gameObject.GetComponentList())
        {
            if (pair.classID != ClassIDs::ScriptBehaviour || pair.component == nullptr)
                continue;
            const scripting::ScriptClass* present = g_ScriptHooks->GetComponentScriptClass(*pair.component);
            if (!IsOrDerives(present, single))
                continue;
            const std::string presentName = g_ScriptHooks->GetClassName(present);
            if (present == single)
                return Refuse(errorText, FormatToString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                                        className.c_str(), gameObject.GetName(), presentName.c_str()));
            return Refuse(errorText,
                          FormatToString("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component",
                                         className.c_str(), gameObject.GetName(), presentName.c_str(),
                                         g_ScriptHooks->GetClassName(single).c_str()));
        }
    }

    std::vector<const scripting::ScriptClass*> requiredTypes;
    g_ScriptHooks->GetRequiredComponentTypes(scriptClass, requiredTypes);
    for (const scripting::ScriptClass* type : requiredTypes)
    {
        if (type == nullptr)
            continue;
        // Both lists must be looked at: pending classes are not attached yet. The pending list
        // already holds the class being added, so a script that requires itself or one of its own
        // bases is satisfied at once, and scripts that require each other do not recurse forever.
        bool satisfied = false;
        for (const ComponentAddEntry& entry : pendingList)
            satisfied = satisfied || IsOrDerives(ScriptClassOfEntry(entry), type);
        for (const ComponentPair& pair : gameObject.GetComponentList())
            satisfied = satisfied || IsOrDerives(ScriptClassOfComponent(pair), type);
        if (satisfied)
            continue;

        int32_t wantedClassID = -1;
        const scripting::ScriptClass* wantedScriptClass = nullptr;
        const std::string typeName = g_ScriptHooks->GetClassName(type);
        const int32_t nativeClassID = ClassNameToID(typeName);
        // A required type is taken as native only if its namespace matches, regardless of case,
        // and its name belongs to a registered Component class. Anything else is tried as a script
        // class.
        if (CompareCaseInsensitive(g_ScriptHooks->GetClassNamespace(type), std::string("QuarnEngine")) == 0 && nativeClassID >= 0 &&
            IsDerivedFrom(nativeClassID, ClassIDs::Component))
        {
            wantedClassID = nativeClassID;
        }
        else
        {
            // A required script component is added as the class being added is: a script asset need
            // not name it (a component added from code may require classes no scene lists).
            ComponentScriptHooks::ScriptInfo requiredScript;
            // A requirement that has no script and is not a behaviour class either cannot be added
            // as a component; it is skipped and does not block the addition.
            if (!g_ScriptHooks->FindScriptByClass(type, requiredScript) && !g_ScriptHooks->IsBehaviourClass(type))
                continue;
            wantedClassID = ClassIDs::ScriptBehaviour;
            wantedScriptClass = type;
        }
        // Tested before recursing because the recursive call would refuse with the general
        // abstract-class message, while this one lists the concrete classes that would satisfy the
        // requirement.
        if (wantedClassID != ClassIDs::ScriptBehaviour && IsAbstractClass(wantedClassID))
            return Refuse(errorText, RequiredAbstractMessage(wantedClassID, gameObject));
        // The recursion works on the same two lists, so requirements of requirements land on the
        // add list first. A refusal at any depth refuses the whole addition.
        if (!ValidateComponentAddition(gameObject, wantedClassID, wantedScriptClass, addList, pendingList, errorText))
            return false;
    }

    // Appended after its requirements, so that they are already attached when this script is
    // created and bound.
    addList.push_back({ClassIDs::ScriptBehaviour, scriptClass});
    return true;
}

void ReportAddFailure(const std::string& message, int line)
{
    ReportMessage(message.c_str(), 0, "", line, kLogModeError, 0);
}
}

void SetComponentScriptHooks(ComponentScriptHooks* hooks) { g_ScriptHooks = hooks; }
ComponentScriptHooks* GetComponentScriptHooks() { return g_ScriptHooks; }

bool ValidateComponentAddition(GameObject& gameObject, int32_t classID, const scripting::ScriptClass* scriptClass,
                               ComponentAddList& addList, ComponentAddList& pendingList, std::string* errorText)
{
    const char* className = NameOf(classID);
    const char* objectName = gameObject.GetName();

    if (gameObject.IsDestroying())
        return Refuse(errorText, "Can't add component to object that is being destroyed.");
    if (!IsDerivedFrom(classID, ClassIDs::Component))
        return Refuse(errorText, FormatToString("Can't add component because '%s' is not derived from Component.", className));
    if (Component* present = gameObject.FindConflictingComponent(classID))
        return Refuse(errorText, FormatToString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                                                className, objectName, GetClassName(present)));
    // The test above sees only attached components. This one covers classes accepted earlier in
    // the same addition, which would otherwise clash once created.
    const ComponentClassSet& conflicts = ConflictingComponentsOf(classID);
    for (const ComponentAddEntry& entry : pendingList)
        for (int32_t conflict : conflicts)
            if (IsDerivedFrom(entry.classID, conflict))
                return Refuse(errorText, FormatToString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                                        className, objectName, NameOf(conflict)));
    // Components of derived classes count too, so a subclass already on the object blocks its base
    // class unless the class allows multiples.
    if (gameObject.CountComponentsDerivedFrom(classID) > 0 && !AllowsMultipleComponents(classID))
        return Refuse(errorText, FormatToString("Can't add component '%s' to %s because such a component is already added to the game object!",
                                                className, objectName));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagsGeneratedPrefab) != 0)
        return Refuse(errorText, FormatToString("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
                                                className, objectName));
    if (IsAbstractClass(classID))
        return Refuse(errorText, FormatToString("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                                                className, className));

    // Must precede the requirement loops: it is what stops the recursion when two classes require
    // each other. With X requiring Y and Y requiring Z, the pending list becomes X, Y, Z while the
    // add list becomes Z, Y, X.
    pendingList.push_back({classID, scriptClass});

    for (int32_t requiredID : RequiredComponentsOf(classID))
    {
        // An attached or pending component of a derived class is enough; nothing is added for this
        // requirement then.
        if (gameObject.FindComponentOfClass(requiredID) != nullptr || PendingDerivesFrom(pendingList, requiredID))
            continue;
        if (IsAbstractClass(requiredID))
            return Refuse(errorText, RequiredAbstractMessage(requiredID, gameObject));
        if (!ValidateComponentAddition(gameObject, requiredID, nullptr, addList, pendingList, errorText))
            return false;
    }

    // Native classes are finished here. Script components have passed the native rules for
    // ScriptBehaviour and go on to the rules of their script class, which append the entry
    // themselves.
    if (classID != ClassIDs::ScriptBehaviour)
    {
        addList.push_back({classID, scriptClass});
        return true;
    }
    return ValidateScriptAddition(gameObject, scriptClass, addList, pendingList, errorText);
}

Component* CreateAndAttachComponent(GameObject& gameObject, int32_t classID, const scripting::ScriptClass* scriptClass,
                                    std::string* errorText)
{
    // Only a component of exactly the Transform class stops the creation.
    if (classID == ClassIDs::Transform && gameObject.FindComponentExactClass(ClassIDs::Transform) != nullptr)
    {
        Refuse(errorText, FormatToString("Can't add a %s component because one is already added.", NameOf(ClassIDs::Transform)));
        return nullptr;
    }
    // The cast gives null both when nothing was produced and when the object is not a Component,
    // so one test covers the two cases.
    auto* component = dynamic_cast<Component*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    if (component == nullptr)
    {
        Refuse(errorText, FormatToString("Can't add component because the component '%s' can't be produced.", NameOf(classID)));
        return nullptr;
    }
    component->ResetToDefaults();
    gameObject.AttachComponent(component);

    if (classID == ClassIDs::ScriptBehaviour && g_ScriptHooks != nullptr)
    {
        // Binding can run script code that destroys the component. The ID is therefore saved
        // beforehand and looked up afterwards, since the pointer may no longer be valid. The null
        // returned in that case comes without an error text.
        const int32_t instanceID = component->GetInstanceID();
        g_ScriptHooks->BindScript(*component, scriptClass);
        if (InstanceIDMapFind(instanceID) == nullptr)
            return nullptr;
    }

    // The defaults are applied a second time because the component is now attached and, for a
    // script, bound to its class, which was not so at the first reset.
    component->ResetToDefaults();
    component->ResetFromContext();
    if (classID == ClassIDs::Transform || classID == ClassIDs::RectTransform)
        gameObject.EnsureSingleTransform(classID == ClassIDs::Transform, true);
    component->PostLoad(kPostLoadCreated);
    return component;
}

Component* AddComponentValidated(GameObject& gameObject, int32_t classID, const scripting::ScriptClass* scriptClass,
                                 std::string* errorText)
{
    ComponentAddList addList(kMemTempAlloc);
    ComponentAddList pendingList(kMemTempAlloc);
    // The add list is used only after the whole validation has succeeded, so a refused requirement
    // leaves no half-finished set of components behind.
    if (!ValidateComponentAddition(gameObject, classID, scriptClass, addList, pendingList, errorText))
        return nullptr;

    Component* result = nullptr;
    // A failed creation does not end the loop, and the result is overwritten on every pass. With
    // the add list Z, Y, X and a failure at Y, X is still created and returned, and errorText
    // carries the message for Y.
    for (const ComponentAddEntry& entry : addList)
    {
        // A fresh string per entry is needed because Refuse overwrites its target; appending
        // afterwards keeps the messages of several failures.
        std::string creationError;
        result = CreateAndAttachComponent(gameObject, entry.classID, entry.scriptClass, &creationError);
        if (errorText != nullptr)
            *errorText += creationError;
    }
    return result;
}

Component* AddComponentByName(GameObject& gameObject, const char* className, std::string* errorText)
{
    if (className == nullptr)
        className = "";
    // The array size includes the terminating zero, hence the minus one: the prefix is 12
    // characters long, and "QuarnEngine.Camera" becomes "Camera".
    const size_t prefixLength = sizeof(kEngineNamespacePrefix) - 1;
    if (std::strncmp(className, kEngineNamespacePrefix, prefixLength) == 0)
        className += prefixLength;

    const int32_t classID = ClassNameToID(className);
    // Native components win over scripts of the same name. A native class that is not a Component
    // does not end the search, as a script may still carry that name; the class ID then only
    // selects the message at the end.
    if (classID >= 0 && IsDerivedFrom(classID, ClassIDs::Component))
        return AddComponentValidated(gameObject, classID, nullptr, errorText);
    if (g_ScriptHooks != nullptr)
        if (const scripting::ScriptClass* scriptClass = g_ScriptHooks->FindScriptClassByName(className))
            return AddComponentValidated(gameObject, ClassIDs::ScriptBehaviour, scriptClass, errorText);
    if (classID < 0)
        Refuse(errorText, FormatToString("Can't add component because class '%s' doesn't exist!", className));
    else
        Refuse(errorText, FormatToString("Can't add component because '%s' is not derived from Component.", className));
    return nullptr;
}

// Reads names until a null pointer, so the argument list has to end with one of pointer type; a
// plain 0 is not a valid terminator for va_arg here. The caller starts and ends the va_list, and
// its position is indeterminate after this call. A null first name adds nothing.
void AddComponentsByNameV(GameObject& gameObject, const char* firstClassName, va_list furtherNames)
{
    int line = kLineFirstNameFailed;
    for (const char* name = firstClassName; name != nullptr; name = va_arg(furtherNames, const char*))
    {
        std::string error;
        // The error string is new for each name, so a report never repeats the text of an earlier
        // failure.
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            ReportAddFailure(error, line);
        line = kLineFurtherNameFailed;
    }
}

void AddComponentsByName(GameObject& gameObject, const char* firstClassName, ...)
{
    va_list names;
    va_start(names, firstClassName);
    AddComponentsByNameV(gameObject, firstClassName, names);
    va_end(names);
}

scripting::ScriptObject* AddComponentWithType(GameObject& gameObject, const scripting::Value& typeObject)
{
    // Missing hooks and an unresolvable type both give null, so the early return below also
    // guarantees that the hooks can be used in the rest of the function.
    const scripting::ScriptClass* scriptClass =
        g_ScriptHooks != nullptr ? g_ScriptHooks->ClassFromTypeObject(typeObject) : nullptr;
    if (scriptClass == nullptr)
    {
        ReportMessage("AddComponent asking for invalid type", 0, "", kLineInvalidType, kLogModeWarning, 0);
        return nullptr;
    }

    // Taken before anything is created, because the game object may be gone by the time a failure
    // is reported.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    std::string error;
    Component* component = nullptr;
    if (g_ScriptHooks->IsBehaviourClass(scriptClass))
    {
        // Has to come before the validation, which looks the script up by its class.
        g_ScriptHooks->EnsureScriptForClass(scriptClass);
        component = AddComponentValidated(gameObject, ClassIDs::ScriptBehaviour, scriptClass, &error);
    }
    else
    {
        const std::string name = g_ScriptHooks->GetClassName(scriptClass);
        const int32_t classID = ClassNameToID(name);
        // Only unknown names are caught here. A native class that is not a Component passes and is
        // refused by the validation with its own message.
        if (classID < 0)
        {
            ReportMessage(FormatToString("AddComponent asking for \"%s\" which is not a Quarn engine type.", name.c_str()).c_str(),
                          0, "", kLineNotEngineType, kLogModeWarning, 0);
            return nullptr;
        }
        component = AddComponentValidated(gameObject, classID, nullptr, &error);
    }

    if (component != nullptr)
        return g_ScriptHooks->GetOrCreateWrapper(component);
    // The additions may have destroyed the game object (a script's creation code can).
    const int32_t reportID = InstanceIDMapFind(gameObjectID) != nullptr ? gameObjectID : 0;
    // Refusals and creation failures are reported as information, unlike the unusable types above,
    // which are warnings. An ID of 0 leaves the report without a game object.
    ReportMessage(error.c_str(), 0, "", kLineRefusedForScript, kLogModeInfo, reportID);
    return nullptr;
}
