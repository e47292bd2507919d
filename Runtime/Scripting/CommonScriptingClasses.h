/*
 * Holds the table of script classes and methods that native code looks up by name, with one
 * pointer per entry. RebuildCommonScriptingClasses fills the table. Users reach it through
 * ScriptingManager::GetCommonClasses, as the component queries and the component hooks do. They
 * read a slot at the moment of use, so a later rebuild reaches them without further work. A
 * pointer copied out of the table and kept does not follow a rebuild.
 */
#pragma once

namespace scripting
{
// A forward declaration is enough here because the table stores pointers. Code that calls a member
// of the class, such as IsSubclassOf or GetCollectionOps, has to include
// Platform/ScriptRuntime/ScriptClass.h itself.
class ScriptClass;
// Declared for the method slots in the same way. Testing a slot against null or handing it to a
// ScriptingInvocation needs no full definition in this header.
class ScriptMethod;
}

// The script classes and methods native code needs by name, looked up again whenever the script
// assemblies are loaded. A slot is null before the first lookup and when its class or method is
// missing; code that uses a slot checks it.
struct CommonScriptingClasses
{
    // Classes, in lookup order.
    const scripting::ScriptClass* scriptBehaviour = nullptr;
    // GetComponentsOfType uses this as the element class of a new array when the query leaves
    // typedResult false. For example, a query for a derived class that finds 3 components then
    // gives an array of length 3 whose element class is this one, not the requested one. With
    // typedResult true this slot is not read.
    const scripting::ScriptClass* component = nullptr;
    // A new slot needs its own "= nullptr" like its neighbours. Without it a default-constructed
    // table would hold an indeterminate pointer there, and the null test that users rely on could
    // let it through.
    const scripting::ScriptClass* scriptableObject = nullptr;
    const scripting::ScriptClass* vector2 = nullptr;
    const scripting::ScriptClass* vector3 = nullptr;
    const scripting::ScriptClass* vector4 = nullptr;
    const scripting::ScriptClass* rect = nullptr;
    const scripting::ScriptClass* rectOffset = nullptr;
    const scripting::ScriptClass* quaternion = nullptr;
    const scripting::ScriptClass* matrix4x4 = nullptr;
    const scripting::ScriptClass* bounds = nullptr;
    const scripting::ScriptClass* resolution = nullptr;
    const scripting::ScriptClass* particle = nullptr;
    const scripting::ScriptClass* color = nullptr;
    const scripting::ScriptClass* color32 = nullptr;
    const scripting::ScriptClass* camera = nullptr;
    const scripting::ScriptClass* renderTexture = nullptr;
    const scripting::ScriptClass* layerMask = nullptr;
    const scripting::ScriptClass* waitForSeconds = nullptr;
    const scripting::ScriptClass* waitForFixedUpdate = nullptr;
    const scripting::ScriptClass* waitForEndOfFrame = nullptr;
    const scripting::ScriptClass* characterInfo = nullptr;
    const scripting::ScriptClass* coroutine = nullptr;
    // A separate slot from engineObjectType further down, which holds the type record of
    // QuarnEngine.Object. One being filled does not show that the other is, so test the slot that
    // is actually used.
    const scripting::ScriptClass* engineObject = nullptr;
    const scripting::ScriptClass* event = nullptr;
    const scripting::ScriptClass* eventSecond = nullptr;
    const scripting::ScriptClass* serializeField = nullptr;
    const scripting::ScriptClass* iSerializationCallbackReceiver = nullptr;
    const scripting::ScriptClass* guiStyle = nullptr;
    const scripting::ScriptClass* textGenerator = nullptr;
    const scripting::ScriptClass* animationCurve = nullptr;
    const scripting::ScriptClass* boneWeight = nullptr;
    const scripting::ScriptClass* animationEvent = nullptr;
    const scripting::ScriptClass* assetBundleRequest = nullptr;
    const scripting::ScriptClass* asyncOperation = nullptr;
    const scripting::ScriptClass* resourceRequest = nullptr;
    const scripting::ScriptClass* assetBundleCreateRequest = nullptr;
    const scripting::ScriptClass* cacheIndex = nullptr;
    const scripting::ScriptClass* keyframe = nullptr;
    const scripting::ScriptClass* assemblyIsEditorAssembly = nullptr;
    const scripting::ScriptClass* gradient = nullptr;
    const scripting::ScriptClass* gradientColorKey = nullptr;
    const scripting::ScriptClass* gradientAlphaKey = nullptr;
    const scripting::ScriptClass* animator = nullptr;
    const scripting::ScriptClass* animatorStateInfo = nullptr;
    const scripting::ScriptClass* animatorTransitionInfo = nullptr;
    const scripting::ScriptClass* animatorClipInfo = nullptr;
    const scripting::ScriptClass* skeletonBone = nullptr;
    const scripting::ScriptClass* humanBone = nullptr;
    const scripting::ScriptClass* sharedBetweenAnimatorsAttribute = nullptr;
    const scripting::ScriptClass* stateMachineBehaviour = nullptr;
    const scripting::ScriptClass* uiVertex = nullptr;
    const scripting::ScriptClass* uiCharInfo = nullptr;
    const scripting::ScriptClass* uiLineInfo = nullptr;
    const scripting::ScriptClass* display = nullptr;
    const scripting::ScriptClass* raycastHit = nullptr;
    const scripting::ScriptClass* raycastHit2D = nullptr;
    const scripting::ScriptClass* animationState = nullptr;
    const scripting::ScriptClass* collider = nullptr;
    const scripting::ScriptClass* www = nullptr;
    const scripting::ScriptClass* mesh = nullptr;
    const scripting::ScriptClass* lod = nullptr;
    const scripting::ScriptClass* collision = nullptr;
    const scripting::ScriptClass* contactPoint = nullptr;
    const scripting::ScriptClass* controllerColliderHit = nullptr;
    const scripting::ScriptClass* collision2D = nullptr;
    const scripting::ScriptClass* contactPoint2D = nullptr;
    const scripting::ScriptClass* clothSphereColliderPair = nullptr;
    const scripting::ScriptClass* rpc = nullptr;
    const scripting::ScriptClass* hostData = nullptr;
    const scripting::ScriptClass* bitStream = nullptr;
    const scripting::ScriptClass* networkPlayer = nullptr;
    const scripting::ScriptClass* networkViewID = nullptr;
    const scripting::ScriptClass* networkMessageInfo = nullptr;
    const scripting::ScriptClass* terrain = nullptr;
    const scripting::ScriptClass* detailPrototype = nullptr;
    const scripting::ScriptClass* treePrototype = nullptr;
    const scripting::ScriptClass* treeInstance = nullptr;
    const scripting::ScriptClass* splatPrototype = nullptr;
    const scripting::ScriptClass* cachedFile = nullptr;
    const scripting::ScriptClass* imageEffectOpaque = nullptr;
    const scripting::ScriptClass* imageEffectTransformsToLDR = nullptr;
    const scripting::ScriptClass* proceduralPropertyDescription = nullptr;
    const scripting::ScriptClass* webCamDevice = nullptr;
    const scripting::ScriptClass* sphericalHarmonicsL2 = nullptr;
    const scripting::ScriptClass* reflectionProbeBlendInfo = nullptr;
    const scripting::ScriptClass* commandBuffer = nullptr;
    const scripting::ScriptClass* graphicsDeviceType = nullptr;
    const scripting::ScriptClass* gameCenterPlatform = nullptr;
    const scripting::ScriptClass* gcAchievementData = nullptr;
    const scripting::ScriptClass* gcAchievementDescriptionData = nullptr;
    const scripting::ScriptClass* gcScoreData = nullptr;
    const scripting::ScriptClass* gcUserProfileData = nullptr;
    const scripting::ScriptClass* adBannerView = nullptr;
    const scripting::ScriptClass* adInterstitialAd = nullptr;
    const scripting::ScriptClass* localNotification = nullptr;
    const scripting::ScriptClass* remoteNotification = nullptr;
    // The class slot stands apart from the enumeratorMoveNext and enumeratorGetCurrent method
    // slots. Use this one for type tests and those for calls.
    const scripting::ScriptClass* systemIEnumerator = nullptr;
    const scripting::ScriptClass* systemObject = nullptr;
    const scripting::ScriptClass* systemString = nullptr;
    const scripting::ScriptClass* systemInt32 = nullptr;
    // The class of a single element. In .NET an array type is a class of its own, so a comparison
    // with this slot does not recognise a System.Single[]; that is what floatSingleArray is for.
    const scripting::ScriptClass* systemSingle = nullptr;
    const scripting::ScriptClass* systemDouble = nullptr;
    const scripting::ScriptClass* systemByte = nullptr;
    const scripting::ScriptClass* systemIntPtr = nullptr;
    const scripting::ScriptClass* systemUInt16 = nullptr;
    const scripting::ScriptClass* systemUInt32 = nullptr;
    const scripting::ScriptClass* systemInt16 = nullptr;
    const scripting::ScriptClass* systemInt64 = nullptr;
    const scripting::ScriptClass* systemBoolean = nullptr;
    const scripting::ScriptClass* systemMulticastDelegate = nullptr;
    const scripting::ScriptClass* systemHashtable = nullptr;
    const scripting::ScriptClass* systemArrayList = nullptr;
    const scripting::ScriptClass* systemIList = nullptr;
    const scripting::ScriptClass* systemIDictionary = nullptr;
    const scripting::ScriptClass* systemDateTime = nullptr;
    const scripting::ScriptClass* systemEnum = nullptr;
    // Filled through FindEngineClass.
    const scripting::ScriptClass* serializePrivateVariables = nullptr;
    const scripting::ScriptClass* formerlySerializedAsAttribute = nullptr;
    // The type record of QuarnEngine.Object and the System.Single[] class.
    const scripting::ScriptClass* engineObjectType = nullptr;
    // Compare an array object's class with this slot and an element's class with systemSingle.
    // Swapping the two makes the comparison fail without an error.
    const scripting::ScriptClass* floatSingleArray = nullptr;

    // Methods, in lookup order.
    const scripting::ScriptMethod* fontInvokeTextureRebuilt = nullptr;
    // Missing classes and missing methods are reported one by one, so a filled class slot does not
    // prove that a method slot belonging to it is filled. Test the method slot itself before a
    // call.
    const scripting::ScriptMethod* onBeforeSerialize = nullptr;
    const scripting::ScriptMethod* onAfterDeserialize = nullptr;
    // Run by GetRequiredComponentTypes in the component hooks, with the type object of the class
    // as its one argument. The answer is read as a collection of type values. While the slot is
    // null the hook adds nothing to its output, which looks the same to its caller as a class
    // without requirements.
    const scripting::ScriptMethod* getRequiredComponents = nullptr;
    // Run by GetOneInstanceClass in the component hooks, also with the class's type object as the
    // one argument. The answer is used if it is a type value; a null slot or an answer of another
    // kind ends as a null class.
    const scripting::ScriptMethod* getParentTypeDisallowingMultipleInclusion = nullptr;
    // The component hooks do not go through this slot for their isEditorScript answer;
    // FindScriptByClass copies that flag from the script asset.
    const scripting::ScriptMethod* checkIsEditorScript = nullptr;
    const scripting::ScriptMethod* setupCoroutineInvokeMember = nullptr;
    const scripting::ScriptMethod* setupCoroutineInvokeStatic = nullptr;
    const scripting::ScriptMethod* extractStackTrace = nullptr;
    const scripting::ScriptMethod* extractStringFromExceptionInternal = nullptr;
    const scripting::ScriptMethod* postprocessStacktrace = nullptr;
    const scripting::ScriptMethod* setProjectFolder = nullptr;
    const scripting::ScriptMethod* callLogCallback = nullptr;
    const scripting::ScriptMethod* beginGUI = nullptr;
    const scripting::ScriptMethod* endGUI = nullptr;
    const scripting::ScriptMethod* callWindowDelegate = nullptr;
    const scripting::ScriptMethod* makeMasterEventCurrent = nullptr;
    const scripting::ScriptMethod* doSendMouseEvents = nullptr;
    const scripting::ScriptMethod* recreateDisplayList = nullptr;
    const scripting::ScriptMethod* fireDisplaysUpdated = nullptr;
    const scripting::ScriptMethod* fireOnPreCull = nullptr;
    const scripting::ScriptMethod* fireOnPreRender = nullptr;
    const scripting::ScriptMethod* fireOnPostRender = nullptr;
    // A .NET enumerator starts before its first item, so this has to return true before the
    // current item is read. Over 2 items it returns true, true, false, and the item must not be
    // read after the false.
    const scripting::ScriptMethod* enumeratorMoveNext = nullptr;
    const scripting::ScriptMethod* enumeratorGetCurrent = nullptr;
    // The non-generic .NET IEnumerator does not include IDisposable. This slot being filled
    // therefore says nothing about whether a given enumerator object can be disposed; the object's
    // own class has to be checked.
    const scripting::ScriptMethod* disposableDispose = nullptr;
    const scripting::ScriptMethod* networkIdentityStaticUpdate = nullptr;
    const scripting::ScriptMethod* bannerWasClicked = nullptr;
    const scripting::ScriptMethod* bannerWasLoaded = nullptr;
    const scripting::ScriptMethod* interstitialWasLoaded = nullptr;
};

// Fills every slot again; reports each missing required class or method as its own error.
void RebuildCommonScriptingClasses(CommonScriptingClasses& common);
