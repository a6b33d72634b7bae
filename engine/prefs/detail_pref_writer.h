#pragma once
// The thread that commits the frames' batches to the save file.
//
// The frame thread and this thread share only the queue below (batches in,
// news out) under one mutex. Everything about SQLite, retries and what is
// still unsaved lives on the writer thread, so a slow or failing disk never
// holds up a frame.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/prefs/detail_pref_db.h"
#include "engine/prefs/detail_pref_value.h"
#include "engine/prefs/detail_save_lock.h"

namespace eng::prefs_detail {

using PrefMap = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;

// What the writer has to tell the frame thread, which owns the log.
struct WriterNews {
  std::vector<LogLine> lines;
  std::optional<bool> saving;  // set when saving started to fail or works again
  // Set when the writer gave up for this run: the file it finally reached is
  // not the one the run's progress was built on.
  std::optional<Error> abandoned;
};

class PrefWriter {
 public:
  // `db` may be closed (the save file could not be opened): the writer then
  // keeps trying to open it. `known` is every value the game holds now;
  // `unsaved` names the keys among them that the file does not have yet.
  // `lock` is this run's hold on the save; when it could not be taken (no
  // folder yet) the writer takes it before it first opens the file.
  // `onDisk` is what the file held when the run read it (nothing when it
  // could not be reached): a file opened later must still hold just that.
  // `keepAside` names stored rows the game could not use, with why.
  PrefWriter(std::filesystem::path dir, PrefDb db, SaveLock lock, PrefMap known,
             std::vector<std::string> unsaved, PrefMap onDisk,
             std::unordered_map<std::string, std::string> keepAside, bool failing);
  ~PrefWriter();  // commits what is queued, then stops
  PrefWriter(const PrefWriter&) = delete;
  PrefWriter& operator=(const PrefWriter&) = delete;

  // Frame thread. Takes `batch` and leaves an empty one in its place.
  void submit(Batch& batch);
  // Frame thread. Like submit, then waits until everything handed over so
  // far was committed, or the attempt failed. `last`: the store is closing,
  // so news owed for later (saving works again) is given now.
  void flush(Batch& batch, bool last = false);
  bool hasNews() const { return hasNews_.load(std::memory_order_acquire); }
  WriterNews takeNews();

 private:
  using Clock = std::chrono::steady_clock;

  void run();
  // One round: commits what is queued; false once the writer is to stop.
  // Takes the held lock and hands it back unlocked.
  bool commitQueued(std::unique_lock<std::mutex> lock);
  void waitForWork(std::unique_lock<std::mutex>& lock);
  void merge(Batch& batch);
  void save(WriterNews& news, bool closing);
  void saveFailed(const Error& why, WriterNews& news);
  void saveWorked(WriterNews& news, bool closing);
  bool holdsWhatWeKnow(const Batch& stored) const;
  void coalesceIntoLast(Batch& batch);

  // --- shared, under mutex_ ------------------------------------------------
  std::mutex mutex_;
  std::condition_variable wake_;       // frame thread -> writer
  std::condition_variable committed_;  // writer -> a waiting flush()
  // While commits fail (a full or read-only disk) frames keep coming; past
  // kMaxQueuedFrames they are folded into the last batch, latest value per
  // key, so memory stays the size of the save. Frames folded together are
  // committed together, so each still lands whole.
  std::vector<Batch> queue_;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> lastBatchIndex_;
  std::vector<Batch> spares_;  // emptied batches sent back for reuse
  std::uint64_t flushWanted_ = 0;
  std::uint64_t flushDone_ = 0;
  bool stop_ = false;
  bool lastFlush_ = false;
  bool sleeping_ = false;  // the writer waits to be woken, not for its next tick
  WriterNews news_;
  std::atomic<bool> hasNews_{false};

  // --- writer thread only (set up before the thread starts) -----------------
  const std::filesystem::path dir_;
  PrefDb db_;
  SaveLock lock_;
  PrefMap known_;  // everything the file should hold, for a file started over
  PrefMap onDisk_;  // what the file holds as far as this run knows
  std::unordered_map<std::string, std::string> keepAside_;  // key -> why its row is dropped
  std::unordered_set<std::string, KeyHash, std::equal_to<>> unsaved_;
  std::vector<Batch> taken_;  // the batches of the round being committed
  bool rewriteAll_ = false;  // the file was started over: write all of known_
  bool failing_;
  bool abandoned_ = false;  // the file is not ours to write this run
  // Saving worked again after failing, but not yet for long: a nearly full
  // disk fails and works by turns, and each turn is not worth two lines.
  bool recovering_ = false;
  Clock::time_point recoveredAt_;
  Clock::duration backoff_;
  Clock::time_point retryAt_;
  Clock::time_point awakeUntil_;  // ticks on its own until then

  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace eng::prefs_detail
