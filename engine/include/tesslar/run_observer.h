#pragma once
// The window side of a conversion run: what a run asks and shows while it works.
// The main window implements it; so does the headless converter. Only the question
// must be answered: every display call does nothing unless overridden. (The empty
// bodies live in the engine's library: seen here, the compiler would test for them
// before every call of the line loop.)

#include <cstdint>
#include <string>

namespace tesslar {

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // The chosen full scene path, or an empty text when the user cancels.
  virtual std::string AskScenePath(const std::string& startDirectory, const std::string& nameText,
                                   const std::string& filter) = 0;

  // The STL file and the include file in work, names without directory.
  virtual void ShowInputName(const std::string& name);
  virtual void ShowOutputName(const std::string& name);

  // Lines read, triangles written and progress count so far in the run. Called for
  // every input line, so implementations must cost next to nothing.
  virtual void ShowRowCount(std::int64_t rows);
  virtual void ShowTriangleCount(std::int64_t triangles);
  virtual void ShowProgress(std::int64_t bytes);

  // Make what was shown so far visible, taking no input. Called after every line.
  virtual void Refresh();

  // Modal messages; they return when the user has closed them.
  virtual void ShowInformation(const std::string& text);
  virtual void ShowWarning(const std::string& text);
};

}  // namespace tesslar
