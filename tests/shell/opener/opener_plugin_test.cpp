/*
 * Checks that an address reaches the launcher only when it matches a list of patterns, first on
 * the matching function alone and then through the plug-in. The launcher is replaced by a function
 * that records the address and returns a problem text, empty for success. It may run on another
 * thread, so the record has a mutex and `call` waits for the answer.
 */
#include "shell/opener/opener_plugin.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "shell/arguments.h"

namespace quarn::shell::opener {
namespace {

const std::vector<std::string> kScope = {"https://donate.example/quarn", "https://quarn.app/*",
                                         "https://www.quarn.app/*"};

Outcome call(OpenerPlugin& plugin, const Json& args) {
  std::mutex m;
  std::condition_variable cv;
  std::optional<Outcome> got;
  Responder respond = [&](Outcome o) {
    std::lock_guard lock(m);
    got = std::move(o);
    cv.notify_all();
  };
  EXPECT_TRUE(plugin.invoke("open_url", args, Caller{"main", 1}, respond));
  std::unique_lock lock(m);
  // An answer that came before the wait is seen at once. After twenty seconds without one the
  // caller gets a failure.
  cv.wait_for(lock, std::chrono::seconds(20), [&] { return got.has_value(); });
  return got.value_or(Outcome::failure("unanswered"));
}

}  // namespace

TEST(OpenerScope, MatchesWholeAddressesAndStarPrefixesOnly) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://donate.example/quarn", true},
      {"https://donate.example/quarn/other", false},  // no star: the whole text
      {"https://donate.example/quar", false},
      {"https://quarn.app/download", true},
      {"https://quarn.app/", true},
      {"https://www.quarn.app/help?x=1", true},
      {"https://quarn.app", false},                // the pattern needs the slash
      {"https://quarn.app@evil.example/", false},  // not the maker's host
      {"https://quarn.app.evil.example/", false},
      {"http://quarn.app/download", false},
      {"https://quarn.app/a b", false},
      {"https://quarn.app/a\nb", false},
      {"https://quarn.app/\x7f", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_in_scope(c.url, kScope), c.allowed) << c.url;
}

TEST(OpenerPluginCalls, OpensOnlyAddressesInScopeAndPassesLauncherFailures) {
  Runtime runtime(2);
  std::mutex m;
  std::vector<std::string> launched;
  std::string next_problem;
  OpenerPlugin plugin(
      kScope,
      [&](const std::string& url) {
        std::lock_guard lock(m);
        launched.push_back(url);
        return next_problem;
      },
      runtime);

  auto opened = call(plugin, {{"url", "https://quarn.app/download"}});
  EXPECT_TRUE(opened.ok());

  auto refused = call(plugin, {{"url", "https://evil.example/"}});
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Not allowed to open https://evil.example/");

  // Set between two requests, so the next launch returns it and the plug-in has to pass it on
  // unchanged.
  next_problem = "Could not open the browser.";
  auto failed = call(plugin, {{"url", "https://quarn.app/"}});
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Could not open the browser.");

  std::lock_guard lock(m);
  // The refused address is missing because it never got to the launcher; the failed one is there
  // because it did.
  EXPECT_EQ(launched, (std::vector<std::string>{"https://quarn.app/download", "https://quarn.app/"}));

  Responder ignore = [](Outcome) {};
  EXPECT_THROW(plugin.invoke("open_url", Json::object(), Caller{"main", 1}, ignore), ArgumentError);
  EXPECT_FALSE(plugin.invoke("open_path", {{"url", "https://quarn.app/"}}, Caller{"main", 1}, ignore));
}

}  // namespace quarn::shell::opener
