"""The insert benchmark's Python side: rows prepared inserts through executemany in one
transaction on an in-memory database, the same statement and values as the C++ sides.
Prints the milliseconds the inserts and the commit took, interpreter start not counted."""
import sqlite3
import sys
import time

rows = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
db = sqlite3.connect(":memory:", isolation_level=None)
db.execute("CREATE TABLE t (i INTEGER, s TEXT)")
start = time.perf_counter()
db.execute("BEGIN")
db.executemany("INSERT INTO t VALUES (?, ?)", ((i, "some text value") for i in range(rows)))
db.execute("COMMIT")
elapsed = time.perf_counter() - start
count = db.execute("SELECT count(*) FROM t").fetchone()[0]
db.close()
if count != rows:
    sys.exit("inserted %d rows of %d" % (count, rows))
print("%.3f" % (elapsed * 1000.0))
