#include "files/temporary_names.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include "tesslar/interrupt_cleanup.h"

#ifdef _WIN32
#include <io.h>
#define TESSLAR_UNLINK _unlink
#else
#include <unistd.h>
#define TESSLAR_UNLINK unlink
#endif

namespace tesslar {

namespace cleanup {

// The handler may run at any moment, on any thread: it only walks the list and reads
// the names, with atomic loads. Entries are never freed, only reused, so the list it
// walks stays valid; a name is freed only when no handler has started.
struct Entry {
  std::atomic<char*> path{nullptr};
  Entry* next = nullptr;
};

namespace {

std::atomic<Entry*> entries{nullptr};
std::atomic<bool> handlerStarted{false};
std::atomic<int> deferring{0};
std::atomic<int> deferredSignal{0};

// Guards the free list (never touched by the handler); a spin lock, as entries come
// and go a few times per output file.
class FreeEntriesLock {
 public:
  FreeEntriesLock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~FreeEntriesLock() { flag_.clear(std::memory_order_release); }
  FreeEntriesLock(const FreeEntriesLock&) = delete;
  FreeEntriesLock& operator=(const FreeEntriesLock&) = delete;

 private:
  static inline std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};
std::vector<Entry*>& FreeEntries() {
  static std::vector<Entry*> free;
  return free;
}

void RemoveRegisteredNames() {
  handlerStarted.store(true);
  for (Entry* entry = entries.load(); entry != nullptr; entry = entry->next) {
    if (char* path = entry->path.load()) TESSLAR_UNLINK(path);
  }
}

void OnInterrupt(int signal) {
  if (deferring.load() > 0) {
    deferredSignal.store(signal);
    return;
  }
  RemoveRegisteredNames();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

RegisteredName::RegisteredName(const std::string& path) {
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  {
    const FreeEntriesLock hold;
    if (FreeEntries().empty()) {
      entry_ = new Entry;
      entry_->next = entries.load();
      entries.store(entry_);
    } else {
      entry_ = FreeEntries().back();
      FreeEntries().pop_back();
    }
  }
  entry_->path.store(copy);
}

RegisteredName::RegisteredName(RegisteredName&& other) noexcept
    : entry_(std::exchange(other.entry_, nullptr)) {}

RegisteredName& RegisteredName::operator=(RegisteredName&& other) noexcept {
  if (this != &other) {
    Forget();
    entry_ = std::exchange(other.entry_, nullptr);
  }
  return *this;
}

void RegisteredName::Forget() noexcept {
  if (entry_ == nullptr) return;
  char* path = entry_->path.exchange(nullptr);
  // A handler that has started may still be reading the name; it ends the process.
  if (!handlerStarted.load()) delete[] path;
  const FreeEntriesLock hold;
  FreeEntries().push_back(entry_);
  entry_ = nullptr;
}

DeferInterrupts::DeferInterrupts() { deferring.fetch_add(1); }

DeferInterrupts::~DeferInterrupts() {
  if (deferring.fetch_sub(1) != 1) return;
  if (const int signal = deferredSignal.exchange(0); signal != 0) OnInterrupt(signal);
}

}  // namespace cleanup

void InstallInterruptCleanup() {
  const int signals[] = {
      SIGINT,
      SIGTERM,
#ifndef _WIN32
      SIGHUP,
      SIGQUIT,
#endif
  };
  for (const int signal : signals) {
    if (std::signal(signal, cleanup::OnInterrupt) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
#ifndef _WIN32
  std::signal(SIGXFSZ, SIG_IGN);  // write then fails with EFBIG, reported like any other
#endif
}

}  // namespace tesslar
