// The page: gathers the file and the header fields, runs the engine in this
// browser and shows what it made. Nothing is sent anywhere.
"use strict";

// ShiftJis comes from haldrim-shiftjis.js, loaded first.
(function () {
  const $ = (id) => document.getElementById(id);
  const MiB = 1024 * 1024;
  // From this size a log or display is written through the browser's save picker,
  // as it is made, where there is one; up to largestBlob the page assembles the file
  // itself. A test lowers them to try each road on small files.
  const limits = (window.haldrimLimits = { pickerFrom: 64 * MiB, largestBlob: 256 * MiB });

  let converter = null;
  let startFailed = false;
  let chosen = null;
  let busy = false;
  let shown = null;  // what the result on screen was made from: {file, header, answerYes, values}
  let downloadUrls = [];
  const textFields = [];  // {input, count, max, shiftJis}
  const utf8Encoder = new TextEncoder();
  const utf8 = new TextDecoder("utf-8", { fatal: true });
  const utf8Lenient = new TextDecoder("utf-8");
  const shiftJisDecoder = new TextDecoder("shift_jis");

  // ---- Small helpers.

  // A file's name as text of its own: its direction never turns the page's.
  function bdi(text) {
    const node = document.createElement("bdi");
    node.textContent = text;
    return node;
  }
  function showError(message) {
    $("error").textContent = message;
    $("error").hidden = false;
  }
  function hideError() {
    $("error").hidden = true;
  }
  function setStatus(...parts) {
    $("status").replaceChildren(...parts);
  }
  function setOutcome(outcome, seconds) {
    $("status").dataset.outcome = outcome;
    if (seconds === undefined) delete $("status").dataset.seconds;
    else $("status").dataset.seconds = seconds.toFixed(4);
  }
  const kNotStarted = "Convert waits for the converter, which did not start (see above).";
  function startupFailure(message) {
    startFailed = true;
    $("startup-error").textContent = message;
    $("startup-error").hidden = false;
    setStatus(kNotStarted);
    setBusy(false);
  }
  window.addEventListener("error", (event) => showError("The page failed: " + event.message));
  window.addEventListener("unhandledrejection", (event) => {
    const reason = event.reason;
    showError("The page failed: " + (reason && reason.message ? reason.message : String(reason)));
  });

  function formatBytes(count) {
    if (count >= MiB && count % MiB === 0) return count / MiB + " MiB";
    if (count >= MiB) return (count / MiB).toFixed(1) + " MiB";
    if (count >= 1024 && count % 1024 === 0) return count / 1024 + " KiB";
    if (count >= 1024) return (count / 1024).toFixed(1) + " KiB";
    return count + (count === 1 ? " byte" : " bytes");
  }

  // The engine's values by key: texts arrive as bytes, numbers as numbers.
  const all = (values, key) => (values[key] || []).map((v) => (typeof v === "number" ? v : utf8Lenient.decode(v)));
  const text = (values, key) => (values[key] ? all(values, key)[0] : "");
  const number = (values, key) => (values[key] ? values[key][0] : 0);
  const has = (values, key) => key in values;

  // The display's lines as the page shows them: CR LF as one line end, and a line
  // that is not UTF-8 read as Shift-JIS (an ISX header's comment); the log and the
  // display's download keep the raw bytes.
  function displayText(bytes) {
    let out;
    try {
      out = utf8.decode(bytes);
    } catch (e) {
      const lines = [];
      let from = 0;
      for (let at = 0; at <= bytes.length; at++) {
        if (at < bytes.length && bytes[at] !== 0x0a) continue;
        const line = bytes.subarray(from, at);
        try {
          lines.push(utf8.decode(line));
        } catch (e2) {
          lines.push(shiftJisDecoder.decode(line));
        }
        from = at + 1;
      }
      out = lines.join("\n");
    }
    return out.replace(/\r\n/g, "\n");
  }
  const displayBytes = (values, key) => (values[key] && values[key][0]) || new Uint8Array(0);

  // Lets the browser draw the page.
  function nextFrame() {
    return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  }

  // ---- The converter: a worker where the browser starts one, else this page's own
  // thread (a page opened from disk may not start a worker in Chromium).

  class Cancelled extends Error {}

  class WorkerConverter {
    constructor() {
      this.inWorker = true;
      this.nextId = 1;
      this.pending = null;
      this.spawn();
    }
    spawn() {
      this.worker = new Worker("haldrim-worker.js");
      this.worker.onmessage = (event) => this.receive(event.data);
      this.worker.onerror = (event) => {
        event.preventDefault();
        const error = new Error("The converter's worker (haldrim-worker.js) did not start; keep it beside this page.");
        error.startup = !this.started;
        this.settle(null, error);
        // A worker that failed while it worked is replaced for the next run.
        if (this.started) {
          this.worker.terminate();
          this.spawn();
        }
      };
    }
    request(message, onPiece) {
      const id = this.nextId++;
      return new Promise((resolve, reject) => {
        this.pending = { id, resolve, reject, onPiece };
        this.worker.postMessage(Object.assign({ id }, message));
      });
    }
    receive(data) {
      const pending = this.pending;
      if (!pending || data.id !== pending.id) return;  // an answer for a cancelled request
      if (data.type === "piece") {
        pending.onPiece(data.key, data.value);
      } else if (data.type === "done") {
        this.started = true;
        this.settle(data.values, null);
      } else {
        const error = new Error(data.message);
        error.startup = data.startup;
        error.changed = data.changed;
        this.settle(null, error);
        // An engine that stopped unexpectedly (out of memory, say) is not trusted with the next run.
        if (!data.expected && !data.startup) {
          this.worker.terminate();
          this.spawn();
        }
      }
    }
    settle(values, error) {
      const pending = this.pending;
      this.pending = null;
      if (!pending) return;
      if (error) pending.reject(error);
      else pending.resolve(values);
    }
    cancel() {
      this.worker.terminate();
      this.settle(null, new Cancelled("cancelled"));
      this.spawn();
    }
  }

  class PageConverter {
    constructor(runner) {
      this.inWorker = false;
      this.runner = runner;
    }
    async request(message, onPiece) {
      if (message.type === "describe") return this.runner.describe();
      // The page is drawn once before it stops answering for the run.
      await nextFrame();
      try {
        return await this.runner.convert(message.file, message.header, message.answerYes, message.wanted, onPiece);
      } catch (e) {
        // The page's own engine, once stopped, stays stopped.
        if (e && !e.haldrim) e.message += " Reload the page to go on.";
        throw e;
      }
    }
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error("The converter (" + src + ") did not load; keep it beside this page."));
      document.head.append(script);
    });
  }

  // Runs a conversion with the page's progress bar; pieces other than progress go to onPiece.
  function run(file, header, answerYes, wanted, onPiece) {
    $("progress").value = 0;
    $("progress").hidden = false;
    $("cancel").hidden = !converter.inWorker;
    return converter
      .request({ type: "convert", file, header, answerYes, wanted }, (key, value) => {
        if (key === "progress") $("progress").value = value;
        else if (onPiece) onPiece(key, value);
      })
      .finally(() => {
        $("progress").hidden = true;
        $("cancel").hidden = true;
      });
  }

  // ---- The header fields, with the engine's defaults and limits.

  function setUpFields(values) {
    $("version").textContent = text(values, "version");
    const rows = new Map();
    for (const line of text(values, "fields").split("\n")) {
      const [name, first, second] = line.split("\t");
      if (name) rows.set(name, [first, second]);
    }
    for (const input of document.querySelectorAll("input[data-field]")) {
      const row = rows.get(input.dataset.field);
      if (!row) throw new Error("the engine has no header field " + input.dataset.field);
      // No maxlength: a pasted text too long is shown whole and refused, as haldrim-cli refuses it.
      input.value = row[0];
      const field = { input, count: $(input.id + "-count"), max: Number(row[1]), shiftJis: "shiftJis" in input.dataset };
      textFields.push(field);
      input.addEventListener("input", () => showCount(field));
      showCount(field);
    }
    const select = $("version-byte");
    const range = rows.get(select.dataset.field);
    if (!range) throw new Error("the engine has no header field " + select.dataset.field);
    for (let n = Number(range[0]); n <= Number(range[1]); n++) select.add(new Option(String(n), String(n)));

    const fill = $("fill-byte");
    for (let n = 0; n <= 0xff; n++) fill.add(new Option("0x" + n.toString(16).toUpperCase().padStart(2, "0"), String(n)));
    fill.value = String(number(values, "fillByte"));
  }

  // The limits count bytes as the ROM holds them, not characters: the title in
  // Shift-JIS, the codes in UTF-8, as haldrim-cli writes them.
  function fieldBytes(field) {
    const value = field.input.value;
    if (!field.shiftJis) return { bytes: utf8Encoder.encode(value), bad: null };
    return ShiftJis.encode(value);
  }

  function showCount(field) {
    const { bytes, bad } = fieldBytes(field);
    if (bad !== null) {
      field.count.textContent = '"' + bad + '" has no Shift-JIS form';
    } else {
      field.count.textContent = bytes.length + " of " + field.max + " bytes" + (field.shiftJis ? " in Shift-JIS" : "");
    }
    const invalid = bad !== null || bytes.length > field.max;
    field.count.classList.toggle("over", invalid);
    field.input.setAttribute("aria-invalid", invalid ? "true" : "false");
  }

  // The title for the engine, which refuses it in haldrim-cli's words: its Shift-JIS,
  // or as typed with the first character that has no Shift-JIS form.
  function titleForEngine(field) {
    const { bytes, bad } = fieldBytes(field);
    if (bad === null) return { title: bytes, titleWithoutForm: "" };
    return { title: utf8Encoder.encode(field.input.value), titleWithoutForm: bad };
  }

  // ---- Choosing the file, and keeping the result true to what is on screen.

  function choose(file) {
    if (busy) return;
    chosen = file || null;
    clearResult();
    hideError();
    if (chosen) $("chosen").replaceChildren(bdi(chosen.name), " (" + formatBytes(chosen.size) + ")");
    else $("chosen").textContent = "No file chosen.";
    setBusy(false);
  }

  $("file").addEventListener("change", () => choose($("file").files[0]));

  // A file that changed on disk cannot be read through its old choice: choosing the
  // same file again must count as a change.
  function forgetFile() {
    chosen = null;
    $("file").value = "";
    $("chosen").textContent = "No file chosen.";
  }

  // A result made from other choices than those on screen would download the wrong ROM.
  function choicesChanged() {
    if (!shown || busy) return;
    clearResult();
    setStatus("The choices changed since the last conversion: convert again for a ROM that has them.");
    setOutcome("stale");
  }
  for (const id of ["title", "maker", "game", "version-byte", "fill-byte"]) {
    $(id).addEventListener("input", choicesChanged);
    $(id).addEventListener("change", choicesChanged);
  }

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
    if (files.length === 0) {
      showError("Drop a file: what was dropped holds none (text or a link, perhaps).");
      return;
    }
    if (files.length > 1) {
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
    $("convert").disabled = on || !chosen || !converter || startFailed;
    $("file").disabled = on;
    for (const field of textFields) field.input.disabled = on;
    $("version-byte").disabled = on;
    $("fill-byte").disabled = on;
    for (const id of ["download-log", "download-display"]) $(id).classList.toggle("waiting", on);
  }

  function clearResult() {
    for (const url of downloadUrls) URL.revokeObjectURL(url);
    downloadUrls = [];
    shown = null;
    $("result").hidden = true;
    $("question").hidden = true;
    $("notes").replaceChildren();
    $("warnings").replaceChildren();
    $("display").textContent = "";
    for (const id of ["download-rom", "download-log", "download-display"]) {
      $(id).hidden = true;
      $(id).removeAttribute("href");
      $(id).onclick = null;
    }
    // A converter that did not start is said until the page is loaded again.
    setStatus(startFailed ? kNotStarted : "");
    setOutcome("");
  }

  // The first and last lines, and how many lines between were left out.
  function showDisplay(head, tail, leftOut) {
    const display = $("display");
    display.replaceChildren(displayText(head));
    if (!leftOut) return;
    const gap = document.createElement("span");
    gap.className = "gap";
    gap.textContent = "[" + leftOut.toLocaleString("en") + " lines left out here: Download display holds them all]\n";
    display.append(gap, displayText(tail));
  }

  function askSaveRom(values) {
    $("question-title").textContent = text(values, "questionTitle");
    $("question-text").textContent = text(values, "questionText").replace(/\r\n/g, "\n");
    showDisplay(displayBytes(values, "displayAtQuestion"), displayBytes(values, "displayTailAtQuestion"),
                number(values, "displayLeftOutAtQuestion"));
    $("question").hidden = false;
    setStatus("The scan did not end well: answer the question below.");
    $("answer-yes").focus();
    return new Promise((resolve) => {
      const answer = (yes) => {
        $("question").hidden = true;
        $("answer-yes").onclick = $("answer-no").onclick = $("question").onkeydown = null;
        resolve(yes);
      };
      $("answer-yes").onclick = () => answer(true);
      $("answer-no").onclick = () => answer(false);
      $("question").onkeydown = (event) => {
        if (event.key !== "Escape") return;
        event.preventDefault();
        answer(false);
      };
    });
  }

  function addItem(list, content, className) {
    const item = document.createElement("li");
    if (className) item.className = className;
    item.append(...content);
    $(list).append(item);
  }

  // A download name the browser keeps as it is: a name that is only an extension
  // loses its dot-file look, and a very long one is cut before its extension.
  function downloadName(name) {
    // Direction controls would make the saved name read otherwise than it is; the browser would change them too.
    let result = name.replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, "_");
    if (result.startsWith(".")) result = "untitled" + result;
    const dot = result.lastIndexOf(".");
    const extension = dot > 0 ? result.slice(dot) : "";
    let stem = [...result.slice(0, result.length - extension.length)];
    while (stem.length > 1 && utf8Encoder.encode(stem.join("") + extension).length > 200) stem.pop();
    result = stem.join("") + extension;
    return result;
  }

  function linkText(link, what, name, size, extra) {
    link.replaceChildren("Download " + what + " ", bdi(name), " (" + formatBytes(size) + ")" + (extra || ""));
  }

  // The ROM is small (16 MiB at most) and kept; its file is made when first followed.
  function offerRom(name, parts) {
    const size = parts.reduce((sum, p) => sum + p.length, 0);
    const link = $("download-rom");
    // A link is followed only when it has an address as the click starts; the
    // placeholder is replaced before the browser follows it.
    link.href = "#";
    link.download = name;
    linkText(link, "ROM", name, size);
    link.onclick = () => {
      if (link.getAttribute("href") !== "#") return;
      const url = URL.createObjectURL(new Blob(parts, { type: "application/octet-stream" }));
      downloadUrls.push(url);
      link.href = url;
    };
    link.hidden = false;
  }

  // The log and the whole display are not kept: each is made again when it is
  // asked for, by the same run, and written through the save picker as it is made,
  // or assembled here up to limits.largestBlob. Where neither can take it, the page
  // says so at once, with the command line that writes it.
  function offerRemade(id, what, name, size, wanted, cliLine) {
    const link = $(id);
    const streams = converter.inWorker && typeof window.showSaveFilePicker === "function";
    if (size > limits.largestBlob && !streams) {
      addItem("notes", ["The " + what + " is " + formatBytes(size) + ": more than this browser can save from a page (" +
                        formatBytes(limits.largestBlob) + (converter.inWorker ? "" : " when the page is opened from disk") +
                        "). The command line writes it: ", cliLine], "limit");
      return;
    }
    const picker = streams && size > limits.pickerFrom;
    link.href = "#";
    link.download = name;
    linkText(link, what, name, size, picker ? ", written where you choose as it is made" : "");
    link.onclick = (event) => {
      event.preventDefault();
      saveRemade(what, name, wanted, picker);
    };
    link.hidden = false;
  }

  // CR LF as the command line writes the display on this kind of system: LF.
  function lineEndsLf() {
    let carried = false;
    return (bytes) => {
      const out = new Uint8Array(bytes.length + 1);
      let n = 0;
      for (let i = 0; i < bytes.length; i++) {
        const b = bytes[i];
        if (carried && b !== 0x0a) out[n++] = 0x0d;
        carried = b === 0x0d;
        if (!carried) out[n++] = b;
      }
      return out.subarray(0, n);
    };
  }

  async function saveRemade(what, name, wanted, picker) {
    if (busy || !shown) return;
    const made = shown;
    let writable = null;
    if (picker) {
      try {
        const handle = await window.showSaveFilePicker({ suggestedName: name });
        writable = await handle.createWritable();
      } catch (e) {
        if (e && e.name === "AbortError") return;  // no place chosen
        showError("cannot save the " + what + ": " + (e && e.message ? e.message : String(e)));
        return;
      }
    }
    setBusy(true);
    hideError();
    setStatus("Making the " + what + " again for its download...");
    const key = wanted === 1 ? "log" : "displayPiece";
    const lf = wanted === 2 ? lineEndsLf() : (bytes) => bytes;
    let parts = [];
    let partsSize = 0;
    let blob = new Blob([]);
    let writing = Promise.resolve();
    let written = 0;
    const take = (bytes) => {
      written += bytes.length;
      if (writable) {
        writing = writing.then(() => writable.write(bytes));
        return;
      }
      parts.push(bytes);
      partsSize += bytes.length;
      // Handed to the browser's own store now and then, which may keep it on disk.
      if (partsSize >= 32 * MiB) {
        blob = new Blob([blob, ...parts]);
        parts = [];
        partsSize = 0;
      }
    };
    try {
      const values = await run(made.file, made.header, made.answerYes, wanted, (k, bytes) => {
        if (k === key) take(lf(bytes));
      });
      if (has(values, "error") && wanted === 2) throw new Error(text(values, "error"));
      // The command line ends the display with a line end of its own.
      if (wanted === 2) take(lf(Uint8Array.of(0x0a)));
      if (writable) {
        await writing;
        await writable.close();
        setStatus("Saved the " + what + " (" + formatBytes(written) + ").");
      } else {
        const url = URL.createObjectURL(new Blob([blob, ...parts], { type: "application/octet-stream" }));
        downloadUrls.push(url);
        const save = document.createElement("a");
        save.href = url;
        save.download = name;
        save.click();
        setStatus("The " + what + " is made (" + formatBytes(written) + "); the browser saves it.");
      }
    } catch (e) {
      if (writable) await writable.abort().catch(() => {});
      if (e instanceof Cancelled) {
        setStatus("The " + what + "'s download was cancelled.");
      } else {
        // The result came from a file that is no longer there as it was.
        if (e && e.changed) {
          clearResult();
          forgetFile();
        }
        showError(e && e.message ? e.message : String(e));
      }
    } finally {
      setBusy(false);
    }
  }

  // A name for the command line, quoted for a shell.
  const quoted = (name) => "'" + name.replace(/'/g, "'\\''") + "'";

  function showResult(values, file) {
    showDisplay(displayBytes(values, "display"), displayBytes(values, "displayTail"), number(values, "displayLeftOut"));
    if (has(values, "error")) return false;
    $("data-low").textContent = text(values, "dataLow");
    $("data-high").textContent = text(values, "dataHigh");
    $("header-low").textContent = text(values, "headerLow");
    $("header-high").textContent = text(values, "headerHigh");
    const romSize = number(values, "romSize");
    $("rom-size").textContent = text(values, "romSizeText") + " (" + romSize + " bytes)";

    // The command line's warnings, worst first.
    const levels = all(values, "warningLevel");
    all(values, "warning").forEach((warning, i) => {
      const severe = levels[i] === "severe";
      const label = document.createElement("strong");
      label.textContent = severe ? "Will not work: " : "Warning: ";
      addItem("warnings", [label, warning], severe ? "severe" : "warning");
    });

    // The engine's words for what the input's reader hands on.
    const noun = text(values, "recordNoun");
    const scannedWell = number(values, "scanEndedWell");
    if (has(values, "problem")) {
      const at = number(values, "problemAtOffset")
        ? " (the " + noun + " at file offset 0x" + text(values, "problemOffset") + ")"
        : "";
      addItem("notes", [text(values, "problem") + at]);
    }
    // The engine names only the fields the page edits.
    const fields = all(values, "coverField");
    const records = all(values, "coverRecord");
    const whole = all(values, "coverWhole");
    fields.forEach((field, i) => {
      addItem("notes", ["The " + noun + " at " + records[i] +
                        (whole[i] ? " sets the " + field + ": the value above has no effect." : " sets part of the " + field + ".")]);
    });
    const titles = all(values, "messageTitle");
    const messages = all(values, "messageText");
    // The run's last box says the scan is complete; after a failed scan it would say the opposite of the truth.
    const shownMessages = scannedWell ? messages.length : messages.length - 1;
    for (let i = 0; i < shownMessages; i++) addItem("notes", [titles[i] + ": " + messages[i].replace(/\r\n/g, "\n")]);

    const romName = downloadName(text(values, "romName"));
    const logName = downloadName(text(values, "logName"));
    const dot = romName.lastIndexOf(".");
    const displayName = (dot > 0 ? romName.slice(0, dot) : romName) + "-display.txt";
    if (number(values, "romWritten")) offerRom(romName, values.rom || []);
    const cliLine = (option) => {
      const code = document.createElement("code");
      code.textContent = "haldrim-cli " + option + " " + quoted(file.name);
      return code;
    };
    offerRemade("download-log", "log", logName, number(values, "logBytes"), 1, cliLine("-q -l " + quoted(logName)));
    offerRemade("download-display", "display", displayName, number(values, "displayBytes") -
                (number(values, "displayLines") - 1) + 1, 2, cliLine("> " + quoted(displayName)));
    $("result").hidden = false;
    return true;
  }

  function fieldOf(id) {
    return textFields.find((field) => field.input.id === id);
  }

  function headerChoices() {
    return {
      ...titleForEngine(fieldOf("title")),
      maker: $("maker").value,
      game: $("game").value,
      version: Number($("version-byte").value),
      fill: Number($("fill-byte").value),
    };
  }

  // The status line and outcome of a run that ended, by how it ended.
  function reportOutcome(values, made, asked, answerYes, seconds) {
    const time = " (" + seconds.toFixed(2) + " s)";
    if (!made) {
      showError(text(values, "error"));
      setStatus("The conversion failed: see the message above.");
      setOutcome("failed", seconds);
    } else if (!asked) {
      const count = all(values, "warning").length;
      setStatus("Converted in " + seconds.toFixed(2) + " s." +
                (count ? " " + count + (count === 1 ? " warning" : " warnings") + " below." : ""));
      setOutcome("converted", seconds);
    } else if (answerYes) {
      setStatus("The scan failed; the ROM was saved anyway and may not be correct" + time + ".");
      setOutcome("forced", seconds);
    } else {
      setStatus("ROM save cancelled: the scan failed, so no ROM was made" + time + ".");
      setOutcome("cancelled", seconds);
    }
  }

  function reportFailure(e) {
    clearResult();
    if (e instanceof Cancelled) {
      setStatus("Cancelled: nothing was made.");
      setOutcome("aborted");
      return;
    }
    if (e && e.changed) forgetFile();
    showError(e && e.message ? e.message : String(e));
    setStatus("The conversion failed: see the message above.");
    setOutcome("failed");
  }

  async function convert() {
    if (busy || !chosen || !converter) return;
    const file = chosen;
    clearResult();
    hideError();
    const header = headerChoices();
    setBusy(true);
    let waited = 0;
    const started = performance.now();
    try {
      setStatus("Converting ", bdi(file.name), "...");
      let answerYes = false;
      let values = await run(file, header, false, 0);
      const asked = has(values, "questionTitle") && !has(values, "error");
      if (asked) {
        // Asked as the window asks; the run with No already holds what No gives.
        const askedAt = performance.now();
        answerYes = await askSaveRom(values);
        waited = performance.now() - askedAt;
        if (answerYes) {
          setStatus("Converting ", bdi(file.name), " again to save the ROM...");
          values = await run(file, header, true, 0);
        }
      }
      const made = showResult(values, file);
      shown = made ? { file, header, answerYes, values } : null;
      // Measured to the result drawn on screen, less the time the question waited.
      await nextFrame();
      reportOutcome(values, made, asked, answerYes, (performance.now() - started - waited) / 1000);
      if (made) $("result-heading").focus();
    } catch (e) {
      reportFailure(e);
    } finally {
      setBusy(false);
    }
  }

  $("convert").addEventListener("click", convert);
  $("cancel").addEventListener("click", () => {
    if (converter && converter.inWorker) converter.cancel();
  });

  // ---- Start-up.

  async function start() {
    setStatus("Loading the converter...");
    let made = null;
    let values;
    try {
      made = new WorkerConverter();
    } catch (e) {
      made = null;  // opened from disk: no worker from a file address
    }
    try {
      if (made) {
        values = await made.request({ type: "describe" });
      } else {
        if (typeof WebAssembly !== "object") {
          throw new Error("This browser runs no WebAssembly (or it is turned off), which the converter needs.");
        }
        await loadScript("haldrim-engine.js");
        await loadScript("haldrim-run.js");
        made = new PageConverter(await HaldrimRun.start());
        values = made.runner.describe();
        $("thread-note").hidden = false;
      }
      setUpFields(values);
    } catch (e) {
      startupFailure(e && e.message ? e.message : String(e));
      return;
    }
    converter = made;
    setStatus("");
    choose($("file").files[0]);
  }
  start();
})();
