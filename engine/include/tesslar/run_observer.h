#pragma once
// The window side of a conversion run: what a run asks and shows while it works.
// The main window implements it; so does the headless converter. Only the question
// must be answered: every display call does nothing unless overridden.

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

  // Whether the run should report its counts at all (the four calls below); asked once
  // per input file. A front end that shows nothing of them (a quiet console) says no,
  // and the run then calls nothing while it reads.
  virtual bool WantsProgress() const;

  // Lines read, triangles written and progress count so far in the run. Called
  // together, once per block of input read (see ProgressReport) and at the end of each
  // file, with Refresh last.
  virtual void ShowRowCount(std::int64_t rows);
  virtual void ShowTriangleCount(std::int64_t triangles);
  virtual void ShowProgress(std::int64_t bytes);

  // Make what was shown so far visible, taking no input.
  virtual void Refresh();

  // Modal messages; they return when the user has closed them.
  virtual void ShowInformation(const std::string& text);
  virtual void ShowWarning(const std::string& text);
  // A warning of several lines, the faults of an input: its first line names the file,
  // each further one a fault. Every other message is one line. A warning unless
  // overridden.
  virtual void ShowFaults(const std::string& text);
};

}  // namespace tesslar
