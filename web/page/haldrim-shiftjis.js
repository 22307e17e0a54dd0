// The page's Shift-JIS encoder; haldrim.js reads it.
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
