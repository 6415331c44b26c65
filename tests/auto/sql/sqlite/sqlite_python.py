"""The Python side of the driver's differential test, through Python's own sqlite3 module.

  sqlite_python.py read DB     prints table t, one row per line ordered by k
  sqlite_python.py write DB    creates table t in DB from such lines on standard input

A line is k and then one cell per column (i, r, t, b): "n" for NULL, "i<decimal>",
"r<16 hex digits of the IEEE double>", "t<hex of the stored UTF-8>", "b<hex>"."""
import sqlite3
import struct
import sys

COLUMNS = "k INTEGER PRIMARY KEY, i INTEGER, r REAL, t TEXT, b BLOB"


def cell(value, kind):
    if kind == "null":
        return "n"
    if kind == "integer":
        return "i%d" % value
    if kind == "real":
        return "r" + struct.pack(">d", value).hex()
    if kind == "text":
        return "t" + bytes(value).hex()
    return "b" + bytes(value).hex()


def parse(text):
    tag, rest = text[0], text[1:]
    if tag == "n":
        return None
    if tag == "i":
        return int(rest)
    if tag == "r":
        return struct.unpack(">d", bytes.fromhex(rest))[0]
    if tag == "t":
        return bytes.fromhex(rest).decode("utf-8")
    return bytes.fromhex(rest)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    db = sqlite3.connect(path, isolation_level=None)
    if mode == "read":
        db.text_factory = bytes
        out = sys.stdout
        for row in db.execute("SELECT k, i, typeof(i), r, typeof(r), t, typeof(t), b, typeof(b) FROM t ORDER BY k"):
            cells = [str(row[0])]
            for n in range(4):
                cells.append(cell(row[1 + 2 * n], row[2 + 2 * n].decode()))
            out.write(" ".join(cells) + "\n")
    else:
        rows = []
        for line in sys.stdin:
            parts = line.split()
            if parts:
                rows.append([int(parts[0])] + [parse(p) for p in parts[1:]])
        db.execute("CREATE TABLE t (%s)" % COLUMNS)
        db.execute("BEGIN")
        db.executemany("INSERT INTO t VALUES (?, ?, ?, ?, ?)", rows)
        db.execute("COMMIT")
    db.close()


main()
