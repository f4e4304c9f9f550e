#!/usr/bin/python3
# The tests' FTP server on 127.0.0.1 (a port of the system's choice), and on request an HTTP
# CONNECT relay in front of it. Users: "kunde" with all rights in --home, "leser" who may only
# list and read there. Prints "FTP <port>", "RELAY <port>" and then "READY"; runs until killed.
# --tls offers explicit TLS (AUTH TLS) with a certificate for 127.0.0.1 written to --tls as
# cert.pem (the client's trust); --throttle limits sending to bytes a second; --break names files
# of which only the first half is sent (the size the server reports stays the whole file's).
import argparse
import base64
import io
import os
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def write_certificate(folder):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int.from_bytes(os.urandom(8), "big"))
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(7 * 24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.set_version(2)
    cert.add_extensions([
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
    ])
    cert.sign(key, "sha256")
    os.makedirs(folder, exist_ok=True)
    pem = crypto.dump_certificate(crypto.FILETYPE_PEM, cert)
    with open(os.path.join(folder, "cert.pem"), "wb") as f:
        f.write(pem)
    with open(os.path.join(folder, "server.pem"), "wb") as f:
        f.write(pem + crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    return os.path.join(folder, "server.pem")


class HalfFile(io.BytesIO):
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        super().__init__(data[: len(data) // 2])
        self.name = path


def filesystem(break_names):
    class BreakingFS(AbstractedFS):
        def open(self, filename, mode):
            if "r" in mode and os.path.basename(filename) in break_names:
                return HalfFile(filename)
            return super().open(filename, mode)

    return BreakingFS


class Relay(threading.Thread):
    """CONNECT host:port, optionally with Basic credentials; logs each request's outcome."""

    def __init__(self, credentials, log):
        super().__init__(daemon=True)
        self.credentials = credentials
        self.log = log
        self.lock = threading.Lock()
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]

    def note(self, line):
        with self.lock, open(self.log, "a") as f:
            f.write(line + "\n")

    def run(self):
        while True:
            client, _ = self.sock.accept()
            threading.Thread(target=self.serve, args=(client,), daemon=True).start()

    def serve(self, client):
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = client.recv(4096)
            if not chunk:
                client.close()
                return
            head += chunk
        lines = head.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        parts = lines[0].split()
        if len(parts) < 2 or parts[0] != "CONNECT":
            client.sendall(b"HTTP/1.1 405 Method Not Allowed\r\n\r\n")
            client.close()
            return
        if self.credentials:
            expected = "Basic " + base64.b64encode(self.credentials.encode()).decode()
            given = [l.split(":", 1)[1].strip() for l in lines[1:]
                     if l.lower().startswith("proxy-authorization:")]
            if given != [expected]:
                self.note("REFUSED " + parts[1])
                client.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                               b"Proxy-Authenticate: Basic realm=\"relay\"\r\n"
                               b"Content-Length: 0\r\n\r\n")
                client.close()
                return
        host, port = parts[1].rsplit(":", 1)
        try:
            upstream = socket.create_connection((host, int(port)), timeout=10)
            upstream.settimeout(None)
        except OSError:
            client.sendall(b"HTTP/1.1 502 Bad Gateway\r\n\r\n")
            client.close()
            return
        self.note("CONNECT " + parts[1])
        client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")

        def pipe(a, b):
            try:
                while True:
                    data = a.recv(65536)
                    if not data:
                        break
                    b.sendall(data)
            except OSError:
                pass
            for s in (a, b):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

        threading.Thread(target=pipe, args=(upstream, client), daemon=True).start()
        pipe(client, upstream)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--tls")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--break", dest="break_names", default="")
    parser.add_argument("--relay-log")
    parser.add_argument("--relay-credentials", default="")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user("kunde", "geheim", args.home, perm="elradfmwMT")
    authorizer.add_user("leser", "lesen", args.home, perm="elr")
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataHandler(TLS_DTPHandler):
            # A client may secure the data connection before it sends the command; the stock
            # handler takes that early activity for a hang-up and closes.
            def readable(self):
                if self._ssl_accepting or self._ssl_want_read:
                    return True
                if not self.receive and not self._initialized:
                    return False
                return self.receive

        handler = type("Handler", (TLS_FTPHandler,), {"dtp_handler": DataHandler})
        handler.certfile = write_certificate(args.tls)
        handler.tls_control_required = False
        handler.tls_data_required = False
    else:
        handler = type("Handler", (FTPHandler,), {})
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.abstracted_fs = filesystem(set(n for n in args.break_names.split(",") if n))
    if args.throttle:
        handler.dtp_handler = type("Throttled", (ThrottledDTPHandler,),
                                   {"write_limit": args.throttle})
    # No login delay after a wrong password: the tests wait for the end, not for a timer.
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print("FTP", server.socket.getsockname()[1], flush=True)
    if args.relay_log:
        relay = Relay(args.relay_credentials, args.relay_log)
        relay.start()
        print("RELAY", relay.port, flush=True)
    print("READY", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    main()
