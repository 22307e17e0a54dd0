// The converter off the page's thread: the page stays answering while it runs, and
// Cancel ends this worker. One request at a time; each answer names its request.
"use strict";

let runner = null;
let startFailure = null;
try {
  importScripts("haldrim-engine.js", "haldrim-run.js");
} catch (e) {
  startFailure = "The converter (haldrim-engine.js) did not load; keep it beside this page.";
}

const ready = startFailure
  ? Promise.reject(new Error(startFailure))
  : HaldrimRun.start().then((made) => {
    runner = made;
  });

// The engine's pieces are handed over, not copied.
function buffersOf(values) {
  const buffers = [];
  for (const list of Object.values(values)) {
    for (const v of list) if (v instanceof Uint8Array) buffers.push(v.buffer);
  }
  return buffers;
}

self.onmessage = async (event) => {
  const { id, type } = event.data;
  try {
    await ready;
    let values;
    if (type === "describe") {
      values = runner.describe();
    } else {
      const { file, header, answerYes, wanted } = event.data;
      values = await runner.convert(file, header, answerYes, wanted, (key, value) => {
        if (value instanceof Uint8Array) self.postMessage({ id, type: "piece", key, value }, [value.buffer]);
        else self.postMessage({ id, type: "piece", key, value });
      });
    }
    self.postMessage({ id, type: "done", values }, buffersOf(values));
  } catch (e) {
    self.postMessage({ id, type: "failed", message: e && e.message ? e.message : String(e), startup: !runner,
                       changed: Boolean(e && e.changed), expected: Boolean(e && e.haldrim) });
  }
};
