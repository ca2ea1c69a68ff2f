#include "shell/runtime.h"

#include <boost/asio/post.hpp>

namespace quarn::shell {

Runtime::Runtime(std::size_t pool_threads)
    : main_guard_(boost::asio::make_work_guard(main_)),
      pool_(pool_threads),
      main_thread_(std::this_thread::get_id()) {}

Runtime::~Runtime() {
  stop();
  pool_.join();
}

void Runtime::post_main(std::function<void()> work) { boost::asio::post(main_, std::move(work)); }

void Runtime::spawn(std::function<void()> work) { boost::asio::post(pool_, std::move(work)); }

void Runtime::run_main_loop() {
  main_thread_ = std::this_thread::get_id();
  main_.run();
}

void Runtime::stop() {
  main_guard_.reset();
  main_.stop();
}

}  // namespace quarn::shell
