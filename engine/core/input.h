#pragma once
// The input of one frame, snapshotted before any game code runs.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// One primary-pointer transition. Positions are logical pixels (1080x1920,
// origin top-left, y down). A press with no position lands on no UI element;
// a press with a targetPath lands on the button at that object path.
struct PointerEvent {
  enum class Kind { Press, Release };
  Kind kind = Kind::Press;
  std::optional<Vec2> logical;
  std::string targetPath;
};

struct FrameInput {
  std::vector<PointerEvent> pointer;
  bool backReleased = false;

  // Adds a tap (press and release in this frame) at a point, on the button
  // at `targetPath`, or, with neither, on no UI element.
  void addTap(std::optional<Vec2> at = std::nullopt, const std::string& targetPath = {}) {
    pointer.push_back({PointerEvent::Kind::Press, at, targetPath});
    pointer.push_back({PointerEvent::Kind::Release, at, targetPath});
  }
  static FrameInput tap(std::optional<Vec2> at = std::nullopt, const std::string& targetPath = {}) {
    FrameInput in;
    in.addTap(at, targetPath);
    return in;
  }
};

class Input {
 public:
  void beginFrame(FrameInput input);

  // The primary pointer (mouse button or first touch) went down this frame.
  bool pointerPressedThisFrame() const { return pressed_; }
  // The back key (Escape, Android back) was released this frame.
  bool backReleasedThisFrame() const { return input_.backReleased; }
  std::optional<Vec2> lastPointerPosition() const { return lastPosition_; }
  const FrameInput& frame() const { return input_; }

 private:
  FrameInput input_;
  bool pressed_ = false;
  std::optional<Vec2> lastPosition_;
};

// Logical pixels (top-left origin) to world units (centre origin, y up), and back.
inline Vec2 logicalToWorld(Vec2 p) {
  return {(p.x - kLogicalWidth / 2) / kPixelsPerUnit, (kLogicalHeight / 2 - p.y) / kPixelsPerUnit};
}
inline Vec2 worldToLogical(Vec2 w) {
  return {w.x * kPixelsPerUnit + kLogicalWidth / 2, kLogicalHeight / 2 - w.y * kPixelsPerUnit};
}

}  // namespace eng
