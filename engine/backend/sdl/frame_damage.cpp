#include "engine/backend/sdl/frame_damage.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace eng::sdl {

namespace {

using Rect = FrameDamage::Rect;

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long long area(const Rect& r) { return r.empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0); }

// What of `r` lies outside `cut`, as up to four rectangles added to `out`:
// the bands above and below the cut, then the parts left and right of it.
void subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
  if (!r.overlaps(cut)) {
    out.push_back(r);
    return;
  }
  if (r.y0 < cut.y0) out.push_back({r.x0, r.y0, r.x1, cut.y0});
  if (cut.y1 < r.y1) out.push_back({r.x0, cut.y1, r.x1, r.y1});
  const int y0 = std::max(r.y0, cut.y0), y1 = std::min(r.y1, cut.y1);
  if (r.x0 < cut.x0) out.push_back({r.x0, y0, cut.x0, y1});
  if (cut.x1 < r.x1) out.push_back({cut.x1, y0, r.x1, y1});
}

}  // namespace

std::vector<Rect> coalesce(std::vector<Rect> rects, long long rectCost) {
  std::vector<Rect> out;
  std::vector<Rect> pieces, rest;
  for (Rect r : rects) {
    if (r.empty()) continue;
    // A new rectangle first joins those it overlaps where that adds few
    // pixels (a part that moved a little: its old and new places)...
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i].overlaps(r)) continue;
        const Rect both = unite(r, out[i]);
        const Rect shared{std::max(r.x0, out[i].x0), std::max(r.y0, out[i].y0), std::min(r.x1, out[i].x1),
                          std::min(r.y1, out[i].y1)};
        if (area(both) - area(r) - area(out[i]) + area(shared) >= rectCost) continue;
        r = both;
        out[i] = out.back();
        out.pop_back();
        grew = true;
        break;
      }
    }
    // ...and keeps only what the others do not cover.
    pieces.assign(1, r);
    for (const Rect& o : out) {
      if (!o.overlaps(r)) continue;
      rest.clear();
      for (const Rect& p : pieces) subtract(p, o, rest);
      pieces.swap(rest);
      if (pieces.empty()) break;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  // Then the cheapest join, while it costs less than the pass it saves. A
  // join that would reach into a third rectangle without taking it whole
  // is passed over: the rectangles stay apart and each join makes one fewer.
  struct Join {
    long long cost;
    std::size_t i, j;
  };
  std::vector<Join> joins;
  while (out.size() > 1) {
    joins.clear();
    for (std::size_t i = 0; i < out.size(); ++i)
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        const long long cost = area(unite(out[i], out[j])) - area(out[i]) - area(out[j]);
        if (cost < rectCost) joins.push_back({cost, i, j});
      }
    std::sort(joins.begin(), joins.end(), [](const Join& a, const Join& b) { return a.cost < b.cost; });
    bool joined = false;
    for (const Join& join : joins) {
      const Rect both = unite(out[join.i], out[join.j]);
      bool clean = true;
      for (std::size_t k = 0; k < out.size() && clean; ++k) {
        const Rect& o = out[k];
        if (k == join.i || k == join.j || !o.overlaps(both)) continue;
        clean = o.x0 >= both.x0 && o.y0 >= both.y0 && o.x1 <= both.x1 && o.y1 <= both.y1;
      }
      if (!clean) continue;
      std::erase_if(out, [&](const Rect& o) {
        return o.x0 >= both.x0 && o.y0 >= both.y0 && o.x1 <= both.x1 && o.y1 <= both.y1;
      });
      out.push_back(both);
      joined = true;
      break;
    }
    if (!joined) break;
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

FrameDamage compareFrames(const SdlCanvas::SurveyedFrame& beforeFrame, const SdlCanvas::SurveyedFrame& nowFrame,
                          long long rectCost) {
  const std::vector<SdlCanvas::DrawnItem>& before = beforeFrame.items;
  const std::vector<SdlCanvas::DrawnItem>& now = nowFrame.items;
  // Each draw of this frame pairs with a draw of the same look in the
  // earlier one: the k-th of a look with the k-th, in draw order. Both lists
  // sorted by look (then order) pair them in one walk.
  using Entry = std::pair<std::uint64_t, std::size_t>;
  const auto sortedByLook = [](const std::vector<SdlCanvas::DrawnItem>& items) {
    std::vector<Entry> sorted;
    sorted.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) sorted.emplace_back(items[i].look, i);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  const std::vector<Entry> earlier = sortedByLook(before), later = sortedByLook(now);
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> pairedWith(now.size(), kNone);
  for (std::size_t a = 0, b = 0; a < earlier.size() && b < later.size();) {
    if (earlier[a].first < later[b].first) {
      ++a;
    } else if (later[b].first < earlier[a].first) {
      ++b;
    } else {
      pairedWith[later[b].second] = earlier[a].second;
      ++a;
      ++b;
    }
  }

  FrameDamage damage;
  const auto damaged = [&damage](const SdlCanvas::DrawnItem& item, const std::vector<Rect>& parts) {
    if (item.partCount == 0 || item.firstPart + item.partCount > parts.size()) {
      damage.rects.push_back(item.bounds);
      return;
    }
    damage.rects.insert(damage.rects.end(), parts.begin() + item.firstPart,
                        parts.begin() + item.firstPart + item.partCount);
  };
  std::vector<bool> matched(before.size(), false);
  std::size_t lastMatch = 0;
  bool anyMatch = false;
  for (std::size_t j = 0; j < now.size(); ++j) {
    const std::size_t at = pairedWith[j];
    if (at == kNone) {
      damaged(now[j], nowFrame.parts);
      continue;
    }
    if (anyMatch && at < lastMatch) return FrameDamage{true, {}};  // shared draws changed order
    matched[at] = true;
    lastMatch = at;
    anyMatch = true;
  }
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!matched[i]) damaged(before[i], beforeFrame.parts);
  damage.rects = coalesce(std::move(damage.rects), rectCost);
  return damage;
}

FrameDamage compareFrames(const std::vector<SdlCanvas::DrawnItem>& before,
                          const std::vector<SdlCanvas::DrawnItem>& now, long long rectCost) {
  return compareFrames(SdlCanvas::SurveyedFrame{before, {}}, SdlCanvas::SurveyedFrame{now, {}}, rectCost);
}

}  // namespace eng::sdl
