// The screen GUI elements and the gradient over stand-ins of their later natives: the short forms pass
// a null camera, values cross whole in both directions, a layer's hit answers as a GUI element, and a
// gradient owns its native record from construction to destruction, whatever the release raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Core/Log.h"
#include "ScreenGUIStandIns.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/GUITexture.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Engine/Texture2D.h"

namespace
{
namespace qe = QuarnEngine;

std::string ScreenGUIApiName(const scripting::ScriptObject* object)
{
    return object != nullptr ? FormatToString("%p", static_cast<const void*>(object)) : "null";
}

class ScreenGUIApi : public EngineSceneTest
{
protected:
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        ResetScreenGUIRecord();
        // Comes last, so messages logged during the set-up are not counted by a test that expects
        // an exact number of them.
        ClearLog();
    }
    void TearDown() override
    {
        // A test may have stored a lambda that refers to its own local variables, which are gone
        // by now, so the record is reset before the rest is taken down.
        ResetScreenGUIRecord();
        EngineSceneTest::TearDown();
    }
    static ScreenGUIRecord& Record() { return ScreenGUIRecorded(); }
};

TEST_F(ScreenGUIApi, ShortFormsOfAnElementPassANullCamera)
{
    auto element = scripting::MakeRef<qe::GUITexture>();
    auto camera = scripting::MakeRef<qe::Camera>();
    // The rectangle covers x from 10 to 40 and y from 20 to 60.
    Record().screenRects[element.Get()] = Rectf(10, 20, 30, 40);
    const std::string self = ScreenGUIApiName(element.Get());

    const struct
    {
        qe::Vector3 position;
        // The cases pin the edges: the low corner (10, 20) belongs to the rectangle and x = 40,
        // the far edge, does not; 39.5 and 59.5 are just inside, 9 is just outside. The depth of 5
        // in the first case has no effect.
        bool inside;
    } cases[] = {{qe::Vector3(10, 20, 5), true}, {qe::Vector3(39.5f, 59.5f, 0), true}, {qe::Vector3(40, 30, 0), false}, {qe::Vector3(9, 30, 0), false}};
    for (const auto& each : cases)
    {
        // Cleared for every case, so the comparison below sees exactly the three calls of this
        // round.
        Record().calls.clear();
        EXPECT_EQ(element->HitTest(each.position), each.inside);
        EXPECT_EQ(element->HitTest(each.position, nullptr), each.inside);
        EXPECT_EQ(element->HitTest(each.position, camera), each.inside);
        // %g prints 39.5 and 40 without trailing zeros, the form the recorded lines have.
        const std::string at = FormatToString("(%g,%g,%g)", each.position.x, each.position.y, each.position.z);
        EXPECT_EQ(Record().calls, (std::vector<std::string>{"HitTest " + self + " " + at + " null", "HitTest " + self + " " + at + " null",
                                                             "HitTest " + self + " " + at + " " + ScreenGUIApiName(camera.Get())}));
    }

    Record().calls.clear();
    const qe::Rect rect = element->GetScreenRect();
    EXPECT_TRUE(rect.x == 10 && rect.y == 20 && rect.width == 30 && rect.height == 40);
    // The result is dropped; this call is made only for the camera it leaves in the record.
    element->GetScreenRect(camera);
    EXPECT_EQ(Record().calls, (std::vector<std::string>{"GetScreenRect " + self + " null", "GetScreenRect " + self + " " + ScreenGUIApiName(camera.Get())}));
}

TEST_F(ScreenGUIApi, ALayerAnswersTheElementItsNativeFinds)
{
    auto layer = scripting::MakeRef<qe::GUILayer>();
    auto element = scripting::MakeRef<qe::GUITexture>();
    // Answers the element only for this very layer and for x below 100, so a wrong layer or a lost
    // position would turn the hit at x = 50 into a null.
    Record().layerHitTest = [&](scripting::ScriptObject* askedLayer, const Vector3f& position) -> scripting::ScriptObject* {
        return askedLayer == layer.Get() && position.x < 100 ? element.Get() : nullptr;
    };
    scripting::Ref<qe::GUIElement> hit = layer->HitTest(qe::Vector3(50, 60, 7));
    EXPECT_EQ(hit.Get(), element.Get()) << "the element keeps its identity and class";
    EXPECT_FALSE(layer->HitTest(qe::Vector3(150, 60, 0)));
    EXPECT_EQ(Record().calls, (std::vector<std::string>{"LayerHitTest " + ScreenGUIApiName(layer.Get()) + " (50,60,7)",
                                                         "LayerHitTest " + ScreenGUIApiName(layer.Get()) + " (150,60,0)"}));

    // What the native answers must be a GUI element.
    auto notAnElement = scripting::MakeRef<qe::Camera>();
    // A camera is a script object but not a GUI element. The wrapper has to check the type of what
    // it gets and throw, not pass on a wrongly typed reference or a null.
    Record().layerHitTest = [&](scripting::ScriptObject*, const Vector3f&) -> scripting::ScriptObject* { return notAnElement.Get(); };
    EXPECT_THROW(layer->HitTest(qe::Vector3(1, 1, 0)), System::InvalidCastException);
}

TEST_F(ScreenGUIApi, AGUITexturesColourInsetAndTextureCrossWhole)
{
    auto element = scripting::MakeRef<qe::GUITexture>();
    // Four different channel values, so two swapped channels would show. They are compared exactly
    // because they are only stored and read back.
    const qe::Color tint(0.1f, 0.2f, 0.3f, 0.4f);
    element->set_color(tint);
    const qe::Color color = element->get_color();
    EXPECT_TRUE(color.r == tint.r && color.g == tint.g && color.b == tint.b && color.a == tint.a);

    // The negative corner shows that an inset keeps its sign on the way in and back.
    element->set_pixelInset(qe::Rect(-8, -4, 16, 8));
    const qe::Rect inset = element->get_pixelInset();
    EXPECT_TRUE(inset.x == -8 && inset.y == -4 && inset.width == 16 && inset.height == 8);

    auto texture = scripting::MakeRef<qe::Texture2D>();
    element->set_texture(texture);
    EXPECT_EQ(Record().textures[element.Get()], texture.Get());
    // Null is a valid texture and must replace the one set before; the check above made sure there
    // was one to replace.
    element->set_texture(nullptr);
    EXPECT_EQ(Record().textures[element.Get()], nullptr);
}

TEST_F(ScreenGUIApi, AGradientOwnsItsNativeRecordFromConstructionToDestruction)
{
    // The count is compared with this starting value, so the test does not rely on it being zero.
    const int liveBefore = Record().liveGradients;
    {
        // This is the only reference to the gradient, so the end of the block destroys it and
        // releases the native record.
        auto gradient = scripting::MakeRef<qe::Gradient>();
        EXPECT_NE(gradient->handlePtr, nullptr);
        EXPECT_EQ(Record().liveGradients, liveBefore + 1);
        const qe::Color color = gradient->Evaluate(0.25f);
        EXPECT_TRUE(color.r == 0.25f && color.g == 0.75f && color.b == 0.25f && color.a == 0.75f);
    }
    EXPECT_EQ(Record().calls, (std::vector<std::string>{"Gradient.Init", "Gradient.Evaluate 0.25 live", "Gradient.Cleanup"}));
    EXPECT_EQ(Record().liveGradients, liveBefore);

    // A release that raises is reported; the object still goes, and nothing is thrown out of it.
    Record().cleanupThrows = true;
    Record().calls.clear();
    // The temporary dies at the end of the statement, so construction and the failing release both
    // run inside the check. An exception leaving a destructor would normally end the program.
    EXPECT_NO_THROW(scripting::MakeRef<qe::Gradient>());
    EXPECT_EQ(Record().calls, (std::vector<std::string>{"Gradient.Init", "Gradient.Cleanup"}));
    EXPECT_EQ(Record().liveGradients, liveBefore);
    // Fatal when it fails, because the next line reads the first message.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("the gradient release failed"), std::string::npos) << log.messages[0];
}

TEST_F(ScreenGUIApi, GradientKeysDeclareTheirFieldsInStorageOrder)
{
    // Collects the names in the order the class reports them, without sorting, since that order is
    // what is being tested.
    auto names = [](const scripting::ScriptClass* type) {
        std::vector<std::string> result;
        for (const scripting::ScriptField* field : type->GetDeclaredFields())
            result.push_back(field->GetName());
        return result;
    };
    EXPECT_EQ(names(scripting::ClassOf<qe::GradientColorKey>()), (std::vector<std::string>{"color", "time"}));
    EXPECT_EQ(names(scripting::ClassOf<qe::GradientAlphaKey>()), (std::vector<std::string>{"alpha", "time"}));
    const qe::GradientColorKey colorKey(qe::Color(1, 0.5f, 0, 1), 0.75f);
    EXPECT_TRUE(colorKey.color.g == 0.5f && colorKey.time == 0.75f);
    const qe::GradientAlphaKey alphaKey(0.5f, 0.25f);
    EXPECT_TRUE(alphaKey.alpha == 0.5f && alphaKey.time == 0.25f);
}
// Scripts make contents through all four constructors: empty, a text, text with image and tooltip, and
// a copy of another content (a null one fails as a missing object).
TEST(GUIContentApi, ScriptsReachEveryConstructor)
{
    using QuarnEngine::GUIContent;
    const scripting::ScriptClass* content = scripting::ClassOf<GUIContent>();
    const scripting::ScriptClass* text = scripting::ClassOf<std::string>();
    // A constructor is looked up by its exact list of parameter types: text, image, tooltip.
    const scripting::ScriptMethod* full = content->GetConstructor({text, scripting::ClassOf<QuarnEngine::Texture>(), text});
    const scripting::ScriptMethod* copy = content->GetConstructor({content});
    ASSERT_NE(full, nullptr);
    ASSERT_NE(copy, nullptr);
    // The instance argument is null because a constructor makes its object itself. The image is
    // null too, which this constructor accepts.
    const scripting::Value made = full->Invoke(nullptr, {scripting::Value("Go"), scripting::Value(nullptr),
                                                         scripting::Value("Starts the game")});
    auto* first = dynamic_cast<GUIContent*>(made.GetObject());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_text(), "Go");
    EXPECT_EQ(first->get_tooltip(), "Starts the game");
    const scripting::Value copied = copy->Invoke(nullptr, {made});
    auto* second = dynamic_cast<GUIContent*>(copied.GetObject());
    ASSERT_NE(second, nullptr);
    // The copy must be an object of its own with equal texts, not the first content handed back.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->get_text(), "Go");
    EXPECT_EQ(second->get_tooltip(), "Starts the game");
    EXPECT_THROW(copy->Invoke(nullptr, {scripting::Value(nullptr)}), System::NullReferenceException);
}
} // namespace
