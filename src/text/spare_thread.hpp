// Work for a thread of its own when the system gives one: a system that gives no more threads
// (a limit on processes, say) throws on the thread's start, and the work is then done on the
// calling thread before this returns.
#pragma once

#include <cstddef>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace text {

// The thread that does `work`, which the returned thread joins when it goes; or, without a
// thread to spare, an empty one after `work` has been done here.
template <class Work>
std::jthread on_spare_thread(Work work) {
  // Held here too, so that a start that fails leaves the work to be done.
  const auto held = std::make_shared<Work>(std::move(work));
  try {
    return std::jthread([held] { (*held)(); });
  } catch (const std::system_error&) {
  }
  (*held)();
  return std::jthread();
}

// Runs part(k) for each k below `parts`, part 0 on this thread and the others on threads of
// their own where the system gives them; returns when all are done.
template <class Part>
void run_parts(size_t parts, const Part& part) {
  if (parts == 0) return;
  std::vector<std::jthread> threads;
  threads.reserve(parts - 1);
  for (size_t k = 1; k < parts; ++k) threads.push_back(on_spare_thread([&part, k] { part(k); }));
  part(0);
}

}  // namespace text
