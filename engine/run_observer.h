#pragma once
// The window side of a conversion run: what a run asks and shows while it works.
// The main window implements it; so does the headless converter.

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
  virtual void ShowInputName(const std::string& name) = 0;
  virtual void ShowOutputName(const std::string& name) = 0;

  // Lines read, triangles written and progress count so far in the run. Called for
  // every input line, so implementations must cost next to nothing.
  virtual void ShowRowCount(std::int64_t rows) = 0;
  virtual void ShowTriangleCount(std::int64_t triangles) = 0;
  virtual void ShowProgress(std::int64_t bytes) = 0;

  // Make what was shown so far visible, taking no input. Called after every line.
  virtual void Refresh() = 0;

  // Modal messages; they return when the user has closed them.
  virtual void ShowInformation(const std::string& text) = 0;
  virtual void ShowWarning(const std::string& text) = 0;
};

}  // namespace tesslar
