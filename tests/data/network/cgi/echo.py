# Answers with the request as the server saw it: "METHOD URI" on the first line, the
# headers as "Name: value" lines sorted by name, an empty line, then the body unchanged.
import os
import sys

lines = [f"{os.environ.get('REQUEST_METHOD', '')} {os.environ.get('REQUEST_URI', '')}"]
headers = []
for key, value in os.environ.items():
    if key.startswith("HTTP_"):
        name = key[5:]
    elif key in ("CONTENT_TYPE", "CONTENT_LENGTH"):
        name = key
    else:
        continue
    headers.append(("-".join(part.capitalize() for part in name.split("_")), value))
lines += [f"{name}: {value}" for name, value in sorted(headers)]
length = int(os.environ.get("CONTENT_LENGTH") or 0)
body = sys.stdin.buffer.read(length) if length > 0 else b""
out = ("\n".join(lines) + "\n\n").encode("latin-1") + body
sys.stdout.buffer.write(b"Content-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % len(out) + out)
