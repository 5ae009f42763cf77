#pragma once
// Work on the items of a list that may be shared among several cores, as code outside
// the pipeline asks for it: the pipeline's implementation (pipeline/core_work) runs the
// items on its threads. Code handed none takes its sequential way itself.

#include <cstddef>
#include <functional>

namespace tesslar {

class ItemWork {
 public:
  virtual ~ItemWork() = default;
  // Calls work(i) for every i below count, in any order and on any thread, and returns
  // when all are through; throws the first exception one of them threw.
  virtual void ForEach(std::size_t count, const std::function<void(std::size_t)>& work) = 0;
  // The same, while the caller's thread first does meanwhile (which touches nothing the
  // items touch); what meanwhile throws is thrown once the items are through.
  virtual void ForEachBeside(std::size_t count, const std::function<void(std::size_t)>& work,
                             const std::function<void()>& meanwhile) = 0;
};

}  // namespace tesslar
