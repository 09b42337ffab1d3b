#!/usr/bin/python3
"""Plays the browser build in headless Chromium and watches it as a player's screen would.

  scripts/web/browser-play.py URL --profile DIR [--shot REGEX=FILE[@SECONDS]]...
                              [--tap REGEX=X,Y[@SECONDS]]... [--click REGEX=X,Y[@SECONDS]]...
                              [--until REGEX]... [--eval JS]... [--timeout SECONDS]

Opens URL in a fresh headless Chromium whose profile (and so whose IndexedDB) is DIR, prints
every console line the page writes, and saves a screenshot SECONDS (default 0) after the first
console line matching each REGEX ("carspa: running" is the game's first frame). Ends once
the --until patterns have matched, one after the other in that order, and every screenshot is
taken, printing the result of each --eval (a JavaScript expression evaluated in the page);
exits 1 on a timeout, on an abort of
the game, or when the page never reaches --until. --tap and --click put a finger or the left
mouse button down and up again at page point X,Y, as a player would, SECONDS after the first
line matching REGEX. Uses Debian's chromium and
python3-websocket (scripts/install-deps --web).
"""
import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket


def parse_shot(text):
    pattern, _, rest = text.rpartition("=")
    path, _, delay = rest.partition("@")
    if not pattern or not path:
        raise argparse.ArgumentTypeError(f"--shot wants REGEX=FILE[@SECONDS], not {text!r}")
    return re.compile(pattern), ("shot", path), float(delay or 0)


def parse_point(kind):
    def parse(text):
        pattern, _, rest = text.rpartition("=")
        point, _, delay = rest.partition("@")
        try:
            x, y = (float(v) for v in point.split(","))
        except ValueError:
            raise argparse.ArgumentTypeError(f"--{kind} wants REGEX=X,Y[@SECONDS], not {text!r}")
        return re.compile(pattern), (kind, (x, y)), float(delay or 0)
    return parse


def press(page, kind, x, y):
    if kind == "tap":
        point = [{"x": x, "y": y, "id": 1}]
        page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.1)
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    else:
        page.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        page.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                  clickCount=1)
        time.sleep(0.1)
        page.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                  clickCount=1)


class Page:
    def __init__(self, ws):
        self.ws = ws
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def next_event(self, timeout):
        if self.events:
            return self.events.pop(0)
        self.ws.settimeout(timeout)
        try:
            return json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            return None
        finally:
            self.ws.settimeout(None)


def console_text(event):
    args = event["params"].get("args", [])
    return " ".join(str(a.get("value", a.get("description", ""))) for a in args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("url")
    parser.add_argument("--profile", required=True)
    parser.add_argument("--shot", type=parse_shot, action="append", default=[])
    parser.add_argument("--tap", type=parse_point("tap"), action="append", default=[])
    parser.add_argument("--click", type=parse_point("click"), action="append", default=[])
    parser.add_argument("--gesture-free-audio", action="store_true",
                        help="let sound start without a tap (for runs no one taps)")
    parser.add_argument("--until", action="append", default=[])
    parser.add_argument("--eval", dest="expressions", action="append", default=[])
    parser.add_argument("--timeout", type=float, default=300)
    # Headless Chromium keeps 143 points of the window for itself: 540x1103 shows a 540x960 page.
    parser.add_argument("--size", default="540,1103", help="the window, W,H in points")
    parser.add_argument("--scale", type=float, default=1, help="device pixels per point")
    args = parser.parse_args()

    chromium = shutil.which("chromium")
    if not chromium:
        sys.exit("browser-play: chromium is not installed (scripts/install-deps --web)")
    os.makedirs(args.profile, exist_ok=True)
    port_file = os.path.join(args.profile, "DevToolsActivePort")
    if os.path.exists(port_file):
        os.remove(port_file)
    log = tempfile.TemporaryFile()
    browser = subprocess.Popen(
        [chromium, "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--no-first-run", "--mute-audio",
         *(["--autoplay-policy=no-user-gesture-required"] if args.gesture_free_audio else []),
         f"--window-size={args.size}", f"--force-device-scale-factor={args.scale:g}",
         f"--user-data-dir={args.profile}", "--remote-debugging-port=0", "about:blank"],
        stdout=log, stderr=log)
    deadline = time.monotonic() + args.timeout
    ok = False
    try:
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if browser.poll() is not None or time.monotonic() > deadline:
                log.seek(0)
                sys.stderr.write(log.read().decode(errors="replace")[-3000:])
                sys.exit("browser-play: chromium did not start")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        target = next(t for t in targets if t.get("type") == "page")
        page = Page(websocket.create_connection(target["webSocketDebuggerUrl"], suppress_origin=True))
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Page.navigate", url=args.url)

        pending = list(args.shot) + args.tap + args.click
        due = []  # (time, (kind, what))
        until = [re.compile(u) for u in args.until]
        while time.monotonic() < deadline:
            now = time.monotonic()
            for when, (kind, what) in sorted(d for d in due if d[0] <= now):
                if kind == "shot":
                    shot = page.call("Page.captureScreenshot", format="png")
                    with open(what, "wb") as f:
                        f.write(base64.b64decode(shot["data"]))
                    print(f"browser-play: screenshot {what}", flush=True)
                else:
                    press(page, kind, *what)
                    print(f"browser-play: {kind} at {what[0]:g},{what[1]:g}", flush=True)
                due.remove((when, (kind, what)))
            if not until and not pending and not due:
                ok = True
                break
            event = page.next_event(0.1)
            if not event or event.get("method") not in ("Runtime.consoleAPICalled",
                                                        "Runtime.exceptionThrown"):
                continue
            if event["method"] == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                text = details.get("exception", {}).get("description", details.get("text", ""))
                print(f"page: uncaught {text}", flush=True)
                break
            text = console_text(event)
            print(f"page: {text}", flush=True)
            for shot in list(pending):
                if shot[0].search(text):
                    due.append((time.monotonic() + shot[2], shot[1]))
                    pending.remove(shot)
            if until and until[0].search(text):
                until.pop(0)
            if "The game stopped" in text or "Aborted(" in text:
                break
        for expression in args.expressions if ok else []:
            result = page.call("Runtime.evaluate", expression=expression, returnByValue=True)
            print(f"browser-play: {expression} = {json.dumps(result.get('result', {}).get('value'))}")
        if not ok:
            print("browser-play: the page did not get there: "
                  + ("timed out" if time.monotonic() >= deadline else "the game failed"), flush=True)
        try:
            page.call("Browser.close")
        except Exception:
            pass
    finally:
        try:
            browser.wait(timeout=20)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
