/*
 * Fills a struct of script class and method pointers, so that other code can use a field instead
 * of looking a name up again. Two constant tables pair a field of the struct with the names that
 * identify its class or method. The rebuild function walks the class table, sets four fields that
 * need a different lookup, then walks the method table. A flag in each row chooses between the
 * required and the optional lookup. The tables hold no state; the results live only in the struct
 * the caller passes in.
 */
#include "Runtime/Scripting/CommonScriptingClasses.h"

#include <cstddef>

#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// One class lookup: where the result goes, the three names that find it and which lookup is used.
// The rows are filled by position, and the three names share a type, so swapping two of them still
// compiles and only shows up as a lookup for the wrong class.
struct ClassRow
{
    // A pointer to a member, not to an object: it says which field to fill, and the struct is
    // supplied when the row is used. The member's type is part of it, so a method field cannot be
    // put in this table by mistake. Pairing a field with another class's name does compile, so
    // field and name have to be checked together.
    const scripting::ScriptClass* CommonScriptingClasses::*slot;
    // Written with its extension, as in "corlib.dll". The base system classes come from that
    // assembly and the engine's own from "QuarnEngine.dll".
    const char* assembly;
    // Needed to tell apart classes of the same name: "Object" is listed once under "QuarnEngine"
    // and once under "System". The spelling avoids the C++ keyword.
    const char* nameSpace;
    const char* name;
    // True sends the row to RequireCommonClass, false to FindClassInAssemblies. Being the last
    // member, it would become false if a row left it out, which quietly makes the class optional,
    // so each row spells it out.
    bool required;
};

// The size is taken from the rows and the loop covers the whole array, so adding a class takes a
// new field and a new row, with no count to update. Rows do not depend on each other, and their
// order only sets the order of the lookups. The flag belongs to the class and not to its assembly
// or namespace: in "QuarnEngine.Rendering", SphericalHarmonicsL2 is required and CommandBuffer is
// optional. Two fields may share a class, as event and eventSecond do; each gets its own lookup.
constexpr ClassRow kClassRows[] = {
    {&CommonScriptingClasses::scriptBehaviour, "QuarnEngine.dll", "QuarnEngine", "ScriptBehaviour", true},
    {&CommonScriptingClasses::component, "QuarnEngine.dll", "QuarnEngine", "Component", true},
    {&CommonScriptingClasses::scriptableObject, "QuarnEngine.dll", "QuarnEngine", "ScriptableObject", true},
    {&CommonScriptingClasses::vector2, "QuarnEngine.dll", "QuarnEngine", "Vector2", true},
    {&CommonScriptingClasses::vector3, "QuarnEngine.dll", "QuarnEngine", "Vector3", true},
    {&CommonScriptingClasses::vector4, "QuarnEngine.dll", "QuarnEngine", "Vector4", true},
    {&CommonScriptingClasses::rect, "QuarnEngine.dll", "QuarnEngine", "Rect", true},
    {&CommonScriptingClasses::rectOffset, "QuarnEngine.dll", "QuarnEngine", "RectOffset", true},
    {&CommonScriptingClasses::quaternion, "QuarnEngine.dll", "QuarnEngine", "Quaternion", true},
    {&CommonScriptingClasses::matrix4x4, "QuarnEngine.dll", "QuarnEngine", "Matrix4x4", true},
    {&CommonScriptingClasses::bounds, "QuarnEngine.dll", "QuarnEngine", "Bounds", true},
    {&CommonScriptingClasses::resolution, "QuarnEngine.dll", "QuarnEngine", "Resolution", true},
    {&CommonScriptingClasses::particle, "QuarnEngine.dll", "QuarnEngine", "Particle", true},
    {&CommonScriptingClasses::color, "QuarnEngine.dll", "QuarnEngine", "Color", true},
    {&CommonScriptingClasses::color32, "QuarnEngine.dll", "QuarnEngine", "Color32", true},
    {&CommonScriptingClasses::camera, "QuarnEngine.dll", "QuarnEngine", "Camera", true},
    {&CommonScriptingClasses::renderTexture, "QuarnEngine.dll", "QuarnEngine", "RenderTexture", true},
    {&CommonScriptingClasses::layerMask, "QuarnEngine.dll", "QuarnEngine", "LayerMask", true},
    {&CommonScriptingClasses::waitForSeconds, "QuarnEngine.dll", "QuarnEngine", "WaitForSeconds", true},
    {&CommonScriptingClasses::waitForFixedUpdate, "QuarnEngine.dll", "QuarnEngine", "WaitForFixedUpdate", true},
    {&CommonScriptingClasses::waitForEndOfFrame, "QuarnEngine.dll", "QuarnEngine", "WaitForEndOfFrame", true},
    {&CommonScriptingClasses::characterInfo, "QuarnEngine.dll", "QuarnEngine", "CharacterInfo", true},
    {&CommonScriptingClasses::coroutine, "QuarnEngine.dll", "QuarnEngine", "Coroutine", true},
    {&CommonScriptingClasses::engineObject, "QuarnEngine.dll", "QuarnEngine", "Object", true},
    {&CommonScriptingClasses::event, "QuarnEngine.dll", "QuarnEngine", "Event", true},
    {&CommonScriptingClasses::eventSecond, "QuarnEngine.dll", "QuarnEngine", "Event", true},
    {&CommonScriptingClasses::serializeField, "QuarnEngine.dll", "QuarnEngine", "SerializeField", true},
    {&CommonScriptingClasses::iSerializationCallbackReceiver, "QuarnEngine.dll", "QuarnEngine", "ISerializationCallbackReceiver", true},
    {&CommonScriptingClasses::guiStyle, "QuarnEngine.dll", "QuarnEngine", "GUIStyle", true},
    {&CommonScriptingClasses::textGenerator, "QuarnEngine.dll", "QuarnEngine", "TextGenerator", true},
    {&CommonScriptingClasses::animationCurve, "QuarnEngine.dll", "QuarnEngine", "AnimationCurve", true},
    {&CommonScriptingClasses::boneWeight, "QuarnEngine.dll", "QuarnEngine", "BoneWeight", true},
    {&CommonScriptingClasses::animationEvent, "QuarnEngine.dll", "QuarnEngine", "AnimationEvent", true},
    {&CommonScriptingClasses::assetBundleRequest, "QuarnEngine.dll", "QuarnEngine", "AssetBundleRequest", true},
    {&CommonScriptingClasses::asyncOperation, "QuarnEngine.dll", "QuarnEngine", "AsyncOperation", true},
    {&CommonScriptingClasses::resourceRequest, "QuarnEngine.dll", "QuarnEngine", "ResourceRequest", true},
    {&CommonScriptingClasses::assetBundleCreateRequest, "QuarnEngine.dll", "QuarnEngine", "AssetBundleCreateRequest", true},
    {&CommonScriptingClasses::cacheIndex, "QuarnEngine.dll", "QuarnEngine", "CacheIndex", true},
    {&CommonScriptingClasses::keyframe, "QuarnEngine.dll", "QuarnEngine", "Keyframe", true},
    {&CommonScriptingClasses::assemblyIsEditorAssembly, "QuarnEngine.dll", "QuarnEngine", "AssemblyIsEditorAssembly", true},
    {&CommonScriptingClasses::gradient, "QuarnEngine.dll", "QuarnEngine", "Gradient", true},
    {&CommonScriptingClasses::gradientColorKey, "QuarnEngine.dll", "QuarnEngine", "GradientColorKey", true},
    {&CommonScriptingClasses::gradientAlphaKey, "QuarnEngine.dll", "QuarnEngine", "GradientAlphaKey", true},
    {&CommonScriptingClasses::animator, "QuarnEngine.dll", "QuarnEngine", "Animator", true},
    {&CommonScriptingClasses::animatorStateInfo, "QuarnEngine.dll", "QuarnEngine", "AnimatorStateInfo", true},
    {&CommonScriptingClasses::animatorTransitionInfo, "QuarnEngine.dll", "QuarnEngine", "AnimatorTransitionInfo", true},
    {&CommonScriptingClasses::animatorClipInfo, "QuarnEngine.dll", "QuarnEngine", "AnimatorClipInfo", true},
    {&CommonScriptingClasses::skeletonBone, "QuarnEngine.dll", "QuarnEngine", "SkeletonBone", true},
    {&CommonScriptingClasses::humanBone, "QuarnEngine.dll", "QuarnEngine", "HumanBone", true},
    {&CommonScriptingClasses::sharedBetweenAnimatorsAttribute, "QuarnEngine.dll", "QuarnEngine", "SharedBetweenAnimatorsAttribute", true},
    {&CommonScriptingClasses::stateMachineBehaviour, "QuarnEngine.dll", "QuarnEngine", "StateMachineBehaviour", true},
    {&CommonScriptingClasses::uiVertex, "QuarnEngine.dll", "QuarnEngine", "UIVertex", true},
    {&CommonScriptingClasses::uiCharInfo, "QuarnEngine.dll", "QuarnEngine", "UICharInfo", true},
    {&CommonScriptingClasses::uiLineInfo, "QuarnEngine.dll", "QuarnEngine", "UILineInfo", true},
    {&CommonScriptingClasses::display, "QuarnEngine.dll", "QuarnEngine", "Display", true},
    {&CommonScriptingClasses::raycastHit, "QuarnEngine.dll", "QuarnEngine", "RaycastHit", false},
    {&CommonScriptingClasses::raycastHit2D, "QuarnEngine.dll", "QuarnEngine", "RaycastHit2D", false},
    {&CommonScriptingClasses::animationState, "QuarnEngine.dll", "QuarnEngine", "AnimationState", false},
    {&CommonScriptingClasses::collider, "QuarnEngine.dll", "QuarnEngine", "Collider", false},
    {&CommonScriptingClasses::www, "QuarnEngine.dll", "QuarnEngine", "WWW", false},
    {&CommonScriptingClasses::mesh, "QuarnEngine.dll", "QuarnEngine", "Mesh", false},
    {&CommonScriptingClasses::lod, "QuarnEngine.dll", "QuarnEngine", "LOD", false},
    {&CommonScriptingClasses::collision, "QuarnEngine.dll", "QuarnEngine", "Collision", false},
    {&CommonScriptingClasses::contactPoint, "QuarnEngine.dll", "QuarnEngine", "ContactPoint", false},
    {&CommonScriptingClasses::controllerColliderHit, "QuarnEngine.dll", "QuarnEngine", "ControllerColliderHit", false},
    {&CommonScriptingClasses::collision2D, "QuarnEngine.dll", "QuarnEngine", "Collision2D", false},
    {&CommonScriptingClasses::contactPoint2D, "QuarnEngine.dll", "QuarnEngine", "ContactPoint2D", false},
    {&CommonScriptingClasses::clothSphereColliderPair, "QuarnEngine.dll", "QuarnEngine", "ClothSphereColliderPair", false},
    {&CommonScriptingClasses::rpc, "QuarnEngine.dll", "QuarnEngine", "RPC", false},
    {&CommonScriptingClasses::hostData, "QuarnEngine.dll", "QuarnEngine", "HostData", false},
    {&CommonScriptingClasses::bitStream, "QuarnEngine.dll", "QuarnEngine", "BitStream", false},
    {&CommonScriptingClasses::networkPlayer, "QuarnEngine.dll", "QuarnEngine", "NetworkPlayer", false},
    {&CommonScriptingClasses::networkViewID, "QuarnEngine.dll", "QuarnEngine", "NetworkViewID", false},
    {&CommonScriptingClasses::networkMessageInfo, "QuarnEngine.dll", "QuarnEngine", "NetworkMessageInfo", false},
    {&CommonScriptingClasses::terrain, "QuarnEngine.dll", "QuarnEngine", "Terrain", false},
    {&CommonScriptingClasses::detailPrototype, "QuarnEngine.dll", "QuarnEngine", "DetailPrototype", false},
    {&CommonScriptingClasses::treePrototype, "QuarnEngine.dll", "QuarnEngine", "TreePrototype", false},
    {&CommonScriptingClasses::treeInstance, "QuarnEngine.dll", "QuarnEngine", "TreeInstance", false},
    {&CommonScriptingClasses::splatPrototype, "QuarnEngine.dll", "QuarnEngine", "SplatPrototype", false},
    {&CommonScriptingClasses::cachedFile, "QuarnEngine.dll", "QuarnEngine", "CachedFile", false},
    {&CommonScriptingClasses::imageEffectOpaque, "QuarnEngine.dll", "QuarnEngine", "ImageEffectOpaque", false},
    {&CommonScriptingClasses::imageEffectTransformsToLDR, "QuarnEngine.dll", "QuarnEngine", "ImageEffectTransformsToLDR", false},
    {&CommonScriptingClasses::proceduralPropertyDescription, "QuarnEngine.dll", "QuarnEngine", "ProceduralPropertyDescription", false},
    {&CommonScriptingClasses::webCamDevice, "QuarnEngine.dll", "QuarnEngine", "WebCamDevice", false},
    {&CommonScriptingClasses::sphericalHarmonicsL2, "QuarnEngine.dll", "QuarnEngine.Rendering", "SphericalHarmonicsL2", true},
    {&CommonScriptingClasses::reflectionProbeBlendInfo, "QuarnEngine.dll", "QuarnEngine.Rendering", "ReflectionProbeBlendInfo", true},
    {&CommonScriptingClasses::commandBuffer, "QuarnEngine.dll", "QuarnEngine.Rendering", "CommandBuffer", false},
    {&CommonScriptingClasses::graphicsDeviceType, "QuarnEngine.dll", "QuarnEngine.Rendering", "GraphicsDeviceType", false},
    {&CommonScriptingClasses::gameCenterPlatform, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", true},
    {&CommonScriptingClasses::gcAchievementData, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter", "GcAchievementData", true},
    {&CommonScriptingClasses::gcAchievementDescriptionData, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", true},
    {&CommonScriptingClasses::gcScoreData, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter", "GcScoreData", true},
    {&CommonScriptingClasses::gcUserProfileData, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter", "GcUserProfileData", true},
    {&CommonScriptingClasses::adBannerView, "QuarnEngine.dll", "QuarnEngine.iOS", "ADBannerView", false},
    {&CommonScriptingClasses::adInterstitialAd, "QuarnEngine.dll", "QuarnEngine.iOS", "ADInterstitialAd", false},
    {&CommonScriptingClasses::localNotification, "QuarnEngine.dll", "QuarnEngine.iOS", "LocalNotification", false},
    {&CommonScriptingClasses::remoteNotification, "QuarnEngine.dll", "QuarnEngine.iOS", "RemoteNotification", false},
    {&CommonScriptingClasses::systemIEnumerator, "corlib.dll", "System.Collections", "IEnumerator", true},
    {&CommonScriptingClasses::systemObject, "corlib.dll", "System", "Object", true},
    {&CommonScriptingClasses::systemString, "corlib.dll", "System", "String", true},
    {&CommonScriptingClasses::systemInt32, "corlib.dll", "System", "Int32", true},
    {&CommonScriptingClasses::systemSingle, "corlib.dll", "System", "Single", true},
    {&CommonScriptingClasses::systemDouble, "corlib.dll", "System", "Double", true},
    {&CommonScriptingClasses::systemByte, "corlib.dll", "System", "Byte", true},
    {&CommonScriptingClasses::systemIntPtr, "corlib.dll", "System", "IntPtr", true},
    {&CommonScriptingClasses::systemUInt16, "corlib.dll", "System", "UInt16", true},
    {&CommonScriptingClasses::systemUInt32, "corlib.dll", "System", "UInt32", true},
    {&CommonScriptingClasses::systemInt16, "corlib.dll", "System", "Int16", true},
    {&CommonScriptingClasses::systemInt64, "corlib.dll", "System", "Int64", true},
    {&CommonScriptingClasses::systemBoolean, "corlib.dll", "System", "Boolean", true},
    {&CommonScriptingClasses::systemMulticastDelegate, "corlib.dll", "System", "MulticastDelegate", true},
    {&CommonScriptingClasses::systemHashtable, "corlib.dll", "System.Collections", "Hashtable", true},
    {&CommonScriptingClasses::systemArrayList, "corlib.dll", "System.Collections", "ArrayList", true},
    {&CommonScriptingClasses::systemIList, "corlib.dll", "System.Collections", "IList", true},
    {&CommonScriptingClasses::systemIDictionary, "corlib.dll", "System.Collections", "IDictionary", true},
    {&CommonScriptingClasses::systemDateTime, "corlib.dll", "System", "DateTime", true},
    {&CommonScriptingClasses::systemEnum, "corlib.dll", "System", "Enum", true},
};

// The method counterpart of ClassRow, kept as a separate type because its field pointer has a
// different type. It has four neighbouring strings filled by position, so the order of assembly,
// namespace, class and method matters and the compiler does not check it.
struct MethodRow
{
    // Accepts only the struct's method pointer fields, so a class field placed in this table fails
    // to compile.
    const scripting::ScriptMethod* CommonScriptingClasses::*slot;
    const char* assembly;
    const char* nameSpace;
    // The declaring class is given by name and not through a field filled from kClassRows. A
    // method can therefore be listed although its class has no row there, as with Font or
    // StackTraceUtility.
    const char* className;
    // The bare name without parameters, so a row cannot say which of several overloads is meant. A
    // property is reached through its accessor method: get_Current is the getter of Current.
    const char* methodName;
    // Should agree with the class's own row where there is one: the ADBannerView and
    // ADInterstitialAd methods are optional, as are those two classes. A required method on an
    // optional class would make the class required in effect.
    bool required;
};

// Some rows name an interface, such as IEnumerator, IDisposable or ISerializationCallbackReceiver.
// Those fields stand for the interface's declaration, and no implementing class is chosen here.
// The field name and the script name need not match: makeMasterEventCurrent is filled from
// Internal_MakeMasterEventCurrent and networkIdentityStaticUpdate from QNetStaticUpdate. Renaming
// a method on the script side therefore means changing the string here, which the C++ compiler
// cannot point out.
constexpr MethodRow kMethodRows[] = {
    {&CommonScriptingClasses::fontInvokeTextureRebuilt, "QuarnEngine.dll", "QuarnEngine", "Font", "InvokeTextureRebuilt_Internal", true},
    {&CommonScriptingClasses::onBeforeSerialize, "QuarnEngine.dll", "QuarnEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true},
    {&CommonScriptingClasses::onAfterDeserialize, "QuarnEngine.dll", "QuarnEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true},
    {&CommonScriptingClasses::getRequiredComponents, "QuarnEngine.dll", "QuarnEngine", "AttributeHelperEngine", "GetRequiredComponents", true},
    {&CommonScriptingClasses::getParentTypeDisallowingMultipleInclusion, "QuarnEngine.dll", "QuarnEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", true},
    {&CommonScriptingClasses::checkIsEditorScript, "QuarnEngine.dll", "QuarnEngine", "AttributeHelperEngine", "CheckIsEditorScript", true},
    {&CommonScriptingClasses::setupCoroutineInvokeMember, "QuarnEngine.dll", "QuarnEngine", "SetupCoroutine", "InvokeMember", true},
    {&CommonScriptingClasses::setupCoroutineInvokeStatic, "QuarnEngine.dll", "QuarnEngine", "SetupCoroutine", "InvokeStatic", true},
    {&CommonScriptingClasses::extractStackTrace, "QuarnEngine.dll", "QuarnEngine", "StackTraceUtility", "ExtractStackTrace", true},
    {&CommonScriptingClasses::extractStringFromExceptionInternal, "QuarnEngine.dll", "QuarnEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", true},
    {&CommonScriptingClasses::postprocessStacktrace, "QuarnEngine.dll", "QuarnEngine", "StackTraceUtility", "PostprocessStacktrace", true},
    {&CommonScriptingClasses::setProjectFolder, "QuarnEngine.dll", "QuarnEngine", "StackTraceUtility", "SetProjectFolder", true},
    {&CommonScriptingClasses::callLogCallback, "QuarnEngine.dll", "QuarnEngine", "Application", "CallLogCallback", true},
    {&CommonScriptingClasses::beginGUI, "QuarnEngine.dll", "QuarnEngine", "GUIUtility", "BeginGUI", true},
    {&CommonScriptingClasses::endGUI, "QuarnEngine.dll", "QuarnEngine", "GUIUtility", "EndGUI", true},
    {&CommonScriptingClasses::callWindowDelegate, "QuarnEngine.dll", "QuarnEngine", "GUI", "CallWindowDelegate", true},
    {&CommonScriptingClasses::makeMasterEventCurrent, "QuarnEngine.dll", "QuarnEngine", "Event", "Internal_MakeMasterEventCurrent", true},
    {&CommonScriptingClasses::doSendMouseEvents, "QuarnEngine.dll", "QuarnEngine", "SendMouseEvents", "DoSendMouseEvents", true},
    {&CommonScriptingClasses::recreateDisplayList, "QuarnEngine.dll", "QuarnEngine", "Display", "RecreateDisplayList", true},
    {&CommonScriptingClasses::fireDisplaysUpdated, "QuarnEngine.dll", "QuarnEngine", "Display", "FireDisplaysUpdated", true},
    {&CommonScriptingClasses::fireOnPreCull, "QuarnEngine.dll", "QuarnEngine", "Camera", "FireOnPreCull", true},
    {&CommonScriptingClasses::fireOnPreRender, "QuarnEngine.dll", "QuarnEngine", "Camera", "FireOnPreRender", true},
    {&CommonScriptingClasses::fireOnPostRender, "QuarnEngine.dll", "QuarnEngine", "Camera", "FireOnPostRender", true},
    {&CommonScriptingClasses::enumeratorMoveNext, "corlib.dll", "System.Collections", "IEnumerator", "MoveNext", true},
    {&CommonScriptingClasses::enumeratorGetCurrent, "corlib.dll", "System.Collections", "IEnumerator", "get_Current", true},
    {&CommonScriptingClasses::disposableDispose, "corlib.dll", "System", "IDisposable", "Dispose", true},
    {&CommonScriptingClasses::networkIdentityStaticUpdate, "QuarnEngine.Networking.dll", "QuarnEngine.Networking", "NetworkIdentity", "QNetStaticUpdate", false},
    {&CommonScriptingClasses::bannerWasClicked, "QuarnEngine.dll", "QuarnEngine.iOS", "ADBannerView", "FireBannerWasClicked", false},
    {&CommonScriptingClasses::bannerWasLoaded, "QuarnEngine.dll", "QuarnEngine.iOS", "ADBannerView", "FireBannerWasLoaded", false},
    {&CommonScriptingClasses::interstitialWasLoaded, "QuarnEngine.dll", "QuarnEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded", false},
};
}

// Reads nothing from the struct, so it can run on one that already holds values, and each field it
// handles is overwritten. A field that has neither a table row nor an assignment below keeps its
// old value. Pointers copied out of the struct before a second run are not updated, so holders of
// such copies have to read them again.
void RebuildCommonScriptingClasses(CommonScriptingClasses& common)
{
    // row.slot is evaluated first and then applied to the struct, so common.*row.slot is the field
    // itself. For the Vector2 row this amounts to common.vector2 =
    // RequireCommonClass("QuarnEngine.dll", "QuarnEngine", "Vector2"); for the RaycastHit row it
    // is common.raycastHit = FindClassInAssemblies with that row's names. The result is stored
    // without a test, so what a missing class leads to is decided by the lookup that was chosen.
    for (const ClassRow& row : kClassRows)
        common.*row.slot = row.required ? RequireCommonClass(row.assembly, row.nameSpace, row.name)
                                        : FindClassInAssemblies(row.assembly, row.nameSpace, row.name);
    // This lookup takes a class name and flags, with no assembly or namespace, so it does not fit
    // a ClassRow. No flags are set here, unlike the next one, which asks for the quiet form.
    common.serializePrivateVariables = FindEngineClass("SerializePrivateVariables", 0);
    common.formerlySerializedAsAttribute = FindEngineClass("FormerlySerializedAsAttribute", kFindEngineClassQuiet);
    // Holds the type made from the class, not the class pointer that engineObject holds. The class
    // is looked up again by name, so this line does not rely on the table loop having run, and the
    // result goes straight into the conversion.
    common.engineObjectType = ManagedClassType(FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", "Object"));
    // Found from the C++ array type instead of a name, so there is no string to keep in step with
    // the script side.
    common.floatSingleArray = scripting::ClassOf<scripting::Array<float>>();
    // Works like the class loop with the method lookups. The NetworkIdentity row, for example, is
    // optional and goes to FindOptionalMethod with "QuarnEngine.Networking.dll", the only row from
    // that assembly. No class field is read here, so this loop does not need the first one to have
    // run.
    for (const MethodRow& row : kMethodRows)
        common.*row.slot = row.required ? RequireCommonMethod(row.assembly, row.nameSpace, row.className, row.methodName)
                                        : FindOptionalMethod(row.assembly, row.nameSpace, row.className, row.methodName);
}
