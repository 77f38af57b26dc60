// The small pool of threads on which the passes over the spectra of a series run side by side.
// A task computes one spectrum, or one share of a sum whose every element keeps its own order of
// additions, exactly as a loop on one thread would: the results do not depend on the number of
// threads, nor on which thread runs which task.
#pragma once

#include <functional>

namespace pelmar {

// Most threads a pass uses, the calling one included.
inline constexpr int kMaxPassThreads = 64;

// Threads a pass may use: the value of the environment variable PELMAR_THREADS when it is a whole
// number from 1 on (1: everything on the calling thread), otherwise the machine's hardware
// threads; at most kMaxPassThreads.
int pass_thread_count();

// Runs task(index) for index = 1..count on up to `threads` threads, the calling one among them,
// and returns when every task has ended.  With threads <= 1, a single task, or a call from inside
// a task or while another thread runs tasks, the tasks run in order on the calling thread.
void run_tasks(int count, int threads, const std::function<void(int index)>& task);

// The thread running the current code: 0 for any thread outside the pool, 1..kMaxPassThreads - 1
// for the pool's threads.
int pass_worker();

}  // namespace pelmar
