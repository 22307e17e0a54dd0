// The page: gathers the file and the header fields, runs the engine in this
// browser and shows what it made. Nothing is sent anywhere.
"use strict";

// The title in Shift-JIS, as haldrim-cli writes it (code page 932 through the
// system's converter). A browser decodes Shift-JIS but cannot encode it, so the
// encoder is its decoder read backwards, made once at start-up. What it reads back
// is what a character turns into both ways; like haldrim-cli it leaves out the C1
// controls and the private-use area, which each system's code page maps its own way.
const ShiftJis = (function () {
  const codes = new Map();  // code point -> its code, one byte or two
  const decoder = new TextDecoder("shift_jis", { fatal: true });
  const vendorOnly = (point) => (point >= 0x80 && point <= 0x9f) || (point >= 0xe000 && point <= 0xf8ff);
  function keep(bytes, code) {
    let text;
    try {
      text = decoder.decode(bytes);
    } catch (e) {
      return false;
    }
    const point = text.codePointAt(0);
    if (text !== String.fromCodePoint(point)) return false;
    // Tried from the lowest code up: a character that has several keeps its first,
    // as code page 932's encoders do.
    if (!vendorOnly(point) && !codes.has(point)) codes.set(point, code);
    return true;
  }
  const leads = [];
  for (let b = 0; b < 0x100; b++) {
    if (!keep(Uint8Array.of(b), b)) leads.push(b);
  }
  for (const lead of leads) {
    for (let trail = 0; trail < 0x100; trail++) {
      const code = lead * 0x100 + trail;
      // NEC's copies of IBM's extensions: decoded, never written.
      if (code >= 0xed40 && code <= 0xeefc) continue;
      keep(Uint8Array.of(lead, trail), code);
    }
  }

  return {
    // The bytes, or the first character that has no Shift-JIS form.
    encode(text) {
      const bytes = [];
      for (const character of text) {
        const code = codes.get(character.codePointAt(0));
        if (code === undefined) return { bytes: null, bad: character };
        if (code > 0xff) bytes.push(code >> 8);
        bytes.push(code & 0xff);
      }
      return { bytes: Uint8Array.from(bytes), bad: null };
    },
  };
})();

(function () {
  const $ = (id) => document.getElementById(id);
  // The input goes into the engine's memory in pieces, so the page never holds two whole copies.
  const kReadPiece = 8 * 1024 * 1024;
  const kLargestInput = 2 * 1024 * 1024 * 1024 - 1;

  let engine = null;
  let chosen = null;
  let busy = false;
  let downloadUrls = [];
  const textFields = [];  // {input, count, max}
  const utf8Encoder = new TextEncoder();
  const utf8Decoder = new TextDecoder("utf-8");

  function showError(message) {
    $("error").textContent = message;
    $("error").hidden = false;
  }
  function setStatus(message) {
    $("status").textContent = message;
  }
  window.addEventListener("error", (event) => showError("The page failed: " + event.message));
  window.addEventListener("unhandledrejection", (event) => {
    const reason = event.reason;
    showError("The page failed: " + (reason && reason.message ? reason.message : String(reason)));
  });

  function formatBytes(count) {
    if (count >= 1024 * 1024 && count % (1024 * 1024) === 0) return count / (1024 * 1024) + " MiB";
    if (count >= 1024 * 1024) return (count / (1024 * 1024)).toFixed(1) + " MiB";
    if (count >= 1024 && count % 1024 === 0) return count / 1024 + " KiB";
    if (count >= 1024) return (count / 1024).toFixed(1) + " KiB";
    return count + (count === 1 ? " byte" : " bytes");
  }

  // ---- Calls into the engine: it hands every result to the job by key, in order.

  function newJob() {
    const values = new Map();
    return {
      values,
      put(key, value) {
        if (!values.has(key)) values.set(key, []);
        values.get(key).push(value);
      },
      all(key) {
        return (values.get(key) || []).map((v) => (typeof v === "number" ? v : utf8Decoder.decode(v)));
      },
      text(key) {
        const v = this.all(key);
        return v.length ? v[0] : "";
      },
      has(key) {
        return values.has(key);
      },
      bytes(key) {
        return values.get(key) || [];
      },
    };
  }

  function callEngine(name, types, args) {
    engine.haldrimJob = newJob();
    try {
      engine.ccall(name, null, types, args);
      return engine.haldrimJob;
    } finally {
      engine.haldrimJob = null;
    }
  }

  // ---- The header fields, with the engine's defaults and limits.

  function setUpFields() {
    const job = callEngine("HaldrimDescribe", [], []);
    $("version").textContent = job.text("version");
    const rows = new Map();
    for (const line of job.text("fields").split("\n")) {
      const [tag, first, second] = line.split("\t");
      if (tag) rows.set(tag, [first, second]);
    }
    for (const input of document.querySelectorAll("input[data-tag]")) {
      const row = rows.get(input.dataset.tag);
      if (!row) throw new Error("the engine has no header field " + input.dataset.tag);
      const max = Number(row[1]);
      input.value = row[0];
      input.maxLength = max;
      const field = { input, count: $(input.id + "-count"), max, shiftJis: "shiftJis" in input.dataset };
      textFields.push(field);
      input.addEventListener("input", () => showCount(field));
      showCount(field);
    }
    const select = $("version-byte");
    const range = rows.get(select.dataset.tag);
    if (!range) throw new Error("the engine has no header field " + select.dataset.tag);
    for (let n = Number(range[0]); n <= Number(range[1]); n++) select.add(new Option(String(n), String(n)));

    const fill = $("fill-byte");
    for (let n = 0; n <= 0xff; n++) fill.add(new Option("0x" + n.toString(16).toUpperCase().padStart(2, "0"), String(n)));
    fill.value = String(job.text("fillByte"));
  }

  // The limits count bytes as the ROM holds them, not characters: the title in
  // Shift-JIS, the codes in UTF-8, as haldrim-cli writes them.
  function fieldBytes(field) {
    const text = field.input.value;
    if (!field.shiftJis) return { bytes: utf8Encoder.encode(text), bad: null };
    return ShiftJis.encode(text);
  }

  function showCount(field) {
    const { bytes, bad } = fieldBytes(field);
    if (bad !== null) {
      field.count.textContent = '"' + bad + '" has no Shift-JIS form';
    } else {
      field.count.textContent = bytes.length + " of " + field.max + " bytes" + (field.shiftJis ? " in Shift-JIS" : "");
    }
    field.count.classList.toggle("over", bad !== null || bytes.length > field.max);
  }

  // The title's bytes, or why it cannot be written: haldrim-cli's reasons.
  function titleBytes(field) {
    const text = field.input.value;
    const { bytes, bad } = fieldBytes(field);
    if (bad !== null) throw new Error('the title "' + text + '" holds "' + bad + '", which has no Shift-JIS form');
    if (bytes.length > field.max) {
      const utf8 = utf8Encoder.encode(text);
      const same = utf8.length === bytes.length && utf8.every((b, i) => b === bytes[i]);
      throw new Error('the title "' + text + '" is longer than ' + field.max + " bytes" +
                      (same ? "" : " in Shift-JIS (" + bytes.length + ")"));
    }
    return bytes;
  }

  // ---- Choosing the file.

  function choose(file) {
    if (busy) return;
    chosen = file || null;
    clearResult();
    $("error").hidden = true;
    $("chosen").textContent = chosen ? chosen.name + " (" + formatBytes(chosen.size) + ")" : "No file chosen.";
    $("convert").disabled = !chosen || !engine;
  }

  $("file").addEventListener("change", () => choose($("file").files[0]));

  // The whole page takes a dropped file.
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = busy ? "none" : "copy";
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", (event) => {
    if (!event.relatedTarget) document.body.classList.remove("dragging");
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    if (busy) return;
    const files = event.dataTransfer.files;
    if (files.length !== 1) {
      showError("Drop one file at a time (" + files.length + " were dropped).");
      return;
    }
    // The chooser no longer holds the file in use: picking its file again must count as a change.
    $("file").value = "";
    choose(files[0]);
  });

  // ---- Converting.

  function setBusy(on) {
    busy = on;
    $("convert").disabled = on || !chosen || !engine;
    $("file").disabled = on;
    for (const field of textFields) field.input.disabled = on;
    $("version-byte").disabled = on;
    $("fill-byte").disabled = on;
  }

  function clearResult() {
    for (const url of downloadUrls) URL.revokeObjectURL(url);
    downloadUrls = [];
    $("result").hidden = true;
    $("question").hidden = true;
    $("notes").replaceChildren();
    $("display").textContent = "";
    for (const id of ["download-rom", "download-log"]) {
      $(id).hidden = true;
      $(id).removeAttribute("href");
      $(id).onclick = null;
    }
    setStatus("");
  }

  // Lets the browser draw the page before a long synchronous call.
  function nextFrame() {
    return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  }

  async function copyIntoEngine(file) {
    if (file.size > kLargestInput) throw new Error('"' + file.name + '" is 2 GiB or larger; haldrim-cli converts it');
    const address = engine._malloc(Math.max(file.size, 1));
    if (!address) {
      throw new Error(
        '"' + file.name + '" (' + formatBytes(file.size) + ") is too large for the memory a page may use; " +
          "haldrim-cli converts it");
    }
    try {
      for (let at = 0; at < file.size; at += kReadPiece) {
        const piece = new Uint8Array(await file.slice(at, at + kReadPiece).arrayBuffer());
        engine.HEAPU8.set(piece, address + at);
      }
    } catch (e) {
      engine._free(address);
      throw new Error('cannot read "' + file.name + '": ' + e.message);
    }
    return { address, size: file.size };
  }

  function runEngine(input, name, header, answerYes) {
    return callEngine(
      "HaldrimConvert",
      ["number", "number", "string", "array", "number", "string", "string", "number", "number", "number"],
      [input.address, input.size, name, header.title, header.title.length, header.maker, header.game,
       header.version, header.fill, answerYes ? 1 : 0]);
  }

  // The display's CR LF line ends, as the window shows them.
  const lines = (text) => text.replace(/\r\n/g, "\n");

  function askSaveRom(job) {
    $("question-title").textContent = job.text("questionTitle");
    $("question-text").textContent = lines(job.text("questionText"));
    $("display").textContent = lines(job.text("displayAtQuestion"));
    $("question").hidden = false;
    setStatus("");
    $("answer-yes").focus();
    return new Promise((resolve) => {
      const answer = (yes) => {
        $("question").hidden = true;
        $("answer-yes").onclick = $("answer-no").onclick = null;
        resolve(yes);
      };
      $("answer-yes").onclick = () => answer(true);
      $("answer-no").onclick = () => answer(false);
    });
  }

  function addNote(text) {
    const item = document.createElement("li");
    item.textContent = text;
    $("notes").append(item);
  }

  // The file is made only when its link is first followed: a 16 MiB ROM's log is
  // 32 MiB, and most runs download one of the two at most.
  function offerDownload(id, name, parts, what) {
    const size = parts.reduce((sum, p) => sum + p.length, 0);
    const link = $(id);
    // A link is followed only when it has an address as the click starts; the
    // placeholder is replaced before the browser follows it.
    link.href = "#";
    link.download = name;
    link.textContent = "Download " + what + " " + name + " (" + formatBytes(size) + ")";
    link.onclick = () => {
      if (link.getAttribute("href") !== "#") return;
      const url = URL.createObjectURL(new Blob(parts, { type: "application/octet-stream" }));
      downloadUrls.push(url);
      link.href = url;
    };
    link.hidden = false;
  }

  const kFieldNames = { "A:FFFFFDE0": "title", "A:FFFFFDF9": "maker code", "A:FFFFFDFB": "game code",
                        "B:FFFFFDFF": "version byte" };

  function showResult(job, seconds) {
    $("display").textContent = lines(job.text("display"));
    if (job.has("error")) {
      showError(job.text("error"));
      setStatus("");
      return;
    }
    $("data-low").textContent = job.text("dataLow");
    $("data-high").textContent = job.text("dataHigh");
    $("header-low").textContent = job.text("headerLow");
    $("header-high").textContent = job.text("headerHigh");
    const romSize = job.text("romSize");
    $("rom-size").textContent = formatBytes(romSize) + " (" + romSize + " bytes)";

    // An ELF's scan fails for the file as a whole: no record to point at.
    const elf = job.text("kind") === "ELF";
    if (job.has("problem")) {
      addNote(job.text("problem") + (elf ? "" : " (the record at file offset 0x" +
              job.text("problemOffset").toString(16).toUpperCase() + ")"));
    }
    const tags = job.all("coverTag");
    const records = job.all("coverRecord");
    const whole = job.all("coverWhole");
    tags.forEach((tag, i) => {
      // Only the fields the page edits; the hidden zero bytes are nobody's choice.
      const field = kFieldNames[tag];
      if (!field) return;
      addNote((elf ? "The segment at " : "The record at ") + records[i] + (whole[i] ? " sets the " + field + ": the value above has no effect."
                                                         : " sets part of the " + field + "."));
    });
    const titles = job.all("messageTitle");
    job.all("messageText").forEach((text, i) => addNote(titles[i] + ": " + lines(text)));

    if (job.text("romWritten")) offerDownload("download-rom", job.text("romName"), job.bytes("rom"), "ROM");
    offerDownload("download-log", job.text("logName"), job.bytes("log"), "log");
    $("result").hidden = false;
    setStatus("Converted in " + seconds.toFixed(2) + " s.");
    $("status").dataset.seconds = seconds.toFixed(4);
  }

  async function convert() {
    if (busy || !chosen || !engine) return;
    const file = chosen;
    let header;
    clearResult();
    $("error").hidden = true;
    try {
      header = {
        title: titleBytes(textFields.find((field) => field.shiftJis)),
        maker: $("maker").value,
        game: $("game").value,
        version: Number($("version-byte").value),
        fill: Number($("fill-byte").value),
      };
    } catch (e) {
      showError(e.message);
      return;
    }
    setBusy(true);
    let input = null;
    try {
      let started = performance.now();
      setStatus("Reading " + file.name + "...");
      input = await copyIntoEngine(file);
      setStatus("Converting...");
      await nextFrame();
      let job = runEngine(input, file.name, header, false);
      if (job.has("questionTitle") && !job.has("error")) {
        // Asked as the window asks; the run with No already holds what No gives.
        const waitStarted = performance.now();
        if (await askSaveRom(job)) {
          setStatus("Converting...");
          await nextFrame();
          job = runEngine(input, file.name, header, true);
        }
        started += performance.now() - waitStarted;
      }
      showResult(job, (performance.now() - started) / 1000);
    } catch (e) {
      showError(e && e.message ? e.message : String(e));
      setStatus("");
    } finally {
      if (input) engine._free(input.address);
      setBusy(false);
    }
  }

  $("convert").addEventListener("click", convert);

  // ---- Start-up.

  setStatus("Loading the converter...");
  if (typeof createHaldrimEngine !== "function") {
    showError("The converter (haldrim-engine.js) did not load; keep it beside this page.");
    setStatus("");
    return;
  }
  // Compiled at once, the factory gives the module with a promise of readiness.
  new Promise((resolve) => {
    const made = createHaldrimEngine({
      onAbort: (what) => showError("The converter stopped: " + what + ". Reload the page to go on."),
    });
    resolve(made.ready || made);
  }).then(
    (module) => {
      engine = module;
      setUpFields();
      setStatus("");
      choose($("file").files[0]);
    },
    (e) => {
      showError("The converter could not start: " + (e && e.message ? e.message : String(e)));
      setStatus("");
    });
})();
