// The IPC WebSocket with a real Beast client: who may connect, the hello
// that binds a connection to its window, calls and their answers, byte
// frames, and the limits that protect the host from a misbehaving page.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include "shell/arguments.h"
#include "shell/bridge/bridge_fixture.h"
#include "support/socket_probe.h"

namespace quarn::shell::bridge::test {
namespace {

Json invoke_frame(int id, std::string cmd, Json args = Json::object()) {
  return {{"type", "invoke"}, {"id", id}, {"cmd", std::move(cmd)}, {"args", std::move(args)}};
}

// A client that has shown the secret of `label` and been welcomed.
std::unique_ptr<WsClient> welcomed(BridgeFixture& bridge, const std::string& label) {
  auto client = std::make_unique<WsClient>();
  EXPECT_EQ(client->connect(bridge.port()), 101u);
  client->hello(bridge.windows().mint_secret(label));
  auto welcome = client->next_of_type("welcome");
  EXPECT_TRUE(welcome.has_value()) << label << " was not welcomed";
  return client;
}

void expect_closed_with(WsClient& client, unsigned code, const std::string& what) {
  auto in = client.next(3000ms);
  ASSERT_TRUE(in.has_value()) << what << ": connection left open";
  EXPECT_FALSE(in->ok) << what << ": got a message: " << in->data;
  EXPECT_EQ(in->close_code, code) << what;
}

TEST(BridgeIpc, UpgradeNeedsOurOriginHostAndPath) {
  BridgeFixture bridge;
  auto port = std::to_string(bridge.port());
  struct Case {
    const char* what;
    std::optional<std::string> origin, host;
    std::string target;
    unsigned status;
  } cases[] = {
      {"foreign origin", "http://evil.example", std::nullopt, "/ipc", 403},
      {"no origin", "", std::nullopt, "/ipc", 403},
      {"our host on another port", "http://localhost:1", std::nullopt, "/ipc", 403},
      {"https spelling", "https://localhost:" + port, std::nullopt, "/ipc", 403},
      {"opaque origin", "null", std::nullopt, "/ipc", 403},
      {"foreign host", std::nullopt, "evil.example:" + port, "/ipc", 403},
      {"no host", std::nullopt, "", "/ipc", 403},
      {"other path", std::nullopt, std::nullopt, "/socket", 404},
      {"127.0.0.1 origin", "http://127.0.0.1:" + port, std::nullopt, "/ipc", 101},
      {"localhost origin", std::nullopt, std::nullopt, "/ipc", 101},
  };
  for (const auto& c : cases) {
    WsClient client;
    EXPECT_EQ(client.connect(bridge.port(), c.origin, c.host, c.target), c.status) << c.what;
  }
  EXPECT_EQ(bridge.call_count(), 0u);
}

TEST(BridgeIpc, ConnectionWithoutAValidHelloGetsNothingAndIsClosed) {
  BridgeFixture bridge([](BridgeOptions& o) { o.hello_timeout_ms = 300; });
  auto secret = bridge.windows().mint_secret("main");
  auto invoke = invoke_frame(1, "db_uri").dump();
  struct Case {
    const char* what;
    std::function<void(WsClient&)> send;
    unsigned close_code = 1008;
  } cases[] = {
      {"silence", [](WsClient&) {}},
      {"wrong secret",
       [&](WsClient& c) {
         std::string wrong = secret;
         wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
         c.hello(wrong);
         c.send_text(invoke);
       }},
      {"hello without secret",
       [&](WsClient& c) {
         c.send_text(R"({"type":"hello"})");
         c.send_text(invoke);
       }},
      {"secret of a revoked window",
       [&](WsClient& c) {
         auto old = bridge.windows().mint_secret("output");
         bridge.windows().revoke("output");
         c.hello(old);
         c.send_text(invoke);
       }},
      {"invoke first",
       [&](WsClient& c) {
         c.send_text(invoke);
         c.hello(secret);
       }},
      {"binary first",
       [&](WsClient& c) {
         auto header = invoke_frame(2, "db_uri");
         header["binaryKey"] = "data";
         c.send_binary(binary_frame(header, {1, 2, 3}));
       }},
      {"oversized hello",
       [&](WsClient& c) {
         c.send_text(Json{{"type", "hello"}, {"secret", secret}, {"pad", std::string(8000, 'x')}}.dump());
       },
       1009},
      {"not JSON", [&](WsClient& c) { c.send_text("hello?"); }},
  };
  for (const auto& c : cases) {
    WsClient client;
    ASSERT_EQ(client.connect(bridge.port()), 101u) << c.what;
    c.send(client);
    expect_closed_with(client, c.close_code, c.what);
  }
  EXPECT_EQ(bridge.call_count(), 0u);
}

TEST(BridgeIpc, ValidHelloIsWelcomedAndCallsRoundTrip) {
  BridgeFixture bridge;
  WsClient client;
  ASSERT_EQ(client.connect(bridge.port()), 101u);
  client.hello(bridge.windows().mint_secret("output"));
  auto welcome = client.next();
  ASSERT_TRUE(welcome && welcome->ok && welcome->text);
  EXPECT_EQ(welcome->json(), (Json{{"type", "welcome"}, {"label", "output"}, {"version", "1.0.5"}}));

  client.send_text(invoke_frame(41, "db_uri", {{"flag", true}}).dump());
  auto result = client.next_of_type("result");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (Json{{"type", "result"}, {"id", 41}, {"ok", true},
                           {"value", {{"command", "db_uri"}, {"label", "output"}}}}));
  auto calls = bridge.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caller.window_label, "output");
  EXPECT_NE(calls[0].caller.connection_id, 0u);
  EXPECT_EQ(calls[0].command, "db_uri");
  EXPECT_EQ(calls[0].args, (Json{{"flag", true}}));

  // Failures come back as plain text; a string id is echoed as it came.
  bridge.answer_calls_with([](const RecordedCall&, Responder respond) {
    respond(Outcome::failure("command db_uri not found"));
  });
  client.send_text(R"({"type":"invoke","id":"call-2","cmd":"DB_URI"})");
  result = client.next_of_type("result");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (Json{{"type", "result"}, {"id", "call-2"}, {"ok", false},
                           {"error", "command db_uri not found"}}));
  EXPECT_EQ(bridge.calls().back().args, Json::object());  // no args means an empty object
}

TEST(BridgeIpc, MalformedFramesAreAnsweredWhenTheyHaveAnIdAndNeverRun) {
  BridgeFixture bridge;
  auto client = welcomed(bridge, "main");
  struct Case {
    std::string frame;
    std::optional<int> answered_id;  // nullopt: silently ignored
    const char* error_part;
  } cases[] = {
      {"not json at all", std::nullopt, ""},
      {"[1,2,3]", std::nullopt, ""},
      {R"({"type":"invoke","cmd":"db_uri"})", std::nullopt, ""},
      {R"({"type":"invoke","id":{"x":1},"cmd":"db_uri"})", std::nullopt, ""},
      {R"({"type":"invoke","id":7})", 7, "no command name"},
      {R"({"type":"invoke","id":8,"cmd":""})", 8, "no command name"},
      {R"({"type":"invoke","id":9,"cmd":42})", 9, "no command name"},
      {R"({"type":"invoke","id":10,"cmd":"db_uri","args":[1]})", 10, "must be an object"},
      {R"({"type":"shout","id":11})", 11, "unknown frame type"},
      {std::string(100000, '[') + std::string(100000, ']'), std::nullopt, ""},
      {R"({"type":"invoke","id":12,"cmd":"x","args":)" + std::string(300, '[') +
           std::string(300, ']') + "}",
       std::nullopt, ""},
  };
  for (const auto& c : cases) {
    client->send_text(c.frame);
    // A valid call after each one proves the connection survived and that
    // the bad frame produced nothing before it.
    client->send_text(invoke_frame(1000, "probe").dump());
    auto first = client->next_of_type("result");
    ASSERT_TRUE(first) << c.frame.substr(0, 60);
    if (c.answered_id) {
      EXPECT_EQ((*first)["id"], *c.answered_id);
      EXPECT_EQ((*first)["ok"], false);
      EXPECT_NE((*first)["error"].get<std::string>().find(c.error_part), std::string::npos);
      first = client->next_of_type("result");
      ASSERT_TRUE(first);
    }
    EXPECT_EQ((*first)["id"], 1000) << c.frame.substr(0, 60);
  }
  for (const auto& call : bridge.calls()) EXPECT_EQ(call.command, "probe");
}

TEST(BridgeIpc, BinaryFrameBytesArriveAsJsonBinaryArgument) {
  BridgeFixture bridge;
  auto client = welcomed(bridge, "main");
  std::vector<std::uint8_t> bytes(700000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  bytes[0] = 0;  // NUL and 0xFF survive: nothing reads them as text
  bytes[1] = 0xff;
  auto header = invoke_frame(5, "import_quarn_backup_bytes", {{"name", "library.zip"}});
  header["binaryKey"] = "data";
  client->send_binary(binary_frame(header, bytes));
  auto result = client->next_of_type("result");
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["id"], 5);
  EXPECT_EQ((*result)["ok"], true);

  auto calls = bridge.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].command, "import_quarn_backup_bytes");
  EXPECT_EQ(calls[0].args["name"], "library.zip");
  ASSERT_TRUE(calls[0].args["data"].is_binary());
  EXPECT_EQ(require_bytes(calls[0].args, "data", "import_quarn_backup_bytes"), bytes);
  EXPECT_FALSE(calls[0].args.contains("binaryKey"));

  // An empty byte tail is an empty value, not a missing one.
  client->send_binary(binary_frame(header, {}));
  ASSERT_TRUE(client->next_of_type("result"));
  EXPECT_TRUE(bridge.calls().back().args["data"].get_binary().empty());
}

TEST(BridgeIpc, BrokenBinaryFramesAreAnsweredOrIgnored) {
  BridgeFixture bridge;
  auto client = welcomed(bridge, "main");
  auto no_key = binary_frame(invoke_frame(6, "x"), {1, 2});
  auto too_long = binary_frame(invoke_frame(7, "x"), {});
  too_long[3] += 10;  // the header claims more bytes than the frame holds
  client->send_binary({0, 0});
  client->send_binary(too_long);
  client->send_binary(no_key);
  auto result = client->next_of_type("result");
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["id"], 6);
  EXPECT_EQ((*result)["error"], "binary frame names no binaryKey");
  EXPECT_EQ(bridge.call_count(), 0u);
}

TEST(BridgeIpc, FrameLimitsDependOnTheFrameKind) {
  BridgeFixture bridge([](BridgeOptions& o) {
    o.max_text_frame_bytes = 4000;
    o.max_binary_frame_bytes = 400000;
  });
  auto client = welcomed(bridge, "main");
  auto header = invoke_frame(1, "x");
  header["binaryKey"] = "data";
  client->send_binary(binary_frame(header, std::vector<std::uint8_t>(300000, 9)));
  ASSERT_TRUE(client->next_of_type("result"));

  client->send_text(invoke_frame(2, "x", {{"text", std::string(5000, 'a')}}).dump());
  expect_closed_with(*client, 1009, "text frame over its limit");

  // A frame far over the limit is still being written when the server
  // refuses it: the close frame must reach the sender all the same, not a
  // reset for the bytes it had not read yet.
  struct Case {
    const char* what;
    bool text;
    std::size_t bytes;
  } cases[] = {
      {"binary frame over its limit", false, 500000},
      {"binary frame far over its limit", false, 8'000'000},
      {"text frame far over both limits", true, 8'000'000},
  };
  for (const auto& c : cases) {
    auto next = welcomed(bridge, "main");
    if (c.text) next->send_text(invoke_frame(3, "x", {{"text", std::string(c.bytes, 'a')}}).dump());
    else next->send_binary(binary_frame(header, std::vector<std::uint8_t>(c.bytes, 9)));
    expect_closed_with(*next, 1009, c.what);
  }
  EXPECT_EQ(bridge.call_count(), 1u);
}

TEST(BridgeIpc, AnswersAfterTheWindowWentAwayAreDropped) {
  BridgeFixture bridge;
  std::mutex held_mutex;  // guards held: answers are taken on a bridge thread
  std::vector<Responder> held;
  bridge.answer_calls_with([&](const RecordedCall&, Responder respond) {
    std::lock_guard lock(held_mutex);
    held.push_back(std::move(respond));
  });
  auto responder = [&](std::size_t i) {
    std::lock_guard lock(held_mutex);
    return held.at(i);
  };
  {
    auto client = welcomed(bridge, "main");
    client->send_text(invoke_frame(1, "slow").dump());
    ASSERT_TRUE(eventually([&] { return bridge.call_count() == 1; }));
    client->close();
  }
  ASSERT_TRUE(eventually([&] { return bridge.server().open_connections() == 0; }));
  auto late = responder(0);
  late(Outcome::success("late"));
  late(Outcome::success("twice"));

  // The server is unharmed, and a second answer to one call is never sent.
  auto client = welcomed(bridge, "main");
  client->send_text(invoke_frame(2, "slow").dump());
  ASSERT_TRUE(eventually([&] { return bridge.call_count() == 2; }));
  auto answer = responder(1);
  answer(Outcome::success("first"));
  answer(Outcome::success("second"));
  auto result = client->next_of_type("result");
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["value"], "first");
  EXPECT_FALSE(client->next(300ms).has_value());
}

TEST(BridgeIpc, StopEndsOpenConnections) {
  BridgeFixture bridge;
  auto client = welcomed(bridge, "main");
  // The count is the server's, kept on its own threads: a connection that
  // ended a moment ago may still be counted, so it is waited for.
  ASSERT_TRUE(eventually([&] { return bridge.server().open_connections() == 1; }))
      << bridge.server().open_connections();
  bridge.server().stop();
  auto in = client->next(3000ms);
  ASSERT_TRUE(in.has_value());
  EXPECT_FALSE(in->ok);
  EXPECT_TRUE(eventually([&] { return bridge.server().open_connections() == 0; }));
}

// A reply larger than the stream's write buffer must still leave as a single
// frame, on a socket that does not hold the tail back (Nagle): split into
// 4 KB fragments, each large answer waited on the browser's delayed ACK.
TEST(BridgeIpc, LargeRepliesLeaveAsOneFrameOnASocketWithoutNagle) {
  namespace net = boost::asio;
  BridgeFixture bridge;
  const std::string big(64 * 1024, 'x');
  bridge.answer_calls_with(
      [&](const RecordedCall&, Responder respond) { respond(Outcome::success(big)); });

  net::io_context io;
  websocket::stream<net::ip::tcp::socket> ws(io);
  ws.next_layer().connect({net::ip::address_v4::loopback(), bridge.port()});
  const std::string origin = bridge.origin();
  ws.set_option(websocket::stream_base::decorator(
      [origin](websocket::request_type& request) { request.set(http::field::origin, origin); }));
  ws.handshake(bridge.host(), "/ipc");
  EXPECT_EQ(quarn::test::accepted_nodelay(ws.next_layer().native_handle()), std::optional<bool>(true));
  // Neither the listener nor the window's connection may leak into a child
  // process, where it would outlive our own close.
  EXPECT_EQ(quarn::test::server_sockets_close_on_exec(ws.next_layer().native_handle()),
            std::optional<bool>(true));

  ws.write(net::buffer(Json{{"type", "hello"}, {"secret", bridge.windows().mint_secret("main")}}.dump()));
  boost::beast::flat_buffer welcome;
  ws.read(welcome);
  ws.write(net::buffer(invoke_frame(1, "db_uri").dump()));

  // The frame as it came off the wire: FIN and text, then a 64-bit length.
  unsigned char head[10];
  net::read(ws.next_layer(), net::buffer(head));
  EXPECT_EQ(head[0], 0x81) << "the first frame is not the whole message";
  ASSERT_EQ(head[1], 127);
  std::uint64_t length = 0;
  for (int i = 2; i < 10; ++i) length = length << 8 | head[i];
  std::string payload(length, '\0');
  net::read(ws.next_layer(), net::buffer(payload));
  auto result = Json::parse(payload);
  EXPECT_EQ(result.value("ok", false), true);
  EXPECT_EQ(result.value("value", ""), big);
}

}  // namespace
}  // namespace quarn::shell::bridge::test
