#pragma once
// One thread that runs jobs in the order they were posted. Each loaded
// database gets one, so its connection is only ever used from that thread.
//
// mutex_ guards queue_ and stopping_.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quarn::shell::sql {

class Worker {
 public:
  Worker();
  // Runs every job still queued, then joins: each job carries a responder
  // that must be answered.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void post(std::function<void()> job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace quarn::shell::sql
