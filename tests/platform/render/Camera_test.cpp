/*
 * Checks how a camera turns world points into screen points and back, and how a follow rig poses a
 * camera. The projection tests query the camera straight after a change, while the rig tests step
 * the engine first, because the rig's pose reaches the camera during a step. Expected values are
 * worked out by hand, found by inverting a result, or read from a second camera built in the same
 * state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFollow.h"
#include "platform/tween/Tweens.h"

using namespace eng;

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class CameraTest : public test::RenderTest {
  protected:
    // Angles are in degrees and fov is the vertical angle: at 90 degrees and depth 10 the half
    // height is 10, and the width follows from the aspect.
    Camera* MakeCamera(const char* name, Vec3 position, Vec3 euler, float fov) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPositionAndRotation(position, Euler(euler));
        auto* cam = go->AddComponent<Camera>();
        cam->fieldOfView = fov;
        return cam;
    }
};

// Screen 200 x 100 (aspect 2), fov 90: at depth 10 the view spans x in [-20, 20], y in [-10, 10].
TEST_F(CameraTest, WorldToScreenMapsKnownPoints) {
    // The z of a screen point is the depth along the view in world units. For (-5, -5, 10), x is
    // 100 - 5 / 20 * 100 = 75 and y is 50 - 5 / 10 * 50 = 25.
    struct Case {
        Vec3 cameraPos, cameraEuler, world, screen;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {100, 50, 10}},
        {{0, 0, 0}, {0, 0, 0}, {20, 0, 10}, {200, 50, 10}},   // right edge
        {{0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {100, 100, 10}},  // top edge (origin bottom left)
        {{0, 0, 0}, {0, 0, 0}, {-5, -5, 10}, {75, 25, 10}},
        {{1, 2, 3}, {0, 90, 0}, {11, 2, 3}, {100, 50, 10}},  // turned to +x
        {{0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {100, 50, 10}},  // looking straight down
        {{0, 10, 0}, {90, 0, 0}, {0, 0, 5}, {100, 75, 10}},  // +z is up on screen
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera("Cam", c.cameraPos, c.cameraEuler, 90.0f);
        SCOPED_TRACE(testing::Message()
                     << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f);
        Destroy(&cam->gameObject());
        engine.Step(0.016f);
    }
}

TEST_F(CameraTest, ScreenToWorldAndRaysInvertTheProjection) {
    Camera* cam = MakeCamera("Cam", {3, 8, -12}, {26, 15, 0}, 60.0f);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(-4, 1, 10), Vec3(6, -2, 30)}) {
        Vec3 screen = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(screen), p);
        // The ray starts on the near plane, not at the eye, but it lies on the line from the eye
        // through p, so the direction from its origin to p must be the same.
        Ray ray = cam->ScreenPointToRay(Vec2(screen));
        Vec3 toPoint = glm::normalize(p - ray.origin);
        ExpectNear(ray.direction, toPoint);
    }
    Ray centre = cam->ScreenPointToRay({100, 50});
    ExpectNear(centre.direction, cam->transform().forward());
    // This holds for the centre pixel only; towards the edges the near plane lies farther from the
    // eye.
    EXPECT_NEAR(Distance(centre.origin, cam->position()), cam->nearClipPlane, 1e-4f);
}

// The matrices are kept between calls; every change that moves the picture
// must reach the next query, matching a camera built afresh in that state.
TEST_F(CameraTest, CachedViewFollowsEveryChangeOfTheCamera) {
    GameObject* rig = GameObject::Create("Rig");
    Camera* cam = MakeCamera("Cam", {0, 4, -10}, {15, 0, 0}, 60.0f);
    cam->transform().SetParent(&rig->transform());
    // The cases build on each other: a change stays in force for the later ones, so the last runs
    // with a moved and turned rig.
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"moved",
         [&] {
             cam->transform().SetPosition({1, 5, -9});
         }},
        {"turned",
         [&] {
             cam->transform().SetEulerAngles({20, 10, 0});
         }},
        {"its parent moved",
         [&] {
             rig->transform().SetPosition({0, 0, 3});
         }},
        {"its parent turned",
         [&] {
             rig->transform().SetEulerAngles({0, -15, 0});
         }},
        {"field of view", [&] { cam->fieldOfView = 45.0f; }},
        {"near plane", [&] { cam->nearClipPlane = 1.0f; }},
        {"screen size", [&] { engine.SetScreenSize(100, 200); }},
    };
    const Vec3 point(2, 1, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What a player would see change: where the point lands, where a tap's ray starts.
        auto picture = [&] {
            // Both results are summed so that a change in either shows up. The near plane case
            // needs the ray's origin, as the screen point and its depth do not depend on that
            // plane.
            return cam->WorldToScreenPoint(point) + cam->ScreenPointToRay({30, 40}).origin;
        };
        Vec3 before = picture();
        // Read after picture(), when the matrices are already up to date, so that a later
        // difference comes from the change.
        uint64_t version = cam->matricesVersion();
        EXPECT_EQ(cam->matricesVersion(), version) << "an unchanged camera keeps its matrices";
        c.change();
        // The fresh camera has no parent, so it takes the world pose with the rig already in it. A
        // new case that changes another camera property must copy it here too.
        Camera* fresh =
            MakeCamera("Fresh", cam->position(), cam->transform().eulerAngles(), cam->fieldOfView);
        fresh->nearClipPlane = cam->nearClipPlane;
        EXPECT_NE(cam->matricesVersion(), version);
        ExpectNear(cam->WorldToScreenPoint(point), fresh->WorldToScreenPoint(point), 1e-2f);
        Ray ray = cam->ScreenPointToRay({30, 40});
        Ray expected = fresh->ScreenPointToRay({30, 40});
        ExpectNear(ray.origin, expected.origin);
        ExpectNear(ray.direction, expected.direction);
        ExpectNear(cam->ScreenToWorldPoint({30, 40, 8}), fresh->ScreenToWorldPoint({30, 40, 8}));
        EXPECT_GT(glm::length(picture() - before), 1e-3f) << "the change moves the picture";
        Mat4 identity = cam->inverseViewProjectionMatrix() * cam->viewProjectionMatrix();
        EXPECT_NEAR(glm::length(identity[0] - Vec4(1, 0, 0, 0)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(identity[3] - Vec4(0, 0, 0, 1)), 0.0f, 1e-4f);
        Destroy(&fresh->gameObject());
        engine.Step(0.016f);
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("A", {}, {}, 60.0f);
    Camera* b = MakeCamera("B", {}, {}, 60.0f);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->SetEnabled(true);
    EXPECT_EQ(Camera::main(), b) << "re-enabling queues behind the cameras already on";
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
}

class CameraRigTest : public CameraTest {
  protected:
    void SetUp() override {
        target = GameObject::Create("Target");
        rigObject = GameObject::Create("Rig");
        rig = rigObject->AddComponent<CameraFollow>();
        rig->follow = Ref<Transform>(&target->transform());
        rig->followOffset = {0, 5, -16};
    }
    GameObject* target = nullptr;
    GameObject* rigObject = nullptr;
    CameraFollow* rig = nullptr;
};

TEST_F(CameraRigTest, CameraTakesTheRigPoseAfterTheTargetMoves) {
    // The rig drives a camera on its own object or one elsewhere.
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate camera" : "camera on the rig");
        // The separate camera starts far from the expected position and with another field of
        // view, so the rig has to write both.
        Camera* cam = separate ? MakeCamera("Cam", {50, 50, 50}, {0, 0, 0}, 40.0f)
                               : rigObject->AddComponent<Camera>();
        if (separate) {
            rig->camera = Ref<Camera>(cam);
        }
        rig->SetLocalRotation({10, 0, 0});
        rig->fieldOfView = 75.0f;
        target->transform().SetPosition({2, 0, 40});
        engine.Step(0.016f);

        // The offset is added along the world axes, not turned by the rig's pitch: (2, 0, 40) plus
        // (0, 5, -16) gives (2, 5, 24).
        ExpectNear(cam->position(), {2, 5, 24});
        ExpectNear(cam->transform().forward(), Euler(10, 0, 0) * Vectors::Forward);
        EXPECT_FLOAT_EQ(cam->fieldOfView, 75.0f);
        ExpectNear(rig->localRotation(), {10, 0, 0});
        // The target itself sits below the centre of the screen (the camera looks down past it).
        Vec3 s = cam->WorldToScreenPoint(target->transform().position());
        EXPECT_NEAR(s.x, 100.0f, 1e-2f);
        // The target lies 16 ahead and 5 below, about 17 degrees down, while the camera pitches
        // down by just 10.
        EXPECT_LT(s.y, 50.0f);
        if (separate) {
            Destroy(&cam->gameObject());
        } else {
            // Just the component goes here, because the second pass still needs the rig on this
            // object.
            Destroy(static_cast<Component*>(cam));
        }
        engine.Step(0.016f);
    }
}

TEST_F(CameraRigTest, TweenedRotationAndOffsetReachTheCamera) {
    Camera* cam = rigObject->AddComponent<Camera>();
    rig->SetLocalRotation({10, 0, 0});
    // The running pose: pitch 10 -> 26 and offset height 5 -> 14 over one second.
    DORotate(rigObject->transform(), {26, 0, 0}, 1.0f).SetEase(Ease::Linear);
    DOTo([this] { return rig->followOffset; }, [this](const Vec3& v) { rig->followOffset = v; },
         Vec3(0, 14, -16), 1.0f)
        .SetEase(Ease::Linear);
    // 80 steps of 0.02 make 1.6 seconds, past the end of both tweens. The target stays at the
    // origin, so the final offset is the camera's position.
    engine.Run(80, 0.02f);
    ExpectNear(cam->transform().eulerAngles(), {26, 0, 0}, 1e-2f);
    ExpectNear(cam->position(), {0, 14, -16});
}

TEST_F(CameraRigTest, RigHoldsItsPoseWhenTheTargetIsDestroyed) {
    Camera* cam = rigObject->AddComponent<Camera>();
    target->transform().SetPosition({0, 0, 10});
    engine.Step(0.016f);
    Destroy(target);
    engine.Step(0.016f);
    // A second step shows that the pose also holds once the target is gone: (0, 0, 10) plus the
    // offset is (0, 5, -6).
    engine.Step(0.016f);
    EXPECT_FALSE(rig->follow);
    ExpectNear(cam->position(), {0, 5, -6});
}

}  // namespace
