/*
 * Copies colours and sprites from the current theme onto the graphics of the objects these
 * components sit on. Each themed Awake asks CurrentTheme() and stops on null; most then hand one
 * theme value to a shared helper that finds the graphic and sets it. Nothing here listens for a
 * theme change, so new values appear only when the objects are built and woken again. ColorGetSet
 * stands apart: it reads no theme and tints its image from its own list when asked.
 */
#include "shell/theme/theme_components.h"

#include "platform/scene/sprite_renderer.h"
#include "platform/ui/ui.h"
#include "play/effects_particles.h"
#include "shell/theme/theme_manager.h"

namespace tessera {

Color EffectColor(Color theme, Color own) {
    theme.a *= own.a;
    return theme;
}

namespace {

void ApplyBackground(Component* self, const BgColorSprite& bg) {
    if (auto* sprite = self->GetObject()->GetComponent<SpriteRenderer>()) {
        if (bg.bgSprite) sprite->SetSprite(*bg.bgSprite);
        sprite->color = bg.bgColor;
    }
}

void ApplyImageBackground(Component* self, const BgColorSprite& bg) {
    if (auto* image = self->GetObject()->GetComponent<UIImage>()) {
        if (bg.bgSprite) image->SetSprite(*bg.bgSprite);
        image->color = bg.bgColor;
    }
}

// Not repeatable: the result depends on the alpha already in the sprite, so a second call with a
// theme alpha of 0.5 would take 0.8 to 0.4 and then to 0.2.
void ApplySpriteColor(Component* self, Color c) {
    auto* sprite = self->GetObject()->GetComponent<SpriteRenderer>();
    if (!sprite) return;
    // Read before the sprite is overwritten, so that the fade's base colour and the sprite get the
    // same value.
    const Color themed = EffectColor(c, sprite->color);
    // A fading effect fades from its base colour; setting only the sprite would last one frame.
    if (auto* fade = self->GetObject()->GetComponent<EffectFade>()) fade->SetBaseColor(themed);
    sprite->color = themed;
}

}  // namespace

void ThemeBgMainMenu::Awake() {
    if (const Theme* t = CurrentTheme()) ApplyImageBackground(this, t->bgUIMainMenu);
}
void ThemeBgInGame::Awake() {
    if (const Theme* t = CurrentTheme()) ApplyBackground(this, t->bgIngame);
}
void ThemeBgInGameHolder::Awake() {
    if (const Theme* t = CurrentTheme()) ApplyBackground(this, t->bgIngameHoder);
}
void ThemeBgBoard::Awake() {
    if (const Theme* t = CurrentTheme()) ApplyBackground(this, t->bgBoard);
}
void ThemeGridBgFlashMidColor::Awake() {
    if (const Theme* t = CurrentTheme()) ApplySpriteColor(this, t->gridBgFlashColor.flashMidColor);
}
void ThemeGridBgFlashHighColor::Awake() {
    if (const Theme* t = CurrentTheme()) ApplySpriteColor(this, t->gridBgFlashColor.flashHighColor);
}
void ThemeGridBgFlashGameOverColor::Awake() {
    if (const Theme* t = CurrentTheme()) ApplySpriteColor(this, t->gridBgFlashColor.flashGameOverColor);
}
void ThemeGridLineEffectColor::Awake() {
    if (const Theme* t = CurrentTheme()) ApplySpriteColor(this, t->gridAndHolderLineEffect.gridEffectColor);
}
void ThemeHolderLineEffectColor::Awake() {
    if (const Theme* t = CurrentTheme()) ApplySpriteColor(this, t->gridAndHolderLineEffect.holderEffectColor);
}

void ThemeImageColor::Awake() {
    const Theme* t = CurrentTheme();
    auto* image = t ? GetObject()->GetComponent<UIImage>() : nullptr;
    if (image) image->color = t->defaultColor;
}

void ThemeTextColor::Awake() {
    const Theme* t = CurrentTheme();
    auto* label = t ? GetObject()->GetComponent<UILabel>() : nullptr;
    if (label) label->color = t->defaultColor;
}

void ThemeTextShadowColor::Awake() {
    const Theme* t = CurrentTheme();
    auto* label = t ? GetObject()->GetComponent<UILabel>() : nullptr;
    // Only a drop shadow; an outline is another effect and keeps its colour.
    if (label && label->shadow) label->shadowColor = t->defaultTextShadowColor;
}

// The template attaches the figure itself, under the object passed to it, so its return value is
// not needed.
void UICharacters::Awake() {
    const Theme* t = CurrentTheme();
    if (t && t->uiCharacterTemplate) t->uiCharacterTemplate(GetObject());
}

void ColorGetSet::Awake() { image_ = GetObject()->GetComponent<UIImage>(); }

// Does nothing before Awake has found the image. With three colours the valid indexes are 0 to 2.
void ColorGetSet::ChangeColor(int colorIndex) {
    if (!image_.get() || colorIndex < 0 || colorIndex >= static_cast<int>(fadecolor.size())) return;
    image_->color = fadecolor[static_cast<size_t>(colorIndex)];
}

}  // namespace tessera
