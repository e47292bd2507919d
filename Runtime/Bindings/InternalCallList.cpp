// The binding list: the script classes whose bindings are in this build, in ascending order of their full
// names compared without regard to case ("QuarnEngine.GL" after "QuarnEngine.Gizmos"). Each entry calls
// the class's registration function, defined beside its implementations with QUARN_INTERNAL_CALLS_OF,
// which registers the class's bindings in its own order. A class missing here stays unregistered, so a
// script call into it fails loudly (System.MissingMethodException naming the binding).
#include "Runtime/Bindings/RegistrationLists.h"

#include "Runtime/Bindings/BindingRegistration.h"

#include <iterator>

// One line per class: X(full name with '_' for '.', "full name").
#define QUARN_INTERNAL_CALL_CLASS_LIST(X)                                                       \
    X(QuarnEngine_AnchoredJoint2D, "QuarnEngine.AnchoredJoint2D")                               \
    X(QuarnEngine_Animation, "QuarnEngine.Animation")                                           \
    X(QuarnEngine_AnimationClip, "QuarnEngine.AnimationClip")                                   \
    X(QuarnEngine_AnimationCurve, "QuarnEngine.AnimationCurve")                                 \
    X(QuarnEngine_AnimationState, "QuarnEngine.AnimationState")                                 \
    X(QuarnEngine_Animator, "QuarnEngine.Animator")                                             \
    X(QuarnEngine_Application, "QuarnEngine.Application")                                       \
    X(QuarnEngine_AssetBundle, "QuarnEngine.AssetBundle")                                       \
    X(QuarnEngine_AssetBundleCreateRequest, "QuarnEngine.AssetBundleCreateRequest")             \
    X(QuarnEngine_AsyncOperation, "QuarnEngine.AsyncOperation")                                 \
    X(QuarnEngine_Audio_AudioMixer, "QuarnEngine.Audio.AudioMixer")                             \
    X(QuarnEngine_Audio_AudioMixerSnapshot, "QuarnEngine.Audio.AudioMixerSnapshot")             \
    X(QuarnEngine_AudioClip, "QuarnEngine.AudioClip")                                           \
    X(QuarnEngine_AudioListener, "QuarnEngine.AudioListener")                                   \
    X(QuarnEngine_AudioLowPassFilter, "QuarnEngine.AudioLowPassFilter")                         \
    X(QuarnEngine_AudioSettings, "QuarnEngine.AudioSettings")                                   \
    X(QuarnEngine_AudioSource, "QuarnEngine.AudioSource")                                       \
    X(QuarnEngine_Behaviour, "QuarnEngine.Behaviour")                                           \
    X(QuarnEngine_BitStream, "QuarnEngine.BitStream")                                           \
    X(QuarnEngine_Bounds, "QuarnEngine.Bounds")                                                 \
    X(QuarnEngine_BoxCollider, "QuarnEngine.BoxCollider")                                       \
    X(QuarnEngine_BoxCollider2D, "QuarnEngine.BoxCollider2D")                                   \
    X(QuarnEngine_Camera, "QuarnEngine.Camera")                                                 \
    X(QuarnEngine_Canvas, "QuarnEngine.Canvas")                                                 \
    X(QuarnEngine_CanvasGroup, "QuarnEngine.CanvasGroup")                                       \
    X(QuarnEngine_CanvasRenderer, "QuarnEngine.CanvasRenderer")                                 \
    X(QuarnEngine_CapsuleCollider, "QuarnEngine.CapsuleCollider")                               \
    X(QuarnEngine_CharacterController, "QuarnEngine.CharacterController")                       \
    X(QuarnEngine_CircleCollider2D, "QuarnEngine.CircleCollider2D")                             \
    X(QuarnEngine_Collider, "QuarnEngine.Collider")                                             \
    X(QuarnEngine_Collider2D, "QuarnEngine.Collider2D")                                         \
    X(QuarnEngine_Component, "QuarnEngine.Component")                                           \
    X(QuarnEngine_Coroutine, "QuarnEngine.Coroutine")                                           \
    X(QuarnEngine_Cursor, "QuarnEngine.Cursor")                                                 \
    X(QuarnEngine_Debug, "QuarnEngine.Debug")                                                   \
    X(QuarnEngine_Display, "QuarnEngine.Display")                                               \
    X(QuarnEngine_EdgeCollider2D, "QuarnEngine.EdgeCollider2D")                                 \
    X(QuarnEngine_Event, "QuarnEngine.Event")                                                   \
    X(QuarnEngine_Font, "QuarnEngine.Font")                                                     \
    X(QuarnEngine_GameObject, "QuarnEngine.GameObject")                                         \
    X(QuarnEngine_GeometryUtility, "QuarnEngine.GeometryUtility")                               \
    X(QuarnEngine_Gizmos, "QuarnEngine.Gizmos")                                                 \
    X(QuarnEngine_GL, "QuarnEngine.GL")                                                         \
    X(QuarnEngine_Gradient, "QuarnEngine.Gradient")                                             \
    X(QuarnEngine_Graphics, "QuarnEngine.Graphics")                                             \
    X(QuarnEngine_GUI, "QuarnEngine.GUI")                                                       \
    X(QuarnEngine_GUIClip, "QuarnEngine.GUIClip")                                               \
    X(QuarnEngine_GUIElement, "QuarnEngine.GUIElement")                                         \
    X(QuarnEngine_GUILayer, "QuarnEngine.GUILayer")                                             \
    X(QuarnEngine_GUILayoutUtility, "QuarnEngine.GUILayoutUtility")                             \
    X(QuarnEngine_GUIStyle, "QuarnEngine.GUIStyle")                                             \
    X(QuarnEngine_GUIStyleState, "QuarnEngine.GUIStyleState")                                   \
    X(QuarnEngine_GUIText, "QuarnEngine.GUIText")                                               \
    X(QuarnEngine_GUITexture, "QuarnEngine.GUITexture")                                         \
    X(QuarnEngine_GUIUtility, "QuarnEngine.GUIUtility")                                         \
    X(QuarnEngine_Handheld, "QuarnEngine.Handheld")                                             \
    X(QuarnEngine_Input, "QuarnEngine.Input")                                                   \
    X(QuarnEngine_iOS_Device, "QuarnEngine.iOS.Device")                                         \
    X(QuarnEngine_iOS_LocalNotification, "QuarnEngine.iOS.LocalNotification")                   \
    X(QuarnEngine_iOS_NotificationServices, "QuarnEngine.iOS.NotificationServices")             \
    X(QuarnEngine_Joint, "QuarnEngine.Joint")                                                   \
    X(QuarnEngine_Joint2D, "QuarnEngine.Joint2D")                                               \
    X(QuarnEngine_LayerMask, "QuarnEngine.LayerMask")                                           \
    X(QuarnEngine_Light, "QuarnEngine.Light")                                                   \
    X(QuarnEngine_LocationService, "QuarnEngine.LocationService")                               \
    X(QuarnEngine_MasterServer, "QuarnEngine.MasterServer")                                     \
    X(QuarnEngine_Material, "QuarnEngine.Material")                                             \
    X(QuarnEngine_MaterialPropertyBlock, "QuarnEngine.MaterialPropertyBlock")                   \
    X(QuarnEngine_Mathf, "QuarnEngine.Mathf")                                                   \
    X(QuarnEngine_Matrix4x4, "QuarnEngine.Matrix4x4")                                           \
    X(QuarnEngine_Mesh, "QuarnEngine.Mesh")                                                     \
    X(QuarnEngine_MeshFilter, "QuarnEngine.MeshFilter")                                         \
    X(QuarnEngine_MeshRenderer, "QuarnEngine.MeshRenderer")                                     \
    X(QuarnEngine_NavMeshAgent, "QuarnEngine.NavMeshAgent")                                     \
    X(QuarnEngine_Network, "QuarnEngine.Network")                                               \
    X(QuarnEngine_Networking_ConnectionConfigInternal, "QuarnEngine.Networking.ConnectionConfigInternal") \
    X(QuarnEngine_Networking_ConnectionSimulatorConfig, "QuarnEngine.Networking.ConnectionSimulatorConfig") \
    X(QuarnEngine_Networking_HostTopologyInternal, "QuarnEngine.Networking.HostTopologyInternal") \
    X(QuarnEngine_Networking_NetworkTransport, "QuarnEngine.Networking.NetworkTransport") \
    X(QuarnEngine_NetworkPlayer, "QuarnEngine.NetworkPlayer")                                   \
    X(QuarnEngine_NetworkView, "QuarnEngine.NetworkView")                                       \
    X(QuarnEngine_NetworkViewID, "QuarnEngine.NetworkViewID")                                   \
    X(QuarnEngine_Object, "QuarnEngine.Object")                                                 \
    X(QuarnEngine_ParticleAnimator, "QuarnEngine.ParticleAnimator")                             \
    X(QuarnEngine_ParticleEmitter, "QuarnEngine.ParticleEmitter")                               \
    X(QuarnEngine_ParticleSystem, "QuarnEngine.ParticleSystem")                                 \
    X(QuarnEngine_Physics, "QuarnEngine.Physics")                                               \
    X(QuarnEngine_Physics2D, "QuarnEngine.Physics2D")                                           \
    X(QuarnEngine_PlayerPrefs, "QuarnEngine.PlayerPrefs")                                       \
    X(QuarnEngine_PointEffector2D, "QuarnEngine.PointEffector2D")                               \
    X(QuarnEngine_PolygonCollider2D, "QuarnEngine.PolygonCollider2D")                           \
    X(QuarnEngine_QualitySettings, "QuarnEngine.QualitySettings")                               \
    X(QuarnEngine_Quaternion, "QuarnEngine.Quaternion")                                         \
    X(QuarnEngine_Random, "QuarnEngine.Random")                                                 \
    X(QuarnEngine_RectOffset, "QuarnEngine.RectOffset")                                         \
    X(QuarnEngine_RectTransform, "QuarnEngine.RectTransform")                                   \
    X(QuarnEngine_RectTransformUtility, "QuarnEngine.RectTransformUtility")                     \
    X(QuarnEngine_Renderer, "QuarnEngine.Renderer")                                             \
    X(QuarnEngine_Rendering_SphericalHarmonicsL2, "QuarnEngine.Rendering.SphericalHarmonicsL2") \
    X(QuarnEngine_RenderSettings, "QuarnEngine.RenderSettings")                                 \
    X(QuarnEngine_RenderTexture, "QuarnEngine.RenderTexture")                                   \
    X(QuarnEngine_Resources, "QuarnEngine.Resources")                                           \
    X(QuarnEngine_Rigidbody, "QuarnEngine.Rigidbody")                                           \
    X(QuarnEngine_Rigidbody2D, "QuarnEngine.Rigidbody2D")                                       \
    X(QuarnEngine_Screen, "QuarnEngine.Screen")                                                 \
    X(QuarnEngine_ScriptableObject, "QuarnEngine.ScriptableObject")                             \
    X(QuarnEngine_ScriptBehaviour, "QuarnEngine.ScriptBehaviour")                               \
    X(QuarnEngine_Shader, "QuarnEngine.Shader")                                                 \
    X(QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform,                                 \
      "QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform")                              \
    X(QuarnEngine_SocialPlatforms_GameCenter_GcLeaderboard, "QuarnEngine.SocialPlatforms.GameCenter.GcLeaderboard") \
    X(QuarnEngine_SphereCollider, "QuarnEngine.SphereCollider")                                 \
    X(QuarnEngine_SpringJoint, "QuarnEngine.SpringJoint")                                       \
    X(QuarnEngine_SpringJoint2D, "QuarnEngine.SpringJoint2D")                                   \
    X(QuarnEngine_Sprite, "QuarnEngine.Sprite")                                                 \
    X(QuarnEngine_SpriteRenderer, "QuarnEngine.SpriteRenderer")                                 \
    X(QuarnEngine_Sprites_DataUtility, "QuarnEngine.Sprites.DataUtility")                       \
    X(QuarnEngine_StaticBatchingUtility, "QuarnEngine.StaticBatchingUtility")                   \
    X(QuarnEngine_SystemInfo, "QuarnEngine.SystemInfo")                                         \
    X(QuarnEngine_TextAsset, "QuarnEngine.TextAsset")                                           \
    X(QuarnEngine_TextGenerator, "QuarnEngine.TextGenerator")                                   \
    X(QuarnEngine_TextMesh, "QuarnEngine.TextMesh")                                             \
    X(QuarnEngine_Texture, "QuarnEngine.Texture")                                               \
    X(QuarnEngine_Texture2D, "QuarnEngine.Texture2D")                                           \
    X(QuarnEngine_Time, "QuarnEngine.Time")                                                     \
    X(QuarnEngine_TouchScreenKeyboard, "QuarnEngine.TouchScreenKeyboard")                       \
    X(QuarnEngine_Transform, "QuarnEngine.Transform")                                           \
    X(QuarnEngine_UnhandledExceptionHandler, "QuarnEngine.UnhandledExceptionHandler")           \
    X(QuarnEngine_Vector3, "QuarnEngine.Vector3")                                               \
    X(QuarnEngine_WWW, "QuarnEngine.WWW")

#define QUARN_DECLARE_INTERNAL_CALL_CLASS(Identifier, name) void RegisterInternalCalls_##Identifier();
QUARN_INTERNAL_CALL_CLASS_LIST(QUARN_DECLARE_INTERNAL_CALL_CLASS)
#undef QUARN_DECLARE_INTERNAL_CALL_CLASS

namespace
{
#define QUARN_INTERNAL_CALL_CLASS_ENTRY(Identifier, name) {name, &RegisterInternalCalls_##Identifier},
constexpr InternalCallListEntry kInternalCallList[] = {QUARN_INTERNAL_CALL_CLASS_LIST(QUARN_INTERNAL_CALL_CLASS_ENTRY)};
#undef QUARN_INTERNAL_CALL_CLASS_ENTRY
}

std::span<const InternalCallListEntry> GetInternalCallList() { return {kInternalCallList, std::size(kInternalCallList)}; }

namespace
{
std::vector<std::string>* g_CollectedRegistrationStrings = nullptr;
}

void RegisterBindingAddress(const char* registrationString, const void* function)
{
    if (g_CollectedRegistrationStrings != nullptr)
        g_CollectedRegistrationStrings->push_back(registrationString);
    scripting::RegisterInternalCall(registrationString, function);
}

std::vector<std::string> CollectRegistrationStrings()
{
    std::vector<std::string> strings;
    g_CollectedRegistrationStrings = &strings;
    RegisterInternalCalls();
    g_CollectedRegistrationStrings = nullptr;
    return strings;
}

void RegisterInternalCalls()
{
    for (const InternalCallListEntry& entry : kInternalCallList)
        entry.registerInternalCalls();
}
