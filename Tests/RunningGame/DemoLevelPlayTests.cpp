// The demo level as a game: the ball drawn from its image by the soft body's mesh, coins that are
// collected (hidden, chimed, burst and counted), enemies that patrol, chase the ball in their zone and
// push it away with a flash, and what happens when the level's clip is missing.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RunningGameSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/UI/Text.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DemoLevel/DemoLevelArt.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;
using scripting::Ref;

// A missing object gives NaN in all three coordinates. Comparisons with NaN are false, so the
// range checks on the result fail instead of passing on a made-up position.
Vector3f PositionOf(const std::string& name)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::Find(name);
    if (!object)
        return Vector3f(NAN, NAN, NAN);
    const QuarnEngine::Vector3 p = object->get_transform()->get_position();
    return Vector3f(p.x, p.y, p.z);
}

// The enemy's own name belongs to the zone object that holds the behaviour tree. The face is a
// separate object, and its position is the one that shows patrol and chase.
std::string FaceOf(const Layout::Enemy& enemy) { return std::string(enemy.name) + Layout::kEnemyFaceSuffix; }

// Reads the shared variable from the tree on the zone object, not on the face. A missing object or
// tree reads as not alerted, and so does a variable that is not a SharedBool, because the
// dynamic_cast then gives null.
bool Alerted(const Layout::Enemy& enemy)
{
    Ref<QuarnEngine::GameObject> zone = QuarnEngine::GameObject::Find(enemy.name);
    Ref<Quarn::BehaviourTree::TreeOwnerBehavior> tree = zone ? zone->GetComponent<Quarn::BehaviourTree::TreeOwnerBehavior>() : nullptr;
    if (!tree)
        return false;
    auto alerted = Ref<Quarn::BehaviourTree::SharedBool>(
        dynamic_cast<Quarn::BehaviourTree::SharedBool*>(tree->FindVariable(Layout::kAlertedVariable).Get()));
    return alerted && alerted->ReadValue();
}

// Leaves z out, so a difference in depth between two objects never counts as distance.
float Distance2D(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Places the ball at rest with its centre at the point.
void PlaceBall(float x, float y)
{
    // The player object must already exist with its soft body: neither lookup is checked, so call
    // this only once the level is running.
    Ref<Wobblix::WobblixBody> body = QuarnEngine::GameObject::Find(Layout::kPlayerName)->GetComponent<Wobblix::WobblixBody>();
    // The move goes through the soft body and not the object's transform, because the body
    // consists of several points that have to move together. The second vector is a zero rotation.
    body->SetPositionAndRotation(QuarnEngine::Vector3(x, y, 0.0f), QuarnEngine::Vector3());
}
} // namespace

using DemoLevelPlay = RunningGameTest;

TEST_F(DemoLevelPlay, TheBallIsDrawnFromItsImageInsideItsOutlineAndNotAsASquare)
{
    Frames(30);
    const std::vector<ColorRGBA32> pixels = ReadPixels();
    // The lambda below indexes this array without a bounds check of its own, so a short or empty
    // read has to stop the test here.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    const Vector3f centre = PlayerPosition();
    // Maps a world point in the plane z = 0 to the pixel drawn there. When ScreenPixelOf gives no
    // pixel it returns false and leaves seen as it was, so each call is asserted before seen is
    // judged.
    auto pixelAt = [&](float wx, float wy, ColorRGBA32& seen) {
        int x = 0, y = 0;
        if (!ScreenPixelOf(Vector3f(wx, wy, 0.0f), x, y))
            return false;
        // Pixels lie row by row: x = 5 in row y = 2 is at 2 * kPixelWidth + 5.
        seen = pixels[static_cast<size_t>(y * kPixelWidth + x)];
        return true;
    };
    ColorRGBA32 seen{};
    ASSERT_TRUE(pixelAt(centre.x, centre.y, seen));
    EXPECT_TRUE(ShowsImage(seen, DemoImage::Ball)) << "the ball's centre shows " << Describe(seen);
    // Halfway to the rim in four directions: still the ball's picture.
    const float half = 0.5f * Layout::kPlayerSize;
    // Offsets are fractions of half the ball's size, so 0.45 lies 0.225 of the full width from the
    // centre. The sample below the centre stays closer in, at 0.3.
    for (const auto& [dx, dy] : std::vector<std::pair<float, float>>{{0.45f, 0.0f}, {-0.45f, 0.0f}, {0.0f, 0.45f}, {0.0f, -0.3f}})
    {
        ASSERT_TRUE(pixelAt(centre.x + dx * half, centre.y + dy * half, seen));
        EXPECT_TRUE(ShowsImage(seen, DemoImage::Ball)) << "inside the ball at " << dx << "," << dy << ": " << Describe(seen);
    }
    // The corners of its bounding box, just inside: background, so the image's transparent corners were kept.
    const float inset = 0.06f;
    for (const auto& [sx, sy] : std::vector<std::pair<float, float>>{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
    {
        ASSERT_TRUE(pixelAt(centre.x + sx * (half - inset), centre.y + sy * (half - inset), seen));
        EXPECT_TRUE(SameColor(seen, Layout::kBackgroundColor, 6)) << "corner " << sx << "," << sy << " shows " << Describe(seen);
    }
}

TEST_F(DemoLevelPlay, RollingOntoACoinHidesItChimesBurstsAndRaisesTheScore)
{
    // The components are fetched once and kept, so the same objects are compared before and after
    // the coin is collected.
    Ref<QuarnEngine::GameObject> coin = Object(Layout::kCoinName);
    Ref<QuarnEngine::GameObject> score = Object(Layout::kScoreName);
    ASSERT_TRUE(coin && score);
    Ref<QuarnEngine::UI::Text> text = score->GetComponent<QuarnEngine::UI::Text>();
    Ref<QuarnEngine::SpriteRenderer> sprite = coin->GetComponent<QuarnEngine::SpriteRenderer>();
    Ref<QuarnEngine::AudioSource> audio = coin->GetComponent<QuarnEngine::AudioSource>();
    Ref<QuarnEngine::ParticleSystem> burst = coin->GetComponent<QuarnEngine::ParticleSystem>();
    ASSERT_TRUE(text && sprite && audio && burst);
    Frames(kSettleFrames);
    // This is the state before any key is pressed. Without it, a coin that started hidden or
    // already chiming would pass the checks after the roll.
    EXPECT_EQ(text->GetText(), "0");
    EXPECT_TRUE(sprite->get_enabled());
    EXPECT_FALSE(audio->get_isPlaying());
    EXPECT_FALSE(burst->get_isPlaying());

    // D rolls the ball right, over the coin beside it.
    harness.PressKey(kKeyD);
    int frames = 0;
    // Steps one frame at a time so that the loop stops in the very frame the machine enters its
    // collected state. The limit of 150 turns a missed coin into a failed assertion instead of an
    // endless loop.
    while (StateOf(Layout::kCoinName, Layout::kCoinMachine) != Layout::kCoinCollectedState && frames < 150)
    {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(StateOf(Layout::kCoinName, Layout::kCoinMachine), Layout::kCoinCollectedState) << "not collected within 150 frames";
    EXPECT_FALSE(sprite->get_enabled()) << "the coin is hidden";
    EXPECT_TRUE(audio->get_isPlaying()) << "its chime plays (on the silent output)";
    EXPECT_TRUE(burst->get_isPlaying()) << "its burst starts";
    // The sprite, chime and burst are checked in the frame of the collection itself. The score
    // text and the first particles are given two more frames.
    Frames(2);
    EXPECT_EQ(text->GetText(), "1");
    EXPECT_GT(static_cast<int>(burst->get_particleCount()), 0);
    // D is released before the next twenty frames, in which the ball must not reach another coin.
    harness.ReleaseKey(kKeyD);
    // The other coins are still there, the score counts only once per coin.
    Frames(20);
    EXPECT_EQ(text->GetText(), "1");
    // Starts at 1 because entry 0 stands for the coin collected above.
    for (int i = 1; i < Layout::kCoinCount; ++i)
        EXPECT_EQ(StateOf(Layout::kCoins[i].name, Layout::kCoinMachine), Layout::kCoinWaitingState) << Layout::kCoins[i].name;
}

TEST_F(DemoLevelPlay, BothEnemiesPatrolBetweenTheirPointsWithoutInput)
{
    Frames(5);
    Vector3f start[Layout::kEnemyCount];
    for (int i = 0; i < Layout::kEnemyCount; ++i)
        start[i] = PositionOf(FaceOf(Layout::kEnemies[i]));
    // Two measures are kept for each enemy: travelled adds up the path frame by frame, while
    // farthest is the greatest straight distance from the start. Only the two together show both
    // movement and turning back.
    float travelled[Layout::kEnemyCount] = {0.0f, 0.0f};
    float farthest[Layout::kEnemyCount] = {0.0f, 0.0f};
    // The initialiser names two enemies. With a larger kEnemyCount, a further enemy would begin
    // from a default Vector3f and its first step would be measured from there, so extend this list
    // with the layout.
    Vector3f previous[Layout::kEnemyCount] = {start[0], start[1]};
    for (int frame = 0; frame < 200; ++frame)
    {
        Frames(1);
        for (int i = 0; i < Layout::kEnemyCount; ++i)
        {
            const Layout::Enemy& enemy = Layout::kEnemies[i];
            const Vector3f now = PositionOf(FaceOf(enemy));
            travelled[i] += Distance2D(now, previous[i]);
            farthest[i] = std::max(farthest[i], Distance2D(now, start[i]));
            previous[i] = now;
            // On the segment between its two patrol points.
            EXPECT_GE(now.x, std::min(enemy.patrolA[0], enemy.patrolB[0]) - 0.01f) << enemy.name;
            EXPECT_LE(now.x, std::max(enemy.patrolA[0], enemy.patrolB[0]) + 0.01f) << enemy.name;
            EXPECT_GE(now.y, std::min(enemy.patrolA[1], enemy.patrolB[1]) - 0.01f) << enemy.name;
            EXPECT_LE(now.y, std::max(enemy.patrolA[1], enemy.patrolB[1]) + 0.01f) << enemy.name;
            // Nothing moves the ball here, so it stays at its start, outside both zones, and no
            // chase may interrupt the patrol.
            EXPECT_FALSE(Alerted(enemy)) << enemy.name;
        }
    }
    for (int i = 0; i < Layout::kEnemyCount; ++i)
    {
        const Layout::Enemy& enemy = Layout::kEnemies[i];
        EXPECT_GT(farthest[i], 0.9f) << enemy.name << " moved away from where it was";
        // Four seconds at the patrol speed: more than one leg, so it turned at a patrol point.
        const float leg = std::hypot(enemy.patrolB[0] - enemy.patrolA[0], enemy.patrolB[1] - enemy.patrolA[1]);
        // The face stays on its segment, so a path longer than one leg is possible only after a
        // turn. With a leg of 2, for example, a path over 2.5 has to include some way back.
        EXPECT_GT(travelled[i], leg + 0.5f) << enemy.name << " turned round";
        // 200 frames make four seconds, so a speed of 1 would give 4.0 and pass from 3.7 to 4.3.
        // Positions are sampled once a frame, so a turn within a frame is measured a little short.
        EXPECT_NEAR(travelled[i], Layout::kPatrolSpeed * 200 * kFrameTime, 0.3f) << enemy.name << " moves at the patrol speed";
    }
}

TEST_F(DemoLevelPlay, AnEnemyChasesTheBallInItsZoneAndPatrolsAgainOnceItLeaves)
{
    const Layout::Enemy& enemy = Layout::kEnemies[0];
    Frames(kSettleFrames);
    // The ball at rest inside the zone, to the right of home.
    PlaceBall(enemy.center[0] + 1.2f, Layout::kGroundTop + 0.5f * Layout::kPlayerSize);
    // The zone and the tree get two frames to notice the ball after it was moved.
    Frames(2);
    EXPECT_TRUE(Alerted(enemy));
    // Over the next frames the face heads for the ball at the chase speed.
    const Vector3f from = PositionOf(FaceOf(enemy));
    // The ball's position is taken once, before the chase frames, so that the direction used below
    // is fixed.
    const Vector3f ball = PlayerPosition();
    constexpr int kChaseFrames = 5;
    Frames(kChaseFrames);
    EXPECT_TRUE(Alerted(enemy));
    const Vector3f to = PositionOf(FaceOf(enemy));
    // Projects the face's movement onto the direction to the ball, so sideways movement adds
    // nothing. From (0, 0) with the ball at (3, 4), a move to (0.3, 0.4) gives (0.9 + 1.6) / 5 =
    // 0.5. The face and the ball must not start at the same point, or this divides by zero.
    const float towards = ((to.x - from.x) * (ball.x - from.x) + (to.y - from.y) * (ball.y - from.y)) / Distance2D(ball, from);
    EXPECT_NEAR(towards, Layout::kChaseSpeed * kChaseFrames * kFrameTime, 0.05f) << "the face moved towards the ball";
    EXPECT_FALSE(Alerted(Layout::kEnemies[1])) << "the other enemy's zone is empty";

    // Out of the zone again: back to the patrol, towards its segment.
    PlaceBall(Layout::kPlayerStart[0], Layout::kGroundTop + 0.5f * Layout::kPlayerSize);
    Frames(2);
    EXPECT_FALSE(Alerted(enemy));
    // Losing the alert takes two frames, but the way back to the segment takes longer, so the face
    // gets 150 frames before its position is judged.
    Frames(150);
    const Vector3f face = PositionOf(FaceOf(enemy));
    // These checks rely on the first enemy's patrol being level, with patrolA as its left end. If
    // the layout changes that, they need the min and max used in the patrol test.
    EXPECT_NEAR(face.y, enemy.patrolA[1], 0.01f) << "back on its patrol";
    EXPECT_GE(face.x, enemy.patrolA[0] - 0.01f);
    EXPECT_LE(face.x, enemy.patrolB[0] + 0.01f);
}

TEST_F(DemoLevelPlay, AnEnemysTouchPushesTheBallAwayAndFlashesIt)
{
    const Layout::Enemy& enemy = Layout::kEnemies[0];
    Frames(kSettleFrames);
    EXPECT_EQ(StateOf(Layout::kPlayerName, Layout::kHitMachine), Layout::kSafeState);
    Ref<QuarnEngine::Renderer> look = Object(Layout::kPlayerName)->GetComponent<QuarnEngine::Renderer>();
    ASSERT_TRUE(look);
    PlaceBall(enemy.center[0] + 1.0f, Layout::kGroundTop + 0.5f * Layout::kPlayerSize);
    bool hit = false, blinked = false;
    // Starts far above any real distance so that the first frame's value replaces it.
    float closest = 1e9f;
    float farthestAfterHit = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        Frames(1);
        const float apart = Distance2D(PositionOf(FaceOf(enemy)), PlayerPosition());
        // Runs before hit is updated, so the distance in the frame of the hit still counts towards
        // closest. After that closest stays fixed as the mark the push is measured from.
        if (!hit)
            closest = std::min(closest, apart);
        // Once set, hit stays set even when the machine returns to its safe state, so the frames
        // after the push are still measured.
        hit = hit || StateOf(Layout::kPlayerName, Layout::kHitMachine) == Layout::kHitState;
        if (hit)
        {
            // The flash switches the renderer off and on, so one frame with it disabled is enough,
            // and the loop has to look at every frame to catch it.
            blinked = blinked || !look->get_enabled();
            farthestAfterHit = std::max(farthestAfterHit, apart);
        }
    }
    ASSERT_TRUE(hit) << "the chasing face reached the ball";
    EXPECT_TRUE(blinked) << "the ball flashed";
    EXPECT_GT(farthestAfterHit, closest + 0.3f) << "the face's push sent the ball away from it";
    // Waits for the hit time in whole frames plus 60 more. A hit time of 1.5 s at 0.02 s a frame
    // would be about 75 + 60 frames. The margin also covers the fraction the cast drops.
    Frames(static_cast<int>(Layout::kHitSeconds / kFrameTime) + 60);
    EXPECT_TRUE(look->get_enabled()) << "shown again once safe";
}

TEST_F(DemoLevelPlay, TheImagesImportAsDrawnAndAnUnreadableImageIsReportedOnce)
{
    TemporaryFolder folder("demo-art");
    std::string error;
    // This writes the coin's sound beside the images too, and the garbled-image case below copies
    // that file.
    ASSERT_TRUE(WriteDemoArt(folder.Path("Art"), error)) << error;
    const DemoImageInfo& info = GetDemoImageInfo(DemoImage::Coin);
    Texture2D* texture = ImportDemoImage(folder.Path("Art") + "/" + info.file, "Coin");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetSourceWidth(), info.width);
    EXPECT_EQ(texture->GetSourceHeight(), info.height);
    std::vector<ColorRGBA32> texels(static_cast<size_t>(info.width) * info.height);
    ASSERT_TRUE(texture->GetPixels32(0, texels.data(), static_cast<int>(texels.size())));
    const std::vector<uint8_t> drawn = DrawDemoImage(DemoImage::Coin);
    int differing = 0;
    // The drawn image holds four bytes a texel, so texel 5 is at bytes 20 to 23. Alpha is compared
    // on its own, within 1. Mismatches are counted so that a bad import gives one failure with a
    // total, not one for each texel.
    for (size_t i = 0; i < texels.size(); ++i)
        differing += SameColor(texels[i], ColorRGBA32{drawn[4 * i], drawn[4 * i + 1], drawn[4 * i + 2], 255}, 1) &&
                             std::abs(texels[i].a - drawn[4 * i + 3]) <= 1
                         ? 0
                         : 1;
    EXPECT_EQ(differing, 0) << "the PNG round trip keeps every texel";
    // The test holds the imported texture by plain pointer and destroys it itself once the texels
    // are compared.
    DestroyObjectNow(texture);

    const std::string missing = "The demo image " + folder.Path("Art/Missing.png") + " cannot be read";
    // The error has to be announced before the import that logs it.
    harness.Log().ExpectError(missing);
    EXPECT_EQ(ImportDemoImage(folder.Path("Art/Missing.png"), "Missing"), nullptr);
    EXPECT_EQ(harness.Log().CountContaining(missing), 1u);
    // A sound file under a .png name shows that the content decides, not the extension, and that
    // this case has a message of its own.
    std::filesystem::copy_file(folder.Path("Art/Coin.wav"), folder.Path("Art/NotAnImage.png"));
    const std::string garbled = "The demo image " + folder.Path("Art/NotAnImage.png") + " is not a PNG or JPEG image";
    harness.Log().ExpectError(garbled);
    EXPECT_EQ(ImportDemoImage(folder.Path("Art/NotAnImage.png"), "NotAnImage"), nullptr);
    EXPECT_EQ(harness.Log().CountContaining(garbled), 1u);
}

// The level read from a data folder whose coin clip is gone: errors name the clip, and the coin is
// collected and counted all the same, silently.
class DemoLevelWithoutClip : public RunningGameTest
{
protected:
    // Replaces the base class's set-up without calling it, so it opens the graphics context and
    // starts the level itself, from the changed folder.
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        copy = std::make_unique<TemporaryFolder>("demo-data");
        // Works on a copy so that the data folder the other tests read keeps its clip. The
        // recursive option is needed to bring the subfolders along.
        std::filesystem::copy(QUARN_DEMO_DATA_FOLDER, copy->Path("Data"), std::filesystem::copy_options::recursive);
        // Removing a file that is not there raises no error, so kDemoCoinClipFile has to match the
        // clip's place in the data folder, or the level would start with its clip intact.
        std::filesystem::remove(copy->Path(std::string("Data/") + kDemoCoinClipFile));
        // Comes before the start because the first failed read happens while the level loads.
        harness.Log().ExpectError("Coin.wav");
        StartLevelFrom(copy->Path("Data"));
    }
    // Held by the fixture, not by SetUp, because the level reads from this folder again during the
    // test.
    std::unique_ptr<TemporaryFolder> copy;
};

TEST_F(DemoLevelWithoutClip, AMissingClipIsReportedAtEachReadAndPlayAndTheCoinIsCollectedWithoutIt)
{
    Frames(kSettleFrames);
    harness.PressKey(kKeyD);
    int frames = 0;
    // The same bounded roll as in the test with the clip: the coin's machine must reach its
    // collected state whether or not there is a sound to play.
    while (StateOf(Layout::kCoinName, Layout::kCoinMachine) != Layout::kCoinCollectedState && frames < 150)
    {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(StateOf(Layout::kCoinName, Layout::kCoinMachine), Layout::kCoinCollectedState);
    Frames(2);
    Ref<QuarnEngine::UI::Text> text = Object(Layout::kScoreName)->GetComponent<QuarnEngine::UI::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "1");
    // Playback must have been attempted by now, since the count of messages below includes the one
    // from the coin's own play.
    EXPECT_FALSE(Object(Layout::kCoinName)->GetComponent<QuarnEngine::AudioSource>()->get_isPlaying()) << "nothing to play";
    // Once for each read of the clip: with the first scene's shared assets at start, and when the level
    // reads it back after the loading scene let it be unloaded; and once more when the coin plays it,
    // which tries the file again.
    EXPECT_EQ(harness.Log().CountContaining("Coin.wav"), 3u) << "told at each read and play\n" << harness.Log().Printed();
}
} // namespace runninggame
