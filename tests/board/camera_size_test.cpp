/*
 * Checks that the camera is sized so that a reference sprite exactly fills the width of the
 * screen, whatever the screen's shape. Each case rebuilds the world at one screen size, runs a
 * frame so that the sizing can happen, then compares the orthographic size and the projected
 * sprite edges.
 */
#include "board/camera_size.h"

#include <gtest/gtest.h>

#include "platform/scene/camera.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

using testing::EngineTest;

class CameraSizeTest : public EngineTest {
protected:
    void TearDown() override {
        // The screen size belongs to no single world, so it is put back for the tests that follow.
        Camera::SetScreenSize({1080, 1920});
        EngineTest::TearDown();
    }
};

TEST_F(CameraSizeTest, ReferenceSpriteSpansTheScreenWidthAtAnyAspect) {
    struct Case {
        Vec2 screen;
        float spriteWidth;
        float scale;
    };
    for (Case c : {Case{{1080, 1920}, 20, 1}, Case{{1440, 3200}, 10, 2}, Case{{1536, 2048}, 21, 1}}) {
        SCOPED_TRACE(c.screen.y / c.screen.x);
        Engine::ResetWorld();
        Camera::SetScreenSize(c.screen);
        Camera* camera = Object::Create("Camera")->AddComponent<Camera>();
        Object* reference = Object::Create("BoardFrame");
        reference->SetLocalScale(c.scale);
        auto* sprite = reference->AddComponent<SpriteRenderer>("board_frame", Vec2{c.spriteWidth, 4});
        Object::Create("CameraSize")->AddComponent<CameraSize>(sprite);
        Frames(1);
        const float width = c.spriteWidth * c.scale;
        // The size is half the visible height: at 1440 by 3200 the width is 10 * 2 = 20, giving 20
        // * 3200 / 1440 / 2 = 22.22.
        EXPECT_NEAR(camera->orthographicSize, width * c.screen.y / c.screen.x * 0.5f, 1e-4f);
        // The reference's edges land on the screen's edges.
        EXPECT_NEAR(camera->WorldToScreen({-width / 2, 0, 0}).x, 0, 0.5f);
        EXPECT_NEAR(camera->WorldToScreen({width / 2, 0, 0}).x, c.screen.x, 0.5f);
    }
}

}  // namespace
}  // namespace tessera
