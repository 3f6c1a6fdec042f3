#!/usr/bin/python3
"""A tiny HTTPS file server on 127.0.0.1 for the download tests.

Usage: https_server.py ROOT CERT KEY PORT_FILE LOG_FILE

The first path segment picks a behaviour, the rest names a file below ROOT:
  /ok/<path>              the file, or 404 when it is missing
  /redirect/<path>        302 to https://127.0.0.1:<port>/ok/<path>
  /insecure/<path>        302 to http://127.0.0.1:<port>/ok/<path>
  /cut-<name>/<path>      like ok, but a file called <name> stops after half
                          its body and the connection is closed
  /stall-<name>/<path>    like ok, but a file called <name> sends half its body
                          and then nothing for a minute
Every request path is appended to LOG_FILE, one per line. The chosen port is
written to PORT_FILE once the server listens.
"""
import http.server
import os
import ssl
import sys
import time

ROOT, CERT, KEY, PORT_FILE, LOG_FILE = sys.argv[1:6]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(LOG_FILE, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        mode, _, rest = self.path.lstrip("/").partition("/")
        port = self.server.server_address[1]
        if mode in ("redirect", "insecure"):
            scheme = "https" if mode == "redirect" else "http"
            self.send_response(302)
            self.send_header("Location", f"{scheme}://127.0.0.1:{port}/ok/{rest}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        path = os.path.join(ROOT, rest)
        if not rest or ".." in rest.split("/") or not os.path.isfile(path):
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(path, "rb") as f:
            data = f.read()
        name = os.path.basename(rest)
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if mode in (f"cut-{name}", f"stall-{name}"):
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            if mode.startswith("stall"):
                time.sleep(60)
            self.close_connection = True
            return
        self.wfile.write(data)


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERT, KEY)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(PORT_FILE + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(PORT_FILE + ".tmp", PORT_FILE)
    server.serve_forever()


if __name__ == "__main__":
    main()
