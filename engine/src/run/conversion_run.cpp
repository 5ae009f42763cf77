#include "tesslar/conversion_run.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "files/disk_files.h"
#include "pipeline/core_work.h"
#include "pipeline/files_ahead.h"
#include "run/file_translation.h"
#include "run/run_transaction.h"
#include "tesslar/mod_std.h"
#include "tesslar/technical_notes.h"
#include "write/pov_text.h"
#include "write/scene_file.h"
#include "write/scene_materials.h"

namespace tesslar {

namespace {

constexpr std::string_view kNothingChanged = "keine Datei wurde geändert";

// Every input of the run by the file it names: no output may be one of them, under
// whatever name or link it is reached.
class RunInputs {
 public:
  RunInputs(FileSystem& files, const std::string& directory,
            const std::vector<std::string>& selectedNames) {
    facts_.reserve(selectedNames.size());
    for (const std::string& name : selectedNames) {
      facts_.push_back(files.Inspect(JoinPath(directory, name)));
      if (facts_.back().Exists()) files_.emplace(facts_.back().device, facts_.back().inode);
    }
  }
  const FileFacts& operator[](std::size_t i) const { return facts_[i]; }
  bool Holds(const FileFacts& facts) const {
    return facts.Exists() && files_.count({facts.device, facts.inode}) != 0;
  }

 private:
  std::vector<FileFacts> facts_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> files_;
};

// Why an input is left out, if it is: a warning where it cannot be read, else an
// information.
struct Refusal {
  std::string text;
  bool cannotRead = false;
};

// The inputs of one run, converted one after the other into the run's context.
class InputConversion {
 public:
  // materialsBeside: the run writes the materials include beside the includes.
  InputConversion(const RunInputs& inputs, FilesAhead& ahead, RunTransaction& transaction,
                  PipelineFiles* pipeline, RunContext& run, RunOutcome& outcome,
                  bool materialsBeside)
      : files_(run.environment.files),
        inputs_(inputs),
        ahead_(ahead),
        transaction_(transaction),
        pipeline_(pipeline),
        materialsKey_(materialsBeside ? PathKey(kMaterialsFileName) : std::string()),
        run_(run),
        outcome_(outcome) {}

  // Converts input i of the run, or tells why not; true when its include is written.
  bool Convert(std::size_t i) {
    FileJob job{ahead_.JobAt(i).inputPath, ahead_.JobAt(i).includePath};
    const std::string_view includeName = FileNameOfPath(job.includePath);
    FilesAhead::Ahead ahead = ahead_.Reach(i);
    std::optional<FileFacts>& include = ahead.include;
    if (!include) include = files_.Inspect(job.includePath);
    if (const Refusal refusal = RefusalOf(inputs_[i], *include, job, includeName);
        !refusal.text.empty()) {
      if (refusal.cannotRead) {
        run_.observer.ShowWarning(refusal.text);
      } else {
        run_.observer.ShowInformation(refusal.text);
      }
      ++outcome_.skipped;
      return false;
    }
    std::int64_t faults = 0;
    try {
      job.meshNumber = outcome_.converted + 1;
      const std::unique_ptr<InputFile> input =
          ahead.input ? std::move(ahead.input) : files_.OpenForReading(job.inputPath);
      // The creation from the facts the run has, a look at the target fewer.
      if (!ahead.output && pipeline_ != nullptr) {
        ahead.output = pipeline_->PrepareOutput(job.includePath, *include);
      }
      std::unique_ptr<OutputFile> output =
          ahead.output ? transaction_.Hold(ahead.output->Create(), job.includePath)
                       : transaction_.CreateReplacing(job.includePath);
      const FileTranslation translation = TranslateStlFile(job, *input, std::move(output), run_);
      if (!translation.written) {
        // No triangle: no include, and nothing of the file in the scene.
        ++outcome_.skipped;
        return false;
      }
      faults = translation.faults;
    } catch (const InputOpenError& error) {
      run_.observer.ShowWarning(error.Message());
      ++outcome_.skipped;
      return false;
    }
    ++outcome_.converted;
    outcome_.convertedFiles[i] = true;
    if (faults > 0) ++outcome_.faulty;
    written_.insert(PathKey(job.includePath));
    return true;
  }

 private:
  Refusal RefusalOf(const FileFacts& input, const FileFacts& include, const FileJob& job,
                    std::string_view includeName) {
    const std::string& inputPath = job.inputPath;
    if (input.kind == FileFacts::Kind::Unreachable) {
      // It may well exist: a directory on the way refuses to say.
      return {InputOpenError(inputPath, input.reason).Message(), true};
    }
    if (!input.Exists()) return {"Datei " + inputPath + " existiert nicht"};
    if (input.kind == FileFacts::Kind::Other) {
      // A FIFO would block the run, a device never end it.
      return {"Datei " + inputPath + " ist keine gewöhnliche Datei", true};
    }
    const std::string skipped = "Datei " + inputPath + " übersprungen: ";
    if (include.SameFileAs(input))
      return {skipped + "die Ausgabedatei wäre die Eingabedatei selbst"};
    if (inputs_.Holds(include)) {
      return {skipped + "die Ausgabedatei " + job.includePath +
              " ist eine der ausgewählten Dateien"};
    }
    if (!FitsInComment(job.includePath) || !FitsInIncludeLine(includeName)) {
      return {skipped + "der Pfad von " + std::string(includeName) +
              " enthält ein Anführungszeichen, einen Zeilenumbruch oder ein anderes " +
              "Steuerzeichen, das POV-Ray in der Szene nicht lesen kann"};
    }
    if (!materialsKey_.empty() && PathKey(includeName) == materialsKey_) {
      return {skipped + "die Ausgabedatei " + job.includePath +
              " wäre die Materialdatei der Szene"};
    }
    if (written_.count(PathKey(job.includePath)) != 0) {
      return {skipped + job.includePath + " wurde in diesem Lauf schon geschrieben"};
    }
    return {};
  }

  FileSystem& files_;
  const RunInputs& inputs_;
  FilesAhead& ahead_;
  RunTransaction& transaction_;
  PipelineFiles* const pipeline_;
  const std::string materialsKey_;  // the materials include's name as a key, or empty
  // The include paths the run has written, looked up in constant time. An output
  // replaces the directory entry of its name (a link there too, never what it names),
  // and all includes of a run lie in its one directory: the name is the key.
  std::unordered_set<std::string> written_;
  RunContext& run_;
  RunOutcome& outcome_;
};

// The scene path the user chose, completed; empty when the run ends here.
std::string ChosenScenePath(RunObserver& observer, const std::string& directory,
                            RunOutcome& outcome) {
  std::string scenePath =
      observer.AskScenePath(directory, std::string(kSceneNameText), std::string(kSceneFilter));
  if (scenePath.empty()) return {};
  if (ExtensionOfPath(scenePath) != "pov") scenePath += ".pov";
  outcome.status = RunOutcome::Status::Failed;
  if (!FitsInComment(scenePath)) {
    observer.ShowWarning("Die Szenendatei " + scenePath +
                         " kann nicht geschrieben werden: ihr Pfad enthält einen Zeilenumbruch " +
                         "oder ein anderes Steuerzeichen, das POV-Ray nicht lesen kann");
    return {};
  }
  return scenePath;
}

// What the front end asks a run to convert.
struct RunRequest {
  const std::string& directory;
  const std::vector<std::string>& selectedNames;
};

// Each input's path and its include's, as the run converts them; the include names are
// those of IncludeNamesOf.
std::vector<FilesAhead::Job> JobsOf(const RunRequest& request, const RunInputs& inputs,
                                    const std::vector<IncludeName>& includeNames) {
  std::vector<FilesAhead::Job> jobs;
  jobs.reserve(includeNames.size());
  for (std::size_t i = 0; i < includeNames.size(); ++i) {
    jobs.push_back({JoinPath(request.directory, request.selectedNames[i]),
                    JoinPath(request.directory, includeNames[i].name),
                    inputs[i].kind == FileFacts::Kind::Regular});
  }
  return jobs;
}

// The directories the run writes into: the include files' and the scene's, which may be
// one directory under two spellings.
struct OutputDirectories {
  OutputDirectories(FileSystem& files, const std::string& directory, const std::string& scenePath)
      : includes(Named(directory)),
        scene(Named(DirectoryOf(scenePath))),
        includesFacts(files.Inspect(includes)),
        sceneFacts(files.Inspect(scene)) {}
  bool OneDirectory() const { return sceneFacts.SameFileAs(includesFacts); }

  std::string includes;
  std::string scene;
  FileFacts includesFacts;
  FileFacts sceneFacts;

 private:
  static std::string Named(std::string path) { return path.empty() ? std::string(".") : path; }
};

// Each output directory locked against other runs from before the first output is made
// until the last is in place: two runs at once would mix their outputs, a scene naming
// meshes that another run's includes do not declare. Locked in the order of the
// directories' identities, however their paths are spelt, so that two runs never wait
// for each other's second lock. False, with a warning, when another run holds one.
bool LockOutputDirectories(FileSystem& files, const OutputDirectories& output,
                           const std::string& scenePath, RunObserver& observer,
                           std::vector<std::unique_ptr<DirectoryLock>>& locks) {
  const std::string& includes = output.includes;
  std::vector<std::string> directories{includes};
  if (!output.OneDirectory()) {
    const auto identity = [](const FileFacts& facts) {
      return std::pair(facts.device, facts.inode);
    };
    directories.insert(identity(output.sceneFacts) < identity(output.includesFacts)
                           ? directories.begin()
                           : directories.end(),
                       output.scene);
  }
  for (const std::string& locked : directories) {
    locks.push_back(files.LockDirectory(locked));
    if (locks.back() != nullptr) continue;
    const bool sceneDirectory = locked != includes || directories.size() == 1;
    observer.ShowWarning(sceneDirectory ? "Datei " + scenePath +
                                              " wird gerade von einem anderen Lauf geschrieben"
                                        : "Die Include-Dateien in " + includes +
                                              " werden gerade von einem anderen Lauf geschrieben");
    return false;
  }
  return true;
}

// What runs killed outright left in the output directories and in the temporary
// directory, removed and told in one line.
void RemoveLeftoversOfKilledRuns(FileSystem& files, const OutputDirectories& output,
                                 RunObserver& observer) {
  std::vector<std::string> directories{output.includes};
  if (!output.OneDirectory()) directories.push_back(output.scene);
  const LeftoversRemoved removed = files.RemoveLeftovers(directories);
  std::vector<std::string> parts;
  if (removed.files > 0) {
    parts.push_back(std::to_string(removed.files) +
                    (removed.files == 1 ? " temporäre Datei" : " temporäre Dateien"));
  }
  if (removed.directories > 0) {
    parts.push_back(std::to_string(removed.directories) + (removed.directories == 1
                                                               ? " temporäres Verzeichnis"
                                                               : " temporäre Verzeichnisse"));
  }
  if (parts.empty()) return;
  std::string text = "Entfernt, was abgebrochene Läufe hinterlassen haben: " + parts.front();
  if (parts.size() > 1) text += ", " + parts.back();
  observer.ShowInformation(text);
}

// How the scene's include lines reach the include files. POV-Ray looks for an include
// from its working directory, the scene's when it is started there: a scene elsewhere
// names the way from its directory. POV-Ray 3.7 reads no other than ASCII characters
// there, nor a double quote, and no spelling of that way avoids them (the full path
// holds them too): then the lines name the files alone, as beside the scene, and the
// way is kept to be warned of.
struct IncludeRoute {
  explicit IncludeRoute(const OutputDirectories& output) {
    if (output.OneDirectory()) return;
    std::string route = RouteBetween(output.scene, output.includes);
    if (route == ".") return;
    if (!IsAscii(route) || !FitsInIncludeLine(route)) {
      unreadable = std::move(route);
      return;
    }
    if (route.back() != '/') route += '/';
    directory = std::move(route);
  }

  std::string directory;   // written before each name: "" or "../parts/"
  std::string unreadable;  // the way POV-Ray 3.7 could not follow, if there is one
};

// The includes named in ASCII, shown once for the run: "Gehäuse.inc → Gehaeuse.inc".
void ShowSpeltNames(RunObserver& observer, const std::vector<IncludeName>& spelt) {
  if (spelt.empty()) return;
  constexpr std::size_t kShown = 5;
  std::string text =
      "Include-Dateien umbenannt, da POV-Ray 3.7 nur Namen aus ASCII-Zeichen öffnen kann: ";
  for (std::size_t i = 0; i < spelt.size() && i < kShown; ++i) {
    if (i > 0) text += ", ";
    text += spelt[i].original + " → " + spelt[i].name;
  }
  if (spelt.size() > kShown) text += " und " + std::to_string(spelt.size() - kShown) + " weitere";
  observer.ShowInformation(text);
}

// A scene whose way to the includes POV-Ray cannot read names them alone: it renders
// only from the parts' directory.
void WarnOfUnreadableRoute(RunObserver& observer, const IncludeRoute& route,
                           const std::string& scenePath, const std::string& directory,
                           RunOutcome& outcome) {
  observer.ShowWarning(
      "Szene " + scenePath + ": POV-Ray 3.7 kann den Pfad " + route.unreadable +
      " zu den Include-Dateien nicht öffnen, da er " +
      (IsAscii(route.unreadable) ? "ein Anführungszeichen" : "andere als ASCII-Zeichen") +
      " enthält; die Szene nennt die Dateien daher ohne Verzeichnis und lässt sich nur " +
      "rendern, wenn sie in " + directory + " liegt");
  // Every file converted is one the scene cannot include where it lies.
  outcome.faulty = outcome.converted;
}

// The materials include beside the scene: written when missing, else kept as the user
// may have changed it, which the run tells; false when POV-Ray cannot read what is there.
bool PlaceMaterials(const std::string& path, const RunEnvironment& held, RunObserver& observer) {
  const FileFacts facts = held.files.Inspect(path);
  if (const std::string fault = MaterialsFileFault(path, facts, held.files); !fault.empty()) {
    observer.ShowWarning("Die Materialdatei " + path + " " + fault +
                         ": POV-Ray kann die Materialien der Szene nicht lesen");
    return false;
  }
  if (!facts.Exists()) {
    WriteMaterialsFile(path, held);
  } else {
    observer.ShowInformation("Die Materialdatei " + path +
                             " bleibt, wie sie ist; gelöscht, wird sie beim nächsten Lauf neu "
                             "geschrieben");
  }
  return true;
}

// A material given to a solid that no mesh of the scene is named after.
void WarnOfUnnamedSolids(RunObserver& observer, const SceneOptions& options,
                         const SceneRecord& scene) {
  for (const SolidMaterial& given : options.solidMaterials) {
    if (std::any_of(scene.meshes.begin(), scene.meshes.end(),
                    [&](const SceneMesh& mesh) { return NamesMesh(given, mesh); })) {
      continue;
    }
    observer.ShowWarning("Material " + MaterialNoun(given.material) + " für " + given.solid +
                         ": kein Körper der Szene heißt so");
  }
}

// What the technical views could not do as asked.
void ShowTechnicalNotes(RunObserver& observer, const SceneOptions& options,
                        const SceneRecord& scene) {
  for (const TechnicalNote& note : TechnicalNotes(options, scene)) {
    if (note.warning) {
      observer.ShowWarning(note.text);
    } else {
      observer.ShowInformation(note.text);
    }
  }
}

// Converts the selected files in turn; gives the include names spelt anew in ASCII.
std::vector<IncludeName> ConvertEach(const RunRequest& request,
                                     const std::vector<IncludeName>& includeNames,
                                     InputConversion& conversion, RunObserver& observer) {
  std::vector<IncludeName> spelt;
  for (std::size_t i = 0; i < request.selectedNames.size(); ++i) {
    const IncludeName& include = includeNames[i];
    observer.ShowInputName(request.selectedNames[i]);
    observer.ShowOutputName(include.name);
    if (conversion.Convert(i) && !include.original.empty()) spelt.push_back(include);
  }
  return spelt;
}

// The directory of the pictures' faster copies of the includes, when the run is asked
// for them and writes plain meshes; null without, also when it cannot be made: the
// pictures read the includes then.
std::shared_ptr<PictureIncludes> PictureIncludesFor(const RunSettings& settings) {
  if (!settings.pictureIncludes || settings.output.mesh2) return nullptr;
  try {
    return std::make_shared<PictureIncludes>();
  } catch (const FileError&) {
    return nullptr;
  }
}

// The run itself; every error it meets ends it by an exception, caught by Execute.
void Convert(const RunEnvironment& environment, const RunSettings& settings,
             const RunRequest& request, RunObserver& observer, RunOutcome& outcome) {
  const std::string& directory = request.directory;
  const std::vector<std::string>& selectedNames = request.selectedNames;
  const std::string scenePath = ChosenScenePath(observer, directory, outcome);
  if (scenePath.empty()) return;
  outcome.scenePath = scenePath;

  const RunInputs inputs(environment.files, directory, selectedNames);
  if (inputs.Holds(environment.files.Inspect(scenePath))) {
    observer.ShowWarning("Die Szenendatei " + scenePath + " ist eine der ausgewählten Dateien");
    return;
  }
  const OutputDirectories output(environment.files, directory, scenePath);
  std::vector<std::unique_ptr<DirectoryLock>> locks;
  if (!LockOutputDirectories(environment.files, output, scenePath, observer, locks)) return;
  if (settings.removeLeftovers) RemoveLeftoversOfKilledRuns(environment.files, output, observer);
  const IncludeRoute route(output);

  const std::vector<IncludeName> includeNames = IncludeNamesOf(selectedNames);
  PipelineFiles* const pipeline = environment.pipeline;
  // And the scene and the materials.
  if (pipeline != nullptr) pipeline->ExpectOutputs(selectedNames.size() + 2);
  FilesAhead ahead(environment.files, pipeline, JobsOf(request, inputs, includeNames));
  // Every output is held back until the run is complete: a run that fails changes no file.
  RunTransaction transaction(environment.files, pipeline);
  const RunEnvironment held{transaction, environment.clock};
  SceneFile scene(held, settings.scene, settings.collectExtents, settings.output.colors);
  RunContext run{held, settings.output, observer, scene};
  const bool materials = WrittenAtFinish(settings.scene) && settings.scene.UsesMaterials();
  // A closed solid is cut with cut faces, which POV-Ray makes only of a solid mesh.
  const bool sections =
      WrittenAtFinish(settings.scene) && !settings.scene.technical.sections.empty();
  run.insideVector = (materials && UsesGlass(settings.scene)) || sections;
  CoreWork cores;
  if (pipeline == nullptr) {
    run.textChunking = TextChunking::LineByLine();
    run.binaryChunking = BinaryChunking::FacetByFacet();
  } else {
    run.meshCores.work = &cores;
  }
  const std::string materialsPath = JoinPath(output.scene, kMaterialsFileName);
  std::shared_ptr<TriangleStore> triangles;
  const bool technicalTriangles =
      WrittenAtFinish(settings.scene) && settings.scene.NeedsTriangles();
  if (settings.keepTriangles || technicalTriangles) {
    triangles = std::make_shared<TriangleStore>();
    run.triangles = triangles.get();
  }
  std::shared_ptr<PictureIncludes> copies = PictureIncludesFor(settings);
  if (copies) run.pictureCopies.emplace(PictureCopyTarget{*copies, environment});
  InputConversion conversion(inputs, ahead, transaction, pipeline, run, outcome,
                             materials && output.OneDirectory());

  scene.Create(scenePath, route.directory);
  outcome.convertedFiles.assign(selectedNames.size(), false);
  const std::vector<IncludeName> spelt = ConvertEach(request, includeNames, conversion, observer);
  if (outcome.converted == 0 && !settings.sceneWithoutConvertedFile) {
    observer.ShowInformation("Keine Datei umgewandelt: die Szenendatei " + scenePath +
                             " bleibt, wie sie war");
  } else {
    outcome.materialsUnreadable = materials && !PlaceMaterials(materialsPath, held, observer);
    scene.Finish(triangles);
    transaction.Commit();
    ShowSpeltNames(observer, spelt);
  }
  if (outcome.converted > 0 && !route.unreadable.empty()) {
    WarnOfUnreadableRoute(observer, route, scenePath, directory, outcome);
  }
  outcome.status = RunOutcome::Status::Completed;
  outcome.trianglesWritten = run.counters.Triangles;
  outcome.scene = scene.TakeRecord();
  if (materials && outcome.converted > 0) {
    WarnOfUnnamedSolids(observer, settings.scene, outcome.scene);
  }
  if (outcome.converted > 0) ShowTechnicalNotes(observer, settings.scene, outcome.scene);
  outcome.scene.includeDirectory = directory;
  if (copies && !copies->Empty()) outcome.scene.pictureIncludes = std::move(copies);
  if (settings.keepTriangles) outcome.triangles = std::move(triangles);
}

}  // namespace

RunOutcome ConversionRun::Execute(const std::string& directory,
                                  const std::vector<std::string>& selectedNames,
                                  RunObserver& observer) {
  RunOutcome outcome;
  // Nothing escapes: a front end gets a message and the outcome. The outputs held so
  // far are gone with the run's transaction by the time the message is shown.
  try {
    Convert(environment_, settings_, {directory, selectedNames}, observer, outcome);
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
