#include "shell/runtime.h"

#include <memory>

#include <boost/asio/post.hpp>

namespace quarn::shell {

Runtime::Runtime(std::size_t pool_threads)
    : main_guard_(boost::asio::make_work_guard(main_)),
      pool_(pool_threads),
      main_thread_(std::this_thread::get_id()) {}

Runtime::~Runtime() {
  stop();
  // Waiting asynchronous work is dropped; handlers already running finish.
  pool_.stop();
  if (end_process_) {
    std::unique_lock lock(busy_mutex_);
    if (!idle_.wait_for(lock, exit_grace_, [this] { return busy_ == 0; })) {
      lock.unlock();
      end_process_();
    }
  }
  pool_.join();
}

void Runtime::on_work_outlives_exit(std::chrono::milliseconds grace, std::function<void()> end_process) {
  exit_grace_ = grace;
  end_process_ = std::move(end_process);
}

void Runtime::post_main(std::function<void()> work) { boost::asio::post(main_, std::move(work)); }

void Runtime::spawn(std::function<void()> work) {
  {
    std::lock_guard lock(busy_mutex_);
    ++busy_;
  }
  // The count drops when the job's handler goes, whether it ran or was
  // dropped with the pool.
  std::shared_ptr<void> done(nullptr, [this](void*) {
    std::lock_guard lock(busy_mutex_);
    if (--busy_ == 0) idle_.notify_all();
  });
  boost::asio::post(pool_, [work = std::move(work), done = std::move(done)] { work(); });
}

void Runtime::run_main_loop() {
  main_thread_ = std::this_thread::get_id();
  main_.run();
}

void Runtime::stop() {
  main_guard_.reset();
  main_.stop();
}

}  // namespace quarn::shell
