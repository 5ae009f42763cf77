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

}  // namespace tesslar
