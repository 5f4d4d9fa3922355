// Draws every shipped sprite of the game into PNG files.
//
//   gen_art OUT_DIR NAME...
//
// The build passes the list of sprite names it expects; the tool refuses names it cannot draw
// and names it draws that the build did not ask for, so the build's outputs and the drawings
// cannot drift apart. Output is deterministic: the same binary writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "raster.h"

namespace {

using namespace tessera::art;

// Drawings use the pixel coordinates of their own canvas, with y growing downwards. Subtracting
// from a shape a copy of itself moved down leaves a thin strip along its top edge, and moving the
// copy up leaves one along the bottom; most rims and inner shades below are made that way. Later
// fills cover earlier ones, so the order of calls in a function is its stacking order.
const Color kWhite = Rgb(0xFFFFFF);
const Color kInk = Rgb(0x1B2233);  // dark outline / hand colour for coloured icons
// Centre of a 128x128 canvas only. Sprites of other sizes spell out their own centre, such as 16
// for the 32-pixel particle or 192 for the 384-pixel characters.
constexpr Vec2 kMid{64, 64};

// ---- Shared pieces ----------------------------------------------------------------------

// A raised tile: darker lip at the bottom, gradient face, light top bevel and a soft gloss.
void DrawTile(Canvas& c, Color base, float x, float y, float w, float h, float radius,
              float lip) {
  // The body has the full height and the face stops `lip` pixels short of it, so painting the face
  // second leaves the darker body showing only as a strip at the bottom.
  const Shape body = RoundRect(x, y, w, h, radius);
  const Shape face = RoundRect(x, y, w, h - lip, radius);
  c.Fill(body, Vertical(y, y + h, Darker(base, 0.22f), Darker(base, 0.34f)));
  c.Fill(face, Linear({0, y}, {0, y + h - lip},
                      {{0, Lighter(base, 0.24f)}, {0.55f, base}, {1, Darker(base, 0.04f)}}));
  // Thin light rim along the top edge: the face minus itself shifted down.
  c.Fill(Subtract(face, Move(face, {0, h * 0.035f})), WithAlpha(kWhite, 0.55f));
  // Faint shade along the bottom of the face so it reads as curved.
  c.Fill(Subtract(face, Move(face, {0, -h * 0.03f})), WithAlpha(Darker(base, 0.5f), 0.18f));
  // Gloss on the upper part of the face.
  const float inset = w * 0.09f;
  // The gloss starts 7% down and is 36% high, so it ends at 43%, which is where its gradient
  // reaches zero alpha. Change one of these numbers without the others and a visible lower edge
  // appears.
  const Shape gloss = RoundRect(x + inset, y + h * 0.07f, w - 2 * inset, h * 0.36f,
                                radius * 0.7f);
  c.Fill(gloss, Vertical(y + h * 0.07f, y + h * 0.43f, WithAlpha(kWhite, 0.26f),
                         WithAlpha(kWhite, 0.0f)));
}

// With a margin of 3 the tile is 122 pixels wide, spanning 3 to 125 like the body in Cell, so the
// two line up when laid over each other. The face ends at y = 118 and the 7-pixel lip fills the
// rest.
void DrawMino(Canvas& c, Color base) {
  const float m = 3;
  const float size = 128 - 2 * m;
  DrawTile(c, base, m, m, size, size, size * 0.18f, 7);
}

// White glyph with a soft shadow so it stays readable on light and coloured backgrounds.
void Glyph(Canvas& c, const Shape& s, Color color = kWhite) {
  // The shadow goes down first so that the glyph covers all of it except the part that spreads out
  // below and around.
  c.Shadow(s, {0, 3}, 5, 0.22f);
  c.Fill(s, color);
}

// Glyph in a gradient with a darker rim, for the coloured icons.
void Badge(Canvas& c, const Shape& s, Color top, Color bottom, Color rim, float rimWidth = 5) {
  c.Shadow(s, {0, 3}, 5, 0.25f);
  // The rim is the shape grown by half the width, with the shape shrunk by the other half painted
  // over it. At the default 5 that is 2.5 pixels outside and 2.5 inside the given outline, so
  // callers must leave that much room at the canvas edge. The fill gradient runs from 10 to 118
  // whatever the shape, which keeps the shading alike across badges.
  c.Fill(Grow(s, rimWidth * 0.5f), rim);
  c.Fill(Grow(s, -rimWidth * 0.5f), Vertical(10, 118, top, bottom));
}

// Builds a triangle for the end of an arc. It points towards growing degrees, so it belongs at the
// arc's second angle, and `centre`, `radius` and `atDeg` must repeat the values given to Arc or
// the head comes loose from the line.
Shape Arrowhead(Vec2 centre, float radius, float atDeg, float size) {
  // Tip ahead of the arc end along its clockwise tangent, base across the arc.
  const Vec2 end = Polar(centre, radius, atDeg);
  // Taken around the origin with radius 1, this is a unit vector, so multiplying it by `size`
  // gives a length in pixels.
  const Vec2 out = Polar({0, 0}, 1, atDeg);  // radial direction
  // A quarter turn of `out`. At 0 degrees `out` is (1, 0), pointing right, and this gives (0, 1),
  // pointing down, which is the clockwise way round with y growing downwards.
  const Vec2 along{-out.y, out.x};             // clockwise tangent on screen
  const Vec2 tip = end + along * size;
  // The two base corners lie `size` outside and `size` inside the arc's centre line, pulled back
  // by 15% so the head overlaps the end of the stroke instead of merely touching it. For size 16
  // that is a base 32 wide set back 2.4 pixels.
  const Vec2 a = end + out * size - along * (size * 0.15f);
  const Vec2 b = end - out * size - along * (size * 0.15f);
  return Grow(Polygon({tip, a, b}), 2);
}

// Rounds corners by growing the polygon, so the result reaches `radius` beyond the points given.
// The points in IconPlay run from x = 46 to 96 with radius 10, and the drawn triangle covers about
// 36 to 106. Place points that far inside the edge you want.
Shape Rounded(std::vector<Vec2> points, float radius) {
  return Grow(Polygon(std::move(points)), radius);
}

// ---- Squares and cells ------------------------------------------------------------------

void Mino1(Canvas& c) { DrawMino(c, Rgb(0xF04E5E)); }
void Mino2(Canvas& c) { DrawMino(c, Rgb(0xFF9A2E)); }
void Mino3(Canvas& c) { DrawMino(c, Rgb(0xFFCF33)); }
void Mino4(Canvas& c) { DrawMino(c, Rgb(0x45C96B)); }
void Mino5(Canvas& c) { DrawMino(c, Rgb(0x3C9DF2)); }
void Mino6(Canvas& c) { DrawMino(c, Rgb(0xA45EEB)); }
void MinoGrey(Canvas& c) { DrawMino(c, Rgb(0xB4BAC6)); }
void MinoWhite(Canvas& c) { DrawMino(c, Rgb(0xF2F4F8)); }

// The fill is only about half opaque, so whatever lies behind the cell shows through and shifts
// its colour.
void Cell(Canvas& c) {
  const Shape body = RoundRect(3, 3, 122, 122, 20);
  c.Fill(body, Vertical(3, 125, Rgb(0x3A4870, 0.50f), Rgb(0x34426A, 0.45f)));
  // Recessed look: dark inner edge at the top, faint light edge at the bottom.
  c.Fill(Subtract(body, Move(body, {0, 5})), Rgb(0x000000, 0.25f));
  // Moving the copy up instead of down leaves the strip at the bottom. Together with the dark
  // strip at the top this reverses the lighting of a raised tile, which is what makes the cell
  // look sunk.
  c.Fill(Subtract(body, Move(body, {0, -3})), Rgb(0xFFFFFF, 0.08f));
}

// Built from translucent white alone: a faint body with a stronger line just inside its edge, so
// it lightens what it is drawn on.
void CellShadow(Canvas& c) {
  const Shape body = RoundRect(3, 3, 122, 122, 22);
  c.Fill(body, Vertical(3, 125, Rgb(0xFFFFFF, 0.42f), Rgb(0xFFFFFF, 0.30f)));
  c.Fill(Outline(Grow(body, -3), 5), Rgb(0xFFFFFF, 0.55f));
}

// The body starts 6 pixels in, not 3 as in the other cells, to leave room for the glow around it.
// The glow is painted first so that the crisp rim at the end stays sharp.
void CellHighlight(Canvas& c) {
  const Shape body = RoundRect(6, 6, 116, 116, 20);
  c.Fill(Outline(body, 8), Rgb(0xFFFFFF, 0.55f), 1, 10);  // outer glow
  // The gradient reaches its full 0.45 at 82 pixels, the distance from the centre to the corner of
  // a 116-pixel square. The middle of a side is only 58 away, about 0.71 of that, so the alpha
  // there is near 0.35 and the corners come out brightest.
  c.Fill(body, Radial(kMid, 82, {{0, Rgb(0xFFFFFF, 0.10f)}, {1, Rgb(0xFFFFFF, 0.45f)}}));
  c.Fill(Outline(Grow(body, -2), 5), Rgb(0xFFFFFF, 0.95f));
}

// ---- Panels and controls ----------------------------------------------------------------

void BoardFrame(Canvas& c) {
  // The frame spans x 6 to 506 and y 4 to 504, leaving more room below than above for the shadow.
  // The inner area is inset by 12 pixels on all four sides, and that band is the visible frame.
  // BoardFrameTint repeats these rectangles, so change both together if the two sprites are to
  // stay interchangeable.
  const Shape outer = RoundRect(6, 4, 500, 500, 40);
  c.Shadow(outer, {0, 3}, 6, 0.35f);
  c.Fill(outer, Vertical(4, 504, Rgb(0x35476E), Rgb(0x283552)));
  c.Fill(Subtract(outer, Move(outer, {0, 4})), Rgb(0xFFFFFF, 0.18f));
  const Shape inner = RoundRect(18, 16, 476, 476, 30);
  c.Fill(inner, Vertical(16, 492, Rgb(0x18203A), Rgb(0x1D2643)));
  // Dark along the top of the inner area, where the outer frame has a light strip: the frame reads
  // as raised and the area inside it as sunk.
  c.Fill(Subtract(inner, Move(inner, {0, 6})), Rgb(0x000000, 0.30f));
  c.Fill(Outline(inner, 2), Rgb(0x5A6E99, 0.45f));
}

// Both panels share this geometry and differ only in colours. The face is 8 pixels shorter than
// the body, so the `lip` colour shows from y = 242 to 250.
void PanelWith(Canvas& c, Color top, Color bottom, Color lip, Color rimLight) {
  const Shape body = RoundRect(4, 4, 248, 246, 36);
  const Shape face = RoundRect(4, 4, 248, 238, 36);
  c.Shadow(body, {0, 3}, 6, 0.25f);
  c.Fill(body, lip);
  c.Fill(face, Vertical(4, 242, top, bottom));
  c.Fill(Subtract(face, Move(face, {0, 3})), rimLight);
}

void Panel(Canvas& c) {
  PanelWith(c, Rgb(0xFFFFFF), Rgb(0xEEF1F7), Rgb(0xC9D0DE), Rgb(0xFFFFFF, 0.9f));
}

void PanelDark(Canvas& c) {
  PanelWith(c, Rgb(0x34405E), Rgb(0x2A3450), Rgb(0x1A2134), Rgb(0xFFFFFF, 0.16f));
}

// Buttons are near-white so a run-time tint gives any colour and keeps the shading. A raised
// button sits on a darker lip; a pressed one has sunk onto where the lip was.
void ButtonWith(Canvas& c, Color top, Color bottom, Color lip, bool raised) {
  const float lipHeight = 8, x = 4, w = 248, h = 112;
  // A raised face spans y 4 to 116 with its lip reaching 124, and a pressed face spans 12 to 124.
  // Both states therefore end on the same line, and swapping the sprites moves only the face, not
  // the foot of the button.
  const float y = raised ? 4 : 4 + lipHeight;
  const Shape face = RoundRect(x, y, w, h, 46);
  if (raised) {
    c.Shadow(Move(face, {0, lipHeight}), {0, 2}, 6, 0.22f);
    c.Fill(Move(face, {0, lipHeight}), lip);
  }
  // The middle stop is mixed at 0.4 rather than 0.5, so the upper half stays closer to `top` and
  // most of the shading falls in the lower half.
  c.Fill(face, Linear({0, y}, {0, y + h}, {{0, top}, {0.5f, Mix(top, bottom, 0.4f)}, {1, bottom}}));
  c.Fill(Subtract(face, Move(face, {0, 4})), Rgb(0xFFFFFF, raised ? 0.7f : 0.3f));
  // The highlight's gradient ends exactly at the rectangle's own lower edge with zero alpha, so no
  // line shows across the button.
  c.Fill(RoundRect(x + 18, y + 8, w - 36, h * 0.38f, 24),
         Vertical(y + 8, y + 8 + h * 0.38f, Rgb(0xFFFFFF, raised ? 0.35f : 0.15f),
                  Rgb(0xFFFFFF, 0.0f)));
}

void Button(Canvas& c) { ButtonWith(c, Rgb(0xFFFFFF), Rgb(0xE4E9F2), Rgb(0xAEB8CA), true); }
// `lip` is read only when `raised` is true, so the colour passed for it here never reaches the
// canvas.
void ButtonPressed(Canvas& c) { ButtonWith(c, Rgb(0xDDE3EC), Rgb(0xC9D1DE), Rgb(0, 0), false); }
void ButtonDisabled(Canvas& c) {
  ButtonWith(c, Rgb(0xC3C7CE), Rgb(0xAEB3BC), Rgb(0x8D939D), true);
}

void Toggle(Canvas& c, bool on) {
  const Shape track = RoundRect(4, 6, 120, 52, 26);
  const Color base = on ? Rgb(0x45C96B) : Rgb(0xB9C0CC);
  // Darker at the top and lighter at the bottom, the opposite of the raised shapes, so the track
  // looks hollowed out.
  c.Fill(track, Vertical(6, 58, Darker(base, 0.12f), Lighter(base, 0.08f)));
  c.Fill(Subtract(track, Move(track, {0, 4})), Rgb(0x000000, 0.18f));  // inset top shade
  // Both positions leave the same 5-pixel gap around the knob of radius 21: on the left 30 - 21 -
  // 4, on the right 124 - 98 - 21, and above it 32 - 21 - 6. Resizing the track or the knob means
  // working out both x values again.
  const Vec2 knobAt{on ? 98.0f : 30.0f, 32};
  const Shape knob = Circle(knobAt, 21);
  c.Shadow(knob, {0, 3}, 6, 0.35f);
  c.Fill(knob, Vertical(11, 53, Rgb(0xFFFFFF), Rgb(0xE6EAF1)));
  c.Fill(Subtract(knob, Move(knob, {0, -2})), Rgb(0x9AA3B3, 0.35f));
}

void ToggleOn(Canvas& c) { Toggle(c, true); }
void ToggleOff(Canvas& c) { Toggle(c, false); }

// Tabs: rounded top, flat bottom edge that meets the panel below.
void TabWith(Canvas& c, Color top, Color bottom, bool selected) {
  // The rectangle runs to y = 156 and is cut at 128. Its corner radius of 28 starts curving at
  // exactly 156 - 28 = 128, so the rounded bottom corners are cut away whole and the sides meet
  // the canvas edge straight.
  const Shape body = Intersect(RoundRect(4, 6, 120, 150, 28), HalfPlane({0, 128}, {0, 1}));
  c.Fill(body, Vertical(6, 128, top, bottom));
  c.Fill(Subtract(body, Move(body, {0, 3})), Rgb(0xFFFFFF, selected ? 0.9f : 0.35f));
  if (selected) {
    c.Fill(RoundRect(36, 112, 56, 8, 4), Rgb(0x3C9DF2));
  }
}

void Tab(Canvas& c) { TabWith(c, Rgb(0xC7CEDB), Rgb(0xB3BBCB), false); }
void TabSelected(Canvas& c) { TabWith(c, Rgb(0xFFFFFF), Rgb(0xF0F3F8), true); }

// ---- Plain shapes and effects -----------------------------------------------------------

void CircleSprite(Canvas& c) { c.Fill(Circle(kMid, 63), kWhite); }
// The rectangle reaches 4 pixels past each side of the 16x16 canvas, so its edges fall outside and
// no border pixel is left partly covered. A soft border would show once the sprite is stretched.
void White(Canvas& c) { c.Fill(RoundRect(-4, -4, 24, 24, 0), kWhite); }
void Dim(Canvas& c) { c.Fill(RoundRect(-4, -4, 24, 24, 0), Rgb(0x000000)); }
void Ring(Canvas& c) { c.Fill(Outline(Circle(kMid, 56), 10), kWhite); }

// The last stop is fully transparent and lies 64 pixels out, where the circle touches the sides of
// the canvas, so the glow ends without a visible square edge. The stops in between fall quickly at
// first and then slowly, giving a bright core with a long faint tail.
void Glow(Canvas& c) {
  c.FillAll(Radial(kMid, 64,
                   {{0, Rgb(0xFFFFFF, 1)},
                    {0.25f, Rgb(0xFFFFFF, 0.7f)},
                    {0.55f, Rgb(0xFFFFFF, 0.25f)},
                    {0.8f, Rgb(0xFFFFFF, 0.06f)},
                    {1, Rgb(0xFFFFFF, 0)}}));
}

// Clear in the middle, darkening towards the corners; stretched over the whole picture by the
// post-processing pass.
void Vignette(Canvas& c) {
  // The centre of the canvas is about 90.5 pixels from a corner, so a radius of 91 puts the
  // strongest alpha in the corners. The middle of a side is 64 away, about 0.70 of the radius, and
  // gets only around 0.12.
  c.FillAll(Radial(kMid, 91,
                   {{0, Rgb(0x05081A, 0)},
                    {0.55f, Rgb(0x05081A, 0)},
                    {0.8f, Rgb(0x05081A, 0.2f)},
                    {1, Rgb(0x05081A, 0.45f)}}));
}

void Particle(Canvas& c) {
  c.FillAll(Radial({16, 16}, 16,
                   {{0, Rgb(0xFFFFFF, 1)},
                    {0.3f, Rgb(0xFFFFFF, 0.9f)},
                    {0.6f, Rgb(0xFFFFFF, 0.35f)},
                    {1, Rgb(0xFFFFFF, 0)}}));
}

// Twelve rays 30 degrees apart, the first at -90, which is straight up. Even ones are 63 long and
// 18 degrees wide, odd ones 50 long and 11 degrees wide, so long and short rays alternate.
void StarBurst(Canvas& c) {
  std::vector<Shape> rays;
  for (int i = 0; i < 12; ++i) {
    const float a = i * 30.0f - 90.0f;
    const float spread = (i % 2 == 0) ? 9.0f : 5.5f;
    const float len = (i % 2 == 0) ? 63.0f : 50.0f;
    rays.push_back(Polygon({kMid, Polar(kMid, len, a - spread), Polar(kMid, len, a + spread)}));
  }
  const Paint fade = Radial(kMid, 63,
                            {{0, Rgb(0xFFFFFF, 1)}, {0.4f, Rgb(0xFFFFFF, 0.75f)},
                             {1, Rgb(0xFFFFFF, 0)}});
  // The rays are joined into one shape and filled once. Filled one by one, their translucent,
  // softened edges would add up where they crowd together near the centre.
  c.Fill(Union(std::move(rays)), fade, 1, 2);
  c.FillAll(Radial(kMid, 30, {{0, Rgb(0xFFFFFF, 0.9f)}, {1, Rgb(0xFFFFFF, 0)}}));
}

// ---- Icons ------------------------------------------------------------------------------

void IconCoin(Canvas& c) {
  // The face is centred at y = 62 and the edge disc of equal radius at 67, so 5 pixels of the
  // darker disc show as a crescent underneath.
  const Vec2 at{64, 62};
  c.Shadow(Circle(at, 54), {0, 4}, 6, 0.25f);
  c.Fill(Circle({64, 67}, 54), Rgb(0xC97A0A));  // coin edge seen below the face
  c.Fill(Circle(at, 54), Vertical(8, 116, Rgb(0xFFE27A), Rgb(0xF5A623)));
  c.Fill(Outline(Circle(at, 51), 3), Rgb(0xFFF3C4, 0.8f));
  const Shape inner = Circle(at, 40);
  // The gradient runs from dark to light, against the one on the face, so the inner disc looks
  // pressed into the coin.
  c.Fill(inner, Vertical(22, 102, Rgb(0xF2A51F), Rgb(0xFFD24D)));
  c.Fill(Subtract(inner, Move(inner, {0, -3})), Rgb(0xFFF0B0, 0.8f));  // lit lower rim
  const Shape mark = Grow(Star(at, 5, 24, 10.5f), 3);
  // A darker copy of the star 2 pixels lower, painted first, makes the star look raised from the
  // disc.
  c.Fill(Move(mark, {0, 2}), Rgb(0xC97A0A, 0.7f));
  c.Fill(mark, Vertical(36, 90, Rgb(0xFFF6CF), Rgb(0xFFDD66)));
  c.Fill(Arc(at, 46, 200, 250, 5), Rgb(0xFFFFFF, 0.55f));  // glint
}

// The stroke sweeps 274 degrees from -48 to 226, leaving a gap of 86 for the arrowhead, which
// repeats the arc's centre, radius and end angle.
void IconRotate(Canvas& c) {
  const Vec2 at{64, 66};
  Glyph(c, Union(Arc(at, 36, -48, 226, 15), Arrowhead(at, 36, 226, 19)));
}

// The same arc and head twice, the second turned by 180 degrees (10 to 150, then 190 to 330). The
// 40-degree gaps between the arcs hold the heads.
void IconRefresh(Canvas& c) {
  const Vec2 at{64, 64};
  Glyph(c, Union({Arc(at, 38, 10, 150, 14), Arrowhead(at, 38, 150, 16),
                  Arc(at, 38, 190, 330, 14), Arrowhead(at, 38, 330, 16)}));
}

void IconStar(Canvas& c) {
  // The star is centred at y = 68, not 64, because a five-pointed star reaches further up than
  // down. After growing by 7 its top is near 68 - 52 - 7 = 9 and its lower points near 68 + 42 + 7
  // = 117, which leaves similar margins.
  const Shape star = Grow(Star({64, 68}, 5, 52, 22), 7);
  Badge(c, star, Rgb(0xFFE46B), Rgb(0xFFA81F), Rgb(0xE0860B), 6);
  const Shape inner = Grow(Star({64, 70}, 5, 32, 13.5f), 4);
  c.Fill(inner, Vertical(30, 100, Rgb(0xFFF4B8, 0.85f), Rgb(0xFFD04A, 0.2f)));
}

void IconRocket(Canvas& c) {
  const Vec2 pivot{64, 64};
  // The rocket is designed upright, and every part goes through this helper to be shifted and
  // turned about the same pivot, which keeps the parts together. Only shapes are turned: gradients
  // are given in canvas coordinates and keep their direction.
  auto up = [&](Shape s) { return Turn(Move(std::move(s), {0, 2}), pivot, 45); };
  // The ellipse would reach y = 104; cutting it at 88 gives the flat tail. The nose is cut from
  // this body in turn, so its outline always matches.
  const Shape body = Intersect(Ellipse({64, 58}, {21, 46}), HalfPlane({0, 88}, {0, 1}));
  const Shape nose = Intersect(body, HalfPlane({0, 32}, {0, 1}));
  const Shape finL = Rounded({{46, 62}, {28, 90}, {30, 98}, {46, 88}}, 3);
  const Shape finR = MirrorX(finL, 64);
  const Shape flameOuter = Ellipse({64, 100}, {11, 19});
  const Shape flameInner = Ellipse({64, 97}, {6, 11});
  c.Shadow(up(Union({body, finL, finR})), {0, 3}, 5, 0.25f);
  // Flames first, then fins, nozzle and body, so each later part hides the ends of those that tuck
  // in behind it.
  c.Fill(up(flameOuter), Rgb(0xFF8A2B));
  c.Fill(up(flameInner), Rgb(0xFFE066));
  c.Fill(up(Union(finL, finR)), Rgb(0xE23B4E));
  c.Fill(up(RoundRect(52, 84, 24, 8, 3)), Rgb(0x6F7A8E));
  c.Fill(up(body), Linear({44, 0}, {84, 0}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0xD5DBE6)}}));
  c.Fill(up(nose), Rgb(0xF04E5E));
  c.Fill(up(Circle({64, 54}, 11)), Rgb(0x8C98AD));
  c.Fill(up(Circle({64, 54}, 8)), Vertical(46, 62, Rgb(0x7CD0FF), Rgb(0x2F86E0)));
  c.Fill(up(Circle({61, 51}, 2.5f)), Rgb(0xFFFFFF, 0.85f));
}

void IconBomb(Canvas& c) {
  const Vec2 at{58, 74};
  const Shape body = Circle(at, 40);
  // The pivot (89, 39) is the rectangle's own centre, so the cap turns in place.
  const Shape cap = Turn(RoundRect(78, 30, 22, 18, 4), {89, 39}, 45);
  c.Shadow(Union(body, cap), {0, 3}, 5, 0.3f);
  c.Fill(Arc({112, 42}, 18, 182, 262, 5), Rgb(0xC9A06A));  // fuse
  c.Fill(cap, Vertical(28, 52, Rgb(0x7D889C), Rgb(0x4A5468)));
  c.Fill(body, Radial({44, 58}, 62, {{0, Rgb(0x4E5D7E)}, {0.6f, Rgb(0x283249)},
                                      {1, Rgb(0x171D2B)}}));
  c.Fill(Turn(Ellipse({40, 56}, {11, 7}), {40, 56}, -40), Rgb(0xFFFFFF, 0.55f));
  // The same centre, radius and end angle as the fuse arc, which puts the spark on the fuse's tip
  // at about (109.5, 24). Change the arc and this line has to follow.
  const Vec2 spark = Polar({112, 42}, 18, 262);
  c.Fill(Star(spark, 8, 15, 6, 10), Rgb(0xFF9A2E), 1, 1);
  c.Fill(Star(spark, 8, 10, 4.5f, 32), Rgb(0xFFE066));
  c.Fill(Circle(spark, 3.5f), kWhite);
}

void IconPause(Canvas& c) {
  Glyph(c, Union(RoundRect(32, 26, 24, 76, 8), RoundRect(72, 26, 24, 76, 8)));
}

void IconPlay(Canvas& c) { Glyph(c, Rounded({{46, 34}, {46, 94}, {96, 64}}, 10)); }

void IconHome(Canvas& c) {
  const Shape roof = Rounded({{64, 24}, {104, 60}, {24, 60}}, 7);
  const Shape house = Union(roof, RoundRect(32, 52, 64, 56, 9));
  // The door is cut out, not painted, so the background shows through. It runs to y = 118, past
  // the bottom of the house at 108, which leaves the opening square at the foot while its top
  // corners stay rounded.
  Glyph(c, Subtract(house, RoundRect(54, 78, 20, 40, 6)));
}

void IconSettings(Canvas& c) {
  // One tooth is drawn at the top and turned about the centre in steps of 45 degrees. Its inner
  // end at y = 38 is 26 from the centre, well inside the disc of radius 35, so no gap opens
  // between tooth and disc.
  std::vector<Shape> parts{Circle(kMid, 35)};
  for (int i = 0; i < 8; ++i) {
    parts.push_back(Turn(RoundRect(53, 12, 22, 26, 5), kMid, i * 45.0f));
  }
  Glyph(c, Subtract(Union(std::move(parts)), Circle(kMid, 15)));
}

void IconClose(Canvas& c) {
  Glyph(c, Union(Capsule({36, 36}, {92, 92}, 20), Capsule({92, 36}, {36, 92}, 20)));
}

// Shared by both sound icons, so the loudspeaker stays in the same place when one replaces the
// other.
Shape Speaker() {
  return Union(RoundRect(18, 48, 26, 32, 5), Rounded({{40, 50}, {64, 30}, {64, 98}, {40, 78}}, 4));
}

void IconSoundOn(Canvas& c) {
  const Vec2 at{60, 64};
  Glyph(c, Union({Speaker(), Arc(at, 22, -42, 42, 9), Arc(at, 40, -45, 45, 9)}));
}

void IconSoundOff(Canvas& c) {
  Glyph(c, Union({Speaker(), Capsule({80, 50}, {106, 78}, 10), Capsule({106, 50}, {80, 78}, 10)}));
}

void IconMusic(Canvas& c) {
  const Shape head1 = Turn(Ellipse({42, 92}, {16, 12}), {42, 92}, -20);
  const Shape head2 = Turn(Ellipse({90, 82}, {16, 12}), {90, 82}, -20);
  const Shape stem1 = RoundRect(50, 32, 9, 62, 3);
  const Shape stem2 = RoundRect(98, 22, 9, 62, 3);
  const Shape beam = Rounded({{51, 30}, {106, 18}, {106, 36}, {51, 48}}, 2);
  Glyph(c, Union({head1, head2, stem1, stem2, beam}));
}

void IconTrophy(Canvas& c) {
  // The half-plane's normal points up here, so the part of the circle below y = 40 is kept. The
  // circle is as wide as the rectangle above it, 32 to 96, and continues its sides without a step.
  const Shape bowl = Union(RoundRect(32, 18, 64, 30, 5),
                           Intersect(Circle({64, 40}, 32), HalfPlane({0, 40}, {0, -1})));
  // The right handle is written as -90 to 90 rather than 270 to 90, so that the end angle stays
  // larger than the start while the arc crosses zero.
  const Shape handles = Union(Arc({34, 44}, 14, 90, 270, 8), Arc({94, 44}, 14, -90, 90, 8));
  const Shape stem = Rounded({{58, 70}, {70, 70}, {72, 90}, {56, 90}}, 1);
  const Shape base = Union(RoundRect(42, 88, 44, 10, 4), RoundRect(34, 96, 60, 16, 6));
  Badge(c, Union({bowl, handles, stem, base}), Rgb(0xFFE46B), Rgb(0xF2A11F), Rgb(0xD9820B), 4);
  c.Fill(Grow(Star({64, 44}, 5, 15, 6.5f), 1.5f), Rgb(0xFFF4C2, 0.9f));
  c.Fill(RoundRect(40, 24, 8, 30, 4), Rgb(0xFFFFFF, 0.35f));
  c.Fill(RoundRect(40, 100, 48, 4, 2), Rgb(0xFFFFFF, 0.3f));
}

void IconVideo(Canvas& c) {
  Glyph(c, Subtract(RoundRect(14, 28, 100, 72, 18), Rounded({{54, 48}, {54, 80}, {82, 64}}, 4)));
}

void IconGift(Canvas& c) {
  const Shape box = RoundRect(22, 58, 84, 52, 8);
  const Shape lid = RoundRect(16, 44, 96, 22, 7);
  const Shape loopL = Turn(Ellipse({48, 34}, {18, 10}), {48, 34}, 25);
  const Shape loopR = MirrorX(loopL, 64);
  c.Shadow(Union({box, lid, loopL, loopR}), {0, 3}, 5, 0.25f);
  const Color gold = Rgb(0xFFCF33);
  c.Fill(Subtract(loopL, Turn(Ellipse({49, 34}, {9, 4}), {49, 34}, 25)), gold);
  // The hole is built for the left loop and mirrored about x = 64 just as the loop was, so both
  // sides stay identical.
  c.Fill(Subtract(loopR, MirrorX(Turn(Ellipse({49, 34}, {9, 4}), {49, 34}, 25), 64)), gold);
  c.Fill(box, Vertical(58, 110, Rgb(0xF04E5E), Rgb(0xC9303F)));
  c.Fill(lid, Vertical(44, 66, Rgb(0xFF6B78), Rgb(0xE5404F)));
  c.Fill(Subtract(lid, Move(lid, {0, 3})), Rgb(0xFFFFFF, 0.4f));
  c.Fill(RoundRect(16, 66, 96, 4, 0), Rgb(0x8E1F2B, 0.35f));  // lid shadow on the box
  // The ribbon rectangle is clipped to the box and lid, so it follows their rounded outline and
  // cannot stick out past it.
  c.Fill(Intersect(RoundRect(55, 44, 18, 66, 0), Union(box, lid)), gold);
  c.Fill(RoundRect(58, 44, 5, 66, 0), Rgb(0xFFFFFF, 0.35f));
  // The knot goes last to cover the spot where the two loops and the ribbon meet.
  c.Fill(Circle({64, 42}, 8), Rgb(0xF2B21B));
}

void IconHeart(Canvas& c) {
  // The circles form the two lobes. The polygon fills the space between and below them down to the
  // point, with side corners set just inside the circles' outer edges so the outline flows from
  // curve to slope.
  const Shape heart =
      Union({Circle({44, 50}, 25), Circle({84, 50}, 25),
             Rounded({{21.5f, 60}, {64, 104}, {106.5f, 60}, {64, 44}}, 2)});
  Badge(c, heart, Rgb(0xFF6B7A), Rgb(0xE0304A), Rgb(0xB81F36), 5);
  c.Fill(Turn(Ellipse({42, 44}, {11, 7}), {42, 44}, -35), Rgb(0xFFFFFF, 0.6f));
}

void IconLock(Canvas& c) {
  // The half circle ends at (42, 50) and (86, 50), exactly where the two legs begin. The legs run
  // on to y = 64, 8 pixels below the top of the body, so the shackle joins it without a seam.
  const Shape shackle = Union({Arc({64, 50}, 22, 180, 360, 13), Capsule({42, 50}, {42, 64}, 13),
                               Capsule({86, 50}, {86, 64}, 13)});
  const Shape body = RoundRect(26, 56, 76, 58, 13);
  const Shape hole = Union(Circle({64, 80}, 8.5f), Rounded({{61, 82}, {67, 82}, {69, 98}, {59, 98}}, 1.5f));
  // The keyhole is taken out of the body before the shackle is added, so it stays open to the
  // background.
  Glyph(c, Union(shackle, Subtract(body, hole)));
}

void IconCheck(Canvas& c) {
  // Both strokes share the point (54, 94) and the same width, so their round ends merge into one
  // smooth elbow.
  Glyph(c, Union(Capsule({28, 68}, {54, 94}, 19), Capsule({54, 94}, {102, 38}, 19)));
}

void IconTimer(Canvas& c) {
  const Vec2 at{64, 70};
  // The circle is cut flat at y = 36 before it is turned, so the flat side of the bell tilts along
  // with it. Turning first would leave the cut level.
  const Shape bellL = Turn(Intersect(Circle({30, 30}, 18), HalfPlane({30, 36}, {0, 1})), {30, 30}, -40);
  const Shape bellR = MirrorX(bellL, 64);
  const Shape legs = Union(Capsule({36, 100}, {28, 112}, 9), Capsule({92, 100}, {100, 112}, 9));
  const Shape body = Circle(at, 42);
  // One shadow for the joined outline. Separate shadows would fall on neighbouring parts and show
  // up as dark seams.
  c.Shadow(Union({bellL, bellR, legs, body}), {0, 3}, 5, 0.25f);
  c.Fill(Union(bellL, bellR), Vertical(12, 40, Rgb(0xFFD24D), Rgb(0xF2A11F)));
  c.Fill(legs, Rgb(0xB8283A));
  c.Fill(RoundRect(58, 18, 12, 14, 3), Rgb(0xB8283A));
  c.Fill(body, Vertical(28, 112, Rgb(0xFF6677), Rgb(0xD62F45)));
  c.Fill(Subtract(body, Move(body, {0, 3})), Rgb(0xFFFFFF, 0.45f));
  c.Fill(Circle(at, 32), Vertical(38, 102, Rgb(0xFFFFFF), Rgb(0xE8ECF3)));
  c.Fill(Subtract(Circle(at, 32), Move(Circle(at, 32), {0, 4})), Rgb(0x000000, 0.12f));
  // Ticks start 26 pixels from the centre and run inwards. Every third one, at 0, 90, 180 and 270
  // degrees, is 6 long and the rest are 3.
  for (int i = 0; i < 12; ++i) {
    const float len = (i % 3 == 0) ? 6.0f : 3.0f;
    c.Fill(Capsule(Polar(at, 26, i * 30.0f), Polar(at, 26 - len, i * 30.0f), 3), Rgb(0x8C96A8));
  }
  c.Fill(Capsule(at, {64, 48}, 6), kInk);
  c.Fill(Capsule(at, {80, 80}, 5), kInk);
  c.Fill(Circle(at, 5), Rgb(0xE0304A));
}

void IconShare(Canvas& c) {
  const Vec2 a{88, 32}, b{38, 64}, d{88, 96};
  Glyph(c, Union({Circle(a, 15), Circle(b, 15), Circle(d, 15), Capsule(a, b, 9),
                  Capsule(b, d, 9)}));
}

// A gloved hand pointing up with its index finger, the fingertip at (46, 8), which is where
// the game puts the point it shows; `down` draws it upside down (fingertip at (46, 120)) for
// buttons at the foot of the screen.
void DrawHand(Canvas& c, bool down) {
  // Flips a part by wrapping it in a new shape that looks up the mirrored point: asking at y = 120
  // reads the original at y = 8. The original is captured by value because the returned shape
  // outlives this call.
  auto at = [down](Shape s) -> Shape {
    if (!down) return s;
    return [s](Vec2 p) { return s({p.x, 128 - p.y}); };
  };
  const Shape finger = at(Capsule({46, 20}, {46, 70}, 22));
  const Shape palm = at(RoundRect(32, 58, 64, 50, 18));
  const Shape curled = at(Union({Capsule({58, 62}, {84, 62}, 18), Capsule({60, 78}, {88, 78}, 18),
                                 Capsule({58, 94}, {84, 94}, 17)}));
  const Shape thumb = at(Capsule({38, 88}, {20, 68}, 19));
  const Shape hand = Union({finger, palm, curled, thumb});
  const Shape cuff = at(RoundRect(40, 104, 54, 20, 6));
  // Gradients are not flipped by `at`, so their range is chosen here for each direction. The hand
  // is lighter at the top of the canvas either way.
  const float top = down ? 4 : 8, bottom = down ? 120 : 112;
  c.Shadow(Union(hand, cuff), {2, 4}, 6, 0.3f);
  // The dark outline is a grown copy painted underneath. The cuff is finished before the hand, so
  // the hand and its outline overlap the wrist.
  c.Fill(Grow(cuff, 2.5f), kInk);
  // The two blues swap places when the hand points down, so the lighter one stays on the side next
  // to the hand.
  c.Fill(cuff, down ? Vertical(4, 24, Rgb(0x3A62C4), Rgb(0x5B8DEF)) : Vertical(104, 124, Rgb(0x5B8DEF), Rgb(0x3A62C4)));
  c.Fill(Grow(hand, 3.0f), kInk);
  c.Fill(hand, Vertical(top, bottom, Rgb(0xFFFFFF), Rgb(0xE1E6F0)));
  // Creases between the curled fingers and along the thumb, and a shine on the finger.
  c.Fill(at(Capsule({62, 70}, {82, 70}, 2.5f)), Rgb(0x1B2233, 0.45f));
  c.Fill(at(Capsule({62, 86}, {84, 86}, 2.5f)), Rgb(0x1B2233, 0.45f));
  c.Fill(at(Capsule({40, 84}, {30, 74}, 2.5f)), Rgb(0x1B2233, 0.35f));
  c.Fill(at(Ellipse({42, 24}, {4, 9})), Rgb(0xFFFFFF, 0.8f));
}

void TutorialHand(Canvas& c) { DrawHand(c, false); }
void TutorialHandDown(Canvas& c) { DrawHand(c, true); }

// ---- Themes -----------------------------------------------------------------------------

// Greyscale versions of the board frame and the cell: a theme's colour tints them.
void BoardFrameTint(Canvas& c) {
  const Shape outer = RoundRect(6, 4, 500, 500, 40);
  c.Shadow(outer, {0, 3}, 6, 0.30f);
  c.Fill(outer, Vertical(4, 504, Rgb(0xF4F4F4), Rgb(0xD6D6D6)));
  c.Fill(Subtract(outer, Move(outer, {0, 4})), Rgb(0xFFFFFF, 0.5f));
  const Shape inner = RoundRect(18, 16, 476, 476, 30);
  // Mid greys where the outer frame is near white, so one tint colour gives a light frame and a
  // darker area inside it.
  c.Fill(inner, Vertical(16, 492, Rgb(0x8A8A8A), Rgb(0x9A9A9A)));
  c.Fill(Subtract(inner, Move(inner, {0, 6})), Rgb(0x000000, 0.25f));
  c.Fill(Outline(inner, 2), Rgb(0xFFFFFF, 0.35f));
}

// The same body and edge strips as Cell, in white and light grey, still translucent so that the
// background shows through after tinting.
void CellTint(Canvas& c) {
  const Shape body = RoundRect(3, 3, 122, 122, 20);
  c.Fill(body, Vertical(3, 125, Rgb(0xFFFFFF, 0.34f), Rgb(0xF2F2F2, 0.30f)));
  c.Fill(Subtract(body, Move(body, {0, 5})), Rgb(0x000000, 0.22f));
  c.Fill(Subtract(body, Move(body, {0, -3})), Rgb(0xFFFFFF, 0.18f));
}

// Full-screen backgrounds (stretched to the screen, portrait): a soft vertical gradient with a
// light scatter of the theme's motif.
void BackgroundWith(Canvas& c, Color top, Color bottom, Color motif,
                    const std::function<Shape(Vec2, float)>& shape) {
  // The gradient takes its length from the canvas, but the glow and the scatter below use fixed
  // positions meant for 270x480. At another size they would no longer fill the picture.
  c.FillAll(Vertical(0, static_cast<float>(c.Height()), top, bottom));
  c.FillAll(Radial({135, 170}, 260, {{0, Rgb(0xFFFFFF, 0.16f)}, {1, Rgb(0xFFFFFF, 0)}}));
  // A fixed scatter, so the output stays the same from build to build.
  const Vec2 spots[] = {{30, 40},  {210, 70},  {120, 130}, {250, 190}, {40, 230}, {170, 270},
                        {80, 330}, {230, 360}, {20, 420},  {140, 440}, {260, 470}, {100, 20}};
  // Paired with `spots` by index: the first motif is drawn at (30, 40) with size 10. The loop runs
  // to a fixed 12, so both arrays must keep at least that many entries.
  const float sizes[] = {10, 14, 8, 12, 15, 9, 13, 10, 12, 8, 11, 9};
  for (int i = 0; i < 12; ++i) c.Fill(shape(spots[i], sizes[i]), motif);
}

// The three motif functions share the signature BackgroundWith expects. Their offsets and radii
// are all multiples of `r`, so a motif keeps its proportions at each size in the scatter.
Shape HeartAt(Vec2 at, float r) {
  return Union({Circle({at.x - r * 0.5f, at.y - r * 0.2f}, r * 0.55f),
                Circle({at.x + r * 0.5f, at.y - r * 0.2f}, r * 0.55f),
                Polygon({{at.x - r * 1.02f, at.y}, {at.x, at.y + r * 1.0f}, {at.x + r * 1.02f, at.y},
                         {at.x, at.y - r * 0.3f}})});
}

Shape PawAt(Vec2 at, float r) {
  return Union({Ellipse({at.x, at.y + r * 0.35f}, {r * 0.62f, r * 0.5f}),
                Circle({at.x - r * 0.62f, at.y - r * 0.3f}, r * 0.24f),
                Circle({at.x - r * 0.22f, at.y - r * 0.62f}, r * 0.24f),
                Circle({at.x + r * 0.22f, at.y - r * 0.62f}, r * 0.24f),
                Circle({at.x + r * 0.62f, at.y - r * 0.3f}, r * 0.24f)});
}

// Three overlapping blobs of unequal size, placed off centre on purpose of an irregular patch
// rather than a plain ellipse.
Shape SpotAt(Vec2 at, float r) {
  return Union({Ellipse(at, {r * 1.1f, r * 0.8f}), Circle({at.x + r * 0.8f, at.y + r * 0.4f}, r * 0.5f),
                Circle({at.x - r * 0.7f, at.y - r * 0.45f}, r * 0.45f)});
}

void BgBunny(Canvas& c) { BackgroundWith(c, Rgb(0xF48FB1), Rgb(0xB83B7A), Rgb(0xFFFFFF, 0.16f), HeartAt); }
void BgTeddy(Canvas& c) { BackgroundWith(c, Rgb(0xC48A5A), Rgb(0x6B4226), Rgb(0xFFF1DC, 0.13f), PawAt); }
void BgCow(Canvas& c) { BackgroundWith(c, Rgb(0x7CC4E8), Rgb(0x3C8F5A), Rgb(0x1E2A30, 0.12f), SpotAt); }

// The characters of the themes, 384x384, looking at the player: big head, dot eyes with a
// glint, a small smile. Each is recognisable by its outline alone (long ears, round ears,
// horns and a muzzle).
void Eyes(Canvas& c, Vec2 left, Vec2 right, float r) {
  for (Vec2 e : {left, right}) {
    c.Fill(Circle(e, r), kInk);
    // The glint sits up and to the left in both eyes and is not mirrored, so the light seems to
    // come from one side. For r = 14 it is a dot of radius about 5, shifted 4.9 left and 5.3 up.
    c.Fill(Circle({e.x - r * 0.35f, e.y - r * 0.38f}, r * 0.36f), Rgb(0xFFFFFF, 0.95f));
  }
}

void Smile(Canvas& c, Vec2 at, float r, float width) {
  // Two arcs side by side, each the lower part of a circle, meeting below the nose at `at`.
  // Stopping at 20 and 160 degrees leaves their inner ends about 0.06 r short of the middle, 0.7
  // pixels for r = 11, which the width of the line closes.
  c.Fill(Arc({at.x - r, at.y}, r, 20, 160, width), kInk);
  c.Fill(Arc({at.x + r, at.y}, r, 20, 160, width), kInk);
}

void Cheeks(Canvas& c, Vec2 left, Vec2 right, float r, Color color) {
  c.Fill(Ellipse(left, {r, r * 0.62f}), color, 1, 6);
  c.Fill(Ellipse(right, {r, r * 0.62f}), color, 1, 6);
}

void CharacterBunny(Canvas& c) {
  const Color fur = Rgb(0xFFFFFF);
  const Color shade = Rgb(0xF1DDE6);
  const Color pink = Rgb(0xFF8FB8);
  // The ear turns about (146, 180), near its root, so it leans outwards while its foot stays
  // behind the head. The pink inner ear uses the same pivot and angle and has to keep them to stay
  // inside.
  const Shape earL = Turn(Ellipse({146, 104}, {34, 92}), {146, 180}, -12);
  const Shape earR = Turn(Ellipse({238, 104}, {34, 92}), {238, 180}, 12);
  const Shape innerL = Turn(Ellipse({146, 112}, {17, 68}), {146, 180}, -12);
  const Shape innerR = Turn(Ellipse({238, 112}, {17, 68}), {238, 180}, 12);
  // Reaches y = 402 on a canvas 384 high, so the figure is cut off by the lower edge instead of
  // floating above it.
  const Shape body = Ellipse({192, 340}, {92, 62});
  const Shape head = Ellipse({192, 246}, {112, 96});
  // The joined silhouette supplies one shadow and one outline; the parts are then painted over it
  // from back to front, the head last to hide the roots of the ears and the top of the body. A
  // part left out of this union gets no outline. The other two characters work the same way.
  const Shape all = Union({earL, earR, body, head});
  c.Shadow(all, {0, 8}, 12, 0.28f);
  c.Fill(Grow(all, 5), Rgb(0xD7A9BE));  // soft outline
  c.Fill(Union(earL, earR), Vertical(10, 200, fur, shade));
  c.Fill(Union(innerL, innerR), Vertical(40, 190, Rgb(0xFFC2D8), pink));
  c.Fill(body, Vertical(280, 402, fur, shade));
  c.Fill(Ellipse({192, 352}, {52, 36}), Rgb(0xFFF3F7));  // tummy
  c.Fill(head, Vertical(150, 342, fur, shade));
  Eyes(c, {150, 236}, {234, 236}, 14);
  Cheeks(c, {122, 276}, {262, 276}, 20, Rgb(0xFF8FB8, 0.55f));
  c.Fill(Rounded({{180, 262}, {204, 262}, {192, 276}}, 5), pink);  // nose
  Smile(c, {192, 280}, 11, 4);
  // Two front teeth under the smile.
  c.Fill(RoundRect(183, 290, 8, 11, 2), Rgb(0xFFFFFF));
  c.Fill(RoundRect(193, 290, 8, 11, 2), Rgb(0xFFFFFF));
  c.Fill(Outline(Union(RoundRect(183, 290, 8, 11, 2), RoundRect(193, 290, 8, 11, 2)), 2), Rgb(0xD7A9BE));
}

void CharacterTeddy(Canvas& c) {
  const Color fur = Rgb(0xB07848);
  const Color dark = Rgb(0x8A5A32);
  const Color tan = Rgb(0xE9C8A0);
  const Shape earL = Circle({104, 130}, 50);
  const Shape earR = Circle({280, 130}, 50);
  const Shape body = Ellipse({192, 338}, {100, 66});
  const Shape head = Ellipse({192, 228}, {124, 112});
  const Shape all = Union({earL, earR, body, head});
  c.Shadow(all, {0, 8}, 12, 0.3f);
  c.Fill(Grow(all, 5), Rgb(0x5E3B1F));
  c.Fill(Union(earL, earR), Vertical(80, 180, fur, dark));
  c.Fill(Union(Circle({104, 132}, 27), Circle({280, 132}, 27)), tan);
  c.Fill(body, Vertical(272, 404, fur, dark));
  c.Fill(Ellipse({192, 350}, {56, 38}), tan);  // tummy
  c.Fill(head, Vertical(116, 340, Lighter(fur, 0.08f), dark));
  c.Fill(Ellipse({192, 272}, {56, 44}), Vertical(228, 316, Lighter(tan, 0.2f), tan));  // muzzle
  Eyes(c, {144, 214}, {240, 214}, 15);
  c.Fill(Ellipse({192, 256}, {20, 14}), Rgb(0x3A2414));  // nose
  c.Fill(Ellipse({186, 252}, {6, 3.5f}), Rgb(0xFFFFFF, 0.6f));
  c.Fill(Capsule({192, 268}, {192, 280}, 4), Rgb(0x3A2414));
  Smile(c, {192, 280}, 13, 4);
  Cheeks(c, {118, 262}, {266, 262}, 18, Rgb(0xFF8F7A, 0.35f));
  // A little heart patch on the tummy.
  c.Fill(Grow(Union({Circle({184, 344}, 8), Circle({200, 344}, 8),
                     Polygon({{176, 348}, {192, 364}, {208, 348}})}), 1), Rgb(0xE05A6A));
}

void CharacterCow(Canvas& c) {
  const Color white = Rgb(0xFFFFFF);
  const Color shade = Rgb(0xE3E8EE);
  const Color spot = Rgb(0x2A2E36);
  const Color pink = Rgb(0xFFB3C1);
  const Shape hornL = Rounded({{118, 96}, {96, 42}, {136, 86}}, 6);
  // Mirrored about x = 192, the middle of the 384-pixel canvas, so only the left horn and ear need
  // coordinates.
  const Shape hornR = MirrorX(hornL, 192);
  const Shape earL = Turn(Ellipse({72, 160}, {46, 22}), {72, 160}, 20);
  const Shape earR = MirrorX(earL, 192);
  const Shape body = Ellipse({192, 344}, {96, 60});
  const Shape head = Ellipse({192, 200}, {104, 100});
  const Shape muzzle = Ellipse({192, 282}, {84, 52});
  const Shape all = Union({hornL, hornR, earL, earR, body, head, muzzle});
  c.Shadow(all, {0, 8}, 12, 0.28f);
  c.Fill(Grow(all, 5), Rgb(0x59606C));
  c.Fill(Union(hornL, hornR), Vertical(40, 100, Rgb(0xFFF6DA), Rgb(0xE8CF96)));
  c.Fill(Union(earL, earR), Vertical(136, 184, white, shade));
  c.Fill(Union(Turn(Ellipse({76, 162}, {26, 10}), {76, 162}, 20),
               MirrorX(Turn(Ellipse({76, 162}, {26, 10}), {76, 162}, 20), 192)), pink);
  c.Fill(body, Vertical(284, 404, white, shade));
  // Clipping the patch to the body lets it run up to the outline without spilling over it; the
  // patches on the head are clipped in the same way.
  c.Fill(Intersect(body, Ellipse({250, 350}, {40, 28})), spot);
  c.Fill(head, Vertical(100, 300, white, shade));
  // Black patches on the head: one over an eye, one on the crown.
  c.Fill(Intersect(head, Turn(Ellipse({136, 180}, {44, 36}), {136, 180}, -20)), spot);
  c.Fill(Intersect(head, Ellipse({236, 118}, {34, 24})), spot);
  c.Fill(muzzle, Vertical(230, 334, Rgb(0xFFD3DC), pink));
  c.Fill(Ellipse({164, 286}, {10, 13}), Rgb(0xC96E82));  // nostrils
  c.Fill(Ellipse({220, 286}, {10, 13}), Rgb(0xC96E82));
  // Eyes: white rims so the one on the patch still reads.
  c.Fill(Circle({146, 192}, 19), white);
  c.Fill(Circle({238, 192}, 19), white);
  Eyes(c, {146, 194}, {238, 194}, 13);
  c.Fill(Arc({192, 296}, 26, 40, 140, 4), Rgb(0xA4475E));  // smile
  // A small bell on a collar.
  c.Fill(Arc({192, 250}, 92, 62, 118, 8), Rgb(0xE05A6A));
  // The collar arc is centred at y = 250 with radius 92, so its lowest point is at 342 and the
  // bell hangs there.
  c.Fill(Circle({192, 340}, 13), Vertical(328, 352, Rgb(0xFFE27A), Rgb(0xF2A11F)));
  c.Fill(Capsule({192, 342}, {192, 350}, 3), Rgb(0x8A5A10));
}

// Colour symbols for colour-blind play: white shapes with a dark rim, distinct by outline alone.
void SymbolWith(Canvas& c, const Shape& s) {
  // The rim reaches 9 pixels beyond the symbol, which limits how large a symbol may be. The cross
  // in Symbol4 spans 26 to 102, so with its rim it covers 17 to 111 of the 128.
  c.Fill(Grow(s, 9), Rgb(0x10141C, 0.55f), 1, 2);
  c.Fill(s, kWhite);
}

void Symbol1(Canvas& c) { SymbolWith(c, Circle(kMid, 30)); }
void Symbol2(Canvas& c) { SymbolWith(c, Rounded({{64, 28}, {100, 94}, {28, 94}}, 4)); }
void Symbol3(Canvas& c) { SymbolWith(c, RoundRect(36, 36, 56, 56, 5)); }
void Symbol4(Canvas& c) {
  SymbolWith(c, Union(RoundRect(52, 26, 24, 76, 4), RoundRect(26, 52, 76, 24, 4)));
}
void Symbol5(Canvas& c) { SymbolWith(c, Grow(Star({64, 68}, 5, 40, 17), 2)); }
void Symbol6(Canvas& c) { SymbolWith(c, Rounded({{64, 26}, {100, 64}, {64, 102}, {28, 64}}, 3)); }

// ---- Registry ---------------------------------------------------------------------------

struct Sprite {
  // Serves both as the name compared with the build's list and as the file name, to which main
  // adds ".png".
  const char* name;
  // The drawing functions mostly use fixed coordinates, so changing the size here crops or pads
  // the picture instead of scaling it.
  int width;
  int height;
  // A plain function pointer with no room for extra arguments, which is why each colour or state
  // has a small function of its own, such as Mino1 or ToggleOn.
  void (*draw)(Canvas&);
};

// The one list main works from. A new sprite needs a drawing function, a row here and its name in
// the build's list. Names must be unique: two rows with one name would write the same file, and
// the later one would win.
const Sprite kSprites[] = {
    {"mino_1", 128, 128, Mino1},
    {"mino_2", 128, 128, Mino2},
    {"mino_3", 128, 128, Mino3},
    {"mino_4", 128, 128, Mino4},
    {"mino_5", 128, 128, Mino5},
    {"mino_6", 128, 128, Mino6},
    {"mino_grey", 128, 128, MinoGrey},
    {"mino_white", 128, 128, MinoWhite},
    {"cell", 128, 128, Cell},
    {"cell_shadow", 128, 128, CellShadow},
    {"cell_highlight", 128, 128, CellHighlight},
    {"board_frame", 512, 512, BoardFrame},
    {"panel", 256, 256, Panel},
    {"panel_dark", 256, 256, PanelDark},
    {"button", 256, 128, Button},
    {"button_pressed", 256, 128, ButtonPressed},
    {"button_disabled", 256, 128, ButtonDisabled},
    {"toggle_on", 128, 64, ToggleOn},
    {"toggle_off", 128, 64, ToggleOff},
    {"tab", 128, 128, Tab},
    {"tab_selected", 128, 128, TabSelected},
    {"circle", 128, 128, CircleSprite},
    {"white", 16, 16, White},
    {"dim", 16, 16, Dim},
    {"ring", 128, 128, Ring},
    {"glow", 128, 128, Glow},
    {"particle", 32, 32, Particle},
    {"vignette", 128, 128, Vignette},
    {"star_burst", 128, 128, StarBurst},
    {"icon_coin", 128, 128, IconCoin},
    {"icon_rotate", 128, 128, IconRotate},
    {"icon_star", 128, 128, IconStar},
    {"icon_rocket", 128, 128, IconRocket},
    {"icon_bomb", 128, 128, IconBomb},
    {"icon_refresh", 128, 128, IconRefresh},
    {"icon_pause", 128, 128, IconPause},
    {"icon_play", 128, 128, IconPlay},
    {"icon_home", 128, 128, IconHome},
    {"icon_settings", 128, 128, IconSettings},
    {"icon_close", 128, 128, IconClose},
    {"icon_sound_on", 128, 128, IconSoundOn},
    {"icon_sound_off", 128, 128, IconSoundOff},
    {"icon_music", 128, 128, IconMusic},
    {"icon_trophy", 128, 128, IconTrophy},
    {"icon_video", 128, 128, IconVideo},
    {"icon_gift", 128, 128, IconGift},
    {"icon_heart", 128, 128, IconHeart},
    {"tutorial_hand", 128, 128, TutorialHand},
    {"tutorial_hand_down", 128, 128, TutorialHandDown},
    {"icon_lock", 128, 128, IconLock},
    {"icon_check", 128, 128, IconCheck},
    {"icon_timer", 128, 128, IconTimer},
    {"icon_share", 128, 128, IconShare},
    {"board_frame_tint", 512, 512, BoardFrameTint},
    {"cell_tint", 128, 128, CellTint},
    {"bg_bunny", 270, 480, BgBunny},
    {"bg_teddy", 270, 480, BgTeddy},
    {"bg_cow", 270, 480, BgCow},
    {"character_bunny", 384, 384, CharacterBunny},
    {"character_teddy", 384, 384, CharacterTeddy},
    {"character_cow", 384, 384, CharacterCow},
    {"symbol_1", 128, 128, Symbol1},
    {"symbol_2", 128, 128, Symbol2},
    {"symbol_3", 128, 128, Symbol3},
    {"symbol_4", 128, 128, Symbol4},
    {"symbol_5", 128, 128, Symbol5},
    {"symbol_6", 128, 128, Symbol6},
};

}  // namespace

// Returns 2 for a missing output directory argument, 1 when the names disagree or a file cannot be
// written, and 0 on success. The names are compared in both directions before anything is drawn,
// so a mismatch leaves the output directory untouched.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_art OUT_DIR NAME...\n");
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  // With no names given, both pointers are equal and the set is empty, so each known sprite is
  // then reported as not listed. Repeated names collapse into one.
  std::set<std::string> wanted(argv + 2, argv + argc);
  std::set<std::string> known;
  for (const Sprite& s : kSprites) known.insert(s.name);

  // Collected across both loops instead of returning at once, so a single run reports every
  // mismatch.
  bool ok = true;
  for (const std::string& name : wanted) {
    if (!known.count(name)) {
      std::fprintf(stderr, "gen_art: no drawing for '%s'\n", name.c_str());
      ok = false;
    }
  }
  for (const std::string& name : known) {
    if (!wanted.count(name)) {
      std::fprintf(stderr, "gen_art: '%s' is drawn but not listed by the build\n", name.c_str());
      ok = false;
    }
  }
  if (!ok) return 1;

  std::error_code ec;
  // The overload taking `ec` does not throw on a file system error, and a directory that already
  // exists is no error. If the directory is unusable, the check on writing below ends the run.
  std::filesystem::create_directories(outDir, ec);
  for (const Sprite& s : kSprites) {
    // Each sprite gets a fresh canvas of its own size, so nothing carries over from one drawing to
    // the next.
    Canvas canvas(s.width, s.height);
    s.draw(canvas);
    const std::string path = (outDir / (std::string(s.name) + ".png")).string();
    // The first failed write stops the run; files written before it stay on disk.
    if (!canvas.WritePng(path)) {
      std::fprintf(stderr, "gen_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
