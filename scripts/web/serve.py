#!/usr/bin/env python3
"""Serves the browser build on this machine only: `scripts/web/serve.py [DIR] [--port N]`.

Prints the address to open, then serves until interrupted. Port 0 takes any free one (the
checks use that); the default is 8080, or the next free port above it.
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }

    def end_headers(self):
        # A rebuilt game must never meet a cached page of the last build.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir", nargs="?", default="build-web")
    parser.add_argument("--port", type=int, default=None)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()

    handler = functools.partial(Handler, directory=args.dir)
    ports = [args.port] if args.port is not None else range(8080, 8100)
    server = None
    for port in ports:
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
            break
        except OSError as e:
            last = e
    if server is None:
        sys.exit(f"serve: no free port ({last})")
    server.verbose = not args.quiet
    print(f"Car Spa: http://127.0.0.1:{server.server_address[1]}/index.html (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
