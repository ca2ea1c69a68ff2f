/*
 * Sends calls through a Shell that holds one plug-in and one command handler, both counting their
 * runs, and checks that a refused call is answered with neither count raised. A call needs a grant
 * for its label and command and then a body that knows the name; the answer comes back through a
 * Responder. The Arguments tests skip the shell and give the argument readers JSON values at the
 * edges of what they accept.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include "shell/arguments.h"

#include <limits>
#include <optional>

namespace quarn::shell {
namespace {

// A plug-in whose operation reads one key, so argument refusals can be seen.
class EchoPlugin : public Plugin {
 public:
  int bodies_run = 0;
  std::string_view id() const override { return "echo"; }
  bool invoke(std::string_view op, const Json& args, const Caller&, Responder& respond) override {
    if (op != "say") return false;
    // With a missing or numeric "text" control does not come back from here, so the counter below
    // stays at 0 for a refused argument.
    auto text = require_string(args, "text", "plugin:echo|say");
    ++bodies_run;
    respond(Outcome::success(text));
    return true;
  }
};

struct Fixture {
  Shell shell;
  EchoPlugin* echo;
  int command_bodies = 0;
  Fixture() : shell(make_permissions()) {
    auto plugin = std::make_unique<EchoPlugin>();
    // Taken before the move, which empties the unique_ptr; the shell owns the plug-in from then
    // on, so this pointer is good while the shell lives.
    echo = plugin.get();
    shell.add_plugin(std::move(plugin));
    // The handler keeps `this`, so a Fixture must stay at the address where it was built.
    shell.set_command_handler([this](std::string_view name, const Json&, const Caller&, Responder& r) {
      if (name != "db_uri") return false;
      ++command_bodies;
      r(Outcome::success("sqlite:x"));
      return true;
    });
  }
  static Permissions make_permissions() {
    Permissions p;
    // Names without a body are granted as well, so that their refusal is "not found" from routing
    // and not "not allowed" from the permissions.
    for (const char* c : {"db_uri", "DB_URI", "nothing_here", "plugin:echo|say", "plugin:echo|shout", "plugin:none|x"})
      p.grant("main", c);
    return p;
  }
  Outcome call(const std::string& label, const std::string& cmd, Json args = Json::object()) {
    std::optional<Outcome> got;
    // The callback writes to a local, so the answer has to arrive before invoke returns.
    shell.invoke(Caller{label, 1}, cmd, args, [&](Outcome o) { got = std::move(o); });
    EXPECT_TRUE(got.has_value()) << cmd << " was never answered";
    return got.value_or(Outcome::failure("unanswered"));
  }
};

TEST(ShellRouting, RefusalsAnswerWithoutRunningAnyBody) {
  struct Case {
    const char* label;
    const char* command;
    Json args;
    const char* error_part;
  } cases[] = {
      {"output", "db_uri", Json::object(), "not allowed"},
      {"main", "DB_URI", Json::object(), "not found"},
      {"main", "nothing_here", Json::object(), "not found"},
      {"main", "plugin:echo|shout", Json::object(), "not found"},
      {"main", "plugin:none|x", Json::object(), "not found"},
      {"main", "plugin:echo|say", Json::object(), "text"},
      {"main", "plugin:echo|say", Json{{"text", 5}}, "text"},
      {"intruder", "plugin:echo|say", Json{{"text", "hi"}}, "not allowed"},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto outcome = f.call(c.label, c.command, c.args);
    EXPECT_FALSE(outcome.ok()) << c.label << " " << c.command;
    EXPECT_NE(outcome.error().find(c.error_part), std::string::npos) << outcome.error();
    EXPECT_EQ(f.echo->bodies_run, 0) << c.command;
    EXPECT_EQ(f.command_bodies, 0) << c.command;
  }
}

TEST(ShellRouting, AllowedCallsReachTheirHandler) {
  Fixture f;
  auto a = f.call("main", "db_uri");
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value(), "sqlite:x");
  auto b = f.call("main", "plugin:echo|say", {{"text", "hello"}});
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.value(), "hello");
}

TEST(Arguments, BytesComeFromBinaryFramesOrByteArrays) {
  Json binary = {{"data", Json::binary({1, 2, 255})}};
  EXPECT_EQ(require_bytes(binary, "data", "c"), (std::vector<std::uint8_t>{1, 2, 255}));
  EXPECT_EQ(require_bytes(Json{{"data", {0, 9}}}, "data", "c"), (std::vector<std::uint8_t>{0, 9}));
  // 256 is one more than a byte holds; it must be refused, not wrapped to 0.
  EXPECT_THROW(require_bytes(Json{{"data", {256}}}, "data", "c"), ArgumentError);
  EXPECT_THROW(require_bytes(Json{{"data", "text"}}, "data", "c"), ArgumentError);
  EXPECT_THROW(require_bytes(Json::object(), "data", "c"), ArgumentError);
}

TEST(Arguments, IntegersAreOnlyTheNumbersAnInt64HoldsExactly) {
  const auto read = [](const Json& value) { return require_integer(Json{{"n", value}}, "n", "c"); };
  struct Case {
    const char* json;
    std::optional<std::int64_t> expected;
  };
  // The bounds are uneven: -2^63 fits an int64, while 2^63 (9223372036854775808) is one too many,
  // also when written as a double. 3.0 has no fraction and reads as 3; 2.5 is refused.
  const Case cases[] = {
      {"7", 7},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"3.0", 3},
      {"-9223372036854775808.0", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},   // one above, unsigned in JSON
      {"18446744073709551615", std::nullopt},  // would wrap to -1
      {"9223372036854775808.0", std::nullopt},
      {"8.44444e37", std::nullopt},
      {"-1e300", std::nullopt},
      {"2.5", std::nullopt},
      {"\"7\"", std::nullopt},
  };
  for (const Case& c : cases) {
    // Parsing text lets the parser choose the number's kind: "3.0" becomes a double,
    // "9223372036854775808" an unsigned integer.
    const Json value = Json::parse(c.json);
    if (c.expected) {
      EXPECT_EQ(read(value), *c.expected) << c.json;
    } else {
      EXPECT_THROW(read(value), ArgumentError) << c.json;
    }
  }
}

}  // namespace
}  // namespace quarn::shell
