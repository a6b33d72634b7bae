/*
 * Keeps one page of level buttons active, with the page label and turn buttons in step with it.
 * Opening the panel and both turn handlers go through show(), the one place that changes page_.
 */
#include "game/home/level_pages.h"

#include <algorithm>

#include "engine/prefs/pref_store.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"
#include "game/home/home_cues.h"

namespace game {

void LevelPages::declareFields(eng::Fields& f) {
  f.field("Pages", Pages);
  f.field("LevelsPerPage", LevelsPerPage);
  f.field("PageText", PageText);
  f.field("PreviousButton", PreviousButton);
  f.field("NextButton", NextButton);
  f.handler("NextPage", this, &LevelPages::NextPage);
  f.handler("PreviousPage", this, &LevelPages::PreviousPage);
}

void LevelPages::onEnable() {
  // The floor of 1 keeps a zero field from dividing by zero. With 20 per page, level 20 gives 19 /
  // 20 = 0, the first page, and level 21 gives 20 / 20 = 1.
  const int perPage = std::max(1, LevelsPerPage);
  // In 64 bits: a saved level of the smallest int has no int one below it.
  show(static_cast<int>((static_cast<long long>(prefs().getInt(keys::Level)) - 1) / perPage));
}

void LevelPages::NextPage() {
  show(page_ + 1);
  home_cues::ButtonClick(*this);
}

void LevelPages::PreviousPage() {
  show(page_ - 1);
  home_cues::ButtonClick(*this);
}

void LevelPages::show(int page) {
  const int count = static_cast<int>(Pages.size());
  // std::clamp needs a low bound no higher than its high one; with no pages the range would be 0
  // to -1.
  if (count == 0) return;
  page_ = std::clamp(page, 0, count - 1);
  for (int i = 0; i < count; ++i)
    if (eng::GameObject* p = Pages[static_cast<std::size_t>(i)].get()) p->setActive(i == page_);
  if (eng::Text* t = PageText.get()) t->text = NumberText(page_ + 1) + " / " + NumberText(count);
  if (eng::GameObject* b = PreviousButton.get()) b->setActive(page_ > 0);
  if (eng::GameObject* b = NextButton.get()) b->setActive(page_ < count - 1);
}

}  // namespace game
