#include "engine/backend/sdl/frame_damage.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_map>

namespace eng::sdl {

namespace {

using Rect = FrameDamage::Rect;

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long long area(const Rect& r) { return r.empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0); }

}  // namespace

std::vector<Rect> coalesce(std::vector<Rect> rects, std::size_t maxRects) {
  maxRects = std::max<std::size_t>(maxRects, 1);
  // Overlapping rectangles would redraw their shared pixels twice, which
  // blending would show: each joins every one it meets, until none overlap.
  std::vector<Rect> out;
  for (Rect r : rects) {
    if (r.empty()) continue;
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].overlaps(r)) {
          r = unite(r, out[i]);
          out[i] = out.back();
          out.pop_back();
          grew = true;
          break;
        }
    }
    out.push_back(r);
  }
  // Then the pairs whose union adds the least area, until few enough remain.
  while (out.size() > maxRects) {
    std::size_t bestI = 0, bestJ = 1;
    long long bestCost = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < out.size(); ++i)
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        const long long cost = area(unite(out[i], out[j])) - area(out[i]) - area(out[j]);
        if (cost < bestCost) {
          bestCost = cost;
          bestI = i;
          bestJ = j;
        }
      }
    Rect joined = unite(out[bestI], out[bestJ]);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bestJ));
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bestI));
    // The union may now meet a third one.
    out.push_back(joined);
    out = coalesce(std::move(out), out.size());
  }
  return out;
}

std::vector<std::optional<std::size_t>> coveredFrom(const std::vector<SdlCanvas::DrawnItem>& frame,
                                                    const std::vector<Rect>& rects) {
  std::vector<std::optional<std::size_t>> from(rects.size());
  for (const SdlCanvas::DrawnItem& item : frame) {
    if (item.covers.empty()) continue;
    for (std::size_t k = 0; k < rects.size(); ++k) {
      const Rect& r = rects[k];
      if (r.x0 >= item.covers.x0 && r.y0 >= item.covers.y0 && r.x1 <= item.covers.x1 && r.y1 <= item.covers.y1)
        from[k] = item.order;  // the list is in draw order: the last one wins
    }
  }
  return from;
}

FrameDamage compareFrames(const std::vector<SdlCanvas::DrawnItem>& before,
                          const std::vector<SdlCanvas::DrawnItem>& now, std::size_t maxRects) {
  // The draws of the earlier frame by look, in their order, so that a
  // repeated draw pairs with its first unmatched copy.
  std::unordered_map<std::uint64_t, std::deque<std::size_t>> earlier;
  earlier.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) earlier[before[i].look].push_back(i);

  FrameDamage damage;
  std::vector<bool> matched(before.size(), false);
  std::size_t lastMatch = 0;
  bool anyMatch = false;
  for (const SdlCanvas::DrawnItem& item : now) {
    const auto found = earlier.find(item.look);
    if (found == earlier.end() || found->second.empty()) {
      damage.rects.push_back(item.bounds);
      continue;
    }
    const std::size_t at = found->second.front();
    found->second.pop_front();
    if (anyMatch && at < lastMatch) return FrameDamage{true, {}};  // shared draws changed order
    matched[at] = true;
    lastMatch = at;
    anyMatch = true;
  }
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!matched[i]) damage.rects.push_back(before[i].bounds);
  damage.rects = coalesce(std::move(damage.rects), maxRects);
  return damage;
}

}  // namespace eng::sdl
