// tesslar-convert: the conversion of the window, driven from the command line.

#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "command_line.h"
#include "console_observer.h"
#include "picture_renders.h"
#include "printable_text.h"
#include "progress_terminal.h"
#include "run_settings.h"
#include "run_summary.h"
#include "tesslar/build_info.h"
#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"
#include "tesslar/fixed_camera_view.h"
#include "tesslar/interrupt_cleanup.h"
#include "tesslar/selection.h"
#include "watch_loop.h"

namespace {

using namespace tesslar;

// These are the exit statuses of the process. 2 also stands for a picture that could not be
// rendered and for an exception that reaches main, not just for a bad command line or a failed
// scene.
enum ExitCode { kAllConverted = 0, kSomeNotConverted = 1, kUsageOrSceneFailed = 2 };

// One run and what the options ask after it, ended by the line summaryOf makes.
int Run(const cli::RunRequest& request, const cli::SummaryOf& summaryOf) {
  const bool showProgress = !request.quiet && cli::StderrShowsProgressLine();
  // The observer gets a range of 0 when no progress line is to be shown; the selection is then not
  // summarised at all.
  cli::ConsoleObserver observer(
      stderr, request.scenePath,
      showProgress ? SummarizeSelection(request.directory, request.names).ProgressRange() : 0);
  const RunSettings settings = cli::RunSettingsOf(request);
  const RunOutcome outcome = ConversionRun(RunEnvironment::System(), settings)
                                 .Execute(request.directory, request.names, observer);
  observer.EndProgress();
  // Told before the summary, which ends the run's lines.
  if (cli::ChecksFixedCamera(request) && outcome.status == RunOutcome::Status::Completed) {
    if (const auto unseen = UnseenByFixedCamera(outcome.scene.AssemblyExtents(), request.scene)) {
      cli::PrintMessage(stderr, UnseenText(*unseen));
    }
  }
  // summaryOf runs even for a quiet request, because the initialiser comes before the test; quiet
  // suppresses the printing alone.
  if (const std::string summary = summaryOf(outcome); !request.quiet && !summary.empty()) {
    cli::PrintMessage(stderr, summary);
  }
  // The graver status wins: a run that skipped one file and then fails to render its picture ends
  // with 2, not 1. Unreadable materials give 1 even when no input was skipped or faulty.
  if (outcome.status != RunOutcome::Status::Completed) return kUsageOrSceneFailed;
  if (!cli::RenderPictures(request, outcome)) return kUsageOrSceneFailed;
  return outcome.skipped > 0 || outcome.faulty > 0 || outcome.materialsUnreadable
             ? kSomeNotConverted
             : kAllConverted;
}

// What went wrong outside a run (the run reports its own errors), in one line.
std::string Problem(const std::exception& error) {
  // The specific types are tested first, since the last line takes any exception and shows the
  // library's own wording.
  if (const auto* path = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
    return cli::UnreachableText(path->path1(), SystemReason(path->code()));
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Nicht genug Arbeitsspeicher";
  return std::string("Unerwarteter Fehler: ") + error.what();
}

int Main(const std::vector<std::string>& arguments) {
  const cli::Command command = cli::ParseCommandLine(arguments);

  if (const auto* request = std::get_if<cli::RunRequest>(&command)) {
    // Watching gets Run as a callback and has to supply the summary function itself; a single run
    // uses cli::RunSummary.
    return request->watch ? cli::WatchAndRun(*request, Run) : Run(*request, cli::RunSummary);
  }
  if (std::holds_alternative<cli::HelpRequest>(command)) {
    std::fputs(cli::HelpText().c_str(), stdout);
    return kAllConverted;
  }
  if (std::holds_alternative<cli::VersionRequest>(command)) {
    std::printf("tesslar-convert %s\n", std::string(build::kVersion).c_str());
    return kAllConverted;
  }
  // A usage error has to be what is left here: std::get throws std::bad_variant_access for
  // anything else, so a new kind of command needs its own branch above.
  const auto& error = std::get<cli::UsageError>(command);
  cli::PrintMessage(stderr, error.problem);
  std::fprintf(stderr, "%s\nMehr dazu: tesslar-convert --help\n", cli::UsageLine().c_str());
  return kUsageOrSceneFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first, so that parsing and messages already work under this locale.
  std::setlocale(LC_ALL, "");
  InstallInterruptCleanup();
  try {
    return Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    cli::PrintMessage(stderr, Problem(error));
    return kUsageOrSceneFailed;
  }
}
