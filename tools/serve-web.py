#!/usr/bin/env python3
"""Serves the web build (build/web/) on 127.0.0.1 with the MIME types it needs.

tools/serve-web.py [--port N] [--dir DIR] [--mbits M]; port 0 picks a free one. Prints the URL.
--mbits: every answer's bytes, all connections together, at M Mbit/s at most (a slow network,
for start-up figures).
"""
import argparse
import functools
import http.server
import sys
import threading
import time

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # The service worker decides what is cached; the browser's own cache stays out of it.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def copyfile(self, source, outputfile):
        rate = self.server.bytes_per_second
        if not rate:
            return super().copyfile(source, outputfile)
        while True:
            chunk = source.read(16384)
            if not chunk:
                return
            with self.server.lock:  # one line for every connection, as a network's
                wait = self.server.free_at - time.monotonic()
                self.server.free_at = max(self.server.free_at, time.monotonic()) + \
                    len(chunk) / rate
            if wait > 0:
                time.sleep(wait)
            outputfile.write(chunk)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--mbits", type=float, help="the answers' speed, Mbit/s")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.verbose = args.verbose
    server.bytes_per_second = args.mbits * 1e6 / 8 if args.mbits else None
    server.lock = threading.Lock()
    server.free_at = 0.0
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
