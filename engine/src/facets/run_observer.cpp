// The observer's hooks do nothing unless a front end overrides them.
#include "tesslar/run_observer.h"

namespace tesslar {

void RunObserver::ShowInputName(const std::string&) {}
void RunObserver::ShowOutputName(const std::string&) {}
bool RunObserver::WantsProgress() const { return true; }
void RunObserver::ShowRowCount(std::int64_t) {}
void RunObserver::ShowTriangleCount(std::int64_t) {}
void RunObserver::ShowProgress(std::int64_t) {}
void RunObserver::Refresh() {}
void RunObserver::ShowInformation(const std::string&) {}
void RunObserver::ShowWarning(const std::string&) {}
void RunObserver::ShowFaults(const std::string& text) { ShowWarning(text); }

}  // namespace tesslar
