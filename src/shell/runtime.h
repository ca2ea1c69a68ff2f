#pragma once
// Threads of the host.
//   main thread: runs main_context(); window operations and the commands
//                marked "main thread" run here, one at a time.
//   pool:        asynchronous commands, the backup task, network calls.
// Other threads never wait on the main thread while holding a lock.
#include <cstddef>
#include <functional>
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

 private:
  boost::asio::io_context main_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> main_guard_;
  boost::asio::thread_pool pool_;
  std::thread::id main_thread_;
};

}  // namespace quarn::shell
