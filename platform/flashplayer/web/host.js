"use strict";
// The page the player control shows. The control calls zentrixHost.load(...) through
// runJavaScript; everything the page has to tell comes back as console lines that start with
// "zentrix-host:" followed by one JSON object.
// The web engine's fetch() refuses custom schemes, and the player fetches its wasm modules and
// the movie: requests for this page's own scheme go through XMLHttpRequest instead.
(() => {
  const nativeFetch = window.fetch.bind(window);
  const typeOf = (path) => path.endsWith(".wasm") ? "application/wasm"
      : path.endsWith(".js") ? "text/javascript" : "application/octet-stream";
  window.fetch = (input, init) => {
    const href = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    const url = new URL(href, document.baseURI);
    if (url.protocol !== location.protocol) return nativeFetch(input, init);
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", url.href);
      xhr.responseType = "arraybuffer";
      xhr.onload = () => {
        const status = xhr.status === 0 ? 200 : xhr.status;
        if (status !== 200 || !xhr.response) {
          reject(new TypeError("Failed to fetch " + url.href + " (status " + xhr.status + ")"));
          return;
        }
        const type = xhr.getResponseHeader("Content-Type") || typeOf(url.pathname);
        const response = new Response(xhr.response, { status: 200, headers: { "Content-Type": type } });
        // A made-up response has no URL of its own; the player reads the movie's URL from it.
        Object.defineProperty(response, "url", { value: url.href });
        resolve(response);
      };
      xhr.onerror = () => reject(new TypeError("Failed to fetch " + url.href));
      xhr.send();
    });
  };
})();

window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = { publicPath: "./", polyfills: false };

window.zentrixHost = (() => {
  let player = null;
  let generation = 0;

  function report(event) {
    console.log("zentrix-host:" + JSON.stringify(event));
  }

  function describePanic(panic) {
    const body = panic.querySelector("#panic-body");
    const details = panic.querySelector("textarea");
    let text = body ? body.textContent.trim() : "the player stopped";
    if (details) {
      const line = details.value.split("\n").find((l) => l.startsWith("Error message:"));
      if (line) text += " (" + line.trim() + ")";
    }
    return text;
  }

  // source: {url: "..."} or {data: [bytes]}; options: the web player's load options.
  async function load(source, options) {
    const gen = ++generation;
    if (player) {
      player.remove();
      player = null;
    }
    if (!window.RufflePlayer.newest) {
      report({ event: "error", generation: gen, message: "the web player script did not load" });
      return;
    }
    const p = window.RufflePlayer.newest().createPlayer();
    document.getElementById("stage").appendChild(p);
    player = p;
    p.addEventListener("loadedmetadata", () => {
      if (gen !== generation) return;
      const m = p.ruffle().metadata || {};
      report({ event: "metadata", generation: gen, width: m.width, height: m.height,
               frameRate: m.frameRate, swfVersion: m.swfVersion });
    });
    const watch = setInterval(() => {
      if (gen !== generation) {
        clearInterval(watch);
        return;
      }
      const panic = p.shadowRoot && p.shadowRoot.querySelector("#panic");
      if (panic) {
        clearInterval(watch);
        report({ event: "panic", generation: gen, message: describePanic(panic) });
      }
    }, 50);
    try {
      const what = source.data ? { data: new Uint8Array(source.data) } : { url: source.url };
      await p.ruffle().load(Object.assign(what, options));
      if (gen !== generation) return;
      p.ruffle().traceObserver = (text) => {
        if (gen === generation) report({ event: "trace", generation: gen, text: String(text) });
      };
      report({ event: "started", generation: gen });
    } catch (e) {
      if (gen === generation) report({ event: "error", generation: gen, message: String(e) });
    }
  }

  // Links the movie opens in a new window are reported, never opened.
  window.open = (url, target) => {
    report({ event: "link", generation: generation, url: String(url), target: String(target || "") });
    return null;
  };

  // Size of the pieces a picture travels in (console lines stay short).
  const kPictureChunk = 60000;

  // Waits until the player has drawn at least once more (two animation frames: the player's own
  // tick runs in each), then reports "settled"; with picture, the player's canvas comes first as
  // PNG data URL pieces. Every report travels the console, after the traces of the frames before.
  function settle(tag, picture) {
    const gen = generation;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (gen !== generation) return;
      const canvas = player && player.shadowRoot && player.shadowRoot.querySelector("#container canvas");
      if (picture && canvas) {
        const data = canvas.toDataURL("image/png");
        for (let i = 0; i < data.length; i += kPictureChunk) {
          report({ event: "picture", generation: gen, tag: tag, data: data.slice(i, i + kPictureChunk) });
        }
      }
      report({ event: "settled", generation: gen, tag: tag, canvas: !!canvas });
    }));
  }

  return { load, settle };
})();
