// The main camera's screen <-> world conversion, at window sizes of every shape.
#include "platform/scene/camera.h"

#include <gtest/gtest.h>

#include "platform/object.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using CameraTest = testing::EngineTest;

TEST_F(CameraTest, ScreenToWorldAndBackRoundTripsAtEveryWindowSize) {
    struct Case {
        Vec2 screen;
        Vec3 cameraAt;
        float size;  // orthographic half height
    };
    const Case cases[] = {
        {{1080, 1920}, {0, 0, -10}, 16},
        {{720, 1600}, {3.5f, -2, -10}, 9.6f},
        {{1920, 1080}, {-7, 11, -10}, 5},
        {{640, 480}, {0.25f, 0.75f, -10}, 12},
        {{1, 1}, {0, 0, -10}, 1},
    };
    for (const Case& c : cases) {
        // The world is reset for each case because Camera::Main() must return the camera made
        // here, not one left from the case before.
        Engine::ResetWorld();
        Camera::SetScreenSize(c.screen);
        Object* o = Object::Create("Main Camera");
        o->SetLocalPosition(c.cameraAt);
        Camera* cam = o->AddComponent<Camera>();
        cam->orthographicSize = c.size;
        ASSERT_EQ(Camera::Main(), cam);
        std::string at = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);

        // The centre is the camera; the top edge is `size` above it; the aspect sets the width.
        Vec3 centre = cam->ScreenToWorld(c.screen * 0.5f);
        EXPECT_NEAR(centre.x, c.cameraAt.x, 1e-4) << at;
        EXPECT_NEAR(centre.y, c.cameraAt.y, 1e-4) << at;
        Vec3 topLeft = cam->ScreenToWorld({0, 0});
        // Pixel rows count downwards while world y grows upwards, so row 0 lands at the camera's y
        // plus size.
        EXPECT_NEAR(topLeft.y, c.cameraAt.y + c.size, 1e-4) << at;
        // Half the width is size times the aspect: at 1920x1080 with size 5 it is about 8.89, so
        // with the camera at x = -7 the left edge is about -15.89.
        EXPECT_NEAR(topLeft.x, c.cameraAt.x - c.size * c.screen.x / c.screen.y, 1e-4) << at;
        Vec3 bottomRight = cam->ScreenToWorld(c.screen);
        EXPECT_NEAR(bottomRight.y, c.cameraAt.y - c.size, 1e-4) << at;

        // The last pair lies off screen, at (-320, 720) for a 640x480 window, so neither direction
        // may clamp to the window.
        for (Vec2 f : {Vec2{0, 0}, Vec2{1, 1}, Vec2{0.25f, 0.8f}, Vec2{0.9f, 0.1f}, Vec2{-0.5f, 1.5f}}) {
            Vec2 p{c.screen.x * f.x, c.screen.y * f.y};
            Vec2 back = cam->WorldToScreen(cam->ScreenToWorld(p));
            EXPECT_NEAR(back.x, p.x, 1e-3) << at;
            EXPECT_NEAR(back.y, p.y, 1e-3) << at;
        }
        // z is left out of the comparison because a screen point carries no depth: the 5 of the
        // last point cannot come back.
        for (Vec3 w : {Vec3{0, 0, 0}, Vec3{4, -3, 0}, Vec3{-10.5f, 20, 5}}) {
            Vec3 back = cam->ScreenToWorld(cam->WorldToScreen(w));
            EXPECT_NEAR(back.x, w.x, 1e-3) << at;
            EXPECT_NEAR(back.y, w.y, 1e-3) << at;
        }

        // FitWidth makes exactly that many world units span the screen.
        cam->FitWidth(22);
        EXPECT_NEAR(cam->ScreenToWorld({c.screen.x, 0}).x - cam->ScreenToWorld({0, 0}).x, 22, 1e-3) << at;
        EXPECT_NEAR(cam->PixelsPerUnit(), c.screen.x / 22, 1e-3) << at;
    }
    // The size is set on the class, not on one camera, so the last case's 1x1 window would
    // otherwise outlive the loop.
    Camera::SetScreenSize({1080, 1920});
}

}  // namespace
}  // namespace tessera
