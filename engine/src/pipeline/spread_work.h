#pragma once
// Work on the items of a list spread over a few threads beside the caller's, which
// works too: each thread takes the next item not yet taken. The threads take no
// signals (SignalBlock); where none can be started, the caller does it all.

#include <cstddef>
#include <functional>

namespace tesslar {

// Calls work(i) for every i below count, on up to threads threads in all; once one
// throws, the items not yet taken are left, and the first exception is thrown here
// after every thread is through.
void SpreadWork(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace tesslar
