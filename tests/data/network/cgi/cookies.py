# Cookie echo: the body is the request's Cookie header as received (empty if none), and each
# ?set=VALUE (repeatable, URL-encoded) becomes one "Set-Cookie: VALUE" line of the answer.
import os
import sys
import urllib.parse

query = urllib.parse.parse_qsl(os.environ.get("QUERY_STRING", ""), keep_blank_values=True)
body = os.environ.get("HTTP_COOKIE", "").encode("latin-1")
head = "Content-Type: text/plain\r\n"
head += "".join(f"Set-Cookie: {value}\r\n" for key, value in query if key == "set")
head += f"Content-Length: {len(body)}\r\n"
sys.stdout.buffer.write(head.encode("latin-1") + b"\r\n" + body)
