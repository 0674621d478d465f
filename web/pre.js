// Runs before the game's code: the options from the page's address, the data folder in the
// browser's IndexedDB, and the calls the page's tests use. (Sound starts with the first touch:
// SDL's browser audio resumes its Web Audio context on the first gesture.)

// Only these options make sense in a page; the values go to the game's own option parser,
// which refuses a bad one with its message.
Module["arguments"] = (function () {
  var args = ["--data", "/data", "--assets", "/assets"];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (key === "autoplay" || key === "check") args.push("--" + key);
    else if (key === "seed" || key === "monkey") args.push("--" + key, value);
    else console.warn('game: the page option "' + key + '" is not one of autoplay, seed=N, monkey=N, check; left out');
  });
  return args;
})();

// The game's log lines are for people, not failures: a failure also ends the run with an error.
Module["print"] = function (text) { console.log(text); };
Module["printErr"] = function (text) { console.log(text); };

// The store lives in IndexedDB: loaded before main, written back by arcadeSync. The session's
// own files (log, analytics, haptics) start afresh with each visit.
Module["preRun"] = (Module["preRun"] || []).concat(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("game: the saved progress could not be read from the browser (" + err + "); starting afresh");
    ["game.log", "analytics.jsonl", "haptics.jsonl"].forEach(function (f) {
      try { FS.unlink("/data/" + f); } catch (e) {}
    });
    removeRunDependency("data");
  });
});

// One write-back at a time; a request during one runs again when it ends. arcadeSaved counts
// the write-backs finished, arcadeSaving tells whether one is under way (for the tests).
Module["arcadeSaved"] = 0;
Module["arcadeSaving"] = false;
Module["arcadeSync"] = (function () {
  var again = false;
  function sync() {
    if (Module["arcadeSaving"]) { again = true; return; }
    Module["arcadeSaving"] = true;
    FS.syncfs(false, function (err) {
      Module["arcadeSaving"] = false;
      Module["arcadeSaved"]++;
      if (err) console.error("game: saving to the browser's storage failed: " + err);
      if (again) { again = false; sync(); }
    });
  }
  return sync;
})();

Module["postRun"] = (Module["postRun"] || []).concat(function () {
  // main has returned: with the game's loop handed over, or stopped early (a bad option).
  if (!Module.arcadeSite && Module.exitCode === undefined) {
    console.error("game: could not start (see the lines above)");
    if (Module.onGameEnd) Module.onGameEnd(2);
    return;
  }
  if (Module.setStatus) Module.setStatus("");
  addEventListener("pagehide", function () {
    if (Module.arcadeSite) Module.ccall("web_page_hidden", null, ["number"], [Module.arcadeSite]);
  });
});

// For tests and curious players: where an object is, where to tap an interface element, a
// stored value, the design events so far.
Module["arcade"] = {
  position: function (path) {
    var s = Module.arcadeSite ? Module.ccall("web_position", "string", ["number", "string"], [Module.arcadeSite, path]) : "";
    return s ? s.split(" ").map(Number) : null;
  },
  tapPoint: function (path) {
    var s = Module.arcadeSite ? Module.ccall("web_tap_point", "string", ["number", "string"], [Module.arcadeSite, path]) : "";
    return s ? s.split(" ").map(Number) : null;
  },
  pref: function (key) {
    return Module.arcadeSite ? Module.ccall("web_pref", "string", ["number", "string"], [Module.arcadeSite, key]) : "";
  },
  frame: function () {
    return Module.arcadeSite ? Module.ccall("web_frame", "number", ["number"], [Module.arcadeSite]) : 0;
  },
  stats: function () {
    return Module.arcadeSite ? JSON.parse(Module.ccall("web_stats", "string", ["number"], [Module.arcadeSite])) : null;
  },
  events: function () {
    try {
      return FS.readFile("/data/analytics.jsonl", { encoding: "utf8" }).split("\n").filter(Boolean).map(JSON.parse);
    } catch (e) { return []; }
  },
};
if (typeof window !== "undefined") window.arcade = Module["arcade"];
