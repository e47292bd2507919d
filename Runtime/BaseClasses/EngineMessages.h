#pragma once
#include <cstdint>
#include <span>

#include "Runtime/BaseClasses/ClassIDs.h"

// Parameter kinds of engine messages above the ClassID space (a ClassID names an engine-object parameter).
enum : int32_t
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptObject = 100003,   // a script-side object supplied by the sender
    kMessageParameterCollision = 100004,      // the 3D physics collision data
    kMessageParameterVector3Pointer = 100005, // a pointer to a Vector3f
    kMessageParameterAnimatorMotion = 100006, // a pointer to an AnimatorMotionRecord
    kMessageParameterCollision2D = 100007,    // the 2D physics collision data
    kMessageParameterAudioMixerFloat = 100008,
    kMessageParameterAudioMixerFlag = 100009,
};

// Option bits of a message definition.
enum : int32_t
{
    kMessageSendToScripts = 1,         // script components' default handler is consulted
    kMessageNotRegistered = 2,         // left out of the registry; keeps message ID -1
    kMessageOnlyEnabledBehaviours = 4, // not delivered to a disabled script behaviour
};

// One engine message. The name is also the name of the script method that receives it.
struct MessageDefinition
{
    const char* name;
    const char* scriptParameterTypeName; // null unless the script side needs a type named
    int32_t messageID;                   // -1 until the registry assigns it
    int32_t parameterClassID;
    int32_t options;
};

// The data of one sending.
struct MessagePayload
{
    int32_t type = 0; // parameter ClassID or kind; 0 for none
    union
    {
        int32_t intValue;
        bool boolValue;
        float floatValue;
        void* pointer;
        uint64_t bits = 0;
    };
    void* scriptObject = nullptr; // for kMessageParameterScriptObject
};

// The record sent with "OnAnimatorMoveBuiltin"; it lives on the sender's stack while it sends.
struct AnimatorMotionRecord
{
    float deltaPosition[3];
    float deltaRotation[4]; // normalised; identity (0, 0, 0, 1) when the animator has none
    float gravityWeight;
    bool applied; // set by the handler that moved the object
};

// The engine messages, in registration order.
namespace EngineMessages
{
extern MessageDefinition OnTriggerEnter;
extern MessageDefinition OnTriggerExit;
extern MessageDefinition OnTriggerStay;
extern MessageDefinition OnCollisionEnter;
extern MessageDefinition OnCollisionExit;
extern MessageDefinition OnCollisionStay;
extern MessageDefinition OnCollisionEnter2D;
extern MessageDefinition OnCollisionExit2D;
extern MessageDefinition OnCollisionStay2D;
extern MessageDefinition OnTriggerEnter2D;
extern MessageDefinition OnTriggerExit2D;
extern MessageDefinition OnTriggerStay2D;
extern MessageDefinition OnJointBreak;
extern MessageDefinition OnTransformChanged;
extern MessageDefinition OnBeforeTransformParentChanged;
extern MessageDefinition OnTransformParentChanged;
extern MessageDefinition OnTransformChildrenChanged;
extern MessageDefinition OnParticleCollision;
extern MessageDefinition OnDidModifyMeshValidity;
extern MessageDefinition OnDidModifyMeshDelete;
extern MessageDefinition OnDidModifyMeshBounds;
extern MessageDefinition OnDidModifyMesh;
extern MessageDefinition OnLayersChanged;
extern MessageDefinition OnDestroyedComponent;
extern MessageDefinition OnDidAddComponent;
extern MessageDefinition OnDidRemoveComponent;
extern MessageDefinition OnBecameVisible;
extern MessageDefinition OnBecameInvisible;
extern MessageDefinition OnWillRenderObject;
extern MessageDefinition OnPreCull;
extern MessageDefinition OnPostRender;
extern MessageDefinition OnPreRender;
extern MessageDefinition OnControllerColliderHit;
extern MessageDefinition OnAnimatorMove;
extern MessageDefinition OnAnimatorMoveBuiltin;
extern MessageDefinition OnAnimatorIK;
extern MessageDefinition ForceRecreateCollider;
extern MessageDefinition OnServerInitialized;
extern MessageDefinition OnPlayerConnected;
extern MessageDefinition OnConnectedToServer;
extern MessageDefinition OnPlayerDisconnected;
extern MessageDefinition OnDisconnectedFromServer;
extern MessageDefinition OnFailedToConnect;
extern MessageDefinition OnFailedToConnectToMasterServer;
extern MessageDefinition OnDisconnectedFromMasterServer;
extern MessageDefinition OnMasterServerEvent;
extern MessageDefinition OnLevelWasLoaded;
extern MessageDefinition OnApplicationPause;
extern MessageDefinition OnApplicationFocus;
extern MessageDefinition OnApplicationQuit;
extern MessageDefinition OnTerrainChanged;
extern MessageDefinition OnDidModifyAnimatorController;
extern MessageDefinition OnDidModifyMotion;
extern MessageDefinition OnDidVelocityChange;
extern MessageDefinition OnDidModifyAvatar;
extern MessageDefinition OnRectTransformRemoved;
extern MessageDefinition OnDidModifyAudioMixer;
extern MessageDefinition OnChangeAudioMixerFloat;
extern MessageDefinition OnChangeAudioMixerMute;
extern MessageDefinition OnChangeAudioMixerSolo;
extern MessageDefinition OnChangeAudioMixerBypassGroupEffects;
extern MessageDefinition OnChangeAudioMixerBypassSingleEffect;
extern MessageDefinition OnRectTransformDimensionsChange;
extern MessageDefinition OnMovieEvent;
extern MessageDefinition OnCanvasGroupChanged;
extern MessageDefinition OnCanvasHierarchyChanged;
}

// All 66 definitions, in registration order.
std::span<MessageDefinition* const> GetMessageRegistrationList();
