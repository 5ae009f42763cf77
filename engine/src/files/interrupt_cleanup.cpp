// The one registry of what an interrupt undoes, and the one handler that undoes it:
// child processes to end, temporary files and directories to remove.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "files/temporary_names.h"
#include "tesslar/interrupt_cleanup.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#endif

namespace tesslar {

namespace cleanup {

namespace {

// What the handler does with an entry, in the order it does it: a process may still
// write into a directory, and a directory goes once the files in it are gone.
enum class Undo : unsigned char { EndProcess, RemoveFile, RemoveDirectory };

// Free: among the free entries. Filling: its owner has it and writes it. Live: the
// handler may claim it. Claimed: the handler has it, for good, as the process ends.
constexpr int kFree = 0;
constexpr int kFilling = 1;
constexpr int kLive = 2;
constexpr int kClaimed = 3;

}  // namespace

// One entry. Its owner writes the fields only while it holds the entry Filling, the
// handler reads them only once it has claimed the entry (Live to Claimed): neither
// sees the other's half-written fields, and a name is freed only when the handler
// cannot claim it any more.
struct Slot {
  std::atomic<int> state{kFree};
  std::atomic<Undo> undo{Undo::RemoveFile};
  char* path = nullptr;
  long long process = 0;  // POSIX process id, Windows process handle
  // A reference of the registry's own to the process, which names no other even once
  // the front end has reaped it or closed its handle: a pidfd (Linux), a handle
  // (Windows); -1 where there is none.
  std::intptr_t own = -1;
  Slot* nextFree = nullptr;
};

namespace {

// Entries come in blocks that are never freed, so that the handler may walk them at
// any moment; a run with more temporary names than one block holds gets further
// blocks as it needs them. The first block needs no allocation.
constexpr std::size_t kSlotsPerBlock = 256;

struct Block {
  Slot slots[kSlotsPerBlock];
  std::atomic<Block*> next{nullptr};
};

constinit Block firstBlock;

// Guards the free entries and the growth of the blocks (never taken by the handler);
// a spin lock, as entries come and go a few times per output file.
class RegistryLock {
 public:
  RegistryLock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~RegistryLock() { flag_.clear(std::memory_order_release); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

 private:
  static constinit inline std::atomic_flag flag_;
};

Slot* freeSlots = nullptr;
Block* lastBlock = &firstBlock;
std::size_t lastBlockUsed = 0;

// An entry for its owner to fill (Filling). Throws std::bad_alloc.
Slot* TakeSlot() {
  const RegistryLock hold;
  Slot* slot = freeSlots;
  if (slot != nullptr) {
    freeSlots = slot->nextFree;
  } else {
    if (lastBlockUsed == kSlotsPerBlock) {
      Block* const block = new Block;
      lastBlock->next.store(block);
      lastBlock = block;
      lastBlockUsed = 0;
    }
    slot = &lastBlock->slots[lastBlockUsed++];
  }
  slot->state.store(kFilling);
  return slot;
}

void Publish(Slot* slot) { slot->state.store(kLive); }

// Takes the entry back from the handler's reach; false when the handler has claimed it,
// which then keeps it and all it names.
bool Withdraw(Slot* slot) {
  int expected = kLive;
  return slot->state.compare_exchange_strong(expected, kFilling) || expected == kFilling;
}

void PutBack(Slot* slot) {
  slot->path = nullptr;
  slot->process = 0;
  slot->own = -1;
  const RegistryLock hold;
  slot->state.store(kFree);
  slot->nextFree = freeSlots;
  freeSlots = slot;
}

std::atomic<int> deferring{0};
std::atomic<int> pendingSignal{0};  // an interrupt that came while deferring, or 0
std::atomic<bool> ending{false};

#ifdef _WIN32
HANDLE HandleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

void EndProcess(const Slot& slot) {
  const HANDLE handle =
      HandleOf(slot.own != -1 ? slot.own : static_cast<std::intptr_t>(slot.process));
  // Ctrl-C reaches POV-Ray as well, which may take its time; its files are open until
  // it has ended.
  TerminateProcess(handle, 1);
  WaitForSingleObject(handle, 5000);
}

void RemoveFile(const char* path) {
  // A link to a directory (a preview's include link) goes as a directory does there.
  if (_unlink(path) != 0) _rmdir(path);
}

void RemoveDirectory(const char* path) { _rmdir(path); }
#else
#ifdef __linux__
constexpr int kPidFdIdType = 3;  // P_PIDFD, which glibc does not name yet

// Ends the process through its pidfd and waits for it; false where the kernel cannot
// signal through one.
bool EndThroughPidFd(int fd) {
  if (syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0) != 0) {
    return errno != ENOSYS;  // ESRCH: reaped already, nothing left to end
  }
  siginfo_t info;
  while (waitid(static_cast<idtype_t>(kPidFdIdType), static_cast<id_t>(fd), &info, WEXITED) != 0) {
    if (errno == EINTR) continue;
    // A kernel with pidfds but without waiting on them: wait for the end unreaped.
    if (errno == EINVAL) {
      pollfd ended{.fd = fd, .events = POLLIN, .revents = 0};
      while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
      }
    }
    break;
  }
  return true;
}
#endif

void EndProcess(const Slot& slot) {
#ifdef __linux__
  if (slot.own >= 0 && EndThroughPidFd(static_cast<int>(slot.own))) return;
#endif
  const auto id = static_cast<pid_t>(slot.process);
  if (kill(id, SIGKILL) != 0) return;
  while (waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void RemoveFile(const char* path) { unlink(path); }

void RemoveDirectory(const char* path) { rmdir(path); }
#endif

// Claims every live entry and undoes it, in the order of Undo. Runs once: the first
// interrupt ends the process.
void UndoAll() {
  for (const Undo pass : {Undo::EndProcess, Undo::RemoveFile, Undo::RemoveDirectory}) {
    for (Block* block = &firstBlock; block != nullptr; block = block->next.load()) {
      for (Slot& slot : block->slots) {
        if (slot.undo.load() != pass) continue;
        int expected = kLive;
        if (!slot.state.compare_exchange_strong(expected, kClaimed)) continue;
        // Reused by another thread since the look at undo, the entry is undone as it
        // now says, a pass early at worst.
        switch (slot.undo.load()) {
          case Undo::EndProcess:
            EndProcess(slot);
            break;
          case Undo::RemoveFile:
            RemoveFile(slot.path);
            break;
          case Undo::RemoveDirectory:
            RemoveDirectory(slot.path);
            break;
        }
      }
    }
  }
}

// The first interrupt to get here ends the process; one that comes on another thread
// meanwhile waits for that.
void WaitWhenEnding() {
  if (!ending.exchange(true)) return;
  for (;;) {
#ifdef _WIN32
    Sleep(INFINITE);
#else
    pause();
#endif
  }
}

// Whether the interrupt waits for the end of the deferral, which then takes it: the
// signal is stored first and the deferral looked at again, so that either the end of
// the deferral or the interrupt itself takes it, never neither.
bool Deferred(int signal) {
  if (deferring.load() == 0) return false;
  pendingSignal.store(signal);
  if (deferring.load() > 0) return true;
  return pendingSignal.exchange(0) == 0;
}

#ifdef _WIN32
// The default handling of the console's events ends the process with this status.
[[noreturn]] void EndBy(int) {
  WaitWhenEnding();
  UndoAll();
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  if (Deferred(static_cast<int>(event) + 1)) {
    for (;;) Sleep(INFINITE);  // the end of the deferral ends the process
  }
  WaitWhenEnding();
  UndoAll();
  return FALSE;  // on to the system's handling, which ends the process as the event says
}

// The handler runs on a thread of its own there.
class InterruptsBlocked {};
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ends the process by signal, as its default action does, once all is undone; the
// interrupts are blocked on this thread.
[[noreturn]] void EndBy(int signal) {
  WaitWhenEnding();
  UndoAll();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // for this thread, where it is blocked until the next line
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal);  // not reached
}

void OnInterrupt(int signal) {
  if (!Deferred(signal)) EndBy(signal);
}

// Against an interrupt on this thread while a deferred one is being dealt with.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal : kSignals) sigaddset(&interrupts, signal);
    sigprocmask(SIG_BLOCK, &interrupts, &before_);
  }
  ~InterruptsBlocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t before_;
};
#endif

void BeginDeferral() { deferring.fetch_add(1); }

void EndDeferral() {
  if (deferring.fetch_sub(1) != 1 || pendingSignal.load() == 0) return;
  [[maybe_unused]] const InterruptsBlocked blocked;
  if (const int signal = pendingSignal.exchange(0); signal != 0) EndBy(signal);
}

}  // namespace

RegisteredName::RegisteredName(const std::string& path, Kind kind) : slot_(TakeSlot()) {
  char* const copy = new (std::nothrow) char[path.size() + 1];
  if (copy == nullptr) {
    PutBack(slot_);
    throw std::bad_alloc();
  }
  std::memcpy(copy, path.c_str(), path.size() + 1);
  slot_->path = copy;
  slot_->undo.store(kind == Kind::Directory ? Undo::RemoveDirectory : Undo::RemoveFile);
  Publish(slot_);
}

RegisteredName::RegisteredName(RegisteredName&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)) {}

RegisteredName& RegisteredName::operator=(RegisteredName&& other) noexcept {
  if (this != &other) {
    Forget();
    slot_ = std::exchange(other.slot_, nullptr);
  }
  return *this;
}

void RegisteredName::Forget() noexcept {
  Slot* const slot = std::exchange(slot_, nullptr);
  if (slot == nullptr || !Withdraw(slot)) return;
  delete[] slot->path;
  PutBack(slot);
}

DeferInterrupts::DeferInterrupts() { BeginDeferral(); }

DeferInterrupts::~DeferInterrupts() { EndDeferral(); }

}  // namespace cleanup

InterruptEndsProcess::InterruptEndsProcess() : slot_(cleanup::TakeSlot()) {
  cleanup::BeginDeferral();
}

InterruptEndsProcess::~InterruptEndsProcess() {
  if (std::exchange(deferring_, false)) cleanup::EndDeferral();
  Forget();
}

void InterruptEndsProcess::Started(long long process) noexcept {
  if (slot_ != nullptr && process != 0) {
    slot_->process = process;
#ifdef _WIN32
    HANDLE own = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), cleanup::HandleOf(static_cast<std::intptr_t>(process)),
                        GetCurrentProcess(), &own, PROCESS_TERMINATE | SYNCHRONIZE, FALSE, 0)) {
      slot_->own = reinterpret_cast<std::intptr_t>(own);
    }
#elif defined(__linux__)
    slot_->own = syscall(SYS_pidfd_open, static_cast<pid_t>(process), 0);
#endif
    slot_->undo.store(cleanup::Undo::EndProcess);
    cleanup::Publish(slot_);
  }
  if (std::exchange(deferring_, false)) cleanup::EndDeferral();
}

void InterruptEndsProcess::Forget() noexcept {
  cleanup::Slot* const slot = std::exchange(slot_, nullptr);
  if (slot == nullptr || !cleanup::Withdraw(slot)) return;
#ifdef _WIN32
  if (slot->own != -1) CloseHandle(cleanup::HandleOf(slot->own));
#else
  if (slot->own >= 0) close(static_cast<int>(slot->own));
#endif
  cleanup::PutBack(slot);
}

void InstallInterruptCleanup() {
#ifdef _WIN32
  SetConsoleCtrlHandler(cleanup::OnConsoleEvent, TRUE);
#else
  for (const int signal : cleanup::kSignals) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    // Ignored signals stay ignored (nohup, background jobs).
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = cleanup::OnInterrupt;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);  // nothing else comes in between while all is undone
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);  // write then fails with EFBIG, reported like any other
#endif
}

}  // namespace tesslar
