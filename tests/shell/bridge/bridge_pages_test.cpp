// The embedded UI over real loopback HTTP: types, policy headers, encodings
// and the refusals every request meets first (Host, Origin, method).
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include "shell/bridge/bridge_fixture.h"
#include "shell/bridge/page_routes.h"

namespace quarn::shell::bridge::test {
namespace {

// Requests the packed UI from a running bridge and compares the replies with the originals in
// bridge.ui_files. brotli_decode unpacks a compressed body so that it can be compared too, and
// expect_policy_headers holds pages, unknown paths and refused methods to the same three headers.
// The hashed-name rule is tested as a plain function, without a server. Later tests cover holding
// answers back until open_answers, the Origin and Host checks, and a second server on a port
// already in use.
std::string brotli_decode(const std::string& compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::string out;
  const auto* in = reinterpret_cast<const uint8_t*>(compressed.data());
  std::size_t in_left = compressed.size();
  // Starting from this value lets the loop run its first round. All input is handed over at once,
  // so a truncated stream ends the loop with a request for more input and fails the check below.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t chunk[4096];
    uint8_t* next_out = chunk;
    std::size_t out_left = sizeof chunk;
    // The decoder moves in and in_left forward itself, so the next round continues where this one
    // stopped; only the output chunk starts afresh.
    result = BrotliDecoderDecompressStream(state, &in_left, &in, &out_left, &next_out, nullptr);
    // out_left is the room not used: with 96 of 4096 bytes left, 4000 are appended.
    out.append(reinterpret_cast<char*>(chunk), sizeof chunk - out_left);
  }
  BrotliDecoderDestroyInstance(state);
  // An ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
  // caller still gets what was decoded.
  EXPECT_EQ(result, BROTLI_DECODER_RESULT_SUCCESS);
  return out;
}

void expect_policy_headers(const HttpReply& reply, const std::string& what) {
  EXPECT_EQ(reply.header("Content-Security-Policy"), "default-src 'self'; script-src 'self'") << what;
  EXPECT_EQ(reply.header("Cross-Origin-Resource-Policy"), "same-origin") << what;
  EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << what;
}

TEST(BridgePages, ServesEveryPackedFileWithItsTypeAndPolicy) {
  BridgeFixture bridge;
  // Pages are asked for again at every start; a file named by its content hash is kept for
  // good; a fixed-name asset gets neither.
  constexpr const char* page = "no-cache";
  // 31536000 seconds are 365 days. Keeping a file that long without asking again works only
  // because changed content comes under a new name.
  constexpr const char* hashed = "public, max-age=31536000, immutable";
  struct Case {
    const char* target;
    // The key into ui_files, which differs from the target for "/" and for "/assets/app.js?v=3",
    // where the query takes no part in the lookup.
    const char* file;
    const char* type;
    const char* cache;
  } cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8", page},
      {"/index.html", "/index.html", "text/html; charset=utf-8", page},
      {"/output-desktop.html", "/output-desktop.html", "text/html; charset=utf-8", page},
      {"/assets/app.js?v=3", "/assets/app.js", "text/javascript; charset=utf-8", ""},
      {"/assets/main-B3x_k9-Q.js", "/assets/main-B3x_k9-Q.js", "text/javascript; charset=utf-8",
       hashed},
      {"/assets/quarn-shell.js", "/assets/quarn-shell.js", "text/javascript; charset=utf-8", ""},
      {"/assets/outfit-latin-Bc-8i84L.woff2", "/assets/outfit-latin-Bc-8i84L.woff2", "font/woff2",
       hashed},
      {"/assets/style.css", "/assets/style.css", "text/css; charset=utf-8", ""},
      {"/assets/logo.svg", "/assets/logo.svg", "image/svg+xml", ""},
      {"/assets/font.woff2", "/assets/font.woff2", "font/woff2", ""},
      {"/bible/kjv.json", "/bible/kjv.json", "application/json", ""},
  };
  for (const auto& c : cases) {
    auto reply = bridge.get(c.target);
    EXPECT_EQ(reply.status, 200u) << c.target;
    EXPECT_EQ(reply.header("Content-Type"), c.type) << c.target;
    EXPECT_EQ(reply.header("Content-Encoding"), "") << c.target;
    EXPECT_EQ(reply.body, bridge.ui_files.at(c.file)) << c.target;
    expect_policy_headers(reply, c.target);
    EXPECT_EQ(reply.header("Cache-Control"), c.cache) << c.target;
  }
}

// A hashed name sits directly in /assets/ and has a non-empty stem, a '-', exactly eight letters,
// digits, '-' or '_', and then an extension. The eight are counted back from the extension: in
// "useParams-C_kxQZ1-.js" they are "C_kxQZ1-", while splitting at the last '-' would find nothing
// after it. A fixed name wrongly matched would be cached for a year and miss updates.
TEST(BridgePages, OnlyNamesEndingInTheirHashCountAsHashed) {
  struct Case {
    const char* path;
    bool hashed;
  } cases[] = {
      {"/assets/kit-CYsIge2F.js", true},
      {"/assets/useParams-C_kxQZ1-.js", true},  // the hash itself may hold '-' and '_'
      {"/assets/mount-BZ38d89T.css", true},
      {"/assets/quarn-shell.js", false},
      {"/assets/program-functions.js", false},   // nine letters after the last '-'
      {"/assets/a-CYsIge2.js", false},           // seven
      {"/assets/-CYsIge2F.js", false},           // a hash with no name before it
      {"/assets/kit-CYsI.e2F.js", false},
      {"/assets/kit-CYsIge2F", false},           // no extension
      {"/assets/sub/kit-CYsIge2F.js", false},
      {"/kit-CYsIge2F.js", false},
      {"/index-CYsIge2F.html", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_hashed_asset(c.path), c.hashed) << c.path;
}

TEST(BridgePages, SendsBrotliOnlyToClientsThatAcceptIt) {
  BridgeFixture bridge;
  const auto& original = bridge.ui_files.at("/assets/app.js");
  // The coding name is matched without regard to case, q=0 means refused, and "brotli" is not the
  // name HTTP uses for it.
  struct Case {
    const char* accept;
    bool brotli;
  } cases[] = {
      {"gzip, deflate, br", true}, {"BR", true},          {"br;q=0.5", true},
      {"gzip, deflate", false},    {"br;q=0", false},     {"", false},
      {"brotli", false},
  };
  for (const auto& c : cases) {
    auto reply = bridge.get("/assets/app.js", {{"Accept-Encoding", c.accept}});
    ASSERT_EQ(reply.status, 200u) << c.accept;
    // Required on the plain answer as well, or a cache could hand one client's encoding to another
    // that cannot read it.
    EXPECT_EQ(reply.header("Vary"), "Accept-Encoding");
    if (c.brotli) {
      EXPECT_EQ(reply.header("Content-Encoding"), "br") << c.accept;
      EXPECT_LT(reply.body.size(), original.size()) << c.accept;
      EXPECT_EQ(brotli_decode(reply.body), original) << c.accept;
    } else {
      EXPECT_EQ(reply.header("Content-Encoding"), "") << c.accept;
      EXPECT_EQ(reply.body, original) << c.accept;
    }
  }
}

TEST(BridgePages, UnknownPathsAre404AndStillCarryThePolicy) {
  BridgeFixture bridge;
  // Dots are not resolved, so "/../index.html" does not become the index page, and "/asset"
  // without its slash is no media request.
  for (const char* target : {"/missing.html", "/assets/", "/index.html/", "/../index.html",
                             "/assets/%2E%2E/index.html", "/asset"}) {
    auto reply = bridge.get(target);
    EXPECT_EQ(reply.status, 404u) << target;
    expect_policy_headers(reply, target);
  }
  // An escape that cannot be decoded is a bad request, not an unknown path.
  EXPECT_EQ(bridge.get("/assets/%zz.js").status, 400u);
}

TEST(BridgePages, HeldAnswersWaitForTheOpeningThenFlowAtOnce) {
  BridgeFixture bridge([](BridgeOptions& options) { options.hold_answers = true; });
  // Both flags are shared between the two threads and therefore atomic; held is a plain object
  // because it is read only after the join.
  std::atomic<bool> opened{false};
  std::atomic<bool> answered_after_opening{false};
  HttpReply held;
  std::thread page([&] {
    held = bridge.get("/index.html");
    // Read once the reply has arrived, so an answer sent too early finds opened still false.
    answered_after_opening = opened.load();
  });
  // The request is in; give it a moment to be read (a slow read only makes
  // this check weaker, never wrong).
  auto until = std::chrono::steady_clock::now() + 30s;
  // An open connection does not prove that the request was read, hence the extra sleep after the
  // loop. The deadline stops the wait if no connection ever shows up.
  while (bridge.server().open_connections() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(200ms);
  // Must be set before open_answers: the other way round, the page could be answered and read
  // false although the bridge did nothing wrong.
  opened = true;
  bridge.server().open_answers();
  page.join();
  EXPECT_EQ(held.status, 200u);
  EXPECT_EQ(held.body, bridge.ui_files.at("/index.html"));
  EXPECT_TRUE(answered_after_opening) << "the page was answered before the answers were opened";
  // Opened once, the bridge answers at once, and opening again changes nothing.
  bridge.server().open_answers();
  EXPECT_EQ(bridge.get("/assets/app.js").status, 200u);
}

TEST(BridgePages, HeadAnswersTheLengthWithoutABody) {
  BridgeFixture bridge;
  auto reply = bridge.request(http::verb::head, "/assets/app.js");
  EXPECT_EQ(reply.status, 200u);
  // The length is that of the uncompressed file, the one a GET without Accept-Encoding would send.
  EXPECT_EQ(reply.header("Content-Length"), std::to_string(bridge.ui_files.at("/assets/app.js").size()));
  EXPECT_EQ(reply.body, "");
}

TEST(BridgePages, OtherMethodsNeedOurOriginAndAreThen405) {
  BridgeFixture bridge;
  struct Case {
    http::verb method;
    std::string origin;
    unsigned status;
  } cases[] = {
      {http::verb::post, bridge.origin(), 405},
      {http::verb::put, "http://127.0.0.1:" + std::to_string(bridge.port()), 405},
      {http::verb::delete_, bridge.origin(), 405},
      {http::verb::post, "", 403},
      {http::verb::post, "http://evil.example", 403},
      {http::verb::options, "http://localhost:1", 403},
      {http::verb::post, "null", 403},
  };
  for (const auto& c : cases) {
    auto reply = bridge.request(c.method, "/index.html", {{"Origin", c.origin}});
    EXPECT_EQ(reply.status, c.status) << http::to_string(c.method) << " " << c.origin;
    if (c.status == 405) {
      EXPECT_EQ(reply.header("Allow"), "GET, HEAD");
    }
    expect_policy_headers(reply, c.origin);
  }
}

TEST(BridgeHost, RefusesEveryRequestNotAddressedToUs) {
  BridgeFixture bridge;
  auto port = std::to_string(bridge.port());
  // A neighbouring port that is certain to differ: 8080 gives 8079, and 1 gives 2 because 0 is no
  // usable port.
  auto other_port = std::to_string(bridge.port() == 1 ? 2 : bridge.port() - 1);
  auto clip = "/asset/" + encode_component((bridge.media() / "clip.mp4").string());
  // A foreign name can resolve to loopback and reach this port, and then only the Host header
  // tells it apart. The match must be exact: a missing port, another port or text after the port
  // is refused.
  const std::vector<std::string> foreign_hosts = {
      "evil.example:" + port, "localhost:" + other_port, "localhost", "127.0.0.1",
      "[::1]:" + port,        "localhost:" + port + ".evil.example", ""};
  for (const auto& host : foreign_hosts) {
    // The page and the media route are both tried, since the check has to come before either.
    for (const std::string& target : {std::string("/"), clip}) {
      auto reply = bridge.get(target, {{"Host", host}});
      EXPECT_EQ(reply.status, 403u) << "host '" << host << "' " << target;
      EXPECT_EQ(reply.header("Content-Type"), "text/plain; charset=utf-8");
    }
  }
  // Both loopback spellings are ours.
  EXPECT_EQ(bridge.get("/", {{"Host", "127.0.0.1:" + port}}).status, 200u);
  EXPECT_EQ(bridge.get(clip, {{"Host", "localhost:" + port}}).status, 200u);
}

TEST(BridgeHost, RefusesTwoHostHeaders) {
  BridgeFixture bridge;
  // Written by hand: a client library would not send two.
  namespace net = boost::asio;
  net::io_context io;
  net::ip::tcp::socket socket(io);
  socket.connect({net::ip::address_v4::loopback(), bridge.port()});
  // The correct host comes first, so a server that looked only at the first header would let this
  // request through.
  std::string request = "GET / HTTP/1.1\r\nHost: " + bridge.host() +
                        "\r\nHost: evil.example\r\nConnection: close\r\n\r\n";
  net::write(socket, net::buffer(request));
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(socket, buffer, response);
  EXPECT_EQ(response.result_int(), 403u);
}

}  // namespace
}  // namespace quarn::shell::bridge::test

namespace quarn::shell::bridge::test {
namespace {

TEST(BridgeStart, FailsLoudlyWhenThePortIsTaken) {
  BridgeFixture bridge;
  boost::asio::io_context io;
  AssetPack no_assets;
  WindowRegistry windows;
  EventHub events;
  BridgeOptions options;
  options.port = bridge.port();
  // This io_context is never run, so a port conflict has to surface from start() itself and not
  // from a later handler.
  BridgeServer second(io, options, no_assets, windows, events, {});
  EXPECT_THROW(second.start(), std::system_error);
  EXPECT_EQ(bridge.get("/").status, 200u);  // the first server is untouched
}

}  // namespace
}  // namespace quarn::shell::bridge::test
