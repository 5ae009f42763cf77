// tesslar-convert: the conversion of the window, driven from the command line.

#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "command_line.h"
#include "console_observer.h"
#include "povray_process.h"
#include "printable_text.h"
#include "progress_terminal.h"
#include "run_summary.h"
#include "tesslar/build_info.h"
#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"
#include "tesslar/interrupt_cleanup.h"
#include "tesslar/native_path.h"
#include "tesslar/preview.h"
#include "tesslar/selection.h"

namespace {

using namespace tesslar;

enum ExitCode { kAllConverted = 0, kSomeNotConverted = 1, kUsageOrSceneFailed = 2 };

void Complain(const std::string& text) { cli::PrintMessage(stderr, text); }

// Renders the fitted view of the run's scene into the requested PNG file; the run's
// files stay as they are whatever happens here.
bool WritePreview(const cli::RunRequest& request, const SceneRecord& scene) {
  if (!request.quiet) cli::PrintMessage(stderr, "Vorschau wird gerendert …");
  // POV-Ray's progress, on a terminal only; a log or a script gets the line above.
  std::FILE* const terminal = !request.quiet && cli::StderrShowsProgressLine() ? stderr : nullptr;
  try {
    const PreviewScene preview(scene, request.scene, request.previewWidth, request.previewHeight);
    const cli::RenderResult result = cli::RenderPreview(preview, terminal);
    switch (result.status) {
      case cli::RenderResult::Status::NotFound:
        Complain(
            "Vorschau nicht möglich: POV-Ray (povray) ist nicht installiert oder nicht im PATH");
        return false;
      case cli::RenderResult::Status::Failed:
        Complain("Vorschau misslungen, POV-Ray meldet: " + result.problem);
        return false;
      case cli::RenderResult::Status::Rendered:
        break;
    }
    CopyFileReplacing(preview.ImagePath(), request.previewPath, DiskFileSystem::Instance());
    return true;
  } catch (const FileError& error) {
    Complain("Vorschau misslungen: " + error.Message());
    return false;
  }
}

int Run(const cli::RunRequest& request) {
  const bool showProgress = !request.quiet && cli::StderrShowsProgressLine();
  cli::ConsoleObserver observer(
      stderr, request.scenePath,
      showProgress ? SummarizeSelection(request.directory, request.names).ProgressRange() : 0);
  RunSettings settings;
  settings.sceneWithoutConvertedFile = false;
  settings.scene = request.scene;
  settings.collectExtents = !request.previewPath.empty();
  settings.output = request.options;
  const RunOutcome outcome = ConversionRun(RunEnvironment::System(), settings)
                                 .Execute(request.directory, request.names, observer);
  observer.EndProgress();
  if (const std::string summary = cli::RunSummary(outcome); !request.quiet && !summary.empty()) {
    cli::PrintMessage(stderr, summary);
  }
  if (outcome.status != RunOutcome::Status::Completed) return kUsageOrSceneFailed;
  if (!request.previewPath.empty() && !WritePreview(request, outcome.scene)) {
    return kUsageOrSceneFailed;
  }
  return outcome.skipped > 0 || outcome.faulty > 0 ? kSomeNotConverted : kAllConverted;
}

// What went wrong outside a run (the run reports its own errors), in one line.
std::string Problem(const std::exception& error) {
  if (const auto* path = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
    return cli::UnreachableText(path->path1(), SystemReason(path->code()));
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Nicht genug Arbeitsspeicher";
  return std::string("Unerwarteter Fehler: ") + error.what();
}

int Main(const std::vector<std::string>& arguments) {
  const cli::Command command = cli::ParseCommandLine(arguments);

  if (const auto* request = std::get_if<cli::RunRequest>(&command)) return Run(*request);
  if (std::holds_alternative<cli::HelpRequest>(command)) {
    std::fputs(cli::HelpText().c_str(), stdout);
    return kAllConverted;
  }
  if (std::holds_alternative<cli::VersionRequest>(command)) {
    std::printf("tesslar-convert %s\n", std::string(build::kVersion).c_str());
    return kAllConverted;
  }
  const auto& error = std::get<cli::UsageError>(command);
  cli::PrintMessage(stderr, error.problem);
  std::fprintf(stderr, "%s\nMehr dazu: tesslar-convert --help\n", cli::UsageLine().c_str());
  return kUsageOrSceneFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  InstallInterruptCleanup();
  try {
    return Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    cli::PrintMessage(stderr, Problem(error));
    return kUsageOrSceneFailed;
  }
}
