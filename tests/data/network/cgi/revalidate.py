# A resource that validates by entity tag: without a matching If-None-Match it answers 200
# with ETag "r1", an Expires long past and "X-Revision: 1"; with one, 304 with
# "Cache-Control: max-age=600" and "X-Revision: 2". The query is ignored.
import os
import sys

if os.environ.get("HTTP_IF_NONE_MATCH") == '"r1"':
    head = 'Status: 304 Not Modified\r\nETag: "r1"\r\nCache-Control: max-age=600\r\nX-Revision: 2\r\n\r\n'
    sys.stdout.buffer.write(head.encode("latin-1"))
else:
    body = b"revalidated body\n"
    head = ('Status: 200 OK\r\nContent-Type: text/plain\r\nETag: "r1"\r\nExpires: Thu, 01 Jan 1998 00:00:00 GMT\r\n'
            "X-Revision: 1\r\nContent-Length: %d\r\n\r\n" % len(body))
    sys.stdout.buffer.write(head.encode("latin-1") + body)
