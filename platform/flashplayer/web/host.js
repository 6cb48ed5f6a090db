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
  // The device font movies never change under one URL, and every new player asks for them again.
  const kept = new Map();
  const fromKept = (url) => {
    const response = new Response(kept.get(url.href), { status: 200, headers: { "Content-Type": typeOf(url.pathname) } });
    Object.defineProperty(response, "url", { value: url.href });
    return Promise.resolve(response);
  };
  window.fetch = (input, init) => {
    const href = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    const url = new URL(href, document.baseURI);
    if (url.protocol !== location.protocol) return nativeFetch(input, init);
    const keep = url.pathname.startsWith("/fonts/");
    if (keep && kept.has(url.href)) return fromKept(url);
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
        if (keep) {
          if (kept.size >= 8) kept.clear();
          kept.set(url.href, xhr.response);
          resolve(fromKept(url));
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
  // The player on show, and the one loading the next movie behind it: the new player stays
  // hidden until it has drawn its first frame, then takes the old one's place, so the pane never
  // shows an empty or half-loaded player between two movies.
  let shown = null;
  let pending = null;
  let generation = 0;
  // How long a loading movie stays hidden at most, in milliseconds.
  const kLongestHiddenLoad = 5000;
  // Callbacks waiting until the newest player is on show (settle).
  let onShown = [];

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

  function runShown() {
    const waiting = onShown;
    onShown = [];
    for (const callback of waiting) callback();
  }

  // The pending player has drawn: it goes on show and the old one goes away.
  function takeOver(p, gen, started) {
    if (pending !== p) return;
    p.style.visibility = "";
    if (shown) shown.remove();
    shown = p;
    pending = null;
    report({ event: "shown", generation: gen, milliseconds: performance.now() - started });
    runShown();
  }

  // A pending player that failed goes away; the movie on show stays.
  function dropPending(p) {
    if (pending !== p) return;
    p.remove();
    pending = null;
    runShown();
  }

  // source: {url: "..."} or {data: [bytes]}; options: the web player's load options.
  async function load(source, options) {
    const started = performance.now();
    const gen = ++generation;
    if (pending) {
      pending.remove();
      pending = null;
    }
    if (!window.RufflePlayer.newest) {
      report({ event: "error", generation: gen, message: "the web player script did not load" });
      runShown();
      return;
    }
    const p = window.RufflePlayer.newest().createPlayer();
    p.style.visibility = "hidden";
    document.getElementById("stage").appendChild(p);
    pending = p;
    p.addEventListener("loadedmetadata", () => {
      if (gen !== generation) return;
      const m = p.ruffle().metadata || {};
      report({ event: "metadata", generation: gen, width: m.width, height: m.height,
               frameRate: m.frameRate, swfVersion: m.swfVersion });
    });
    // Once the whole movie is there, the player draws its first frame on its next tick; two
    // animation frames later that drawing is on the canvas.
    p.addEventListener("loadeddata", () => {
      if (gen === generation) console.debug("zentrix-timing: data " + (performance.now() - started).toFixed(1));
      requestAnimationFrame(() => requestAnimationFrame(() => takeOver(p, gen, started)));
    });
    const watch = setInterval(() => {
      if (gen !== generation || !p.isConnected) {
        clearInterval(watch);
        return;
      }
      const panic = p.shadowRoot && p.shadowRoot.querySelector("#panic");
      if (panic) {
        clearInterval(watch);
        // A panic shows the player's own message: it goes on show in place of the old movie.
        if (pending === p) takeOver(p, gen, started);
        report({ event: "panic", generation: gen, message: describePanic(panic) });
      }
    }, 50);
    try {
      const what = source.data ? { data: new Uint8Array(source.data) } : { url: source.url };
      await p.ruffle().load(Object.assign(what, options));
      if (gen !== generation) return;
      console.debug("zentrix-timing: instance " + (performance.now() - started).toFixed(1));
      p.ruffle().traceObserver = (text) => {
        if (gen === generation) report({ event: "trace", generation: gen, text: String(text) });
      };
      report({ event: "started", generation: gen });
      // A movie that never finishes loading still goes on show in the end (as it loads).
      setTimeout(() => takeOver(p, gen, started), kLongestHiddenLoad);
    } catch (e) {
      if (gen !== generation) return;
      dropPending(p);
      report({ event: "error", generation: gen, message: String(e) });
    }
  }

  // Links the movie opens in a new window are reported, never opened.
  window.open = (url, target) => {
    report({ event: "link", generation: generation, url: String(url), target: String(target || "") });
    return null;
  };

  // Size of the pieces a picture travels in (console lines stay short).
  const kPictureChunk = 60000;

  // Waits until the newest movie is on show and the player has drawn at least once more (two
  // animation frames: the player's own tick runs in each), then reports "settled"; with picture,
  // the player's canvas comes first as PNG data URL pieces. Every report travels the console,
  // after the traces of the frames before.
  function settle(tag, picture) {
    const gen = generation;
    const afterShown = () => requestAnimationFrame(() => requestAnimationFrame(() => {
      if (gen !== generation) return;
      const player = pending || shown;
      const canvas = player && player.shadowRoot && player.shadowRoot.querySelector("#container canvas");
      if (picture && canvas) {
        const data = canvas.toDataURL("image/png");
        for (let i = 0; i < data.length; i += kPictureChunk) {
          report({ event: "picture", generation: gen, tag: tag, data: data.slice(i, i + kPictureChunk) });
        }
      }
      report({ event: "settled", generation: gen, tag: tag, canvas: !!canvas });
    }));
    if (pending) onShown.push(afterShown);
    else afterShown();
  }

  return { load, settle };
})();
