#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The object model as a test program sets it up: the classes a test area needs, registered once per
// process, and the tables built over them.
using RegistrationFunction = void (*)();

// On the first call: runs the class registrations in the given order, registers the classes, creates
// the message IDs, runs the class initialisers, then the message-handler registrations, builds the
// message-handler tables and fills the manager table's expected ClassIDs. Later calls do nothing.
void EnsureObjectModelReady(const std::vector<RegistrationFunction>& classes,
                            const std::vector<RegistrationFunction>& messageHandlers = {});

// Destroys every live object, so a test leaves the instance-ID map as it found it.
void DestroyAllLiveObjects();

// Reads a whole stored file through the persistent manager as a level load does, up to awake
// (preallocate: the stream's IDs reserved ahead, as the player reads a scene); answers the instance
// IDs the load gave the file's objects.
std::vector<int32_t> LoadStreamAndIntegrate(const std::string& path, bool preallocate = false);

// The registrations of the object model's own classes.
void RegisterNativeClass_EditorExtension();
void RegisterNativeClass_NamedObject();
void RegisterNativeClass_GameManager();
void RegisterNativeClass_GlobalGameManager();
void RegisterNativeClass_LevelGameManager();
void RegisterNativeClass_TagManager();
void RegisterNativeClass_GameObject();
void RegisterNativeClass_Component();
void RegisterNativeClass_Transform();
void RegisterNativeClass_RectTransform();
void RegisterNativeClass_Behaviour();
void RegisterNativeClass_DelayedCallManager();
