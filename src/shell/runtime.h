#pragma once
// Threads of the host.
//   main thread: runs main_context(); window operations and the commands
//                marked "main thread" run here, one at a time.
//   pool:        asynchronous commands, the backup task, network calls.
// Other threads never wait on the main thread while holding a lock.
//
// Lock: busy_mutex_ guards busy_ (jobs handed to spawn() still running); the
// jobs' wrappers and the destructor take it, nothing else is locked under it.
//
// Ending: the destructor abandons the pool's waiting asynchronous work (open
// phone connections, timers), gives the jobs already running a short grace,
// and when one still runs after it (a backup or an import of a large file),
// hands over to the exit handler instead of waiting: closing the program must
// not wait for them. Such a job leaves only scratch files, which the next
// start removes, as it does after a kill.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

namespace quarn::shell {

class Runtime {
 public:
  explicit Runtime(std::size_t pool_threads = 4);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  boost::asio::io_context& main_context() { return main_; }
  boost::asio::thread_pool& pool() { return pool_; }

  void post_main(std::function<void()> work);
  void spawn(std::function<void()> work);
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

  // Runs the main loop on the calling thread until stop().
  void run_main_loop();
  void stop();

  // Called by the destructor, instead of waiting, when a job of spawn() still
  // runs after `grace`; it must end the process and not return.
  void on_work_outlives_exit(std::chrono::milliseconds grace, std::function<void()> end_process);

 private:
  // Declared before the pool: the jobs the pool drops at its destruction
  // still count themselves out.
  std::mutex busy_mutex_;
  std::condition_variable idle_;
  std::size_t busy_ = 0;
  std::chrono::milliseconds exit_grace_{0};
  std::function<void()> end_process_;
  boost::asio::io_context main_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> main_guard_;
  boost::asio::thread_pool pool_;
  std::thread::id main_thread_;
};

}  // namespace quarn::shell
