"""A real FTP server for the tests: pyftpdlib on 127.0.0.1 over a folder the test built.

Usage: ftp_server.py ROOT USER PASSWORD [--no-mlsd] [--port N] [--throttle BYTES_PER_SECOND]
A PASSWORD of "-" is taken from the environment variable FTP_PASSWORD (kept off the command line).
Prints "PORT <n>" once it listens, then serves until it is killed or its stdin closes.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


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

    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.auth_failed_timeout = 0
    if "--no-mlsd" in args:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items()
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
