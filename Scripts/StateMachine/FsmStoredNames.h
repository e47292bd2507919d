#pragma once
// Texts that stored machine and tree data spells out, chosen once and shared by the runtimes and by
// the Tools writers that make data. Changing any of them breaks data already written: scenes name
// action classes by namespace, built-in events by name, and so on.
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace FsmStoredNames
{
// The script libraries whose classes stored data names. Each has one assembly and one namespace,
// so like-named classes of two libraries (MoveTowards, GetPosition, SendEvent, ...) stay apart.
inline constexpr scripting::ScriptLibrary kStateMachineLibrary{"Quarn.StateMachine.dll", "Quarn.StateMachine"};
inline constexpr scripting::ScriptLibrary kStandardActionsLibrary{"Quarn.StateMachine.Actions.dll", "Quarn.StateMachine.Actions"};
inline constexpr scripting::ScriptLibrary kAddOnActionsLibrary{"Quarn.StateMachine.AddOnActions.dll", "Quarn.StateMachine.AddOnActions"};
inline constexpr scripting::ScriptLibrary kKitActionsLibrary{"Quarn.StateMachine.KitActions.dll", "Quarn.StateMachine.KitActions"};
inline constexpr scripting::ScriptLibrary kGameScriptsLibrary{"Quarn.Game.dll", "Quarn.Game"};
inline constexpr scripting::ScriptLibrary kBehaviourTreeLibrary{"Quarn.BehaviourTree.dll", "Quarn.BehaviourTree"};
inline constexpr scripting::ScriptLibrary kBehaviourTreeTasksLibrary{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks"};
inline constexpr scripting::ScriptLibrary kTouchControlsKit{"Quarn.Kits.TouchControls.dll", "Quarn.Kits.TouchControls"};
inline constexpr scripting::ScriptLibrary kGesturesKit{"Quarn.Kits.Gestures.dll", "Quarn.Kits.Gestures"};
inline constexpr scripting::ScriptLibrary kObjectPoolKit{"Quarn.Kits.ObjectPool.dll", "Quarn.Kits.ObjectPool"};
inline constexpr scripting::ScriptLibrary kAudioManagerKit{"Quarn.Kits.AudioManager.dll", "Quarn.Kits.AudioManager"};
inline constexpr scripting::ScriptLibrary kDungeonKit{"Quarn.Kits.Dungeon.dll", "Quarn.Kits.Dungeon"};
inline constexpr scripting::ScriptLibrary kBreakableSpritesKit{"Quarn.Kits.BreakableSprites.dll", "Quarn.Kits.BreakableSprites"};
inline constexpr scripting::ScriptLibrary kSoftBodyKit{"Quarn.Kits.SoftBody.dll", "Quarn.Kits.SoftBody"};
inline constexpr scripting::ScriptLibrary kBarsKit{"Quarn.Kits.Bars.dll", "Quarn.Kits.Bars"};
inline constexpr scripting::ScriptLibrary kLevelFlowKit{"Quarn.Kits.LevelFlow.dll", "Quarn.Kits.LevelFlow"};
inline constexpr scripting::ScriptLibrary kNavigation2DKit{"Quarn.Kits.Navigation2D.dll", "Quarn.Kits.Navigation2D"};

// Every library above: the listing of declared classes covers these.
inline constexpr const scripting::ScriptLibrary* kStoredLibraries[] = {
    &kStateMachineLibrary, &kStandardActionsLibrary, &kAddOnActionsLibrary, &kKitActionsLibrary,
    &kGameScriptsLibrary,  &kBehaviourTreeLibrary,   &kBehaviourTreeTasksLibrary, &kTouchControlsKit,
    &kGesturesKit,         &kObjectPoolKit,          &kAudioManagerKit,     &kDungeonKit,
    &kBreakableSpritesKit, &kSoftBodyKit,            &kBarsKit,             &kLevelFlowKit,
    &kNavigation2DKit,
};

// The 29 built-in events, index N - 1 for built-in event N. Events 1 to 20 share one category,
// 21 to 29 (the legacy-networking messages) another.
inline constexpr int kBuiltInEventCount = 29;
inline constexpr const char* kBuiltInEventNames[kBuiltInEventCount] = {
    "APPLICATION FOCUS",        // 1: focus changed
    "APPLICATION PAUSE",        // 2: pause changed
    "COLLISION ENTER",          // 3
    "COLLISION EXIT",           // 4
    "COLLISION STAY",           // 5
    "CONTROLLER COLLIDER HIT",  // 6: the character controller hit a collider
    "FINISHED",                 // 7
    "LEVEL LOADED",             // 8
    "MOUSE DOWN",               // 9
    "MOUSE DRAG",               // 10
    "MOUSE ENTER",              // 11
    "MOUSE EXIT",               // 12
    "MOUSE OVER",               // 13
    "MOUSE UP",                 // 14: the one that records the last pointer object
    "TRIGGER ENTER",            // 15
    "TRIGGER EXIT",             // 16
    "TRIGGER STAY",             // 17
    "BECAME INVISIBLE",         // 18: first object message
    "BECAME VISIBLE",           // 19: second object message
    "APPLICATION QUIT",         // 20
    "PLAYER CONNECTED",         // 21
    "SERVER INITIALIZED",       // 22
    "CONNECTED TO SERVER",      // 23
    "PLAYER DISCONNECTED",      // 24
    "DISCONNECTED FROM SERVER", // 25
    "FAILED TO CONNECT",        // 26
    "FAILED TO CONNECT TO MASTER SERVER", // 27: created, never raised
    "MASTER SERVER EVENT",      // 28
    "NETWORK INSTANTIATE",      // 29
};

// Type lookup by stored name: the name is tried with each qualifier (naming the libraries where
// action classes live), then with the module separator and each module's name.
// The type separator divides a namespace from a class name in stored type names.
inline constexpr const char* kTypeQualifierActions = ", Quarn.StateMachine.Actions";
inline constexpr const char* kTypeQualifierGame = ", Quarn.Game";
inline constexpr const char* kModuleSeparator = ", ";
inline constexpr const char* kTypeSeparator = ".";

// Action classes renamed since data was first stored: a stored former name builds the current class.
struct RenamedClass
{
    const char* formerName;
    const char* currentName;
};
inline constexpr int kRenamedClassCount = 18;
inline constexpr RenamedClass kRenamedClasses[kRenamedClassCount] = {
    {"Quarn.StateMachine.Actions.IntOperator", "Quarn.StateMachine.Actions.IntegerMathOperation"},
    {"Quarn.StateMachine.Actions.FloatOperator", "Quarn.StateMachine.Actions.FloatMathOperation"},
    {"Quarn.StateMachine.Actions.BoolOperator", "Quarn.StateMachine.Actions.BooleanOperation"},
    {"Quarn.StateMachine.Actions.IntAdd", "Quarn.StateMachine.Actions.AddToInteger"},
    {"Quarn.StateMachine.Actions.FloatAdd", "Quarn.StateMachine.Actions.AddToFloat"},
    {"Quarn.StateMachine.Actions.FloatAddMultiple", "Quarn.StateMachine.Actions.AddMultipleFloats"},
    {"Quarn.StateMachine.Actions.Vector3Add", "Quarn.StateMachine.Actions.AddToVector3"},
    {"Quarn.StateMachine.Actions.Vector3AddXYZ", "Quarn.StateMachine.Actions.AddXYZToVector3"},
    {"Quarn.StateMachine.Actions.FloatClamp", "Quarn.StateMachine.Actions.ClampFloat"},
    {"Quarn.StateMachine.Actions.IntClamp", "Quarn.StateMachine.Actions.ClampInteger"},
    {"Quarn.StateMachine.Actions.BoolFlip", "Quarn.StateMachine.Actions.FlipBool"},
    {"Quarn.StateMachine.Actions.StringBuild", "Quarn.StateMachine.Actions.BuildString"},
    {"Quarn.StateMachine.Actions.StringFormat", "Quarn.StateMachine.Actions.FormatString"},
    {"Quarn.StateMachine.Actions.FloatDivide", "Quarn.StateMachine.Actions.DivideFloat"},
    {"Quarn.StateMachine.Actions.DestroySelf", "Quarn.StateMachine.Actions.DestroyOwner"},
    {"Quarn.StateMachine.Actions.StringLength", "Quarn.StateMachine.Actions.GetStringLength"},
    {"Quarn.StateMachine.Actions.Vector3Length", "Quarn.StateMachine.Actions.GetVector3Length"},
    {"Quarn.StateMachine.Actions.SetGameObjectActive", "Quarn.StateMachine.Actions.ActivateGameObject"},
};
// Put in front of any other name that finds no class: data written before the actions had a
// namespace stored bare class names.
inline constexpr const char* kRenamedClassPrefix = "Quarn.StateMachine.Actions.";

// The game's start-up helpers: the tag whose objects the batcher combines (a project tag the game
// defines), and the event the broadcaster raises in every machine once a scene has started.
inline constexpr const char* kGameStaticBatchTag = "StaticBatch";
inline constexpr const char* kGameSceneStartedEvent = "SCENE STARTED";

// The resource under which the game ships its state-machine globals asset.
inline constexpr const char* kGlobalsResourceName = "StateMachineGlobals";

// The soft-body kit's forwarded contact messages, in the kit's fixed order (3D and 2D interleaved:
// collision enter, stay, exit, then trigger enter, stay, exit). Receivers on a body's object, among
// them the game's relay, are found by these names, and machine data selects transitions by them.
inline constexpr int kSoftBodyContactMessageCount = 12;
inline constexpr const char* kSoftBodyContactMessages[kSoftBodyContactMessageCount] = {
    "OnWobblixCollisionEnter",   // 1: 3D collision enter
    "OnWobblixCollisionEnter2D", // 2: 2D collision enter
    "OnWobblixCollisionStay",    // 3
    "OnWobblixCollisionStay2D",  // 4
    "OnWobblixCollisionExit",    // 5
    "OnWobblixCollisionExit2D",  // 6
    "OnWobblixTriggerEnter",     // 7: 3D trigger enter
    "OnWobblixTriggerEnter2D",   // 8: the relay's filtered trigger
    "OnWobblixTriggerStay",      // 9
    "OnWobblixTriggerStay2D",    // 10
    "OnWobblixTriggerExit",      // 11
    "OnWobblixTriggerExit2D",    // 12: answered by no relay handler
};
// The event the game's soft-body relay raises for a 2D trigger entered by an object on its filtered layers.
inline constexpr const char* kSoftBodyFilteredTriggerEvent = "SOFT BODY LAYER TRIGGER";
// Names of the objects a soft body builds: the holder is "<body> Points", the central point
// "<body> Centre", every other point "<body>_<index>".
inline constexpr const char* kSoftBodyHolderSuffix = " Points";
inline constexpr const char* kSoftBodyCentralSuffix = " Centre";
inline constexpr const char* kSoftBodyPointSeparator = "_";
// The mesh a soft body makes, the shader of the materials its sprite bodies share and their name suffix.
inline constexpr const char* kSoftBodyMeshName = "Wobblix Mesh";
inline constexpr const char* kSoftBodyShaderName = "Sprites/Default";
inline constexpr const char* kSoftBodyMaterialSuffix = " Wobblix";

// The soft-body kit's demo behaviours: the tag of the bodies the demo eyes look at and the demo
// controller lists (a project tag the level defines), the two labels of the controller's button (points
// hidden, points shown), the name of the marker meshes it puts on the points, and the row pinner's
// warning for a body that is not a grid.
inline constexpr const char* kSoftBodyDemoTag = "SoftBody";
inline constexpr const char* kSoftBodyDemoShowPointsLabel = "Show reference points";
inline constexpr const char* kSoftBodyDemoHidePointsLabel = "Hide reference points";
inline constexpr const char* kSoftBodyDemoMarkerMeshName = "Wobblix Point Marker";
inline constexpr const char* kSoftBodyDemoPinnerWarning = "Wobblix row pinner: the body is not a grid, so no row is pinned";

// The events the gesture proxy broadcasts to every machine, one per kind of gesture it forwards (a
// swipe also sends at most one of the four direction events after its own). Machine data selects
// transitions by these names.
enum GestureProxyEvent : int
{
    kGestureTouch,
    kGestureTouchUp,
    kGestureTouchDown,
    kGestureSwipe,
    kGestureSwipeRight,
    kGestureSwipeUp,
    kGestureSwipeLeft,
    kGestureSwipeDown,
    kGesturePinch,
    kGestureRotate,
    kGestureChargeBegan,
    kGestureChargeProgressed,
    kGestureChargeEnded,
    kGestureMultiFingerChargeBegan,
    kGestureMultiFingerChargeProgressed,
    kGestureMultiFingerChargeEnded,
    kGestureDragBegan,
    kGestureDragMoved,
    kGestureDragEnded,
    kGestureMultiFingerDragBegan,
    kGestureMultiFingerDragMoved,
    kGestureMultiFingerDragEnded,
    kGestureSingleTap,
    kGestureDoubleTap,
    kGestureMultiTap,
    kGestureLongTap,
    kGestureMultiFingerSingleTap,
    kGestureMultiFingerDoubleTap,
    kGestureMultiFingerMultiTap,
    kGestureMultiFingerLongTap,
    kGestureProxyEventCount
};
inline constexpr const char* kGestureProxyEvents[kGestureProxyEventCount] = {
    "GESTURE TOUCH",
    "GESTURE TOUCH UP",
    "GESTURE TOUCH DOWN",
    "GESTURE SWIPE",
    "GESTURE SWIPE RIGHT",
    "GESTURE SWIPE UP",
    "GESTURE SWIPE LEFT",
    "GESTURE SWIPE DOWN",
    "GESTURE PINCH",
    "GESTURE ROTATE",
    "GESTURE CHARGE BEGAN",
    "GESTURE CHARGE PROGRESSED",
    "GESTURE CHARGE ENDED",
    "GESTURE MULTI FINGER CHARGE BEGAN",
    "GESTURE MULTI FINGER CHARGE PROGRESSED",
    "GESTURE MULTI FINGER CHARGE ENDED",
    "GESTURE DRAG BEGAN",
    "GESTURE DRAG MOVED",
    "GESTURE DRAG ENDED",
    "GESTURE MULTI FINGER DRAG BEGAN",
    "GESTURE MULTI FINGER DRAG MOVED",
    "GESTURE MULTI FINGER DRAG ENDED",
    "GESTURE SINGLE TAP",
    "GESTURE DOUBLE TAP",
    "GESTURE MULTI TAP",
    "GESTURE LONG TAP",
    "GESTURE MULTI FINGER SINGLE TAP",
    "GESTURE MULTI FINGER DOUBLE TAP",
    "GESTURE MULTI FINGER MULTI TAP",
    "GESTURE MULTI FINGER LONG TAP",
};

// The text form of an empty object or game-object variable, and of an unnamed any-kind value.
inline constexpr const char* kNoneText = "None";
} // namespace FsmStoredNames
