#pragma once
// What a front end calls once at its start so that an interrupted run leaves no
// temporary file behind: Ctrl-C, SIGTERM, SIGHUP and SIGQUIT remove the temporary
// files of the run in progress and then end the process as the signal would have,
// so that shells see the usual status (130, 143, ...). Signals that are ignored when
// the program starts (nohup, background jobs) stay ignored.
//
// A write past the file size limit (ulimit -f) fails as any write error does,
// instead of ending the process.

namespace tesslar {

void InstallInterruptCleanup();

// A preview's POV-Ray, from its start until it has been waited for: an interrupt then
// ends it (SIGKILL, and waits for it) and removes the preview's temporary directory
// (PreviewScene sees to that itself) before it goes on as above. The front end that
// starts POV-Ray holds one of these. Without a process of its own on Windows, where
// Ctrl-C reaches POV-Ray as well, it only removes the directory.
class InterruptEndsProcess {
 public:
  explicit InterruptEndsProcess(long long processId);
  ~InterruptEndsProcess() { Forget(); }
  InterruptEndsProcess(const InterruptEndsProcess&) = delete;
  InterruptEndsProcess& operator=(const InterruptEndsProcess&) = delete;

  // The process has been waited for: its number may soon be another's.
  void Forget() noexcept;

 private:
  int slot_ = -1;
};

}  // namespace tesslar
