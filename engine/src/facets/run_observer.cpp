// The observer's hooks do nothing unless a front end overrides them. Out of line: with
// the empty bodies in sight the compiler guards every call in the line loop with a test
// for them, which costs the conversion some 4 % more instructions.
#include "tesslar/run_observer.h"

namespace tesslar {

void RunObserver::ShowInputName(const std::string&) {}
void RunObserver::ShowOutputName(const std::string&) {}
void RunObserver::ShowRowCount(std::int64_t) {}
void RunObserver::ShowTriangleCount(std::int64_t) {}
void RunObserver::ShowProgress(std::int64_t) {}
void RunObserver::Refresh() {}
void RunObserver::ShowInformation(const std::string&) {}
void RunObserver::ShowWarning(const std::string&) {}

}  // namespace tesslar
