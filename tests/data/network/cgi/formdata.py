# Parses a multipart body with python3's email package and answers one line per part:
# "<name> <filename or -> <content type> <length> <sha1 of the payload>". A body the parser
# finds defects in answers 400 with the defects.
# As a CGI script it reads CONTENT_TYPE and the body from the request; run by hand,
# "formdata.py BODYFILE CONTENT-TYPE" reads them from there and prints the lines alone.
import email
import hashlib
import os
import sys

if len(sys.argv) == 3:
    body = open(sys.argv[1], "rb").read()
    content_type = sys.argv[2]
else:
    length = int(os.environ.get("CONTENT_LENGTH") or 0)
    body = sys.stdin.buffer.read(length) if length > 0 else b""
    content_type = os.environ.get("CONTENT_TYPE", "")

# From bytes with the default (compat32) policy: payloads come back byte for byte.
message = email.message_from_bytes(b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
lines = []
status = "200 OK"
if not message.is_multipart() or message.defects:
    status = "400 Bad Request"
    lines.append("defects: %r" % (message.defects,))
else:
    for part in message.get_payload():
        payload = part.get_payload(decode=True) or b""
        lines.append("%s %s %s %d %s" % (
            part.get_param("name", header="content-disposition"),
            part.get_param("filename", "-", header="content-disposition"),
            part.get_content_type(), len(payload), hashlib.sha1(payload).hexdigest()))
out = ("\n".join(lines) + "\n").encode("utf-8")
if len(sys.argv) == 3:
    sys.stdout.buffer.write(out)
    sys.exit(0 if status.startswith("200") else 1)
sys.stdout.buffer.write(b"Status: %s\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n"
                        % (status.encode("latin-1"), len(out)) + out)
