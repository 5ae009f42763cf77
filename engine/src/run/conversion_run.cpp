#include "tesslar/conversion_run.h"

#include <cstdint>
#include <new>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "read/stl_translation.h"
#include "run/run_transaction.h"
#include "tesslar/mod_std.h"
#include "write/pov_text.h"
#include "write/scene_file.h"

namespace tesslar {

namespace {

constexpr std::string_view kNothingChanged = "keine Datei wurde geändert";

// The key of an include path in the set of those written: the path itself, and on
// Windows, whose file systems ignore case, the path in lower case.
std::string WrittenKey(const std::string& includePath) {
#ifdef _WIN32
  std::string key = includePath;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
#else
  return includePath;
#endif
}

// The run itself; every error it meets ends it by an exception, caught by Execute.
void Convert(const RunEnvironment& environment, const RunSettings& settings,
             const std::string& directory, const std::vector<std::string>& selectedNames,
             RunObserver& observer, RunOutcome& outcome) {
  std::string scenePath =
      observer.AskScenePath(directory, std::string(kSceneNameText), std::string(kSceneFilter));
  if (scenePath.empty()) return;
  if (ExtensionOfPath(scenePath) != "pov") scenePath += ".pov";
  if (!FitsInComment(scenePath)) {
    observer.ShowWarning("Die Szenendatei " + scenePath +
                         " kann nicht geschrieben werden: ihr Pfad enthält einen Zeilenumbruch " +
                         "oder ein anderes Steuerzeichen, das POV-Ray nicht lesen kann");
    outcome.status = RunOutcome::Status::Failed;
    return;
  }

  FileSystem& files = environment.files;
  outcome.status = RunOutcome::Status::Failed;
  // Every input of the run by the file it names: no output may be one of them, under
  // whatever name or link it is reached.
  std::vector<FileFacts> inputs;
  std::set<std::pair<std::uint64_t, std::uint64_t>> inputFiles;
  inputs.reserve(selectedNames.size());
  for (const std::string& name : selectedNames) {
    inputs.push_back(files.Inspect(JoinPath(directory, name)));
    if (inputs.back().Exists()) inputFiles.emplace(inputs.back().device, inputs.back().inode);
  }
  const auto isInput = [&](const FileFacts& facts) {
    return facts.Exists() && inputFiles.count({facts.device, facts.inode}) != 0;
  };
  if (isInput(files.Inspect(scenePath))) {
    observer.ShowWarning("Die Szenendatei " + scenePath + " ist eine der ausgewählten Dateien");
    return;
  }

  // Every output is held back until the run is complete: a run that fails changes no file.
  RunTransaction transaction(files);
  const RunEnvironment held{transaction, environment.clock};
  SceneFile scene(held, settings.scene, settings.collectExtents, settings.output.colors);
  PartNames names;  // the aliases of the whole run
  RunCounters counters;
  std::int32_t meshNumber = 0;
  // The include paths this run has written, looked up in constant time. An output
  // replaces the directory entry of its name (a link there too, never what it names),
  // and all includes of a run lie in its one directory: the name is the key.
  std::unordered_set<std::string> includesWritten;

  scene.Create(scenePath);
  for (std::size_t i = 0; i < selectedNames.size(); ++i) {
    const std::string& name = selectedNames[i];
    const std::string inputPath = JoinPath(directory, name);
    observer.ShowInputName(name);
    const std::string includeName = std::string(NameWithoutExtension(name)) + ".inc";
    const std::string includePath = JoinPath(directory, includeName);
    observer.ShowOutputName(includeName);

    // Why the file is left out, if it is; a warning where it cannot be read, else an
    // information.
    std::string refusal;
    bool cannotRead = false;
    const FileFacts include = files.Inspect(includePath);
    if (inputs[i].kind == FileFacts::Kind::Unreachable) {
      // It may well exist: a directory on the way refuses to say.
      refusal = InputOpenError(inputPath, inputs[i].reason).Message();
      cannotRead = true;
    } else if (!inputs[i].Exists()) {
      refusal = "Datei " + inputPath + " existiert nicht";
    } else if (inputs[i].kind == FileFacts::Kind::Other) {
      // A FIFO would block the run, a device never end it.
      refusal = "Datei " + inputPath + " ist keine gewöhnliche Datei";
      cannotRead = true;
    } else if (include.SameFileAs(inputs[i])) {
      refusal =
          "Datei " + inputPath + " übersprungen: die Ausgabedatei wäre die Eingabedatei selbst";
    } else if (isInput(include)) {
      refusal = "Datei " + inputPath + " übersprungen: die Ausgabedatei " + includePath +
                " ist eine der ausgewählten Dateien";
    } else if (!FitsInComment(includePath) || !FitsInIncludeLine(includeName)) {
      refusal = "Datei " + inputPath + " übersprungen: der Pfad von " + includeName +
                " enthält ein Anführungszeichen, einen Zeilenumbruch oder ein anderes " +
                "Steuerzeichen, das POV-Ray in der Szene nicht lesen kann";
    } else if (includesWritten.count(WrittenKey(includePath)) != 0) {
      refusal = "Datei " + inputPath + " übersprungen: " + includePath +
                " wurde in diesem Lauf schon geschrieben";
    }
    if (!refusal.empty()) {
      if (cannotRead) {
        observer.ShowWarning(refusal);
      } else {
        observer.ShowInformation(refusal);
      }
      ++outcome.skipped;
      continue;
    }

    std::int64_t faults = 0;
    try {
      faults = TranslateStlFile(inputPath, includePath, meshNumber + 1, counters, observer, scene,
                                held, settings.output, &names);
    } catch (const InputOpenError& error) {
      observer.ShowWarning(error.Message());
      ++outcome.skipped;
      continue;
    }
    ++meshNumber;
    ++outcome.converted;
    if (!IsAscii(includeName)) {
      observer.ShowWarning("Datei " + includePath + ": POV-Ray 3.7 kann Include-Dateien, " +
                           "deren Namen andere als ASCII-Zeichen enthalten, nicht öffnen; " +
                           "bitte die STL-Datei umbenennen");
      ++faults;
    }
    if (faults > 0) ++outcome.faulty;
    includesWritten.insert(WrittenKey(includePath));
  }
  if (outcome.converted == 0 && !settings.sceneWithoutConvertedFile) {
    observer.ShowInformation("Keine Datei umgewandelt: die Szenendatei " + scenePath +
                             " bleibt, wie sie war");
  } else {
    scene.Finish();
    transaction.Commit();
  }
  outcome.status = RunOutcome::Status::Completed;
  outcome.scene = scene.TakeRecord();
  outcome.scene.includeDirectory = directory;
}

}  // namespace

RunOutcome ConversionRun::Execute(const std::string& directory,
                                  const std::vector<std::string>& selectedNames,
                                  RunObserver& observer) {
  RunOutcome outcome;
  // Nothing escapes: a front end gets a message and the outcome. The outputs held so
  // far are gone with the run's transaction by the time the message is shown.
  try {
    Convert(environment_, settings_, directory, selectedNames, observer, outcome);
    return outcome;
  } catch (const FileError& error) {
    outcome.status = RunOutcome::Status::Failed;
    observer.ShowWarning(error.Message());
  } catch (const std::bad_alloc&) {
    outcome.status = RunOutcome::Status::Failed;
    observer.ShowWarning("Nicht genug Arbeitsspeicher: der Lauf wurde abgebrochen, " +
                         std::string(kNothingChanged));
  } catch (const std::exception& error) {
    outcome.status = RunOutcome::Status::Failed;
    observer.ShowWarning("Der Lauf wurde abgebrochen (" + std::string(error.what()) + "), " +
                         std::string(kNothingChanged));
  }
  return outcome;
}

}  // namespace tesslar
