# A body sent in pieces: ?pieces=N&size=BYTES&delay=MS&length=0|1. Piece i is BYTES copies of
# the letter "a" + i % 26; DELAY passes before every piece but the first. Without length=1 the
# server sends the body chunked; with it, Content-Length comes first (a slow, announced body).
import os
import sys
import time
import urllib.parse

query = dict(urllib.parse.parse_qsl(os.environ.get("QUERY_STRING", "")))
pieces = int(query.get("pieces", 5))
size = int(query.get("size", 100))
delay = int(query.get("delay", 0)) / 1000.0
out = sys.stdout.buffer
out.write(b"Content-Type: application/octet-stream\r\n")
if query.get("length") == "1":
    out.write(b"Content-Length: %d\r\n" % (pieces * size))
out.write(b"\r\n")
out.flush()
for i in range(pieces):
    if i and delay:
        time.sleep(delay)
    out.write(bytes([ord("a") + i % 26]) * size)
    out.flush()
