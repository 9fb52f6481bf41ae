#!/usr/bin/env python3
"""A small HTTPS stand-in for the web service, for the client's tests.

Listens on 127.0.0.1 (port chosen by the system, printed as "PORT <n>" on standard output).
It reads its behaviour anew for every request from files in the control folder, so a test can
switch it while it runs:
  login-mode    success | per-login | refused | exhausted | exhausted-125 | exhausted-no-time |
                second-line | not-json | json-array | missing-url | missing-key |
                http-500 | auth-required | redirect-to-http | never
  version-mode  ok | crlf | duplicate | empty-value | no-version | not-ok | http-500 | never
  time-left     seconds to wait that "exhausted" answers (default 125)
  latest-version  the version that "ok" names (default 1.2.0.0)
  signing-key   32 hexadecimal digits; logins signed otherwise are refused
  gather        n: hold every request until n requests are held together
Paths under /moved/ answer with a permanent redirect to the same path without it.
Every request that reaches a handler is appended as one JSON line to <control>/requests.jsonl.
The service ends when its standard input closes, or after --lifetime seconds at the latest.
"""

import argparse
import hashlib
import hmac
import http.server
import json
import os
import secrets
import ssl
import sys
import threading
import urllib.parse

LOGIN_PATH = "/action.php"
VERSION_PATH = "/services/vividarorez.php"
MOVED_PREFIX = "/moved"
HOLD_SECONDS = 60  # a held request ("never", or waiting for others) gives up after this
GRANTED = {"streamKey": "k1", "streamUrl": "rtmp://host/app"}
DEFAULT_TIME_LEFT = "125"
DEFAULT_LATEST_VERSION = "1.2.0.0"


class Control:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Condition()
        self.held = 0
        self.stopping = threading.Event()

    def read(self, name, default):
        try:
            with open(os.path.join(self.folder, name), encoding="utf-8") as f:
                return f.read().strip() or default
        except FileNotFoundError:
            return default

    def record(self, entry):
        with self.lock:
            with open(os.path.join(self.folder, "requests.jsonl"), "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")

    def gather(self):
        """Holds the request until the wanted number are held together; returns that number."""
        wanted = int(self.read("gather", "0"))
        if wanted <= 1:
            return 1
        with self.lock:
            self.held += 1
            self.lock.notify_all()
            self.lock.wait_for(lambda: self.held >= wanted, timeout=HOLD_SECONDS)
            return self.held


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestService/1"

    def setup(self):
        # The handshake happens here, in the connection's own thread, so a client that rejects
        # the certificate cannot stall the listening thread.
        self.request = self.server.tls.wrap_socket(self.request, server_side=True)
        super().setup()

    def log_message(self, format, *args):
        sys.stderr.write("service: " + (format % args) + "\n")

    def do_GET(self):
        self.answer(405, "text/plain", b"POST only\n")

    def do_POST(self):
        control = self.server.control
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        fields = urllib.parse.parse_qsl(body, keep_blank_values=True)
        entry = {
            "path": url.path,
            "query": url.query,
            "userAgent": self.headers.get("User-Agent", ""),
            "contentType": self.headers.get("Content-Type", ""),
            "cookie": self.headers.get("Cookie", ""),
            "fields": fields,
        }
        if url.path.startswith(MOVED_PREFIX + "/"):
            control.record(entry)
            self.redirect(self.path[len(MOVED_PREFIX):])
        elif url.path == LOGIN_PATH:
            self.login(control, entry, dict(fields))
        elif url.path == VERSION_PATH:
            control.record(entry)
            self.version(control, control.read("version-mode", "ok"))
        else:
            control.record(entry)
            self.answer(404, "text/plain", b"no such page\n")

    def login(self, control, entry, form):
        key = bytes.fromhex(control.read("signing-key", "00" * 16))
        signed = (form.get("login", "") + form.get("pass", "")).encode("utf-8")
        expected = hmac.new(key, signed, hashlib.sha256).hexdigest()
        entry["expectedSignature"] = expected
        entry["signatureValid"] = hmac.compare_digest(expected, form.get("signature", ""))
        entry["heldWith"] = control.gather()
        control.record(entry)
        if not entry["signatureValid"]:
            return self.json({"errors": "bad signature"})
        self.login_answer(control, control.read("login-mode", "success"), form.get("login", ""))

    def login_answer(self, control, mode, login):
        if mode == "success":
            self.json(GRANTED)
        elif mode == "per-login":
            self.json({"streamKey": "key-for-" + login, "streamUrl": "rtmp://host/" + login})
        elif mode == "refused":
            self.json({"errors": "wrong login or password"})
        elif mode == "exhausted":
            time_left = int(control.read("time-left", DEFAULT_TIME_LEFT))
            self.json({"errors": "auth attempts exhausted", "timeLeftSeconds": time_left})
        elif mode == "exhausted-125":
            self.json({"errors": "auth attempts exhausted", "timeLeftSeconds": 125})
        elif mode == "exhausted-no-time":
            self.json({"errors": "auth attempts exhausted"})
        elif mode == "second-line":
            self.answer(200, "text/plain", b"\n" + json.dumps(GRANTED).encode() + b"\n")
        elif mode == "not-json":
            self.answer(200, "text/html", b"<html><body>Service unavailable</body></html>\n")
        elif mode == "json-array":
            self.json(["k1", "rtmp://host/app"])
        elif mode == "missing-url":
            self.json({"streamKey": "sk-only-key-7f3a9c"})
        elif mode == "missing-key":
            self.json({"streamUrl": "rtmp://host/app"})
        elif mode == "http-500":
            self.answer(500, "text/plain", b"internal error\n")
        elif mode == "auth-required":
            self.answer(401, "text/plain", b"credentials needed\n",
                        {"WWW-Authenticate": 'Basic realm="service"'})
        elif mode == "redirect-to-http":
            self.redirect("http://127.0.0.1:%d%s" % (self.server.server_port, self.path))
        elif mode == "never":
            self.hold_forever()
        else:
            self.answer(500, "text/plain", ("unknown mode " + mode + "\n").encode())

    def version(self, control, mode):
        control.gather()
        latest = control.read("latest-version", DEFAULT_LATEST_VERSION).encode("utf-8")
        bodies = {
            "ok": b"OK\nlatestVersion=" + latest + b"\nchannel=beta\n",
            "crlf": b"OK\r\nlatestVersion=1.2.0.0\r\n",
            "duplicate": b"OK\nlatestVersion=1.1.0.7\nlatestVersion=1.2.0.0\n",
            "empty-value": b"OK\nlatestVersion=\n",
            "no-version": b"OK\nchannel=beta\n",
            "not-ok": b"MAINTENANCE\nversion service paused\nback tomorrow\n",
        }
        if mode in bodies:
            self.answer(200, "text/plain", bodies[mode])
        elif mode == "http-500":
            self.answer(500, "text/plain", b"internal error\n")
        elif mode == "never":
            self.hold_forever()
        else:
            self.answer(500, "text/plain", ("unknown mode " + mode + "\n").encode())

    def json(self, value):
        headers = {}
        if "session=" not in self.headers.get("Cookie", ""):
            headers["Set-Cookie"] = "session=%s; Path=/; Secure; HttpOnly" % secrets.token_hex(8)
        self.answer(200, "application/json", json.dumps(value).encode() + b"\n", headers)

    def redirect(self, location):
        self.answer(308, "text/plain", b"moved\n", {"Location": location})

    def hold_forever(self):
        self.server.control.stopping.wait(HOLD_SECONDS)
        self.close_connection = True

    def answer(self, status, content_type, body, headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        sys.stderr.write("service: connection from %s ended: %s\n" % (client_address, sys.exc_info()[1]))


def end_when_parent_goes(control):
    sys.stdin.read()
    control.stopping.set()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.control = Control(args.control)
    server.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    server.tls.load_cert_chain(args.cert, args.key)
    threading.Thread(target=end_when_parent_goes, args=(server.control,), daemon=True).start()
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    print("PORT %d" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
