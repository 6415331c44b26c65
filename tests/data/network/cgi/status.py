# An error (or any) status with a body: ?code=404&body=TEXT&header=Name:%20value (repeatable).
# The body defaults to "status CODE\n".
import http
import os
import sys
import urllib.parse

query = urllib.parse.parse_qsl(os.environ.get("QUERY_STRING", ""), keep_blank_values=True)
values = dict(query)
code = int(values.get("code", 500))
try:
    phrase = http.HTTPStatus(code).phrase
except ValueError:
    phrase = "Unknown"
body = values.get("body", f"status {code}\n").encode("utf-8")
head = f"Status: {code} {phrase}\r\nContent-Type: text/plain\r\nContent-Length: {len(body)}\r\n"
head += "".join(f"{value}\r\n" for key, value in query if key == "header")
sys.stdout.buffer.write(head.encode("latin-1") + b"\r\n" + body)
