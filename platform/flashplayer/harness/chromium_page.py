#!/usr/bin/env python3
"""Opens a published menu page from disk in headless Chromium drawing without a graphics card (its
software WebGL adapter, as a browser with hardware acceleration turned off), through chromedriver,
moves the pointer over the player, clicks, and reports on standard output, one fact a line:

  renderer <name>      the renderer the web player chose ("wgpu-webgl" on the software adapter)
  panel <shown|none>   whether a panel of the player covers the movie after the pointer came
  url <address>        the page's address after the click (a link the movie followed)
  error <text>

  chromium_page.py PAGE X Y   (X, Y: pixels of the player element, where the pointer goes)
Exits 0 when every step ran. Needs the Debian packages chromium and chromium-driver.
Its WebDriver client (Driver, wait_for) serves page_back.py too.
"""
import json
import pathlib
import socket
import subprocess
import sys
import time
import urllib.request

CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM = "/usr/bin/chromium"
CHROMIUM_ARGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--use-angle=swiftshader",
                 "--enable-unsafe-swiftshader", "--window-size=800,600", "--disable-dev-shm-usage"]
# The player's panels that cover the movie: any of them showing blocks the menu.
PANELS_SHOWN = """
const player = document.querySelector("ruffle-object, ruffle-embed, ruffle-player");
if (!player || !player.shadowRoot) return "no player";
for (const panel of player.shadowRoot.querySelectorAll(".modal")) {
  const box = panel.getBoundingClientRect();
  if (getComputedStyle(panel).display !== "none" && box.width > 0 && box.height > 0) return "shown";
}
return "none";
"""
PLAYER_BOX = """
const player = document.querySelector("ruffle-object, ruffle-embed, ruffle-player");
if (!player) return null;
const box = player.getBoundingClientRect();
return [box.left, box.top, box.width, box.height];
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, seconds=90, step=0.2):
    """The first true value `what` answers within `seconds`, asking every `step` seconds; None."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = what()
        if value:
            return value
        time.sleep(step)
    return None


class Driver:
    """Headless Chromium through a chromedriver of its own (on a free port), drawing on its software
    WebGL adapter: one WebDriver session, with `capabilities` added to the session's. close() ends
    both, also when the session could not be made."""

    def __init__(self, capabilities=None):
        port = free_port()
        self.base = f"http://127.0.0.1:{port}"
        self.session = None
        self.server = subprocess.Popen([CHROMEDRIVER, f"--port={port}"], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        try:
            wait_for(self.ready, 10, 0.05)
            self.session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
                "browserName": "chrome",
                "goog:chromeOptions": {"binary": CHROMIUM, "args": CHROMIUM_ARGS},
                **(capabilities or {})}}})["sessionId"]
        except BaseException:
            self.close()
            raise

    def ready(self):
        try:
            return self.call("GET", "/status").get("ready")
        except OSError:
            return False

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as answer:
                return json.loads(answer.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            raise RuntimeError(f"{method} {path}: {error.read()[:500]!r}") from None

    def run(self, method, path, body=None):
        return self.call(method, f"/session/{self.session}{path}", body)

    def go(self, url):
        self.run("POST", "/url", {"url": url})

    def back(self):
        self.run("POST", "/back", {})

    def url(self):
        return self.run("GET", "/url")

    def script(self, text):
        return self.run("POST", "/execute/sync", {"script": text, "args": []})

    def pointer(self, actions):
        self.run("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions}]})

    def close(self):
        if self.session:
            try:
                self.call("DELETE", f"/session/{self.session}")
            except Exception:
                pass
        self.server.terminate()
        self.server.wait(timeout=30)


def main():
    if len(sys.argv) != 4:
        print("error usage: chromium_page.py PAGE X Y")
        return 2
    page = pathlib.Path(sys.argv[1]).resolve()
    x, y = int(sys.argv[2]), int(sys.argv[3])
    driver = None
    try:
        driver = Driver({"goog:loggingPrefs": {"browser": "ALL"}})
        driver.go(page.as_uri())
        # The player stands once it has said which renderer it draws with.
        renderer = None
        deadline = time.time() + 90
        while renderer is None and time.time() < deadline:
            for entry in driver.run("POST", "/se/log", {"type": "browser"}) or []:
                text = entry.get("message", "")
                if "Used renderer: " in text:
                    renderer = text.split("Used renderer: ", 1)[1].split(")", 1)[0].strip()
            time.sleep(0.2)
        if renderer is None:
            print("error the player did not start")
            return 1
        print(f"renderer {renderer}", flush=True)
        time.sleep(1.0)
        box = driver.script(PLAYER_BOX)
        at = {"type": "pointerMove", "duration": 100, "origin": "viewport",
              "x": int(box[0]) + x, "y": int(box[1]) + y}
        # The pointer comes in from outside the player, then rests on the movie.
        driver.pointer([{"type": "pointerMove", "duration": 0, "origin": "viewport", "x": 1, "y": 1}, at])
        time.sleep(1.0)
        print(f"panel {driver.script(PANELS_SHOWN)}", flush=True)
        driver.pointer([at, {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}])
        time.sleep(2.0)
        print(f"url {driver.url()}", flush=True)
        return 0
    except Exception as error:  # reported, never a trace: the caller reads lines
        print(f"error {error}")
        return 1
    finally:
        if driver:
            driver.close()


if __name__ == "__main__":
    sys.exit(main())
