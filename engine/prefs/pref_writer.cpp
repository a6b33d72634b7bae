#include <algorithm>
#include <exception>

#include "engine/core/worker_launch.h"
#include "engine/platform/browser.h"
#include "engine/prefs/detail_pref_writer.h"
#include "engine/prefs/detail_save_file.h"

namespace eng::prefs_detail {
namespace {

// A failing disk is retried after 1 s, then ever more rarely, so a full disk
// costs a few attempts a minute rather than one per frame. flush() always
// tries at once.
constexpr std::chrono::steady_clock::duration kFirstBackoff = std::chrono::seconds(1);
constexpr std::chrono::steady_clock::duration kMaxBackoff = std::chrono::seconds(30);

// Waking a sleeping thread is a system call of several microseconds, more
// than the rest of a frame's saving. So while the game keeps writing, the
// writer looks at the queue on its own once per tick instead of being woken
// for every frame, and only after a quiet spell does it sleep until woken.
// A crash then loses at most the current frame and one tick.
constexpr std::chrono::steady_clock::duration kTick = std::chrono::milliseconds(16);
constexpr std::chrono::steady_clock::duration kQuietSpell = std::chrono::seconds(1);

// Saving that works again is said once it has worked this long without a
// failure; until then a failure is not said again either. A nearly full disk
// that fails and works by turns gets one line, then one when it is over.
constexpr std::chrono::steady_clock::duration kSteady = std::chrono::seconds(10);

// Enough to cover the frames in flight; more would only hold memory.
constexpr std::size_t kMaxSpares = 4;
constexpr std::size_t kMaxQueuedFrames = 8;

}  // namespace

PrefWriter::PrefWriter(std::filesystem::path dir, PrefDb db, SaveLock lock, PrefMap known,
                       std::vector<std::string> unsaved, PrefMap onDisk,
                       std::unordered_map<std::string, std::string> keepAside, bool failing)
    : dir_(std::move(dir)),
      db_(std::move(db)),
      lock_(std::move(lock)),
      known_(std::move(known)),
      onDisk_(std::move(onDisk)),
      keepAside_(std::move(keepAside)),
      failing_(failing),
      backoff_(kFirstBackoff),
      retryAt_(Clock::now() + (failing ? kFirstBackoff : Clock::duration::zero())) {
  for (std::string& key : unsaved) unsaved_.insert(std::move(key));
  // Without threads (the browser build) each batch is committed as it is
  // handed over, on the frame thread: still one whole frame per commit.
  if constexpr (kHasThreads) thread_ = std::thread([this] { run(); });
}

PrefWriter::~PrefWriter() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  if constexpr (!kHasThreads) {
    commitQueued(std::unique_lock(mutex_));
    db_.close();
    return;
  }
  wake_.notify_one();
  thread_.join();
}

void PrefWriter::submit(Batch& batch) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    if (queue_.size() >= kMaxQueuedFrames) {
      coalesceIntoLast(batch);
      batch.clear();  // its storage is reused for the next frame
      return;  // the writer is backing off or busy: no need to wake it
    }
    queue_.push_back(std::move(batch));
    if (spares_.empty()) {
      batch = Batch();
    } else {
      batch = std::move(spares_.back());
      spares_.pop_back();
    }
    wake = sleeping_;
  }
  if constexpr (!kHasThreads) {
    if (!failing_ || Clock::now() >= retryAt_) commitQueued(std::unique_lock(mutex_));
    return;
  }
  if (wake) wake_.notify_one();
}

void PrefWriter::coalesceIntoLast(Batch& batch) {
  Batch& last = queue_.back();
  if (lastBatchIndex_.empty()) {
    for (std::size_t i = 0; i < last.size(); ++i) lastBatchIndex_.emplace(last[i].key, i);
  }
  for (PrefWrite& write : batch) {
    const auto [slot, added] = lastBatchIndex_.try_emplace(write.key, last.size());
    if (added) {
      last.push_back(std::move(write));
    } else {
      last[slot->second].value = std::move(write.value);
      if (!write.keepAsideWhy.empty()) last[slot->second].keepAsideWhy = std::move(write.keepAsideWhy);
    }
  }
}

void PrefWriter::flush(Batch& batch, bool last) {
  std::unique_lock lock(mutex_);
  if (last) lastFlush_ = true;
  if (!batch.empty()) {
    if (queue_.size() >= kMaxQueuedFrames) {
      coalesceIntoLast(batch);
      batch.clear();
    } else {
      queue_.push_back(std::move(batch));
      batch = Batch();
    }
  }
  const std::uint64_t ticket = ++flushWanted_;
  if constexpr (!kHasThreads) {
    commitQueued(std::move(lock));
    return;
  }
  wake_.notify_one();
  committed_.wait(lock, [&] { return flushDone_ >= ticket; });
}

WriterNews PrefWriter::takeNews() {
  const std::lock_guard lock(mutex_);
  WriterNews news = std::move(news_);
  news_ = WriterNews();
  hasNews_.store(false, std::memory_order_release);
  return news;
}

void PrefWriter::waitForWork(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    if (stop_ || flushWanted_ > flushDone_) return;
    const Clock::time_point now = Clock::now();
    const bool due = !failing_ || now >= retryAt_;
    if (due && (!queue_.empty() || !unsaved_.empty())) return;
    if (!due) {
      wake_.wait_until(lock, retryAt_);  // frames just queue up meanwhile
    } else if (now < awakeUntil_) {
      wake_.wait_until(lock, std::min(now + kTick, awakeUntil_));
    } else {
      sleeping_ = true;
      wake_.wait(lock);
      sleeping_ = false;
    }
  }
}

void PrefWriter::run() {
  for (;;) {
    std::unique_lock lock(mutex_);
    waitForWork(lock);
    if (!commitQueued(std::move(lock))) break;
  }
  db_.close();  // closing the last connection checkpoints the WAL into the file
}

bool PrefWriter::commitQueued(std::unique_lock<std::mutex> lock) {
  taken_.swap(queue_);
  lastBatchIndex_.clear();
  const std::uint64_t ticket = flushWanted_;
  const bool stopping = stop_;
  const bool closing = stop_ || lastFlush_;  // nothing more will be said after this round
  lock.unlock();

  // Several frames waiting are committed together: each still lands whole,
  // and a slow disk catches up instead of falling further behind.
  WriterNews news;
  try {
    for (Batch& batch : taken_) merge(batch);
    if (abandoned_) {
      unsaved_.clear();
    } else if (!unsaved_.empty() || rewriteAll_) {
      save(news, closing);
    } else if (recovering_ && closing) {
      saveWorked(news, true);  // the last commit worked: say so before the game goes away
    }
  } catch (const std::exception& e) {
    // Out of memory or threads: keep what is unsaved, try again later.
    db_.close();
    saveFailed(Error{saveFilePath(dir_).string(), std::string("internal error: ") + e.what()},
               news);
  }

  lock.lock();
  for (Batch& batch : taken_) {
    if (spares_.size() >= kMaxSpares) break;
    batch.clear();
    spares_.push_back(std::move(batch));
  }
  flushDone_ = std::max(flushDone_, ticket);
  if (!news.lines.empty() || news.saving || news.abandoned) {
    for (LogLine& line : news.lines) news_.lines.push_back(std::move(line));
    if (news.saving) news_.saving = news.saving;
    if (news.abandoned) news_.abandoned = std::move(news.abandoned);
    hasNews_.store(true, std::memory_order_release);
  }
  lock.unlock();
  taken_.clear();
  awakeUntil_ = Clock::now() + kQuietSpell;
  committed_.notify_all();
  return !stopping;
}

void PrefWriter::merge(Batch& batch) {
  for (PrefWrite& write : batch) {
    if (!write.keepAsideWhy.empty()) keepAside_.insert_or_assign(write.key, std::move(write.keepAsideWhy));
    known_.insert_or_assign(write.key, std::move(write.value));
    unsaved_.insert(std::move(write.key));
  }
}

// The file holds what this run last knew of it, or values this run wrote
// itself (a commit that failed late may still have landed).
bool PrefWriter::holdsWhatWeKnow(const Batch& stored) const {
  std::size_t matched = 0;
  for (const PrefWrite& row : stored) {
    const auto disk = onDisk_.find(row.key);
    if (disk != onDisk_.end() && sameValue(disk->second, row.value)) {
      ++matched;
      continue;
    }
    const auto ours = known_.find(row.key);
    if (ours == known_.end() || !sameValue(ours->second, row.value)) return false;
    if (disk != onDisk_.end()) ++matched;
  }
  return matched == onDisk_.size();
}

void PrefWriter::save(WriterNews& news, bool closing) {
  if (!db_.isOpen()) {
    if (lock_.outcome() != SaveLock::Outcome::Held) {
      SaveLock lock = SaveLock::take(saveFilePath(dir_), 0);
      if (lock.outcome() == SaveLock::Outcome::HeldElsewhere) {
        saveFailed(lock.problem(), news);
        return;
      }
      lock_ = std::move(lock);
    }
    OpenedSave save = openSaveFile(dir_);
    for (LogLine& line : save.notes) news.lines.push_back(std::move(line));
    if (save.unread) {
      // Never write over a save we could not read whole.
      saveFailed(*save.unread, news);
      return;
    }
    if (!save.startedFresh && !holdsWhatWeKnow(save.stored)) {
      // The run's progress was built on another state of the file (it could
      // not be reached at the start, or something else wrote it since):
      // writing it would put a fresh or older game over the player's.
      abandoned_ = true;
      unsaved_.clear();
      news.abandoned = Error{saveFilePath(dir_).string(),
                             "can be read now but holds progress this run did not start from; it is "
                             "kept as it is"};
      news.lines.push_back({LogLevel::Error, "prefs: " + news.abandoned->text() +
                                                 ", and this run's progress is not saved (start the "
                                                 "game again to play the saved progress)"});
      news.saving = false;
      return;
    }
    for (SkippedRow& row : save.skipped) {
      if (row.key) keepAside_.try_emplace(std::move(*row.key), std::move(row.why));
    }
    if (save.failure) {
      saveFailed(*save.failure, news);
      return;
    }
    db_ = std::move(save.db);
    // Whatever the file held was lost or replaced: give it all we know.
    if (save.startedFresh) rewriteAll_ = true;
    onDisk_.clear();
    for (PrefWrite& row : save.stored) onDisk_.insert_or_assign(std::move(row.key), std::move(row.value));
  }

  std::vector<PrefRef> writes;
  const auto aside = [&](std::string_view key) -> const std::string* {
    if (keepAside_.empty()) return nullptr;
    const auto it = keepAside_.find(std::string(key));
    return it == keepAside_.end() ? nullptr : &it->second;
  };
  if (rewriteAll_) {
    writes.reserve(known_.size());
    for (const auto& [key, value] : known_) writes.push_back({key, &value, nullptr});
  } else {
    writes.reserve(unsaved_.size());
    for (const std::string& key : unsaved_) {
      writes.push_back({key, &known_.find(key)->second, aside(key)});
    }
  }
  // WAL checkpoints run inside these commits (SQLite's auto-checkpoint), so
  // they too stay off the frame thread.
  const DbStatus status = db_.commit(writes);
  if (!status.ok()) {
    // Reopening on the next attempt checks the file again, which also
    // catches a file that went bad under us.
    db_.close();
    saveFailed(Error{saveFilePath(dir_).string(), status.message}, news);
    return;
  }
  for (const PrefRef& write : writes) {
    if (write.keepAsideWhy != nullptr) keepAside_.erase(std::string(write.key));
  }
  if (rewriteAll_) onDisk_ = known_;
  else
    for (const std::string& key : unsaved_) onDisk_.insert_or_assign(key, known_.find(key)->second);
  unsaved_.clear();
  rewriteAll_ = false;
  browser::savesChanged();
  saveWorked(news, closing);
}

void PrefWriter::saveWorked(WriterNews& news, bool closing) {
  if (failing_) {
    failing_ = false;
    recovering_ = true;
    recoveredAt_ = Clock::now();
    news.saving = true;
  }
  if (recovering_ && (closing || Clock::now() - recoveredAt_ >= kSteady)) {
    recovering_ = false;
    backoff_ = kFirstBackoff;
    news.lines.push_back(
        {LogLevel::Info, "prefs: saving to " + saveFilePath(dir_).string() + " works again"});
  }
}

void PrefWriter::saveFailed(const Error& why, WriterNews& news) {
  if (!failing_) {
    failing_ = true;
    news.saving = false;
    if (recovering_) {
      // It worked only briefly: the same spell of failures, already said.
      backoff_ = std::min(backoff_ * 2, kMaxBackoff);
    } else {
      backoff_ = kFirstBackoff;
      news.lines.push_back({LogLevel::Error, cannotSaveLine(why)});
    }
  } else {
    backoff_ = std::min(backoff_ * 2, kMaxBackoff);
  }
  recovering_ = false;
  retryAt_ = Clock::now() + backoff_;
}

}  // namespace eng::prefs_detail
