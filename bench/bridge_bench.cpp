// Bridge round-trip benchmark: a command call and a one-row SQL select made
// through the real bridge (WebSocket on loopback), beside the same select on a
// direct in-process SQLite connection, and a 1 KB against a 64 KB SQL answer
// (a large answer must not wait on the network stack). Prints p50/p99 and the ratios.
//
//   build/quarn_bench [calls]        (default 10000)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "db/migrations.h"
#include "shell/asset_pack.h"
#include "shell/bridge/bridge_server.h"
#include "shell/event_hub.h"
#include "shell/runtime.h"
#include "shell/shell.h"
#include "shell/sql/sql_plugin.h"
#include "shell/window_registry.h"
#include "util/allocator_tuning.h"

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;
using quarn::shell::Json;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
  double p50_us, p99_us;
};

Figures percentiles(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
  return {at(0.50), at(0.99)};
}

class Client {
 public:
  Client(std::uint16_t port, const std::string& secret) : ws_(io_) {
    tcp::resolver resolver(io_);
    boost::asio::connect(beast::get_lowest_layer(ws_), resolver.resolve("127.0.0.1", std::to_string(port)));
    const std::string origin = "http://localhost:" + std::to_string(port);
    ws_.set_option(websocket::stream_base::decorator(
        [origin](websocket::request_type& req) { req.set(beast::http::field::origin, origin); }));
    ws_.handshake("localhost:" + std::to_string(port), "/ipc");
    ws_.write(boost::asio::buffer(Json{{"type", "hello"}, {"secret", secret}}.dump()));
    read();  // welcome
  }
  Json call(const std::string& cmd, const Json& args) {
    send(cmd, args);
    for (;;) {
      if (auto value = answer(read())) return *value;
    }
  }
  void send(const std::string& cmd, const Json& args) {
    ws_.write(boost::asio::buffer(Json{{"type", "invoke"}, {"id", ++id_}, {"cmd", cmd}, {"args", args}}.dump()));
  }
  // The next message as it arrived, not parsed.
  std::string read_raw() {
    buffer_.clear();  // one buffer for the connection, as a browser keeps
    ws_.read(buffer_);
    return beast::buffers_to_string(buffer_.data());
  }
  // The value of the answer to the last call, or nothing when the frame is another.
  std::optional<Json> answer(const Json& frame) const {
    if (frame.value("type", "") != "result" || frame.value("id", 0) != id_) return std::nullopt;
    if (!frame.value("ok", false)) throw std::runtime_error(frame.value("error", "failed"));
    return frame["value"];
  }

 private:
  Json read() { return Json::parse(read_raw()); }
  boost::asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  int id_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  quarn::util::tune_allocator();  // as the host does
  const int calls = argc > 1 ? std::atoi(argv[1]) : 10000;
  const fs::path dir = fs::temp_directory_path() / ("quarn-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string url = "sqlite:" + (dir / "quarn.db").string();

  quarn::shell::Runtime runtime(4);
  std::thread main_loop([&] { runtime.run_main_loop(); });
  quarn::shell::EventHub events;
  quarn::shell::WindowRegistry windows;
  quarn::shell::Permissions permissions;
  for (const char* c : {"db_uri", "plugin:sql|load", "plugin:sql|select"}) permissions.grant("main", c);
  quarn::shell::Shell shell(permissions);
  {
    std::map<std::string, std::vector<quarn::db::Migration>> by_url;
    by_url.emplace(url, quarn::db::database_migrations());
    shell.add_plugin(std::make_unique<quarn::shell::sql::SqlPlugin>(std::move(by_url)));
  }
  // The same path a main-thread command takes: posted to the main loop, answered from there.
  shell.set_command_handler([&](std::string_view name, const Json&, const quarn::shell::Caller&,
                                quarn::shell::Responder& respond) {
    if (name != "db_uri") return false;
    runtime.post_main([respond, url] { respond(quarn::shell::Outcome::success(url)); });
    return true;
  });

  boost::asio::io_context bridge_io;
  quarn::shell::AssetPack assets;
  quarn::shell::bridge::BridgeOptions options;
  options.port = 0;
  options.media_scope = dir / "media";
  quarn::shell::bridge::BridgeServer bridge(
      bridge_io, options, assets, windows, events,
      [&](const quarn::shell::Caller& caller, std::string command, Json args, quarn::shell::Responder respond) {
        shell.invoke(caller, command, args, std::move(respond));
      });
  const auto port = bridge.start();
  auto guard = boost::asio::make_work_guard(bridge_io);
  std::vector<std::thread> bridge_threads;
  for (int i = 0; i < 2; ++i) bridge_threads.emplace_back([&] { bridge_io.run(); });

  Client client(port, windows.mint_secret("main"));
  client.call("plugin:sql|load", {{"db", url}});
  const std::string query = "SELECT value FROM meta WHERE key = $1";

  auto time_calls = [&](auto&& one, int count = 0) {
    if (count == 0) count = calls;
    std::vector<double> samples;
    samples.reserve(count);
    for (int i = 0; i < count; ++i) {
      auto t0 = Clock::now();
      one();
      samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return percentiles(std::move(samples));
  };

  auto command = time_calls([&] { client.call("db_uri", Json::object()); });
  auto select = time_calls([&] {
    client.call("plugin:sql|select", {{"db", url}, {"query", query}, {"values", {"schema_version"}}});
  });

  // Answers of about 1 KB and 64 KB of text: the same statement, so the
  // difference is the size on its way through the bridge. The clock stops when
  // the answer's last byte is in; this client's own (slow) JSON parser reads it
  // afterwards, as a browser's JSON.parse is no part of the bridge.
  const std::string sized = "SELECT hex(randomblob($1)) AS v";
  auto answer_of = [&](int blob_bytes) {
    std::vector<double> samples;
    samples.reserve(calls);
    for (int i = 0; i < calls; ++i) {
      auto t0 = Clock::now();
      client.send("plugin:sql|select", {{"db", url}, {"query", sized}, {"values", {blob_bytes}}});
      std::string raw = client.read_raw();
      samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      auto value = client.answer(Json::parse(raw));
      if (!value || value->at(0).at("v").get_ref<const std::string&>().size() != 2u * blob_bytes) {
        throw std::runtime_error("the sized answer did not come back whole");
      }
    }
    return percentiles(std::move(samples));
  };
  auto small_answer = answer_of(512);
  auto large_answer = answer_of(32 * 1024);

  // A statement that carries about 1 MB of text in, as the Bible index build sends its
  // book files: the cost is the way in, not the answer.
  const std::string megabyte(1u << 20, 'x');
  auto large_argument = time_calls([&] {
    client.call("plugin:sql|select", {{"db", url}, {"query", "SELECT length($1) AS n"}, {"values", {megabyte}}});
  }, calls / 20 + 1);

  sqlite3* raw = nullptr;
  sqlite3_open((dir / "quarn.db").c_str(), &raw);
  sqlite3_stmt* stmt = nullptr;
  auto direct = time_calls([&] {
    sqlite3_prepare_v2(raw, query.c_str(), -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, "$1"), "schema_version", -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
  });
  sqlite3_close(raw);

  std::printf("calls per series: %d\n", calls);
  std::printf("%-34s p50 %9.1f us   p99 %9.1f us\n", "command round trip (db_uri)", command.p50_us, command.p99_us);
  std::printf("%-34s p50 %9.1f us   p99 %9.1f us\n", "plugin:sql|select, one row", select.p50_us, select.p99_us);
  std::printf("%-34s p50 %9.1f us   p99 %9.1f us\n", "same select, direct in-process", direct.p50_us, direct.p99_us);
  std::printf("ratio bridge select / direct: p50 %.1fx  p99 %.1fx\n", select.p50_us / direct.p50_us,
              select.p99_us / direct.p99_us);
  std::printf("%-34s p50 %9.1f us   p99 %9.1f us\n", "plugin:sql|select, 1 KB answer", small_answer.p50_us,
              small_answer.p99_us);
  std::printf("%-34s p50 %9.1f us   p99 %9.1f us\n", "plugin:sql|select, 64 KB answer", large_answer.p50_us,
              large_answer.p99_us);
  std::printf("ratio 64 KB / 1 KB answer: p50 %.1fx  p99 %.1fx\n", large_answer.p50_us / small_answer.p50_us,
              large_answer.p99_us / small_answer.p99_us);

  std::printf("%-34s p50 %9.1f us   p99 %9.1f us\n", "plugin:sql|select, 1 MB argument", large_argument.p50_us,
              large_argument.p99_us);

  bridge.stop();
  guard.reset();
  bridge_io.stop();
  for (auto& t : bridge_threads) t.join();
  runtime.stop();
  main_loop.join();
  fs::remove_all(dir);
  return 0;
}
