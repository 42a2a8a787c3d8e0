/*
 * Runs the camera controller inside a full GameScene and checks where its target, the rig and the
 * background end up. Scripted moves are started directly and stepped until they have ended.
 * Following is driven through GameMaster::OnAlliesMoving, which carries the centre soldier's
 * position on to the camera target and the background. Each case builds its own scene, so no pose
 * carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "GameFixture.h"
#include "platform/core/Time.h"

using eng::Vec3;
using gametest::GameScene;

namespace {

// Degrees between two orientations given as Euler angles.
float DegreesApart(const Vec3& a, const Vec3& b) {
    // d is the rotation from b to a, and its w is the cosine of half the angle. The absolute value
    // is needed because q and -q are the same rotation, and min keeps a w rounded above 1 from
    // making acos return NaN. Pitches of 26 and 23 give 2 * 1.5 = 3 degrees.
    const eng::Quat d = eng::Euler(a) * glm::inverse(eng::Euler(b));
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(d.w))));
}

// Moves the crowd's centre soldier forward every frame and tells the game
// master, as the crowd movement does; checks the background at that moment.
class Runner : public eng::Component {
    ENG_COMPONENT(Runner)
  public:
    // Must be set before the first Update, and so must check: calling an empty std::function
    // throws.
    eng::Transform* center = nullptr;
    float speed = 11.0f;
    std::function<void()> check;
    void Update() override {
        center->Translate({0.0f, 0.0f, speed * eng::Time::deltaTime()}, true);
        // Comes after the soldier has moved, so the master passes on this frame's position and
        // check sees the background that results.
        GameMaster::Instance->OnAlliesMoving();
        check();
    }
};

}  // namespace

TEST(CameraMoves, EveryMoveEndsInItsPose) {
    const struct {
        const char* name;
        // A pointer to member lets one loop run all six moves.
        void (CameraController::*move)();
        float seconds;
        Vec3 target;
        Vec3 rotation;
        float fieldOfView;
    } cases[] = {
        {"battle", &CameraController::RecordBattleScene, 1.6f, {0, 10, 115}, {23, 0, 0}, 60},
        {"win", &CameraController::RecordWinningScene, 4.2f, {0, -10, 92}, {-10, 0, 0}, 60},
        {"lose", &CameraController::RecordLoseScene, 2.1f, {0, -5, 112}, {10, 0, 0}, 60},
        {"gate shot", &CameraController::ShottingGateScene, 3.2f, {0, 0, 125}, {20, 0, 0}, 60},
        {"bonus win", &CameraController::BonusWinningScene, 3.2f, {0, -5, 7}, {5, 0, 0}, 90},
        {"bonus lose", &CameraController::BonusLosingScene, 3.2f, {0, 12, 0}, {26, 0, 0}, 90},
    };
    for (const auto& c : cases) {
        GameScene game;
        SCOPED_TRACE(c.name);
        // This start lies off every target position in the table, so each move has a distance to
        // close. The pitch of 26 is already the end pitch of the bonus lose move.
        game.target->transform().SetPosition({2.0f, 0.0f, 100.0f});
        game.rig->SetLocalRotation({26.0f, 0.0f, 0.0f});
        (game.cameraController->*c.move)();
        game.Frames(1);
        EXPECT_LT(glm::distance(game.target->transform().position(), c.target),
                  glm::distance(Vec3(2, 0, 100), c.target))
            << "under way";
        game.Seconds(c.seconds);
        const Vec3 end = game.target->transform().position();
        EXPECT_NEAR(glm::distance(end, c.target), 0.0f, 1e-3f);
        EXPECT_NEAR(DegreesApart(game.rig->transform().eulerAngles(), c.rotation), 0.0f, 0.05f);
        EXPECT_FLOAT_EQ(game.rig->fieldOfView, c.fieldOfView);
        EXPECT_FALSE(game.cameraController->rotating);
        game.Frames(5);
        EXPECT_NEAR(DegreesApart(game.rig->transform().eulerAngles(), c.rotation), 0.0f, 0.05f)
            << "it stays there";
    }
}

TEST(CameraMoves, TheBattleTurnIsAppliedEveryPhysicsStepUntilItEnds) {
    GameScene game;
    game.rig->SetLocalRotation({26.0f, 0.0f, 0.0f});
    game.cameraController->RecordBattleScene();
    EXPECT_TRUE(game.cameraController->rotating);
    // 45 frames, well inside the 1.6 s the table above gives this move, so the pitch must lie
    // strictly between 26 and 23.
    game.Seconds(0.75f);
    EXPECT_TRUE(game.cameraController->rotating);
    const float mid = game.rig->transform().eulerAngles().x;
    EXPECT_LT(mid, 26.0f);
    EXPECT_GT(mid, 23.0f);
    EXPECT_NEAR(DegreesApart(game.rig->transform().eulerAngles(), game.cameraController->rotation),
                0.0f, 0.5f);

    // A reset mid-move stops it where it is and sends the target home.
    game.cameraController->Reset();
    EXPECT_FALSE(game.cameraController->rotating);
    EXPECT_EQ(game.target->transform().position(), Vec3(0.0f));
    game.Seconds(1.0f);
    EXPECT_EQ(game.target->transform().position(), Vec3(0.0f)) << "no move pulls it away";
}

TEST(CameraMoves, TheTargetFollowsTheCentreSoldierAtGroundHeight) {
    GameScene game;
    eng::GameObject* center = eng::GameObject::Create("Center");
    center->transform().SetPosition({3.0f, 2.5f, 50.0f});
    game.crowd->centerChar = &center->transform();
    game.master->OnAlliesMoving();
    // x and z are taken over and the height is dropped: 2.5 becomes 0.
    EXPECT_EQ(game.target->transform().position(), Vec3(3.0f, 0.0f, 50.0f));
}

TEST(CameraMoves, TheBackgroundKeepsItsDistanceAheadOfTheCameraAtAnySpeed) {
    for (float speed : {11.0f, 35.2f}) {  // running and boosting
        GameScene game;
        game.master->Reset();
        eng::GameObject* center = eng::GameObject::Create("Center");
        game.crowd->centerChar = &center->transform();
        auto* runner = eng::GameObject::Create("Runner")->AddComponent<Runner>();
        runner->center = &center->transform();
        runner->speed = speed;
        int checks = 0;
        runner->check = [&] {
            const Vec3 bg = game.background->transform().position();
            EXPECT_NEAR(bg.z - eng::Camera::main()->position().z, 160.0f, 1e-3f);
            // x and y stay where the fixture put the background; z alone follows the camera.
            EXPECT_EQ(bg.x, 3.0f);
            EXPECT_EQ(bg.y, 20.0f);
            ++checks;
        };
        // Two seconds end at 144 + 22 = 166 for speed 11 and at 144 + 70.4 = 214.4 for 35.2. The
        // tolerance of speed * 0.05 below is three frames of travel.
        game.Seconds(2.0f);
        // 2 s at 60 frames a second, which proves the check ran on every frame.
        EXPECT_EQ(checks, 120);
        // The camera trails the soldier by its offset (z -16): 144 + the distance run.
        EXPECT_NEAR(game.background->transform().position().z, 144.0f + 2.0f * speed, speed * 0.05f)
            << "it moved with the run";
        game.master->Reset();
        EXPECT_FLOAT_EQ(game.background->transform().position().z, 160.0f);
    }
}
