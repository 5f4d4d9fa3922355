// The retained UI: layout, the pointer's way through the event system, the widgets, drawing,
// lookups by name and the gallery scene. The pointer is driven as the host drives it: every
// frame Input::BeginFrame, Input::SetPointer, then EventSystem::Process, before any Update.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/gallery_scene.h"
#include "platform/gfx/renderer.h"
#include "platform/input.h"
#include "platform/platform_context.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/scene/world_drawer.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"  // the umbrella header must stand on its own
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas_group.h"
#include "platform/ui/ui_drawer.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_layout_group.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_tabs.h"
#include "platform/ui/ui_toggle.h"
#include "support/engine_fixture.h"

namespace tessera {
namespace {

// Slack for comparing floats, in reference units or pixels. Scales such as 720 / 1080 do not come
// out exact, and a twentieth of a pixel is far below any offset the tests tell apart.
constexpr float kEps = 0.05f;

// Compares each side separately with non-fatal checks, so one wrong rectangle reports all the
// sides that differ. `what` names the element and the screen, which matters because most calls sit
// in loops or long runs of similar checks.
void ExpectRect(const Rect& r, const Rect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, kEps) << what;
    EXPECT_NEAR(r.y, want.y, kEps) << what;
    EXPECT_NEAR(r.w, want.w, kEps) << what;
    EXPECT_NEAR(r.h, want.h, kEps) << what;
}

// Counts the world's view of the pointer, as the board's touch code reads it.
class WorldProbe : public Component {
public:
    int downs = 0, ups = 0, heldFrames = 0, colliderHits = 0;
    void Update() override {
        // Held and up are counted before the early return below, because a frame with a release or
        // a plain hold has no down edge.
        if (Input::GetFire1()) ++heldFrames;
        if (Input::GetFire1Up()) ++ups;
        if (!Input::GetFire1Down()) return;
        ++downs;
        Camera* cam = Camera::Main();
        // With no main camera the press still counts in downs, but not as a collider hit. The two
        // counters can therefore differ, and the tests check both.
        if (cam && Physics2D::OverlapPoint(cam->ScreenToWorld(Input::PointerPosition()).xy())) ++colliderHits;
    }
};

// Fixture that plays the host. The helpers below only store the wanted pointer and key state and
// then step frames; the hook installed in SetUp turns that state into input at the next frame. A
// test body thus reads as a sequence of gestures, and nothing reaches the UI until a frame runs.
class UiTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        EventSystem::Reset();
        // The context pointers are process-wide, so the former values are kept here and put back
        // in TearDown. measure_ is a member of this fixture, and a pointer to it left behind would
        // dangle in the next test.
        savedRenderer_ = PlatformContext::renderer;
        savedInput_ = PlatformContext::input;
        PlatformContext::renderer = &measure_;  // text measures with the real fonts
        PlatformContext::input = nullptr;
        Camera::SetScreenSize({1080, 1920});
        // Pointer position and held_ persist from frame to frame, like a finger that stays down.
        // The quick tap, the typed text and the keys are one-shot: they are cleared as soon as
        // they have been handed over, so a second frame does not repeat them.
        engine->pollInput = [this] {
            Input::BeginFrame();
            // Both edges go in between one BeginFrame and one Process, so the event system has to
            // see a down and an up in the same frame. held_ stays false, so the next frame simply
            // reports the pointer as up.
            if (quickTap_) {
                Input::SetPointer(pointer_, true);
                Input::SetPointer(pointer_, false);
                quickTap_ = false;
            } else {
                Input::SetPointer(pointer_, held_);
            }
            if (!typed_.empty()) Input::AddText(typed_);
            typed_.clear();
            if (backspace_) Input::PressBackspace();
            if (enter_) Input::PressEnter();
            if (left_) Input::PressLeft();
            backspace_ = enter_ = left_ = false;
            // Runs last, once this frame's pointer, text and keys are all in; anything added after
            // it would miss the event system for this frame.
            EventSystem::Process();
        };
    }
    void TearDown() override {
        // The base class tears down first, while the context still points to measure_. Only then
        // are the saved pointers restored.
        EngineTest::TearDown();
        EventSystem::Reset();
        Input::Reset();
        PlatformContext::renderer = savedRenderer_;
        PlatformContext::input = savedInput_;
        // The screen size is static state and some tests change it. Without this the next test
        // would start at the size the last one left.
        Camera::SetScreenSize({1080, 1920});
    }

public:
    // These helpers are public because the case tables call them through a UiTest&, and C++ does
    // not let a derived test class reach protected members through a reference to its base. The
    // pointer stays down after the call until Release.
    void Press(Vec2 p) {
        pointer_ = p;
        held_ = true;
        Frames(1);
    }
    // Leaves held_ alone, so the same call is a hover when nothing is pressed and a drag after
    // Press.
    void MoveTo(Vec2 p) {
        pointer_ = p;
        Frames(1);
    }
    // Lets go at the last position. The pointer stays there afterwards, so whatever lies below it
    // can still count as hovered.
    void Release() {
        held_ = false;
        Frames(1);
    }
    // Takes two frames, the down edge in the first and the up edge in the second; QuickTap covers
    // the case where both share one.
    void Tap(Vec2 p) {
        Press(p);
        Release();
    }
    // Down and up inside one frame, as a quick tap arrives from the window.
    void QuickTap(Vec2 p) {
        pointer_ = p;
        quickTap_ = true;
        Frames(1);
    }
    // Pressed at `from`, moved to `to` in `steps` frames, released there.
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        // Runs steps + 2 frames: the press, the moves and the release, which adds no movement. The
        // step count sets the speed: 300 pixels in 15 steps is a slow 20 per frame, while 550 in 3
        // steps is about 183 per frame and works as a fling.
        Press(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Release();
    }
    // The whole string arrives in a single frame, so a field must handle several characters at
    // once and not just one per frame.
    void Type(const std::string& text) {
        typed_ = text;
        Frames(1);
    }
    void Backspace() {
        backspace_ = true;
        Frames(1);
    }
    void Enter() {
        enter_ = true;
        Frames(1);
    }
    void Left() {
        left_ = true;
        Frames(1);
    }

protected:
    // Needs a laid out, active element, so tests run a frame before they ask. If there is no
    // centre the check fails but the test goes on with (-1, -1), a point outside the screen,
    // instead of reading an empty optional.
    static Vec2 CentreOf(Component* c) {
        auto p = UIElementCenterOnScreen(c->GetObject());
        EXPECT_TRUE(p.has_value()) << c->GetObject()->Name();
        return p.value_or(Vec2{-1, -1});
    }
    static RectTransform* RT(Component* c) { return c->GetObject()->GetComponent<RectTransform>(); }

    // A canvas with one button in the middle, 300 x 300, that counts its clicks.
    UIButton* MiddleButton(Object* parent, const std::string& name, int* clicks) {
        // The name doubles as the caption. At 1080 x 1920 the button covers 390..690 x 810..1110
        // on screen, the numbers that the pointer positions in the tests rely on.
        UIButton* b = CreateUIButton(parent, name, name);
        RT(b)->Place(UIAnchor::Center, {0, 0}, {300, 300});
        // The listener writes through the raw pointer, so the counter must outlive the last frame
        // in which the button can be clicked.
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }

    // Measures text for the layout. It is separate from the NullRenderer inside RecordingRenderer,
    // which serves the drawing tests.
    NullRenderer measure_{{1080, 1920}};
    Renderer* savedRenderer_ = nullptr;
    InputEvents* savedInput_ = nullptr;
    // Input waiting for the next frame. Only the helpers above set these, and the hook in SetUp
    // reads them.
    Vec2 pointer_{};
    bool held_ = false, quickTap_ = false;
    std::string typed_;
    bool backspace_ = false, enter_ = false, left_ = false;
};

// ---- layout ------------------------------------------------------------------------------

TEST_F(UiTest, AnchorsAndPivotGiveTheExpectedRectsAtEachScreenSize) {
    struct Screen {
        Vec2 pixels;
        float scale;    // smaller of width / 1080 and height / 1920
        Vec2 canvas;    // the canvas in reference units covers the screen
    };
    // Worked through for 720 x 1600: the ratios are 0.667 and 0.833, the smaller one wins, and
    // 1600 / 0.667 gives a canvas 2400 high. On the wide screen the height decides: 1080 / 1920 =
    // 0.5625, and 1920 / 0.5625 gives a width of about 3413.
    const Screen screens[] = {
        {{1080, 1920}, 1.0f, {1080, 1920}},
        {{720, 1600}, 720.0f / 1080.0f, {1080, 2400}},
        {{1920, 1080}, 1080.0f / 1920.0f, {1920 * 1920.0f / 1080.0f, 1920}},
    };
    for (const Screen& sc : screens) {
        // Drops the former screen's objects, so each pass lays out just one canvas.
        Engine::ResetWorld();
        Camera::SetScreenSize(sc.pixels);
        std::string at = std::to_string(static_cast<int>(sc.pixels.x)) + "x" + std::to_string(static_cast<int>(sc.pixels.y));
        Canvas* canvas = CreateUICanvas("Canvas");
        Object* root = canvas->GetObject();
        float W = sc.canvas.x, H = sc.canvas.y;

        auto* corner = CreateUIObject("Corner", root)->GetComponent<RectTransform>();
        // Place moves the pivot to the anchor too. The element's own top-right corner lands 20
        // left of and 30 below the canvas corner, which is why the expected rectangle starts at W
        // - 220, H - 130.
        corner->Place(UIAnchor::TopRight, {-20, -30}, {200, 100});
        auto* inset = CreateUIObject("Inset", root)->GetComponent<RectTransform>();
        // The insets are left, top, right and bottom in that order. The expected rectangle shows
        // it: x is 40, y from the bottom is 70, and the size loses 40 + 60 across and 50 + 70
        // down.
        inset->Stretch(40, 50, 60, 70);
        auto* bottom = CreateUIObject("Bottom", root)->GetComponent<RectTransform>();
        bottom->Place(UIAnchor::Bottom, {0, 100}, {300, 150});
        auto* bar = CreateUIObject("Bar", root)->GetComponent<RectTransform>();
        // With anchors that span the parent, the size is added to the span, so -100 means 100
        // narrower than the canvas. The anchors meet vertically, so 120 is the plain height. The
        // top edge hangs 50 below the canvas top, which puts y at H - 170.
        bar->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({-100, 120}).SetAnchoredPosition({0, -50});
        auto* half = CreateUIObject("Half", corner->GetObject())->GetComponent<RectTransform>();
        // Spans the left half of the 200 x 100 corner, which is 100 x 100. Taking 20 off each way
        // leaves 80 x 80, centred in that half, so it sits 10 in from the parent's left and bottom
        // edges.
        half->SetAnchors({0, 0}, {0.5f, 1}).SetSize({-20, -20});
        auto* offPivot = CreateUIObject("OffPivot", root)->GetComponent<RectTransform>();
        offPivot->SetAnchor(UIAnchor::Center, false);
        // The pivot point lies at W / 2 + 100, H / 2 - 200. A quarter of 400 lies to its left and
        // three quarters of 200 below it, so the rectangle starts at W / 2, H / 2 - 350.
        offPivot->SetPivot({0.25f, 0.75f}).SetSize({400, 200}).SetAnchoredPosition({100, -200});

        UILayout::UpdateAll();
        EXPECT_NEAR(canvas->ScaleFactor(), sc.scale, 1e-5) << at;
        // rect() is in reference units with y growing upwards from the bottom of the canvas.
        ExpectRect(canvas->rectTransform()->rect(), {0, 0, W, H}, "canvas " + at);
        ExpectRect(corner->rect(), {W - 220, H - 130, 200, 100}, "corner " + at);
        ExpectRect(inset->rect(), {40, 70, W - 100, H - 120}, "inset " + at);
        ExpectRect(bottom->rect(), {W / 2 - 150, 100, 300, 150}, "bottom " + at);
        ExpectRect(bar->rect(), {50, H - 170, W - 100, 120}, "bar " + at);
        ExpectRect(half->rect(), {W - 210, H - 120, 80, 80}, "half " + at);
        ExpectRect(offPivot->rect(), {W / 2, H / 2 - 350, 400, 200}, "off-pivot " + at);
        // On screen: 20 x 30 reference units from the top-right corner, scaled.
        float s = sc.scale;
        // ScreenRect is in pixels with y growing downwards, so the distance from the top appears
        // directly. At 720 x 1600 this is x 573.3, y 20, size 133.3 x 66.7.
        ExpectRect(corner->ScreenRect(), {sc.pixels.x - 220 * s, 30 * s, 200 * s, 100 * s}, "corner on screen " + at);
        Vec2 c = corner->ScreenCenter();
        // Half the size is added to the margins: 20 + 100 units from the right edge and 30 + 50
        // from the top.
        EXPECT_NEAR(c.x, sc.pixels.x - 120 * s, kEps) << at;
        EXPECT_NEAR(c.y, 80 * s, kEps) << at;
    }
}

TEST_F(UiTest, ScaleAndRotationApplyAboutThePivotToDrawingAndPicking) {
    Canvas* canvas = CreateUICanvas("Canvas");
    Object* holder = CreateUIObject("Holder", canvas->GetObject());
    holder->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, 0}, {400, 100});
    UIImage* image = holder->AddComponent<UIImage>("white");
    // Doubling about the centre pivot at (540, 960) gives 800 x 200, so the left edge moves from
    // 340 to 140.
    holder->SetLocalScale(2.0f);
    UILayout::UpdateAll();
    // The layout rect stays; the screen rect doubles about the centre.
    ExpectRect(RT(image)->rect(), {340, 910, 400, 100}, "layout");
    ExpectRect(RT(image)->ScreenRect(), {140, 860, 800, 200}, "scaled");
    // x = 150 lies inside the doubled image but well outside the layout rectangle, which starts at
    // 340. Picking that ignored the scale would miss here.
    EXPECT_TRUE(RT(image)->ContainsScreenPoint({150, 960}));
    EXPECT_EQ(EventSystem::RaycastAt({150, 960}), holder);

    holder->SetLocalScale(1.0f);
    // A quarter turn swaps the sides: 400 x 100 becomes 100 x 400 around the same centre.
    holder->SetLocalRotation(90);
    UILayout::UpdateAll();
    ExpectRect(RT(image)->ScreenRect(), {490, 760, 100, 400}, "turned");
    // The sign flips because screen y points down, so the same turn runs the other way in screen
    // terms.
    EXPECT_NEAR(RT(image)->ScreenRotation(), -90, 1e-3);
    // This point is hit only when turned, and the next one only when not turned: (700, 960) lies
    // in the 340..740 span of the flat image. Together they show that picking uses the rotation.
    EXPECT_EQ(EventSystem::RaycastAt({540, 800}), holder);
    EXPECT_EQ(EventSystem::RaycastAt({700, 960}), nullptr);
}

TEST_F(UiTest, LayoutGroupStacksRowsAndFitsContentAndLabelsFitTheirText) {
    Canvas* canvas = CreateUICanvas("Canvas");
    Object* column = CreateUIObject("Column", canvas->GetObject());
    // The height starts at 0 and comes from fitContent. The column hangs from a point 100 below
    // the canvas top, so it grows downwards while its top edge stays put.
    column->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -100}, {600, 0});
    auto* group = column->AddComponent<UILayoutGroup>();
    group->SetPadding(10);
    group->spacing = 5;
    group->fitContent = true;
    std::vector<RectTransform*> rows;
    for (float h : {50.0f, 80.0f, 30.0f}) {
        Object* row = CreateUIObject("Row", column);
        // The rows give only a height. Their width of 580 comes from the group: 600 less 10 of
        // padding at each side.
        row->GetComponent<RectTransform>()->SetSize({0, h});
        rows.push_back(row->GetComponent<RectTransform>());
    }
    UILabel* fitted = CreateUILabel(column, "Fitted", "Hello there", 40);
    fitted->fitHeight = true;
    UILayout::UpdateAll();
    // Measured without a wrap width, so the comparison holds as long as the text fits on one line
    // in the 580 wide column.
    Vec2 text = MeasureUIText("Hello there", 40, false);
    // Guards the checks below: with a text height of 0 they would pass without showing that the
    // label fits its text.
    ASSERT_GT(text.y, 0);
    float top = 1920 - 100;
    // Each row starts below what came before it: 10 of padding for the first, 10 + 50 + 5 = 65 for
    // the second and 65 + 80 + 5 = 150 for the third.
    ExpectRect(rows[0]->rect(), {250, top - 10 - 50, 580, 50}, "row 0");
    ExpectRect(rows[1]->rect(), {250, top - 65 - 80, 580, 80}, "row 1");
    ExpectRect(rows[2]->rect(), {250, top - 150 - 30, 580, 30}, "row 2");
    EXPECT_NEAR(RT(fitted)->rect().h, text.y, kEps);
    EXPECT_NEAR(column->GetComponent<RectTransform>()->rect().h, 10 + 50 + 5 + 80 + 5 + 30 + 5 + text.y + 10, kEps);
}

// A pass visits only what changed: nothing when nothing did; a size, a text, an activation or a
// destroy updates the path it touches and whatever it moves, and the rectangles come out as a
// full layout would give them.
TEST_F(UiTest, LayoutRedoesOnlyWhatChanged) {
    Canvas* canvas = CreateUICanvas("Canvas");
    RectTransform* firstStill = nullptr;
    // The sixty images are bystanders. They make a full pass cost far more than 10 visits, so the
    // limits below can tell a partial pass from a full one.
    for (int i = 0; i < 60; ++i) {
        UIImage* still = CreateUIImage(canvas->GetObject(), "Still" + std::to_string(i), "");
        still->rectTransform()->Place(UIAnchor::BottomLeft, {10.0f * static_cast<float>(i), 10}, {8, 8});
        if (!firstStill) firstStill = still->rectTransform();
    }
    Object* column = CreateUIObject("Column", canvas->GetObject());
    column->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -100}, {600, 0});
    auto* group = column->AddComponent<UILayoutGroup>();
    group->fitContent = true;
    std::vector<RectTransform*> rows;
    for (float h : {50.0f, 80.0f, 30.0f}) {
        Object* row = CreateUIObject("Row", column);
        row->GetComponent<RectTransform>()->SetSize({0, h});
        rows.push_back(row->GetComponent<RectTransform>());
    }
    UILabel* title = CreateUILabel(canvas->GetObject(), "Title", "Hi", 40);
    title->fitWidth = title->fitHeight = true;
    title->rectTransform()->SetAnchor(UIAnchor::Center);
    UILayout::UpdateAll();
    // NodesVisited is a running total, so the cost of one pass is a difference. The first reading
    // comes after the change, which leaves the count to the pass alone. Layout must be up to date
    // beforehand, or older work would be counted too.
    auto visitsOf = [](const std::function<void()>& change) {
        change();
        const uint64_t before = UILayout::NodesVisited();
        UILayout::UpdateAll();
        return UILayout::NodesVisited() - before;
    };
    const float top = 1920 - 100;
    EXPECT_EQ(visitsOf([] {}), 0u) << "nothing changed";

    // Row 1 grows from 80 to 120, so the rows add up to 50 + 120 + 30 = 200. This group has no
    // padding and no spacing set.
    EXPECT_LT(visitsOf([&] { rows[1]->SetSize({0, 120}); }), 10u);
    ExpectRect(rows[2]->rect(), {240, top - 170 - 30, 600, 30}, "the row below moved down");
    ExpectRect(column->GetComponent<RectTransform>()->rect(), {240, top - 200, 600, 200}, "the column grew");

    // The text is assigned as a plain field with no call to mark it, so the pass itself has to
    // notice the difference.
    EXPECT_LT(visitsOf([&] { title->text = "A much longer title"; }), 10u);
    EXPECT_NEAR(RT(title)->rect().w, MeasureUIText("A much longer title", 40, false).x, kEps);

    // The visit count is not checked here; the helper just applies the change and runs a pass.
    visitsOf([&] { rows[0]->GetObject()->SetActive(false); });
    EXPECT_EQ(RT(group)->LaidOutChildren().size(), 2u);
    ExpectRect(rows[1]->rect(), {240, top - 120, 600, 120}, "the first row left, the next took its place");

    // Layout runs before the next frame, so the row must leave the stack as soon as it is marked
    // destroyed. rows[1] must not be used from here on.
    Object::Destroy(rows[1]->GetObject());
    UILayout::UpdateAll();
    ExpectRect(rows[2]->rect(), {240, top - 30, 600, 30}, "a destroyed row leaves at once");
    Frames(1);
    // Row 0 returns with its old height of 50, so the last row starts 50 down again, with the
    // destroyed one still gone.
    visitsOf([&] { rows[0]->GetObject()->SetActive(true); });
    ExpectRect(rows[2]->rect(), {240, top - 50 - 30, 600, 30}, "back again");

    // Moves by a tween and a canvas group's fade: the rectangle follows, the fade needs no layout.
    auto* fade = column->AddComponent<UICanvasGroup>();
    // A frame passes first, so that the count below covers the change of alpha and not the adding
    // of the component.
    Frames(1);
    EXPECT_EQ(visitsOf([&] { fade->alpha = 0.5f; }), 0u);
    // The image starts at x = 0, so reaching 25 shows that the layout follows a position written
    // by a tween and does not put the old one back.
    Tweens::MoveLocal(firstStill->GetObject(), {25, 10, 0}, 0.1f);
    Frames(10);
    UILayout::UpdateAll();
    EXPECT_NEAR(firstStill->rect().x, 25, kEps);
}

// ---- pointer -----------------------------------------------------------------------------

TEST_F(UiTest, ClickOnAButtonFiresOnClickOnce) {
    Canvas* canvas = CreateUICanvas("Canvas");
    int clicks = 0, anyClicks = 0;
    UIButton* button = MiddleButton(canvas->GetObject(), "Play", &clicks);
    // AnyClicked is shared by all buttons, so the handler adds 1 only when the sender is this one.
    Subscription any = UIButton::AnyClicked.Subscribe([&](UIButton* b) { anyClicks += b == button; });
    // The button needs one frame of layout before its centre can be asked for.
    Frames(1);
    Vec2 centre = CentreOf(button);
    EXPECT_NEAR(centre.x, 540, kEps);
    EXPECT_NEAR(centre.y, 960, kEps);

    // Press and release are stepped apart to look at the state in between: the click belongs to
    // the release, and a held button shows as pressed.
    Press(centre);
    EXPECT_EQ(clicks, 0) << "a press alone is not a click";
    EXPECT_EQ(button->CurrentState(), UIButton::State::Pressed);
    Release();
    EXPECT_EQ(clicks, 1);
    // Idle frames after the release would expose a click that fires again while nothing happens.
    Frames(5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->CurrentState(), UIButton::State::Normal);

    QuickTap(centre);
    EXPECT_EQ(clicks, 2) << "down and up in one frame";

    // A raycast-target child (an icon) belongs to the button.
    UIImage* icon = CreateUIImage(button->GetObject(), "Icon", "icon_play");
    // The icon covers 400..460 x 820..880 on screen, inside the button, so the tap hits the child
    // and the click has to travel up to the parent.
    RT(icon)->Place(UIAnchor::TopLeft, {10, -10}, {60, 60});
    Frames(1);
    Tap(CentreOf(icon));
    EXPECT_EQ(clicks, 3);
    // One each for the slow tap, the quick tap and the icon; the shared event must not fire twice
    // when a child was hit.
    EXPECT_EQ(anyClicks, 3);
}

TEST_F(UiTest, OnlyAPressAndReleaseOnTheSameInteractableButtonClicks) {
    struct Case {
        // Each case changes the fresh scene with setUp, performs act and then compares both
        // counters. act gets the centres of A and B and a point over neither.
        const char* what;
        std::function<void(UIButton* a, UIButton* b, UICanvasGroup* group)> setUp;
        std::function<void(UiTest& t, Vec2 a, Vec2 b, Vec2 empty)> act;
        int clicksA, clicksB;
    };
    auto none = [](UIButton*, UIButton*, UICanvasGroup*) {};
    const Case cases[] = {
        {"press on A, release on empty space", none,
         [](UiTest& t, Vec2 a, Vec2, Vec2 empty) { t.Press(a); t.MoveTo(empty); t.Release(); }, 0, 0},
        {"press on empty space, release on A", none,
         [](UiTest& t, Vec2 a, Vec2, Vec2 empty) { t.Press(empty); t.MoveTo(a); t.Release(); }, 0, 0},
        {"press on A, release on B", none,
         [](UiTest& t, Vec2 a, Vec2 b, Vec2) { t.Press(a); t.MoveTo(b); t.Release(); }, 0, 0},
        {"press on A, out and back, release on A", none,
         [](UiTest& t, Vec2 a, Vec2, Vec2 empty) { t.Press(a); t.MoveTo(empty); t.MoveTo(a); t.Release(); }, 1, 0},
        {"A not interactable", [](UIButton* a, UIButton*, UICanvasGroup*) { a->interactable = false; },
         [](UiTest& t, Vec2 a, Vec2, Vec2) { t.Tap(a); }, 0, 0},
        {"A disabled", [](UIButton* a, UIButton*, UICanvasGroup*) { a->SetEnabled(false); },
         [](UiTest& t, Vec2 a, Vec2, Vec2) { t.Tap(a); }, 0, 0},
        {"canvas group not interactable", [](UIButton*, UIButton*, UICanvasGroup* g) { g->interactable = false; },
         [](UiTest& t, Vec2 a, Vec2 b, Vec2) { t.Tap(a); t.Tap(b); }, 0, 0},
        {"two taps", none, [](UiTest& t, Vec2 a, Vec2 b, Vec2) { t.Tap(a); t.Tap(b); t.Tap(a); }, 2, 1},
    };
    for (const Case& c : cases) {
        Engine::ResetWorld();
        // Clears the hover and press state of the former case, whose objects were removed by the
        // line above.
        EventSystem::Reset();
        Canvas* canvas = CreateUICanvas("Canvas");
        auto* group = canvas->GetObject()->AddComponent<UICanvasGroup>();
        int clicksA = 0, clicksB = 0;
        UIButton* a = MiddleButton(canvas->GetObject(), "A", &clicksA);
        UIButton* b = MiddleButton(canvas->GetObject(), "B", &clicksB);
        // Moved 300 to either side, A covers 90..390 and B 690..990 across, so the points 240 and
        // 840 are their centres. The empty point at y = 300 lies above both.
        RT(a)->SetAnchoredPosition({-300, 0});
        RT(b)->SetAnchoredPosition({300, 0});
        c.setUp(a, b, group);
        Frames(1);
        c.act(*this, {240, 960}, {840, 960}, {540, 300});
        EXPECT_EQ(clicksA, c.clicksA) << c.what;
        EXPECT_EQ(clicksB, c.clicksB) << c.what;
        // Whatever the gesture did, its release must leave the pointer up; a stuck button would
        // spoil the cases after it.
        EXPECT_FALSE(Input::GetFire1()) << c.what;
    }
}

TEST_F(UiTest, APressOnUIDoesNotReachTheWorldButAPressBesideItDoes) {
    Object* camObject = Object::Create("Main Camera");
    camObject->SetLocalPosition({0, 0, -10});
    camObject->AddComponent<Camera>()->FitWidth(10.8f);  // 100 pixels per unit
    Object* board = Object::Create("Board");
    board->AddComponent<BoxCollider2D>(Vec2{10, 10});  // screen 40..1040 x 460..1460
    // The probe polls Input in its Update, so it sees what is left after the event system has had
    // its turn in the same frame.
    auto* probe = board->AddComponent<WorldProbe>();
    Canvas* canvas = CreateUICanvas("Canvas");
    int clicks = 0;
    MiddleButton(canvas->GetObject(), "OverBoard", &clicks);  // screen 390..690 x 810..1110
    Frames(1);

    Press({540, 960});
    // The pointer is down, yet game code reads no press: the UI has claimed it.
    EXPECT_FALSE(Input::GetFire1Down());
    EXPECT_TRUE(Input::PointerClaimedByUI());
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    // A move of 5 pixels stays on the button and is too small to spoil the click.
    MoveTo({545, 965});
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->downs, 0);
    EXPECT_EQ(probe->ups, 0) << "the release of a UI press is the UI's too";
    EXPECT_EQ(probe->heldFrames, 0);
    EXPECT_EQ(probe->colliderHits, 0);

    Frames(1);
    // x = 200 is over the board, which starts at 40, but left of the button, which starts at 390,
    // so this press belongs to the world.
    Press({200, 960});
    EXPECT_TRUE(Input::GetFire1Down());
    Release();
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->colliderHits, 1);
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(clicks, 1);

    // A dialog's backdrop takes every press; without blocking raycasts it lets them through.
    Object* dialog = CreateUIObject("Dialog", canvas->GetObject());
    CreateUIBackdrop(dialog, 0.6f);
    auto* group = dialog->AddComponent<UICanvasGroup>();
    Frames(1);
    // One tap over the bare board and one over the button. With the backdrop in place neither the
    // probe nor the button may notice.
    Tap({200, 960});
    Tap({540, 960});
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(clicks, 1) << "the button under the backdrop";
    group->blocksRaycasts = false;
    Frames(1);
    Tap({200, 960});
    Tap({540, 960});
    // Just one more world press: the tap at x = 200 passes through to the board, while the one at
    // 540 is taken by the button, now reachable again.
    EXPECT_EQ(probe->downs, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, TheTopMostElementTakesThePointer) {
    // Which of two overlapping buttons is hit: later siblings above earlier ones, higher canvas
    // sort orders above lower ones (equal orders: the later canvas).
    struct Case {
        const char* what;
        int orderFirst, orderSecond;  // < 0: both buttons on one canvas
        bool raiseFirstSibling;
        int expectFirst, expectSecond;
    };
    const Case cases[] = {
        {"later sibling on top", -1, -1, false, 0, 1},
        {"first made last sibling", -1, -1, true, 1, 0},
        {"higher sort order on top", 5, 0, false, 1, 0},
        {"equal sort orders: later canvas on top", 0, 0, false, 0, 1},
        {"lower sort order below", 0, 3, false, 0, 1},
    };
    for (const Case& c : cases) {
        Engine::ResetWorld();
        EventSystem::Reset();
        int first = 0, second = 0;
        UIButton* a = nullptr;
        // A negative order selects the single-canvas setup, where only sibling order decides.
        // Otherwise each button gets its own canvas, created first and then second.
        if (c.orderFirst < 0) {
            Canvas* canvas = CreateUICanvas("Canvas");
            a = MiddleButton(canvas->GetObject(), "First", &first);
            MiddleButton(canvas->GetObject(), "Second", &second);
        } else {
            Canvas* one = CreateUICanvas("One", c.orderFirst);
            a = MiddleButton(one->GetObject(), "First", &first);
            Canvas* two = CreateUICanvas("Two", c.orderSecond);
            MiddleButton(two->GetObject(), "Second", &second);
        }
        // SetAsLastSibling moves the first button above the second without creating it again, so
        // the hit must follow the present order and not the order of creation.
        if (c.raiseFirstSibling) a->GetObject()->SetAsLastSibling();
        Frames(1);
        Tap({540, 960});
        EXPECT_EQ(first, c.expectFirst) << c.what;
        EXPECT_EQ(second, c.expectSecond) << c.what;
    }
}

TEST_F(UiTest, HoverEntersAndLeavesOnceAlongTheChain) {
    Canvas* canvas = CreateUICanvas("Canvas");
    UIImage* panel = CreateUIPanel(canvas->GetObject(), "Panel");
    // The panel covers 240..840 x 660..1260 and the inner image 490..590 x 910..1010, so there is
    // room to hover over the panel alone.
    RT(panel)->Place(UIAnchor::Center, {0, 0}, {600, 600});
    auto* panelEvents = panel->GetObject()->AddComponent<UIPointerEvents>();
    UIImage* inner = CreateUIImage(panel->GetObject(), "Inner", "white");
    RT(inner)->Place(UIAnchor::Center, {0, 0}, {100, 100});
    auto* innerEvents = inner->GetObject()->AddComponent<UIPointerEvents>();
    int panelIn = 0, panelOut = 0, innerIn = 0, innerOut = 0;
    // The Subscription objects are kept as locals so that the handlers stay registered for the
    // whole test.
    Subscription s1 = panelEvents->onPointerEnter.Subscribe([&] { ++panelIn; });
    Subscription s2 = panelEvents->onPointerExit.Subscribe([&] { ++panelOut; });
    Subscription s3 = innerEvents->onPointerEnter.Subscribe([&] { ++innerIn; });
    Subscription s4 = innerEvents->onPointerExit.Subscribe([&] { ++innerOut; });
    // Starts from a point over nothing, so the first enter is a real crossing.
    MoveTo({10, 10});
    MoveTo({300, 960});  // over the panel only
    MoveTo({320, 960});
    EXPECT_EQ(panelIn, 1);
    MoveTo({540, 960});  // the inner image, still inside the panel
    EXPECT_EQ(innerIn, 1);
    EXPECT_EQ(panelIn, 1);
    // The pointer's object is now the child, but the panel is still in the chain above it, so
    // moving inward must not count as leaving the panel.
    EXPECT_EQ(panelOut, 0);
    MoveTo({10, 10});
    EXPECT_EQ(innerOut, 1);
    EXPECT_EQ(panelOut, 1);
    EXPECT_EQ(EventSystem::HoveredObject(), nullptr);
}

// ---- scroll view -------------------------------------------------------------------------

class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = CreateUICanvas("Canvas");
        list = CreateUIScrollView(canvas->GetObject(), "List");
        RT(list)->Place(UIAnchor::Center, {0, 0}, {900, 600});  // screen 90..990 x 660..1260
        Object* content = list->content->GetObject();
        // Counting from 1 makes the number pushed into clicked match the row's name.
        for (int i = 1; i <= 20; ++i) {
            UIButton* row = CreateUIButton(content, "Row " + std::to_string(i), "Row " + std::to_string(i));
            RT(row)->SetSize({0, 88});
            row->AddListener([this, i] { clicked.push_back(i); });
        }
        Frames(1);
    }
    // 20 rows of 88, 12 apart, 16 of padding at each end, in a 600 high viewport.
    static constexpr float kRange = 16 * 2 + 20 * 88 + 19 * 12 - 600;

    UIScrollView* list = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollTest, DragScrollsAndTheNormalisedPositionStaysClamped) {
    EXPECT_NEAR(list->ScrollRange(), kRange, kEps);
    // 1 is the top of the list and 0 the bottom, the opposite direction to ScrollOffset, which
    // grows from 0 downwards.
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1);

    // Pulling down at the top goes nowhere.
    Drag({540, 800}, {540, 1250});
    // Extra frames let any leftover motion play out, so a list that drifts after the release is
    // caught as well.
    Frames(30);
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 0);

    // Up by 300 pixels, slowly (no fling): the content follows from where the drag began.
    list->inertia = false;
    // Moves 20 pixels per frame. The first step is used up by the threshold and the remaining 14
    // move the content by 280, which puts the normalised position at 1 - 280 / 1420, about 0.803.
    Drag({540, 1200}, {540, 900}, 15);
    EXPECT_NEAR(list->ScrollOffset(), 280, 0.5f) << "the first 20 pixels pass the drag threshold";
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1 - 280 / kRange, 1e-3);

    // Far beyond the bottom, then a fling with inertia: pinned at 0.
    Drag({540, 1250}, {540, -3000}, 10);
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 0);
    EXPECT_NEAR(list->ScrollOffset(), kRange, kEps);
    list->inertia = true;
    // A fast pull further down while already at the bottom: the speed it builds up must not carry
    // the content past the end.
    Drag({540, 1250}, {540, 700}, 3);
    Frames(120);
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 0);
    // A fling back up comes to rest inside the range.
    Drag({540, 700}, {540, 1000}, 3);
    // Waits for the list to stop, but for at most 300 frames, so a list that does not come to rest
    // fails the next check instead of hanging the test.
    for (int i = 0; i < 300 && list->Velocity() != 0; ++i) Frames(1);
    EXPECT_EQ(list->Velocity(), 0);
    EXPECT_GE(list->verticalNormalizedPosition(), 0);
    EXPECT_LE(list->verticalNormalizedPosition(), 1);
    // Strictly below the range: this shows that the fling really left the bottom, which the two
    // bounds above would accept as well.
    EXPECT_LT(list->ScrollOffset(), kRange);

    // Pairs of the value asked for and the value kept: too large and too small are clamped, and
    // values in range stay as given. For 0.25 the offset is 0.75 * 1420 = 1065.
    const std::pair<float, float> sets[] = {{1.5f, 1}, {-0.5f, 0}, {0.25f, 0.25f}, {1, 1}};
    for (auto [asked, got] : sets) {
        list->SetVerticalNormalizedPosition(asked);
        EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), got) << asked;
        Frames(1);
        EXPECT_NEAR(list->ScrollOffset(), (1 - got) * kRange, 0.01f) << asked;
    }
    EXPECT_TRUE(clicked.empty()) << "no drag clicked a row";
}

TEST_F(ScrollTest, RowsClickUnlessTheyAreDraggedOrScrolledOutOfView) {
    Object* row1 = FindUIObjectByName("Row 1");
    Object* row20 = FindUIObjectByName("Row 20");
    // Both pointers are used without further checks below, so a failed lookup must stop the test
    // here.
    ASSERT_TRUE(row1 && row20);
    Tap(*UIElementCenterOnScreen(row1));
    EXPECT_EQ(clicked, std::vector<int>{1});

    // The press starts on a row and becomes a drag of the list: the row does not click.
    clicked.clear();
    Vec2 at = *UIElementCenterOnScreen(row1);
    // 200 pixels up in steps of 25. Row 1 takes the press, but once the movement passes the
    // threshold the list takes over.
    Drag(at, at - Vec2{0, 200}, 8);
    EXPECT_TRUE(clicked.empty());
    EXPECT_GT(list->ScrollOffset(), 0);

    // Row 20 lies below the viewport: tapping where it would be reaches nothing.
    list->SetVerticalNormalizedPosition(1);
    Frames(1);
    Vec2 hidden = *UIElementCenterOnScreen(row20);
    EXPECT_GT(hidden.y, 1260);
    Tap(hidden);
    EXPECT_TRUE(clicked.empty());
    // Scrolled by the full 1420, the same centre moves to y = 1200, inside the viewport that ends
    // at 1260.
    list->SetVerticalNormalizedPosition(0);
    Frames(1);
    Tap(*UIElementCenterOnScreen(row20));
    EXPECT_EQ(clicked, std::vector<int>{20});
}

// ---- input field, toggle, tabs -----------------------------------------------------------

TEST_F(UiTest, TypingEditsTheFocusedFieldWithinItsLimit) {
    Canvas* canvas = CreateUICanvas("Canvas");
    UIInputField* field = CreateUIInputField(canvas->GetObject(), "Name", "Your name");
    // Small enough that the steps below run into it both by typing at the end and by inserting in
    // the middle.
    field->characterLimit = 6;
    RT(field)->Place(UIAnchor::Center, {0, 200}, {800, 120});
    std::vector<std::string> changes, ends, submits;
    Subscription a = field->onValueChanged.Subscribe([&](const std::string& t) { changes.push_back(t); });
    Subscription b = field->onEndEdit.Subscribe([&](const std::string& t) { ends.push_back(t); });
    Subscription c = field->onSubmit.Subscribe([&](const std::string& t) { submits.push_back(t); });
    Frames(1);
    UILabel* hint = field->placeholder.get();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->Enabled());

    Type("ignored");
    EXPECT_EQ(field->Text(), "") << "not focused yet";

    Tap(CentreOf(field));
    ASSERT_TRUE(field->IsFocused());
    Type("Hello");
    EXPECT_EQ(field->Text(), "Hello");
    EXPECT_EQ(field->textLabel->text, "Hello");
    EXPECT_FALSE(hint->Enabled());
    Backspace();
    EXPECT_EQ(field->Text(), "Hell");
    // "Hell" leaves room for two of these six characters. The text is cut to fit rather than
    // refused as a whole.
    Type("World!");
    EXPECT_EQ(field->Text(), "HellWo") << "six characters at most";
    // A control character and a line break must not end up in the text.
    Type("\x01\n");
    EXPECT_EQ(field->Text(), "HellWo");
    // Six presses empty the field and the seventh meets an empty text, which must stay empty
    // without harm.
    for (int i = 0; i < 6; ++i) Backspace();
    Backspace();
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(hint->Enabled());

    // Characters, not bytes: two-byte letters count once and go whole.
    Type("\xC3\xA9\xC3\x9F");  // "éß"
    EXPECT_EQ(field->Text(), "\xC3\xA9\xC3\x9F");
    Backspace();
    EXPECT_EQ(field->Text(), "\xC3\xA9");
    Type("ac");
    // Moves the caret between "a" and "c", so the next letter has to go in there and not at the
    // end.
    Left();
    Type("b");
    // The literal is split because a hex escape takes in all hex digits that follow: written in
    // one piece, the "abc" would become part of \xA9.
    EXPECT_EQ(field->Text(), "\xC3\xA9" "abc");
    // The caret counts characters as well: three letters precede it, although they take four
    // bytes.
    EXPECT_EQ(field->CaretPosition(), 3);
    // Four characters are in the field, so only "1" and "2" fit. They go in before the "c", which
    // keeps its place at the end.
    Type("1234");
    EXPECT_EQ(field->Text(), "\xC3\xA9" "ab12c") << "inserted at the caret up to six characters";
    EXPECT_EQ(Utf8Length(field->Text()), 6u);

    // Enter raises submit and end-edit once each and drops the focus, so the text typed next goes
    // nowhere.
    Enter();
    EXPECT_FALSE(field->IsFocused());
    ASSERT_EQ(submits.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], field->Text());
    std::string done = field->Text();
    Type("more");
    EXPECT_EQ(field->Text(), done);

    // A press elsewhere ends the editing too, once.
    Tap(CentreOf(field));
    EXPECT_TRUE(field->IsFocused());
    // The field covers y 700..820 on screen, so this point is well clear of it.
    Tap({540, 1800});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends.size(), 2u);
    // Leaving the field by a press elsewhere ends the editing but is not a submit.
    EXPECT_EQ(submits.size(), 1u);
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), done);
}

TEST_F(UiTest, ToggleFlipsAndTabsKeepExactlyOnePageShown) {
    Canvas* canvas = CreateUICanvas("Canvas");
    Object* root = canvas->GetObject();
    UIToggle* toggle = CreateUIToggle(root, "Toggle", false);
    RT(toggle)->Place(UIAnchor::Top, {0, -100}, {160, 80});
    std::vector<bool> values;
    Subscription s = toggle->onValueChanged.Subscribe([&](bool on) { values.push_back(on); });

    UITabGroup* group = CreateUITabGroup(root, "Tabs");
    std::vector<Object*> pages;
    std::vector<UITabButton*> tabs;
    for (int i = 0; i < 3; ++i) {
        Object* page = CreateUIObject("Page" + std::to_string(i), root);
        pages.push_back(page);
        UITabButton* tab = CreateUITab(group, group->GetObject(), "Tab" + std::to_string(i), "T", page);
        // Centres 320 apart with a width of 300 leave gaps of 20, so each tap hits just one tab.
        RT(tab)->Place(UIAnchor::Center, {-320.0f + 320.0f * static_cast<float>(i), 0}, {300, 110});
        tabs.push_back(tab);
    }
    std::vector<int> selected;
    Subscription t = group->onTabSelected.Subscribe([&](int i) { selected.push_back(i); });
    Frames(1);
    // Writes the pages as a string of flags, "100" for the first one shown, so a single comparison
    // catches two open pages as well as none.
    auto shown = [&] {
        std::string s;
        for (Object* p : pages) s += p->ActiveSelf() ? '1' : '0';
        return s;
    };
    // The first tab is selected without a tap, and the expected events further down do not include
    // that selection.
    EXPECT_EQ(group->SelectedIndex(), 0);
    EXPECT_EQ(shown(), "100");
    auto* tab1Image = tabs[1]->GetObject()->GetComponent<UIImage>();
    EXPECT_EQ(tab1Image->sprite, "tab");

    Tap(CentreOf(tabs[2]));
    EXPECT_EQ(group->SelectedIndex(), 2);
    EXPECT_EQ(shown(), "001");
    Tap(CentreOf(tabs[2]));
    Tap(CentreOf(tabs[1]));
    UILayout::UpdateAll();  // looks follow at the next pass (the drawer's, on screen)
    EXPECT_EQ(shown(), "010");
    EXPECT_EQ(selected, (std::vector<int>{2, 1})) << "re-selecting the selected tab raises nothing";
    EXPECT_EQ(tab1Image->sprite, "tab_selected");

    auto* toggleImage = toggle->GetObject()->GetComponent<UIImage>();
    EXPECT_EQ(toggleImage->sprite, "toggle_off");
    Tap(CentreOf(toggle));
    UILayout::UpdateAll();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(toggleImage->sprite, "toggle_on");
    Tap(CentreOf(toggle));
    EXPECT_FALSE(toggle->IsOn());
    // Passing false as the second argument sets the value silently, so the list of values still
    // holds only the two taps.
    toggle->SetIsOn(true, false);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

// ---- lookups -----------------------------------------------------------------------------

TEST_F(UiTest, FindByNameTakesTheTopMostActiveObject) {
    Canvas* canvas = CreateUICanvas("Canvas");
    int older = 0, newer = 0, hidden = 0;
    Object* first = CreateUIObject("FirstDialog", canvas->GetObject());
    MiddleButton(first, "Close", &older);
    Object* second = CreateUIObject("SecondDialog", canvas->GetObject());
    UIButton* top = MiddleButton(second, "Close", &newer);
    // Moved 400 up so that the two Close buttons do not overlap: this one is centred at y = 560,
    // and the position tells which of them was found.
    RT(top)->SetAnchoredPosition({0, 400});
    // This canvas has the highest order and would win by position, but it is inactive, so the
    // lookup must pass over it.
    Canvas* off = CreateUICanvas("Off", 9);
    MiddleButton(off->GetObject(), "Close", &hidden);
    off->GetObject()->SetActive(false);

    EXPECT_EQ(FindUIObjectByName("Close"), top->GetObject());
    auto centre = UIElementCenterOnScreen(FindUIObjectByName("Close"));
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->y, 560, kEps);
    Tap(*centre);
    EXPECT_EQ(newer, 1);

    // With the second dialog hidden, the same name must now lead to the one below it.
    second->SetActive(false);
    EXPECT_EQ(FindUIObjectByName("Close"), first->FindChild("Close"));
    EXPECT_EQ(FindUIObjectByName("Nothing"), nullptr);
    EXPECT_FALSE(UIElementCenterOnScreen(nullptr).has_value());
    EXPECT_FALSE(UIElementCenterOnScreen(top->GetObject()).has_value()) << "inactive";
    EXPECT_FALSE(UIElementCenterOnScreen(Object::Create("NotUI")).has_value());
    // The tap must have reached only the button that the lookup returned.
    EXPECT_EQ(older + hidden, 0);
}

// ---- drawing -----------------------------------------------------------------------------

// Records what the UI draws, measuring and sizing through a NullRenderer.
class RecordingRenderer final : public Renderer {
public:
    // One recorded call. The flag tells which half is filled: sprite for images, textDraw and
    // content for text.
    struct Op {
        bool text = false;
        SpriteDraw sprite;
        TextDraw textDraw;
        std::string content;
    };
    std::vector<Op> ops;

    TextureId LoadTexture(const std::string& path) override { return inner.LoadTexture(path); }
    TextureId CreateTexture(const Image& image) override { return inner.CreateTexture(image); }
    bool UpdateTexture(TextureId id, const Image& image) override { return inner.UpdateTexture(id, image); }
    void DestroyTexture(TextureId id) override { inner.DestroyTexture(id); }
    Vec2i TextureSize(TextureId id) const override { return inner.TextureSize(id); }
    // Starts each recording afresh, so after Draw the list holds that one pass and not a sum of
    // several.
    void BeginFrame(Color) override { ops.clear(); }
    void DrawSprite(const SpriteDraw& s) override { ops.push_back({false, s, {}, {}}); }
    // Plain rectangles are not recorded. The tests see only sprites and text, so UI drawn through
    // these calls would not show up in ops.
    void DrawRect(const RectF&, Color) override {}
    void DrawRect(const RectF&, Color, const RectF&) override {}
    void DrawText(const TextDraw& t) override {
        Op op;
        op.text = true;
        op.textDraw = t;
        // Keeps its own copy of the characters and empties the text in the stored draw, because
        // the caller's string need not live beyond this call.
        op.content = std::string(t.text);
        op.textDraw.text = {};
        ops.push_back(op);
    }
    Vec2 MeasureText(std::string_view text, float size, bool bold, float maxWidth) override {
        return inner.MeasureText(text, size, bold, maxWidth);
    }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
    bool SaveScreenshot(const std::string&) override { return false; }
    Vec2i OutputSize() const override { return inner.OutputSize(); }
    RendererStats Stats() const override { return {}; }
    const char* Name() const override { return "recording"; }

    // Returns pointers into ops, in drawing order. They hold only until the next BeginFrame or
    // draw, so callers fetch them anew after each Draw.
    std::vector<const Op*> SpritesWith(TextureId id) const {
        std::vector<const Op*> out;
        for (const Op& op : ops)
            if (!op.text && op.sprite.texture == id) out.push_back(&op);
        return out;
    }

    NullRenderer inner{{1080, 1920}};
};

class DrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Named sprites with known sizes; anything else is missing.
        for (const char* name : {"a", "b", "c", "d", "wide"}) {
            // "wide" is 200 x 64, so that the aspect test has an image that is not square.
            Image img(std::string(name) == "wide" ? 200 : 64, 64);
            TextureId id = recorder.CreateTexture(img);
            sprites.Put(name, id);
            ids[name] = id;
        }
    }
    // Clears the recorder and then draws, so each call gives one complete pass. No frame has to
    // run in between for changes to show.
    void Draw() {
        recorder.BeginFrame({});
        drawer.Draw();
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const auto& op : recorder.ops) {
            if (op.text) {
                out.push_back("text:" + op.content);
                continue;
            }
            std::string name = "?";
            // Looks up the name that belongs to the texture. "?" stays when the texture is neither
            // registered here nor 0, so an unexpected sprite shows up in the comparison.
            for (const auto& [n, id] : ids)
                if (id == op.sprite.texture) name = n;
            if (op.sprite.texture == 0) name = "quad";
            out.push_back(name);
        }
        return out;
    }

    // The order of these members matters: they are built from top to bottom, and both the library
    // and the drawer are given the recorder.
    RecordingRenderer recorder;
    SpriteLibrary sprites{recorder};
    UIDrawer drawer{recorder, &sprites};
    std::map<std::string, TextureId> ids;
};

TEST_F(DrawTest, CanvasesAndTreesDrawInOrderWithGroupAlpha) {
    // The higher canvas is created first on purpose, so that drawing by order of creation would
    // give the wrong result.
    Canvas* high = CreateUICanvas("High", 2);
    Canvas* low = CreateUICanvas("Low", 1);
    UIImage* a = CreateUIImage(low->GetObject(), "A", "a");
    UIImage* b = CreateUIImage(a->GetObject(), "B", "b");
    // B and the caption are children of A, so the expected order is parent, its children in turn,
    // and then A's sibling C.
    CreateUILabel(a->GetObject(), "Caption", "hello");
    CreateUIImage(low->GetObject(), "C", "c");
    UIImage* d = CreateUIImage(high->GetObject(), "D", "d");
    CreateUIImage(high->GetObject(), "Missing", "no_such_sprite", Color{0.2f, 0.4f, 0.6f, 1});
    Draw();
    EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b", "text:hello", "c", "d", "quad"}));
    const auto& quad = recorder.ops.back().sprite;
    EXPECT_EQ(quad.tint, (Color{0.2f, 0.4f, 0.6f, 1})) << "a missing sprite is a plain quad in its tint";

    // Groups multiply down the tree; an invisible group draws nothing below it.
    a->GetObject()->AddComponent<UICanvasGroup>()->alpha = 0.5f;
    b->GetObject()->AddComponent<UICanvasGroup>()->alpha = 0.5f;
    b->color.a = 0.8f;
    Draw();
    EXPECT_FLOAT_EQ(recorder.SpritesWith(ids["a"])[0]->sprite.tint.a, 0.5f);
    // B ends up at 0.8 of its own times 0.5 of its group times 0.5 from A's group, which is 0.2.
    EXPECT_FLOAT_EQ(recorder.SpritesWith(ids["b"])[0]->sprite.tint.a, 0.2f);
    // Hides D only: the missing-sprite image is D's sibling and must still be drawn.
    d->GetObject()->AddComponent<UICanvasGroup>()->alpha = 0;
    // Lifts this canvas above the other, whose order is 2, so the quad now comes first.
    low->sortOrder = 3;
    Draw();
    EXPECT_EQ(Order(), (std::vector<std::string>{"quad", "a", "b", "text:hello", "c"}));
}

TEST_F(DrawTest, SpritesAndTextFollowTheLayoutAtTheScreenScale) {
    Camera::SetScreenSize({720, 1600});  // scale 2/3, canvas 1080 x 2400
    Canvas* canvas = CreateUICanvas("Canvas");
    UIImage* panel = CreateUIImage(canvas->GetObject(), "Panel", "a");
    panel->SetNineSlice(30);
    RT(panel)->Place(UIAnchor::TopLeft, {60, -90}, {300, 150});
    UIImage* icon = CreateUIImage(canvas->GetObject(), "Icon", "wide");
    icon->preserveAspect = true;
    RT(icon)->Place(UIAnchor::Center, {0, 0}, {300, 300});
    UILabel* label = CreateUILabel(canvas->GetObject(), "Label", "Score", 60);
    label->SetAlignment(TextAlignH::Right, TextAlignV::Top);
    RT(label)->Place(UIAnchor::TopRight, {-30, -30}, {400, 100});
    Draw();
    const float s = 720.0f / 1080.0f;
    const SpriteDraw& p = recorder.SpritesWith(ids["a"]).at(0)->sprite;
    // Sprites are placed by their centre: (60 + 150) * 2 / 3 = 140 across and (90 + 75) * 2 / 3 =
    // 110 down.
    EXPECT_NEAR(p.x, (60 + 150) * s, kEps);
    EXPECT_NEAR(p.y, (90 + 75) * s, kEps);
    EXPECT_NEAR(p.w, 300 * s, kEps);
    EXPECT_NEAR(p.h, 150 * s, kEps);
    EXPECT_TRUE(p.useNineSlice);
    // The border stays in the sprite's own pixels and the screen scale travels beside it, so it
    // must not be multiplied in twice.
    EXPECT_NEAR(p.nineSlice.left, 30, kEps);
    EXPECT_NEAR(p.nineSlice.scale, s, 1e-4);
    const SpriteDraw& i = recorder.SpritesWith(ids["wide"]).at(0)->sprite;
    EXPECT_NEAR(i.w, 300 * s, kEps);
    // The width limits the fit: 64 * 300 / 200 = 96 units, which is 64 pixels on this screen. The
    // image stays centred in its box.
    EXPECT_NEAR(i.h, 96 * s, kEps) << "200 x 64 kept in a 300 x 300 box";
    EXPECT_NEAR(i.x, 360, kEps);
    EXPECT_NEAR(i.y, 800, kEps);
    const RecordingRenderer::Op* text = nullptr;
    for (const auto& op : recorder.ops)
        if (op.text) text = &op;
    ASSERT_TRUE(text);
    EXPECT_EQ(text->content, "Score");
    EXPECT_NEAR(text->textDraw.size, 60 * s, kEps);
    // Right and top alignment put the text's reference point at the label's top-right corner, here
    // (700, 20), with a size of 40.
    EXPECT_NEAR(text->textDraw.x, 720 - 30 * s, kEps);
    EXPECT_NEAR(text->textDraw.y, 30 * s, kEps);
    EXPECT_EQ(text->textDraw.alignH, TextAlignH::Right);
    EXPECT_EQ(text->textDraw.alignV, TextAlignV::Top);
}

TEST_F(DrawTest, ScrollViewClipsItsRowsAndSkipsThoseOutOfView) {
    Canvas* canvas = CreateUICanvas("Canvas");
    UIScrollView* list = CreateUIScrollView(canvas->GetObject(), "List");
    // Gives the viewport a registered sprite so that it can be told apart from the rows in the
    // recording.
    list->GetObject()->GetComponent<UIImage>()->sprite = "c";
    RT(list)->Place(UIAnchor::Center, {0, 0}, {900, 600});
    for (int i = 0; i < 20; ++i) {
        UIImage* row = CreateUIImage(list->content->GetObject(), "Row", "b");
        RT(row)->SetSize({0, 88});
    }
    Draw();
    Rect viewport = RT(list)->ScreenRect();
    auto rows = recorder.SpritesWith(ids["b"]);
    ASSERT_FALSE(rows.empty());
    // Rows start at 16 and repeat every 100, so at the top six of them begin above 600; the limit
    // leaves room for one more.
    EXPECT_LE(rows.size(), 7u) << "only rows that reach into the 600-high viewport";
    for (const auto* op : rows) {
        // Rows that lie fully inside carry the clip too, and it must be the viewport's rectangle
        // in screen pixels.
        ASSERT_TRUE(op->sprite.useClip);
        ExpectRect(op->sprite.clip, viewport, "row clip");
    }
    EXPECT_FALSE(recorder.SpritesWith(ids["c"]).at(0)->sprite.useClip) << "the viewport itself is not clipped";
}

TEST_F(DrawTest, FillAmountsCutTheImage) {
    Canvas* canvas = CreateUICanvas("Canvas");
    UIImage* bar = CreateUIImage(canvas->GetObject(), "Bar", "a");
    RT(bar)->Place(UIAnchor::Center, {0, 0}, {400, 400});  // screen 340..740 x 760..1160
    bar->fillMethod = UIFillMethod::Horizontal;
    // A quarter of 400 is 100, so the image is cut at x = 440 and keeps its full height.
    bar->fillAmount = 0.25f;
    Draw();
    ASSERT_EQ(recorder.ops.size(), 1u);
    ExpectRect(recorder.ops[0].sprite.clip, {340, 760, 100, 400}, "horizontal");
    bar->fillMethod = UIFillMethod::Vertical;
    Draw();
    // The lowest quarter on screen runs from 1060 to 1160, since screen y grows downwards.
    ExpectRect(recorder.ops[0].sprite.clip, {340, 1060, 400, 100}, "vertical, from the bottom");
    bar->fillAmount = 0;
    Draw();
    // With nothing filled there must be no draw at all, rather than one with an empty clip.
    EXPECT_TRUE(recorder.ops.empty());

    // Radial: clockwise from the top. The pieces stay inside the filled part and cover about
    // its share of the box.
    struct Case {
        float amount;
        Rect bound;  // where every piece must lie
    };
    // 0.125 is an eighth of a turn and stays in the top-right quarter. 0.5 fills the right half.
    // 0.625 passes the bottom into the left side, so only the whole box bounds it.
    const Case cases[] = {
        {0.125f, {540, 760, 200, 200}},
        {0.5f, {540, 760, 200, 400}},
        {0.625f, {340, 760, 400, 400}},
    };
    bar->fillMethod = UIFillMethod::Radial360;
    for (const Case& c : cases) {
        bar->fillAmount = c.amount;
        Draw();
        float area = 0;
        for (const auto& op : recorder.ops) {
            const Rect& r = op.sprite.clip;
            ASSERT_TRUE(op.sprite.useClip);
            EXPECT_GE(r.x, c.bound.x - kEps) << c.amount;
            EXPECT_LE(r.x + r.w, c.bound.x + c.bound.w + kEps) << c.amount;
            EXPECT_GE(r.y, c.bound.y - kEps) << c.amount;
            EXPECT_LE(r.y + r.h, c.bound.y + c.bound.h + kEps) << c.amount;
            // The sum equals the filled share only if the pieces do not overlap, so this catches
            // doubled pieces as well as gaps. The tolerance allows 1600 of the 160000 pixels,
            // because rectangles can only approach a slanted edge.
            area += r.w * r.h;
        }
        EXPECT_NEAR(area / (400 * 400), c.amount, 0.01f) << c.amount;
    }
}

// ---- the gallery -------------------------------------------------------------------------

TEST_F(UiTest, GalleryShowsEveryWidgetAndAnswersTaps) {
    BuildGalleryScene();
    Frames(2);
    for (const char* name : {"Title", "Status", "ButtonNormal", "ButtonPressed", "ButtonDisabled", "Toggle",
                             "IconSettings", "TabDay", "TabWeek", "TabAll", "NameField", "List", "Row 1", "Row 20",
                             "BarFill", "Radial", "WorldBand", "icon_share"}) {
        EXPECT_NE(FindUIObjectByName(name), nullptr) << name;
    }
    // Looks the label up again at each call, so it reads the text as it stands after the latest
    // tap.
    auto status = [] { return FindUIObjectByName("Status")->GetComponent<UILabel>()->text; };
    Tap(*UIElementCenterOnScreen(FindUIObjectByName("ButtonNormal")));
    EXPECT_EQ(status(), "Clicked Normal");
    Tap(*UIElementCenterOnScreen(FindUIObjectByName("ButtonDisabled")));
    // The disabled button must leave the former message in place.
    EXPECT_EQ(status(), "Clicked Normal");
    Tap(*UIElementCenterOnScreen(FindUIObjectByName("Toggle")));
    // The toggle starts switched on, so the first tap turns it off.
    EXPECT_EQ(status(), "Sound off");
    Tap(*UIElementCenterOnScreen(FindUIObjectByName("TabWeek")));
    EXPECT_EQ(status(), "Tab TabWeek");
    EXPECT_TRUE(FindUIObjectByName("PageWeek")->ActiveInHierarchy());
    Tap(*UIElementCenterOnScreen(FindUIObjectByName("Row 2")));
    EXPECT_EQ(status(), "Clicked Row 2");
    Tap(*UIElementCenterOnScreen(FindUIObjectByName("NameField")));
    Type("Ada");
    // The status follows each change while the field is being edited; Enter then turns it into the
    // final message.
    EXPECT_EQ(status(), "Typing: Ada");
    Enter();
    EXPECT_EQ(status(), "Name: Ada");

    // Draws at every screen shape, and the world row stays inside its band.
    RecordingRenderer recorder;
    SpriteLibrary sprites(recorder);
    UIDrawer drawer(recorder, &sprites);
    for (Vec2 screen : {Vec2{1080, 1920}, Vec2{720, 1600}, Vec2{1920, 1080}}) {
        // The scene is kept and only the screen changes, so the frames after it have to bring both
        // the layout and the camera to the new shape.
        Camera::SetScreenSize(screen);
        Frames(2);
        recorder.BeginFrame({});
        drawer.Draw();
        // A low bound that fails when large parts of the gallery are missing at one of the screen
        // shapes, without fixing the exact number of draws.
        EXPECT_GT(recorder.ops.size(), 80u);
        Rect band = FindUIObjectByName("WorldBand")->GetComponent<RectTransform>()->ScreenRect();
        for (int i = 1; i <= 6; ++i) {
            Object* mino = Object::Find("Mino" + std::to_string(i));
            ASSERT_TRUE(mino);
            // Takes each world object through the camera into screen pixels, the same space as the
            // band's ScreenRect, so the two can be compared directly. Only its centre is checked,
            // not its whole outline.
            Vec2 p = Camera::Main()->WorldToScreen(mino->Position());
            EXPECT_TRUE(band.Contains(p)) << "mino " << i << " at " << screen.x << "x" << screen.y;
        }
    }
}

}  // namespace
}  // namespace tessera
