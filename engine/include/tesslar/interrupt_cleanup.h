#pragma once
// What a front end calls once at its start so that an interrupted run leaves nothing
// behind: Ctrl-C, SIGTERM, SIGHUP and SIGQUIT (on Windows the console's Ctrl-C,
// Ctrl-Break, closing, logoff and shutdown) end the child processes of the run in
// progress, remove its temporary files and directories, and then end the process as the
// signal would have, so that shells see the usual status (130, 143, ...; on Windows
// STATUS_CONTROL_C_EXIT).
// Signals that are ignored when the program starts (nohup, background jobs) stay
// ignored.
//
// A write past the file size limit (ulimit -f) fails as any write error does,
// instead of ending the process.

namespace tesslar {

namespace cleanup {
struct Slot;
}

void InstallInterruptCleanup();

// A child process (a preview's POV-Ray) that an interrupt ends and waits for before it
// removes the temporary directory the process works in. The front end that starts it
// makes one of these first: from then until Started, an interrupt waits, so that one
// that comes while the process starts does not leave it running.
class InterruptEndsProcess {
 public:
  // Throws std::bad_alloc when there is no memory for one more entry.
  InterruptEndsProcess();
  ~InterruptEndsProcess();
  InterruptEndsProcess(const InterruptEndsProcess&) = delete;
  InterruptEndsProcess& operator=(const InterruptEndsProcess&) = delete;

  // The process that was started: its id on POSIX, its handle on Windows; 0 when it
  // did not start. An interrupt that waited takes effect now.
  void Started(long long process) noexcept;

  // The process has ended. Called before its id can be another's, that is before it is
  // reaped (waitid with WNOWAIT) or its handle closed, an interrupt cannot hit another
  // process by that id. Where the front end cannot (QProcess reaps by itself), the
  // entry holds a pidfd on Linux, which names this process only.
  void Forget() noexcept;

 private:
  cleanup::Slot* slot_ = nullptr;
  bool deferring_ = true;
};

}  // namespace tesslar
