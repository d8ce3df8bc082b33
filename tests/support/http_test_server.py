#!/usr/bin/env python3
"""A small HTTP(S) server on 127.0.0.1 for the download tests.

    http_test_server.py --root DIR --log FILE [--cert PEM --key PEM]

Prints the port it listens on as the first line of standard output, then serves until its
standard input closes (so it never outlives the test that started it). Every request is
appended to the log as one JSON line: method, target, version, headers, body length.

Paths:
  /files/NAME[?delay=MS]      the file DIR/NAME, "200 OK", answered after MS milliseconds
  /status/CODE/REASON         that status line, a short body ("/status/200/Fine")
  /redirect?code=N&to=URL     a redirect to URL
  /slow?size=N&chunk=K&delay=MS   N pattern bytes in pieces of K, MS milliseconds apart
  /cut?size=N&send=M          announces N pattern bytes, sends M, then drops the connection
  /chunked?size=N             N pattern bytes in chunked transfer coding
  /stall                      reads the request and never answers
  /huge                       announces 10 GiB and sends zeros for as long as it is read
  /endless                    no length: sends zeros for as long as it is read
  /echo                       the request as received (request line, headers, blank line,
                              body) as the body
  /auth                       "200 OK" only with the Basic credentials tess / secret
A request in proxy form ("GET http://host:port/path") is answered like its path.
Pattern byte i is (i * 7 + 3) mod 256.
"""

import argparse
import base64
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PATTERN = bytes((i * 7 + 3) % 256 for i in range(256)) * 256  # 64 KiB, repeats every 256


def pattern(start, length):
    out = bytearray()
    while length > 0:
        offset = start % len(PATTERN)
        piece = PATTERN[offset:offset + length]
        out += piece
        start += len(piece)
        length -= len(piece)
    return bytes(out)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TessaloomTest/1"

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "target": self.path,
            "version": self.request_version,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body_length": len(body),
        }
        with self.server.log_lock, open(self.server.log_path, "a") as log:
            log.write(json.dumps(entry) + "\n")

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def send_plain(self, code, reason, body, headers=()):
        self.send_response(code, reason)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def stream(self, data_for, total=None, chunk=65536, delay=0.0):
        """Sends data_for(offset, n) pieces until total bytes (or the client leaves)."""
        sent = 0
        try:
            while total is None or sent < total:
                n = chunk if total is None else min(chunk, total - sent)
                self.wfile.write(data_for(sent, n))
                self.wfile.flush()
                sent += n
                if delay:
                    time.sleep(delay)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass
        self.close_connection = True

    def handle_any(self):
        body = self.read_body()
        self.record(body)
        target = self.path
        if target.startswith("http://") or target.startswith("https://"):
            target = "/" + target.split("/", 3)[3] if target.count("/") >= 3 else "/"
        url = urllib.parse.urlsplit(target)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        path = urllib.parse.unquote(url.path)
        head = self.command == "HEAD"

        if path.startswith("/files/"):
            time.sleep(int(query.get("delay", "0")) / 1000.0)
            name = os.path.join(self.server.root, os.path.basename(path))
            if not os.path.isfile(name):
                return self.send_plain(404, "Not Found", b"no such file")
            with open(name, "rb") as f:
                return self.send_plain(200, "OK", f.read())
        if path.startswith("/status/"):
            parts = path.split("/", 3)
            reason = parts[3] if len(parts) > 3 else ""
            return self.send_plain(int(parts[2]), reason, b"status page " + parts[2].encode())
        if path == "/redirect":
            return self.send_plain(int(query.get("code", "302")), "Found", b"moved",
                                   [("Location", query["to"])])
        if path in ("/slow", "/cut", "/chunked", "/huge", "/endless"):
            size = int(query.get("size", "0"))
            if path == "/chunked":
                self.send_response(200, "OK")
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                if not head:
                    for start in range(0, size, 5000):
                        piece = pattern(start, min(5000, size - start))
                        self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                    self.wfile.write(b"0\r\n\r\n")
                return
            self.send_response(200, "OK")
            if path == "/huge":
                size = 10 << 30
            if path != "/endless":
                self.send_header("Content-Length", str(size))
            else:
                self.send_header("Connection", "close")
            self.end_headers()
            if head:
                return
            if path == "/slow":
                return self.stream(pattern, size, int(query.get("chunk", "4096")),
                                   int(query.get("delay", "0")) / 1000.0)
            if path == "/cut":
                self.wfile.write(pattern(0, int(query.get("send", "0"))))
                self.wfile.flush()
                self.close_connection = True
                return
            return self.stream(lambda offset, n: bytes(n), None if path == "/endless" else size)
        if path == "/stall":
            deadline = time.time() + 300
            while time.time() < deadline and not self.server.stopping:
                time.sleep(0.1)
            self.close_connection = True
            return
        if path == "/echo":
            raw = self.requestline.encode("latin-1") + b"\r\n"
            raw += b"".join(b"%s: %s\r\n" % (k.encode("latin-1"), v.encode("latin-1"))
                            for k, v in self.headers.items())
            return self.send_plain(200, "OK", raw + b"\r\n" + body)
        if path == "/auth":
            wanted = "Basic " + base64.b64encode(b"tess:secret").decode()
            if self.headers.get("Authorization") != wanted:
                return self.send_plain(401, "Unauthorized", b"who are you",
                                       [("WWW-Authenticate", 'Basic realm="test"')])
            return self.send_plain(200, "OK", b"welcome")
        return self.send_plain(404, "Not Found", b"unknown path")

    do_GET = do_POST = do_HEAD = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = args.root
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.stopping = False
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()  # until the test closes our input or goes away
    server.stopping = True
    os._exit(0)


if __name__ == "__main__":
    main()
