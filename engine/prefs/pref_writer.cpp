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

// Enough to cover the frames in flight; more would only hold memory.
constexpr std::size_t kMaxSpares = 4;
constexpr std::size_t kMaxQueuedFrames = 8;

}  // namespace

PrefWriter::PrefWriter(std::filesystem::path dir, PrefDb db, SaveLock lock, PrefMap known,
                       std::vector<std::string> unsaved, bool failing)
    : dir_(std::move(dir)),
      db_(std::move(db)),
      lock_(std::move(lock)),
      known_(std::move(known)),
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
    }
  }
}

void PrefWriter::flush(Batch& batch) {
  std::unique_lock lock(mutex_);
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
  lock.unlock();

  // Several frames waiting are committed together: each still lands whole,
  // and a slow disk catches up instead of falling further behind.
  WriterNews news;
  try {
    for (Batch& batch : taken_) merge(batch);
    if (!unsaved_.empty() || rewriteAll_) save(news);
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
  if (!news.lines.empty() || news.saving) {
    for (LogLine& line : news.lines) news_.lines.push_back(std::move(line));
    if (news.saving) news_.saving = news.saving;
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
    known_.insert_or_assign(write.key, std::move(write.value));
    unsaved_.insert(std::move(write.key));
  }
}

void PrefWriter::save(WriterNews& news) {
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
    if (save.failure) {
      saveFailed(*save.failure, news);
      return;
    }
    db_ = std::move(save.db);
    // Whatever the file held was lost or replaced: give it all we know.
    if (save.startedFresh) rewriteAll_ = true;
  }

  std::vector<PrefRef> writes;
  if (rewriteAll_) {
    writes.reserve(known_.size());
    for (const auto& [key, value] : known_) writes.push_back({key, &value});
  } else {
    writes.reserve(unsaved_.size());
    for (const std::string& key : unsaved_) writes.push_back({key, &known_.find(key)->second});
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
  unsaved_.clear();
  rewriteAll_ = false;
  browser::savesChanged();
  if (failing_) {
    failing_ = false;
    backoff_ = kFirstBackoff;
    news.lines.push_back(
        {LogLevel::Info, "prefs: saving to " + saveFilePath(dir_).string() + " works again"});
    news.saving = true;
  }
}

void PrefWriter::saveFailed(const Error& why, WriterNews& news) {
  if (!failing_) {
    failing_ = true;
    backoff_ = kFirstBackoff;
    news.lines.push_back({LogLevel::Error, cannotSaveLine(why)});
    news.saving = false;
  } else {
    backoff_ = std::min(backoff_ * 2, kMaxBackoff);
  }
  retryAt_ = Clock::now() + backoff_;
}

}  // namespace eng::prefs_detail
