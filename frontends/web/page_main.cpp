// SPDX-License-Identifier: GPL-2.0-or-later
// The show's side of the web page: the browser functions the page host calls (defined in
// JavaScript, with the page's script, page.js) and the functions that script calls.
//
// The machine runs on the browser's main thread. Where it would wait (a pause, a key, the
// next display refresh), pageAwaitFrame suspends its whole stack with emscripten's Asyncify
// and the browser goes on; the next animation frame resumes it where it stood. A Web
// Worker was the other way: there the machine could block, but only on a SharedArrayBuffer
// (Atomics.wait), which browsers give only to pages served with cross-origin isolation
// headers, and the page must work from any static web server.
#include <emscripten.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/show/program.h"
#include "frontends/web/browser_keys.h"
#include "frontends/web/page_host.h"

// Resolves at the first animation frame at or after `dueMillis` on the page's clock
// (performance.now), or at the next one once input arrived; gives that frame's time.
EM_ASYNC_JS(double, pageAwaitFrame, (double dueMillis), { return await QuorbelPage.awaitFrame(dueMillis); });
EM_JS(void, pageDrawScreen, (const uint8_t* rgba, size_t height), { QuorbelPage.drawScreen(rgba, height); });
EM_JS(void, pageBeep, (), { QuorbelPage.beep(); });
EM_JS(double, pageNowMillis, (), { return performance.now(); });
EM_JS(void, pageAnnounce, (const char* text), { QuorbelPage.announce(UTF8ToString(text)); });

namespace {

// Where the page puts the Quorbel.dat the show reads (in the module's in-memory file system).
constexpr const char* ShowDirectory = "/show";

class PageBrowser final : public web::Browser {
 public:
  uint64_t awaitFrame(uint64_t dueMicros) override {
    const double due = dueMicros == NoDeadline ? INFINITY : static_cast<double>(dueMicros) / 1000.0;
    const double frameMillis = pageAwaitFrame(due);
    return frameMillis > 0 ? static_cast<uint64_t>(std::llround(frameMillis * 1000.0)) : 0;
  }
  void drawScreen(std::span<const uint8_t> rgba, size_t height) override { pageDrawScreen(rgba.data(), height); }
  void beep() override { pageBeep(); }
  uint64_t nowMicros() override {
    const double millis = pageNowMillis();
    return millis > 0 ? static_cast<uint64_t>(std::llround(millis * 1000.0)) : 0;
  }
  void announce(const std::string& text) override { pageAnnounce(text.c_str()); }
};

PageBrowser browser;
web::PageHost host(browser);

// The page writes a key event's `key` and `code` here before quorbelKeyDown.
constexpr size_t KeyTextBytes = 64;
char keyText[KeyTextBytes];
char codeText[KeyTextBytes];

}  // namespace

extern "C" {

// Plays the show once; the exit code, or -1 when the page abandoned it for a new one.
EMSCRIPTEN_KEEPALIVE int quorbelPlay() {
  const web::ShowResult result = host.play(ShowDirectory, &quorbel::programEntry);
  return result.ending == web::ShowResult::Ending::Exited ? result.exitCode : -1;
}

EMSCRIPTEN_KEEPALIVE char* quorbelKeyText() { return keyText; }
EMSCRIPTEN_KEEPALIVE char* quorbelCodeText() { return codeText; }
EMSCRIPTEN_KEEPALIVE size_t quorbelKeyTextBytes() { return KeyTextBytes; }

// A keydown with its key and code already written; 1 when the show took it.
EMSCRIPTEN_KEEPALIVE int quorbelKeyDown(uint32_t modifiers) {
  if (!host.running()) {
    return 0;
  }
  keyText[KeyTextBytes - 1] = '\0';
  codeText[KeyTextBytes - 1] = '\0';
  const web::BrowserKey key = web::translateBrowserKey(keyText, codeText, modifiers);
  switch (key.kind) {
    case web::BrowserKey::Kind::Key:
      host.press(key.stroke);
      return 1;
    case web::BrowserKey::Kind::Break:
      host.pressBreak();
      return 1;
    case web::BrowserKey::Kind::Ignored:
      break;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE void quorbelAbandonShow() { host.abandonShow(); }
// 1 for square pixels, 0 for the 4:3 look; the canvas shows the screen so at once.
EMSCRIPTEN_KEEPALIVE void quorbelSetSquarePixels(int square) {
  host.setLook(square != 0 ? web::Look::Square : web::Look::FourByThree);
}
EMSCRIPTEN_KEEPALIVE uint32_t quorbelKeyWaits() { return host.keyWaits(); }
EMSCRIPTEN_KEEPALIVE const char* quorbelStandardOutput() { return host.standardOutput().c_str(); }

}  // extern "C"
