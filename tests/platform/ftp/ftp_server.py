"""A real FTP server for the tests: pyftpdlib on 127.0.0.1 over a folder the test built.

Usage: ftp_server.py ROOT USER PASSWORD [--no-mlsd] [--port N] [--throttle BYTES_PER_SECOND]
                     [--tls CERT KEY] [--strip-tls-after-login] [--transcript FILE]
A PASSWORD of "-" is taken from the environment variable FTP_PASSWORD (kept off the command line).
Prints "PORT <n>" once it listens, then serves until it is killed or its stdin closes.

--tls serves AUTH TLS with the certificate and key given (PEM files); when the files do not exist a
  self-signed certificate for 127.0.0.1 is made into them first.
--strip-tls-after-login plays a man in the middle: once a user has logged in over TLS, every later
  connection has its AUTH TLS (or SSL) refused, as if the server offered no TLS.
--transcript appends every command line the server receives to FILE, as
  "<connection> TLS|CLEAR <line>" (the password included: the test reads what travelled in clear).
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler

try:
    from OpenSSL import SSL
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
except ImportError:  # TLS is asked for only by the tests that need it
    SSL = None
    TLS_DTPHandler = TLS_FTPHandler = None
from pyftpdlib.servers import FTPServer


def make_certificate(cert_path, key_path):
    """A self-signed certificate for 127.0.0.1, valid from yesterday to tomorrow."""
    import datetime
    import ipaddress
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.utcnow()
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=1))
            .add_extension(x509.SubjectAlternativeName(
                [x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .sign(key, hashes.SHA256()))
    with open(key_path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM,
                                  serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))


def main():
    args = sys.argv[1:]
    root, user, password = args[0], args[1], args[2]
    if password == "-":
        password = os.environ.get("FTP_PASSWORD", "")
    port = 0
    if "--port" in args:
        port = int(args[args.index("--port") + 1])
    logging.basicConfig(level=logging.CRITICAL)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    tls = "--tls" in args
    base = TLS_FTPHandler if tls else FTPHandler
    transcript = args[args.index("--transcript") + 1] if "--transcript" in args else None
    strip = "--strip-tls-after-login" in args
    state = {"connections": 0, "tls_logins": 0}
    lock = threading.Lock()

    class Handler(base):
        def on_connect(self):
            with lock:
                state["connections"] += 1
                self.number = state["connections"]

        def encrypted(self):
            return SSL is not None and isinstance(self.socket, SSL.Connection)

        def pre_process_command(self, line, cmd, arg):
            if transcript:
                with lock, open(transcript, "a") as f:
                    f.write("%d %s %s\n" % (self.number, "TLS" if self.encrypted() else "CLEAR", line))
            return super().pre_process_command(line, cmd, arg)

        def on_login(self, username):
            if self.encrypted():
                with lock:
                    state["tls_logins"] += 1

        def ftp_AUTH(self, line):
            with lock:
                refused = strip and state["tls_logins"] > 0
            if refused:
                self.respond("500 Command \"AUTH\" not understood.")
                return
            super().ftp_AUTH(line)

    if tls:
        at = args.index("--tls")
        Handler.certfile = args[at + 1]
        Handler.keyfile = args[at + 2]
        if not os.path.exists(Handler.certfile):
            make_certificate(Handler.certfile, Handler.keyfile)

        # A client that makes the data connection's TLS handshake as soon as it has connected (as
        # libcurl does) would wait for ever: pyftpdlib reads the data socket only once a transfer
        # has started. Reading while the handshake is under way lets it complete.
        class DataHandler(TLS_DTPHandler):
            def readable(self):
                return self._ssl_accepting or super().readable()

        Handler.dtp_handler = DataHandler
    if not tls:
        del Handler.ftp_AUTH

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.auth_failed_timeout = 0
    if "--no-mlsd" in args:
        Handler.proto_cmds = {k: v for k, v in base.proto_cmds.items()
                              if k not in ("MLSD", "MLST")}

    if "--throttle" in args:
        class Slow(ThrottledDTPHandler):
            write_limit = int(args[args.index("--throttle") + 1])
        Handler.dtp_handler = Slow

    server = FTPServer(("127.0.0.1", port), Handler)
    server.max_cons = 64
    print("PORT %d" % server.address[1], flush=True)

    # The test ends the server by closing our stdin (or killing us).
    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    try:
        server.serve_forever(handle_exit=False)
    except Exception:
        pass


if __name__ == "__main__":
    main()
