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
    const GraphicsCaps saved = caps;

    for (int32_t format : {22, -1, 1000})
        ExpectThrowsWithMessage<System::ArgumentException>(
            [&] { supports(format); }, "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat",
            std::to_string(format).c_str());

    caps.hasRenderTextures = false;
    caps.supportsRenderTextureFormat[0] = true;
    caps.imageEffectCount = 1;
    caps.hasShadows = true;
    EXPECT_FALSE(supports(0)) << "no render textures at all";
    EXPECT_FALSE(imageEffects());
    EXPECT_FALSE(shadows());

    caps.hasRenderTextures = true;
    caps.supportsRenderTextureFormat[21] = false;
    EXPECT_TRUE(supports(0));
    EXPECT_FALSE(supports(21));
    EXPECT_TRUE(imageEffects());
    EXPECT_TRUE(shadows());
    caps.imageEffectCount = 0;
    EXPECT_FALSE(imageEffects());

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
    tags->ResetToBuiltIns();
    tags->RegisterLayer(9, "Enemies");
    SetGlobalManager(kTagManagerSlot, tags);

    EXPECT_EQ(layerToName(9), "Enemies");
    EXPECT_EQ(nameToLayer("Enemies"), 9);
    EXPECT_EQ(nameToLayer("Nobody"), -1);
    EXPECT_EQ(nameToLayer(nullptr), -1);
    for (int32_t layer : {32, -1})
    {
        BindingsLogCapture log;
        EXPECT_EQ(layerToName(layer), "");
        EXPECT_EQ(log.messages, std::vector<std::string>{"Layer index out of bounds"}) << layer;
    }
    SetGlobalManager(kTagManagerSlot, nullptr);
    DestroyObjectNow(tags);
}

TEST(KeyboardBindings, TheKeyboardOpensFromTheArgumentsAndAFinishedOrDestroyedRequestReadsNothing)
{
    EnsureBindingsTestEnvironment();
    ResetKeyboard();
    auto construct = ResolvedBinding<sb::KeyboardConstruct>(
        "QuarnEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(QuarnEngine."
        "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
    auto destroy = ResolvedBinding<sb::KeyboardAction>("QuarnEngine.TouchScreenKeyboard::Destroy()");
    auto getText = ResolvedBinding<sb::KeyboardGetText>("QuarnEngine.TouchScreenKeyboard::get_text()");
    auto setText = ResolvedBinding<sb::KeyboardSetText>("QuarnEngine.TouchScreenKeyboard::set_text(System.String)");
    auto active = ResolvedBinding<sb::KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_active()");
    auto setActive = ResolvedBinding<sb::KeyboardSetBool>("QuarnEngine.TouchScreenKeyboard::set_active(System.Boolean)");
    auto done = ResolvedBinding<sb::KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_done()");
    auto canceled = ResolvedBinding<sb::KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_wasCanceled()");

    auto self = scripting::MakeRef<SystemTestHandle>();
    const sb::KeyboardConstructorArguments arguments{7, 1, 0, 1, 0};
    construct(self.Get(), &arguments, "hello", "Your name");
    const KeyboardSettings settings = GetKeyboardSettings();
    EXPECT_EQ(settings.keyboardType, 7);
    EXPECT_TRUE(settings.autocorrection);
    EXPECT_FALSE(settings.multiline);
    EXPECT_TRUE(settings.secure);
    EXPECT_EQ(settings.placeholder, "Your name");
    ASSERT_NE(self->handlePtr, nullptr);
    EXPECT_EQ(static_cast<sb::KeyboardRequestRecord*>(self->handlePtr)->placeholder, "Your name");
    EXPECT_EQ(getText(self.Get()), "hello");
    EXPECT_TRUE(active(self.Get()));

    setText(self.Get(), "Ada");
    FinishKeyboardInput(true);
    EXPECT_EQ(getText(self.Get()), "Ada");
    EXPECT_FALSE(active(self.Get()));
    EXPECT_TRUE(done(self.Get()));
    EXPECT_TRUE(canceled(self.Get()));

    destroy(self.Get());
    EXPECT_EQ(self->handlePtr, nullptr);
    destroy(self.Get());
    for (scripting::ScriptObject* receiver : {static_cast<scripting::ScriptObject*>(self.Get()), static_cast<scripting::ScriptObject*>(nullptr)})
    {
        EXPECT_EQ(getText(receiver), "");
        EXPECT_FALSE(active(receiver));
        EXPECT_FALSE(done(receiver));
        EXPECT_FALSE(canceled(receiver));
        setText(receiver, "ignored");
        setActive(receiver, true);
    }
    EXPECT_EQ(GetKeyboardText(), "Ada");
    EXPECT_FALSE(IsKeyboardActive()) << "a request without its record does not open the keyboard";
    ResetKeyboard();
}

std::vector<float> g_MovieColor;
void RecordMovie(const char*, const float color[4], int, int) { g_MovieColor.assign(color, color + 4); }

TEST(HandheldBindings, TheMovieColourIsPackedToEightBitChannels)
{
    EnsureBindingsTestEnvironment();
    auto play = ResolvedBinding<sb::HandheldPlayMovie>(
        "QuarnEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie(System.String,QuarnEngine.Color&,QuarnEngine."
        "FullScreenMovieControlMode,QuarnEngine.FullScreenMovieScalingMode)");
    SetFullScreenMoviePlayer(&RecordMovie);
    const ColorRGBAf color(1.0f, 0.5f, -2.0f, 3.0f);
    EXPECT_TRUE(play("intro.mp4", &color, 0, 1));
    SetFullScreenMoviePlayer(nullptr);
    EXPECT_EQ(g_MovieColor, (std::vector<float>{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
}

TEST(AssetBundleRequestBindings, TheBundleIsNullUntilProducedAndChecksCanBeTurnedOff)
{
    EnsureBindingsTestEnvironment();
    auto getBundle = ResolvedBinding<asb::CreateRequestGetBundle>("QuarnEngine.AssetBundleCreateRequest::get_assetBundle()");
    auto disable = ResolvedBinding<asb::CreateRequestAction>("QuarnEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");

    EXPECT_EQ(getBundle(scripting::MakeRef<SystemTestHandle>().Get()), nullptr);
    EXPECT_EQ(getBundle(nullptr), nullptr);

    auto* operation = new AssetBundleCreateOperation;
    operation->Retain(); // the test's own reference
    scripting::Ref<scripting::ScriptObject> request = WrapAsyncOperation(operation, scripting::ClassOf<SystemTestHandle>());
    ASSERT_TRUE(request);
    EXPECT_EQ(getBundle(request.Get()), nullptr);
    EXPECT_TRUE(operation->GetCompatibilityChecks());
    disable(request.Get());
    EXPECT_FALSE(operation->GetCompatibilityChecks());
    ReleaseAsyncOperationHandle(request.Get());
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}

TEST(UnhandledExceptionBindings, OnlyTheMainThreadAsksToQuit)
{
    EnsureBindingsTestEnvironment();
    auto handler = ResolvedBinding<asb::UnhandledExceptionAction>("QuarnEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()");
    auto* input = static_cast<InputManager*>(ProduceObject(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kInputManagerSlot, input);

    std::thread worker([&] { handler(); });
    worker.join();
    EXPECT_FALSE(input->ShouldQuit());
    handler();
    EXPECT_TRUE(input->ShouldQuit());

    SetGlobalManager(kInputManagerSlot, nullptr);
    DestroyObjectNow(input);
}
} // namespace

SCRIPT_REGISTER_CLASS(SystemTestHandle, "QuarnEngine.Tests.dll", "QuarnEngine.Tests", "SystemTestHandle") {}
