"use strict";
// The page the player control shows. The control calls zentrixHost.load(...) through
// runJavaScript; everything the page has to tell comes back as console lines that start with
// "zentrix-host:" followed by one JSON object.
// The web player itself runs in a realm: a frame of this page (realm.html, realm.js) that plays
// the movies. The web player keeps some of every movie it played for as long as its script and
// wasm memory live (it cannot give them back in place), so after a number of movies the next one
// plays in a new realm, made behind the one on show; the new realm takes over once its movie has
// drawn its first frame, and the old one goes with all it kept.
window.zentrixHost = (() => {
  // Movies one realm plays before the next goes to a new realm.
  const kMoviesPerRealm = 40;
  let moviesPerRealm = kMoviesPerRealm;
  // The control's number of the newest movie; the realms report with it.
  let generation = 0;
  // The realm on show, and one being made or loading behind it: {frame, win, ready, movies,
  // failed}.
  let shownRealm = null;
  let newRealm = null;
  let realmsMade = 0;

  function report(event) {
    console.log("zentrix-host:" + JSON.stringify(event));
  }

  // Whether a realm's frame holds our realm script and a loaded web player.
  function holdsPlayer(win) {
    return !!(win && win.zentrixRealm && win.RufflePlayer && typeof win.RufflePlayer.newest === "function");
  }

  // A realm in frame (the page's first, or one made now), ready once its document has loaded.
  function makeRealm(frame) {
    if (!frame) {
      frame = document.createElement("iframe");
      frame.src = "realm.html";
      document.getElementById("stage").appendChild(frame);
    }
    // Behind the realm on show until its movie has drawn.
    frame.style.zIndex = "0";
    const realm = { frame: frame, win: null, movies: 0, failed: false, number: ++realmsMade };
    realm.ready = new Promise((resolve) => {
      const loaded = () => {
        const win = frame.contentWindow;
        realm.win = win;
        resolve(holdsPlayer(win));
      };
      // The page's own frame may have loaded before this script ran.
      const doc = frame.contentDocument;
      if (doc && doc.readyState === "complete" && doc.URL === frame.src) loaded();
      else frame.addEventListener("load", loaded, { once: true });
    });
    return realm;
  }

  // Frees a realm: its player instances first, then its frame and with it all its script kept.
  function dropRealm(realm) {
    if (realm.win && realm.win.zentrixRealm) realm.win.zentrixRealm.close();
    realm.frame.remove();
    realm.frame = null;
    realm.win = null;
  }

  // The new realm's movie has drawn: the realm goes on show, the old one goes once the new one has
  // reached the screen.
  function takeOverRealm(realm) {
    realm.frame.style.zIndex = "1";
    const old = shownRealm;
    shownRealm = realm;
    newRealm = null;
    if (old) requestAnimationFrame(() => requestAnimationFrame(() => dropRealm(old)));
  }

  // What a realm has to tell; nothing of a realm put away.
  window.zentrixRealmReport = (win, event) => {
    const realm = [newRealm, shownRealm].find((r) => r && r.win === win);
    if (!realm) return;
    if (realm === newRealm && event.generation === generation) {
      if (event.event === "shown") takeOverRealm(realm);
      if (event.event === "error") realm.failed = true;
    }
    report(event);
  };

  // source: {url: "..."} or {data: [bytes]}; options: the web player's load options; host:
  // {clip: true} to show the stage only, {realmMovies: n} to change the movies per realm.
  async function load(source, options, host) {
    const gen = ++generation;
    if (host && host.realmMovies > 0) moviesPerRealm = host.realmMovies;
    let realm = newRealm;
    if (!realm && shownRealm && shownRealm.movies < moviesPerRealm) realm = shownRealm;
    if (!realm) realm = newRealm = makeRealm();
    // The movie on show stays until the new realm's has drawn; what loaded behind it goes.
    if (shownRealm && realm !== shownRealm) shownRealm.win.zentrixRealm.supersede(gen);
    const ok = await realm.ready;
    if (gen !== generation) return;
    if (!ok) {
      realm.failed = true;
      report({ event: "error", generation: gen, message: "the web player script did not load" });
      return;
    }
    ++realm.movies;
    realm.failed = false;
    realm.win.zentrixRealm.load(gen, source, options, host);
  }

  // Waits until the newest movie is on show and drawn once more, then reports "settled" (see
  // realm.js); at once when no realm plays.
  function settle(tag, picture) {
    const gen = generation;
    const realm = newRealm && !newRealm.failed ? newRealm : shownRealm;
    if (!realm) {
      report({ event: "settled", generation: gen, tag: tag, canvas: false });
      return;
    }
    realm.ready.then((ok) => {
      if (gen !== generation || !realm.win) return;
      if (ok) realm.win.zentrixRealm.settle(gen, tag, picture);
      else report({ event: "settled", generation: gen, tag: tag, canvas: false });
    });
  }

  // The web player's compiled wasm modules, by address, for every realm.
  const modules = new Map();
  // The bytes of a file of our scheme (the web engine's fetch refuses custom schemes).
  function fileBytes(href) {
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", href);
      xhr.responseType = "arraybuffer";
      xhr.onload = () => ((xhr.status === 0 || xhr.status === 200) && xhr.response
          ? resolve(xhr.response) : reject(new TypeError("Failed to fetch " + href + " (status " + xhr.status + ")")));
      xhr.onerror = () => reject(new TypeError("Failed to fetch " + href));
      xhr.send();
    });
  }
  // Who asked for which module, in order ("page <href>" or "realm <href>"), for tests.
  const modulesAsked = [];
  // The module at href, fetched and compiled here the first time: nothing of a realm takes part
  // (compiled from a realm's streaming response, the module kept about 25 MB more for good, as if
  // it held on to that realm), and no realm reads the megabytes through the player's script.
  function wasmModule(href, by) {
    modulesAsked.push((by || "realm") + " " + href);
    if (!modules.has(href)) {
      const compiled = fileBytes(href).then((b) => WebAssembly.compile(b));
      // A module that failed is fetched again by the next realm.
      compiled.catch(() => modules.delete(href));
      modules.set(href, compiled);
    }
    return modules.get(href);
  }

  // Whether the first realm has loaded the web player's script (the control asks once the page
  // has loaded, which includes that realm).
  function playerScriptLoaded() {
    const realm = realmInUse();
    return !!realm && holdsPlayer(realm.win);
  }

  // For tests: the realm playing the newest movie, its number (1 for the first made), how many
  // player elements it has made, how many movies went into an instance built ahead and whether
  // one is ready now, the states of its audio outputs; and how many realms the page holds.
  function realmInUse() {
    return newRealm || shownRealm;
  }
  function playersMade() {
    const realm = realmInUse();
    return realm && realm.win ? realm.win.zentrixRealm.playersMade() : 0;
  }
  function moviesBuiltAhead() {
    const realm = realmInUse();
    return realm && realm.win ? realm.win.zentrixRealm.moviesBuiltAhead() : 0;
  }
  function instanceAhead() {
    const realm = realmInUse();
    return !!(realm && realm.win && realm.win.zentrixRealm.instanceAhead());
  }
  function audioStates() {
    const realm = realmInUse();
    return realm && realm.win ? realm.win.zentrixRealm.audioStates() : null;
  }
  function realmNumber() {
    const realm = realmInUse();
    return realm ? realm.number : 0;
  }
  function realmDocument() {
    const realm = realmInUse();
    return realm && realm.win ? realm.win.document : null;
  }
  function realmsHeld() {
    return document.querySelectorAll("#stage > iframe").length;
  }

  function moduleRequests() {
    return modulesAsked.slice();
  }

  newRealm = makeRealm(document.querySelector("#stage > iframe"));
  // The player's module (named by module.js) is on its way while the realm still loads and runs
  // the player's script, which asks for it only then.
  if (typeof window.zentrixPlayerModule === "string")
    wasmModule(new URL(window.zentrixPlayerModule, document.baseURI).href, "page");
  return { load, settle, wasmModule, playerScriptLoaded, playersMade, moviesBuiltAhead, instanceAhead,
           audioStates, realmNumber, realmDocument, realmsHeld, moduleRequests };
})();
