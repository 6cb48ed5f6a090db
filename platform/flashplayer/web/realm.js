"use strict";
// A realm of the web player: a frame of the control's page (host.js) that runs the player's
// script and plays the movies the page gives it, in player elements it makes once. The page
// drives it through window.zentrixRealm and hears of it through the page's zentrixRealmReport;
// when the page puts a realm away, everything the player kept in it goes with its frame.
// The web engine's fetch() refuses custom schemes, and the player fetches its wasm modules and
// the movie: requests for this page's own scheme go through XMLHttpRequest instead.
const zentrixPage = window.parent;

// The player's wasm module is compiled once, by the page, for all its realms: a realm gets an
// instance of it (with memory of its own) instead of compiling megabytes of code again.
(() => {
  let moduleHref = null;
  WebAssembly.instantiateStreaming = async (source, imports) => {
    const response = await source;
    const module = await zentrixPage.zentrixHost.wasmModule(moduleHref || response.url);
    const instance = await WebAssembly.instantiate(module, imports);
    return { module, instance };
  };
  // The module's request: answered without its bytes (the page fetches them itself).
  window.zentrixWasmRequest = (url) => {
    moduleHref = url.href;
    const response = new Response(new ArrayBuffer(0), { status: 200, headers: { "Content-Type": "application/wasm" } });
    Object.defineProperty(response, "url", { value: url.href });
    return Promise.resolve(response);
  };
})();

(() => {
  const nativeFetch = window.fetch.bind(window);
  const typeOf = (path) => path.endsWith(".wasm") ? "application/wasm"
      : path.endsWith(".js") ? "text/javascript" : "application/octet-stream";
  // The device font movies never change under one URL, and every new player asks for them again.
  // The player reads a font movie whole with arrayBuffer(), which answers with the kept bytes
  // at once: read through the response's body, megabytes of fonts took a fifth of a second on
  // every new player. The player only reads them (it copies them into its own memory).
  const kept = new Map();
  const fromKept = (url) => {
    const bytes = kept.get(url.href);
    const response = new Response(bytes, { status: 200, headers: { "Content-Type": typeOf(url.pathname) } });
    Object.defineProperty(response, "url", { value: url.href });
    Object.defineProperty(response, "arrayBuffer", { value: () => Promise.resolve(bytes) });
    return Promise.resolve(response);
  };
  // A movie's bytes given along with it, as the response to its request.
  const carried = (url, base64) => {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    const response = new Response(bytes.buffer, { status: 200, headers: { "Content-Type": typeOf(url.pathname) } });
    Object.defineProperty(response, "url", { value: url.href });
    return response;
  };
  // One request of our scheme, as a response the player can read.
  const request = (url) => new Promise((resolve, reject) => {
    const keep = url.pathname.startsWith("/fonts/");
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
  // A movie asked for ahead of the player (while the player starts), by address; the player's own
  // request for it takes the answer. Its bytes (base64) when the control gave them along.
  const ahead = new Map();
  window.zentrixPrefetch = (href, base64) => {
    ahead.clear();
    const url = new URL(href, document.baseURI);
    if (url.protocol !== location.protocol) return;
    const answer = typeof base64 === "string" ? Promise.resolve(carried(url, base64)) : request(url);
    answer.catch(() => {});  // a failure is the player's to report, when it asks
    ahead.set(url.href, answer);
  };
  // The movie of an instance built ahead (realm below): the instance asks for it under an address
  // of its own before it is known, and gets the answer for the movie given later.
  const warmAnswers = new Map();
  window.zentrixWarmAddress = (number) => {
    const href = new URL("/warm/" + number + ".swf", document.baseURI).href;
    let give;
    const answer = new Promise((resolve) => { give = resolve; });
    warmAnswers.set(href, { answer, give });
    return href;
  };
  // The movie at movieHref is the one asked for at the warm address (fetched ahead or now).
  window.zentrixWarmGive = (href, movieHref) => {
    const warm = warmAnswers.get(href);
    if (!warm || warm.given) return;
    const url = new URL(movieHref, document.baseURI);
    const early = ahead.get(url.href);
    ahead.delete(url.href);
    // Kept until both the instance has asked and the movie is given.
    warm.given = true;
    if (warm.asked) warmAnswers.delete(href);
    warm.give(early || request(url));
  };
  // No movie comes for the warm address: its request (made or to come) stays unanswered (the
  // instance that made it has gone, and an answer would reach only the player's handling of a
  // lost movie).
  window.zentrixWarmForget = (href) => {
    const warm = warmAnswers.get(href);
    if (!warm) return;
    warm.given = true;
    if (warm.asked) warmAnswers.delete(href);
  };
  // Requests of our scheme under way, by address (a player replaced while loading goes back to
  // use only once the request for its movie has ended: the player acts on the answer even after its
  // instance has gone, with its panic message when the movie could not be had).
  const underWay = new Map();
  window.zentrixFetchEnded = (href) => {
    const answer = underWay.get(new URL(href, document.baseURI).href);
    return answer ? answer.then(() => {}, () => {}) : Promise.resolve();
  };
  const watched = (url, answer) => {
    underWay.set(url.href, answer);
    const done = () => {
      if (underWay.get(url.href) === answer) underWay.delete(url.href);
    };
    answer.then(done, done);
    return answer;
  };
  window.fetch = (input, init) => {
    const href = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    const url = new URL(href, document.baseURI);
    if (url.protocol !== location.protocol) return nativeFetch(input, init);
    return watched(url, ourFetch(url, input, init));
  };
  const ourFetch = (url, input, init) => {
    const warm = warmAnswers.get(url.href);
    if (warm) {
      warm.asked = true;
      if (warm.given) warmAnswers.delete(url.href);
      return warm.answer;
    }
    if (url.pathname.startsWith("/fonts/") && kept.has(url.href)) return fromKept(url);
    if (url.pathname.startsWith("/player/") && url.pathname.endsWith(".wasm")) return window.zentrixWasmRequest(url);
    const method = (init && init.method) || (input instanceof Request ? input.method : "GET");
    const early = method.toUpperCase() === "GET" && ahead.get(url.href);
    if (early) {
      ahead.delete(url.href);
      return early;
    }
    return request(url);
  };
})();

window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = { publicPath: "./", polyfills: false };

// The player asks for the gamepads on every tick, though it maps their buttons to keys only when
// given a mapping, which this page never gives; each asking keeps the web engine polling the
// system's gamepads sixty times a second. The page has none to offer.
navigator.getGamepads = () => [];

// The time the players see in animation frames runs ahead of the page's by the frame times
// skipped: when a movie is there, its first frame runs at the player's next tick (the player
// would run it one frame time later; a menu shows its first frame as it loads).
let zentrixClockAhead = 0;
(() => {
  const native = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => native((time) => callback(time + zentrixClockAhead));
})();

// Frames the player has begun drawing, by canvas: the canvas renderer starts every frame by
// clearing or filling its whole canvas.
const canvasFrames = new WeakMap();
(() => {
  const proto = CanvasRenderingContext2D.prototype;
  for (const name of ["clearRect", "fillRect"]) {
    const native = proto[name];
    proto[name] = function (x, y, width, height) {
      const c = this.canvas;
      if (x <= 0 && y <= 0 && x + width >= c.width && y + height >= c.height) {
        canvasFrames.set(c, (canvasFrames.get(c) || 0) + 1);
      }
      return native.call(this, x, y, width, height);
    };
  }
})();

window.zentrixRealm = (() => {
  // The player on show, and the one loading the next movie behind it: the new player stays
  // covered until it has drawn its first frame, then takes the old one's place, so the pane never
  // shows an empty or half-loaded player between two movies.
  let shown = null;
  let pending = null;
  // The page's number of the newest movie: this realm's to play, or another realm's.
  let generation = 0;
  // How long a loading movie stays hidden at most, in milliseconds.
  const kLongestHiddenLoad = 5000;
  // Callbacks waiting until the newest player is on show (settle).
  let onShown = [];
  // Player elements off the page, ready for the next movie. The web player keeps every player
  // element it has made alive for good (it adds listeners to the document and never takes them
  // away), so the elements are made once and used again: two serve every movie, the one on show
  // and the one loading behind it.
  // Each player instance opens an audio output of its own (the web engine allows a page sixteen).
  // An element whose load is still under way is never used again until that load has ended: the
  // instance the player builds meanwhile would be left running with its output by the next load.
  // A burst of movies can so keep a few elements busy at once; beyond kMostPlayers, the newest
  // movie waits for one of them.
  const spare = [];
  let made = 0;
  let usable = 0;  // made and not panicked
  const kMostPlayers = 4;
  let onReturned = [];
  // Audio outputs open in this realm. An instance that goes closes its output a little later, so
  // a burst of movies, each replaced while it loads, can open outputs faster than they close; past
  // the web engine's sixteen a new instance gets none and its movie may never play. A new instance
  // waits until fewer than kMostAudioOutputs are open (a few seconds at most: it never waits for
  // good on an output that does not close).
  const kMostAudioOutputs = 3;
  const kLongestAudioWait = 3000;
  let onAudioClosed = [];
  // An output renders continuously, silence too (the player mixes its sounds in wasm and queues
  // the mix buffer by buffer), so one that nothing can be heard from is kept suspended: every
  // output while the page is hidden, and the output of the instance built ahead until a movie goes
  // into it (held: the player's own resumes leave it suspended). The player suspends its output
  // when it pauses and resumes it when it plays: pausing the instance built ahead tells which
  // output is its own (heldNext takes the output suspended then). `outputs`: those open.
  const outputs = new Set();
  let heldNext = null;
  let nativeSuspend = null;
  if (window.AudioContext) {
    const Native = window.AudioContext;
    nativeSuspend = (output) => Native.prototype.suspend.call(output);
    window.AudioContext = class extends Native {
      constructor(...options) {
        super(...options);
        outputs.add(this);
        this.zentrixHeld = false;
        this.addEventListener("statechange", () => {
          if (this.state !== "closed" || !outputs.delete(this)) return;
          const waiting = onAudioClosed;
          onAudioClosed = [];
          for (const resolve of waiting) resolve();
        });
      }
      suspend() {
        if (heldNext) heldNext(this);
        return super.suspend();
      }
      resume() {
        if (this.zentrixHeld || document.hidden) return Promise.resolve();
        return super.resume();
      }
    };
  }
  // Suspends every output while the page is hidden (the player suspends the output of an
  // instance it pauses as the page hides, but not one made while the page is hidden already).
  function quietenIfHidden() {
    if (!document.hidden) return;
    for (const output of outputs) if (output.state === "running") nativeSuspend(output);
  }
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) quietenIfHidden();
    else for (const output of outputs) output.resume();
  });
  // An instance built ahead for the next movie: once a movie is on show, a spare element loads
  // the movie to come with the same load options, under a warm address (see above) that is
  // answered once that movie is given. A new instance takes a tenth of a second or more (the
  // player's audio, renderer and fonts); the next movie with those options goes into this one
  // instead. {p, key: the options' JSON, href: the warm address, built: promise of success,
  // given: whether a movie was given}.
  let warm = null;
  let warmMade = 0;
  let warmMovies = 0;  // movies that went into an instance built ahead (for tests)
  // The generation whose movie has no player element yet (a settle waits for it as for a pending
  // one).
  let awaiting = 0;

  function report(event) {
    zentrixPage.zentrixRealmReport(window, event);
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

  // How long a loaded movie may take to draw its first frame, in milliseconds.
  const kLongestFirstDrawing = 1000;

  // The canvas of a player element; null before the player has made one.
  function playerCanvas(p) {
    return (p.shadowRoot && p.shadowRoot.querySelector("#container canvas")) || null;
  }

  // Calls then once the loaded movie's first frame has been drawn. The player runs the first
  // frame on its first tick one frame time after loading, which the clock put ahead by one frame
  // time (above) makes its next tick, and draws each frame in one go, starting by covering its
  // whole canvas with the stage's colour (counted in canvasFrames): once the count has grown past
  // its value at load, the whole first frame is on the canvas, and what the page changes now
  // reaches the screen together with it. A player that draws nothing counted (another renderer)
  // goes on show after one frame time and a little more, two animation frames later.
  function whenDrawn(p, then) {
    const loaded = performance.now();
    const m = p.ruffle().metadata || {};
    const frameTime = 1000 / (m.frameRate > 0 ? m.frameRate : 12);
    const framesAt = () => canvasFrames.get(playerCanvas(p)) || 0;
    const before = framesAt();
    zentrixClockAhead += frameTime;
    const check = () => {
      const waited = performance.now() - loaded;
      const counted = canvasFrames.has(playerCanvas(p));
      if (framesAt() > before) {
        console.debug("zentrix-timing: first frame after " + waited.toFixed(1) + " (drawn)");
        then();
      } else if (waited >= kLongestFirstDrawing || (!counted && waited >= frameTime + 20)) {
        console.debug("zentrix-timing: first frame after " + waited.toFixed(1));
        requestAnimationFrame(() => requestAnimationFrame(then));
      } else {
        requestAnimationFrame(check);
      }
    };
    requestAnimationFrame(check);
  }

  // A player element for the movie of generation gen: a spare one, else a new one, else (with
  // kMostPlayers busy) the first one back; given once fewer than kMostAudioOutputs outputs are
  // open, or after kLongestAudioWait; null once a newer movie has come meanwhile.
  async function freePlayer(gen) {
    const audioUntil = performance.now() + kLongestAudioWait;
    for (;;) {
      const noElement = !spare.length && usable >= kMostPlayers;
      const noAudio = outputs.size >= kMostAudioOutputs && performance.now() < audioUntil;
      if (!noElement && !noAudio) break;
      awaiting = gen;
      // Woken by an element back or an output closed; the audio wait looks again every tenth of a
      // second, so that it ends in time.
      await new Promise((resolve) => {
        if (noElement) onReturned.push(resolve);
        if (noAudio) {
          onAudioClosed.push(resolve);
          setTimeout(resolve, 100);
        }
      });
      if (gen !== generation) return null;
    }
    return spare.length ? spare.pop() : makePlayer();
  }

  // A new player element, listening for the movie it loads (p.zentrixLoad).
  function makePlayer() {
    const p = window.RufflePlayer.newest().createPlayer();
    ++made;
    ++usable;
    p.addEventListener("loadedmetadata", () => {
      const now = p.zentrixLoad;
      if (!now || now.gen !== generation) return;
      const m = p.ruffle().metadata || {};
      fit(p);
      report({ event: "metadata", generation: now.gen, width: m.width, height: m.height,
               frameRate: m.frameRate, swfVersion: m.swfVersion });
    });
    // Once the whole movie is there, the player draws its first frame on one of its next ticks.
    p.addEventListener("loadeddata", () => {
      const now = p.zentrixLoad;
      if (!now || now.gen !== generation) return;
      console.debug("zentrix-timing: data " + (performance.now() - now.started).toFixed(1));
      whenDrawn(p, () => takeOver(p, now.gen, now.started));
    });
    return p;
  }

  // Takes a player off the page (its movie and the player's instance go) and keeps it for a
  // later movie once its load has ended.
  function retire(p) {
    if (p === shown || p === pending) return;
    p.remove();
    p.zentrixLoad = null;
    p.zentrixOutput = null;
    if (!p.zentrixLoading) giveBack(p);
  }

  // A retired player is free for the next movie, unless it has stopped with the player's panic
  // message.
  function giveBack(p) {
    const panicked = p.shadowRoot && p.shadowRoot.querySelector("#panic");
    if (panicked) --usable;
    else if (!spare.includes(p)) spare.push(p);
    const waiting = onReturned;
    onReturned = [];
    for (const resolve of waiting) resolve();
  }

  // The pending player has drawn: it goes on show and the old one goes away.
  function takeOver(p, gen, started) {
    if (pending !== p || gen !== generation) return;
    // On top now; the old player goes once the new one has reached the screen.
    p.style.zIndex = "1";
    p.style.visibility = "";
    const old = shown;
    // The next movie's instance is built once the old player has gone (its element serves it).
    const options = p.zentrixLoad && p.zentrixLoad.options;
    const warmUp = () => {
      if (options && gen === generation && shown === p) prepareWarm(options);
    };
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (old) retire(old);
      warmUp();
    }));
    shown = p;
    pending = null;
    report({ event: "shown", generation: gen, milliseconds: performance.now() - started });
    runShown();
  }

  // A pending player that failed goes away; the movie on show stays.
  function dropPending(p) {
    if (pending !== p) return;
    pending = null;
    retire(p);
    runShown();
  }

  // With clipping, a player element covers the stage only (as scaled and aligned), so that what
  // the movie draws beyond its stage does not show: the page's own background lies around it.
  let clip = null;  // {scale: "showall"|"noscale"|..., salign: "LT"...}

  function fit(p) {
    const m = p.ruffle && p.ruffle().metadata;
    const stage = document.getElementById("stage");
    if (!clip || !m || !m.width || !m.height) {
      Object.assign(p.style, { left: "0px", top: "0px", width: "100%", height: "100%" });
      return;
    }
    const room = { width: stage.clientWidth, height: stage.clientHeight };
    let scale = 1;
    if (clip.scale === "showall") scale = Math.min(room.width / m.width, room.height / m.height);
    if (clip.scale === "exactfit" || clip.scale === "noborder") {
      Object.assign(p.style, { left: "0px", top: "0px", width: "100%", height: "100%" });
      return;
    }
    const width = Math.round(m.width * scale), height = Math.round(m.height * scale);
    const align = (clip.salign || "").toUpperCase();
    const left = align.includes("L") ? 0 : align.includes("R") ? room.width - width : (room.width - width) / 2;
    const top = align.includes("T") ? 0 : align.includes("B") ? room.height - height : (room.height - height) / 2;
    Object.assign(p.style, { left: Math.round(left) + "px", top: Math.round(top) + "px",
                             width: width + "px", height: height + "px" });
  }
  window.addEventListener("resize", () => {
    if (shown) fit(shown);
    if (pending) fit(pending);
  });

  // gen: the page's number of this movie, newer than any before; source: {url: "..."} or {data:
  // [bytes]}; options: the web player's load options; host: {clip: true} to show the stage only.
  async function load(gen, source, options, host) {
    // Copies made in this realm: what the player keeps of them belongs to the realm.
    [source, options, host] = JSON.parse(JSON.stringify([source, options, host || {}]));
    clip = host && host.clip ? { scale: String(options.scale || "").toLowerCase(), salign: options.salign } : null;
    document.body.classList.toggle("clipped", !!clip);
    const started = performance.now();
    supersede(gen);
    // A settle from now on waits for this movie, also while its player element is being found.
    awaiting = gen;
    // The movie travels while the player starts.
    if (source.url) window.zentrixPrefetch(source.url, source.bytes);
    const key = JSON.stringify(options);
    if (warm && (!source.url || warm.key !== key)) dropWarm();
    if (warm) {
      loadWarm(gen, source, options, started);
      return;
    }
    const p = await freePlayer(gen);
    if (!p) return;
    p.zentrixLoad = { gen: gen, started: started, options: source.url ? options : null };
    // Behind the player on show and hidden until it has drawn its first frame: it covers the
    // whole stage until its movie's size is known, and nothing of it shows before it takes over.
    p.style.zIndex = "0";
    p.style.visibility = "hidden";
    fit(p);
    document.getElementById("stage").appendChild(p);
    pending = p;
    awaiting = 0;
    watchPanic(p, gen, started);
    try {
      const what = source.data ? { data: new Uint8Array(source.data) } : { url: String(source.url) };
      p.zentrixLoading = true;
      try {
        await p.ruffle().load(Object.assign(what, options));
      } finally {
        p.zentrixLoading = false;
        // Not before the instance is built: suspended at once, its output would make the player
        // wait and take the page for one without sound.
        quietenIfHidden();
        if (gen !== generation && p !== pending && p !== shown) {
          // Replaced while loading: the element left the page then, before the player had built
          // its instance, which now runs off the page with an audio output; it goes at once (the
          // player destroys its instance when its element leaves the page). The element serves
          // again once the request for the movie has ended (and any panic it brings is shown).
          p.disconnectedCallback();
          p.zentrixLoading = true;
          const freed = () => {
            p.zentrixLoading = false;
            giveBack(p);
          };
          setTimeout(() => {
            const ended = source.url ? window.zentrixFetchEnded(source.url) : Promise.resolve();
            ended.then(() => setTimeout(freed, 0));
          }, 0);
        }
      }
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

  // Reports the player's panic for the movie of generation gen (its own message goes on show).
  function watchPanic(p, gen, started) {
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
  }

  // Builds the instance for the next movie, with these load options, in a spare element (none
  // when every element is busy).
  function prepareWarm(options) {
    if (warm || generation === Infinity || (!spare.length && usable >= kMostPlayers)) return;
    const p = spare.length ? spare.pop() : makePlayer();
    const w = { p: p, key: JSON.stringify(options), href: window.zentrixWarmAddress(++warmMade), given: false };
    warm = w;
    p.zentrixLoad = null;
    p.style.zIndex = "0";
    p.style.visibility = "hidden";
    fit(p);
    document.getElementById("stage").appendChild(p);
    p.zentrixLoading = true;
    w.built = p.ruffle().load(Object.assign({ url: w.href }, options)).then(() => true, () => false);
    w.built.then((ok) => {
      p.zentrixLoading = false;
      w.ready = ok;
      if (warm === w && ok) holdAhead(w);
      if (warm === w && !ok) dropWarm();
      else if (warm !== w && p !== pending && p !== shown) {
        // Dropped while its instance was being built: that instance goes now, and the element
        // serves again once the request for a movie given to it has ended.
        p.disconnectedCallback();
        p.zentrixLoading = true;
        const ended = w.given ? window.zentrixFetchEnded(w.href) : Promise.resolve();
        ended.then(() => setTimeout(() => {
          p.zentrixLoading = false;
          giveBack(p);
        }, 0));
      }
    });
  }

  // Until a movie goes into it, the instance built ahead stands still: paused, so it runs no
  // frames, and its output suspended and held.
  function holdAhead(w) {
    heldNext = (output) => {
      w.p.zentrixOutput = output;
      output.zentrixHeld = true;
    };
    try {
      w.p.ruffle().suspend();
    } finally {
      heldNext = null;
    }
  }

  // A movie goes into the instance built ahead: it plays, with its output running.
  function releaseAhead(w) {
    if (w.p.zentrixOutput) w.p.zentrixOutput.zentrixHeld = false;
    w.p.ruffle().resume();
  }

  // The instance built ahead goes unused (its element goes back to the spares).
  function dropWarm() {
    const w = warm;
    warm = null;
    if (!w) return;
    window.zentrixWarmForget(w.href);
    retire(w.p);
  }

  // The movie of generation gen goes into the instance built ahead.
  async function loadWarm(gen, source, options, started) {
    const w = warm;
    warm = null;
    const p = w.p;
    p.zentrixLoad = { gen: gen, started: started, options: options };
    fit(p);
    pending = p;
    awaiting = 0;
    p.ruffle().traceObserver = (text) => {
      if (gen === generation) report({ event: "trace", generation: gen, text: String(text) });
    };
    w.given = true;
    window.zentrixWarmGive(w.href, String(source.url));
    watchPanic(p, gen, started);
    const ok = await w.built;
    if (gen !== generation) return;
    if (ok) releaseAhead(w);
    if (!ok) {
      dropPending(p);
      report({ event: "error", generation: gen, message: "the player instance built ahead failed" });
      return;
    }
    ++warmMovies;
    console.debug("zentrix-timing: instance built ahead " + (performance.now() - started).toFixed(1));
    report({ event: "started", generation: gen });
    setTimeout(() => takeOver(p, gen, started), kLongestHiddenLoad);
  }

  // A newer movie than this realm's: the one loading goes (the one on show stays until the page
  // takes this realm away).
  function supersede(gen) {
    generation = gen;
    if (pending) {
      const dropped = pending;
      pending = null;
      retire(dropped);
    }
  }

  // Before the page takes this realm away: every player instance goes now (with its audio
  // output), not when the frame's memory is collected.
  function close() {
    generation = Infinity;
    const players = new Set([shown, pending, warm && warm.p, ...spare, ...document.querySelectorAll("#stage > *")]);
    if (warm) window.zentrixWarmForget(warm.href);
    shown = pending = warm = null;
    spare.length = 0;
    onShown = [];
    onReturned = [];
    for (const p of players) if (p) p.remove();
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
  // gen: the page's newest movie, which may be newer than this realm's when its own load failed.
  function settle(gen, tag, picture) {
    if (gen < generation) return;
    const afterShown = () => requestAnimationFrame(() => requestAnimationFrame(() => {
      if (gen < generation) return;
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
    if (pending || awaiting === gen) onShown.push(afterShown);
    else afterShown();
  }

  // How many player elements the realm has made (for tests: a few however many movies).
  function playersMade() {
    return made;
  }
  // How many movies went into an instance built ahead, and whether one waits for the next movie.
  function moviesBuiltAhead() {
    return warmMovies;
  }
  function instanceAhead() {
    return !!(warm && warm.ready);
  }
  // The states of the audio outputs (for tests): of the instance built ahead and of the one on
  // show, where known ("" when not: an instance built for its movie), and of every open one.
  function audioStates() {
    const state = (output) => (output ? output.state : "");
    return { ahead: state(warm && warm.p.zentrixOutput), shown: state(shown && shown.zentrixOutput),
             open: [...outputs].map((output) => output.state) };
  }

  return { load, supersede, close, settle, playersMade, moviesBuiltAhead, instanceAhead, audioStates };
})();
