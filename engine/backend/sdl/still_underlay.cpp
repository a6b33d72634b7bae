#include "engine/backend/sdl/still_underlay.h"

#include <algorithm>

namespace eng::sdl {

namespace {

bool inside(const StillUnderlay::Rect& r, const StillUnderlay::Rect& outer) {
  return !outer.empty() && r.x0 >= outer.x0 && r.y0 >= outer.y0 && r.x1 <= outer.x1 && r.y1 <= outer.y1;
}

StillUnderlay::Rect cut(const StillUnderlay::Rect& a, const StillUnderlay::Rect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

long long area(const StillUnderlay::Rect& r) {
  return r.empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
}

}  // namespace

void StillUnderlay::reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + kTilePixels - 1) / kTilePixels;
  rows_ = (height_ + kTilePixels - 1) / kTilePixels;
  held_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
}

void StillUnderlay::observe(const std::vector<Item>& frame) {
  sorted_.clear();
  for (std::size_t i = 0; i < frame.size(); ++i) sorted_.emplace_back(frame[i].look, i);
  std::sort(sorted_.begin(), sorted_.end());
  ages_.resize(frame.size());
  nextAges_.clear();
  std::size_t was = 0;
  for (const auto& [look, i] : sorted_) {
    while (was < ageByLook_.size() && ageByLook_[was].first < look) ++was;
    const bool seen = was < ageByLook_.size() && ageByLook_[was].first == look;
    const int age = seen ? std::min(ageByLook_[was].second + 1, kStillFrames) : 0;
    ages_[i] = age;
    if (nextAges_.empty() || nextAges_.back().first != look) nextAges_.emplace_back(look, age);
  }
  std::swap(ageByLook_, nextAges_);
}

StillUnderlay::Rect StillUnderlay::tileRect(int column, int row) const {
  return {column * kTilePixels, row * kTilePixels, std::min((column + 1) * kTilePixels, width_),
          std::min((row + 1) * kTilePixels, height_)};
}

StillUnderlay::TileChoice StillUnderlay::choose(std::size_t tile, const std::vector<Item>& frame,
                                                std::vector<Build>& builds) {
  const Rect t = tileRect(static_cast<int>(tile % static_cast<std::size_t>(columns_)),
                          static_cast<int>(tile / static_cast<std::size_t>(columns_)));
  // The frame's draws that reach into the tile, in order; the last opaque
  // layer that covers it whole.
  meeting_.clear();
  std::size_t cover = kNoLimit;  // in meeting_
  for (const std::size_t i : near_) {
    if (!frame[i].bounds.overlaps(t)) continue;
    if (inside(t, frame[i].covers)) cover = meeting_.size();
    meeting_.push_back(i);
  }
  const auto orderAt = [&](std::size_t j) { return frame[meeting_[j]].order; };
  const auto under = [&](std::size_t held) {
    return TileChoice{true, false, orderAt(held - 1) + 1, held < meeting_.size() ? orderAt(held) : kNoLimit};
  };
  std::vector<std::uint64_t>& held = held_[tile];
  bool holds = !held.empty() && held.size() <= meeting_.size();
  for (std::size_t j = 0; holds && j < held.size(); ++j) holds = frame[meeting_[j]].look == held[j];
  // How far the stack holds still now, up to the last still draw that
  // fills a good part of the tile: small ones above it (a spark passing, the
  // end of a turning streak) would soon go again and cost a repaint of the
  // whole tile each time, while drawing them over the copy costs little.
  std::size_t still = 0;
  for (std::size_t j = 0; j < meeting_.size() && ages_[meeting_[j]] >= kStillFrames; ++j) {
    if (area(cut(frame[meeting_[j]].bounds, t)) * kWorthKeeping >= area(t)) still = j + 1;
  }
  if (holds && still <= held.size()) return under(held.size());
  // Worth keeping only with a still draw above what covers the tile anyway.
  const std::size_t floor = cover == kNoLimit ? 0 : cover + 1;
  if (still > floor) {
    held.clear();
    for (std::size_t j = 0; j < still; ++j) held.push_back(frame[meeting_[j]].look);
    builds.push_back({t, cover == kNoLimit, cover == kNoLimit ? 0 : orderAt(cover),
                      still < meeting_.size() ? orderAt(still) : kNoLimit});
    return under(still);
  }
  if (holds) return under(held.size());
  held.clear();
  return TileChoice{false, cover == kNoLimit, cover == kNoLimit ? 0 : orderAt(cover), kNoLimit};
}

// Whether two tiles can share a pass; `into` becomes what both allow.
bool StillUnderlay::joins(TileChoice& into, const TileChoice& next) {
  if (into.under != next.under) return false;
  if (!into.under) return into.backdrop == next.backdrop && into.from == next.from;
  const std::size_t from = std::max(into.from, next.from), before = std::min(into.before, next.before);
  if (from > before) return false;
  into.from = from;
  into.before = before;
  return true;
}

StillUnderlay::Plan StillUnderlay::plan(const std::vector<Item>& frame, const std::vector<Rect>& damage) {
  Plan plan;
  if (columns_ == 0 || rows_ == 0 || ages_.size() != frame.size()) {
    for (std::size_t k = 0; k < damage.size(); ++k) plan.passes.push_back({damage[k], false, true, 0, k});
    return plan;
  }
  const std::size_t tiles = held_.size();
  choices_.assign(tiles, TileChoice{});
  chosen_.assign(tiles, 0);
  const auto tilesOf = [&](const Rect& r, int& c0, int& r0, int& c1, int& r1) {
    c0 = std::clamp(r.x0 / kTilePixels, 0, columns_ - 1);
    r0 = std::clamp(r.y0 / kTilePixels, 0, rows_ - 1);
    c1 = std::clamp((r.x1 - 1) / kTilePixels, 0, columns_ - 1);
    r1 = std::clamp((r.y1 - 1) / kTilePixels, 0, rows_ - 1);
  };
  for (const Rect& r : damage) {
    if (r.empty()) continue;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    tilesOf(r, c0, r0, c1, r1);
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column)
        chosen_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] = 1;
  }
  // The draws that reach any damaged tile, once, in order.
  Rect reach{columns_ * kTilePixels, rows_ * kTilePixels, 0, 0};
  for (const Rect& r : damage) {
    if (r.empty()) continue;
    reach = {std::min(reach.x0, r.x0 / kTilePixels * kTilePixels), std::min(reach.y0, r.y0 / kTilePixels * kTilePixels),
             std::max(reach.x1, (r.x1 + kTilePixels - 1) / kTilePixels * kTilePixels),
             std::max(reach.y1, (r.y1 + kTilePixels - 1) / kTilePixels * kTilePixels)};
  }
  near_.clear();
  for (std::size_t i = 0; i < frame.size(); ++i)
    if (frame[i].bounds.overlaps(reach)) near_.push_back(i);
  // Row by row, so builds of neighbouring tiles with the same draws join.
  for (std::size_t tile = 0; tile < tiles; ++tile) {
    if (!chosen_[tile]) continue;
    const std::size_t before = plan.builds.size();
    choices_[tile] = choose(tile, frame, plan.builds);
    if (plan.builds.size() == before + 1 && before > 0) {
      Build& last = plan.builds[before - 1];
      const Build& added = plan.builds.back();
      if (last.rect.x1 == added.rect.x0 && last.rect.y0 == added.rect.y0 && last.rect.y1 == added.rect.y1 &&
          last.backdrop == added.backdrop && last.shownFrom == added.shownFrom &&
          last.shownBefore == added.shownBefore) {
        last.rect.x1 = added.rect.x1;
        plan.builds.pop_back();
      }
    }
  }
  // Each damaged rectangle in pieces: runs of tiles along a row that can
  // share a pass, then runs of the same width down the rows.
  struct Piece {
    Rect rect;
    TileChoice choice;
  };
  std::vector<Piece> above, row, next;
  for (std::size_t region = 0; region < damage.size(); ++region) {
    const Rect& r = damage[region];
    if (r.empty()) continue;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    tilesOf(r, c0, r0, c1, r1);
    above.clear();
    for (int y = r0; y <= r1; ++y) {
      row.clear();
      for (int x = c0; x <= c1; ++x) {
        const TileChoice& choice =
            choices_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)];
        const Rect piece = cut(r, tileRect(x, y));
        if (!row.empty() && row.back().rect.x1 == piece.x0 && joins(row.back().choice, choice)) {
          row.back().rect.x1 = piece.x1;
        } else {
          row.push_back({piece, choice});
        }
      }
      for (Piece& p : row) {
        const auto on = std::find_if(above.begin(), above.end(), [&](Piece& a) {
          if (a.rect.x0 != p.rect.x0 || a.rect.x1 != p.rect.x1 || a.rect.y1 != p.rect.y0) return false;
          TileChoice both = a.choice;
          if (!joins(both, p.choice)) return false;
          a.choice = both;
          return true;
        });
        if (on != above.end()) {
          on->rect.y1 = p.rect.y1;
          p.rect = {};  // taken into the one above
        }
      }
      // Pieces that did not grow this row are done.
      const int rowEnd = cut(r, tileRect(c0, y)).y1;
      next.clear();
      for (const Piece& a : above) {
        if (a.rect.y1 == rowEnd) {
          next.push_back(a);
        } else {
          plan.passes.push_back({a.rect, a.choice.under, a.choice.backdrop, a.choice.from, region});
        }
      }
      for (const Piece& p : row)
        if (!p.rect.empty()) next.push_back(p);
      above.swap(next);
    }
    for (const Piece& a : above) plan.passes.push_back({a.rect, a.choice.under, a.choice.backdrop, a.choice.from, region});
  }
  return plan;
}

}  // namespace eng::sdl
