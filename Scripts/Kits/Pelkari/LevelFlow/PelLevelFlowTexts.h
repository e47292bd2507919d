/*
 * Gathers the level flow's strings as constants shared by the code that stores, logs or raises
 * them. Messages around a value are cut into Before, Middle and After pieces that already hold the
 * quotes, brackets and spaces, so joining them with the values needs nothing added; a message
 * ending in a space takes its value at the end. The constants are plain char pointers: == compares
 * addresses, not text, and + needs a std::string on one side.
 */
#pragma once
// The fixed texts of the level flow: preference keys and names kept in stored data (changing one
// loses what earlier runs stored), and the messages it logs or raises.
namespace PelLevelManager::PelLevelFlowTexts
{
// ---- Stored names ----
// The profile that always exists; no space in it.
inline constexpr const char* kDefaultProfile = "Default";
// This key is the beginning of the next one, which differs by a final "s"; a search by prefix
// would match both.
inline constexpr const char* kProfileKey = "PelLevelManager.Profile";
inline constexpr const char* kProfileListKey = "PelLevelManager.Profiles";
// The suffixes start with a dot, which keeps them apart from the text put before them: "Default"
// with this one gives "Default.PelProfileData".
inline constexpr const char* kDataKeySuffix = ".PelProfileData";
inline constexpr const char* kRecentLevelKeySuffix = ".PelRecentLevel";
// The name of the profile-wide set in the stored text; no level may be named so.
inline constexpr const char* kProfileSetName = "@profile";
inline constexpr const char* kCompletedProperty = "completed";
// PelLevelConfiguration::InitLockedProperties fills this property from a level's lockedByDefault
// where the profile has no value yet.
inline constexpr const char* kLockedProperty = "locked";
// What format versions 1 and 2 called the locked flag.
inline constexpr const char* kLegacyLockedName = "isLocked";
// Escaping of names in the stored text: the mark first, then spaces. Unescaping reverses the order.
inline constexpr const char* kEscapeMark = "%";
// The order matters for a name such as "a%20b". It is escaped to "a%2520b"; undoing "%20" first
// finds nothing, and undoing "%25" then gives "a%20b" back. Undoing "%25" first would produce a
// new "%20", and the name would end as "a b".
inline constexpr const char* kEscapedMark = "%25";
// Both escapes are the percent codes known from URLs: 25 and 20 are the hexadecimal ASCII codes of
// the percent sign and the space. The name "50% off" becomes "50%25%20off".
inline constexpr const char* kEscapedSpace = "%20";
// The two-character type tags of the value tokens: Boolean, Integer, Float, String.
inline constexpr const char* kTypeTags[4] = {"b:", "i:", "f:", "s:"};
// Where the profile backend's configuration asset sits in the resources.
inline constexpr const char* kBackendConfigResource = "PelProfileBackendConfig";
// The assembly a configured backend class is looked for in first.
inline constexpr const char* kGameScriptAssembly = "Quarn.Game";
// Spelled like kDefaultProfile and kDefaultGroupName but a constant of its own, so a change to one
// of the three does not reach the others.
inline constexpr const char* kDefaultBackendName = "Default";
// Names of new levels and groups, and of the implicit default group.
inline constexpr const char* kNewLevelName = "New Level";
// The field default of a group's name, as kNewLevelName is of a level's. Two levels of a
// configuration left with their default share a name, which PelConfigurationLevel::IsValid
// rejects.
inline constexpr const char* kNewGroupName = "New Group";
inline constexpr const char* kDefaultGroupName = "Default";
// The configurations are looked for in every resource.
inline constexpr const char* kConfigurationResourcePath = "";
// The name of the object whose presence tells the unlocked searches that a level screen is up.
inline constexpr const char* kLayoutMarkerObject = "Level Layout";
// The default method names of the layouts' focus messages.
inline constexpr const char* kFocusMessageName = "OnLevelIconFocused";
inline constexpr const char* kDefocusMessageName = "OnLevelIconDefocused";

// ---- Configuration ----
inline constexpr const char* kGroupWithoutConfiguration = "A level group needs the configuration it belongs to";
inline constexpr const char* kGroupOfOtherConfiguration = "The group is not part of the level's configuration: ";
// A whole sentence with nothing to append, unlike the group message before it, which ends ready
// for a value.
inline constexpr const char* kExtensionNotInConfiguration = "The extension is not part of the level's configuration";
inline constexpr const char* kNoSuchReferenceLevel = "There is no level named ";
// PelLevelConfiguration::GetActive warns when no configuration is active, while FindActive is the
// variant without a warning. The level API has its own wording, kNoConfiguration, so the log tells
// the two apart.
inline constexpr const char* kNoActiveConfiguration = "No level configuration is active";
// For a configuration called Main the two pieces read: Several level configurations are active;
// "Main" stays active and the others are deactivated. This goes with the rule that one
// configuration is active at a time.
inline constexpr const char* kKeptActiveBefore = "Several level configurations are active; \"";
inline constexpr const char* kKeptActiveAfter = "\" stays active and the others are deactivated";
// The name meant is kProfileSetName. A level called "@profile" would share its set name in the
// stored text with the profile-wide properties.
inline constexpr const char* kReservedLevelNameBefore = "The level name \"";
inline constexpr const char* kReservedLevelNameAfter = "\" is reserved for the profile's own properties; the profile keeps nothing for that level";

// ---- Level API ----
inline constexpr const char* kNoConfiguration = "The level flow has no active level configuration";
// No quotes and no colon here: the name follows the space directly, as in: No level of the active
// configuration is named Cave.
inline constexpr const char* kLevelNotConfigured = "No level of the active configuration is named ";
inline constexpr const char* kCheckLevelBefore = "The level \"";
inline constexpr const char* kCheckLevelAfter = "\" does not exist in the active configuration";
// Levels may share a scene, so a scene name alone need not settle which level is running;
// PelLevelConfiguration::FindFirstForScene has its several flag for this case.
inline constexpr const char* kSeveralLevelsBefore = "Several levels use the loaded scene; \"";
inline constexpr const char* kSeveralLevelsAfter = "\" is taken as the current level";
// A loaded scene need not belong to a level. For a scene Menu the pieces read: The loaded scene
// "Menu" is not the scene of any configured level.
inline constexpr const char* kSceneWithoutLevelBefore = "The loaded scene \"";
inline constexpr const char* kSceneWithoutLevelAfter = "\" is not the scene of any configured level";
// The searches for a neighbour do not wrap around, so the last level by order has no next one, and
// the first has no previous one.
inline constexpr const char* kNoNextLevel = "There is no next level to load";
// This can hold although a next level exists: when a Level is followed by nothing but an Extra,
// the search finds a next level without a type filter and none for the type Level.
inline constexpr const char* kNoNextLevelOfType = "There is no next level of the type to load";
inline constexpr const char* kNoPreviousLevel = "There is no previous level to load";
inline constexpr const char* kNoPreviousLevelOfType = "There is no previous level of the type to load";
inline constexpr const char* kNoGroupForFirst = "There is no level group named ";
inline constexpr const char* kNoGroupForSearch = "The level search names no existing group: ";
inline constexpr const char* kNoFirstLevel = "The configuration has no level to load first";
// The background variants have their own wording, so the log shows which kind of load found
// nothing.
inline constexpr const char* kNoFirstLevelAsync = "The configuration has no level to load first in the background";
// Ends in a space for the type to follow, unlike its neighbours, which are complete.
inline constexpr const char* kNoFirstLevelOfType = "The configuration has no level of the type ";
inline constexpr const char* kNoFirstLevelInGroup = "The group has no level to load first";
inline constexpr const char* kNoFirstLevelInGroupAsync = "The group has no level to load first in the background";
inline constexpr const char* kNoFirstLevelOfTypeInGroup = "The group has no level of the type to load first";
inline constexpr const char* kNoFirstLevelOfTypeInGroupAsync = "The group has no level of the type to load first in the background";
// The wording for asking whether the extension can go on; the next one is for the attempt to go
// on, and says that nothing was loaded.
inline constexpr const char* kNotInExtensionCanContinue = "The current level runs in no extension; there is nothing to continue";
inline constexpr const char* kNotInExtensionContinue = "The current level runs in no extension; nothing is loaded";
inline constexpr const char* kLayoutNotReady = "The level screen's layout is not ready yet; the unlocked search reads the profile only";

// ---- Extensions ----
inline constexpr const char* kExtensionAtEnd = "The extension has no further scene to continue with";
// PelLevelExtension::LoadAsync logs this with level 1, a warning, and returns null;
// kExtensionAtEnd goes out with level 2, an error.
inline constexpr const char* kExtensionWhileLoading = "A level is loading already; the extension does not start";

// ---- Profiles ----
inline constexpr const char* kBackendNotFoundBefore = "The profile backend class \"";
inline constexpr const char* kBackendNotFoundAfter = "\" was not found; the player preferences keep the profiles";
// Takes two values, the backend and the reason: Before opens the quote, Middle closes it and opens
// the bracket, After closes the bracket. With Cloud and "no connection" it reads: The profile
// backend "Cloud" could not be set up (no connection); the player preferences keep the profiles.
inline constexpr const char* kBackendFailedBefore = "The profile backend \"";
inline constexpr const char* kBackendFailedMiddle = "\" could not be set up (";
inline constexpr const char* kBackendFailedAfter = "); the player preferences keep the profiles";
inline constexpr const char* kNotABackend = "The named class does not implement PelProfileBackend";
inline constexpr const char* kUnsupportedPropertyType = "A profile backend member has a type the configuration cannot set: ";
inline constexpr const char* kMissingOperationArgument = "The profile backend configuration holds no value for a parameter of the operation";
inline constexpr const char* kNonTextOperationParameter = "The operation takes a parameter that is not a text";
inline constexpr const char* kMismatchedOperationNames = "The operation's parameter names do not match its parameters";
// A backend that is in place stays. This text is for the player preferences holding that place,
// the next one for a backend set earlier.
inline constexpr const char* kBackendKeptError = "The profile backend is the player preferences already; the new backend is not used";
inline constexpr const char* kBackendKeptWarning = "A profile backend is set already; the new backend is not used";
// Goes with the rule that the profile kDefaultProfile always exists.
inline constexpr const char* kUnregisterDefault = "The default profile cannot be unregistered";
inline constexpr const char* kUnregisterUnknownBefore = "The profile \"";
inline constexpr const char* kUnregisterUnknownAfter = "\" is not registered";
// Names both conditions of a rename: the old name must have data, and the new name must have none,
// so existing data is not overwritten.
inline constexpr const char* kRenameRefused = "The level's profile data cannot be renamed: the old name has none or the new name has some";
// Takes three values: the key, the reason and the line itself. With the reason kNoValue the middle
// part reads: holds a line that does not read (a property name has no value); the line is kept as
// it is. The line comes last, so its length and content cannot blur the rest of the message.
inline constexpr const char* kBadLineBefore = "The profile data under \"";
inline constexpr const char* kBadLineMiddle = "\" holds a line that does not read (";
inline constexpr const char* kBadLineAfter = "); the line is kept as it is: ";

// ---- Stored form ----
inline constexpr const char* kWrongTypeRead = "The property is stored with another type: ";
inline constexpr const char* kUnknownTypeTag = "Unknown property type tag: ";
// The first value is the version found, the second the version expected, and the bracket is closed
// by After. Here the line is skipped, whereas the kOtherVersion message is for data that is still
// read, as if it had another version.
inline constexpr const char* kOldVersionBefore = "Profile data of format version ";
inline constexpr const char* kOldVersionMiddle = " cannot be read (expected ";
inline constexpr const char* kOldVersionAfter = "); the line is skipped";
inline constexpr const char* kOtherVersionBefore = "Reading profile data of format version ";
inline constexpr const char* kOtherVersionMiddle = " is read as version ";
// This and the reasons down to kBadUtf8 start in lower case and have no full stop, so they fit
// inside the brackets between kBadLineMiddle and kBadLineAfter.
inline constexpr const char* kBadVersion = "the format version is no number";
inline constexpr const char* kNoSetName = "the line has no set name";
inline constexpr const char* kNoValue = "a property name has no value";
inline constexpr const char* kRepeatedProperty = "a property name is repeated: ";
inline constexpr const char* kRepeatedSet = "the set name is repeated: ";
inline constexpr const char* kBadBase64 = "a text value is no Base64";
// A separate failure from bad Base64, because text can pass the first step and fail the second:
// "/w==" is proper Base64 for the single byte 0xFF, which never occurs in UTF-8.
inline constexpr const char* kBadUtf8 = "a text value is no UTF-8";
// This and the next two are worded like the .NET messages for failed Boolean and Int32 parsing,
// hence the capital and the full stop.
inline constexpr const char* kBadBoolean = "String was not recognized as a valid Boolean.";
inline constexpr const char* kBadNumber = "Input string was not in a correct format.";
// Separate from kBadNumber: 2147483648 is a well-formed number but one above the largest Int32.
inline constexpr const char* kNumberOverflow = "Value was either too large or too small for an Int32.";

// ---- Layouts ----
inline constexpr const char* kNoLayoutConfiguration = "The level layout has no level configuration to show";
inline constexpr const char* kLayoutOwnConfiguration = "The level layout shows its own configuration, not the active one";
inline constexpr const char* kActiveConfigurationUnusable = "The active level configuration cannot serve the level layout";
inline constexpr const char* kActiveConfigurationNotAsked = "The level layout is not set to use the active configuration";
inline constexpr const char* kLayoutWithoutPanel = "The level layout has no GUI panel above it; it follows no focus changes";
inline constexpr const char* kNoAudioListener = "The level layout plays icon sounds but the scene has no audio listener";
// Playable means the type PelLevelType::Level; Other and Extra levels exist in a configuration but
// count as no playable level.
inline constexpr const char* kLookAtNonLevelBefore = "The level \"";
inline constexpr const char* kLookAtNonLevelAfter = "\" is no playable level; the layout does not show it";
inline constexpr const char* kNoPlayableBeforeLast = "No playable level comes before the last played one";
inline constexpr const char* kNoIconForLevel = "The level layout has no icon for the level ";
inline constexpr const char* kNoSuchLevelToShow = "The level configuration has no level named ";
// An enum with a fixed underlying type can hold a number that none of its names has, for instance
// when it is read from data. The "Unknown ..." messages end in a colon and a space so that this
// number can follow.
inline constexpr const char* kBadStartPosition = "Unknown start position of the level layout: ";
inline constexpr const char* kBadTwoStepActivation = "Unknown two-step activation of the level layout: ";
inline constexpr const char* kBadActivationAction = "Unknown activation action of the level layout: ";
inline constexpr const char* kBadBackButtonAction = "Unknown back button action of the level layout: ";
inline constexpr const char* kBadNumberingStyle = "Unknown numbering style of the level layout: ";
inline constexpr const char* kNoActivationReceiver = "The level layout sends an activation message but has no receiver";
// Sending needs both a receiver and a method name; each has its own text, so the log names the
// setting that is empty.
inline constexpr const char* kNoActivationMethod = "The level layout sends an activation message but names no method";
inline constexpr const char* kCannotFocus = "The icon cannot take the focus: ";
inline constexpr const char* kSeveralLayouts = "The scene has more than one level layout; the first is used";
inline constexpr const char* kNoLayout = "The scene has no level layout";

// ---- Paged grid, page indicator, map ----
inline constexpr const char* kGridLimitBefore = "The level grid's ";
// The message takes three values: the setting, its number and the number used instead. For a
// setting "rows" it could read: The level grid's rows of 0 is out of range; it is built with 1.
inline constexpr const char* kGridLimitMiddle = " of ";
inline constexpr const char* kGridLimitAfter = " is out of range; it is built with ";
inline constexpr const char* kGridWithoutRoot = "The level grid has no GUI root above it; pages are pageOffset apart";
inline constexpr const char* kBadPagingMode = "Unknown paging mode of the level grid: ";
inline constexpr const char* kPageOutside = "The level grid has no page ";
inline constexpr const char* kMapIconWithoutName = "The map layout looks for an icon without a level name";
inline constexpr const char* kMapNoIconBefore = "The map layout has no icon for the level \"";
// Just the closing quote: the name ends the message.
inline constexpr const char* kMapNoIconAfter = "\"";
inline constexpr const char* kMapReplaceWhilePlaying = "Icons are replaced from the template only while editing";
inline constexpr const char* kMapWithoutTemplate = "The map layout has no icon template; the changed configuration builds no icons";

// ---- Property animations ----
inline constexpr const char* kAnimQueuedTwice = "The animation is queued behind another while it has a follower queued itself: ";
inline constexpr const char* kAnimBadWrapMode = "Unknown wrap mode of the animation: ";
inline constexpr const char* kAnimBadValueType = "Unknown value type of the animation: ";
inline constexpr const char* kTriggerNoAnimation = "The object has no animation named ";
inline constexpr const char* kTriggerWithoutSprite = "The animation trigger's object has no sprite; it reacts to nothing";
inline constexpr const char* kIconAnimBadSource = "Unknown value source of the icon animation modifier: ";
inline constexpr const char* kIconAnimBadOperation = "Unknown operation of the icon animation modifier: ";
inline constexpr const char* kIconAnimBadIconValue = "Unknown icon value of the icon animation modifier: ";
inline constexpr const char* kIconAnimBadApplyMode = "Unknown apply mode of the icon animation trigger: ";
// The value left unchanged follows at the end: for 5 the message closes with "the value stays 5".
inline constexpr const char* kIconAnimDivideByZero = "The icon animation modifier divides by 0; the value stays ";
// Moving a focus makes sense where focusing an icon and activating it are two steps; with one step
// there is no focus for the keys to move.
inline constexpr const char* kInputNeverTwoStep = "The layout activates its icons in one step; the keys cannot move a focus: the input control is switched off";
inline constexpr const char* kInputHandheldOnly =
    "The layout activates in two steps only on handheld devices; the input control is switched off (set onlyOnHandheld to use it there)";
inline constexpr const char* kInputBadMode = "Unknown input mode of the layout input control: ";
inline constexpr const char* kInputBadFocusMode = "Unknown focus mode of the layout input control: ";
inline constexpr const char* kRandomNothing = "The random activator has no entries; nothing is activated";
// One of three different dead ends of a random pick: no entries at all, an entry without an
// object, and an object that is active already.
inline constexpr const char* kRandomNoObject = "The random activator's chosen entry has no object";
inline constexpr const char* kRandomAlreadyActive = "The random activator's chosen object is already active: ";
// Test mode stands in for a missing extension, so it needs a level to work with; the next two
// texts cover a test level without a name and one the configuration does not have.
inline constexpr const char* kLoaderTestMode = "The scene loader runs outside an extension: test mode";
inline constexpr const char* kLoaderNoTestLevel = "The scene loader in test mode has no test level name";
inline constexpr const char* kLoaderNoSuchTestLevel = "The scene loader's test level is not in the configuration: ";
inline constexpr const char* kLoaderNextLevel = "The scene loader has no extension scene to continue with; it loads the next level";
inline constexpr const char* kLoaderBarIncomplete = "The loading bar has no scene loader or no sprite; it shows fill 0";
// The loading screen. Besides a sprite's fill, its bar may be a component of one of these types (full
// script class names: the bar kit's bar, or a game's own bar class) with a float property of this name.
inline constexpr const char* kBarTypeNames[2] = {"Quarn.Kits.Bars.VitraneBar", "PelLevelManager.PelProgressBar"};
inline constexpr const char* kBarProperty = "Fraction";
inline constexpr const char* kScreenTestMode = "The loading screen runs in test mode: the load is simulated";
// Differs from the scene loader, which turns to test mode outside an extension: the loading screen
// stays idle there.
inline constexpr const char* kScreenNotInExtension = "The loading screen's scene is not part of an extension; the screen stays idle";
inline constexpr const char* kScreenCannotContinue = "The loading screen cannot continue the extension; nothing is loaded";
// A running extension takes precedence over the test mode, so a test setting left on does not
// replace the real load with a simulated one.
inline constexpr const char* kScreenTestModeOff = "The loading screen runs in an extension: test mode is switched off";
inline constexpr const char* kScreenProgressOutsideTest = "The loading screen's progress can be set in test mode only";
// Missing bars are no reason to stop: this one reads as empty, and the scene loader's, in
// kLoaderBarIncomplete, shows fill 0.
inline constexpr const char* kScreenUnusableBar = "The loading screen's progress bar object has neither a sprite nor a bar component; it reads as empty";
inline constexpr const char* kScreenBadLoadingMode = "Unknown loading mode of the loading screen: ";
inline constexpr const char* kScreenBadWhenLoaded = "Unknown finishing mode of the loading screen: ";
inline constexpr const char* kScreenBadState = "Unknown state of the loading screen: ";
inline constexpr const char* kAnimTintWithoutSprite = "The tint animation's object has no sprite; it animates nothing";

// ---- Icons and their decorations ----
inline constexpr const char* kNoSuchPropertyBefore = "The icon has no property named \"";
// Just the closing quote, as in kMapNoIconAfter: The icon has no property named "stars".
inline constexpr const char* kNoSuchPropertyAfter = "\"";
inline constexpr const char* kIconWithoutScene = "The icon has neither a configured level nor a scene to load";
inline constexpr const char* kIconWithoutLayout = "The icon has no level layout above it";
// The level number has no stored counterpart, unlike properties such as kCompletedProperty and
// kLockedProperty, which are kept in the profile.
inline constexpr const char* kNumberPropertyNotStored = "The level number property is shown only, never stored";
inline constexpr const char* kUnknownPropertyKind = "Unknown icon property kind: ";
inline constexpr const char* kDecorationWithoutIcon = "The icon decoration has no level icon above it";
inline constexpr const char* kDecorationWithoutSprite = "The icon decoration has no sprite on its object";
// The level goes between the pieces; for 12 they read: The icon texture list has no texture for
// level 12; the icon keeps its texture.
inline constexpr const char* kNoTextureBefore = "The icon texture list has no texture for level ";
inline constexpr const char* kNoTextureAfter = "; the icon keeps its texture";
// Source, comparison and action of a condition each have their own text, so the log shows which of
// the three holds the unknown value.
inline constexpr const char* kBadConditionSource = "Unknown icon condition source: ";
inline constexpr const char* kBadConditionComparison = "Unknown icon condition comparison: ";
inline constexpr const char* kBadConditionAction = "Unknown icon condition action: ";
} // namespace PelLevelManager::PelLevelFlowTexts
