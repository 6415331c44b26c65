#!/usr/bin/env python3
# The FTP server of the network tests: pyftpdlib on loopback, port chosen by the kernel.
# Prints "PORT <n>" as its first line. Serves --root to anonymous (read only) and to
# "zouser" / "zo secret" (read and write). Every command line received is appended to --log
# as "<client port> <line>"; each successful login as "<client port> LOGIN <user>".
# Stops on SIGTERM.
import argparse
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--host", default="127.0.0.1")
parser.add_argument("--masquerade", default=None)
args = parser.parse_args()

log = open(args.log, "a", buffering=1)


class LoggingHandler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        log.write("%d %s\n" % (self.remote_port, line))
        return super().pre_process_command(line, cmd, arg)

    def on_login(self, username):
        log.write("%d LOGIN %s\n" % (self.remote_port, username))


authorizer = DummyAuthorizer()
authorizer.add_user("zouser", "zo secret", args.root, perm="elradfmwMT")
authorizer.add_anonymous(args.root)
LoggingHandler.authorizer = authorizer
LoggingHandler.permit_privileged_ports = False
if args.masquerade:
    LoggingHandler.masquerade_address = args.masquerade
# Wrong passwords answer at once: the tests try them on purpose.
LoggingHandler.auth_failed_timeout = 0

server = FTPServer((args.host, 0), LoggingHandler)
server.max_cons = 256
print("PORT %d" % server.socket.getsockname()[1], flush=True)
signal.signal(signal.SIGTERM, lambda *_: (server.close_all(), sys.exit(0)))
server.serve_forever(handle_exit=False)
