#!/usr/bin/env python3
"""Runs the reports self-test with every format at once and reads each report back with an
outside parser: xmllint and ElementTree for XML, junitparser for xUnit, the csv module for CSV.
Counts and texts must agree with the plain-text report.

    reports_check.py <build dir of the self-test programs>
"""
import csv
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

try:
    from junitparser import Failure, JUnitXml
except ImportError:
    # Debian's python3-junitparser lives with the system interpreter; another python3 may come first.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

REPLACEMENT = "\ufffd"
FAILURE_TEXT = "'n == 0' returned FALSE. (failed ]]> -- here %s <&> \"quoted\")" % REPLACEMENT
errors = []


def check(condition, what):
    if not condition:
        errors.append(what)


def xmllint(path, wrap=False):
    if wrap:
        with open(path, "rb") as f:
            body = f.read()
        path = path + ".wrapped"
        with open(path, "wb") as f:
            f.write(b"<root>\n" + body + b"</root>\n")
    rc = subprocess.run(["xmllint", "--noout", path]).returncode
    check(rc == 0, "xmllint rejects " + path)
    return path


def main():
    program = os.path.join(sys.argv[1], "tst_selftest_reports")
    with tempfile.TemporaryDirectory() as tmp:
        out = {fmt: os.path.join(tmp, "report." + fmt) for fmt in ("txt", "xml", "lightxml", "xunitxml", "csv")}
        args = [program]
        for fmt, path in out.items():
            args += ["-o", "%s,%s" % (path, fmt)]
        status = subprocess.run(args, stdout=subprocess.DEVNULL).returncode
        check(status == 2, "exit status %d, expected 2" % status)

        # The plain report passes bytes through; the XML reports write U+FFFD for malformed UTF-8.
        with open(out["txt"], encoding="utf-8", errors="replace") as f:
            plain = f.read().splitlines()
        totals = [l for l in plain if l.startswith("Totals: ")]
        m = re.match(r"Totals: (\d+) passed, (\d+) failed, (\d+) skipped$", totals[-1])
        passed, failed, skipped = (int(x) for x in m.groups())
        plain_failures = [l.split(") ", 1)[1] for l in plain if l.startswith("FAIL!  : ")]
        plain_messages = [l for l in plain if re.match(r"(WARNING|ZWARN  |ZDEBUG |ZSYSTEM|ZFATAL |SKIP   |INFO   ): ", l)]
        plain_xfails = [l for l in plain if l.startswith("XFAIL  : ")]
        functions = sorted(set(re.match(r"\S+\s*: tst_Reports::(\w+)\(", l).group(1)
                               for l in plain if re.match(r"\S+\s*: tst_Reports::\w+\(", l) and "RESULT" not in l))

        # Complete XML: a document whose texts read back as the test wrote them.
        xmllint(out["xml"])
        root = ET.parse(out["xml"]).getroot()
        check(root.tag == "TestCase" and root.get("name") == "tst_Reports", "root element")
        descriptions = [d.text for d in root.iter("Description")]
        check(descriptions.count(FAILURE_TEXT) == failed, "failure descriptions: %r" % descriptions)
        check("known-bug ]]>" in descriptions, "xfail description")
        tags = [d.text for d in root.iter("DataTag")]
        check('glob-al:a,"b"' in tags and "glob-al:]]>-" + REPLACEMENT in tags, "data tags: %r" % tags)
        check([f.get("name") for f in root.iter("TestFunction")] ==
              ["initTestCase", "passes", "hostile", "expected", "bench", "cleanupTestCase"], "function names")
        bench = [(b.get("tag"), b.get("value")) for b in root.iter("BenchmarkResult")]
        check(bench == [('x,"y"', "2"), ("plain", "1")], "benchmark results: %r" % bench)

        # Light XML: elements only, a document once wrapped in one root.
        with open(out["lightxml"], encoding="utf-8") as f:
            light = f.read()
        check(not light.startswith("<?xml") and "<TestCase" not in light, "light form has no document frame")
        wrapped = xmllint(out["lightxml"], wrap=True)
        lroot = ET.parse(wrapped).getroot()
        check([d.text for d in lroot.iter("Description")] == descriptions, "light and complete texts differ")

        # xUnit: what a build server reads.
        xmllint(out["xunitxml"])
        suites = JUnitXml.fromfile(out["xunitxml"])
        cases = list(suites)
        check(suites.tests == len(cases) == len(functions), "tests %s, cases %d, functions %r" %
              (suites.tests, len(cases), functions))
        check(suites.failures == failed, "failures %s, plain %d" % (suites.failures, failed))
        junit_failures = [r.message for c in cases for r in c.result if isinstance(r, Failure)]
        check(junit_failures == plain_failures, "failure messages %r vs %r" % (junit_failures, plain_failures))
        check(suites.errors == len(plain_messages) + len(plain_xfails),
              "errors %s, plain messages %d and xfails %d" % (suites.errors, len(plain_messages), len(plain_xfails)))
        with open(out["xunitxml"], encoding="utf-8") as f:
            xunit_text = f.read()
        check(len(re.findall(r'type="skip" -->', xunit_text)) == skipped, "skip comments")
        err_root = ET.parse(out["xunitxml"]).getroot().find("system-err")
        check("warning ]]> -- \u00e9 row 1" in err_root.text, "system-err keeps ']]>' through split sections")

        # CSV: the benchmark rows, quotes and commas in tags included.
        with open(out["csv"], newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        check(rows == [["bench", 'glob-al:x,"y"', "WalltimeMilliseconds", "2", "2", "1"],
                       ["bench", "glob-al:plain", "WalltimeMilliseconds", "1", "1", "1"]], "csv rows %r" % rows)

        check(passed == 5 and failed == 2 and skipped == 1, "totals %s" % totals[-1])
    for e in errors:
        print("FAIL:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
