/*
 * Declares state machine actions that bring a handheld device's sensors, touches and services into
 * state variables and events. An action's parameters and results stand in a field list macro,
 * which SCRIPT_DECLARE_FIELDS turns into members of the class below it. RestoreDefaults prepares
 * those members, Enter runs on entering the state and Tick once a frame while the action is
 * active; a class that declares none of these by hand has an OPS macro in their place. Location
 * data takes a fixed path: StartLocationService has to succeed before GetLocationInfo yields a
 * position, which ProjectLocationToMap can then place on a map.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Handheld.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// What a handheld device offers: orientation, acceleration and shake, the roll for steering, touches and
// swipes, touches on GUI elements, location services and a map projection, device information,
// vibration and full-screen movies. A finger filter that is None admits every touch. Tick-only actions
// never finish by themselves.
namespace Quarn::StateMachine::Actions
{
// The text name of a device generation code; "Unknown" for a code without one.
const char* DeviceGenerationName(int32_t generation);

// A row gives access, type, name, initial value and attributes. The fourth argument may be empty
// and the fifth may be missing, so FIELD has to accept both forms. Attributes follow one another
// without commas, because a comma outside parentheses would begin a new macro argument. A line
// comment inside the list would swallow the rows after it, since the backslashes join the lines
// before comments are removed.
#define DEVICE_ORIENTATION_EVENT_FIELDS(FIELD)                                                                          \
    FIELD(public, int32_t, orientation, 1, FSM_TIP("Note: If device is physically situated between discrete positions, as when (for example) rotated diagonally, system will report Unknown orientation.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("The event to send if the device orientation matches Orientation.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if you want to wait for the orientation to be true."))

// With everyFrame at its initial false the orientation is compared once, so a device turned a
// moment later goes unnoticed; set it to wait for the match.
class DeviceOrientationEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DeviceOrientationEvent, DEVICE_ORIENTATION_EVENT_FIELDS);
    // Goes with an everyFrame field: every class here that uses this macro has one in its list,
    // and a new class built the same way needs it too.
    FSM_EVERY_FRAME_ACTION_OPS
};

// Neither row has an initial value, so the threshold is left to RestoreDefaults, which has to run
// before the first Tick reads it.
#define DEVICE_SHAKE_EVENT_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmFloat>, shakeThreshold, , FSM_REQUIRED FSM_TIP("Amount of acceleration required to trigger the event. Higher numbers require a harder shake.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_REQUIRED FSM_TIP("Event to send when Shake Threshold is exceded."))

// Raises in every frame in which the acceleration is longer than the threshold.
class DeviceShakeEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DeviceShakeEvent, DEVICE_SHAKE_EVENT_FIELDS);
    void RestoreDefaults() override;
    // The length of the whole vector counts, not a single axis: an acceleration of (3, 4, 0) has
    // length 5 and passes a threshold of 4.5 although no axis reaches it. A shake that stays above
    // the threshold for five frames raises sendEvent five times, unless the event leads out of the
    // state first.
    void Tick() override;
};

// The list is empty but has to exist, because SCRIPT_DECLARE_FIELDS takes the name of a list even
// for an action without parameters.
#define DEVICE_VIBRATE_FIELDS(FIELD)

// Having no fields, it offers a state no way to choose the length or strength of the vibration.
class DeviceVibrate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DeviceVibrate, DEVICE_VIBRATE_FIELDS);
    // The counterpart for actions that do their work once per visit; the classes here that use it
    // have no everyFrame field.
    FSM_ONCE_ACTION_OPS
};

// The vector and the three floats are separate outputs, and none is marked as required, so a state
// can bind just the one it uses.
#define GET_DEVICE_ACCELERATION_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector, , FSM_RESULT)                                               \
    FIELD(public, scripting::Ref<FsmFloat>, storeX, , FSM_RESULT)                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, storeY, , FSM_RESULT)                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, storeZ, , FSM_RESULT)                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, )                                                              \
    FIELD(public, bool, everyFrame, false)

// Since everyFrame starts as false, the stored values are a single sample from the entry; steering
// or tilting needs it set to true.
class GetDeviceAcceleration : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetDeviceAcceleration, GET_DEVICE_ACCELERATION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// All the fields are results, screenCanDarken included: the action reports that setting and has no
// parameter through which to change it. The generation is stored as text, so a numeric code has to
// go through a lookup such as DeviceGenerationName first.
#define GET_IPHONE_SETTINGS_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmBool>, screenCanDarken, , FSM_RESULT FSM_TIP("Allows device to fall into 'sleep' state with screen being dim if no touches occurred. Default value is true.")) \
    FIELD(public, scripting::Ref<FsmString>, uniqueIdentifier, , FSM_RESULT FSM_TIP("A unique device identifier string. It is guaranteed to be unique for every device (Read Only).")) \
    FIELD(public, scripting::Ref<FsmString>, deviceName, , FSM_RESULT FSM_TIP("The user defined name of the device (Read Only).")) \
    FIELD(public, scripting::Ref<FsmString>, deviceModel, , FSM_RESULT FSM_TIP("The model of the device (Read Only).")) \
    FIELD(public, scripting::Ref<FsmString>, systemName, , FSM_RESULT FSM_TIP("The name of the operating system running on the device (Read Only).")) \
    FIELD(public, scripting::Ref<FsmString>, generation, , FSM_RESULT FSM_TIP("The generation of the device (Read Only)."))

// The variables are a snapshot from the entry. A device renamed while the state is active shows
// its new name only when the state is entered again.
class GetIPhoneSettings : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetIPhoneSettings, GET_IPHONE_SETTINGS_FIELDS);
    FSM_ONCE_ACTION_OPS
};

// The path and the fade colour are state machine variables and can differ from one visit to the
// next, while the control and scaling modes are plain enum members set on the action itself.
// AspectFit keeps the movie's proportions, so bars in the fade colour may remain beside the
// picture.
#define PLAY_FULL_SCREEN_MOVIE_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmString>, moviePath, , FSM_REQUIRED FSM_TIP("Note that player will stream movie directly from the iPhone disc, therefore you have to provide movie as a separate files and not as an usual asset.")) \
    FIELD(public, scripting::Ref<FsmColor>, fadeColor, , FSM_REQUIRED FSM_TIP("This action will initiate a transition that fades the screen from your current content to the designated background color of the player. When playback finishes, the player uses another fade effect to transition back to your content.")) \
    FIELD(public, QuarnEngine::FullScreenMovieControlMode, movieControlMode, QuarnEngine::FullScreenMovieControlMode::Full, FSM_TIP("Options for displaying movie playback controls. See Quarn docs.")) \
    FIELD(public, QuarnEngine::FullScreenMovieScalingMode, movieScalingMode, QuarnEngine::FullScreenMovieScalingMode::AspectFit, FSM_TIP("Scaling modes for displaying movies.. See Quarn docs."))

// Starts the movie on entering and stays active.
class PlayFullScreenMovie : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayFullScreenMovie, PLAY_FULL_SCREEN_MOVIE_FIELDS);
    void RestoreDefaults() override;
    // With no Tick and no event field, the action does not report the end of the playback. A
    // transition out of this state has to come from an event raised elsewhere.
    void Enter() override;
};

// The initial baseOrientation of 1 expects a device held landscape left. Unlike in most lists here
// everyFrame starts as true, because smoothing approaches the measured angle over successive ticks
// and a single one would show little of it.
#define GET_DEVICE_ROLL_FIELDS(FIELD)                                                                                   \
    FIELD(public, int32_t, baseOrientation, 1, FSM_TIP("How the user is expected to hold the device (where angle will be zero)."))  \
    FIELD(public, scripting::Ref<FsmFloat>, storeAngle, , FSM_RESULT)                                                  \
    FIELD(public, scripting::Ref<FsmFloat>, limitAngle, )                                                              \
    FIELD(public, scripting::Ref<FsmFloat>, smoothing, )                                                               \
    FIELD(public, bool, everyFrame, true)

// The roll in degrees from the acceleration for the holding (0 upright, 1 landscape left, 2 landscape
// right), limited and smoothed from the last angle, which is kept across visits.
class GetDeviceRoll : public FsmAction
{
    // The limit applies before the smoothing: with a limit of 45 degrees, a measured roll of 70
    // becomes 45, and the stored angle then moves from the last one towards 45.
    SCRIPT_DECLARE_FIELDS(GetDeviceRoll, GET_DEVICE_ROLL_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS

private:
    // The angle from which the next smoothing step starts. As it survives leaving the state, a
    // visit that ended at 30 degrees makes the next one start from 30 and glide to the present
    // roll, not jump there from zero.
    float lastZAngle = 0.0f;
};

// A state needs both events: success tells it that a location may be queried, failure that it
// should go on without one.
#define START_LOCATION_SERVICE_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmFloat>, maxWait, , FSM_TIP("Maximum time to wait in seconds before failing."))     \
    FIELD(public, scripting::Ref<FsmFloat>, desiredAccuracy, )                                                         \
    FIELD(public, scripting::Ref<FsmFloat>, updateDistance, )                                                          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, successEvent, , FSM_TIP("Event to send when the location services have started.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failedEvent, , FSM_TIP("Event to send if the location services fail to start."))

// Each tick: a failed or stopped service, or a wait past maxWait seconds of real time, raises failedEvent
// and finishes; then a running service raises successEvent and finishes, both in the same tick.
class StartLocationService : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StartLocationService, START_LOCATION_SERVICE_FIELDS);
    void RestoreDefaults() override;
    // The wait is counted from here, so entering the state again grants the full maxWait anew.
    void Enter() override;
    // Because the wait is measured in real time, pausing the game with a time scale of zero does
    // not hold it up.
    void Tick() override;

private:
    // The real time at which the wait began. With a start at 100 and a maxWait of 20, the wait has
    // run out once the clock passes 120.
    float startTime = 0.0f;
};

#define STOP_LOCATION_SERVICE_FIELDS(FIELD)

// After this GetLocationInfo answers with its errorEvent until the service runs again, and a
// StartLocationService still waiting takes the stopped service for a failure.
class StopLocationService : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StopLocationService, STOP_LOCATION_SERVICE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

// The vector carries longitude before latitude, the order that gpsLocation of ProjectLocationToMap
// expects, so one variable can be bound to both. The separate floats serve states that need single
// values or the accuracies.
#define GET_LOCATION_INFO_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmVector3>, vectorPosition, , FSM_RESULT)                                            \
    FIELD(public, scripting::Ref<FsmFloat>, longitude, , FSM_RESULT)                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, latitude, , FSM_RESULT)                                                    \
    FIELD(public, scripting::Ref<FsmFloat>, altitude, , FSM_RESULT)                                                    \
    FIELD(public, scripting::Ref<FsmFloat>, horizontalAccuracy, , FSM_RESULT)                                          \
    FIELD(public, scripting::Ref<FsmFloat>, verticalAccuracy, , FSM_RESULT)                                            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, errorEvent, , FSM_TIP("Event to send if the location cannot be queried."))

// The last fix while the service runs; otherwise errorEvent and nothing written.
class GetLocationInfo : public FsmAction
{
    // When errorEvent is raised, the bound variables still hold the values of an earlier query, so
    // the receiving state must not take them for a new position.
    SCRIPT_DECLARE_FIELDS(GetLocationInfo, GET_LOCATION_INFO_FIELDS);
    // One visit gives one fix; following a moving device means entering the state repeatedly.
    FSM_ONCE_ACTION_OPS
};

// Chooses how latitude becomes height on the map; it has to match the projection with which the
// map image was drawn, or markers drift north or south of their places.
enum class MapProjection : int32_t
{
    // Degrees are spaced evenly. On a map from -180 to 180 degrees, longitude 90 lies at (90 +
    // 180) / 360 = 0.75 of the width.
    EquidistantCylindrical = 0,
    // Height follows ln(tan(45° + latitude / 2)), which stretches the map towards the poles: 60
    // degrees lies at about 1.317 instead of 1.047 radians. The value grows without bound at 90
    // degrees, hence the limit at 85.
    Mercator = 1,
};

#define PROJECT_LOCATION_TO_MAP_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmVector3>, gpsLocation, , FSM_TIP("Location vector in degrees longitude and latitude. Typically returned by the Get Location Info action.")) \
    FIELD(public, MapProjection, mapProjection, MapProjection::EquidistantCylindrical, FSM_TIP("The projection used by the map.")) \
    FIELD(public, scripting::Ref<FsmFloat>, minLongitude, , FSM_REQUIRED .Attr<FsmFloatRangeAttribute>(-180.0f, 180.0f) .Attr<FsmSectionAttribute>("Map Region")) \
    FIELD(public, scripting::Ref<FsmFloat>, maxLongitude, , FSM_REQUIRED .Attr<FsmFloatRangeAttribute>(-180.0f, 180.0f)) \
    FIELD(public, scripting::Ref<FsmFloat>, minLatitude, , FSM_REQUIRED .Attr<FsmFloatRangeAttribute>(-90.0f, 90.0f))   \
    FIELD(public, scripting::Ref<FsmFloat>, maxLatitude, , FSM_REQUIRED .Attr<FsmFloatRangeAttribute>(-90.0f, 90.0f))   \
    FIELD(public, scripting::Ref<FsmFloat>, minX, , .Attr<FsmSectionAttribute>("Screen Region"))                         \
    FIELD(public, scripting::Ref<FsmFloat>, minY, )                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, width, )                                                                    \
    FIELD(public, scripting::Ref<FsmFloat>, height, )                                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, projectedX, , FSM_RESULT .Attr<FsmSectionAttribute>("Projection") FSM_TIP("Store the projected X coordinate in a Float Variable. Use this to display a marker on the map.")) \
    FIELD(public, scripting::Ref<FsmFloat>, projectedY, , FSM_RESULT FSM_TIP("Store the projected Y coordinate in a Float Variable. Use this to display a marker on the map.")) \
    FIELD(public, scripting::Ref<FsmBool>, normalized, , FSM_TIP("If true all coordinates in this action are normalized (0-1); otherwise coordinates are in pixels.")) \
    FIELD(public, bool, everyFrame, false)

// Longitude and latitude into the screen region, linearly or by the Mercator projection (latitudes
// limited to 85 degrees either way).
class ProjectLocationToMap : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ProjectLocationToMap, PROJECT_LOCATION_TO_MAP_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    // Needed when everyFrame is set, so that a marker follows a location or a map region that
    // changes while the state is active.
    void Tick() override;

private:
    // Takes and returns nothing: it works from the fields and leaves its results in projectedX and
    // projectedY.
    void Project();
};

// The one result in these lists that is also required, as the action has no other output and would
// be pointless without it.
#define GET_TOUCH_COUNT_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmInteger>, storeCount, , FSM_REQUIRED FSM_RESULT)                                   \
    FIELD(public, bool, everyFrame, false)

// There is no finger filter, so this is the number of touches of the whole screen.
class GetTouchCount : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTouchCount, GET_TOUCH_COUNT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// None of the results is required. With everyFrame initially true the values keep up with the
// finger; the position and time deltas describe one step and are stale a frame later.
#define GET_TOUCH_INFO_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmInteger>, fingerId, , FSM_TIP("Filter by a Finger ID. You can store a Finger ID in other Touch actions, e.g., Touch Event.")) \
    FIELD(public, scripting::Ref<FsmBool>, normalize, , FSM_TIP("If true, all screen coordinates are returned normalized (0-1), otherwise in pixels.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storePosition, , FSM_RESULT)                                             \
    FIELD(public, scripting::Ref<FsmFloat>, storeX, , FSM_RESULT)                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, storeY, , FSM_RESULT)                                                      \
    FIELD(public, scripting::Ref<FsmVector3>, storeDeltaPosition, , FSM_RESULT)                                        \
    FIELD(public, scripting::Ref<FsmFloat>, storeDeltaX, , FSM_RESULT)                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, storeDeltaY, , FSM_RESULT)                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, storeDeltaTime, , FSM_RESULT)                                              \
    FIELD(public, scripting::Ref<FsmInteger>, storeTapCount, , FSM_RESULT)                                             \
    FIELD(public, bool, everyFrame, true)

// Every admitted touch in order, so the last one wins; the screen size is taken on entering.
class GetTouchInfo : public FsmAction
{
    // With two fingers down and no filter, the variables describe the later touch in the list; set
    // fingerId to follow one finger. In a frame without an admitted touch nothing is written and
    // the former values remain.
    SCRIPT_DECLARE_FIELDS(GetTouchInfo, GET_TOUCH_INFO_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS

private:
    // Width and height turn pixels into shares when normalize is set: x = 540 on a screen 1080
    // pixels wide gives 0.5. They are held for the whole visit, so a new screen size counts from
    // the next entry.
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
};

// The finger is stored so that the state reached by sendEvent can hand it to the fingerId filter
// of another touch action and go on following the same finger.
#define TOUCH_EVENT_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<FsmInteger>, fingerId, )                                                              \
    FIELD(public, QuarnEngine::TouchPhase, touchPhase, QuarnEngine::TouchPhase::Began)                                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, )                                                          \
    FIELD(public, scripting::Ref<FsmInteger>, storeFingerId, , FSM_RESULT)

// Raises once for every admitted touch in the phase, storing its finger first.
class TouchEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TouchEvent, TOUCH_EVENT_FIELDS);
    void RestoreDefaults() override;
    // Two fingers that land in the same frame raise sendEvent twice, and storeFingerId ends up
    // with the second. The store comes before the event because a listener may read the variable
    // at once.
    void Tick() override;
};

// The distance is relative to the diagonal so that one setting suits screens of different sizes.
// The four events are independent, and a state can set just the directions it needs.
#define SWIPE_GESTURE_EVENT_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmFloat>, minSwipeDistance, , FSM_TIP("How far a touch has to travel to be considered a swipe. Uses normalized distance (e.g. 1 = 1 screen diagonal distance). Should generally be a very small number.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, swipeLeftEvent, , FSM_TIP("Event to send when swipe left detected.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, swipeRightEvent, , FSM_TIP("Event to send when swipe right detected.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, swipeUpEvent, , FSM_TIP("Event to send when swipe up detected."))     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, swipeDownEvent, , FSM_TIP("Event to send when swipe down detected."))

// The first touch of each frame, from its beginning to its end: longer than the threshold (a share of
// the screen diagonal) it is a swipe in the direction of its quarter, whose borders lie on the diagonals.
class SwipeGestureEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SwipeGestureEvent, SWIPE_GESTURE_EVENT_FIELDS);
    void RestoreDefaults() override;
    // The place for the values that hold for a visit: the diagonal and the threshold in pixels
    // derived from it.
    void Enter() override;
    // Further fingers are ignored, as only the first touch of the frame is looked at. Nothing is
    // raised while the finger is still moving; the decision falls when the touch ends.
    void Tick() override;

private:
    // Compares end with touchStartPos. On a 1200 by 1600 screen the diagonal is 2000, so a
    // minSwipeDistance of 0.1 asks for 200 pixels. A movement of (250, 100) is about 269 long at
    // about 22 degrees, within 45 degrees of the x axis, and counts as a swipe to the right; (100,
    // 50) is too short and raises nothing.
    void TestForSwipe(const QuarnEngine::Vector2& end);
    float screenDiagonalSize = 0.0f;
    // The product of minSwipeDistance and screenDiagonalSize, kept in pixels to compare directly
    // with touch positions.
    float minSwipeDistancePixels = 0.0f;
    // Marks that a beginning has been recorded, so that the end of a touch whose beginning was
    // missed is not measured from an old position.
    bool touchStarted = false;
    // Meaningful only while touchStarted is set.
    QuarnEngine::Vector2 touchStartPos;
};

// The phase events and notTouching are decided for single touches. With one finger on the element
// and another beside it, a frame raises both the phase event and notTouching unless fingerId picks
// one of them; with no finger on the screen it raises neither.
#define TOUCH_GUI_EVENT_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The Game Object that owns the GUI Texture or GUI Text.")) \
    FIELD(public, scripting::Ref<FsmInteger>, fingerId, , FSM_TIP("Only detect touches that match this fingerID, or set to None.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchBegan, , .Attr<FsmSectionAttribute>("Events") FSM_TIP("Event to send on touch began.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchMoved, , FSM_TIP("Event to send on touch moved."))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchStationary, , FSM_TIP("Event to send on stationary touch."))    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchEnded, , FSM_TIP("Event to send on touch ended."))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchCanceled, , FSM_TIP("Event to send on touch cancel."))          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notTouching, , FSM_TIP("Event to send if not touching (finger down but not over the GUI element)")) \
    FIELD(public, scripting::Ref<FsmInteger>, storeFingerId, , FSM_RESULT .Attr<FsmSectionAttribute>("Store Results") FSM_TIP("Store the fingerId of the touch.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeHitPoint, , FSM_RESULT FSM_TIP("Store the screen position where the GUI element was touched.")) \
    FIELD(public, scripting::Ref<FsmBool>, normalizeHitPoint, , FSM_TIP("Normalize the hit point screen coordinates (0-1).")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeOffset, , FSM_RESULT FSM_TIP("Store the offset position of the hit.")) \
    FIELD(public, int32_t, offsetFrom, 1, FSM_TIP("How to measure the offset."))                                       \
    FIELD(public, scripting::Ref<FsmBool>, normalizeOffset, , FSM_TIP("Normalize the offset."))                        \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeate every frame."))

// Each admitted touch over the element raises the event of its phase (others raise notTouching); the
// offset is measured from the element's corner (0), centre (1) or the touch's start (2).
class TouchGUIEvent : public FsmAction
{
    // With the initial offsetFrom of 1, a touch at (230, 90) on an element centred at (200, 100)
    // has the offset (30, -10).
    SCRIPT_DECLARE_FIELDS(TouchGUIEvent, TOUCH_GUI_EVENT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS

private:
    // Used when offsetFrom is 2. It is one position for the action, not one for each finger, so
    // that mode needs a fingerId filter when several fingers may touch the element.
    QuarnEngine::Vector3 touchStartPos;
};

// Logged by TouchObjectEvent when no camera is tagged as the main one.
inline constexpr const char* kTouchObjectNoCameraText = "No MainCamera defined!";

// The object needs a collider, as the ray finds nothing else, and pickDistance is the length of
// that ray. Unlike in TouchGUIEvent, the stored hit point is a world position, and there is no
// event for touches that miss.
#define TOUCH_OBJECT_EVENT_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Collider>()) FSM_TIP("The Game Object to detect touches on.")) \
    FIELD(public, scripting::Ref<FsmFloat>, pickDistance, , FSM_REQUIRED FSM_TIP("How far from the camera is the Game Object pickable.")) \
    FIELD(public, scripting::Ref<FsmInteger>, fingerId, , FSM_TIP("Only detect touches that match this fingerID, or set to None.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchBegan, , .Attr<FsmSectionAttribute>("Events") FSM_TIP("Event to send on touch began.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchMoved, , FSM_TIP("Event to send on touch moved."))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchStationary, , FSM_TIP("Event to send on stationary touch."))    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchEnded, , FSM_TIP("Event to send on touch ended."))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchCanceled, , FSM_TIP("Event to send on touch cancel."))          \
    FIELD(public, scripting::Ref<FsmInteger>, storeFingerId, , FSM_RESULT .Attr<FsmSectionAttribute>("Store Results") FSM_TIP("Store the fingerId of the touch.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeHitPoint, , FSM_RESULT FSM_TIP("Store the world position where the object was touched.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeHitNormal, , FSM_RESULT FSM_TIP("Store the surface normal vector where the object was touched."))

// Casts a ray from the main camera through each admitted touch; the first whose hit belongs to the
// object (a rigid body's hits belong to the body's object) stores its finger, point and normal and
// raises the event of its phase.
class TouchObjectEvent : public FsmAction
{
    // For an object made of several colliders under one rigid body, name the body's object:
    // touching a child part counts for the body, and a child named here would not match its own
    // hits.
    SCRIPT_DECLARE_FIELDS(TouchObjectEvent, TOUCH_OBJECT_EVENT_FIELDS);
    void RestoreDefaults() override;
    // Runs in every frame of the state without finishing. Once a touch has matched, later touches
    // of that frame are not considered, so at most one phase event is raised per tick.
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
