"use strict";
// Loaded by a published menu page before the web player's own script, from the player folder
// beside the page. The player then replaces the page's object/embed element.
// Pages opened from disk: browsers refuse fetch() of file: addresses, which the player uses for
// its wasm module and the movie. The wasm modules then come from scripts beside them
// ("<module>.wasm.js", which hand the bytes to zentrixPlayerFile), other files through
// XMLHttpRequest where the browser allows it.
(() => {
  const script = document.currentScript;
  const folder = new URL("./", script ? script.src : document.baseURI).href;
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = Object.assign(
      { publicPath: folder, splashScreen: false, unmuteOverlay: "hidden", warnOnUnsupportedContent: false },
      window.RufflePlayer.config || {});

  const nativeFetch = window.fetch.bind(window);
  const waiting = new Map();  // module address -> {resolve, reject}

  // Called by a "<module>.wasm.js" script with the module's bytes as base64 text.
  window.zentrixPlayerFile = (name, base64) => {
    const href = new URL(name, folder).href;
    const wait = waiting.get(href);
    if (!wait) return;
    waiting.delete(href);
    nativeFetch("data:application/octet-stream;base64," + base64)
        .then((response) => response.arrayBuffer())
        .then(wait.resolve, wait.reject);
  };

  function fromScript(url) {
    return new Promise((resolve, reject) => {
      waiting.set(url.href, { resolve, reject });
      const tag = document.createElement("script");
      tag.src = url.href + ".js";
      tag.onerror = () => {
        waiting.delete(url.href);
        reject(new TypeError("Failed to fetch " + url.href));
      };
      document.head.appendChild(tag);
    });
  }

  function fromRequest(url) {
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", url.href);
      xhr.responseType = "arraybuffer";
      xhr.onload = () => (xhr.response && (xhr.status === 0 || xhr.status === 200))
          ? resolve(xhr.response) : reject(new TypeError("Failed to fetch " + url.href));
      xhr.onerror = () => reject(new TypeError("Failed to fetch " + url.href));
      xhr.send();
    });
  }

  window.fetch = async (input, init) => {
    const href = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    const url = new URL(href, document.baseURI);
    if (url.protocol !== "file:") return nativeFetch(input, init);
    const wasm = url.pathname.endsWith(".wasm");
    const bytes = wasm ? await fromScript(url) : await fromRequest(url);
    const response = new Response(bytes, {
      status: 200,
      headers: { "Content-Type": wasm ? "application/wasm" : "application/octet-stream" },
    });
    Object.defineProperty(response, "url", { value: url.href });
    return response;
  };
})();
