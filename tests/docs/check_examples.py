#!/usr/bin/env python3
"""Runs the examples of a language document through the real qvrun and compares what they print.

An example is a fenced block of kind "prg", followed (only blank lines between) by a block of kind
"output", a block of kind "output-error", or both in that order:

  ```prg [arg=WORD]...           the script; each arg= gives MAIN one more argument
  ```output                      the exact standard output (status 0, nothing on standard error,
                                 unless an output-error block follows)
  ```output-error [status=N]     the exact standard error, the example's folder taken out of it;
                                 the exit status must be N (1 by default, 2 for a load error)

A script without a FUNCTION or PROCEDURE line is a body: it is run as
"FUNCTION Main", the block, "RETURN NIL". An error example must be a whole script, so that the
line numbers in its messages are the example's own.

A block "```prg file=NAME" is no example: it is written as NAME beside the next example (for
#include). Blocks of any other kind are left alone.

Each example runs in a folder of its own, as "qvrun --error-log FOLDER/ErrorLog.htm example.prg",
from that folder. After a run-time error (status 1) the log must hold the message and each frame
of the traceback; after a load error (status 2) there must be no log.
"""

import argparse
import html
import os
import re
import subprocess
import sys
import tempfile

SCRIPT_NAME = "example.prg"
LOG_NAME = "ErrorLog.htm"
FENCE = re.compile(r"^```(\S*)(.*)$")
HEADER = re.compile(r"^\s*(STATIC\s+)?(FUNCTION|PROCEDURE)\b", re.IGNORECASE)
FRAME = re.compile(r"^\S+:\d+: in \S+$")


class DocError(Exception):
    pass


class Block:
    def __init__(self, kind, options, text, line):
        self.kind = kind
        self.options = options
        self.text = text
        self.line = line  # of the opening fence, 1-based


class Example:
    def __init__(self, script, line, args, files):
        self.script = script
        self.line = line
        self.args = args
        self.files = files  # [(name, text)]
        self.output = ""
        self.error = None  # expected standard error, when the example fails on purpose
        self.status = 0


def parse_options(text, line):
    options = {}
    for word in text.split():
        key, sep, value = word.partition("=")
        if not sep:
            raise DocError(f"line {line}: option {word!r} is not KEY=VALUE")
        options.setdefault(key, []).append(value)
    return options


def read_blocks(lines):
    """Every fenced block, and for each the blank-only gap before the next one."""
    blocks = []
    gaps = []  # gaps[i]: only blank lines between block i and block i + 1
    i = 0
    last_end = None
    only_blank = True
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            if lines[i].strip():
                only_blank = False
            i += 1
            continue
        start = i
        kind = m.group(1)
        options = m.group(2)
        body = []
        i += 1
        while i < len(lines) and lines[i].rstrip("\n") != "```":
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise DocError(f"line {start + 1}: block never closed")
        if last_end is not None:
            gaps.append(only_blank)
        blocks.append(Block(kind, options, "".join(body), start + 1))
        last_end = i
        only_blank = True
        i += 1
    return blocks, gaps


def examples_of(path):
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    blocks, gaps = read_blocks(lines)
    examples = []
    files = []
    i = 0
    while i < len(blocks):
        b = blocks[i]
        if b.kind in ("output", "output-error"):
            raise DocError(f"line {b.line}: {b.kind} block without a prg block just before it")
        if b.kind != "prg":
            i += 1
            continue
        options = parse_options(b.options, b.line)
        if "file" in options:
            if set(options) != {"file"} or len(options["file"]) != 1:
                raise DocError(f"line {b.line}: a file block takes file=NAME and nothing else")
            files.append((options["file"][0], b.text))
            i += 1
            continue
        unknown = set(options) - {"arg"}
        if unknown:
            raise DocError(f"line {b.line}: unknown option {sorted(unknown)}")
        e = Example(b.text, b.line, options.get("arg", []), files)
        files = []
        i += 1
        followers = []
        while i < len(blocks) and gaps[i - 1] and blocks[i].kind in ("output", "output-error"):
            followers.append(blocks[i])
            i += 1
        kinds = [f.kind for f in followers]
        if kinds not in (["output"], ["output-error"], ["output", "output-error"]):
            raise DocError(f"line {b.line}: a prg block must be followed by an output block, "
                           f"an output-error block, or both in that order")
        for f in followers:
            if f.kind == "output":
                if f.options.strip():
                    raise DocError(f"line {f.line}: an output block takes no options")
                e.output = f.text
            else:
                opts = parse_options(f.options, f.line)
                if set(opts) - {"status"}:
                    raise DocError(f"line {f.line}: an output-error block takes only status=N")
                e.status = int(opts.get("status", ["1"])[0])
                if e.status not in (1, 2):
                    raise DocError(f"line {f.line}: an error example ends with status 1 or 2")
                e.error = f.text
        examples.append(e)
    if files:
        raise DocError(f"file block {files[0][0]!r} is followed by no example")
    return examples


def whole_script(e):
    if any(HEADER.match(line) for line in e.script.splitlines()):
        return e.script
    if e.error is not None:
        raise DocError(f"line {e.line}: an error example must be a whole script with its FUNCTION Main")
    return "FUNCTION Main\n" + e.script + "RETURN NIL\n"


def run(e, qvrun, work):
    """The problems found with one example; empty when it printed what the document says."""
    script = whole_script(e)
    with tempfile.TemporaryDirectory(dir=work) as folder:
        for name, text in e.files:
            with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
        with open(os.path.join(folder, SCRIPT_NAME), "w", encoding="utf-8", newline="\n") as f:
            f.write(script)
        log = os.path.join(folder, LOG_NAME)
        done = subprocess.run([qvrun, "--error-log", log, SCRIPT_NAME] + e.args, cwd=folder,
                              stdin=subprocess.DEVNULL, capture_output=True)
        out = done.stdout.decode("utf-8", "replace")
        err = done.stderr.decode("utf-8", "replace")
        for prefix in (folder + os.sep, folder):
            err = err.replace(prefix, "")
        log_text = None
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as f:
                log_text = f.read()

    problems = []
    if done.returncode != e.status:
        problems.append(f"exit status {done.returncode}, expected {e.status}")
    if out != e.output:
        problems.append(f"standard output differs\n--- expected\n{e.output}--- got\n{out}---")
    expected_err = e.error if e.error is not None else ""
    if err != expected_err:
        problems.append(f"standard error differs\n--- expected\n{expected_err}--- got\n{err}---")
    if not problems and e.status == 1:
        problems += log_problems(err, log_text)
    if not problems and e.status != 1 and log_text is not None:
        problems.append("an error log was written")
    return problems


def log_problems(err, log_text):
    """A run-time error's log entry: its message and every frame of the traceback."""
    if log_text is None:
        return ["no error log was written"]
    lines = err.splitlines()
    wanted = [html.escape(lines[1], quote=False)] if len(lines) > 1 else []
    wanted += ["Called From: " + html.escape(l, quote=False) for l in lines if FRAME.match(l)]
    return [f"the error log lacks {w!r}" for w in wanted if w not in log_text]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qvrun", required=True, help="the qvrun program")
    parser.add_argument("--work", help="where the examples' folders are made (default: the system's)")
    parser.add_argument("documents", nargs="+")
    a = parser.parse_args()
    qvrun = os.path.abspath(a.qvrun)
    if not os.access(qvrun, os.X_OK):
        print(f"{qvrun}: no such program; build the target qvrun first")
        return 1
    if a.work:
        os.makedirs(a.work, exist_ok=True)
    failed = 0
    total = 0
    for path in a.documents:
        try:
            examples = examples_of(path)
            for e in examples:
                whole_script(e)
        except DocError as d:
            print(f"{path}: {d}")
            return 1
        if not examples:
            print(f"{path}: no examples found")
            return 1
        for e in examples:
            total += 1
            problems = run(e, qvrun, a.work)
            if problems:
                failed += 1
                print(f"{path}:{e.line}: example fails:\n" + "\n".join(problems) + "\n")
    print(f"{total - failed} of {total} examples print what the document says")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
