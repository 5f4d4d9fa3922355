/*
 * Draws 2-D art pixel by pixel: shape functions give a signed distance, paint functions give a
 * colour, and the canvas blends both into premultiplied pixels that end up as PNG bytes. Shapes
 * and paints are closures holding their own copies of their inputs, so they can be nested and
 * outlive the arguments they were built from. A fill evaluates the shape at the pixel centres,
 * turns the distance into an edge weight and blends the paint over what is there. Drawing order
 * therefore matters, because later calls cover or cut the earlier ones.
 */
#include "raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessera::art {

namespace {

constexpr float kPi = 3.14159265358979f;

// The argument order matters: with IEEE floats, max(0, NaN) written this way yields 0. A 0/0 from
// a zero-length polygon edge, capsule or gradient axis thus becomes 0 and selects the start point.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

Color Sample(const std::vector<Stop>& stops, float t) {
  if (stops.empty()) return Color{0, 0, 0, 0};
  // Before the first stop and after the last one the end colours hold. The scan relies on stops
  // sorted by `at`. With two stops at the same position, t there takes the first colour and
  // anything above starts from the second, which gives a hard edge.
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const float span = stops[i].at - stops[i - 1].at;
      // Stops at 0.2 and 0.6 with t = 0.3 give k = 0.1 / 0.4 = 0.25, a quarter of the way to the
      // second colour.
      const float k = span > 0 ? (t - stops[i - 1].at) / span : 1.0f;
      return Mix(stops[i - 1].color, stops[i].color, k);
    }
  }
  return stops.back().color;
}

// Transparent pixels next to a shape take the shape's colour (alpha stays 0), so that bilinear
// filtering of straight-alpha textures does not pull a dark fringe into the edges.
void BleedEdges(std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<uint8_t> filled(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < filled.size(); ++i) filled[i] = rgba[i * 4 + 3] > 0;
  // A pass extends the colour by one pixel, so four passes reach four steps away, counted along
  // rows and columns.
  for (int pass = 0; pass < 4; ++pass) {
    // New pixels are marked in a copy, so they do not serve as sources until the next pass.
    // Marking them in `filled` would smear colour along the scan direction.
    std::vector<uint8_t> next = filled;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (filled[i]) continue;
        int sum[3] = {0, 0, 0};
        int n = 0;
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
          const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
          if (!filled[j]) continue;
          for (int c = 0; c < 3; ++c) sum[c] += rgba[j * 4 + c];
          ++n;
        }
        if (n == 0) continue;
        // Adding n / 2 rounds to nearest: a sum of 301 over 2 neighbours gives 302 / 2 = 151.
        // Alpha is left at 0, so the pixel stays invisible.
        for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        next[i] = 1;
      }
    }
    filled.swap(next);
  }
}

}  // namespace

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

Vec2 Polar(Vec2 centre, float radius, float degrees) {
  const float r = degrees * kPi / 180.0f;
  return {centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
}

// Reads the low 24 bits as red, green, blue from high to low: 0xFF8000 gives 1, 0.502, 0.
Color Rgb(uint32_t hex, float alpha) {
  return Color{((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f,
               alpha};
}

Color Mix(Color a, Color b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t};
}

// The target colour carries c's own alpha, so the mix changes the colour and leaves the opacity
// alone.
Color Lighter(Color c, float amount) { return Mix(c, Color{1, 1, 1, c.a}, amount); }
Color Darker(Color c, float amount) { return Mix(c, Color{0, 0, 0, c.a}, amount); }
Color WithAlpha(Color c, float alpha) { return Color{c.r, c.g, c.b, alpha}; }

// ---- Shapes ---------------------------------------------------------------------------------

Shape Circle(Vec2 centre, float radius) {
  return [=](Vec2 p) { return Length(p - centre) - radius; };
}

Shape Ellipse(Vec2 centre, Vec2 radii) {
  // Close to the true distance near the edge, which is all the anti-aliasing needs.
  return [=](Vec2 p) {
    const Vec2 q = p - centre;
    const float k0 = Length({q.x / radii.x, q.y / radii.y});
    const float k1 = Length({q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)});
    // At the centre k0 and k1 both go to 0 and the quotient below would be 0/0. The nearest edge
    // lies at the smaller radius, hence this value.
    if (k1 <= 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
  };
}

Shape RoundRect(float x, float y, float w, float h, float radius) {
  const Vec2 centre{x + w * 0.5f, y + h * 0.5f};
  const Vec2 half{w * 0.5f, h * 0.5f};
  // The radius is capped at half the shorter side: a 100 by 40 box with radius 50 gets 20 and
  // becomes a pill.
  const float r = std::min(radius, std::min(half.x, half.y));
  return [=](Vec2 p) {
    const float qx = std::fabs(p.x - centre.x) - half.x + r;
    const float qy = std::fabs(p.y - centre.y) - half.y + r;
    // Beyond a corner both qx and qy are positive and their length is the distance to the corner
    // circle's centre. Inside, this term is 0 and the larger, negative q on the next line takes
    // over.
    const float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

Shape Polygon(std::vector<Vec2> v) {
  return [v = std::move(v)](Vec2 p) {
    const size_t n = v.size();
    // Needs at least one point, since v[0] seeds the search. Distances stay squared until the end,
    // so one square root is enough.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      const Vec2 e = v[j] - v[i];
      const Vec2 w = p - v[i];
      const float t = Clamp01(Dot(w, e) / Dot(e, e));
      const Vec2 b = w - e * t;
      d = std::min(d, Dot(b, b));
      // Even-odd test: the sign flips whenever an edge crosses the horizontal ray from p, upwards
      // or downwards, which is why either winding works. The half-open comparison (>= at one end,
      // < at the other) keeps a vertex shared by two edges from being counted twice.
      const bool c1 = p.y >= v[i].y;
      const bool c2 = p.y < v[j].y;
      const bool c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Shape Capsule(Vec2 a, Vec2 b, float width) {
  return [=](Vec2 p) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    // Projects p onto the segment. Clamping t to 0..1 makes the ends measure from a or b, which
    // produces the round caps.
    const float t = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * t) - width * 0.5f;
  };
}

Shape Arc(Vec2 centre, float radius, float fromDeg, float toDeg, float width) {
  const Vec2 a = Polar(centre, radius, fromDeg);
  const Vec2 b = Polar(centre, radius, toDeg);
  const float sweep = toDeg - fromDeg;
  return [=](Vec2 p) {
    const Vec2 q = p - centre;
    // Measures the angle from the start of the arc and wraps it to 0..360, so arcs may cross the 0
    // direction. From 300 to 420 the sweep is 120; a point at 30 gives -270, wraps to 90 and lies
    // within it. toDeg must not be below fromDeg.
    float angle = std::atan2(q.y, q.x) * 180.0f / kPi - fromDeg;
    angle = std::fmod(angle, 360.0f);
    if (angle < 0) angle += 360.0f;
    if (angle <= sweep) return std::fabs(Length(q) - radius) - width * 0.5f;
    return std::min(Length(p - a), Length(p - b)) - width * 0.5f;
  };
}

Shape Star(Vec2 centre, int points, float outer, float inner, float rotationDeg) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate in equal steps: 5 points make 10 vertices 36 degrees apart. The
    // -90 puts the first tip at the top, as y grows down.
    const float deg = -90.0f + rotationDeg + 180.0f * static_cast<float>(i) / points;
    v.push_back(Polar(centre, (i % 2 == 0) ? outer : inner, deg));
  }
  return Polygon(std::move(v));
}

Shape HalfPlane(Vec2 origin, Vec2 normal) {
  // Scaling the normal to length 1 keeps the result in pixels, which the edge ramp depends on. The
  // normal must not be zero.
  const float len = Length(normal);
  const Vec2 n{normal.x / len, normal.y / len};
  return [=](Vec2 p) { return Dot(p - origin, n); };
}

Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

Shape Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](Vec2 p) {
    // An empty list leaves this large distance, so the union covers nothing.
    float d = 1e9f;
    for (const Shape& s : shapes) d = std::min(d, s(p));
    return d;
  };
}

Shape Intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
  // Negating b swaps its inside and outside, so this is a intersected with everything outside b.
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

Shape Grow(Shape s, float amount) {
  return [s = std::move(s), amount](Vec2 p) { return s(p) - amount; };
}

Shape Outline(Shape s, float width) {
  return [s = std::move(s), width](Vec2 p) { return std::fabs(s(p)) - width * 0.5f; };
}

Shape Move(Shape s, Vec2 by) {
  // Transforms work on the sample point, so they apply the inverse: moving a shape right by 10
  // means looking it up 10 to the left.
  return [s = std::move(s), by](Vec2 p) { return s(p - by); };
}

Shape Turn(Shape s, Vec2 centre, float degrees) {
  // The negative angle is that inverse for a rotation; the shape itself turns clockwise on screen
  // for positive degrees.
  const float r = -degrees * kPi / 180.0f;
  const float c = std::cos(r);
  const float sn = std::sin(r);
  return [s = std::move(s), centre, c, sn](Vec2 p) {
    const Vec2 q = p - centre;
    return s(Vec2{centre.x + q.x * c - q.y * sn, centre.y + q.x * sn + q.y * c});
  };
}

Shape MirrorX(Shape s, float axisX) {
  return [s = std::move(s), axisX](Vec2 p) { return s(Vec2{2 * axisX - p.x, p.y}); };
}

// ---- Paints ---------------------------------------------------------------------------------

Paint Solid(Color c) {
  return [c](Vec2) { return c; };
}

Paint Linear(Vec2 from, Vec2 to, std::vector<Stop> stops) {
  const Vec2 axis = to - from;
  const float len2 = Dot(axis, axis);
  return [=, stops = std::move(stops)](Vec2 p) {
    // Projects p onto the axis as a fraction of its length. From (0, 0) to (0, 100), a point at y
    // = 25 gives 2500 / 10000 = 0.25.
    return Sample(stops, Clamp01(Dot(p - from, axis) / len2));
  };
}

Paint Vertical(float top, float bottom, Color topColor, Color bottomColor) {
  return Linear({0, top}, {0, bottom}, {{0, topColor}, {1, bottomColor}});
}

Paint Radial(Vec2 centre, float radius, std::vector<Stop> stops) {
  return [=, stops = std::move(stops)](Vec2 p) {
    return Sample(stops, Clamp01(Length(p - centre) / radius));
  };
}

// ---- Canvas ---------------------------------------------------------------------------------

float Coverage(float d, float softness) {
  // The ramp is centred on the edge: d = 0 gives 0.5, and it reaches 1 and 0 half a softness
  // inside and outside. The lower limit avoids dividing by zero.
  const float t = Clamp01(0.5f - d / std::max(softness, 1e-3f));
  if (softness <= 1.0f) return t;
  // Wide ramps get a smoothstep so that no crease shows where the blur begins and ends. With
  // softness 8 and d = 2, t = 0.25 becomes about 0.156.
  return t * t * (3.0f - 2.0f * t);
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

// Expects a straight colour and premultiplies it here by the effective alpha. Half-opaque white
// over opaque black gives 0.5 in the colour channels and alpha 1.
void Canvas::Composite(int index, Color c, float coverage) {
  const float a = Clamp01(c.a * coverage);
  if (a <= 0) return;
  Premul& d = pixels_[index];
  const float keep = 1.0f - a;
  d.r = c.r * a + d.r * keep;
  d.g = c.g * a + d.g * keep;
  d.b = c.b * a + d.b * keep;
  d.a = a + d.a * keep;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity, float softness) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      const float cov = Coverage(shape(p), softness) * opacity;
      // Skipping uncovered pixels also saves the paint call for them.
      if (cov <= 0) continue;
      Composite(y * width_ + x, paint(p), cov);
    }
  }
}

void Canvas::Fill(const Shape& shape, Color color, float opacity, float softness) {
  Fill(shape, Solid(color), opacity, softness);
}

void Canvas::FillAll(const Paint& paint, float opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Composite(y * width_ + x, paint(Vec2{x + 0.5f, y + 0.5f}), opacity);
    }
  }
}

void Canvas::Cut(const Shape& shape, float softness) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float keep = 1.0f - Coverage(shape(Vec2{x + 0.5f, y + 0.5f}), softness);
      Premul& d = pixels_[y * width_ + x];
      // Scaling all four premultiplied channels alike lowers the opacity while the straight colour
      // of what remains stays the same.
      d.r *= keep;
      d.g *= keep;
      d.b *= keep;
      d.a *= keep;
    }
  }
}

void Canvas::Shadow(const Shape& shape, Vec2 offset, float blur, float opacity, Color color) {
  // The shadow is painted over existing pixels, so it has to be drawn before the shape that casts
  // it.
  Fill(Move(shape, offset), color, opacity, blur);
}

std::vector<uint8_t> Canvas::ToRgba8() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  auto to8 = [](float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
  };
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Premul& p = pixels_[i];
    const uint8_t a8 = to8(p.a);
    // This check also keeps the division below away from zero alpha. Pixels near a shape do
    // receive colour later, from BleedEdges.
    if (a8 == 0) continue;  // fully transparent pixels stay 0,0,0,0 for stable bytes
    const float inv = 1.0f / p.a;
    // Dividing by alpha restores the straight colour: 0.25 at alpha 0.5 becomes 0.5, stored as
    // 128.
    out[i * 4 + 0] = to8(p.r * inv);
    out[i * 4 + 1] = to8(p.g * inv);
    out[i * 4 + 2] = to8(p.b * inv);
    out[i * 4 + 3] = a8;
  }
  BleedEdges(out, width_, height_);
  return out;
}

bool Canvas::WritePng(const std::string& path) const {
  const std::vector<uint8_t> rgba = ToRgba8();
  // The last argument is the row stride in bytes. The writer returns 0 on failure, which becomes
  // false here.
  return stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4) != 0;
}

}  // namespace tessera::art
