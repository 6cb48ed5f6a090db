#!/usr/bin/env python3
"""Opens a published menu page in headless Firefox or Chromium, from disk and from a web server on
this machine, clicks a link of the movie that opens another page in the same window, goes Back and
reports on standard output, one fact a line, for each way ("file" or "http"):

  <way> ready                  the player had loaded the movie on the first visit
  <way> left <address>         the address the click opened
  <way> back-panel <shown|none> whether a panel of the player covers the movie after Back
  <way> again <address>        the address a second click opened after Back (the menu is in use)
  error <text>

  page_back.py firefox|chromium PAGE X Y   (X, Y: pixels of the player element, where to click)
Exits 0 when every step ran. Firefox is driven through its own remote protocol (Marionette: Debian
has no WebDriver server for it); Chromium through chromedriver. Needs the Debian packages
firefox-esr, or chromium and chromium-driver. Chromium's WebDriver client is chromium_page.py's,
found beside this file.
"""
import functools
import http.server
import json
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # importing chromium_page leaves no cache in the source folder
import chromium_page  # noqa: E402
from chromium_page import wait_for  # noqa: E402

# Any panel of the player over the movie: its dialogs, and the message that says the content was
# restored from a previous session.
PANELS_SHOWN = """
const player = document.querySelector("ruffle-object, ruffle-embed, ruffle-player");
if (!player || !player.shadowRoot) return "no player";
for (const panel of player.shadowRoot.querySelectorAll(".modal, #message-overlay")) {
  const box = panel.getBoundingClientRect();
  if (getComputedStyle(panel).display !== "none" && box.width > 0 && box.height > 0) return "shown";
}
return "none";
"""
# The player element's box once its movie is loaded; null before.
PLAYER_READY = """
const player = document.querySelector("ruffle-object, ruffle-embed, ruffle-player");
if (!player || player.readyState !== 2) return null;
const box = player.getBoundingClientRect();
return [box.left, box.top, box.width, box.height];
"""


class Marionette:
    """Firefox's remote protocol: JSON messages, each after its length and a colon."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="page-back-firefox-")
        pathlib.Path(self.profile, "user.js").write_text(
            'user_pref("marionette.port", 0);\n'
            'user_pref("browser.shell.checkDefaultBrowser", false);\n'
            'user_pref("browser.startup.homepage_override.mstone", "ignore");\n'
            'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
            'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);\n')
        self.browser = subprocess.Popen(
            ["/usr/bin/firefox-esr", "--headless", "--marionette", "--no-remote", "--profile", self.profile,
             "--width=800", "--height=600", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = pathlib.Path(self.profile, "MarionetteActivePort")
        if not wait_for(lambda: port_file.exists() and port_file.read_text().strip(), 60, 0.1):
            raise RuntimeError("Firefox did not open its remote protocol")
        port = int(port_file.read_text().strip())
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=120)
        self.buffer = b""
        self.read()  # the greeting
        self.id = 0
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})

    def read(self):
        while b":" not in self.buffer:
            self.buffer += self.sock.recv(65536)
        length, _, rest = self.buffer.partition(b":")
        length = int(length)
        while len(rest) < length:
            rest += self.sock.recv(65536)
        self.buffer = rest[length:]
        return json.loads(rest[:length])

    def command(self, name, params):
        self.id += 1
        body = json.dumps([0, self.id, name, params]).encode()
        self.sock.sendall(str(len(body)).encode() + b":" + body)
        while True:
            reply = self.read()
            if reply[0] == 1 and reply[1] == self.id:
                if reply[2]:
                    raise RuntimeError(f"{name}: {reply[2]}")
                result = reply[3]
                return result.get("value") if isinstance(result, dict) else result

    def go(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def back(self):
        self.command("WebDriver:Back", {})

    def url(self):
        return self.command("WebDriver:GetCurrentURL", {})

    def script(self, text):
        return self.command("WebDriver:ExecuteScript", {"script": text, "args": []})

    def pointer(self, actions):
        self.command("WebDriver:PerformActions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}]})
        self.command("WebDriver:ReleaseActions", {})

    def close(self):
        try:
            self.command("WebDriver:DeleteSession", {})
            self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
        except Exception:
            pass
        try:
            self.browser.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.browser.kill()
            self.browser.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class ChromeDriver(chromium_page.Driver):
    """Chromium through chromedriver (chromium_page.py), letting go of the pointer after each move."""

    def pointer(self, actions):
        super().pointer(actions)
        self.run("DELETE", "/actions")

    def script(self, text):
        # A page busy past the session's script timeout (a loaded machine compiling the player) has
        # not answered yet: the callers ask again until their own deadline.
        try:
            return super().script(text)
        except RuntimeError as error:
            if "script timeout" in str(error):
                return None
            raise


def click(driver, x, y):
    box = wait_for(lambda: driver.script(PLAYER_READY))
    if not box:
        raise RuntimeError("the player did not load the movie")
    at = {"type": "pointerMove", "duration": 100, "origin": "viewport", "x": int(box[0]) + x,
          "y": int(box[1]) + y}
    # The pointer comes in from outside the player, rests on the movie, then clicks.
    driver.pointer([{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": 1, "y": 1}, at])
    time.sleep(0.5)
    driver.pointer([at, {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}])


def opened(driver, address):
    """The address the window shows once it has left `address` (none while it loads)."""
    now = driver.url()
    return now if now not in (address, "about:blank", "") else None


def visit(driver, way, address, x, y):
    driver.go(address)
    if not wait_for(lambda: driver.script(PLAYER_READY)):
        raise RuntimeError(f"{way}: the player did not load the movie")
    print(f"{way} ready", flush=True)
    time.sleep(0.5)
    click(driver, x, y)
    left = wait_for(lambda: opened(driver, address), 30)
    print(f"{way} left {left}", flush=True)
    driver.back()
    wait_for(lambda: driver.url() == address, 30)
    # The page is back: restored as it was, or loaded again. Either way the player must stand ready
    # with nothing over the movie.
    time.sleep(1.5)
    wait_for(lambda: driver.script(PLAYER_READY))
    print(f"{way} back-panel {driver.script(PANELS_SHOWN)}", flush=True)
    click(driver, x, y)
    again = wait_for(lambda: opened(driver, address), 30)
    print(f"{way} again {again}", flush=True)


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("firefox", "chromium"):
        print("error usage: page_back.py firefox|chromium PAGE X Y")
        return 2
    page = pathlib.Path(sys.argv[2]).resolve()
    x, y = int(sys.argv[3]), int(sys.argv[4])
    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(QuietHandler, directory=str(page.parent))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = None
    try:
        driver = Marionette() if sys.argv[1] == "firefox" else ChromeDriver()
        visit(driver, "file", page.as_uri(), x, y)
        visit(driver, "http", f"http://127.0.0.1:{server.server_address[1]}/{page.name}", x, y)
        return 0
    except Exception as error:  # reported, never a trace: the caller reads lines
        print(f"error {error}")
        return 1
    finally:
        if driver:
            driver.close()
        server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
