#!/usr/bin/python3
# The page in a real headless Chromium, driven as a user drives it: choose or drop
# a file, type the header, convert, answer, download. What it downloads must equal
# what haldrim-cli writes for the same input and fields, byte for byte.
#
#   page_test.py --page DIR --cli HALDRIM_CLI --isxgen ISXGEN --cases DIR --shots DIR [unittest args]
#   page_test.py ... --bench RUNS      times the 16 MiB conversion in the page and haldrim-cli
#
# Debian's interpreter is named above: python3-selenium is installed for it alone.
import argparse
import functools
import hashlib
import http.server
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

ARGS = None
PAGE_FILES = {"index.html", "haldrim.css", "haldrim-engine.js", "haldrim-shiftjis.js", "haldrim.js", "haldrim-run.js",
              "haldrim-worker.js"}
# Generous: the machine may be busy with other builds; every wait ends as soon as its condition holds.
WAIT = 120
WAIT_LARGE = 600


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1000,1320", "--hide-scrollbars"):
        options.add_argument(arg)
    options.add_experimental_option("prefs", {"profile.default_content_setting_values.automatic_downloads": 1})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class QuietServer(http.server.ThreadingHTTPServer):
    """Serves the page's folder on 127.0.0.1 and records every path asked for."""

    def __init__(self, folder):
        self.paths = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                server.paths.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    @property
    def base(self):
        return "http://127.0.0.1:%d/" % self.server_address[1]


def cli(work, *args, status=0):
    """Runs haldrim-cli in work, as the page names its files: by their names alone."""
    done = subprocess.run([ARGS.cli, *args], cwd=work, capture_output=True, stdin=subprocess.DEVNULL)
    if done.returncode != status:
        raise AssertionError("haldrim-cli %s exited %d: %s" % (args, done.returncode, done.stderr.decode()))
    return done


def many_records(path, count, first=0x07000000):
    """An ISX of count one-byte records at one address after another, as a linker
    that writes a record per object gives, many times over."""
    with open(path, "wb") as f:
        block = bytearray()
        for i in range(count):
            block += b"\x11" + struct.pack("<II", first + i, 1) + bytes((i & 0xFF,))
            if len(block) >= 1 << 20:
                f.write(block)
                block.clear()
        f.write(block)
    return path


# A writable for the save picker, in the page: it keeps the bytes' Adler-32 and
# count (a 512 MiB log is not kept), or the bytes themselves when asked.
FAKE_PICKER = """
window.saved = {done: false, size: 0, adler: 1, parts: []};
const keep = arguments[0];
window.showSaveFilePicker = async (options) => {
  window.saved.name = options.suggestedName;
  return {createWritable: async () => ({
    async write(bytes) {
      let a = window.saved.adler & 0xffff, b = window.saved.adler >>> 16;
      for (let i = 0; i < bytes.length; i++) {
        a += bytes[i]; if (a >= 65521) a -= 65521;
        b += a; if (b >= 65521) b -= 65521;
      }
      window.saved.adler = ((b << 16) | a) >>> 0;
      window.saved.size += bytes.length;
      if (keep) window.saved.parts.push(Array.from(bytes));
    },
    async close() { window.saved.done = true; },
    async abort() { window.saved.aborted = true; },
  })};
};"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(functools.partial(f.read, 1 << 20), b""):
            h.update(block)
    return h.hexdigest()


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser()
        # Served, as a host serves it: the conversion runs in a worker. Opened from
        # disk, Chromium starts no worker and the page runs it itself (tested apart).
        cls.server = QuietServer(os.path.abspath(ARGS.page))
        cls.page_url = cls.server.base + "index.html"
        cls.file_url = "file://" + os.path.join(os.path.abspath(ARGS.page), "index.html")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="haldrim-web-")
        self.downloads = os.path.join(self.work, "downloads")
        os.mkdir(self.downloads)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    # ---- Driving the page.

    def el(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def wait(self, condition, timeout=WAIT, what="the page"):
        try:
            return WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(lambda d: condition())
        except TimeoutException:
            raise AssertionError("timed out waiting for %s; status %r, error %r, downloads %r" % (
                what, self.el("status").text, self.el("error").text, os.listdir(self.downloads))) from None

    def open(self, url=None):
        self.driver.get(url or self.page_url)
        self.driver.get_log("performance")  # from here on, only this page's requests
        self.wait(lambda: self.el("version").text and not self.el("title").get_attribute("disabled")
                  and self.el("title").get_attribute("value"), what="the converter to start")

    def input_file(self, name, source):
        """A copy of source under the name the page is to see."""
        path = os.path.join(self.work, name)
        shutil.copyfile(source, path)
        return path

    def choose(self, path):
        self.el("file").send_keys(path)
        self.wait(lambda: self.el("chosen").text.startswith(os.path.basename(path)), what="the file chosen")

    def type_into(self, element_id, text):
        field = self.el(element_id)
        field.clear()
        field.send_keys(text)

    def convert(self, timeout=WAIT):
        """Clicks Convert and waits for the result, the question or an error."""
        self.wait(lambda: self.el("convert").is_enabled(), what="Convert to be enabled")
        self.el("convert").click()
        self.wait_for_outcome(timeout)

    def outcome(self):
        return self.el("status").get_attribute("data-outcome") or ""

    def wait_for_outcome(self, timeout=WAIT):
        self.wait(lambda: self.outcome() in ("converted", "cancelled", "forced", "failed", "aborted")
                  or self.el("question").is_displayed(), timeout, "the conversion to end")

    def answer(self, yes, timeout=WAIT):
        self.el("answer-yes" if yes else "answer-no").click()
        self.wait_for_outcome(timeout)

    def download(self, link_id, timeout=WAIT):
        link = self.el(link_id)
        self.assertTrue(link.is_displayed(), link_id + " is not offered")
        name = link.get_attribute("download")
        link.click()
        path = os.path.join(self.downloads, name)

        def finished():
            names = os.listdir(self.downloads)
            return name in names and not any(n.endswith(".crdownload") for n in names)
        self.wait(finished, timeout, "the download of " + name)
        return path

    def clear_downloads(self):
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))

    def display(self):
        return self.el("display").get_attribute("textContent")

    def notes(self):
        return [item.text for item in self.el("notes").find_elements(By.TAG_NAME, "li")]

    def requested_urls(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    # ---- The tests.

    def test_example_with_typed_header_equals_cli(self):
        isx = self.input_file("example.isx", ARGS.example)
        self.open()
        self.choose(isx)
        self.type_into("title", "MY GAME")
        self.type_into("maker", "HB")
        self.type_into("game", "MYGM")
        Select(self.el("version-byte")).select_by_visible_text("7")
        self.convert()
        self.assertFalse(self.el("error").is_displayed(), self.el("error").text)
        rom = self.download("download-rom")
        log = self.download("download-log")
        self.assertEqual(os.path.basename(rom), "example.VB")
        self.assertEqual(os.path.basename(log), "example.LOG")

        shown = cli(self.work, "-t", "MY GAME", "-m", "HB", "-g", "MYGM", "-n", "7", "-l", "cli.LOG", "-o", "cli.VB",
                    "example.isx").stdout.decode()
        self.assertEqual(read(rom), read(os.path.join(self.work, "cli.VB")))
        # The log names the ROM as the command line's derived path; -o changed only where it went.
        expected_log = read(os.path.join(self.work, "cli.LOG")).replace(b"ROM file: cli.VB", b"ROM file: example.VB")
        self.assertEqual(read(log), expected_log)
        self.assertEqual(self.display(), shown.rstrip("\n").replace("cli.VB", "example.VB"))

        # The glance holds the report's figures.
        report = dict(line.split(": ", 1) for line in shown.splitlines() if line.startswith(("Lowest", "Highest")))
        self.assertEqual(self.el("data-low").text, report["Lowest data address"])
        self.assertEqual(self.el("data-high").text, report["Highest data address"])
        self.assertEqual(self.el("header-low").text, report["Lowest header address"])
        self.assertEqual(self.el("header-high").text, report["Highest header address"])
        size = len(read(rom))
        shown_size = "%d MiB" % (size >> 20) if size >= 1 << 20 else "%d KiB" % (size >> 10)
        self.assertEqual(self.el("rom-size").text, "%s (%d bytes)" % (shown_size, size))

        # Nothing but the page's own files, and the downloads made in the page.
        page_folder = os.path.dirname(self.page_url) + "/"
        for url in self.requested_urls():
            self.assertTrue(url.startswith(("blob:", "data:")) or url.startswith(page_folder), url)

        os.makedirs(ARGS.shots, exist_ok=True)
        self.driver.execute_script("window.scrollTo(0, 0)")
        self.driver.save_screenshot(os.path.join(ARGS.shots, "web-after-conversion.png"))

    def test_served_page_asks_for_its_own_files_only(self):
        server = QuietServer(os.path.abspath(ARGS.page))
        try:
            self.open(server.base + "index.html")
            self.choose(self.input_file("example.isx", ARGS.example))
            self.convert()
            rom = self.download("download-rom")
            cli(self.work, "-q", "-o", "cli.VB", "example.isx")
            # The fields as the page starts give the command line's defaults.
            self.assertEqual(read(rom), read(os.path.join(self.work, "cli.VB")))

            # The policy refuses a request the page's script might make.
            refused = self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "fetch(arguments[0]).then(() => done('sent'), () => done('refused'));", server.base + "probe")
            self.assertEqual(refused, "refused")
            self.assertEqual(sorted(p.lstrip("/") for p in server.paths), sorted(PAGE_FILES))
        finally:
            server.shutdown()
            server.server_close()

    def test_failed_scan_asks_and_no_offers_no_rom(self):
        subprocess.run([ARGS.isxgen, "elf-bad", self.work], check=True)
        cases = [("unknown-type.isx", os.path.join(ARGS.cases, "unknown-type.isx"), "ISX"),
                 ("empty.isx", os.path.join(ARGS.cases, "empty.isx"), "ISX"),
                 ("bss-only.elf", os.path.join(self.work, "bss-only.elf"), "ELF")]
        for name, source, kind in cases:
            with self.subTest(case=name):
                prompt = "An error occurred during %s file scan.\n\nDo you wish to continue saving the ROM?" % kind
                stem = os.path.splitext(name)[0]
                if source != os.path.join(self.work, name):
                    self.input_file(name, source)
                self.open()
                self.choose(os.path.join(self.work, name))
                self.convert()
                self.assertTrue(self.el("question").is_displayed())
                self.assertEqual(self.el("question-title").text, "Save ROM?")
                self.assertEqual(self.el("question-text").get_attribute("textContent"), prompt)
                # While it asks, the display stops where the scan stopped, as the window's does.
                self.assertIn("ERR:", self.display())
                self.assertNotIn("Lowest data address", self.display())
                self.assertFalse(self.el("convert").is_enabled())

                self.answer(False)
                self.assertFalse(self.el("download-rom").is_displayed())
                log = self.download("download-log")
                said = cli(self.work, "-q", "-l", "cli.LOG", name, status=1).stderr.decode().splitlines()[0]
                self.assertFalse(os.path.exists(os.path.join(self.work, stem + ".VB")))
                self.assertEqual(read(log), read(os.path.join(self.work, "cli.LOG")))
                self.assertIn("ROM save cancelled.", self.display())
                # The command line's reason; an ELF has no record to point at.
                problem = said.split(": ", 2)[2]
                offset = said.split("record at offset ")[1].split(":")[0] if kind == "ISX" else None
                self.assertEqual(self.notes()[0], problem + (" (the record at file offset %s)" % offset if offset else ""))
                os.remove(log)

                self.convert()
                self.answer(True)
                rom = self.download("download-rom")
                log = self.download("download-log")
                cli(self.work, "-q", "-f", "-l", "cli.LOG", name, status=1)
                self.assertEqual(read(rom), read(os.path.join(self.work, stem + ".VB")))
                self.assertEqual(read(log), read(os.path.join(self.work, "cli.LOG")))
                self.assertTrue(read(log).endswith(
                    b"NOTE: An error occurred during %s file scan. ROM contents may not be correct.\r\nComplete."
                    % kind.encode()))
                self.clear_downloads()

    def test_damaged_file_shows_its_error(self):
        subprocess.run([ARGS.isxgen, "elf-bad", self.work], check=True)
        self.open()
        for name in ("impossible-length.isx", "machine-62.elf"):
            with self.subTest(case=name):
                if name.endswith(".isx"):
                    self.input_file(name, os.path.join(ARGS.cases, name))
                self.choose(os.path.join(self.work, name))
                self.convert()
                self.assertTrue(self.el("error").is_displayed())
                said = cli(self.work, "-q", name, status=2).stderr.decode().strip()
                self.assertEqual("haldrim-cli: " + self.el("error").text, said)
                self.assertFalse(self.el("result").is_displayed())
        # The page stays usable: the next file converts.
        self.choose(self.input_file("example.isx", ARGS.example))
        self.convert()
        self.assertFalse(self.el("error").is_displayed())
        self.assertTrue(self.el("download-rom").is_displayed())

    def test_elf_equals_cli(self):
        elf = os.path.join(self.work, "game.elf")
        subprocess.run([ARGS.isxgen, "elf", elf], check=True)
        self.open()
        self.choose(elf)
        self.type_into("title", "MY GAME")
        # The gaps as objcopy -O binary leaves them.
        Select(self.el("fill-byte")).select_by_visible_text("0x00")
        self.convert()
        self.assertFalse(self.el("error").is_displayed(), self.el("error").text)
        rom = self.download("download-rom")
        log = self.download("download-log")
        self.assertEqual(os.path.basename(rom), "game.VB")
        self.assertEqual(os.path.basename(log), "game.LOG")

        done = cli(self.work, "--fill", "0x00", "-t", "MY GAME", "-l", "cli.LOG", "-o", "cli.VB", "game.elf")
        self.assertEqual(read(rom), read(os.path.join(self.work, "cli.VB")))
        self.assertEqual(read(log), read(os.path.join(self.work, "cli.LOG")).replace(b"ROM file: cli.VB",
                                                                                    b"ROM file: game.VB"))
        self.assertEqual(self.display(), done.stdout.decode().rstrip("\n").replace("cli.VB", "game.VB"))
        self.assertEqual(set(read(rom)[0x1100:-0x220]), {0})
        # The segment that holds the header wins over the typed title, and both say so.
        self.assertIn("warning: --title has no effect: the segment at 0707FDE0 sets the title", done.stderr.decode())
        self.assertIn("The segment at 0707FDE0 sets the title: the value above has no effect.", self.notes())

    def test_an_elf_gets_the_size_its_linker_laid_out(self):
        """Each layout of the public linker scripts: the page's ROM is the command
        line's, at the size the linker targeted, with the command line's warnings."""
        subprocess.run([ARGS.isxgen, "elf-layouts", self.work], check=True)
        self.open()
        for name, size in (("vectors-stored-at-the-top", 0x2000), ("vectors-at-the-top", 0x40000)):
            with self.subTest(layout=name):
                self.choose(os.path.join(self.work, name + ".elf"))
                self.convert()
                self.assertFalse(self.el("error").is_displayed(), self.el("error").text)
                rom = self.download("download-rom")
                done = cli(self.work, "-o", "cli.VB", name + ".elf")
                self.assertEqual(len(read(rom)), size)
                self.assertEqual(read(rom), read(os.path.join(self.work, "cli.VB")))
                self.assertEqual(sorted(w for _, w in self.page_warnings()), sorted(self.cli_warnings(done)))
                self.assertTrue(any("--pad-to 512K" in w for _, w in self.page_warnings()), self.page_warnings())
                os.remove(rom)

    def test_16_mib_input_equals_cli(self):
        subprocess.run([ARGS.isxgen, "large", os.path.join(self.work, "large.isx")], check=True)
        self.open()
        self.choose(os.path.join(self.work, "large.isx"))
        self.convert(WAIT_LARGE)
        self.assertFalse(self.el("error").is_displayed(), self.el("error").text)
        print("\n16 MiB input in the page: " + self.el("status").text, file=sys.stderr)
        rom = self.download("download-rom", WAIT_LARGE)
        log = self.download("download-log", WAIT_LARGE)
        cli(self.work, "-q", "-l", "cli.LOG", "-o", "cli.VB", "large.isx")
        self.assertEqual(os.path.getsize(rom), 16 * 1024 * 1024)
        self.assertEqual(digest(rom), digest(os.path.join(self.work, "cli.VB")))
        cli_log = read(os.path.join(self.work, "cli.LOG")).replace(b"ROM file: cli.VB", b"ROM file: large.VB")
        self.assertEqual(read(log), cli_log)

    def test_dropped_files_and_awkward_input(self):
        self.open()
        self.choose(self.input_file("example.isx", ARGS.example))
        # A file dropped on the page, named with markup: shown as text, never as markup.
        drop = ("const [name, count] = arguments; const dt = new DataTransfer();"
                "for (let i = 0; i < count; i++) dt.items.add(new File([document.getElementById('file').files[0]], name));"
                "document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));")
        name = "<b>bold</b>&amp;.isx"
        self.driver.execute_script(drop, name, 1)
        self.wait(lambda: self.el("chosen").text.startswith(name), what="the dropped file")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#chosen b"), [])
        self.convert()
        self.assertEqual(self.display().splitlines()[0], "Scanning ISX File: " + name)
        self.assertEqual(self.el("download-rom").get_attribute("download"), "<b>bold</b>&amp;.VB")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#display b, #result b"), [])

        # Two at once: refused, and the file chosen before stays.
        self.driver.execute_script(drop, "second.isx", 2)
        self.wait(lambda: self.el("error").is_displayed(), what="the refusal of two files")
        self.assertIn("one file at a time", self.el("error").text)
        self.assertTrue(self.el("chosen").text.startswith(name))

    def test_titles_in_shift_jis_equal_cli(self):
        """Titles beyond ASCII reach the ROM in Shift-JIS, as haldrim-cli writes them."""
        titles = ["MY GAME", "ｿﾞｳ", "ゲーム", "漢字テスト", "Ⅱ", "∵", "ＡＢ～－１", "漢字テスト漢字テスト"]
        self.open()
        self.choose(self.input_file("example.isx", ARGS.example))
        for title in titles:
            with self.subTest(title=title):
                self.type_into("title", title)
                self.convert()
                self.assertFalse(self.el("error").is_displayed(), self.el("error").text)
                rom = self.download("download-rom")
                cli(self.work, "-q", "-t", title, "-o", "cli.VB", "example.isx")
                expected = read(os.path.join(self.work, "cli.VB"))
                self.assertEqual(read(rom), expected)
                written = expected[-0x220:-0x220 + 20].rstrip(b" ")
                self.assertEqual(self.el("title-count").text, "%d of 20 bytes in Shift-JIS" % len(written))
                self.clear_downloads()

    def test_titles_without_a_shift_jis_form_or_too_long_are_refused(self):
        self.open()
        self.choose(self.input_file("example.isx", ARGS.example))
        cases = [("ÉTÉ À MIDI", '"É" has no Shift-JIS form'),
                 ("¥100", '"¥" has no Shift-JIS form'),  # only a one-way form
                 ("漢字漢字漢字漢字漢字漢", "22 of 20 bytes in Shift-JIS")]
        for title, count in cases:
            with self.subTest(title=title):
                self.type_into("title", title)
                self.assertEqual(self.el("title-count").text, count)
                self.assertIn("over", self.el("title-count").get_attribute("class"))
                self.convert()
                self.assertTrue(self.el("error").is_displayed())
                said = cli(self.work, "-q", "-t", title, "example.isx", status=2).stderr.decode().splitlines()[0]
                self.assertEqual(self.el("error").text, said.replace("haldrim-cli: ", "", 1))
                self.assertFalse(self.el("result").is_displayed())
        self.assertEqual(os.listdir(self.downloads), [])

    def test_title_encoder_agrees_with_iconv(self):
        """Every character of the BMP, the page's Shift-JIS against iconv's CP932 (what
        haldrim-cli uses on Linux) under haldrim-cli's rule: a character has a form
        when it comes back from its bytes as itself and is neither a C1 control nor
        private use. The same bytes, or no form in both."""
        points = [p for p in range(0x10000) if not 0xD800 <= p <= 0xDFFF and p != 0x0A]
        lines = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", "CP932"], capture_output=True,
                               input="".join(chr(p) + "\n" for p in points).encode()).stdout.split(b"\n")
        # -c leaves out what has no form: that character's line stays empty.
        self.assertEqual(len(lines), len(points) + 1)
        back = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8"], capture_output=True,
                              input=b"\n".join(lines)).stdout.decode().split("\n")
        self.assertEqual(len(back), len(lines))
        vendor_only = lambda p: 0x80 <= p <= 0x9F or 0xE000 <= p <= 0xF8FF
        iconv = {p: lines[i].hex() for i, p in enumerate(points)
                 if lines[i] and back[i] == chr(p) and not vendor_only(p)}
        # The one-way forms that the rule leaves out, so the rule is seen at work.
        for one_way in (0xA5, 0x203E, 0x301C, 0x2212):
            self.assertTrue(lines[points.index(one_way)])
            self.assertNotIn(one_way, iconv)
        self.open()
        page = self.driver.execute_script("""
            const found = {};
            for (const p of arguments[0]) {
              const r = ShiftJis.encode(String.fromCodePoint(p));
              if (r.bad === null) found[p] = Array.from(r.bytes, (b) => b.toString(16).padStart(2, "0")).join("");
            }
            return found;""", points)
        page = {int(p): code for p, code in page.items()}
        differ = ["U+%04X iconv %s, page %s" % (p, iconv.get(p, "-"), page.get(p, "-"))
                  for p in sorted(set(iconv) | set(page)) if iconv.get(p) != page.get(p)]
        self.assertEqual(differ, [])
        self.assertGreater(len(page), 7000)  # JIS X 0208, the katakana, ASCII and the extensions
        # Beyond the BMP there is no Shift-JIS; the character is named whole.
        self.assertEqual(self.driver.execute_script("return ShiftJis.encode('A\U0001F600').bad"), "\U0001F600")

    # ---- Many records, a worker, the truth on screen, big logs, warnings, layout.

    def page_warnings(self):
        """The result's warnings as (level, text), in the page's order."""
        return [tuple(w) for w in self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#warnings li'), (li) =>"
            " [li.className, li.lastChild.textContent]);")]

    @staticmethod
    def cli_warnings(done):
        prefix = "haldrim-cli: warning: "
        return [line[len(prefix):] for line in done.stderr.decode().splitlines() if line.startswith(prefix)]

    def test_many_records_convert_in_a_worker_that_answers_and_cancels(self):
        """Two million one-byte records: the page answers and shows progress while
        the worker converts, Cancel ends the run, and the finished run shows the
        display's ends, the count of lines left out, and offers the whole display."""
        count = 2 * 1024 * 1024
        many_records(os.path.join(self.work, "many.isx"), count)
        self.open()
        self.choose(os.path.join(self.work, "many.isx"))
        self.el("convert").click()
        self.wait(lambda: self.el("cancel").is_displayed(), what="Cancel to be offered")
        # The page runs its own script while the worker converts: the bar moves.
        seen = set()
        self.wait(lambda: seen.add(self.driver.execute_script("return document.getElementById('progress').value"))
                  or len(seen - {0}) >= 2, WAIT_LARGE, "the progress to move")
        self.el("cancel").click()
        self.wait(lambda: self.outcome() == "aborted", what="the cancelled run")
        self.assertIn("Cancelled", self.el("status").text)
        self.assertFalse(self.el("result").is_displayed())
        self.assertFalse(self.el("cancel").is_displayed())
        self.assertEqual(self.display(), "")

        # The worker that replaced the cancelled one converts the file whole.
        self.convert(WAIT_LARGE)
        self.assertEqual(self.outcome(), "converted", self.el("error").text)
        done = cli(self.work, "many.isx")
        lines = done.stdout.decode().rstrip("\n").split("\n")
        shown = self.display().split("\n")
        self.assertEqual(shown[:1000], lines[:1000])
        self.assertEqual(shown[1000], "[%s lines left out here: Download display holds them all]"
                         % "{:,}".format(len(lines) - 2000))
        self.assertEqual(shown[1001:], lines[-1000:])
        self.assertEqual(self.page_warnings()[0][1], self.cli_warnings(done)[0])
        self.assertEqual(sorted(w for _, w in self.page_warnings()), sorted(self.cli_warnings(done)))
        rom = self.download("download-rom", WAIT_LARGE)
        self.assertEqual(digest(rom), digest(os.path.join(self.work, "many.VB")))
        # Some 66 MiB: over what the page assembles itself where the browser has the save
        # picker (a stand-in here: a headless browser shows none), so it goes there as it is made.
        self.assertIn("written where you choose", self.el("download-display").text)
        self.driver.execute_script(FAKE_PICKER, False)
        self.el("download-display").click()
        self.wait(lambda: self.driver.execute_script("return window.saved.done"), WAIT_LARGE, "the display's save")
        self.assertEqual(self.driver.execute_script("return window.saved.name"), "many-display.txt")
        self.assertEqual(self.driver.execute_script("return window.saved.size"), len(done.stdout))
        self.assertEqual(self.driver.execute_script("return window.saved.adler"), zlib.adler32(done.stdout))

    def test_the_result_always_matches_the_choices_on_screen(self):
        example = self.input_file("example.isx", ARGS.example)
        self.open()
        self.choose(example)
        changes = [("title", lambda: self.type_into("title", "NEW TITLE"), ["-t", "NEW TITLE"]),
                   ("version", lambda: Select(self.el("version-byte")).select_by_visible_text("3"), ["-n", "3"]),
                   ("fill", lambda: Select(self.el("fill-byte")).select_by_visible_text("0x00"), ["--fill", "0x00"])]
        options = []
        for what, change, option in changes:
            with self.subTest(change=what):
                self.convert()
                self.assertTrue(self.el("download-rom").is_displayed())
                change()
                options += option
                # No ROM of the old choices stays on offer.
                self.wait(lambda: self.outcome() == "stale", what="the result to be cleared")
                self.assertFalse(self.el("result").is_displayed())
                self.assertFalse(self.el("download-rom").is_displayed())
                self.assertIn("convert again", self.el("status").text)
                self.convert()
                rom = self.download("download-rom")
                cli(self.work, "-q", *options, "-o", "cli.VB", "example.isx")
                self.assertEqual(read(rom), read(os.path.join(self.work, "cli.VB")))
                self.clear_downloads()

        # The file rebuilt on disk since it was chosen: said so, not a permission problem.
        self.convert()
        many_records(example, 10)
        # A modification time of its own, whatever the file system's resolution.
        os.utime(example, (time.time() + 5, time.time() + 5))
        self.el("convert").click()
        self.wait_for_outcome()
        self.assertEqual(self.outcome(), "failed")
        self.assertIn('"example.isx" changed on disk since it was chosen', self.el("error").text)
        self.assertIn("choose it again", self.el("error").text)
        self.choose(example)
        self.convert()
        self.assertEqual(self.outcome(), "converted")

    def test_logs_are_made_again_when_asked_and_written_through_the_save_picker(self):
        self.open()
        self.choose(self.input_file("example.isx", ARGS.example))
        self.convert()
        cli(self.work, "-q", "-l", "cli.LOG", "-o", "example.VB", "example.isx")
        expected = read(os.path.join(self.work, "cli.LOG"))
        self.assertIn("(%s)" % ("%d bytes" % len(expected) if len(expected) < 1024 else
                                "%.1f KiB" % (len(expected) / 1024)), self.el("download-log").text)

        # Where the browser has the save picker, a large log goes where the user
        # chooses as it is made; the limits lowered so a small one takes that road.
        self.driver.execute_script(FAKE_PICKER, True)
        self.driver.execute_script("haldrimLimits.pickerFrom = 0")
        self.convert()
        self.assertIn("written where you choose", self.el("download-log").text)
        self.el("download-log").click()
        self.wait(lambda: self.driver.execute_script("return window.saved.done"), what="the log to be saved")
        saved = bytes(b for part in self.driver.execute_script("return window.saved.parts") for b in part)
        self.assertEqual(saved, expected)
        self.assertEqual(self.driver.execute_script("return window.saved.name"), "example.LOG")
        self.assertEqual(os.listdir(self.downloads), [])

        # Where it has none, a log over what the page can hold is refused before anyone waits, with the way out.
        self.driver.execute_script("delete window.showSaveFilePicker; haldrimLimits.largestBlob = 100")
        self.convert()
        self.assertFalse(self.el("download-log").is_displayed())
        self.assertTrue(self.el("download-rom").is_displayed())
        note = [n for n in self.notes() if n.startswith("The log is")]
        self.assertEqual(len(note), 1, self.notes())
        self.assertIn("more than this browser can save from a page (100 bytes)", note[0])
        self.assertIn("haldrim-cli -q -l 'example.LOG' 'example.isx'", note[0])

    def test_warnings_and_outcomes_tell_the_truth(self):
        # Filler with no vectors: its ROM cannot boot, which must come first.
        filler = self.input_file("header-options.isx", os.path.join(ARGS.cases, "header-options.isx"))
        self.open()
        self.choose(filler)
        self.convert()
        done = cli(self.work, "-o", "cli.VB", "header-options.isx")
        warnings = self.page_warnings()
        # Every warning of the command line, the one that means no boot first.
        self.assertEqual(sorted(w for _, w in warnings), sorted(self.cli_warnings(done)))
        self.assertTrue(warnings[0][1].endswith("the ROM cannot boot"), warnings)
        self.assertEqual(warnings[0][0], "severe")
        self.assertEqual({level for level, _ in warnings[1:]}, {"warning"})
        self.assertRegex(self.el("status").text, r"^Converted in \d+\.\d\d s\. %d warnings below\.$" % len(warnings))
        # Focus on the result, which a screen reader reads; the notes are a live region.
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "result-heading")
        self.assertEqual(self.el("warnings").find_element(By.XPATH, "..").get_attribute("aria-live"), "polite")

        self.input_file("unknown-type.isx", os.path.join(ARGS.cases, "unknown-type.isx"))
        self.choose(os.path.join(self.work, "unknown-type.isx"))
        for yes, outcome, words in ((False, "cancelled", "ROM save cancelled: the scan failed, so no ROM was made"),
                                    (True, "forced", "The scan failed; the ROM was saved anyway and may not be correct")):
            with self.subTest(answer=yes):
                self.convert()
                self.answer(yes)
                self.assertEqual(self.outcome(), outcome)
                self.assertTrue(self.el("status").text.startswith(words), self.el("status").text)
                self.assertFalse(any(n.startswith("Scan complete") for n in self.notes()), self.notes())
                self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "result-heading")
                self.assertEqual(self.el("download-rom").is_displayed(), yes)

    def test_start_up_failures_stay_until_fixed(self):
        for missing, words in (("haldrim-engine.js", "haldrim-engine.js) did not load"),
                               ("haldrim-worker.js", "haldrim-worker.js) did not start")):
            with self.subTest(missing=missing):
                folder = os.path.join(self.work, "page-" + missing)
                shutil.copytree(ARGS.page, folder)
                os.remove(os.path.join(folder, missing))
                server = QuietServer(folder)
                try:
                    self.driver.get(server.base + "index.html")
                    self.wait(lambda: self.el("startup-error").is_displayed(), what="the start-up failure")
                    self.assertIn(words, self.el("startup-error").text)
                    self.el("file").send_keys(self.input_file("example.isx", ARGS.example))
                    self.wait(lambda: self.el("chosen").text.startswith("example.isx"), what="the file chosen")
                    self.assertTrue(self.el("startup-error").is_displayed())
                    self.assertFalse(self.el("convert").is_enabled())
                    self.assertIn("did not start", self.el("status").text)
                finally:
                    server.shutdown()
                    server.server_close()

    def test_opened_from_disk_the_page_converts_itself_and_says_so(self):
        self.open(self.file_url)
        self.assertTrue(self.el("thread-note").is_displayed())
        self.choose(self.input_file("example.isx", ARGS.example))
        self.convert()
        self.assertFalse(self.el("cancel").is_displayed())
        rom = self.download("download-rom")
        log = self.download("download-log")
        cli(self.work, "-q", "-l", "cli.LOG", "-o", "example.VB", "example.isx")
        self.assertEqual(read(rom), read(os.path.join(self.work, "example.VB")))
        self.assertEqual(read(log), read(os.path.join(self.work, "cli.LOG")))

    def test_narrow_windows_and_assistive_use(self):
        long_name = "a-very-long-name-for-an-object-file-" * 4 + ".isx"
        self.input_file(long_name, ARGS.example)
        self.input_file("unknown-type.isx", os.path.join(ARGS.cases, "unknown-type.isx"))
        try:
            for width in (320, 360, 1280):
                with self.subTest(width=width):
                    self.driver.set_window_size(width, 1400)
                    self.open()
                    self.choose(os.path.join(self.work, long_name))
                    self.convert()
                    inner = self.driver.execute_script("return document.documentElement.clientWidth")
                    self.assertLessEqual(self.driver.execute_script("return document.documentElement.scrollWidth"),
                                         inner)
                    for element_id in ("title", "download-rom", "download-log", "chosen"):
                        right = self.driver.execute_script(
                            "return document.getElementById(arguments[0]).getBoundingClientRect().right", element_id)
                        self.assertLessEqual(right, inner, element_id)
                    if width in (360, 1280):
                        # The pictures for the README, of the example.
                        self.choose(self.input_file("example.isx", ARGS.example))
                        self.convert()
                        os.makedirs(ARGS.shots, exist_ok=True)
                        self.driver.execute_script("window.scrollTo(0, 0)")
                        self.driver.save_screenshot(os.path.join(ARGS.shots, "web-%d.png" % width))
        finally:
            self.driver.set_window_size(1000, 1320)

        # Counts tied to their fields, a refused field marked.
        for field in ("title", "maker", "game"):
            self.assertEqual(self.el(field).get_attribute("aria-describedby"), field + "-count")
        self.type_into("title", "ÉTÉ")
        self.assertEqual(self.el("title").get_attribute("aria-invalid"), "true")
        self.type_into("title", "ETE")
        self.assertEqual(self.el("title").get_attribute("aria-invalid"), "false")

        # The question: described, Escape answers No, focus moves to the result.
        self.choose(os.path.join(self.work, "unknown-type.isx"))
        self.convert()
        self.assertEqual(self.el("question").get_attribute("aria-describedby"), "question-text")
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "answer-yes")
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.wait_for_outcome()
        self.assertEqual(self.outcome(), "cancelled")
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "result-heading")

    def test_small_things(self):
        self.open()
        example = self.input_file("example.isx", ARGS.example)
        self.choose(example)
        # A pasted title too long is kept whole and refused, as the command line refuses it.
        long_title = "ABCDEFGHIJKLMNOPQRSTUVWXY"
        self.driver.execute_script("const f = document.getElementById('title'); f.value = arguments[0];"
                                   "f.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));",
                                   long_title)
        self.assertEqual(self.el("title").get_attribute("value"), long_title)
        self.assertEqual(self.el("title-count").text, "25 of 20 bytes in Shift-JIS")
        self.el("convert").click()
        self.wait_for_outcome()
        said = cli(self.work, "-q", "-t", long_title, "example.isx", status=2).stderr.decode().splitlines()[0]
        self.assertEqual(self.el("error").text, said.replace("haldrim-cli: ", "", 1))
        self.type_into("title", "MY GAME")

        # Dropped text is no file, and says so.
        self.driver.execute_script(
            "const dt = new DataTransfer(); dt.setData('text/plain', 'hello');"
            "document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));")
        self.wait(lambda: self.el("error").is_displayed(), what="the refusal of dropped text")
        self.assertIn("holds none", self.el("error").text)
        self.assertNotIn("0 were dropped", self.el("error").text)

        # A right-to-left override stays inside the name; names of any length and none download.
        cases = [("\u202egnp.isx", "_gnp.VB"),
                 (".isx", "untitled.VB"),
                 ("n" * 240 + ".isx", "n" * 197 + ".VB")]
        for name, download in cases:
            with self.subTest(name=name[:20]):
                self.choose(self.input_file(name, ARGS.example))
                self.assertEqual(self.el("chosen").find_element(By.TAG_NAME, "bdi").get_attribute("textContent"), name)
                self.convert()
                self.assertEqual(self.outcome(), "converted", self.el("error").text)
                self.assertEqual(self.el("download-rom").find_element(By.TAG_NAME, "bdi").text, download)
                rom = self.download("download-rom")
                self.assertEqual(os.path.basename(rom), download)
                self.clear_downloads()

        # A header comment in Shift-JIS shows as its characters; the log keeps its bytes.
        comment = "ゲーム".encode("shift_jis")
        with open(os.path.join(self.work, "comment.isx"), "wb") as f:
            f.write(b"\x49" + comment + bytes(31 - len(comment)) + read(ARGS.example))
        self.choose(os.path.join(self.work, "comment.isx"))
        self.convert()
        self.assertIn("HDR: Iゲーム", self.display())
        log = self.download("download-log")
        cli(self.work, "-q", "-l", "cli.LOG", "-o", "comment.VB", "comment.isx")
        self.assertEqual(read(log), read(os.path.join(self.work, "cli.LOG")))
        self.assertIn(comment, read(log))


def tree_rss_kib(root):
    """The resident memory of root's descendants (the browser that chromedriver
    started; other browsers on the machine left out), KiB: all of them, and its
    renderers alone (the page and its worker)."""
    parents, sizes, renderers = {}, {}, set()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                parents[int(pid)] = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"--type=renderer" in f.read():
                    renderers.add(int(pid))
            with open("/proc/%s/status" % pid) as f:
                sizes[int(pid)] = next((int(line.split()[1]) for line in f if line.startswith("VmRSS:")), 0)
        except (OSError, ValueError, IndexError):
            pass
    total = page = 0
    for pid in sizes:
        at = pid
        while at in parents and at != root and at > 1:
            at = parents[at]
        if at == root and pid != root:
            total += sizes[pid]
            if pid in renderers:
                page += sizes[pid]
    return total, page


class PeakWatch:
    """Samples the memory of a driver's browser every 20 ms while it lives."""

    def __init__(self, driver):
        self.root = driver.service.process.pid

    def __enter__(self):
        self.peak = self.page_peak = 0
        self.running = True
        self.thread = threading.Thread(target=self.sample, daemon=True)
        self.thread.start()
        return self

    def sample(self):
        while self.running:
            total, page = tree_rss_kib(self.root)
            self.peak = max(self.peak, total)
            self.page_peak = max(self.page_peak, page)
            time.sleep(0.02)

    def __exit__(self, *args):
        self.running = False
        self.thread.join()


def bench(runs):
    """The page against haldrim-cli -q -l, one of each in turn so both meet the same
    load: the 16 MiB input (isxgen large) and 4,194,304 one-byte records. For each,
    the page's time from its Convert click to the drawn result (as the page measures
    it), the longest the page took to answer a script call meanwhile, and Chromium's
    peak memory (all its processes, a fresh browser per input). Then a 256 MiB input
    whose 512 MiB log is saved through the save picker (a stand-in that keeps only
    the bytes' count and Adler-32), against haldrim-cli's log."""
    work = tempfile.mkdtemp(prefix="haldrim-web-bench-")
    server = QuietServer(os.path.abspath(ARGS.page))
    results = {}
    failed = []
    try:
        large = os.path.join(work, "large.isx")
        subprocess.run([ARGS.isxgen, "large", large], check=True)
        many = many_records(os.path.join(work, "many.isx"), 4 * 1024 * 1024)
        for label, path in (("16 MiB input", large), ("4,194,304 one-byte records", many)):
            native, page, answers = [], [], []
            driver = start_browser()
            try:
                driver.get(server.base + "index.html")
                wait = WebDriverWait(driver, WAIT_LARGE, poll_frequency=0.02)
                wait.until(lambda d: d.find_element(By.ID, "version").text)
                driver.find_element(By.ID, "file").send_keys(path)
                with PeakWatch(driver) as watch:
                    for _ in range(runs):
                        started = time.perf_counter()
                        # Its warnings on these inputs are not the point here.
                        subprocess.run([ARGS.cli, "-q", "-l", "bench.LOG", "-o", "bench.VB", os.path.basename(path)], cwd=work,
                                       check=True, stderr=subprocess.DEVNULL)
                        native.append(time.perf_counter() - started)
                        driver.find_element(By.ID, "convert").click()
                        longest = 0
                        while driver.find_element(By.ID, "status").get_attribute("data-outcome") in ("", None):
                            asked = time.perf_counter()
                            driver.execute_script("return 1")
                            longest = max(longest, time.perf_counter() - asked)
                            time.sleep(0.05)
                        if driver.find_element(By.ID, "error").is_displayed():
                            raise RuntimeError("the page failed: " + driver.find_element(By.ID, "error").text)
                        page.append(float(driver.find_element(By.ID, "status").get_attribute("data-seconds")))
                        answers.append(longest)
            finally:
                driver.quit()
            n, p = statistics.median(native), statistics.median(page)
            results[label] = watch.page_peak
            print("%s:" % label)
            print("  haldrim-cli -q -l, whole process (s): " + " ".join("%.3f" % t for t in native))
            print("  page, Convert to drawn result (s):    " + " ".join("%.3f" % t for t in page))
            print("  medians: haldrim-cli %.3f s, page %.3f s, ratio %.2f (target 3)" % (n, p, p / n))
            print("  the page's longest answer to a script call while converting: %.3f s" % max(answers))
            print("  peak memory: the page's renderer (the page and its worker) %d MiB; the browser, all its "
                  "processes, %d MiB" % (watch.page_peak // 1024, watch.peak // 1024))
            if p > 3 * n:
                failed.append(label + ": time")
        ratio = results["4,194,304 one-byte records"] / results["16 MiB input"]
        print("the page's peak memory, 4,194,304 records against the 16 MiB input: %.2fx (target 2)" % ratio)
        if ratio > 2:
            failed.append("memory")

        # The 512 MiB log: sixteen 16 MiB records, each written twice as hex digits.
        huge = os.path.join(work, "huge.isx")
        payload = bytes(range(256)) * (16 * 4096)
        with open(huge, "wb") as f:
            for _ in range(16):
                f.write(b"\x11" + struct.pack("<II", 0x07000000, len(payload)) + payload)
        # Named as the page names it, so that the log's first lines agree.
        subprocess.run([ARGS.cli, "-q", "-l", "huge.LOG", "-o", "huge.VB", "huge.isx"], cwd=work, check=True,
                       stderr=subprocess.DEVNULL)
        adler, size = 1, 0
        with open(os.path.join(work, "huge.LOG"), "rb") as f:
            for block in iter(functools.partial(f.read, 1 << 24), b""):
                adler = zlib.adler32(block, adler)
                size += len(block)
        os.remove(os.path.join(work, "huge.LOG"))
        driver = start_browser()
        try:
            driver.get(server.base + "index.html")
            wait = WebDriverWait(driver, WAIT_LARGE, poll_frequency=0.05)
            wait.until(lambda d: d.find_element(By.ID, "version").text)
            driver.find_element(By.ID, "file").send_keys(huge)
            with PeakWatch(driver) as watch:
                driver.find_element(By.ID, "convert").click()
                wait.until(lambda d: d.find_element(By.ID, "status").get_attribute("data-outcome"))
                driver.execute_script(FAKE_PICKER, False)
                started = time.perf_counter()
                driver.find_element(By.ID, "download-log").click()
                wait.until(lambda d: d.execute_script("return window.saved.done"))
                seconds = time.perf_counter() - started
            saved = driver.execute_script("return [window.saved.size, window.saved.adler]")
        finally:
            driver.quit()
        same = saved == [size, adler]
        print("512 MiB log (%d bytes) through the save picker: %.1f s, peak memory: the page's renderer %d MiB, "
              "the browser %d MiB; %s haldrim-cli's" % (size, seconds, watch.page_peak // 1024, watch.peak // 1024,
                                                       "equal to" if same else "DIFFERENT from"))
        if not same:
            failed.append("the 512 MiB log")
        print("targets: " + ("PASS" if not failed else "FAIL: " + ", ".join(failed)))
        return 1 if failed else 0
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--page", "--cli", "--isxgen", "--cases", "--example", "--shots"):
        parser.add_argument(option, required=option != "--shots")
    parser.add_argument("--bench", type=int, default=0)
    ARGS, rest = parser.parse_known_args()
    ARGS.shots = ARGS.shots or tempfile.gettempdir()
    for name in ("page", "cli", "isxgen", "cases", "example", "shots"):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    if ARGS.bench:
        sys.exit(bench(ARGS.bench))
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
