// The progress run: one tick per frame while IsProgress holds, filling the
// level bar, paying coins and counting the meter down, at the zone's rate.
#include "engine/prefs/pref_store.h"
#include "game/common/numbers.h"
#include "game/common/coin_balance.h"
#include "game/common/pref_keys.h"
#include "game/meter/rotation.h"

namespace game {

namespace {
constexpr double kTickWait = 0.01;        // below one frame: one tick per frame
constexpr double kCountdownTicks = -230;  // the meter reaches 0 after this many ticks
}  // namespace

eng::Sequence Rotation::OnProgress() {
  if (!IsProgress) co_return;
  eng::PrefStore& store = prefs();

  // Float arithmetic throughout; the divisor is (ProgressTime * 10000) * 4.
  const float divisor = ProgressTime * 10000 * 4;
  store.setFloat(keys::FillLevelUi, store.getFloat(keys::FillLevelUi) + ProgressValue / divisor);

  Scoreminus = Scoreminus + static_cast<float>(scoreminusvalue / kCountdownTicks);
  if (Scoreminus <= 0) Scoreminus = 0;
  showMeterText(NumberText(RoundHalfEven(Scoreminus)));

  const float pay = doubleScoreRunning() ? CoinValue * 2 : CoinValue;
  AddCoins(store, ToMillicoins(pay));

  if (!TextProgress) ScorePopupStep();
  if (!EmojiProgress) EmojiStep();

  co_await wait(kTickWait);
  startSequence(OnProgress());
}

}  // namespace game
