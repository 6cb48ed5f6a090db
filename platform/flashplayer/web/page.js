// Loaded by a published menu page before the web player's own script, from the player folder
// beside the page. The player then replaces the page's object/embed element and plays the movie
// at once: a menu is a silent part of the page, with no play button, splash, unmute overlay,
// hardware acceleration panel or restored-session panel.
//
// Browsers refuse pages opened from disk fetch() and XMLHttpRequest of file: addresses, but let
// them load scripts beside them. So every file the player asks for comes from a carrier script
// (page_scripts.h) that hands its bytes to zentrixPlayerFile, the same from disk and from a
// server:
//   <player folder>/<module>.wasm.js  the player's wasm module, deflated
//   <movie>.js beside the page        the movie, and its device fonts as a font movie
//                                     ("<movie>.fonts.swf"), named for the player's fonts
// Other requests (files the movie itself loads) go to the browser as they are.
(() => {
  "use strict";
  const script = document.currentScript;
  const folder = new URL("./", script ? script.src : document.baseURI).href;
  // The names the font movie gives the player's default fonts (device_fonts.h); each list ends
  // with a face the font movie always holds.
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = Object.assign(
      {
        publicPath: folder,
        autoplay: "on",
        splashScreen: false,
        unmuteOverlay: "hidden",
        warnOnUnsupportedContent: false,
        defaultFonts: { sans: ["sans-serif"], serif: ["serif", "sans-serif"], typewriter: ["monospace", "sans-serif"] },
      },
      window.RufflePlayer.config || {});

  // Drawing without a graphics card (a software WebGL adapter), the player opens a panel saying
  // that hardware acceleration is disabled over the whole movie at the first pointer over it, and
  // the menu cannot be used until it is closed. No option of the player turns it off: each player
  // element gets a rule in its own shadow tree that never shows it.
  const hidePanel = (element) => {
    const root = element.shadowRoot;
    if (!root || root.getElementById("zentrix-page-rules")) return;
    const rules = document.createElement("style");
    rules.id = "zentrix-page-rules";
    rules.textContent = "#hardware-acceleration-modal { display: none !important; }";
    root.appendChild(rules);
  };
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes)
        if (node.nodeType === Node.ELEMENT_NODE && node.shadowRoot) hidePanel(node);
  }).observe(document, { childList: true, subtree: true });

  // Back (or Forward) to a page that the browser kept whole in its back-forward cache, as Firefox
  // does (Chromium keeps no page with a movie element there): the player would cover the menu with
  // a panel saying the content was restored from a previous session, and no option of the player
  // turns it off. This listener comes before the player's: the player never hears of the restore,
  // and the page is loaded afresh, as every other Back shows it, with the menu ready to use.
  window.addEventListener("pageshow", (event) => {
    if (!event.persisted) return;
    event.stopImmediatePropagation();
    window.location.reload();
  });

  const nativeFetch = window.fetch.bind(window);
  // Files by address: the promise of their bytes, settled by their carrier.
  const files = new Map();
  const entry = (href) => {
    let found = files.get(href);
    if (!found) {
      let resolve, reject;
      const bytes = new Promise((yes, no) => { resolve = yes; reject = no; });
      found = { bytes, resolve, reject };
      files.set(href, found);
    }
    return found;
  };
  const loading = new Set();  // carrier scripts asked for

  async function decode(base64, encoding) {
    // The browser's own base64 decoder, through a data: address (fetch allows those everywhere).
    const raw = new Uint8Array(await (await nativeFetch("data:application/octet-stream;base64," + base64)).arrayBuffer());
    if (encoding !== "deflate") return raw.buffer;
    // Written and read by hand: a piped stream read through a Response never ends in some engines.
    const stream = new DecompressionStream("deflate");
    const writer = stream.writable.getWriter();
    writer.write(raw).catch(() => {});
    writer.close().catch(() => {});
    const reader = stream.readable.getReader();
    const pieces = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      pieces.push(value);
      length += value.length;
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const piece of pieces) {
      bytes.set(piece, at);
      at += piece.length;
    }
    return bytes.buffer;
  }

  // Called by a carrier script: the bytes of the file at `name` (relative to the carrier).
  window.zentrixPlayerFile = (name, base64, encoding) => {
    const base = document.currentScript ? document.currentScript.src : document.baseURI;
    const found = entry(new URL(name, base).href);
    found.handed = true;
    decode(base64, encoding).then(found.resolve, found.reject);
  };

  // Loads a carrier script once; the files it carries fail with it when it cannot be had.
  function loadCarrier(href, carried) {
    if (loading.has(href)) return;
    loading.add(href);
    const tag = document.createElement("script");
    tag.src = href;
    tag.onerror = () => carried.forEach((file) => entry(file).reject(new TypeError("Failed to fetch " + file)));
    // A carrier that ran without handing a file over: that file fails, never waits for ever.
    tag.onload = () => carried.forEach((file) => {
      if (!entry(file).handed) entry(file).reject(new TypeError("Failed to fetch " + file));
    });
    document.head.appendChild(tag);
  }

  // The module the player will ask for, named by the build in a line before this script: its
  // carrier loads while the player's own scripts do.
  if (typeof window.zentrixPlayerModule === "string") loadCarrier(new URL(window.zentrixPlayerModule, folder).href + ".js", [new URL(window.zentrixPlayerModule, folder).href]);

  let movieHref = null;
  const fontsHref = () => movieHref + ".fonts.swf";

  // The page's movie, as the object or embed element names it, and its carrier, once the page
  // has been read: the player replaces the element at that same moment (on the document's
  // readystatechange), after this listener, which comes first, has set its fonts.
  const onRead = () => {
    if (document.readyState === "loading" || movieHref) return;
    const param = document.querySelector("object param[name=movie i]");
    const embed = document.querySelector("embed[src]");
    const movie = (param && param.getAttribute("value")) || (embed && embed.getAttribute("src"));
    if (!movie) return;
    movieHref = new URL(movie, document.baseURI).href;
    window.RufflePlayer.config.fontSources = [fontsHref()];
    loadCarrier(movieHref + ".js", [movieHref, fontsHref()]);
  };
  document.addEventListener("readystatechange", onRead);
  onRead();

  function answer(href, bytes, type) {
    const response = new Response(bytes, { status: 200, headers: { "Content-Type": type } });
    Object.defineProperty(response, "url", { value: href });  // the player reads the movie's URL from it
    return response;
  }

  window.fetch = async (input, init) => {
    const href = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    const url = new URL(href, document.baseURI);
    const method = ((init && init.method) || (input instanceof Request ? input.method : "GET")).toUpperCase();
    if (method !== "GET") return nativeFetch(input, init);
    if (url.href.startsWith(folder) && url.pathname.endsWith(".wasm")) {
      loadCarrier(url.href + ".js", [url.href]);
      return answer(url.href, await entry(url.href).bytes, "application/wasm");
    }
    if (movieHref && (url.href === movieHref || url.href === fontsHref()))
      return answer(url.href, await entry(url.href).bytes, "application/x-shockwave-flash");
    return nativeFetch(input, init);
  };
})();
