/*
 * Defines the engine's messages as writable records and lists their addresses in registration
 * order. Each record starts with ID -1; the registry writes the real ID into it, and senders such
 * as GameObject::SendMessageToComponents read it back from the same record. Sending before that
 * does nothing, because a negative ID returns at once. A new message therefore needs a definition
 * here, an extern declaration in the header and an entry in the list.
 */
#include "Runtime/BaseClasses/EngineMessages.h"

#include <iterator>

namespace EngineMessages
{
// The fields are positional: name, script type name, ID, parameter, options. The last three are
// all int32_t, so two swapped values still compile. Here the parameter is a Collider and option 1
// has script components' default handler consulted.
MessageDefinition OnTriggerEnter = {"OnTriggerEnter", nullptr, -1, ClassIDs::Collider, 1};
MessageDefinition OnTriggerExit = {"OnTriggerExit", nullptr, -1, ClassIDs::Collider, 1};
MessageDefinition OnTriggerStay = {"OnTriggerStay", nullptr, -1, ClassIDs::Collider, 1};
// Collision data has no ClassID, so these messages use a kind from 100000 up. The 3D kind (100004)
// and the 2D kind (100007) differ, so neither handler can read the other's data.
MessageDefinition OnCollisionEnter = {"OnCollisionEnter", nullptr, -1, kMessageParameterCollision, 1};
MessageDefinition OnCollisionExit = {"OnCollisionExit", nullptr, -1, kMessageParameterCollision, 1};
MessageDefinition OnCollisionStay = {"OnCollisionStay", nullptr, -1, kMessageParameterCollision, 1};
MessageDefinition OnCollisionEnter2D = {"OnCollisionEnter2D", nullptr, -1, kMessageParameterCollision2D, 1};
MessageDefinition OnCollisionExit2D = {"OnCollisionExit2D", nullptr, -1, kMessageParameterCollision2D, 1};
MessageDefinition OnCollisionStay2D = {"OnCollisionStay2D", nullptr, -1, kMessageParameterCollision2D, 1};
MessageDefinition OnTriggerEnter2D = {"OnTriggerEnter2D", nullptr, -1, ClassIDs::Collider2D, 1};
MessageDefinition OnTriggerExit2D = {"OnTriggerExit2D", nullptr, -1, ClassIDs::Collider2D, 1};
MessageDefinition OnTriggerStay2D = {"OnTriggerStay2D", nullptr, -1, ClassIDs::Collider2D, 1};
MessageDefinition OnJointBreak = {"OnJointBreak", nullptr, -1, kMessageParameterFloat, 1};
// Options 0 leaves the script bit clear, so script components' default handler is not consulted.
// The three hierarchy messages that follow set the bit and carry no parameter.
MessageDefinition OnTransformChanged = {"OnTransformChanged", nullptr, -1, kMessageParameterInt, 0};
MessageDefinition OnBeforeTransformParentChanged = {"OnBeforeTransformParentChanged", nullptr, -1, 0, 1};
MessageDefinition OnTransformParentChanged = {"OnTransformParentChanged", nullptr, -1, 0, 1};
MessageDefinition OnTransformChildrenChanged = {"OnTransformChildrenChanged", nullptr, -1, 0, 1};
MessageDefinition OnParticleCollision = {"OnParticleCollision", nullptr, -1, ClassIDs::GameObject, 1};
MessageDefinition OnDidModifyMeshValidity = {"OnDidModifyMeshValidity", nullptr, -1, 0, 0};
MessageDefinition OnDidModifyMeshDelete = {"OnDidModifyMeshDelete", nullptr, -1, ClassIDs::Mesh, 0};
MessageDefinition OnDidModifyMeshBounds = {"OnDidModifyMeshBounds", nullptr, -1, 0, 0};
MessageDefinition OnDidModifyMesh = {"OnDidModifyMesh", nullptr, -1, 0, 0};
// GameObject::SetLayer and SetTag send this after storing the value, even when it equals the old
// one. The payload is empty, so a handler has to read the layer or tag from the game object. A
// layer above 31 is refused before anything is sent.
MessageDefinition OnLayersChanged = {"OnLayersChanged", nullptr, -1, 0, 0};
// Option 2 keeps this record at ID -1 although it is in the list, so SendMessageToComponents
// returns without calling a handler and AnyComponentHandlesMessage answers false.
MessageDefinition OnDestroyedComponent = {"OnDestroyedComponent", nullptr, -1, 0, 2};
// AttachComponent sends this with the new component as the payload's pointer. Its entry is already
// in the list, so the new component can receive the message too; the message mask is updated only
// afterwards. AttachComponentQuietly does not send it.
MessageDefinition OnDidAddComponent = {"OnDidAddComponent", nullptr, -1, ClassIDs::Component, 0};
// DetachComponentAt erases the entry and clears the component's owner before sending, so a handler
// cannot reach the game object through the removed component. RemoveComponentEntry sends nothing.
MessageDefinition OnDidRemoveComponent = {"OnDidRemoveComponent", nullptr, -1, ClassIDs::Component, 0};
MessageDefinition OnBecameVisible = {"OnBecameVisible", nullptr, -1, 0, 1};
MessageDefinition OnBecameInvisible = {"OnBecameInvisible", nullptr, -1, 0, 1};
// Options 5 is 1 + 4: the scripts' default handler is consulted, but a disabled script behaviour
// is skipped. OnBecameVisible has only 1 and so lacks that filter.
MessageDefinition OnWillRenderObject = {"OnWillRenderObject", nullptr, -1, 0, 5};
MessageDefinition OnPreCull = {"OnPreCull", nullptr, -1, 0, 5};
MessageDefinition OnPostRender = {"OnPostRender", nullptr, -1, 0, 5};
MessageDefinition OnPreRender = {"OnPreRender", nullptr, -1, 0, 5};
MessageDefinition OnControllerColliderHit = {"OnControllerColliderHit", nullptr, -1, kMessageParameterScriptObject, 1};
MessageDefinition OnAnimatorMove = {"OnAnimatorMove", nullptr, -1, 0, 5};
// The payload points to a record on the sender's stack, so a handler must not keep the pointer
// after it returns. The handler reports back through the record by setting applied.
MessageDefinition OnAnimatorMoveBuiltin = {"OnAnimatorMoveBuiltin", nullptr, -1, kMessageParameterAnimatorMotion, 0};
MessageDefinition OnAnimatorIK = {"OnAnimatorIK", nullptr, -1, kMessageParameterInt, 5};
MessageDefinition ForceRecreateCollider = {"ForceRecreateCollider", nullptr, -1, 0, 0};
// The payload carries a plain int, while the second field names the type the script side needs for
// it.
MessageDefinition OnServerInitialized = {"OnServerInitialized", "NetworkPlayer", -1, kMessageParameterInt, 1};
MessageDefinition OnPlayerConnected = {"OnPlayerConnected", "NetworkPlayer", -1, kMessageParameterInt, 1};
MessageDefinition OnConnectedToServer = {"OnConnectedToServer", nullptr, -1, 0, 1};
MessageDefinition OnPlayerDisconnected = {"OnPlayerDisconnected", "NetworkPlayer", -1, kMessageParameterInt, 1};
MessageDefinition OnDisconnectedFromServer = {"OnDisconnectedFromServer", "NetworkDisconnection", -1, kMessageParameterInt, 1};
MessageDefinition OnFailedToConnect = {"OnFailedToConnect", "NetworkConnectionError", -1, kMessageParameterInt, 1};
MessageDefinition OnFailedToConnectToMasterServer = {"OnFailedToConnectToMasterServer", "NetworkConnectionError", -1, kMessageParameterInt, 1};
MessageDefinition OnDisconnectedFromMasterServer = {"OnDisconnectedFromMasterServer", "NetworkDisconnection", -1, kMessageParameterInt, 1};
MessageDefinition OnMasterServerEvent = {"OnMasterServerEvent", "MasterServerEvent", -1, kMessageParameterInt, 1};
MessageDefinition OnLevelWasLoaded = {"OnLevelWasLoaded", nullptr, -1, kMessageParameterInt, 1};
MessageDefinition OnApplicationPause = {"OnApplicationPause", nullptr, -1, kMessageParameterBool, 1};
MessageDefinition OnApplicationFocus = {"OnApplicationFocus", nullptr, -1, kMessageParameterBool, 1};
MessageDefinition OnApplicationQuit = {"OnApplicationQuit", nullptr, -1, 0, 1};
MessageDefinition OnTerrainChanged = {"OnTerrainChanged", "TerrainChangedFlags", -1, kMessageParameterInt, 1};
MessageDefinition OnDidModifyAnimatorController = {"OnDidModifyAnimatorController", nullptr, -1, 0, 0};
MessageDefinition OnDidModifyMotion = {"OnDidModifyMotion", nullptr, -1, 0, 0};
// Options 4 sets the enabled-behaviour filter alone; bit 1 is clear, so the scripts' default
// handler is not consulted.
MessageDefinition OnDidVelocityChange = {"OnDidVelocityChange", nullptr, -1, kMessageParameterVector3Pointer, 4};
MessageDefinition OnDidModifyAvatar = {"OnDidModifyAvatar", nullptr, -1, 0, 0};
MessageDefinition OnRectTransformRemoved = {"OnRectTransformRemoved", nullptr, -1, 0, 1};
MessageDefinition OnDidModifyAudioMixer = {"OnDidModifyAudioMixer", nullptr, -1, 0, 0};
MessageDefinition OnChangeAudioMixerFloat = {"OnChangeAudioMixerFloat", nullptr, -1, kMessageParameterAudioMixerFloat, 0};
// The four flag messages share kind 100009, so the payload's type cannot tell mute from solo; the
// message ID has to.
MessageDefinition OnChangeAudioMixerMute = {"OnChangeAudioMixerMute", nullptr, -1, kMessageParameterAudioMixerFlag, 0};
MessageDefinition OnChangeAudioMixerSolo = {"OnChangeAudioMixerSolo", nullptr, -1, kMessageParameterAudioMixerFlag, 0};
MessageDefinition OnChangeAudioMixerBypassGroupEffects = {"OnChangeAudioMixerBypassGroupEffects", nullptr, -1, kMessageParameterAudioMixerFlag, 0};
MessageDefinition OnChangeAudioMixerBypassSingleEffect = {"OnChangeAudioMixerBypassSingleEffect", nullptr, -1, kMessageParameterAudioMixerFlag, 0};
MessageDefinition OnRectTransformDimensionsChange = {"OnRectTransformDimensionsChange", nullptr, -1, 0, 1};
MessageDefinition OnMovieEvent = {"OnMovieEvent", nullptr, -1, kMessageParameterInt, 1};
MessageDefinition OnCanvasGroupChanged = {"OnCanvasGroupChanged", nullptr, -1, 0, 1};
MessageDefinition OnCanvasHierarchyChanged = {"OnCanvasHierarchyChanged", nullptr, -1, 0, 1};
}

namespace
{
// The pointers are const but the records are not, so that IDs can be written through them. Keep
// the order equal to that of the definitions and the header, which both promise registration
// order.
MessageDefinition* const kRegistrationList[] = {
    &EngineMessages::OnTriggerEnter,
    &EngineMessages::OnTriggerExit,
    &EngineMessages::OnTriggerStay,
    &EngineMessages::OnCollisionEnter,
    &EngineMessages::OnCollisionExit,
    &EngineMessages::OnCollisionStay,
    &EngineMessages::OnCollisionEnter2D,
    &EngineMessages::OnCollisionExit2D,
    &EngineMessages::OnCollisionStay2D,
    &EngineMessages::OnTriggerEnter2D,
    &EngineMessages::OnTriggerExit2D,
    &EngineMessages::OnTriggerStay2D,
    &EngineMessages::OnJointBreak,
    &EngineMessages::OnTransformChanged,
    &EngineMessages::OnBeforeTransformParentChanged,
    &EngineMessages::OnTransformParentChanged,
    &EngineMessages::OnTransformChildrenChanged,
    &EngineMessages::OnParticleCollision,
    &EngineMessages::OnDidModifyMeshValidity,
    &EngineMessages::OnDidModifyMeshDelete,
    &EngineMessages::OnDidModifyMeshBounds,
    &EngineMessages::OnDidModifyMesh,
    &EngineMessages::OnLayersChanged,
    &EngineMessages::OnDestroyedComponent,
    &EngineMessages::OnDidAddComponent,
    &EngineMessages::OnDidRemoveComponent,
    &EngineMessages::OnBecameVisible,
    &EngineMessages::OnBecameInvisible,
    &EngineMessages::OnWillRenderObject,
    &EngineMessages::OnPreCull,
    &EngineMessages::OnPostRender,
    &EngineMessages::OnPreRender,
    &EngineMessages::OnControllerColliderHit,
    &EngineMessages::OnAnimatorMove,
    &EngineMessages::OnAnimatorMoveBuiltin,
    &EngineMessages::OnAnimatorIK,
    &EngineMessages::ForceRecreateCollider,
    &EngineMessages::OnServerInitialized,
    &EngineMessages::OnPlayerConnected,
    &EngineMessages::OnConnectedToServer,
    &EngineMessages::OnPlayerDisconnected,
    &EngineMessages::OnDisconnectedFromServer,
    &EngineMessages::OnFailedToConnect,
    &EngineMessages::OnFailedToConnectToMasterServer,
    &EngineMessages::OnDisconnectedFromMasterServer,
    &EngineMessages::OnMasterServerEvent,
    &EngineMessages::OnLevelWasLoaded,
    &EngineMessages::OnApplicationPause,
    &EngineMessages::OnApplicationFocus,
    &EngineMessages::OnApplicationQuit,
    &EngineMessages::OnTerrainChanged,
    &EngineMessages::OnDidModifyAnimatorController,
    &EngineMessages::OnDidModifyMotion,
    &EngineMessages::OnDidVelocityChange,
    &EngineMessages::OnDidModifyAvatar,
    &EngineMessages::OnRectTransformRemoved,
    &EngineMessages::OnDidModifyAudioMixer,
    &EngineMessages::OnChangeAudioMixerFloat,
    &EngineMessages::OnChangeAudioMixerMute,
    &EngineMessages::OnChangeAudioMixerSolo,
    &EngineMessages::OnChangeAudioMixerBypassGroupEffects,
    &EngineMessages::OnChangeAudioMixerBypassSingleEffect,
    &EngineMessages::OnRectTransformDimensionsChange,
    &EngineMessages::OnMovieEvent,
    &EngineMessages::OnCanvasGroupChanged,
    &EngineMessages::OnCanvasHierarchyChanged,
};
}

std::span<MessageDefinition* const> GetMessageRegistrationList()
{
    // The length comes from the array itself, so it follows any added entry. The array has static
    // storage, so the span stays valid after the call.
    return {kRegistrationList, std::size(kRegistrationList)};
}
