#!/usr/bin/env python3
"""Reads each response file named on the command line with http.client over a socket pair
and prints what it saw: FILE, STATUS, VERSION, REASON, one H line per field (name, a tab,
the value, both hex-encoded), BODY in hex and END; or FILE and ERROR with the exception."""
import http.client
import socket
import sys
import threading


def read(path):
    data = open(path, "rb").read()
    ours, theirs = socket.socketpair()

    def send():
        theirs.sendall(data)
        theirs.shutdown(socket.SHUT_WR)

    sender = threading.Thread(target=send)
    sender.start()
    method = "HEAD" if path.rsplit("/", 1)[-1].startswith("head-") else "GET"
    try:
        response = http.client.HTTPResponse(ours, method=method)
        response.begin()
        body = response.read()
        lines = ["STATUS %d" % response.status, "VERSION %d" % response.version,
                 "REASON " + response.reason.encode("latin-1").hex()]
        for name, value in response.msg.items():
            lines.append("H %s\t%s" % (name.encode("latin-1").hex(), value.encode("latin-1").hex()))
        lines.append("BODY " + body.hex())
    except Exception as e:  # the caller only needs to know that it failed
        lines = ["ERROR " + type(e).__name__]
    finally:
        sender.join()
        ours.close()
        theirs.close()
    return lines


for path in sys.argv[1:]:
    print("FILE " + path.rsplit("/", 1)[-1])
    for line in read(path):
        print(line)
    print("END")
