/*
 * Holds the two phone pages as string constants and works out the Content-Security-Policy for
 * each. A policy carries the SHA-256 of its page's inline script, taken from the same constant the
 * page getter returns, so an edit to the script changes the hash with it. The clicker page pairs
 * once, keeps the device token in localStorage and sends it with each step and blackout post; a
 * 403 there drops the token and shows the pairing block again. The screen page needs no pairing
 * and polls the live route every second. Both policies are built on first use and then kept.
 */
#include "clicker_server/http/phone_pages.h"

#include <array>

#include <openssl/evp.h>

namespace quarn::clicker::http {
namespace {

// Everything from the network is set with textContent: a title or a line
// holding markup must show as text, never run.
constexpr std::string_view kClickerPage = R"PAGE(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quarn clicker</title>
<style>
body { font-family: system-ui, sans-serif; background: #0a0a0a; color: #fafafa; margin: 0; padding: 1.5rem; }
h1 { font-size: 1.25rem; margin: 0 0 1rem; }
label { display: block; font-size: 0.875rem; margin-bottom: 0.25rem; color: #a3a3a3; }
input { width: 100%; box-sizing: border-box; padding: 0.75rem; border-radius: 0.5rem; border: 1px solid #333; background: #121212; color: #fff; font-size: 1rem; }
.row { display: grid; gap: 0.75rem; margin-bottom: 1.5rem; }
.row[hidden] { display: none; }
.btns { display: grid; grid-template-columns: 1fr 1fr; gap: 0.75rem; }
.blackout { margin-top: 0.75rem; }
button { min-height: 3.5rem; font-size: 1.125rem; font-weight: 600; border-radius: 0.75rem; border: 1px solid #333; background: #282828; color: #fff; }
button.primary { background: #1ed760; color: #0a0a0a; border-color: #1ed760; }
button.blackout-on { background: #f5b942; color: #0a0a0a; border-color: #f5b942; }
p.msg { font-size: 0.875rem; color: #a3a3a3; }
</style>
</head>
<body>
<h1>Quarn clicker</h1>
<div id="pair-block" class="row">
<label for="pair">Pairing code from the operator</label>
<input id="pair" type="text" inputmode="text" autocomplete="one-time-code" maxlength="8" autocapitalize="characters">
<button id="save-pair" type="button" class="primary">Pair this phone</button>
</div>
<p id="status" class="msg">Enter the pairing code shown on the operator computer.</p>
<div class="btns">
<button id="prev" type="button">Previous</button>
<button id="next" type="button" class="primary">Next</button>
</div>
<button id="blackout" type="button" class="blackout">Hold for blackout</button>
<script>
(function () {
  'use strict';
  var base = location.pathname.replace(/\/$/, '');
  var token = base.slice(base.lastIndexOf('/') + 1);
  var storageKey = 'quarn-device-' + token;
  var statusLine = document.getElementById('status');
  var pairBlock = document.getElementById('pair-block');
  var codeInput = document.getElementById('pair');
  var blackoutButton = document.getElementById('blackout');
  var holdTimer = null;

  function setStatus(text) { statusLine.textContent = text; }
  function storedToken() {
    try { return localStorage.getItem(storageKey); } catch (e) { return null; }
  }
  function showPaired() {
    setStatus('Paired. Use Next and Previous.');
    pairBlock.hidden = true;
  }
  function typedCode() { return codeInput.value.trim().toUpperCase(); }
  function post(path, body, deviceToken) {
    var headers = { 'Content-Type': 'application/json' };
    if (deviceToken) headers['X-Quarn-Device-Token'] = deviceToken;
    return fetch(base + path, { method: 'POST', headers: headers, body: JSON.stringify(body), cache: 'no-store' });
  }

  async function pair(code) {
    var answer;
    try { answer = await post('/pair', { pairing_code: code }); } catch (e) { return null; }
    if (!answer.ok) {
      setStatus('Could not pair. Check the code and try again.');
      return null;
    }
    var data;
    try { data = await answer.json(); } catch (e) { return null; }
    var deviceToken = data && typeof data.device_token === 'string' ? data.device_token : '';
    if (!deviceToken) return null;
    try { localStorage.setItem(storageKey, deviceToken); } catch (e) { /* private mode: kept for this page only */ }
    showPaired();
    return deviceToken;
  }

  async function deviceTokenForAction() {
    var stored = storedToken();
    if (stored) return stored;
    var code = typedCode();
    if (code.length >= 8) return pair(code);
    setStatus('Enter the pairing code and tap Pair this phone.');
    return null;
  }

  function sessionEnded() {
    try { localStorage.removeItem(storageKey); } catch (e) { /* nothing stored */ }
    setStatus('Session ended. Pair again.');
    pairBlock.hidden = false;
  }

  async function step(direction) {
    var deviceToken = await deviceTokenForAction();
    if (!deviceToken) return;
    var answer;
    try { answer = await post('/step', { direction: direction }, deviceToken); } catch (e) { return; }
    if (answer.status === 403) sessionEnded();
    else if (!answer.ok) setStatus('Could not move slide. Check Wi-Fi.');
  }

  async function sendBlackout(on) {
    var deviceToken = await deviceTokenForAction();
    if (!deviceToken) return;
    var answer;
    try { answer = await post('/blackout', { blackout: on }, deviceToken); } catch (e) { return; }
    if (answer.status === 403) { sessionEnded(); return; }
    if (!answer.ok) return;
    blackoutButton.classList.toggle('blackout-on', on);
    setStatus(on ? 'Blackout on screens.' : 'Screens restored.');
  }

  function cancelHold() {
    if (holdTimer !== null) {
      clearTimeout(holdTimer);
      holdTimer = null;
    }
  }

  document.getElementById('save-pair').addEventListener('click', function () {
    var code = typedCode();
    if (code.length >= 8) pair(code);
  });
  document.getElementById('next').addEventListener('click', function () { step(1); });
  document.getElementById('prev').addEventListener('click', function () { step(-1); });
  blackoutButton.addEventListener('pointerdown', function () {
    cancelHold();
    holdTimer = setTimeout(function () {
      holdTimer = null;
      sendBlackout(true);
    }, 800);
  });
  blackoutButton.addEventListener('pointerup', function () {
    cancelHold();
    if (blackoutButton.classList.contains('blackout-on')) sendBlackout(false);
  });
  blackoutButton.addEventListener('pointerleave', cancelHold);
  blackoutButton.addEventListener('pointercancel', cancelHold);
  // A long press would otherwise open the phone's context menu mid-hold.
  blackoutButton.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  if (storedToken()) showPaired();
})();
</script>
</body>
</html>
)PAGE";

// The page redraws only when updatedAt differs from the last one it saw, so a snapshot changed
// under the same updatedAt stays unseen, the end of a blackout included. An empty or non-string
// updatedAt gives nothing to compare, and every poll then draws. A failed poll keeps the old
// picture. During a blackout the cover lies over the waiting text, not over the lines, which
// draw() hides. Lines are joined with newlines and need the pre-wrap style to show as separate
// rows. The script reads blackout, lines, title and updatedAt, so these names must match those of
// build_live_answer.
constexpr std::string_view kScreenPage = R"PAGE(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quarn screen</title>
<style>
html, body { margin: 0; height: 100%; background: #0a0a0a; color: #fafafa; font-family: system-ui, sans-serif; }
#stage { display: flex; flex-direction: column; align-items: center; justify-content: center; min-height: 100%; padding: 2rem; box-sizing: border-box; text-align: center; }
#title { font-size: clamp(1rem, 3vw, 1.5rem); color: #a3a3a3; margin-bottom: 1.5rem; }
#lines { font-size: clamp(1.75rem, 6vw, 3.5rem); font-weight: 600; line-height: 1.25; max-width: 90vw; white-space: pre-wrap; }
#blackout { position: fixed; inset: 0; background: #000; }
#blackout[hidden], #title[hidden], #lines[hidden], #wait[hidden] { display: none; }
#wait { color: #a3a3a3; font-size: 1rem; }
</style>
</head>
<body>
<div id="blackout" aria-hidden="true" hidden></div>
<div id="stage">
<p id="wait">Waiting for the operator to go live…</p>
<p id="title" hidden></p>
<div id="lines" hidden></div>
</div>
<script>
(function () {
  'use strict';
  var path = location.pathname.replace(/\/$/, '');
  var token = path.slice(path.lastIndexOf('/') + 1);
  var liveUrl = '/api/present/' + encodeURIComponent(token) + '/live';
  var cover = document.getElementById('blackout');
  var wait = document.getElementById('wait');
  var title = document.getElementById('title');
  var lines = document.getElementById('lines');
  var lastUpdatedAt = '';

  function draw(snapshot) {
    cover.hidden = !snapshot.blackout;
    var lineList = Array.isArray(snapshot.lines) ? snapshot.lines : [];
    var titleText = typeof snapshot.title === 'string' ? snapshot.title : '';
    var live = snapshot.blackout !== true && (lineList.length > 0 || titleText.length > 0);
    if (!live) {
      wait.hidden = false;
      title.hidden = true;
      lines.hidden = true;
      return;
    }
    wait.hidden = true;
    title.textContent = titleText;
    title.hidden = titleText.length === 0;
    lines.textContent = lineList.join('\n');
    lines.hidden = lineList.length === 0;
  }

  async function poll() {
    try {
      var answer = await fetch(liveUrl, { cache: 'no-store' });
      if (!answer.ok) return;
      var snapshot = await answer.json();
      if (!snapshot || typeof snapshot !== 'object') return;
      var updatedAt = typeof snapshot.updatedAt === 'string' ? snapshot.updatedAt : '';
      if (updatedAt !== '' && updatedAt === lastUpdatedAt) return;
      lastUpdatedAt = updatedAt;
      draw(snapshot);
    } catch (e) {
      // Offline or an unreadable answer: keep what is shown and try again.
    }
  }

  poll();
  setInterval(poll, 1000);
})();
</script>
</body>
</html>
)PAGE";

// Encodes with padding and no line breaks. The size is narrowed to int for OpenSSL, which is ample
// for a digest of at most EVP_MAX_MD_SIZE bytes.
std::string base64(const unsigned char* bytes, std::size_t size) {
  // Four characters for every three bytes begun: a 32-byte digest gives 4 * ((32 + 2) / 3) = 4 *
  // 11 = 44.
  std::string text(4 * ((size + 2) / 3), '\0');
  // EVP_EncodeBlock also writes a terminating zero after the text. It lands on the string's own
  // terminator, so the buffer needs no extra byte.
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes,
                                static_cast<int>(size));
  // The returned length leaves out that zero, so the string ends with the last Base64 character or
  // its padding.
  text.resize(static_cast<std::size_t>(written));
  return text;
}

// Starts from nothing allowed and opens only what the pages use: fetches to their own origin, the
// inline style block and the one hashed script. A page that gains an image, a font, an external
// file, a second script or an onclick attribute will have it blocked by the browser until the
// policy is widened too.
std::string page_policy(std::string_view page) {
  // base-uri and frame-ancestors do not fall back to default-src, so they have to be named. The
  // single quotes around the keywords and the hash are part of the syntax; without them a browser
  // would not take the hash as one.
  return "default-src 'none'; base-uri 'none'; frame-ancestors 'none'; connect-src 'self'; "
         "style-src 'unsafe-inline'; script-src 'sha256-" +
         inline_script_hash(page) + "'";
}
}  // namespace

// Both getters return views of constants that live as long as the program, so a caller may keep
// the view without copying the page.
std::string_view clicker_page_html() { return kClickerPage; }
std::string_view screen_page_html() { return kScreenPage; }

// The browser hashes the script's exact text, so nothing is trimmed here: the line break right
// after the opening tag counts as well. The tag must be written exactly as kOpen; one with
// attributes is not found, and the result is then the hash of empty text.
std::string inline_script_hash(std::string_view page) {
  constexpr std::string_view kOpen = "<script>";
  constexpr std::string_view kClose = "</script>";
  std::string_view script;
  if (auto open = page.find(kOpen); open != std::string_view::npos) {
    auto start = open + kOpen.size();
    // The search starts behind the opening tag, so a closing tag earlier in the page cannot match.
    // In "a<script>x</script>" open is 1, start is 9 and close is 10, which leaves "x". Without a
    // closing tag the script runs to the end of the page.
    auto close = page.find(kClose, start);
    script = page.substr(start, close == std::string_view::npos ? std::string_view::npos : close - start);
  }
  // The buffer fits the largest digest OpenSSL makes; SHA-256 fills 32 bytes of it. digest_size
  // carries that length to base64, which must not encode the unused rest.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int digest_size = 0;
  EVP_Digest(script.data(), script.size(), digest.data(), &digest_size, EVP_sha256(), nullptr);
  return base64(digest.data(), digest_size);
}

// The local static is built by the first call, and C++ makes other threads wait until it is ready.
// Later calls hash nothing, and the returned reference stays valid until the program ends.
const std::string& clicker_page_policy() {
  static const std::string policy = page_policy(kClickerPage);
  return policy;
}

// Needs its own policy because its script differs: under the clicker page's hash the browser would
// refuse to run the polling script, and the screen would stay on its waiting text.
const std::string& screen_page_policy() {
  static const std::string policy = page_policy(kScreenPage);
  return policy;
}

}  // namespace quarn::clicker::http
