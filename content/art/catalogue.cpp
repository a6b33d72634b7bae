/*
 * Builds a hand-written list that pairs each picture name with the object size it is meant for.
 * Names in a numbered or like-sized family are put together from a prefix and a suffix, the others
 * are spelled out. The names are plain strings that have to equal those given at registration,
 * such as "ui/ad_skip", and nothing here checks that they do. Every call builds a new vector that
 * belongs to the caller, so no state is shared.
 */
#include "content/art/catalogue.h"

#include <string_view>

namespace content {

namespace {

// Both ends are included and the numbers are not padded: "bg/Theme-" with 0 and 11 gives twelve
// entries, from "bg/Theme-0" to "bg/Theme-11". If first is greater than last, nothing is added.
void addSeries(std::vector<PictureInfo>& out, std::string_view prefix, int first, int last,
               eng::Vec2 size) {
  for (int i = first; i <= last; ++i) out.push_back({std::string(prefix) + std::to_string(i), size});
}

}  // namespace

std::vector<PictureInfo> pictureCatalogue() {
  std::vector<PictureInfo> out;
  addSeries(out, "bg/Theme-", 0, 11, {1080, 1920});
  for (const char* name : {"meter/gauge", "meter/arrow"}) out.push_back({name, {1000, 1000}});
  out.push_back({"meter/score_plate", {300, 120}});

  out.push_back({"ui/bar_back", {760, 72}});
  out.push_back({"ui/bar_fill", {760, 72}});
  out.push_back({"ui/percent_bar_back", {600, 60}});
  out.push_back({"ui/percent_bar_fill", {600, 60}});
  out.push_back({"ui/level_banner", {520, 130}});
  out.push_back({"ui/coin", {100, 100}});
  out.push_back({"ui/coin_counter_bg", {300, 90}});
  out.push_back({"ui/notice", {760, 140}});
  out.push_back({"ui/notice_coins", {760, 140}});
  out.push_back({"ui/hand", {200, 240}});
  out.push_back({"ui/ad_banner", {1080, 130}});
  out.push_back({"ui/ad_screen", {1080, 1920}});
  out.push_back({"ui/ad_close", {150, 150}});
  out.push_back({"ui/ad_skip", {300, 110}});
  // These suffixes repeat the names in registerButtons, as do the icon names below, so a new
  // colour or icon has to be entered in both places.
  for (const char* colour : {"green", "orange", "blue", "red", "purple", "grey"}) {
    out.push_back({std::string("ui/button_") + colour, {420, 150}});
  }
  for (const char* icon : {"home", "settings", "play", "levels", "store", "smile", "leaderboard",
                           "achievement", "privacy", "close", "retry", "video", "lock", "sound",
                           "music", "vibration"}) {
    out.push_back({std::string("ui/icon_") + icon, {150, 150}});
  }
  out.push_back({"ui/switch_on", {200, 100}});
  out.push_back({"ui/switch_off", {200, 100}});
  // The painters of these two work in a 240 by 240 design box; 220 is the size of the object on
  // screen, so the two figures need not agree.
  out.push_back({"ui/double_offer", {220, 220}});
  out.push_back({"ui/double_running", {220, 220}});

  out.push_back({"ui/panel", {900, 1100}});
  out.push_back({"ui/panel_plain", {900, 1100}});
  out.push_back({"ui/panel_win_header", {820, 260}});
  out.push_back({"ui/panel_lose_header", {820, 260}});
  out.push_back({"ui/panel_row", {780, 150}});
  out.push_back({"ui/dim", {1080, 1920}});
  out.push_back({"ui/star", {160, 160}});
  out.push_back({"ui/star_empty", {160, 160}});
  out.push_back({"ui/logo", {900, 460}});

  out.push_back({"ui/level_selected", {180, 180}});
  out.push_back({"ui/level_unselected", {180, 180}});
  out.push_back({"ui/level_locked", {180, 180}});
  out.push_back({"ui/lock", {100, 120}});
  out.push_back({"ui/store_item_frame", {300, 420}});
  out.push_back({"ui/store_for_sale", {240, 90}});
  out.push_back({"ui/store_watch_ad", {240, 90}});
  out.push_back({"ui/store_owned_check", {100, 100}});
  out.push_back({"ui/store_selected", {300, 420}});

  for (const char* face : {"face/hopeful", "face/neutral", "face/sad"}) out.push_back({face, {300, 300}});
  addSeries(out, "character/", 1, 30, {500, 700});

  out.push_back({"fx/stardust", {400, 400}});
  out.push_back({"fx/magic_charge", {700, 700}});
  out.push_back({"fx/confetti", {540, 1400}});
  out.push_back({"fx/fireworks", {700, 700}});
  out.push_back({"fx/coin_burst_glow", {500, 500}});
  out.push_back({"fx/flying_coin", {100, 100}});
  out.push_back({"fx/rays", {600, 600}});
  out.push_back({"fx/score_popup", {320, 140}});
  addSeries(out, "emoji/", 1, 4, {190, 190});
  return out;
}

}  // namespace content
