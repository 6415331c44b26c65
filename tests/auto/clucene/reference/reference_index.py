#!/usr/bin/python3
"""Answers queries over a corpus with two indexes built another way: an SQLite FTS5 table
(unicode61, diacritics kept) and a Xapian database (no stemming).

usage: reference_index.py CORPUS QUERIES OUT
CORPUS: one document a line, "number<TAB>text". QUERIES: one a line, "kind word [word]" with
kind term, and, or, not, prefix or phrase. OUT: per query two lines, "fts5 n n ..." and
"xapian n n ...", the matching document numbers in ascending order.
"""
import shutil
import sqlite3
import sys
import tempfile

import xapian


def main(corpus_path, queries_path, out_path):
    docs = []
    with open(corpus_path, encoding="utf-8") as f:
        for line in f:
            number, text = line.rstrip("\n").split("\t", 1)
            docs.append((int(number), text))
    queries = [line.split() for line in open(queries_path, encoding="utf-8") if line.strip()]

    db = sqlite3.connect(":memory:")
    db.execute("CREATE VIRTUAL TABLE t USING fts5(body, tokenize='unicode61 remove_diacritics 0')")
    db.executemany("INSERT INTO t(rowid, body) VALUES (?, ?)", docs)

    folder = tempfile.mkdtemp(prefix="zclucene-xapian-")
    xdb = xapian.WritableDatabase(folder, xapian.DB_CREATE_OR_OVERWRITE)
    generator = xapian.TermGenerator()
    for number, text in docs:
        doc = xapian.Document()
        generator.set_document(doc)
        generator.index_text(text)
        xdb.replace_document(number + 1, doc)  # Xapian numbers from 1
    xdb.commit()

    def fts5(kind, words):
        quoted = ['"%s"' % w for w in words]
        match = {
            "term": quoted[0],
            "and": " AND ".join(quoted),
            "or": " OR ".join(quoted),
            "not": " NOT ".join(quoted),
            "prefix": quoted[0] + "*",
            "phrase": '"%s"' % " ".join(words),
        }[kind]
        return sorted(r[0] for r in db.execute("SELECT rowid FROM t WHERE t MATCH ?", (match,)))

    def xap(kind, words):
        terms = [xapian.Query(w) for w in words]
        if kind == "term":
            q = terms[0]
        elif kind == "and":
            q = xapian.Query(xapian.Query.OP_AND, terms[0], terms[1])
        elif kind == "or":
            q = xapian.Query(xapian.Query.OP_OR, terms[0], terms[1])
        elif kind == "not":
            q = xapian.Query(xapian.Query.OP_AND_NOT, terms[0], terms[1])
        elif kind == "prefix":
            q = xapian.Query(xapian.Query.OP_WILDCARD, words[0], 0,
                             xapian.Query.WILDCARD_LIMIT_ERROR, xapian.Query.OP_OR)
        else:
            q = xapian.Query(xapian.Query.OP_PHRASE, terms, len(terms))
        enquire = xapian.Enquire(xdb)
        enquire.set_query(q)
        return sorted(m.docid - 1 for m in enquire.get_mset(0, len(docs)))

    try:
        with open(out_path, "w", encoding="utf-8") as out:
            for q in queries:
                kind, words = q[0], q[1:]
                out.write("fts5 " + " ".join(map(str, fts5(kind, words))) + "\n")
                out.write("xapian " + " ".join(map(str, xap(kind, words))) + "\n")
    finally:
        xdb.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main(*sys.argv[1:4])
