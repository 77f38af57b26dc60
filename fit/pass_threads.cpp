// The pool starts its threads on first use and keeps them, waiting, for the next pass; the
// calling thread takes tasks too.  Tasks are handed out one at a time from a shared counter.  A
// floating-point fault on a pool thread ends the program as one outside any guard does.
#include "fit/pass_threads.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace pelmar {
namespace {

thread_local int worker_id = 0;
thread_local bool running_tasks = false;   // the calling thread of a pass, inside it

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
    }
    wake_.notify_all();
    threads_.clear();   // joins
  }

  void run(int count, int threads, const std::function<void(int)>& task) {
    const int helpers = std::min(threads, count) - 1;
    std::unique_lock<std::mutex> busy;
    if (worker_id == 0 && !running_tasks && helpers >= 1) busy = std::unique_lock(busy_, std::try_to_lock);
    if (!busy.owns_lock()) {
      for (int i = 1; i <= count; ++i) task(i);
      return;
    }
    running_tasks = true;
    int started = 0;
    {
      std::lock_guard lock(m_);
      try {
        while (static_cast<int>(threads_.size()) < helpers) {
          const int id = static_cast<int>(threads_.size()) + 1;
          threads_.emplace_back([this, id] { work(id); });
        }
      } catch (const std::system_error&) {
        // Fewer threads than asked: the pass runs on those there are.
      }
      started = std::min(helpers, static_cast<int>(threads_.size()));
      task_ = &task;
      traps_ = fegetexcept();
      count_ = count;
      next_.store(1);
      helpers_ = started;
      running_ = started;
      ++generation_;
    }
    wake_.notify_all();
    drain();
    std::unique_lock lock(m_);
    done_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
    running_tasks = false;
  }

 private:
  void drain() {
    for (;;) {
      const int i = next_.fetch_add(1);
      if (i > count_) return;
      (*task_)(i);
    }
  }

  void work(int id) {
    worker_id = id;
    std::uint64_t seen = 0;
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      if (id > helpers_) continue;
      const int traps = traps_;
      lock.unlock();
      // The pool threads run with the floating-point traps of the calling thread.
      if (traps != fegetexcept()) {
        std::feclearexcept(FE_ALL_EXCEPT);
        fedisableexcept(FE_ALL_EXCEPT);
        feenableexcept(traps);
      }
      drain();
      lock.lock();
      if (--running_ == 0) done_.notify_one();
    }
  }

  std::mutex busy_;   // one pass at a time
  std::mutex m_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::jthread> threads_;
  bool stopping_ = false;
  std::uint64_t generation_ = 0;
  int helpers_ = 0;   // pool threads that take part in the current pass
  int running_ = 0;   // of them, those that have not finished it
  const std::function<void(int)>* task_ = nullptr;
  int traps_ = 0;     // floating-point exceptions that trap on the calling thread
  int count_ = 0;
  std::atomic<int> next_{1};
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

int pass_thread_count() {
  int threads = 0;
  if (const char* text = std::getenv("PELMAR_THREADS")) {
    const std::string_view s(text);
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error == std::errc() && end == s.data() + s.size() && value >= 1) threads = value;
  }
  // The machine's count is asked once: the C library reads it from a file each time, and a pass
  // asks for it several times per approximation.
  static const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  if (threads == 0) threads = hardware;
  return std::clamp(threads, 1, kMaxPassThreads);
}

void run_tasks(int count, int threads, const std::function<void(int index)>& task) {
  if (count < 1) return;
  pool().run(count, std::min(threads, kMaxPassThreads), task);
}

int pass_worker() { return worker_id; }

}  // namespace pelmar
