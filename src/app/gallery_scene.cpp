/*
 * Builds a demonstration page with the interface widgets, laid out from top to bottom, and a row
 * of world sprites seen through a band near its foot. Widget events go through listeners to one
 * controller on the canvas, which writes them to the status line and also drives the progress
 * displays every frame. A second component on the camera reads the band's screen rectangle after
 * layout and moves the world sprites into it. The controller is created before the widgets because
 * their listeners capture it, and the world row comes last because it needs the band.
 */
#include "app/gallery_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene/camera.h"
#include "platform/scene/sprite_renderer.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_input_field.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_layout_group.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_tabs.h"
#include "platform/ui/ui_toggle.h"

namespace tessera {

namespace {

constexpr Color kBlue = Color::FromHex(0x3D7EF0);
constexpr Color kGreen = Color::FromHex(0x3CC36B);
constexpr Color kGold = Color::FromHex(0xF2B531);
constexpr Color kInk = Color::FromHex(0x2B3350);

// Each entry serves as both the object name and the sprite name in the icon grid, which takes its
// count from this array.
const char* const kIcons[] = {"icon_coin",     "icon_rotate", "icon_star",      "icon_rocket",    "icon_bomb",
                              "icon_refresh",  "icon_pause",  "icon_play",      "icon_home",      "icon_settings",
                              "icon_close",    "icon_sound_on", "icon_sound_off", "icon_music",   "icon_trophy",
                              "icon_video",    "icon_gift",   "icon_heart",     "icon_lock",      "icon_check",
                              "icon_timer",    "icon_share"};

// Writes what happened to the status line and animates the progress bars.
class GalleryController : public Component {
public:
    // The references are filled in while the scene is built and checked at each use, so a frame or
    // event that finds one empty just skips that widget.
    Ref<UILabel> status;
    Ref<UIImage> bar;
    Ref<UIImage> radial;
    Ref<UILabel> percent;
    // Holds the event subscriptions next to the controller whose pointer their handlers capture.
    SubscriptionBag subscriptions;

    void Show(const std::string& line) {
        if (UILabel* s = status.get()) s->text = line;
    }

    void Update() override {
        // One sweep takes 5 seconds of real time: at 7 s, 7 * 0.2 = 1.4, and the remainder 0.4
        // fills both shapes to 40 %.
        float t = static_cast<float>(std::fmod(Time::realtimeSinceStartup() * 0.2, 1.0));
        if (UIImage* b = bar.get()) b->fillAmount = t;
        if (UIImage* r = radial.get()) r->fillAmount = t;
        int shown = static_cast<int>(t * 100);
        // The label is rewritten only when the whole percent changes, not on every frame.
        if (shown != lastPercent_) {
            lastPercent_ = shown;
            if (UILabel* p = percent.get()) p->text = std::to_string(shown) + " %";
        }
    }

private:
    // No real percentage equals -1, so the first Update writes the label.
    int lastPercent_ = -1;
};

// Keeps the world sprites inside the band the canvas leaves for them, at any window size.
class WorldBandFollower : public Component {
public:
    Ref<RectTransform> band;
    std::vector<Ref<SpriteRenderer>> items;

    void LateUpdate() override {
        Camera* cam = Camera::Main();
        RectTransform* rt = band.get();
        // Until the band has been laid out its rectangle can't be used; the next frame tries
        // again. The check for no items also keeps the division by their count valid.
        if (!cam || !rt || !rt->IsLaidOut() || items.empty()) return;
        Rect r = rt->ScreenRect();
        float ppu = cam->PixelsPerUnit();
        if (ppu <= 0) return;
        // Each item gets an equal column, and its side is limited by both column width and band
        // height. For ten items in a band of 1000 by 170 pixels, step is 100 and the side is
        // min(82, 119) = 82 pixels; at 100 pixels per unit that is 0.82 world units.
        float step = r.w / static_cast<float>(items.size());
        float side = std::min(step * 0.82f, r.h * 0.7f) / ppu;
        for (size_t i = 0; i < items.size(); ++i) {
            SpriteRenderer* s = items[i].get();
            // A sprite that is gone leaves its column empty; the others keep their places.
            if (!s) continue;
            // The half step centres the item in its column: with a step of 100, the first sits 50
            // pixels from the band's left edge.
            Vec2 screen{r.x + step * (static_cast<float>(i) + 0.5f), r.y + r.h * 0.5f};
            Vec3 world = cam->ScreenToWorld(screen);
            // Only x and y come from the camera; z is set to 0 so the sprites stay on one plane in
            // front of the camera, which stands at z -10.
            s->GetObject()->SetPosition({world.x, world.y, 0});
            s->size = {side, side};
        }
    }
};

// The component's object must have a RectTransform; the result is used without a check.
void Place(Component* c, Vec2 anchor, Vec2 position, Vec2 size) {
    c->GetObject()->GetComponent<RectTransform>()->Place(anchor, position, size);
}

// Pinned to the top edge of its parent; `position.y` is minus the distance from that edge.
void Top(Component* c, Vec2 position, Vec2 size) { Place(c, UIAnchor::Top, position, size); }

void Centre(Component* c, Vec2 position, Vec2 size) { Place(c, UIAnchor::Center, position, size); }

// Relies on the factory giving the button a UIImage on its own object and a child called "Label"
// that holds the text.
UIButton* ColouredButton(Object* parent, const std::string& name, const std::string& text, Color colour) {
    UIButton* b = CreateUIButton(parent, name, text);
    b->GetObject()->GetComponent<UIImage>()->color = colour;
    b->GetObject()->FindChild("Label")->GetComponent<UILabel>()->color = Color::White();
    return b;
}

// Items are added in display order, six minos and then four icons, which makes ten columns. No
// positions are set here: the follower places and sizes the sprites once the band is laid out.
void BuildWorld(Object* camera, RectTransform* band) {
    auto* follower = camera->AddComponent<WorldBandFollower>();
    follower->band = band;
    Object* row = Object::Create("WorldRow");
    for (int i = 1; i <= 6; ++i) {
        Object* mino = Object::Create("Mino" + std::to_string(i), row);
        follower->items.emplace_back(mino->AddComponent<SpriteRenderer>("mino_" + std::to_string(i)));
    }
    for (const char* icon : {"icon_coin", "icon_star", "icon_rocket", "icon_bomb"}) {
        Object* o = Object::Create(std::string("World_") + icon, row);
        follower->items.emplace_back(o->AddComponent<SpriteRenderer>(icon, Vec2{1, 1}, 1));
    }
}

}  // namespace

void BuildGalleryScene() {
    Object* camera = Object::Create("Main Camera");
    camera->SetLocalPosition({0, 0, -10});
    camera->AddComponent<Camera>()->FitWidth(12);

    Canvas* canvas = CreateUICanvas("GalleryCanvas");
    // Listeners below hold this raw pointer. The controller sits on the canvas object, the
    // ancestor of the widgets that call it, so it must not be removed while they remain.
    auto* controller = canvas->GetObject()->AddComponent<GalleryController>();
    // The page keeps the reference size and sits in the middle of taller or wider screens.
    Object* root = CreateUIObject("Page", canvas->GetObject());
    root->GetComponent<RectTransform>()->Place(UIAnchor::Center, {0, 0}, Canvas::kReferenceResolution);

    // Title and status line.
    UILabel* title = CreateUILabel(root, "Title", "Tessera widgets", 70);
    title->bold = true;
    title->outline = true;
    title->outlineColor = kInk;
    title->shadow = true;
    Top(title, {0, -40}, {1000, 90});
    UILabel* status = CreateUILabel(root, "Status", "Tap anything", 36);
    status->color = Color::FromHex(0xC9D3EA);
    Top(status, {0, -135}, {1000, 50});
    controller->status = status;

    // Buttons, a toggle and icon buttons on a dark panel.
    UIImage* buttons = CreateUIPanel(root, "ButtonsPanel", "panel_dark");
    Top(buttons, {0, -195}, {1020, 300});
    Object* bp = buttons->GetObject();
    UIButton* normal = ColouredButton(bp, "ButtonNormal", "Normal", kBlue);
    Centre(normal, {-330, 60}, {300, 120});
    UIButton* pressed = ColouredButton(bp, "ButtonPressed", "Pressed", kBlue);
    pressed->normalSprite = pressed->pressedSprite;  // always shows the pressed look
    Centre(pressed, {0, 60}, {300, 120});
    UIButton* disabled = ColouredButton(bp, "ButtonDisabled", "Disabled", kBlue);
    disabled->interactable = false;
    // Replaces the white that ColouredButton gave the label, so the caption looks disabled too.
    disabled->GetObject()->FindChild("Label")->GetComponent<UILabel>()->color = Color::FromHex(0x6B7388);
    Centre(disabled, {330, 60}, {300, 120});
    normal->AddListener([controller] { controller->Show("Clicked Normal"); });
    pressed->AddListener([controller] { controller->Show("Clicked Pressed"); });
    // Makes it visible on the status line if the disabled button ever reports a click.
    disabled->AddListener([controller] { controller->Show("Clicked Disabled (should not happen)"); });

    UIToggle* toggle = CreateUIToggle(bp, "Toggle", true);
    Centre(toggle, {-380, -70}, {160, 80});
    // Must match the toggle's initial value of true, since the handler below changes the icon only
    // when the value changes.
    UIImage* soundIcon = CreateUIImage(bp, "SoundIcon", "icon_sound_on");
    soundIcon->preserveAspect = true;
    soundIcon->raycastTarget = false;
    Centre(soundIcon, {-240, -70}, {84, 84});
    UILabel* soundLabel = CreateUILabel(bp, "SoundLabel", "Sound", 40);
    soundLabel->SetAlignment(TextAlignH::Left);
    Centre(soundLabel, {-80, -70}, {200, 60});
    Ref<UIImage> soundRef(soundIcon);
    controller->subscriptions += toggle->onValueChanged.Subscribe([controller, soundRef](bool on) {
        if (soundRef) soundRef->sprite = on ? "icon_sound_on" : "icon_sound_off";
        controller->Show(on ? "Sound on" : "Sound off");
    });
    const char* iconButtons[][2] = {{"IconSettings", "icon_settings"}, {"IconHome", "icon_home"}, {"IconClose", "icon_close"}};
    for (int i = 0; i < 3; ++i) {
        UIButton* b = CreateUIIconButton(bp, iconButtons[i][0], iconButtons[i][1], "circle", i == 2 ? Color::FromHex(0xE5533D) : kBlue);
        // Centres fall at x 140, 275 and 410; with a width of 110 that leaves gaps of 25.
        Centre(b, {140.0f + 135.0f * static_cast<float>(i), -70}, {110, 110});
        // Each listener captures its own copy of the name, so it doesn't depend on this loop's
        // variables.
        std::string name = iconButtons[i][0];
        b->AddListener([controller, name] { controller->Show("Clicked " + name); });
    }

    // Tabs with a page each.
    UITabGroup* tabs = CreateUITabGroup(root, "Tabs");
    UIImage* pages = CreateUIPanel(root, "Pages", "panel");
    // The tabs start 505 below the top and are 110 high, so they end at 615, exactly where this
    // panel begins. Move both together.
    Top(pages, {0, -615}, {960, 150});
    const char* tabNames[][3] = {{"TabDay", "Day", "Today's best: 1 240"},
                                 {"TabWeek", "Week", "This week: 8 450"},
                                 {"TabAll", "All time", "All time: 31 020"}};
    for (int i = 0; i < 3; ++i) {
        Object* page = CreateUIObject(std::string("Page") + tabNames[i][1], pages->GetObject());
        UILabel* text = CreateUILabel(page, "Text", tabNames[i][2], 46, kInk);
        text->GetObject()->GetComponent<RectTransform>()->Stretch(40, 20, 40, 30);
        UITabButton* tab = CreateUITab(tabs, tabs->GetObject(), tabNames[i][0], tabNames[i][1], page);
        // Centres at -320, 0 and 320 with a width of 300 leave gaps of 20 between tabs.
        Top(tab, {-320.0f + 320.0f * static_cast<float>(i), -505}, {300, 110});
    }
    controller->subscriptions += tabs->onTabSelected.Subscribe([controller, tabs](int index) {
        // Shows the tab's object name, such as "TabDay", not its caption; an index without a tab
        // shows "?".
        UITabButton* t = tabs->Tab(index);
        controller->Show("Tab " + (t ? t->GetObject()->Name() : std::string("?")));
    });

    // A text field.
    UIInputField* field = CreateUIInputField(root, "NameField", "Your name");
    field->characterLimit = 16;
    Top(field, {0, -790}, {860, 120});
    // Reports the text as it changes, while the next subscription reports it once editing ends.
    controller->subscriptions += field->onValueChanged.Subscribe([controller](const std::string& t) { controller->Show("Typing: " + t); });
    controller->subscriptions += field->onEndEdit.Subscribe([controller](const std::string& t) { controller->Show("Name: " + t); });

    // A list of twenty rows.
    UIScrollView* list = CreateUIScrollView(root, "List");
    Top(list, {0, -930}, {960, 440});
    Object* content = list->content->GetObject();
    // Twenty rows of 88 need at least 1760 units of height against the 440 of the view, so the
    // list has to scroll.
    for (int i = 1; i <= 20; ++i) {
        std::string name = "Row " + std::to_string(i);
        Object* row = CreateUIObject(name, content);
        row->GetComponent<RectTransform>()->SetSize({0, 88});
        row->AddComponent<UIImage>("panel", i % 2 ? Color::White() : Color::FromHex(0xE4EAF7))->SetNineSlice(56, 0.4f);
        auto* rowButton = row->AddComponent<UIButton>();
        rowButton->normalSprite = rowButton->pressedSprite = rowButton->disabledSprite = "";
        // A press shows as a tint alone; the scale of 1 keeps the row the same size as its
        // neighbours.
        rowButton->pressedTint = {0.85f, 0.88f, 0.95f, 1};
        rowButton->pressScale = 1;
        rowButton->AddListener([controller, name] { controller->Show("Clicked " + name); });
        UILabel* left = CreateUILabel(row, "Name", std::to_string(i) + ".  Player " + std::to_string(i), 38, kInk);
        left->SetAlignment(TextAlignH::Left);
        left->GetObject()->GetComponent<RectTransform>()->Stretch(36, 0, 300, 6);
        UIImage* star = CreateUIImage(row, "Star", "icon_star");
        star->raycastTarget = false;
        // The star covers 200 to 256 units in from the right edge and the score 36 to 186, so the
        // two don't overlap.
        Place(star, UIAnchor::Right, {-200, 0}, {56, 56});
        // Scores fall by 73 a row, from 1927 in row 1 to 540 in row 20, so the list reads as a
        // ranking.
        UILabel* score = CreateUILabel(row, "Score", std::to_string(2000 - i * 73), 38, kInk);
        score->bold = true;
        score->SetAlignment(TextAlignH::Right);
        Place(score, UIAnchor::Right, {-36, 0}, {150, 60});
    }

    // Progress: a horizontal bar and a radial fill.
    UIImage* barBack = CreateUIPanel(root, "BarBack", "panel_dark");
    barBack->nineSlice.scale = 0.4f;
    Top(barBack, {-110, -1395}, {700, 70});
    UIImage* barFill = CreateUIPanel(barBack->GetObject(), "BarFill", "button", kGreen);
    barFill->nineSlice = {58, 58, 58, 58, 0.25f};
    barFill->fillMethod = UIFillMethod::Horizontal;
    barFill->raycastTarget = false;
    // An inset of 8 on each side leaves 684 by 54 inside the 700 by 70 back, which shows as a rim
    // around the fill.
    barFill->GetObject()->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
    UIImage* radial = CreateUIImage(root, "Radial", "circle", kGold);
    radial->fillMethod = UIFillMethod::Radial360;
    Top(radial, {330, -1390}, {80, 80});
    UILabel* percent = CreateUILabel(root, "Percent", "0 %", 38);
    percent->SetAlignment(TextAlignH::Left);
    Top(percent, {450, -1400}, {160, 60});
    // From here on the controller's Update sets the same fill amount on the bar and the ring, so
    // they stay in step with the percentage.
    controller->bar = barFill;
    controller->radial = radial;
    controller->percent = percent;

    // The band where the world shows through.
    UIImage* band = CreateUIPanel(root, "WorldBand", "panel", Color{1, 1, 1, 0.12f});
    band->raycastTarget = false;
    band->nineSlice.scale = 0.5f;
    Top(band, {0, -1490}, {1020, 170});

    // Every icon.
    Object* icons = CreateUIObject("Icons", root);
    icons->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, -1680}, {1040, 220});
    constexpr int kPerRow = 11;
    int count = static_cast<int>(sizeof(kIcons) / sizeof(kIcons[0]));
    for (int i = 0; i < count; ++i) {
        UIImage* icon = CreateUIImage(icons, kIcons[i], kIcons[i]);
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        // Eleven columns run from -470 to 470, evenly about the centre. Icon 13 has column 13 % 11
        // = 2 and row 13 / 11 = 1, which gives x -282 and y -120. The 22 icons fill two rows; one
        // more would start a third at y -220.
        float x = -470.0f + 94.0f * static_cast<float>(i % kPerRow);
        float y = -20.0f - 100.0f * static_cast<float>(i / kPerRow);
        Place(icon, UIAnchor::Top, {x, y}, {80, 80});
    }

    // Passes the transform, not a rectangle: the follower reads it again each frame, which is how
    // the sprites keep up with a resized window.
    BuildWorld(camera, band->GetObject()->GetComponent<RectTransform>());
}

}  // namespace tessera
