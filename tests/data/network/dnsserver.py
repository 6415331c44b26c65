#!/usr/bin/env python3
"""A name server for the DNS look-up tests, on one loopback port for UDP and TCP.

Prints the port on its first line of output, followed by " ipv6" when ::1 serves on the
same port too, then answers until SIGTERM. Every name
lies under "test." except the reverse pointer; a few names answer in their own way:
  nxdomain.test / servfail.test / refused.test: that response code
  silent.test: no answer at all
  truncated.test: an address record whose data runs past the end of the message
  loop.test: an answer whose owner name points at itself
  badtxt.test: a text record whose string is longer than the record's data
  big.test: more text than a UDP answer holds, so UDP answers are truncated
"""

import select
import signal
import socket
import struct
import sys

from dnslib import A, AAAA, CNAME, DNSHeader, DNSRecord, MX, NS, PTR, QTYPE, RCODE, RR, SRV, TXT

TTL = 3600
ZONE = [
    RR("host.test.", QTYPE.A, rdata=A("192.0.2.1"), ttl=300),
    RR("host.test.", QTYPE.A, rdata=A("192.0.2.2"), ttl=300),
    RR("host.test.", QTYPE.AAAA, rdata=AAAA("2001:db8::1"), ttl=300),
    RR("host.test.", QTYPE.TXT, rdata=TXT(["host"]), ttl=TTL),
    RR("alias.test.", QTYPE.CNAME, rdata=CNAME("alias2.test."), ttl=TTL),
    RR("alias2.test.", QTYPE.CNAME, rdata=CNAME("host.test."), ttl=TTL),
    RR("mx.test.", QTYPE.MX, rdata=MX("mx1.test.", 10), ttl=TTL),
    RR("mx.test.", QTYPE.MX, rdata=MX("mx2.test.", 20), ttl=TTL),
    RR("mx.test.", QTYPE.MX, rdata=MX("mx3.test.", 10), ttl=TTL),
    RR("mx.test.", QTYPE.MX, rdata=MX("mx4.test.", 30), ttl=TTL),
    RR("_sip._tcp.test.", QTYPE.SRV, rdata=SRV(1, 0, 5060, "a.test."), ttl=TTL),
    RR("_sip._tcp.test.", QTYPE.SRV, rdata=SRV(1, 10, 5061, "b.test."), ttl=TTL),
    RR("_sip._tcp.test.", QTYPE.SRV, rdata=SRV(2, 5, 5062, "c.test."), ttl=TTL),
    RR("txt.test.", QTYPE.TXT, rdata=TXT([b"first", b"second", b""]), ttl=TTL),
    RR("txt.test.", QTYPE.TXT, rdata=TXT([b"\x00\xffbytes"]), ttl=TTL),
    RR("ns.test.", QTYPE.NS, rdata=NS("ns1.test."), ttl=TTL),
    RR("ns.test.", QTYPE.NS, rdata=NS("ns2.test."), ttl=TTL),
    RR("1.2.0.192.in-addr.arpa.", QTYPE.PTR, rdata=PTR("host.test."), ttl=TTL),
    RR("xn--bcher-kva.test.", QTYPE.A, rdata=A("192.0.2.9"), ttl=TTL),
] + [RR("big.test.", QTYPE.TXT, rdata=TXT([b"%02d" % i + b"x" * 58]), ttl=TTL) for i in range(30)]

RCODES = {"nxdomain.test.": RCODE.NXDOMAIN, "servfail.test.": RCODE.SERVFAIL, "refused.test.": RCODE.REFUSED}


def lower(name):
    return str(name).lower()


def answer_records(qname, qtype):
    """The answer section: CNAMEs followed to their end, then the records asked for."""
    records = []
    name = qname
    for _ in range(8):
        cnames = [rr for rr in ZONE if lower(rr.rname) == name and rr.rtype == QTYPE.CNAME]
        if not cnames or qtype == QTYPE.CNAME:
            break
        records += cnames
        name = lower(cnames[0].rdata.label)
    records += [rr for rr in ZONE if lower(rr.rname) == name and (qtype == QTYPE.ANY or rr.rtype == qtype)]
    return records


def raw_reply(request, answer):
    """The request's header as a response with one answer record, then the answer bytes."""
    question = request.pack()[12:]
    header = struct.pack("!HHHHHH", request.header.id, 0x8180, 1, 1, 0, 0)
    return header + question + answer


def respond(data, over_udp):
    try:
        request = DNSRecord.parse(data)
    except Exception:
        return None
    qname = lower(request.q.qname)
    qtype = request.q.qtype
    if qname == "silent.test.":
        return None
    if qname == "truncated.test.":
        # Owner: pointer to the question's name; rdlength 100 with 4 bytes present.
        return raw_reply(request, struct.pack("!HHHIH", 0xC00C, 1, 1, TTL, 100) + bytes([192, 0, 2, 1]))
    if qname == "loop.test.":
        # Owner: a pointer to itself, right after the question.
        here = len(request.pack())
        return raw_reply(request, struct.pack("!HHHIH", 0xC000 | here, 1, 1, TTL, 4) + bytes([192, 0, 2, 1]))
    if qname == "badtxt.test.":
        return raw_reply(request, struct.pack("!HHHIH", 0xC00C, 16, 1, TTL, 3) + bytes([9]) + b"ab")

    reply = request.reply()
    if qname in RCODES:
        reply.header.rcode = RCODES[qname]
    else:
        records = answer_records(qname, qtype)
        if not records and not any(lower(rr.rname) == qname for rr in ZONE):
            reply.header.rcode = RCODE.NXDOMAIN
        for rr in records:
            reply.add_answer(rr)
    packed = reply.pack()
    if over_udp and len(packed) > 512:
        truncated = DNSRecord(DNSHeader(id=request.header.id, qr=1, aa=1, ra=1, tc=1), q=request.q)
        packed = truncated.pack()
    return packed


def main():
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    tcp = None
    # The same port for both: take a free UDP port, then try to listen on it over TCP.
    for _ in range(50):
        udp.bind(("127.0.0.1", 0))
        port = udp.getsockname()[1]
        tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            tcp.bind(("127.0.0.1", port))
            break
        except OSError:
            tcp.close()
            tcp = None
            udp.close()
            udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    if tcp is None:
        sys.exit("no port free for both UDP and TCP")
    tcp.listen(16)
    listeners = [tcp]
    datagrams = [udp]
    try:
        udp6 = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
        udp6.bind(("::1", port))
        tcp6 = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
        tcp6.bind(("::1", port))
        tcp6.listen(16)
        listeners.append(tcp6)
        datagrams.append(udp6)
    except OSError:
        pass
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(port, "ipv6" if len(datagrams) > 1 else "", flush=True)

    buffers = {}
    while True:
        readable, _, _ = select.select(datagrams + listeners + list(buffers), [], [])
        for sock in readable:
            if sock in datagrams:
                data, peer = sock.recvfrom(65535)
                out = respond(data, True)
                if out is not None:
                    sock.sendto(out, peer)
            elif sock in listeners:
                conn, _ = sock.accept()
                buffers[conn] = b""
            else:
                chunk = sock.recv(65535)
                if not chunk:
                    del buffers[sock]
                    sock.close()
                    continue
                buffers[sock] += chunk
                pending = buffers[sock]
                while len(pending) >= 2 and len(pending) >= 2 + struct.unpack("!H", pending[:2])[0]:
                    size = struct.unpack("!H", pending[:2])[0]
                    out = respond(pending[2:2 + size], False)
                    pending = pending[2 + size:]
                    if out is not None:
                        sock.sendall(struct.pack("!H", len(out)) + out)
                buffers[sock] = pending


if __name__ == "__main__":
    main()
