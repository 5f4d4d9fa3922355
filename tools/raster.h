// A tiny 2-D rasteriser for the build-time art generator.
//
// Shapes are signed distance fields measured in pixels (negative inside, positive outside), so
// every edge gets analytic anti-aliasing from the distance alone, and shapes combine with
// min/max. Paints map a point to a straight-alpha colour. The canvas keeps premultiplied floats
// so stacked translucent layers composite correctly, and writes straight-alpha RGBA PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessera::art {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
float Dot(Vec2 a, Vec2 b);
float Length(Vec2 a);
// Point at `degrees` on a circle; 0 degrees points right, 90 points down (image y grows down).
Vec2 Polar(Vec2 centre, float radius, float degrees);

// Straight (not premultiplied) colour, components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
Color Rgb(uint32_t hex, float alpha = 1.0f);
Color Mix(Color a, Color b, float t);
Color Lighter(Color c, float amount);  // towards white
Color Darker(Color c, float amount);   // towards black
Color WithAlpha(Color c, float alpha);

// ---- Shapes ---------------------------------------------------------------------------------

using Shape = std::function<float(Vec2)>;

Shape Circle(Vec2 centre, float radius);
Shape Ellipse(Vec2 centre, Vec2 radii);
// Rectangle from its top-left corner and size, with rounded corners.
Shape RoundRect(float x, float y, float w, float h, float radius);
// Closed polygon, points in order (either winding).
Shape Polygon(std::vector<Vec2> points);
// A thick line with round caps.
Shape Capsule(Vec2 a, Vec2 b, float width);
// A thick circular arc with round caps, from `fromDeg` clockwise (on screen) to `toDeg`.
Shape Arc(Vec2 centre, float radius, float fromDeg, float toDeg, float width);
// Regular star with `points` tips; the first tip points up.
Shape Star(Vec2 centre, int points, float outer, float inner, float rotationDeg = 0);
// Half plane: inside where Dot(p - origin, normal) < 0.
Shape HalfPlane(Vec2 origin, Vec2 normal);

Shape Union(Shape a, Shape b);
Shape Union(std::vector<Shape> shapes);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape s, float amount);  // positive grows outwards and rounds convex corners
Shape Outline(Shape s, float width);  // a band of `width` centred on the edge
Shape Move(Shape s, Vec2 by);
Shape Turn(Shape s, Vec2 centre, float degrees);
// Mirror across the vertical line x = axisX.
Shape MirrorX(Shape s, float axisX);

// ---- Paints ---------------------------------------------------------------------------------

using Paint = std::function<Color(Vec2)>;

struct Stop {
  float at;
  Color color;
};
Paint Solid(Color c);
// Gradient along the line from `from` to `to`; stops are sorted by `at` in 0..1.
Paint Linear(Vec2 from, Vec2 to, std::vector<Stop> stops);
Paint Vertical(float top, float bottom, Color topColor, Color bottomColor);
Paint Radial(Vec2 centre, float radius, std::vector<Stop> stops);

// ---- Canvas ---------------------------------------------------------------------------------

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Source-over fill of a shape. `softness` is the width of the edge ramp in pixels: 1 is a
  // crisp anti-aliased edge, larger values blur the edge (shadows, glows).
  void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f, float softness = 1.0f);
  void Fill(const Shape& shape, Color color, float opacity = 1.0f, float softness = 1.0f);
  // Fills every pixel with a paint whose alpha already carries the shape (e.g. a radial glow).
  void FillAll(const Paint& paint, float opacity = 1.0f);
  // Removes what is under the shape (destination-out).
  void Cut(const Shape& shape, float softness = 1.0f);
  // Soft drop shadow of a shape: offset, blur width and opacity.
  void Shadow(const Shape& shape, Vec2 offset, float blur, float opacity,
              Color color = Color{0, 0, 0, 1});

  // Straight-alpha RGBA8, row-major, top row first.
  std::vector<uint8_t> ToRgba8() const;
  bool WritePng(const std::string& path) const;

 private:
  struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
  };
  void Composite(int index, Color c, float coverage);

  int width_;
  int height_;
  std::vector<Premul> pixels_;
};

// Coverage of a pixel by a shape edge at signed distance `d` with the given ramp width.
float Coverage(float d, float softness);

}  // namespace tessera::art
