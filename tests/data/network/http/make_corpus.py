#!/usr/bin/env python3
"""Writes the response corpus: one raw response per .http file, the decoded body of each
compressed one in a .body file beside it. Run from this folder; the output is checked in."""
import gzip
import random
import zlib

rng = random.Random(20261218)
text = b"".join(b"line %d of a body that compresses well\n" % i for i in range(400))


def write(name, data):
    with open(name + ".http", "wb") as f:
        f.write(data)


def chunked(body, sizes):
    out, i = b"", 0
    for n in sizes:
        piece = body[i:i + n]
        i += n
        out += b"%x\r\n" % len(piece) + piece + b"\r\n"
    if i < len(body):
        out += b"%x\r\n" % (len(body) - i) + body[i:] + b"\r\n"
    return out + b"0\r\n\r\n"


def raw_deflate(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


write("status-ok", b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello")
write("status-no-reason", b"HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nhi")
write("status-404", b"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nServer: t\r\n\r\nnot found")
write("status-http10-until-close", b"HTTP/1.0 200 OK\r\nServer: SimpleHTTP/0.6\r\n\r\nread until the peer closes")
write("until-close-http11", b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + bytes(range(256)) * 3)
write("leading-blank-lines", b"\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc")
write("continue-100", b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nLocation: /x\r\nContent-Length: 3\r\n\r\nabc")
write("informational-103", b"HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n")
write("bare-lf", b"HTTP/1.1 200 OK\nContent-Length: 3\nX-A: b\n\nabc")
write("crlf-then-lf-end", b"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\nabc")
write("folding", b"HTTP/1.1 200 OK\r\nX-A: one\r\n   two\r\n\tthree\r\nContent-Length: 2\r\n\r\nok")
write("no-fields", b"HTTP/1.1 200 OK\r\n\r\nbody until close")
write("no-content-204", b"HTTP/1.1 204 No Content\r\nServer: t\r\n\r\n")
write("not-modified-304", b"HTTP/1.1 304 Not Modified\r\nETag: \"a\"\r\nContent-Length: 10\r\n\r\n")
write("head-with-length", b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Type: text/html\r\n\r\n")
write("repeated-names", b"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nX-Mixed-Case: v\r\nset-cookie: b=2\r\nContent-Length: 0\r\n\r\n")
write("chunked-extension", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;name=x\r\n"
      + b"abcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n")
write("chunked-trailer", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nX-Sum: 1\r\n\r\n")
write("chunked-upper-hex", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n"
      + b"00000003\r\nxyz\r\n0\r\n\r\n")
big = bytes(rng.getrandbits(8) for _ in range(140000))
write("content-length-large", b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(big) + big)
write("chunked-large", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(big, [1, 4096, 70000]))

compressed = {
    "gzip": ("gzip", gzip.compress(text)),
    "zlib": ("deflate", zlib.compress(text)),
    "raw-deflate": ("deflate", raw_deflate(text)),
}
for name, (coding, body) in compressed.items():
    write("encoding-" + name, b"HTTP/1.1 200 OK\r\nContent-Encoding: %s\r\nContent-Length: %d\r\n\r\n"
          % (coding.encode(), len(body)) + body)
    open("encoding-" + name + ".body", "wb").write(text)
gz = gzip.compress(text)
write("encoding-gzip-chunked", b"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
      + chunked(gz, [10, 100]))
open("encoding-gzip-chunked.body", "wb").write(text)
gz = gzip.compress(text)
write("encoding-gzip-until-close", b"HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gz)
open("encoding-gzip-until-close.body", "wb").write(text)
# Decodes to 1 MiB of zeros (the manifest says so): far more output than input per call.
gz = gzip.compress(bytes(1 << 20), 9)
raw = raw_deflate(bytes(1 << 20))
write("encoding-raw-deflate-zeros", b"HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: %d\r\n\r\n" % len(raw)
      + raw)
write("encoding-gzip-zeros", b"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(gz) + gz)

# Faults.
write("fail-status-line-too-long", b"HTTP/1.1 200 " + b"A" * 9000 + b"\r\n\r\n")
write("fail-header-block-too-long", b"HTTP/1.1 200 OK\r\n" + b"".join(b"X-F%d: %s\r\n" % (i, b"v" * 60)
                                                                    for i in range(1100)) + b"\r\n")
write("fail-chunk-line-too-long", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;" + b"e" * 2000
      + b"\r\nhello\r\n0\r\n\r\n")
write("fail-chunk-size-not-hex", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n")
write("fail-chunk-size-negative", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n\r\n")
write("fail-chunk-size-past-64-bits", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
      + b"10000000000000005\r\nhello\r\n0\r\n\r\n")
write("fail-gzip-corrupt", b"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 20\r\n\r\n"
      + b"\x1f\x8b\x08\x00" + b"\xff" * 16)
write("premature-not-http", b"FOO/1.1 200 OK\r\n\r\n")
write("premature-bad-code", b"HTTP/1.1 2x0 OK\r\n\r\n")
write("premature-leading-tab", b"\tHTTP/1.1 200 OK\r\n\r\n")
write("premature-mid-header", b"HTTP/1.1 200 OK\r\nContent-Le")
write("truncated-mid-body", b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this")
