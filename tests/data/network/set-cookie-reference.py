#!/usr/bin/env python3
"""Reads a Set-Cookie corpus and prints, one JSON line per case, the cookies that
Python's http.cookiejar stores for it: name, value, domain, path, expiry, secure.

Usage: set-cookie-reference.py CORPUS NOW
NOW (seconds since the epoch) is the clock the jar sees, so Max-Age results are exact.
"""
import email.message
import http.cookiejar
import json
import sys
import time
import urllib.request


class Response:
    def __init__(self, value):
        self._headers = email.message.Message()
        self._headers["Set-Cookie"] = value

    def info(self):
        return self._headers


def cases(path):
    with open(path, encoding="utf-8") as corpus:
        for line in corpus:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            yield fields[0], fields[1]


def main():
    corpus, now = sys.argv[1], int(sys.argv[2])
    time.time = lambda: now
    for url, value in cases(corpus):
        jar = http.cookiejar.CookieJar()
        jar.extract_cookies(Response(value), urllib.request.Request(url))
        print(json.dumps([
            {"name": c.name, "value": c.value, "domain": c.domain, "path": c.path,
             "expiry": c.expires, "secure": bool(c.secure)}
            for c in jar
        ]))


if __name__ == "__main__":
    main()
