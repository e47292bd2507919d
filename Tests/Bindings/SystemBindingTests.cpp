// System, device, keyboard, layer, asset-bundle request and unhandled-exception bindings called through the
// binding table.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/AssetBindings.h"
#include "Runtime/Bindings/SystemBindings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/AssetBundleCreateOperation.h"
#include "Runtime/Player/AsyncOperationHandles.h"
#include "Runtime/PlayerLifecycle/PlayerFailureStop.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
namespace sb = system_bindings;
namespace asb = asset_bindings;

class SystemTestHandle : public ScriptingHandleObject
{
};

TEST(SystemInfoBindings, RenderTextureFormatsAreCheckedThenReadFromTheCaps)
{
    EnsureBindingsTestEnvironment();
    auto supports = ResolvedBinding<sb::SystemSupportsRenderTextureFormat>(
        "QuarnEngine.SystemInfo::SupportsRenderTextureFormat(QuarnEngine.RenderTextureFormat)");
    auto imageEffects = ResolvedBinding<sb::SystemGetBool>("QuarnEngine.SystemInfo::get_supportsImageEffects()");
    auto shadows = ResolvedBinding<sb::SystemGetBool>("QuarnEngine.SystemInfo::get_supportsShadows()");
    auto memory = ResolvedBinding<sb::SystemGetInt>("QuarnEngine.SystemInfo::get_graphicsMemorySize()");
    GraphicsCaps& caps = GetGraphicsCaps();
    // caps is a reference to the process-wide object, so a full copy is kept and written back at
    // the end; other tests would otherwise see the changed values.
    const GraphicsCaps saved = caps;

    // 22 is the first value past the end, as 21 is accepted below. The check has to come before
    // the lookup, because the format indexes an array in the caps.
    for (int32_t format : {22, -1, 1000})
        ExpectThrowsWithMessage<System::ArgumentException>(
            [&] { supports(format); }, "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat",
            std::to_string(format).c_str());

    // Everything else is switched on first, so the three false results below can come only from
    // the missing render textures.
    caps.hasRenderTextures = false;
    caps.supportsRenderTextureFormat[0] = true;
    caps.imageEffectCount = 1;
    // Shadows need cube render textures, shadow maps and targets of any size besides render textures.
    caps.hasRenderToCubemap = true;
    caps.shadowMapsSupported = true;
    caps.npotRenderTextureSupport = 1;
    EXPECT_FALSE(supports(0)) << "no render textures at all";
    EXPECT_FALSE(imageEffects());
    EXPECT_FALSE(shadows());

    // Just this flag changes for the results that turn true. Format 21 is switched off to show
    // that the answer is read per format.
    caps.hasRenderTextures = true;
    caps.supportsRenderTextureFormat[21] = false;
    EXPECT_TRUE(supports(0));
    EXPECT_FALSE(supports(21));
    EXPECT_TRUE(imageEffects());
    EXPECT_TRUE(shadows());
    // Render textures alone are not enough: with a count of 0, image effects are reported as
    // unsupported.
    caps.imageEffectCount = 0;
    EXPECT_FALSE(imageEffects());
    caps.shadowMapsSupported = false;
    EXPECT_FALSE(shadows()) << "no shadow maps";

    // The float is cut, not rounded: 511.9 gives 511.
    caps.videoMemoryMB = 511.9f;
    EXPECT_EQ(memory(), 511);
    caps = saved;
}

TEST(LayerMaskBindings, LayersOutsideTheRangeAreReportedAndUnknownNamesGiveMinusOne)
{
    EnsureBindingsTestEnvironment();
    auto layerToName = ResolvedBinding<asb::LayerToNameFunction>("QuarnEngine.LayerMask::LayerToName(System.Int32)");
    auto nameToLayer = ResolvedBinding<asb::NameToLayerFunction>("QuarnEngine.LayerMask::NameToLayer(System.String)");
    auto* tags = static_cast<TagManager*>(ProduceObject(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The reset comes first, so it cannot remove the layer registered next.
    tags->ResetToBuiltIns();
    tags->RegisterLayer(9, "Enemies");
    // The layer bindings take just a number or a name, so they find the tag manager through this
    // slot.
    SetGlobalManager(kTagManagerSlot, tags);

    EXPECT_EQ(layerToName(9), "Enemies");
    EXPECT_EQ(nameToLayer("Enemies"), 9);
    EXPECT_EQ(nameToLayer("Nobody"), -1);
    // A null name is treated like an unknown one and does not raise.
    EXPECT_EQ(nameToLayer(nullptr), -1);
    // Valid layers run from 0 to 31, so these are the nearest values outside on both sides.
    for (int32_t layer : {32, -1})
    {
        // Made anew in each pass, so each layer must produce exactly one message of its own.
        BindingsLogCapture log;
        EXPECT_EQ(layerToName(layer), "");
        EXPECT_EQ(log.messages, std::vector<std::string>{"Layer index out of bounds"}) << layer;
    }
    // Cleared before the manager is destroyed, so the slot is not left pointing at it.
    SetGlobalManager(kTagManagerSlot, nullptr);
    DestroyObjectNow(tags);
}

namespace
{
// The shell's keyboard object as the bindings see it: what they asked of it.
struct RecordingKeyboard : OnScreenKeyboard
{
    // Opens the fake keyboard from the parameters. The strings are copied into members, with null
    // stored as empty, and textWasNull keeps those two cases apart. The keyboard counts as active
    // from here on, before show is called.
    void setKeyboardParams(const KeyboardParams& params) override
    {
        text = params.text != nullptr ? params.text : "";
        textWasNull = params.text == nullptr;
        placeholder = params.placeholder != nullptr ? params.placeholder : "";
        // This copies the string pointers too, not the characters, so tests read just the plain
        // values from last and take the strings from the members above.
        last = params;
        isActive = true;
        isDone = isCanceled = false;
    }
    void show() override { ++shows; }
    // Hiding ends the input as done, not canceled, which the checks after set_active(false) rely
    // on.
    void hide() override
    {
        ++hides;
        isActive = false;
        isDone = true;
    }
    void setText(const std::string& value) override { text = value; }
    std::string getText() const override { return text; }
    bool active() const override { return isActive; }
    bool done() const override { return isDone; }
    bool canceled() const override { return isCanceled; }
    void updateInputHidden() override { ++inputHiddenUpdates; }

    KeyboardParams last;
    std::string text;
    std::string placeholder;
    bool textWasNull = false;
    bool isActive = false;
    bool isDone = false;
    bool isCanceled = false;
    int shows = 0;
    int hides = 0;
    int inputHiddenUpdates = 0;
};
// The provider lambda captures nothing and reaches the test's keyboard through this pointer. The
// keyboard is a local of that test, so the pointer is set to null again at the end.
RecordingKeyboard* g_RecordingKeyboard = nullptr;
}

TEST(KeyboardBindings, TheKeyboardOpensOnTheNextFrameFromTheArgumentsAndADestroyedRequestReadsNothing)
{
    EnsureBindingsTestEnvironment();
    // Requests are process-wide, so any left by an earlier test are dropped first.
    ResetKeyboardRequests();
    RecordingKeyboard keyboard;
    g_RecordingKeyboard = &keyboard;
    const OnScreenKeyboardProvider previous = GetOnScreenKeyboardProvider();
    SetOnScreenKeyboardProvider([](bool) -> OnScreenKeyboard* { return g_RecordingKeyboard; });
    auto construct = ResolvedBinding<sb::KeyboardConstruct>(
        "QuarnEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(QuarnEngine."
        "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
    auto destroy = ResolvedBinding<sb::KeyboardAction>("QuarnEngine.TouchScreenKeyboard::Destroy()");
    auto getText = ResolvedBinding<sb::KeyboardGetText>("QuarnEngine.TouchScreenKeyboard::get_text()");
    auto setText = ResolvedBinding<sb::KeyboardSetText>("QuarnEngine.TouchScreenKeyboard::set_text(System.String)");
    auto setHideInput = ResolvedBinding<sb::KeyboardSetHideInput>("QuarnEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
    auto active = ResolvedBinding<sb::KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_active()");
    auto setActive = ResolvedBinding<sb::KeyboardSetBool>("QuarnEngine.TouchScreenKeyboard::set_active(System.Boolean)");
    auto done = ResolvedBinding<sb::KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_done()");
    auto canceled = ResolvedBinding<sb::KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_wasCanceled()");

    auto self = scripting::MakeRef<SystemTestHandle>();
    // Going by the expectations below, the values stand for type 7, autocorrection on, multiline
    // off, secure on and alert off.
    const sb::KeyboardConstructorArguments arguments{7, 1, 0, 1, 0};
    construct(self.Get(), &arguments, "hello", "Your name");
    EXPECT_EQ(keyboard.last.keyboardType, 7);
    EXPECT_EQ(keyboard.last.autocorrectionType, 0) << "autocorrection on is the platform default";
    EXPECT_EQ(keyboard.last.keyboardAppearance, 0);
    EXPECT_FALSE(keyboard.last.multiline);
    EXPECT_TRUE(keyboard.last.secure);
    EXPECT_EQ(keyboard.placeholder, "Your name");
    ASSERT_NE(self->handlePtr, nullptr);
    // The request's record holds its own placeholder, apart from the one passed on to the
    // keyboard.
    EXPECT_EQ(static_cast<sb::KeyboardRequestRecord*>(self->handlePtr)->placeholder, "Your name");
    EXPECT_EQ(getText(self.Get()), "hello");
    EXPECT_TRUE(active(self.Get()));
    // Shown on the next frame, once.
    EXPECT_EQ(keyboard.shows, 0);
    EXPECT_TRUE(IsKeyboardShowPending());
    // The first call uses up the pending request, so the second finds nothing to show and the
    // count stays 1.
    ShowPendingKeyboard();
    ShowPendingKeyboard();
    EXPECT_EQ(keyboard.shows, 1);

    setText(self.Get(), "Ada");
    EXPECT_EQ(keyboard.text, "Ada");
    setHideInput(true);
    EXPECT_TRUE(GetRequestedKeyboardInputHidden());
    EXPECT_EQ(keyboard.inputHiddenUpdates, 1) << "applied at once while the keyboard is active";
    setActive(self.Get(), false);
    EXPECT_EQ(keyboard.hides, 1);
    EXPECT_TRUE(done(self.Get()));
    EXPECT_FALSE(canceled(self.Get()));
    setHideInput(false);
    EXPECT_EQ(keyboard.inputHiddenUpdates, 1) << "an inactive keyboard takes the flag when it is next placed";
    // Taking the change also clears it, so the second call returns false.
    EXPECT_TRUE(TakeKeyboardInputHiddenChange());
    EXPECT_FALSE(TakeKeyboardInputHiddenChange());

    // A null text reaches the keyboard as null (it reads it as empty); the alert flag picks the alert look.
    const sb::KeyboardConstructorArguments alert{4, 0, 1, 0, 1};
    construct(self.Get(), &alert, nullptr, nullptr);
    EXPECT_TRUE(keyboard.textWasNull);
    // The flag is inverted on its way: 0 in the arguments becomes 1 here, while 1 became 0 in the
    // first request.
    EXPECT_EQ(keyboard.last.autocorrectionType, 1);
    EXPECT_EQ(keyboard.last.keyboardAppearance, 1);
    EXPECT_TRUE(keyboard.last.multiline);

    destroy(self.Get());
    EXPECT_EQ(self->handlePtr, nullptr);
    // The first destroy cleared handlePtr, so this one finds no record and must simply return.
    destroy(self.Get());
    // Zeroed so that the show count checked after the loop covers just the calls made there.
    keyboard.shows = keyboard.hides = 0;
    // Covers a receiver whose record is gone and a null receiver. The casts give both list
    // elements the same type, which the braced list needs.
    for (scripting::ScriptObject* receiver : {static_cast<scripting::ScriptObject*>(self.Get()), static_cast<scripting::ScriptObject*>(nullptr)})
    {
        EXPECT_EQ(getText(receiver), "");
        EXPECT_FALSE(active(receiver));
        EXPECT_FALSE(done(receiver));
        EXPECT_FALSE(canceled(receiver));
        setText(receiver, "ignored");
        setActive(receiver, true);
    }
    // The text is still empty from the request made with a null text, so "ignored" never reached
    // the keyboard.
    EXPECT_EQ(keyboard.text, "");
    EXPECT_EQ(keyboard.shows, 0) << "a request without its record does not open the keyboard";

    SetOnScreenKeyboardProvider(previous);
    ResetKeyboardRequests();
    g_RecordingKeyboard = nullptr;
}

TEST(KeyboardBindings, WithoutTheShellsKeyboardNothingOpensAndThatIsReported)
{
    EnsureBindingsTestEnvironment();
    const OnScreenKeyboardProvider previous = GetOnScreenKeyboardProvider();
    SetOnScreenKeyboardProvider(nullptr);
    ResetKeyboardRequests();
    // The capture starts after the reset, so it holds just what the calls below report.
    BindingsLogCapture log;
    ConfigureKeyboard(0, true, false, false, false, "x", "");
    EXPECT_EQ(GetKeyboardText(), "");
    ShowKeyboard();
    EXPECT_FALSE(IsKeyboardActive());
    // Four keyboard calls were made, but the missing keyboard is reported once, not once per call.
    EXPECT_EQ(log.messages, std::vector<std::string>{"The on-screen keyboard is not available: the shell has not installed it"});
    SetOnScreenKeyboardProvider(previous);
    ResetKeyboardRequests();
}

std::vector<float> g_MovieColor;
// The four floats are copied during the call, so the test does not depend on how long the caller's
// array lives.
void RecordMovie(const char*, const float color[4], int, int) { g_MovieColor.assign(color, color + 4); }

TEST(HandheldBindings, TheMovieColourIsPackedToEightBitChannels)
{
    EnsureBindingsTestEnvironment();
    auto play = ResolvedBinding<sb::HandheldPlayMovie>(
        "QuarnEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie(System.String,QuarnEngine.Color&,QuarnEngine."
        "FullScreenMovieControlMode,QuarnEngine.FullScreenMovieScalingMode)");
    SetFullScreenMoviePlayer(&RecordMovie);
    // Channels are clamped to 0..1 and then rounded to eight bits. 0.5 * 255 = 127.5 becomes 128
    // and comes back as 128/255; -2 becomes 0 and 3 becomes 1.
    const ColorRGBAf color(1.0f, 0.5f, -2.0f, 3.0f);
    EXPECT_TRUE(play("intro.mp4", &color, 0, 1));
    // Removed straight after the call, so later code does not reach the recording function.
    SetFullScreenMoviePlayer(nullptr);
    EXPECT_EQ(g_MovieColor, (std::vector<float>{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
}

TEST(AssetBundleRequestBindings, TheBundleIsNullUntilProducedAndChecksCanBeTurnedOff)
{
    EnsureBindingsTestEnvironment();
    auto getBundle = ResolvedBinding<asb::CreateRequestGetBundle>("QuarnEngine.AssetBundleCreateRequest::get_assetBundle()");
    auto disable = ResolvedBinding<asb::CreateRequestAction>("QuarnEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");

    // Neither a handle without an operation nor a null receiver raises here; both read as no
    // bundle.
    EXPECT_EQ(getBundle(scripting::MakeRef<SystemTestHandle>().Get()), nullptr);
    EXPECT_EQ(getBundle(nullptr), nullptr);

    auto* operation = new AssetBundleCreateOperation;
    // Without this reference, releasing the handle below could destroy the operation before its
    // count is read.
    operation->Retain(); // the test's own reference
    scripting::Ref<scripting::ScriptObject> request = WrapAsyncOperation(operation, scripting::ClassOf<SystemTestHandle>());
    ASSERT_TRUE(request);
    // The operation exists but has not produced a bundle, which also reads as null.
    EXPECT_EQ(getBundle(request.Get()), nullptr);
    EXPECT_TRUE(operation->GetCompatibilityChecks());
    disable(request.Get());
    EXPECT_FALSE(operation->GetCompatibilityChecks());
    ReleaseAsyncOperationHandle(request.Get());
    // The handle has given up its share, so the test's reference is the one left, and the Release
    // below ends it.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}

// The main thread's game ends, as a failure: the shell ends that run with status 1, not as a quit.
TEST(UnhandledExceptionBindings, OnlyTheMainThreadAsksToQuit)
{
    EnsureBindingsTestEnvironment();
    // The stop flag is process-wide, so it is cleared before the test and again after it.
    ClearPlayerFailureStop();
    auto handler = ResolvedBinding<asb::UnhandledExceptionAction>("QuarnEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()");
    auto* input = static_cast<InputManager*>(ProduceObject(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kInputManagerSlot, input);

    // The worker goes first: once the main thread has called the handler, both flags are set and
    // could no longer show that the worker left them alone. Joining makes sure the handler has
    // finished before they are read.
    std::thread worker([&] { handler(); });
    worker.join();
    EXPECT_FALSE(input->ShouldQuit());
    EXPECT_FALSE(IsPlayerFailureStopRequested());
    handler();
    EXPECT_TRUE(input->ShouldQuit());
    EXPECT_TRUE(IsPlayerFailureStopRequested());
    ClearPlayerFailureStop();

    // The slot is emptied first, so nothing can reach the input manager once it is destroyed.
    SetGlobalManager(kInputManagerSlot, nullptr);
    DestroyObjectNow(input);
}
} // namespace

// The class sits in an unnamed namespace but is still visible here, in the same source file.
// ClassOf<SystemTestHandle> in the bundle test needs this registration.
SCRIPT_REGISTER_CLASS(SystemTestHandle, "QuarnEngine.Tests.dll", "QuarnEngine.Tests", "SystemTestHandle") {}
