/*
 * Polls a mobile device for orientation, motion, location and touches, and either stores the
 * readings in FSM variables or raises events in the owning machine. RestoreDefaults sets the
 * configurable fields; the work then runs from Enter, Tick or, for types using
 * FSM_DEFINE_EVERY_FRAME_STEPS, from Work. The location actions build on each other: the service
 * must be Running before GetLocationInfo stores anything, and its vector has the layout that
 * ProjectLocationToMap reads. The touch actions other than GetTouchCount take their touches from
 * FrameTouches, and those with a finger filter share FingerAdmitted.
 */
#include "Scripts/StateMachine/Actions/Device/DeviceActions.h"

#include <cmath>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GUIElement.h"
#include "Scripts/Engine/IOSDevice.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/LocationService.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmClock.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Input;
using QuarnEngine::Touch;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// 180 divided by pi, needed because std::atan2 returns radians while the roll and swipe code works
// in degrees.
constexpr float kDegreesPerRadian = 57.29578f;

// Whether the finger filter admits the touch: a None filter admits every touch.
bool FingerAdmitted(const scripting::Ref<FsmInteger>& fingerId, const Touch& touch)
{
    // The IsGiven test short-circuits, so the filter's value is read only when one is set. A
    // filter of 2 refuses a touch with finger id 0.
    return !IsGiven(fingerId.Get()) || fingerId->ReadValue() == touch.get_fingerId();
}

scripting::Ref<scripting::Array<Touch>> FrameTouches()
{
    return Input::GetAllTouches();
}

// Maps a touch phase to the matching one of five caller-supplied events. The result is null when
// that event is unassigned or the phase is not listed, and callers pass it straight to
// RaiseInMachine.
FsmNamedEvent* PhaseEvent(QuarnEngine::TouchPhase phase, FsmNamedEvent* began, FsmNamedEvent* moved, FsmNamedEvent* stationary,
                          FsmNamedEvent* ended, FsmNamedEvent* canceled)
{
    switch (phase)
    {
        case QuarnEngine::TouchPhase::Began: return began;
        case QuarnEngine::TouchPhase::Moved: return moved;
        case QuarnEngine::TouchPhase::Stationary: return stationary;
        case QuarnEngine::TouchPhase::Ended: return ended;
        case QuarnEngine::TouchPhase::Canceled: return canceled;
    }
    return nullptr;
}

// The names of the platform's device generation codes.
struct GenerationName
{
    int32_t code;
    const char* name;
};
// The codes jump from 24 to 10001, so the table has to be searched by code and cannot be indexed
// with it.
constexpr GenerationName kGenerationNames[] = {
    {0, "Unknown"},          {1, "iPhone"},           {2, "iPhone3G"},         {3, "iPhone3GS"},        {4, "iPodTouch1Gen"},
    {5, "iPodTouch2Gen"},    {6, "iPodTouch3Gen"},    {7, "iPad1Gen"},         {8, "iPhone4"},          {9, "iPodTouch4Gen"},
    {10, "iPad2Gen"},        {11, "iPhone4S"},        {12, "iPad3Gen"},        {13, "iPhone5"},         {14, "iPodTouch5Gen"},
    {15, "iPadMini1Gen"},    {16, "iPad4Gen"},        {17, "iPhone5C"},        {18, "iPhone5S"},        {19, "iPadAir1"},
    {20, "iPadMini2Gen"},    {21, "iPhone6"},         {22, "iPhone6Plus"},     {23, "iPadMini3Gen"},    {24, "iPadAir2"},
    {10001, "iPhoneUnknown"}, {10002, "iPadUnknown"}, {10003, "iPodTouchUnknown"},
};
} // namespace

// Scans the table from the start. A code that is not listed, such as 25, gives "Unknown", the same
// text as code 0. The returned pointer refers to a string literal, so the caller must not free it.
const char* DeviceGenerationName(int32_t generation)
{
    for (const GenerationName& entry : kGenerationNames)
        if (entry.code == generation)
            return entry.name;
    return "Unknown";
}

// Orientation, motion, vibration, movies, device information

void DeviceOrientationEvent::RestoreDefaults()
{
    orientation = 1;
    sendEvent = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(DeviceOrientationEvent)

void DeviceOrientationEvent::Work()
{
    // Tests the current orientation, not a change of it, so the event is raised on each run for as
    // long as the device is held that way.
    if (Input::get_deviceOrientation() == orientation)
        RaiseInMachine(*this, sendEvent.Get());
}

void DeviceShakeEvent::RestoreDefaults()
{
    shakeThreshold = FsmFloat::FromFloat(3.0f);
    sendEvent = nullptr;
}

// Never marks itself finished, so the event is raised on each tick whose reading is above the
// threshold.
void DeviceShakeEvent::Tick()
{
    const float threshold = shakeThreshold->ReadValue();
    // Compares squares to avoid a square root: the default threshold of 3 requires a squared
    // magnitude above 9. A reading exactly at the threshold does not count, and squaring drops the
    // sign, so -3 acts like 3.
    if (Input::get_acceleration().get_sqrMagnitude() > threshold * threshold)
        RaiseInMachine(*this, sendEvent.Get());
}

void DeviceVibrate::RestoreDefaults() {}

void DeviceVibrate::Enter()
{
    QuarnEngine::Handheld::Vibrate();
    MarkFinished();
}

void GetDeviceAcceleration::RestoreDefaults()
{
    storeVector = nullptr;
    storeX = nullptr;
    storeY = nullptr;
    storeZ = nullptr;
    multiplier = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetDeviceAcceleration)

void GetDeviceAcceleration::Work()
{
    Vector3 acceleration = Input::get_acceleration();
    // Without a multiplier the raw reading is kept. Scaling comes before the stores so that the
    // vector and the three components agree: (0, -1, 0) with a multiplier of 2 is stored as (0,
    // -2, 0) and as 0, -2 and 0.
    if (IsGiven(multiplier.Get()))
        acceleration = acceleration * multiplier->ReadValue();
    Store(storeVector, acceleration);
    Store(storeX, acceleration.x);
    Store(storeY, acceleration.y);
    Store(storeZ, acceleration.z);
}

void GetIPhoneSettings::RestoreDefaults()
{
    screenCanDarken = nullptr;
    uniqueIdentifier = nullptr;
    deviceName = nullptr;
    deviceModel = nullptr;
    systemName = nullptr;
    generation = nullptr;
}

void GetIPhoneSettings::Enter()
{
    // Reduces the sleep timeout to a flag: a positive value gives true, zero or a negative value
    // gives false.
    Store(screenCanDarken, QuarnEngine::Screen::get_sleepTimeout() > 0);
    Store(uniqueIdentifier, QuarnEngine::SystemInfo::get_deviceUniqueIdentifier());
    Store(deviceName, QuarnEngine::SystemInfo::get_deviceName());
    Store(deviceModel, QuarnEngine::SystemInfo::get_deviceModel());
    Store(systemName, QuarnEngine::SystemInfo::get_operatingSystem());
    // WriteValue is called directly here, so the guard is required: RestoreDefaults leaves
    // generation null. It also skips the table search when nobody wants the name.
    if (IsGiven(generation.Get()))
        generation->WriteValue(DeviceGenerationName(QuarnEngine::iOS::Device::get_generation()));
    MarkFinished();
}

void PlayFullScreenMovie::RestoreDefaults()
{
    moviePath = FsmString::FromString("");
    // Opaque black, the last component being alpha.
    fadeColor = FsmColor::FromColor(0.0f, 0.0f, 0.0f, 1.0f);
    movieControlMode = QuarnEngine::FullScreenMovieControlMode::Full;
    movieScalingMode = QuarnEngine::FullScreenMovieScalingMode::AspectFit;
}

void PlayFullScreenMovie::Enter()
{
    QuarnEngine::Color color = fadeColor->ReadValue();
    QuarnEngine::Handheld::INTERNAL_CALL_PlayFullScreenMovie(moviePath->ReadValue(), color, movieControlMode, movieScalingMode);
}

void GetDeviceRoll::RestoreDefaults()
{
    baseOrientation = 1;
    storeAngle = nullptr;
    // None means no limit: Work skips the clamp unless a limit is given.
    limitAngle = NoneOf<FsmFloat>();
    smoothing = FsmFloat::FromFloat(5.0f);
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetDeviceRoll)

void GetDeviceRoll::Work()
{
    const Vector3 acceleration = Input::get_acceleration();
    const float x = acceleration.x;
    const float y = acceleration.y;
    float radians = 0.0f;
    // Each base orientation picks the axes so that its own resting position reads as zero. With 1,
    // an acceleration of (-1, 0) gives atan2(0, 1) = 0, and (-0.7, -0.7) gives -45 degrees. Values
    // other than 0, 1 and 2 leave the angle at 0.
    switch (baseOrientation)
    {
        case 0: radians = -std::atan2(x, -y); break;
        case 1: radians = std::atan2(y, -x); break;
        case 2: radians = -std::atan2(y, x); break;
        default: break;
    }
    float angle = radians * kDegreesPerRadian;
    // The limit is symmetric: 30 turns 50 into 30 and -50 into -30. It is applied before
    // smoothing, so the filter moves towards the limited angle.
    if (IsGiven(limitAngle.Get()))
        angle = QuarnEngine::Mathf::Clamp(angle, -limitAngle->ReadValue(), limitAngle->ReadValue());
    // Moves part of the way from the previous angle to the new one, scaled by frame time. With
    // smoothing 5 and a 0.02 second frame the fraction is 0.1, so going from 0 towards 30 yields
    // 3. Zero or negative smoothing uses the new angle directly.
    if (smoothing->ReadValue() > 0.0f)
        angle = QuarnEngine::Mathf::LerpAngle(lastZAngle, angle, smoothing->ReadValue() * QuarnEngine::Time::get_deltaTime());
    // Recorded even when smoothing is off, as it is the starting point for the next run.
    lastZAngle = angle;
    Store(storeAngle, angle);
}

// Location

void StartLocationService::RestoreDefaults()
{
    maxWait = FsmFloat::FromFloat(20.0f);
    desiredAccuracy = FsmFloat::FromFloat(10.0f);
    updateDistance = FsmFloat::FromFloat(10.0f);
    successEvent = nullptr;
    failedEvent = nullptr;
}

void StartLocationService::Enter()
{
    // Taken before the service is started, so that maxWait covers the whole start-up. Tick must
    // use the same clock for its difference to mean anything.
    startTime = FsmClock::ElapsedRealtime();
    Input::get_location()->Start(desiredAccuracy->ReadValue(), updateDistance->ReadValue());
}

void StartLocationService::Tick()
{
    // The outcome is found by polling. Any status other than Failed, Stopped or Running keeps the
    // action waiting until more than maxWait has passed since entry, 20 by default.
    const QuarnEngine::LocationServiceStatus status = Input::get_location()->get_status();
    if (status == QuarnEngine::LocationServiceStatus::Failed || status == QuarnEngine::LocationServiceStatus::Stopped ||
        FsmClock::ElapsedRealtime() - startTime > maxWait->ReadValue())
    {
        RaiseInMachine(*this, failedEvent.Get());
        MarkFinished();
    }
    if (status == QuarnEngine::LocationServiceStatus::Running)
    {
        RaiseInMachine(*this, successEvent.Get());
        MarkFinished();
    }
}

void StopLocationService::RestoreDefaults() {}

void StopLocationService::Enter()
{
    Input::get_location()->Stop();
    MarkFinished();
}

void GetLocationInfo::RestoreDefaults()
{
    vectorPosition = nullptr;
    longitude = nullptr;
    latitude = nullptr;
    altitude = nullptr;
    horizontalAccuracy = nullptr;
    verticalAccuracy = nullptr;
    errorEvent = nullptr;
}

void GetLocationInfo::Enter()
{
    const scripting::Ref<QuarnEngine::LocationService> location = Input::get_location();
    // Readings are stored only while the service is Running. Otherwise the target variables keep
    // their earlier values and errorEvent is raised. The action finishes in both cases, so it
    // takes one reading per entry.
    if (location->get_status() == QuarnEngine::LocationServiceStatus::Running)
    {
        const QuarnEngine::LocationInfo fix = location->get_lastData();
        // Longitude goes into x and latitude into y, the reverse of the usual spoken order.
        // ProjectLocationToMap relies on this layout, so the two must change together.
        Store(vectorPosition, Vector3(fix.get_longitude(), fix.get_latitude(), fix.get_altitude()));
        Store(longitude, fix.get_longitude());
        Store(latitude, fix.get_latitude());
        Store(altitude, fix.get_altitude());
        Store(horizontalAccuracy, fix.get_horizontalAccuracy());
        Store(verticalAccuracy, fix.get_verticalAccuracy());
    }
    else
    {
        RaiseInMachine(*this, errorEvent.Get());
    }
    MarkFinished();
}

void ProjectLocationToMap::RestoreDefaults()
{
    gpsLocation = NoneOf<FsmVector3>();
    mapProjection = MapProjection::EquidistantCylindrical;
    minLongitude = FsmFloat::FromFloat(-180.0f);
    maxLongitude = FsmFloat::FromFloat(180.0f);
    minLatitude = FsmFloat::FromFloat(-90.0f);
    maxLatitude = FsmFloat::FromFloat(90.0f);
    minX = FsmFloat::FromFloat(0.0f);
    minY = FsmFloat::FromFloat(0.0f);
    width = FsmFloat::FromFloat(1.0f);
    height = FsmFloat::FromFloat(1.0f);
    projectedX = nullptr;
    projectedY = nullptr;
    normalized = FsmBool::FromBool(true);
    everyFrame = false;
}

void ProjectLocationToMap::Enter()
{
    // Project reads gpsLocation without checking it, so this test has to come first. With no
    // location the action finishes and leaves the projected variables as they were.
    if (!IsGiven(gpsLocation.Get()))
    {
        MarkFinished();
        return;
    }
    Project();
    if (!everyFrame)
        MarkFinished();
}

void ProjectLocationToMap::Tick()
{
    Project();
}

// Works in three stages: turn the location into a 0 to 1 fraction of the configured range, scale
// that by the map's width and height, then add the map's origin, converting to pixels if asked.
void ProjectLocationToMap::Project()
{
    const Vector3 location = gpsLocation->ReadValue();
    const float minLon = minLongitude->ReadValue();
    const float maxLon = maxLongitude->ReadValue();
    const float minLat = minLatitude->ReadValue();
    const float maxLat = maxLatitude->ReadValue();
    // Positions outside the range are pulled to the edge of the map: longitude 200 with the
    // default limits becomes 180 and ends at fraction 1.
    float x = QuarnEngine::Mathf::Clamp(location.x, minLon, maxLon);
    float y = QuarnEngine::Mathf::Clamp(location.y, minLat, maxLat);
    // Computes ln(tan(latitude / 2 + 45 degrees)), which is 0 at the equator and about 3.13 at 85
    // degrees. It grows without bound towards the poles, hence the clamp to 85 degrees on either
    // side, which also keeps the default limits of -90 and 90 finite.
    auto mercator = [](float degrees) {
        const float c = QuarnEngine::Mathf::Clamp(degrees, -85.0f, 85.0f);
        return std::log(std::tan(c * 3.14159265f / 180.0f / 2.0f + 3.14159265f / 4.0f));
    };
    switch (mapProjection)
    {
        // Both axes are linear: with the default limits, longitude 90 gives 270 / 360 = 0.75 and
        // latitude 45 gives 135 / 180 = 0.75.
        case MapProjection::EquidistantCylindrical:
            x = (x - minLon) / (maxLon - minLon);
            y = (y - minLat) / (maxLat - minLat);
            break;
        case MapProjection::Mercator:
            x = (x - minLon) / (maxLon - minLon);
            // The limits must go through the same curve as the latitude for the result to be a
            // fraction between them. With the default limits latitude 60 lands at about 0.71,
            // where the linear projection gives 0.83.
            y = (mercator(location.y) - mercator(minLat)) / (mercator(maxLat) - mercator(minLat));
            break;
    }
    x *= width->ReadValue();
    y *= height->ReadValue();
    const bool pixels = !normalized->ReadValue();
    // Pixel mode multiplies the scaled fraction by the screen size but adds minX as it stands. A
    // fraction of 0.5 with width 0.5 is 0.25, which on a screen 800 wide becomes 200 plus minX.
    Store(projectedX, minX->ReadValue() + (pixels ? x * static_cast<float>(QuarnEngine::Screen::get_width()) : x));
    Store(projectedY, minY->ReadValue() + (pixels ? y * static_cast<float>(QuarnEngine::Screen::get_height()) : y));
}

// Touches

void GetTouchCount::RestoreDefaults()
{
    storeCount = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetTouchCount)

void GetTouchCount::Work()
{
    storeCount->WriteValue(Input::get_touchCount());
}

void GetTouchInfo::RestoreDefaults()
{
    fingerId = NoneOf<FsmInteger>();
    normalize = FsmBool::FromBool(true);
    storePosition = nullptr;
    storeX = nullptr;
    storeY = nullptr;
    storeDeltaPosition = nullptr;
    storeDeltaX = nullptr;
    storeDeltaY = nullptr;
    storeDeltaTime = nullptr;
    storeTapCount = nullptr;
    everyFrame = true;
}

void GetTouchInfo::Enter()
{
    // The screen size is read once per entry and must be set before Work, which divides by it when
    // normalizing. A size change during the state is picked up on the next entry.
    screenWidth = static_cast<float>(QuarnEngine::Screen::get_width());
    screenHeight = static_cast<float>(QuarnEngine::Screen::get_height());
    Work();
    if (!everyFrame)
        MarkFinished();
}

void GetTouchInfo::Tick()
{
    Work();
}

void GetTouchInfo::Work()
{
    const scripting::Ref<scripting::Array<Touch>> touches = FrameTouches();
    // Without touches the stored values stay as they were; they are not reset to zero.
    if (!touches || touches->Length() == 0)
        return;
    const bool normalized = normalize->ReadValue();
    // The loop does not stop at the first match, so when several touches are admitted the last one
    // in the array determines the stored values. Set a finger filter to follow one particular
    // finger.
    for (const Touch& touch : *touches)
    {
        if (!FingerAdmitted(fingerId, touch))
            continue;
        float x = touch.get_position().x;
        float y = touch.get_position().y;
        float dx = touch.get_deltaPosition().x;
        float dy = touch.get_deltaPosition().y;
        // Position and movement are divided by the same screen size, so both become fractions of
        // the screen: x = 400 on a width of 800 gives 0.5. Delta time and tap count are not
        // affected.
        if (normalized)
        {
            x /= screenWidth;
            dx /= screenWidth;
            y /= screenHeight;
            dy /= screenHeight;
        }
        Store(storePosition, Vector3(x, y, 0.0f));
        Store(storeX, x);
        Store(storeY, y);
        Store(storeDeltaPosition, Vector3(dx, dy, 0.0f));
        Store(storeDeltaX, dx);
        Store(storeDeltaY, dy);
        Store(storeDeltaTime, touch.get_deltaTime());
        Store(storeTapCount, touch.get_tapCount());
    }
}

void TouchEvent::RestoreDefaults()
{
    fingerId = NoneOf<FsmInteger>();
    touchPhase = QuarnEngine::TouchPhase::Began;
    sendEvent = nullptr;
    storeFingerId = nullptr;
}

void TouchEvent::Tick()
{
    const scripting::Ref<scripting::Array<Touch>> touches = FrameTouches();
    if (!touches)
        return;
    // Each admitted touch in the wanted phase raises the event, so two fingers going down in one
    // frame raise it twice.
    for (const Touch& touch : *touches)
    {
        if (!FingerAdmitted(fingerId, touch) || touch.get_phase() != touchPhase)
            continue;
        // Stored before the event is raised, so whatever reacts to the event can already read the
        // finger that caused it.
        Store(storeFingerId, touch.get_fingerId());
        RaiseInMachine(*this, sendEvent.Get());
    }
}

void SwipeGestureEvent::RestoreDefaults()
{
    minSwipeDistance = FsmFloat::FromFloat(0.1f);
    swipeLeftEvent = nullptr;
    swipeRightEvent = nullptr;
    swipeUpEvent = nullptr;
    swipeDownEvent = nullptr;
}

// Turns the minimum distance from a fraction of the screen diagonal into pixels. On a 600 by 800
// screen the diagonal is 1000, so the default 0.1 requires more than 100 pixels. It is worked out
// on entry, so a later change of minSwipeDistance has no effect until the state is entered again.
void SwipeGestureEvent::Enter()
{
    const float w = static_cast<float>(QuarnEngine::Screen::get_width());
    const float h = static_cast<float>(QuarnEngine::Screen::get_height());
    screenDiagonalSize = std::sqrt(w * w + h * h);
    minSwipeDistancePixels = minSwipeDistance->ReadValue() * screenDiagonalSize;
}

void SwipeGestureEvent::Tick()
{
    const scripting::Ref<scripting::Array<Touch>> touches = FrameTouches();
    if (!touches || touches->Length() == 0)
        return;
    // Only the first touch of the frame is followed; further fingers cannot start or end a swipe
    // while they are later in the array.
    const Touch& touch = (*touches)[0];
    switch (touch.get_phase())
    {
        case QuarnEngine::TouchPhase::Began:
            touchStarted = true;
            touchStartPos = touch.get_position();
            break;
        case QuarnEngine::TouchPhase::Ended:
            // An end without a recorded start is ignored, since touchStartPos would not belong to
            // that touch. A canceled touch clears the flag for the same reason.
            if (touchStarted)
                TestForSwipe(touch.get_position());
            touchStarted = false;
            break;
        case QuarnEngine::TouchPhase::Canceled: touchStarted = false; break;
        default: break;
    }
}

void SwipeGestureEvent::TestForSwipe(const Vector2& end)
{
    const float dx = end.x - touchStartPos.x;
    const float dy = end.y - touchStartPos.y;
    // A movement of exactly the minimum distance is not a swipe. The negated comparison also
    // rejects a distance that is not a number.
    if (!(std::sqrt(dx * dx + dy * dy) > minSwipeDistancePixels))
        return;
    // Swapping the atan2 arguments measures clockwise from up. Subtracting 45 puts each direction
    // in the middle of a 90 degree sector: right is 90 and becomes 45, down 180 becomes 135, left
    // -90 becomes 225, up 0 becomes 315. Adding 360 first keeps the value positive, because
    // std::fmod keeps the sign of its first argument.
    const float angle = std::fmod(std::atan2(dx, dy) * kDegreesPerRadian + 360.0f - 45.0f, 360.0f);
    QuarnEngine::Debug::Internal_Log(0, std::to_string(angle), nullptr);
    FsmNamedEvent* swipe = angle < 90.0f ? swipeRightEvent.Get() : angle < 180.0f ? swipeDownEvent.Get() : angle < 270.0f ? swipeLeftEvent.Get() : swipeUpEvent.Get();
    RaiseInMachine(*this, swipe);
}

void TouchGUIEvent::RestoreDefaults()
{
    gameObject = nullptr;
    fingerId = NoneOf<FsmInteger>();
    touchBegan = nullptr;
    touchMoved = nullptr;
    touchStationary = nullptr;
    touchEnded = nullptr;
    touchCanceled = nullptr;
    notTouching = nullptr;
    storeFingerId = nullptr;
    storeHitPoint = nullptr;
    normalizeHitPoint = FsmBool::FromBool(false);
    storeOffset = nullptr;
    offsetFrom = 1;
    normalizeOffset = FsmBool::FromBool(true);
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(TouchGUIEvent)

void TouchGUIEvent::Work()
{
    const scripting::Ref<scripting::Array<Touch>> touches = FrameTouches();
    if (!touches || touches->Length() == 0)
        return;
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    // The target is resolved on each run that has touches, and a missing object or one without a
    // GUIElement ends the run with no event and no stores.
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    const scripting::Ref<QuarnEngine::GUIElement> element = target->GetComponent<QuarnEngine::GUIElement>();
    if (!QuarnEngine::Object::OperatorBool(element))
        return;
    for (const Touch& touch : *touches)
    {
        if (!FingerAdmitted(fingerId, touch))
            continue;
        Vector3 point(touch.get_position().x, touch.get_position().y, 0.0f);
        // A miss is reported for each admitted touch, so one finger on the element and another
        // beside it produce both kinds of event in a run. Frames without touches return earlier
        // and do not raise notTouching.
        if (!QuarnEngine::GUIElement::INTERNAL_CALL_HitTest(element, point, nullptr))
        {
            RaiseInMachine(*this, notTouching.Get());
            continue;
        }
        // The start point is recorded only when a touch begins on the element, and offsetFrom 2
        // measures from it in later runs. There is one field for all admitted touches, so the
        // latest to begin sets it.
        if (touch.get_phase() == QuarnEngine::TouchPhase::Began)
            touchStartPos = point;
        Store(storeFingerId, touch.get_fingerId());
        if (normalizeHitPoint->ReadValue())
            Store(storeHitPoint, Vector3(point.x / static_cast<float>(QuarnEngine::Screen::get_width()),
                                         point.y / static_cast<float>(QuarnEngine::Screen::get_height()), 0.0f));
        else
            Store(storeHitPoint, point);
        // Needed because storeOffset is written directly below, and it avoids fetching the screen
        // rectangle when no offset is wanted.
        if (IsGiven(storeOffset.Get()))
        {
            const QuarnEngine::Rect rect = element->GetScreenRect(nullptr);
            Vector3 offset(0.0f, 0.0f, 0.0f);
            // Picks the origin of the offset: 0 is the rectangle's x and y corner, 1 its centre, 2
            // the touch's start point. For a rectangle at x = 100 with width 200, a point at x =
            // 250 gives 150 from the corner and 50 from the centre, or 0.75 and 0.25 once divided
            // by the width.
            switch (offsetFrom)
            {
                case 0: offset = Vector3(point.x - rect.x, point.y - rect.y, 0.0f); break;
                case 1: offset = point - Vector3(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f); break;
                case 2: offset = point - touchStartPos; break;
                default: break;
            }
            if (normalizeOffset->ReadValue())
            {
                offset.x /= rect.width;
                offset.y /= rect.height;
            }
            storeOffset->WriteValue(offset);
        }
        // Comes last so that the finger, hit point and offset are already stored when the event is
        // handled.
        RaiseInMachine(*this, PhaseEvent(touch.get_phase(), touchBegan.Get(), touchMoved.Get(), touchStationary.Get(), touchEnded.Get(),
                                         touchCanceled.Get()));
    }
}

void TouchObjectEvent::RestoreDefaults()
{
    gameObject = nullptr;
    pickDistance = FsmFloat::FromFloat(100.0f);
    fingerId = NoneOf<FsmInteger>();
    touchBegan = nullptr;
    touchMoved = nullptr;
    touchStationary = nullptr;
    touchEnded = nullptr;
    touchCanceled = nullptr;
    storeFingerId = nullptr;
    storeHitPoint = nullptr;
    storeHitNormal = nullptr;
}

void TouchObjectEvent::Tick()
{
    const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    // Checked before the touches, so a missing main camera writes the error and finishes the
    // action even in a frame without any touch.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(camera.Get())))
    {
        WriteError(kTouchObjectNoCameraText);
        MarkFinished();
        return;
    }
    const scripting::Ref<scripting::Array<Touch>> touches = FrameTouches();
    if (!touches || touches->Length() == 0)
        return;
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    const float distance = pickDistance->ReadValue();
    for (const Touch& touch : *touches)
    {
        if (!FingerAdmitted(fingerId, touch))
            continue;
        Vector3 screenPoint(touch.get_position().x, touch.get_position().y, 0.0f);
        const QuarnEngine::Ray ray = QuarnEngine::Camera::INTERNAL_CALL_ScreenPointToRay(camera, screenPoint);
        QuarnEngine::RaycastHit hit;
        // The return value is not used; whether something was hit is judged below from the
        // transform in hit.
        QuarnEngine::Physics::Raycast(ray, hit, distance, QuarnEngine::Physics::DefaultRaycastLayers);
        // Runs before the target test, so the instance's last raycast hit is replaced for each
        // admitted touch examined, including those that miss or strike another object.
        GetInstance()->SetLastRaycastHit(hit);
        const scripting::Ref<QuarnEngine::Transform> hitTransform = hit.get_transform();
        if (!QuarnEngine::Object::OperatorBool(hitTransform) ||
            !QuarnEngine::Object::SameNativeObject(hitTransform->get_gameObject().Get(), target.Get()))
            continue;
        Store(storeFingerId, touch.get_fingerId());
        Store(storeHitPoint, hit.point);
        Store(storeHitNormal, hit.normal);
        RaiseInMachine(*this, PhaseEvent(touch.get_phase(), touchBegan.Get(), touchMoved.Get(), touchStationary.Get(), touchEnded.Get(),
                                         touchCanceled.Get()));
        // Stops at the first touch that lands on the target, so a second finger on the same object
        // raises nothing in that tick.
        return;
    }
}
} // namespace Quarn::StateMachine::Actions

// The enum is registered under the same assembly and namespace as the actions, with its
// enumerators listed by name.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::MapProjection, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "MapProjection")
{
    using Quarn::StateMachine::Actions::MapProjection;
    c.Item("EquidistantCylindrical", MapProjection::EquidistantCylindrical);
    c.Item("Mercator", MapProjection::Mercator);
}

// Fills in the base class and the Device category shared by the registrations below, leaving the
// type, field list and tooltip to each line. It is undefined after the last one to keep the name
// local to this block.
#define DEVICE_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Device, tooltip)
DEVICE_ACTION(DeviceOrientationEvent, DEVICE_ORIENTATION_EVENT_FIELDS, "Sends an Event based on the Orientation of the mobile device.")
DEVICE_ACTION(DeviceShakeEvent, DEVICE_SHAKE_EVENT_FIELDS, "Sends an Event when the mobile device is shaken.")
DEVICE_ACTION(DeviceVibrate, DEVICE_VIBRATE_FIELDS, "Causes the device to vibrate for half a second.")
DEVICE_ACTION(GetDeviceAcceleration, GET_DEVICE_ACCELERATION_FIELDS,
              "Gets the last measured linear acceleration of a device and stores it in a Vector3 Variable.")
DEVICE_ACTION(GetIPhoneSettings, GET_IPHONE_SETTINGS_FIELDS, "Get various iPhone settings.")
DEVICE_ACTION(PlayFullScreenMovie, PLAY_FULL_SCREEN_MOVIE_FIELDS,
              "Plays a full-screen movie on a handheld device. Please consult the Quarn docs for Handheld.PlayFullScreenMovie for proper usage.")
DEVICE_ACTION(GetDeviceRoll, GET_DEVICE_ROLL_FIELDS,
              "Gets the rotation of the device around its z axis (into the screen). For example when you steer with the iPhone in a driving game.")
DEVICE_ACTION(StartLocationService, START_LOCATION_SERVICE_FIELDS,
              "Starts location service updates. Last location coordinates can be retrieved with GetLocationInfo.")
DEVICE_ACTION(StopLocationService, STOP_LOCATION_SERVICE_FIELDS, "Stops location service updates. This could be useful for saving battery life.")
DEVICE_ACTION(GetLocationInfo, GET_LOCATION_INFO_FIELDS, "Gets Location Info from a mobile device. NOTE: Use StartLocationService before trying to get location info.")
DEVICE_ACTION(ProjectLocationToMap, PROJECT_LOCATION_TO_MAP_FIELDS, "Projects the location found with Get Location Info to a 2d map using common projections.")
DEVICE_ACTION(GetTouchCount, GET_TOUCH_COUNT_FIELDS, "Gets the number of Touches.")
DEVICE_ACTION(GetTouchInfo, GET_TOUCH_INFO_FIELDS, "Gets info on a touch event.")
DEVICE_ACTION(TouchEvent, TOUCH_EVENT_FIELDS, "Sends events based on Touch Phases. Optionally filter by a fingerID.")
DEVICE_ACTION(SwipeGestureEvent, SWIPE_GESTURE_EVENT_FIELDS, "Sends an event when a swipe is detected.")
DEVICE_ACTION(TouchGUIEvent, TOUCH_GUI_EVENT_FIELDS, "Sends events when a GUI Texture or GUI Text is touched. Optionally filter by a fingerID.")
DEVICE_ACTION(TouchObjectEvent, TOUCH_OBJECT_EVENT_FIELDS, "Sends events when an object is touched. Optionally filter by a fingerID. NOTE: Uses the MainCamera!")
#undef DEVICE_ACTION
