#!/usr/bin/env python3
"""Runs the self-test programs as child processes and compares their reports with the expected files.

    driver.py <build dir of the programs> <source dir of the self-tests> [case...] [--update]

Each case of CASES runs one program with its arguments; its standard output (and standard error
where the case says so) must equal expected_<case>.txt in the program's folder once version,
source paths, measured values and very long lines are masked, and its exit status must match.
"""
import os
import re
import subprocess
import sys

# name, program, arguments, compare standard error too, exit status
LONG = "x" * 600
CASES = [
    ("expectfail", "expectfail", [], False, 3),
    ("expectfail_silent", "expectfail", ["-silent"], False, 3),
    ("expectfail_v1", "expectfail", ["-v1", "continueAfterXFail"], False, 0),
    ("expectfail_v2", "expectfail", ["-v2", "continueAfterXFail", "unexpectedPass"], False, 1),
    ("datadriven", "datadriven", [], False, 2),
    ("datadriven_tag", "datadriven", ["rows:a", "noRows:"], False, 0),
    ("datadriven_all_then_tag", "datadriven", ["typedTest", "rows:b"], False, 0),
    ("datadriven_badtag", "datadriven", ["rows:zzz", "typedTest"], True, 0),
    ("datadriven_norows_tag", "datadriven", ["noRows:x"], True, 0),
    ("datadriven_datatags", "datadriven", ["-datatags"], False, 0),
    ("datadriven_functions", "datadriven", ["-functions"], False, 0),
    ("datadriven_unknown", "datadriven", ["ROWS"], True, 1),
    ("messages", "messages", ["ignoredWithTrailingBlank", "ignoredByExpression", "neverReceived",
                              "manyWarnings"], False, 1),
    ("messages_maxwarnings", "messages", ["-maxwarnings", "1", "manyWarnings"], False, 0),
    ("messages_fatal", "messages", ["controlBytes", "fatal"], False, None),
    ("messages_file", "messages", ["-o", "@OUT@", "controlBytes"], False, 0),
    ("messages_fatal_two_loggers", "messages", ["-o", "@OUT@,txt", "-o", "-,txt", "-silent", "fatal"], False, None),
    ("expectfail_old_style_file", "expectfail", ["-o", "@OUT@", "-txt", "continueAfterXFail"], False, 0),
    ("expectfail_comma_no_format", "expectfail", ["-o", "@OUT@,", "continueAfterXFail"], False, 0),
    ("benchmarks", "benchmarks", ["-iterations", "10", "fixedCount", "reported", "once"], False, 0),
    ("benchmarks_reported", "benchmarks", ["reported"], False, 0),
    ("benchmarks_tick", "benchmarks", ["-tickcounter", "spin"], False, 0),
    ("benchmarks_verbose_median", "benchmarks", ["-tickcounter", "-vb", "-median", "3", "spin"], False, 0),
    ("benchmarks_minimum_total", "benchmarks", ["-minimumtotal", "200", "-vb", "reported:small"], False, 0),
    ("benchmarks_never_accepted", "benchmarks", ["-minimumvalue", "2000000000", "spin"], False, 1),
    ("counting", "counting", [], False, 127),
    ("failinit", "failinit", [], False, 1),
    ("exception", "exception", [], False, None),
    ("exception_xml", "exception", ["-xml"], False, None),
    ("usage_missing_value", "failinit", ["-maxwarnings"], True, 1),
    ("usage_bad_number", "failinit", ["-maxwarnings", "5x"], True, 1),
    ("usage_comma_first", "failinit", ["-o", ",txt"], True, 1),
    ("usage_bad_format", "failinit", ["-o", "x,html"], True, 1),
    ("usage_two_stdout", "failinit", ["-o", "-,txt", "-o", "-,txt"], True, 1),
    ("usage_unknown_option", "failinit", ["-bogus"], True, 1),
    ("usage_server_name", "failinit", ["-ServerName:abc", "-silent"], False, 1),
    ("usage_long_selector", "failinit", [LONG], True, 1),
    ("usage_too_many_selectors", "failinit", ["neverRuns"] * 600, True, 1),
    ("expectfail_xml", "expectfail", ["-xml"], False, 3),
    ("expectfail_lightxml", "expectfail", ["-lightxml"], False, 3),
    ("expectfail_xunitxml", "expectfail", ["-xunitxml"], False, 3),
    ("datadriven_xml", "datadriven", ["-xml"], False, 2),
    ("datadriven_xunitxml", "datadriven", ["-xunitxml"], False, 2),
    ("benchmarks_reported_xml", "benchmarks", ["-xml", "reported"], False, 0),
    ("benchmarks_reported_csv", "benchmarks", ["-csv", "reported"], False, 0),
    ("messages_fatal_xml", "messages", ["-xml", "fatal"], False, None),
    ("messages_fatal_xunitxml", "messages", ["-xunitxml", "fatal"], False, None),
]


def mask(text, srcdir, outfile, bindir):
    lines = []
    for line in text.split("\n"):
        if len(line) > 4096:
            line = "<line of %d bytes>" % len(line.encode("utf-8", "surrogateescape"))
        line = line.replace(srcdir, "SRC")
        line = line.replace(srcdir.replace("-", "&#x002D;"), "SRC")
        line = re.sub(r'msecs="[0-9.]+"', 'msecs="N"', line)
        line = re.sub(r"<ZoVersion>[^<]*</ZoVersion>", "<ZoVersion>VERSION</ZoVersion>", line)
        line = re.sub(r'<property value="[^"]*" name="ZoVersion"/>', '<property value="VERSION" name="ZoVersion"/>', line)
        line = line.replace(outfile, "OUT")
        line = line.replace(bindir, "BIN")
        line = re.sub(r"^Config: Using ZoTest library \S+, Zo \S+$",
                      "Config: Using ZoTest library VERSION, Zo VERSION", line)
        line = re.sub(r"^(\s+)\S+ (.+) per iteration \(total: \S+, iterations",
                      r"\1N \2 per iteration (total: N, iterations", line)
        line = re.sub(r"(stage result\s*: )\S+$", r"\1N", line)
        # Failures the library itself reports carry its own source position.
        line = re.sub(r"\S*src/testlib/(\w+\.cpp)\((\d+)\)", r"LIB/\1(N)", line)
        line = re.sub(r'file="[^"]*src/testlib/(\w+\.cpp)" line="\d+"', r'file="LIB/\1" line="N"', line)
        lines.append(line)
    return "\n".join(lines)


def run_case(case, bindir, srcdir, update):
    name, program, args, with_stderr, status = case
    exe = os.path.join(bindir, "tst_selftest_" + program)
    outfile = os.path.join(bindir, "selftest_%s.out" % name)
    args = [a.replace("@OUT@", outfile) for a in args]
    for path in (outfile, outfile + ","):
        if os.path.exists(path):
            os.remove(path)
    proc = subprocess.run([exe] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = proc.stdout.decode("utf-8", "surrogateescape")
    err = proc.stderr.decode("utf-8", "surrogateescape")
    # Sanitizer reports are never expected.
    if "Sanitizer" in err or "runtime error" in err:
        return "%s: sanitizer report:\n%s" % (name, err[-4000:])
    got = out
    if os.path.exists(outfile):
        with open(outfile, "rb") as f:
            got += "--- file ---\n" + f.read().decode("utf-8", "surrogateescape")
    # "-o name," names a file whose name ends with the comma.
    if os.path.exists(outfile + ","):
        with open(outfile + ",", "rb") as f:
            got += "--- file name with comma ---\n" + f.read().decode("utf-8", "surrogateescape")
    if with_stderr:
        got += "--- stderr ---\n" + err
    got = mask(got, srcdir, outfile, bindir)
    expected_path = os.path.join(srcdir, program, "expected_%s.txt" % name)
    if update:
        with open(expected_path, "w", encoding="utf-8", errors="surrogateescape", newline="") as f:
            f.write(got)
    problems = []
    if status is None:
        if proc.returncode >= 0 and proc.returncode != 1:
            problems.append("exit status %d, expected the process to end on the fatal message" % proc.returncode)
    elif proc.returncode != status:
        problems.append("exit status %d, expected %d" % (proc.returncode, status))
    with open(expected_path, encoding="utf-8", errors="surrogateescape", newline="") as f:
        expected = f.read()
    if got != expected:
        import difflib
        diff = "".join(difflib.unified_diff(expected.splitlines(True), got.splitlines(True),
                                            "expected", "got"))
        problems.append("output differs:\n" + diff[:6000])
    if not with_stderr and status not in (None,) and err.strip() and "fatal" not in name:
        problems.append("unexpected standard error:\n" + err[-2000:])
    return "%s: %s" % (name, "\n".join(problems)) if problems else None


def main():
    update = "--update" in sys.argv
    argv = [a for a in sys.argv[1:] if a != "--update"]
    bindir, srcdir = os.path.realpath(argv[0]), os.path.realpath(argv[1])
    names = set(argv[2:])
    failures = 0
    passes = 0
    for case in CASES:
        if names and case[0] not in names:
            continue
        problem = run_case(case, bindir, srcdir, update)
        if problem:
            failures += 1
            print("FAIL " + problem)
        else:
            passes += 1
            print("ok   " + case[0])
    print("%d passed, %d failed" % (passes, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
