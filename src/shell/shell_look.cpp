/*
 * Builds the logo from a small table of grid squares with text below, and animates the squares in.
 * The entrance finds the piece by its child name LogoPiece, so the builder and the animation have
 * to agree on that name.
 */
#include "shell/shell_look.h"

#include <string>

#include "config/ui_localization.h"
#include "platform/tween.h"
#include "platform/ui/ui.h"

namespace tessera {
namespace {
// A "T" of five squares: three across, two down the middle.
struct Square {
    // col counts from the middle column and row downwards from the top, so {0, 2} lands at x 0, y
    // -184.
    int col, row;
    const char* sprite;
};
constexpr Square kLogoSquares[] = {{-1, 0, "mino_1"}, {0, 0, "mino_3"}, {1, 0, "mino_5"}, {0, 1, "mino_4"}, {0, 2, "mino_6"}};
constexpr float kSquare = 92;
}  // namespace

Object* BuildGameLogo(Object* parent, Vec2 position, bool withTagline) {
    Object* logo = CreateUIObject("Logo", parent);
    logo->GetComponent<RectTransform>()->Place(UIAnchor::Center, position, {900, 620});

    Object* piece = CreateUIObject("LogoPiece", logo);
    piece->GetComponent<RectTransform>()->Place(UIAnchor::Top, {0, 0}, {3 * kSquare, 3 * kSquare});
    for (const Square& s : kLogoSquares) {
        UIImage* sq = CreateUIImage(piece, std::string("LogoSquare_") + s.sprite, s.sprite);
        // Each square is 4 smaller than its cell of 92, which leaves a thin gap between
        // neighbours.
        sq->rectTransform()->Place(UIAnchor::Top, {s.col * kSquare, -s.row * kSquare}, {kSquare - 4, kSquare - 4});
        sq->raycastTarget = false;
    }
    UILabel* title = Localize(CreateUILabel(logo, "Title", "", 150, Color::White()), "gameTitle");
    title->bold = true;
    title->shadow = true;
    title->shadowColor = Color{0, 0, 0, 0.35f};
    title->shadowOffset = {0, 8};
    // The piece takes 276, so the title starts at -306 and ends at -496, exactly where the tagline
    // begins.
    title->rectTransform()->Place(UIAnchor::Top, {0, -3 * kSquare - 30}, {900, 190});
    if (withTagline) {
        // Large enough to read in the smallest window also where the logo is shown scaled down.
        UILabel* tagline = Localize(CreateUILabel(logo, "Tagline", "", 54, Color::FromHex(0xB8C2DA)), "tagline");
        tagline->rectTransform()->Place(UIAnchor::Top, {0, -3 * kSquare - 220}, {1040, 76});
    }
    return logo;
}

void PlayLogoEntrance(Object* logo) {
    Object* piece = logo ? logo->FindChild("LogoPiece") : nullptr;
    if (!piece) return;
    float delay = 0;
    for (Object* sq : piece->Children()) {
        // Every square is shrunk before its delay runs, so those still waiting stay hidden. With
        // five squares the delays run from 0 to 0.24 and the last one finishes at 0.52 seconds.
        sq->SetLocalScale(0.0f);
        Tweens::Scale(sq, 1.0f, 0.28f).SetEase(Ease::OutBack).SetDelay(delay);
        delay += 0.06f;
    }
}

}  // namespace tessera
