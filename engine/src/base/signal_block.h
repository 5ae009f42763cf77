#pragma once
// Keeps signals off the threads a run starts beside itself: while a SignalBlock lives,
// the calling thread takes none, and every thread it starts meanwhile inherits that and
// never takes one. So a signal always lands on a thread that was there before, where
// the interrupt cleanup runs, never on a reader, scanner or writer in the middle of
// its work. Does nothing on Windows, whose console handler runs on a thread of its own.

#ifndef _WIN32
#include <pthread.h>
#include <csignal>
#endif

namespace tesslar {

class SignalBlock {
 public:
#ifndef _WIN32
  SignalBlock() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
#else
  // Not trivial, so that a block held for its scope alone is no unused variable.
  SignalBlock() {}
  ~SignalBlock() {}
#endif
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
#ifndef _WIN32
  sigset_t before_;
#endif
};

}  // namespace tesslar
