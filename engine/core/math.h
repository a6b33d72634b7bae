#pragma once
// Plain value types for positions, sizes and colours. World units are the
// game's metres: the portrait screen is 10 units tall (1920 logical pixels),
// so one unit is 192 logical pixels. UI canvases scale their children by
// 1/192 so that UI is laid out in logical pixels.
#include <cmath>
#include <cstdint>

namespace eng {

inline constexpr float kPixelsPerUnit = 192.0f;
inline constexpr float kLogicalWidth = 1080.0f;
inline constexpr float kLogicalHeight = 1920.0f;

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
};

// Straight (not premultiplied) 8-bit RGBA.
struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Color, Color) = default;
  Color withAlpha(float alpha01) const {
    const float k = alpha01 < 0 ? 0 : (alpha01 > 1 ? 1 : alpha01);
    return {r, g, b, static_cast<std::uint8_t>(a * k)};
  }
};

// Degrees folded into [0, 360).
inline double wrapDegrees(double deg) {
  double a = std::fmod(deg, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;
  return a;
}

}  // namespace eng
