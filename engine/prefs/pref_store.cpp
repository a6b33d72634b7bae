#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/prefs/detail_pref_value.h"
#include "engine/prefs/detail_pref_writer.h"
#include "engine/prefs/detail_save_file.h"
#include "engine/prefs/detail_save_lock.h"

namespace eng {
namespace {

using prefs_detail::Batch;
using prefs_detail::KeyHash;
using prefs_detail::typeName;
using prefs_detail::typeOf;

template <class T>
constexpr PrefType prefTypeOf() {
  if constexpr (std::is_same_v<T, std::int32_t>) return PrefType::Int;
  if constexpr (std::is_same_v<T, float>) return PrefType::Float;
  if constexpr (std::is_same_v<T, std::string>) return PrefType::String;
}

struct Entry {
  explicit Entry(PrefValue v) : value(std::move(v)) {}
  PrefValue value;
  // The frame whose batch holds this key (0: none) and where, so a key
  // written many times in a frame is queued once with its last value.
  std::uint64_t batchFrame = 0;
  std::size_t batchSlot = 0;
  // Type mismatches already logged: a bit per (read or write, asked type).
  // A screen that reads a key with the wrong type every frame logs it once.
  mutable std::uint8_t reported = 0;
  // Set when the value on disk is one the game dropped: why, so the writer
  // keeps the old row aside when it replaces it.
  std::string asideWhy;
};

// A value of another type that stands for exactly the same number (an int
// 982 for a float key, a float 50.0 for an int key): a save edited by hand or
// written by an older build says what it means, and is read as that.
template <class T>
std::optional<T> exactly(const PrefValue& value) {
  if constexpr (std::is_same_v<T, float>) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      const float f = static_cast<float>(*i);
      if (static_cast<double>(f) == static_cast<double>(*i)) return f;
    }
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    if (const auto* f = std::get_if<float>(&value)) {
      const double d = *f;
      if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) {
        return static_cast<std::int32_t>(d);
      }
    }
  }
  return std::nullopt;
}

// Game code never sees an exception from the store; at worst a value is not
// kept and the log says why.
template <class Fn>
void shielded(Log& log, const char* where, Fn&& fn) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    try {
      log.error(std::string("prefs: ") + where + " failed: " + e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      log.error(std::string("prefs: ") + where + " failed");
    } catch (...) {
    }
  }
}

}  // namespace

struct PrefStore::Impl {
  explicit Impl(Log& log) : log(log) {}

  template <class T>
  T read(std::string_view key) const;
  template <class T, class V>
  void write(std::string_view key, V&& value);
  void reportMismatch(const std::string& key, const Entry& entry, PrefType asked,
                      bool writing) const;
  void reportConversion(const std::string& key, const Entry& entry, PrefType asked) const;
  template <class T>
  bool convert(std::string_view key);
  void queue(const std::string& key, Entry& entry);
  void open(const std::filesystem::path& dir);
  void takeNews();
  void tellWhatIsUnsaved();

  // A copy of the game that is just quitting still flushes its last frames.
  // A second copy does not wait for the first to quit: it shows the save at
  // once and plays without writing it (and says so).
  static constexpr int kLockWaitMs = 0;

  using Entries = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  using Node = Entries::value_type;
  // The key's entry, none when it was never written.
  const Node* find(std::string_view key) const;
  Node* find(std::string_view key) { return const_cast<Node*>(std::as_const(*this).find(key)); }

  Log& log;
  Entries entries;  // never erased from: a node stays where it is for the store's life
  // The entries last found, by where the caller's key text lies. The game
  // asks for the same few constant keys every frame; hashing each, the
  // bucket's division and the walk were about a tenth of a headless frame.
  // A slot counts only when its key's bytes match too, as a caller's
  // temporary string may reuse one buffer for another key.
  struct Recent {
    const char* at = nullptr;
    const Node* node = nullptr;
  };
  static constexpr unsigned kRecentBits = 6;
  mutable std::array<Recent, std::size_t{1} << kRecentBits> recent{};
  Batch batch;  // this frame's writes; only filled while there is a save file
  std::uint64_t frame = 1;
  std::unique_ptr<prefs_detail::PrefWriter> writer;
  prefs_detail::SaveLock lock;
  bool saving = false;
  // Set when this run does not write its save at all: the reason, for the
  // line on quitting when there were writes.
  std::optional<Error> notSaving;
  bool unsavedWrites = false;
  bool toldUnsaved = false;  // the current spell of failing saves was named on a flush
};

const PrefStore::Impl::Node* PrefStore::Impl::find(std::string_view key) const {
  // Keys side by side in the program's text differ in a few low bits only:
  // the slot is taken from the top bits of the address times a large odd constant.
  const std::uint64_t at = reinterpret_cast<std::uintptr_t>(key.data()) + key.size();
  Recent& slot = recent[(at * 0x9E3779B97F4A7C15ull) >> (64 - kRecentBits)];
  if (slot.at == key.data() && slot.node != nullptr && slot.node->first == key) return slot.node;
  const auto it = entries.find(key);
  if (it == entries.end()) return nullptr;
  slot = {key.data(), &*it};
  return &*it;
}

template <class T>
T PrefStore::Impl::read(std::string_view key) const {
  const Node* const it = find(key);
  if (it == nullptr) return T{};
  if (const T* value = std::get_if<T>(&it->second.value)) return *value;
  if (const std::optional<T> same = exactly<T>(it->second.value)) {
    reportConversion(it->first, it->second, prefTypeOf<T>());
    return *same;
  }
  reportMismatch(it->first, it->second, prefTypeOf<T>(), false);
  return T{};
}

template <class T>
bool PrefStore::Impl::convert(std::string_view key) {
  Node* const it = find(key);
  if (it == nullptr) return false;
  if (std::holds_alternative<T>(it->second.value)) return true;
  const std::optional<T> same = exactly<T>(it->second.value);
  if (!same) return false;
  reportConversion(it->first, it->second, prefTypeOf<T>());
  it->second.value.template emplace<T>(*same);
  queue(it->first, it->second);  // the file gets the value's own type
  return true;
}

void PrefStore::Impl::reportConversion(const std::string& key, const Entry& entry,
                                       PrefType asked) const {
  const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(asked));
  if (entry.reported & bit) return;
  entry.reported |= bit;
  log.info("prefs: key \"" + key + "\" holds a " + typeName(prefs_detail::typeOf(entry.value)) +
           " of the same value; read as " + typeName(asked));
}

template <class T, class V>
void PrefStore::Impl::write(std::string_view key, V&& value) {
  Node* it = find(key);
  if (it == nullptr) {
    it = &*entries.emplace(std::string(key), Entry(PrefValue(std::in_place_type<T>, value))).first;
  } else if (T* current = std::get_if<T>(&it->second.value)) {
    *current = std::forward<V>(value);
  } else {
    // The newest write says what the key is: a value of the wrong type left
    // in the save (by hand, or an older build) must not freeze the key. One
    // that meant another number is kept aside in the file, not lost.
    if (exactly<T>(it->second.value)) {
      reportConversion(it->first, it->second, prefTypeOf<T>());
    } else {
      reportMismatch(it->first, it->second, prefTypeOf<T>(), true);
      it->second.asideWhy = std::string("a ") + typeName(prefs_detail::typeOf(it->second.value)) +
                            " replaced by a " + typeName(prefTypeOf<T>());
    }
    it->second.value.template emplace<T>(std::forward<V>(value));
  }
  queue(it->first, it->second);
}

void PrefStore::Impl::reportMismatch(const std::string& key, const Entry& entry, PrefType asked,
                                     bool writing) const {
  const auto bit =
      static_cast<std::uint8_t>(1u << (static_cast<unsigned>(asked) + (writing ? 3 : 0)));
  if (entry.reported & bit) return;
  entry.reported |= bit;
  const std::string head = "prefs: key \"" + key + "\" has type " + typeName(prefs_detail::typeOf(entry.value));
  if (writing) {
    log.error(head + "; the " + typeName(asked) + " written now replaces it");
  } else {
    log.error(head + "; read as " + typeName(asked) + " gives the default");
  }
}

void PrefStore::Impl::queue(const std::string& key, Entry& entry) {
  if (!writer) {  // memory only
    if (notSaving) unsavedWrites = true;
    return;
  }
  if (entry.batchFrame == frame) {
    batch[entry.batchSlot].value = entry.value;
    if (!entry.asideWhy.empty()) batch[entry.batchSlot].keepAsideWhy = std::move(entry.asideWhy);
    entry.asideWhy.clear();
    return;
  }
  entry.batchFrame = frame;
  entry.batchSlot = batch.size();
  batch.push_back({key, entry.value, std::move(entry.asideWhy)});
  entry.asideWhy.clear();
}

void PrefStore::Impl::open(const std::filesystem::path& dir) {
  if (writer || notSaving) {
    log.error("prefs: already opened a save; second open of " +
              prefs_detail::saveFilePath(dir).string() + " ignored");
    return;
  }
  const std::filesystem::path file = prefs_detail::saveFilePath(dir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  lock = prefs_detail::SaveLock::take(file, kLockWaitMs);
  prefs_detail::OpenedSave save;
  if (lock.outcome() == prefs_detail::SaveLock::Outcome::HeldElsewhere) {
    // Two copies writing one save lose each other's coins and leave two
    // current levels. This one shows the progress but keeps its hands off.
    save = prefs_detail::openSaveFile(dir, prefs_detail::SaveAccess::ReadOnly);
    if (save.unread) {
      save.unread->why += "; " + lock.problem().why;
    } else {
      save.unread = lock.problem();
    }
  } else {
    save = prefs_detail::openSaveFile(dir);
  }
  for (const LogLine& line : save.notes) log.write(line.level, line.text);

  prefs_detail::PrefMap onDisk;
  onDisk.reserve(save.stored.size());
  for (const prefs_detail::PrefWrite& stored : save.stored) onDisk.emplace(stored.key, stored.value);
  std::unordered_map<std::string, std::string> keepAside;
  for (prefs_detail::SkippedRow& row : save.skipped) {
    if (row.key) keepAside.emplace(std::move(*row.key), std::move(row.why));
  }

  // Keys written before open() are newer than the file's: they win and are
  // saved with the first commit.
  std::vector<std::string> unsaved;
  unsaved.reserve(entries.size());
  for (const auto& [key, entry] : entries) unsaved.push_back(key);
  for (prefs_detail::PrefWrite& stored : save.stored) {
    entries.try_emplace(std::move(stored.key), Entry(std::move(stored.value)));
  }

  if (save.unread) {
    notSaving = save.unread;
    log.error(prefs_detail::notSavingLine(*notSaving));
    return;
  }
  prefs_detail::PrefMap known;
  known.reserve(entries.size());
  for (const auto& [key, entry] : entries) known.emplace(key, entry.value);

  saving = !save.failure;
  if (!saving) log.error(prefs_detail::cannotSaveLine(*save.failure));
  writer = std::make_unique<prefs_detail::PrefWriter>(
      dir, std::move(save.db), std::move(lock), std::move(known), std::move(unsaved),
      std::move(onDisk), std::move(keepAside), !saving);
}

void PrefStore::Impl::tellWhatIsUnsaved() {
  if (notSaving) {
    if (unsavedWrites && !toldUnsaved) {
      toldUnsaved = true;
      log.error("prefs: the progress of this run is not saved (" + notSaving->text() + ")");
    }
    return;
  }
  if (!writer) return;
  if (saving) {
    toldUnsaved = false;
  } else if (!toldUnsaved) {
    toldUnsaved = true;
    log.error("prefs: progress is not saved yet; quitting now loses it");
  }
}

void PrefStore::Impl::takeNews() {
  prefs_detail::WriterNews news = writer->takeNews();
  for (const LogLine& line : news.lines) log.write(line.level, line.text);
  if (news.saving) saving = *news.saving;
  if (news.abandoned) {
    // From here on the run is played from memory only, as if the save could
    // not be read at the start; its writer has nothing more to do.
    notSaving = std::move(news.abandoned);
    unsavedWrites = true;
    toldUnsaved = true;  // the writer's line said it
    saving = false;
    writer.reset();
  }
}

PrefStore::PrefStore(Log& log) : impl_(std::make_unique<Impl>(log)) {}

PrefStore::~PrefStore() {
  if (!impl_->writer) {
    impl_->tellWhatIsUnsaved();
    return;
  }
  shielded(impl_->log, "flush", [&] {
    impl_->writer->flush(impl_->batch, true);
    impl_->takeNews();
    impl_->tellWhatIsUnsaved();
  });
  shielded(impl_->log, "closing the save file", [&] { impl_->writer.reset(); });
}

void PrefStore::open(const std::filesystem::path& dir) {
  shielded(impl_->log, "open", [&] { impl_->open(dir); });
}

bool PrefStore::isPersistent() const { return impl_->saving; }

std::int32_t PrefStore::getInt(std::string_view key) const {
  return impl_->read<std::int32_t>(key);
}

float PrefStore::getFloat(std::string_view key) const { return impl_->read<float>(key); }

std::string PrefStore::getString(std::string_view key) const {
  std::string value;
  shielded(impl_->log, "getString", [&] { value = impl_->read<std::string>(key); });
  return value;
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
  shielded(impl_->log, "setInt", [&] { impl_->write<std::int32_t>(key, value); });
}

void PrefStore::setFloat(std::string_view key, float value) {
  shielded(impl_->log, "setFloat", [&] { impl_->write<float>(key, value); });
}

void PrefStore::setString(std::string_view key, std::string_view value) {
  shielded(impl_->log, "setString", [&] { impl_->write<std::string>(key, value); });
}

bool PrefStore::convert(std::string_view key, PrefType type) {
  bool held = false;
  shielded(impl_->log, "convert", [&] {
    switch (type) {
      case PrefType::Int:
        held = impl_->convert<std::int32_t>(key);
        break;
      case PrefType::Float:
        held = impl_->convert<float>(key);
        break;
      case PrefType::String:
        held = impl_->convert<std::string>(key);
        break;
    }
  });
  return held;
}

void PrefStore::keepAside(std::string_view key, std::string_view why) {
  shielded(impl_->log, "keepAside", [&] {
    if (Impl::Node* const it = impl_->find(key)) it->second.asideWhy = std::string(why);
  });
}

bool PrefStore::hasKey(std::string_view key) const { return impl_->find(key) != nullptr; }

std::optional<PrefType> PrefStore::typeOf(std::string_view key) const {
  const Impl::Node* const it = impl_->find(key);
  if (it == nullptr) return std::nullopt;
  return prefs_detail::typeOf(it->second.value);
}

void PrefStore::forEach(
    const std::function<void(const std::string& key, const PrefValue& value)>& fn) const {
  std::vector<const std::pair<const std::string, Entry>*> sorted;
  sorted.reserve(impl_->entries.size());
  for (const auto& item : impl_->entries) sorted.push_back(&item);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  for (const auto* item : sorted) fn(item->first, item->second.value);
}

void PrefStore::endFrame() {
  shielded(impl_->log, "endFrame", [&] {
    if (impl_->writer) {
      if (!impl_->batch.empty()) impl_->writer->submit(impl_->batch);
      if (impl_->writer->hasNews()) impl_->takeNews();
    }
    ++impl_->frame;
  });
}

void PrefStore::flush() {
  shielded(impl_->log, "flush", [&] {
    if (impl_->writer) {
      impl_->writer->flush(impl_->batch);
      impl_->takeNews();
    }
    impl_->tellWhatIsUnsaved();
    ++impl_->frame;
  });
}

}  // namespace eng
