// The engine's calls, shared by the worker (haldrim-worker.js) and the page when it
// must run them itself (a page opened from disk may not start a worker). It reads
// the chosen file into the engine's memory, runs the conversion and hands every
// result over by key; the keys that stream (progress, log and display pieces) go
// to onPiece as the engine makes them.
"use strict";

// eslint-disable-next-line no-unused-vars
const HaldrimRun = (function () {
  // The input goes into the engine's memory in pieces, so no two whole copies are held.
  const kReadPiece = 8 * 1024 * 1024;
  const kStreamed = new Set(["progress", "log", "displayPiece"]);

  // Made the same way where the page reads it: a message that says what to do.
  function failure(message) {
    const error = new Error(message);
    error.haldrim = true;
    return error;
  }

  function changed(message) {
    const error = failure(message);
    error.changed = true;
    return error;
  }

  function sizeText(count) {
    if (count >= 1024 * 1024) return (count / (1024 * 1024)).toFixed(1) + " MiB";
    if (count >= 1024) return (count / 1024).toFixed(1) + " KiB";
    return count + " bytes";
  }

  function start() {
    if (typeof WebAssembly !== "object") {
      throw failure("This browser runs no WebAssembly (or it is turned off), which the converter needs.");
    }
    if (typeof createHaldrimEngine !== "function") {
      throw failure("The converter (haldrim-engine.js) did not load; keep it beside this page.");
    }
    // Compiled at once: the factory gives the module or a promise of it.
    const made = createHaldrimEngine({
      // Not a failure the page expects: a worker whose engine stopped is replaced.
      onAbort: (what) => {
        throw new Error("The converter stopped: " + what + ".");
      },
    });
    return Promise.resolve(made.ready || made).then((engine) => new Runner(engine));
  }

  function Runner(engine) {
    this.engine = engine;
  }

  // values: key -> list of Uint8Array or number, in the order the engine gave them.
  Runner.prototype.call = function (name, types, args, onPiece) {
    const values = {};
    this.engine.haldrimJob = {
      put(key, value) {
        if (onPiece && kStreamed.has(key)) {
          onPiece(key, value);
          return;
        }
        (values[key] || (values[key] = [])).push(value);
      },
    };
    try {
      this.engine.ccall(name, null, types, args);
      return values;
    } finally {
      this.engine.haldrimJob = null;
    }
  };

  Runner.prototype.describe = function () {
    return this.call("HaldrimDescribe", [], [], null);
  };

  Runner.prototype.readInput = async function (file) {
    const engine = this.engine;
    const largest = engine.ccall("HaldrimLargestInput", "number", [], []);
    if (file.size > largest) throw failure('"' + file.name + '" is 2 GiB or larger; haldrim-cli converts it');
    const address = engine._malloc(Math.max(file.size, 1));
    if (!address) {
      throw failure('"' + file.name + '" (' + sizeText(file.size) + ") is too large for the memory a page may use; " +
                    "haldrim-cli converts it");
    }
    try {
      for (let at = 0; at < file.size; at += kReadPiece) {
        const piece = new Uint8Array(await file.slice(at, at + kReadPiece).arrayBuffer());
        engine.HEAPU8.set(piece, address + at);
      }
    } catch (e) {
      engine._free(address);
      // Chromium cannot tell the two apart: a file rebuilt since it was chosen is the usual one.
      if (e && e.name === "NotReadableError") {
        throw changed('"' + file.name + '" changed on disk since it was chosen (or can no longer be read): ' +
                      "choose it again.");
      }
      throw failure('cannot read "' + file.name + '": ' + (e && e.message ? e.message : String(e)));
    }
    return { address, size: file.size };
  };

  // wanted: 0 the result, 1 the log, 2 the whole display (see Exports.cpp).
  Runner.prototype.convert = async function (file, header, answerYes, wanted, onPiece) {
    const input = await this.readInput(file);
    try {
      return this.call(
        "HaldrimConvert",
        ["number", "number", "string", "array", "number", "string", "string", "string", "number", "number", "number",
         "number"],
        [input.address, input.size, file.name, header.title, header.title.length, header.titleWithoutForm,
         header.maker, header.game,
         header.version, header.fill, answerYes ? 1 : 0, wanted],
        onPiece);
    } finally {
      this.engine._free(input.address);
    }
  };

  return { start };
})();
