"""Runs the tests of this folder inside Blender 2.83 and writes their results.

    blender -b --factory-startup --python run.py -- --library L [--corpus C] --results R
    xvfb-run -a blender --factory-startup -noaudio --python run.py -- --mode window ...
    blender -b --factory-startup --python run.py -- --mode lifecycle ...
    blender -b --factory-startup --debug-memory --python run.py -- --mode debug-memory ...

Each run takes the test classes of the test_*.py modules here whose `mode` is its own (see
harness.py). Background mode ends Blender at once when done. Window mode (the GUI under Xvfb)
waits for the first draw of a 3D viewport's main region and runs its tests from that draw
callback, where the context has its window, screen, area and region, then ends Blender. The
lifecycle and debug-memory runs let Blender end normally, freeing what is left.

The results file gets one line per test (PASS, FAIL, ERROR, SKIP or KNOWN, the last for an
expected difference, each with its reason) and a last line "RESULT passed failed skipped known".
"""
import argparse
import importlib
import os
import sys
import time
import traceback
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bpy  # noqa: E402

import harness  # noqa: E402

KNOWN_PREFIX = "known difference: "


class Recorder(unittest.TestResult):
    """Keeps one line per test, for the results file and the console."""

    def __init__(self):
        super().__init__()
        self.lines = []
        self.counts = dict(passed=0, failed=0, skipped=0, known=0)

    def _line(self, verdict, test, detail=""):
        line = f"{verdict} {test.id()}" + (f": {detail}" if detail else "")
        self.lines.append(line)
        print(line.splitlines()[0] if verdict in ("PASS", "SKIP", "KNOWN") else line, flush=True)

    def addSuccess(self, test):
        super().addSuccess(test)
        self.counts["passed"] += 1
        self._line("PASS", test)

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self.counts["failed"] += 1
        # An assertion's own message says what differs; its traceback adds nothing.
        self._line("FAIL", test, "".join(traceback.format_exception_only(*err[:2])).strip())

    def addError(self, test, err):
        super().addError(test, err)
        self.counts["failed"] += 1
        self._line("ERROR", test, self._exc_info_to_string(err, test))

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        if reason.startswith(KNOWN_PREFIX):
            self.counts["known"] += 1
            self._line("KNOWN", test, reason[len(KNOWN_PREFIX):])
        else:
            self.counts["skipped"] += 1
            self._line("SKIP", test, reason)

    def addSubTest(self, test, subtest, err):
        if err is not None:
            self.addFailure(subtest, err) if issubclass(err[0], test.failureException) \
                else self.addError(subtest, err)


def suite_for(mode):
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    for name in sorted(os.listdir(HERE)):
        if not (name.startswith("test_") and name.endswith(".py")):
            continue
        module = importlib.import_module(name[:-3])
        for test in _flatten(loader.loadTestsFromModule(module)):
            if getattr(test, "mode", None) == mode:
                suite.addTest(test)
    return suite


def _flatten(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from _flatten(item)
        else:
            yield item


def run_and_record(mode, results_path):
    recorder = Recorder()
    started = time.monotonic()
    try:
        suite_for(mode).run(recorder)
    except Exception:  # a module that does not load fails the run, visibly
        recorder.counts["failed"] += 1
        recorder.lines.append("ERROR loading the tests: " + traceback.format_exc())
        print(recorder.lines[-1], flush=True)
    c = recorder.counts
    with open(results_path, "w", encoding="utf-8") as results:
        for line in recorder.lines:
            results.write(line.replace("\n", "\n    ") + "\n")
        results.write(f"RESULT {c['passed']} {c['failed']} {c['skipped']} {c['known']}\n")
    print(f"{mode}: {c['passed']} passed, {c['failed']} failed, {c['skipped']} skipped, "
          f"{c['known']} known differences ({time.monotonic() - started:.1f} s)", flush=True)
    return c["failed"] == 0


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    parser = argparse.ArgumentParser(prog="run.py")
    parser.add_argument("--library", required=True)
    parser.add_argument("--corpus", default="")
    parser.add_argument("--results", required=True)
    parser.add_argument("--scratch", default=harness.CONFIG["scratch"])
    parser.add_argument("--mode", default="background",
                        choices=["background", "window", "lifecycle", "debug-memory"])
    parser.add_argument("--wait", type=float, default=60.0,
                        help="window mode: seconds to wait for the first viewport draw")
    options = parser.parse_args(argv)
    mode = options.mode
    harness.CONFIG.update(library=options.library, corpus=options.corpus, mode=mode,
                          scratch=options.scratch)
    if mode == "background":
        ok = run_and_record(mode, options.results)
        sys.stdout.flush()
        os._exit(0 if ok else 1)
    if mode in ("lifecycle", "debug-memory"):
        # Blender ends normally after this script and frees everything left, the properties the
        # library made included; the script reads its output for memory errors.
        run_and_record(mode, options.results)
        return

    # Window mode: the first draw of a viewport's main region runs the suite, once.
    state = dict(handle=None, done=False)

    def on_draw():
        if state["done"] or bpy.context.region is None:
            return
        state["done"] = True
        bpy.types.SpaceView3D.draw_handler_remove(state["handle"], "WINDOW")
        ok = run_and_record(mode, options.results)
        sys.stdout.flush()
        os._exit(0 if ok else 1)

    def watchdog():
        if not state["done"]:
            with open(options.results, "w", encoding="utf-8") as results:
                results.write(f"ERROR no 3D viewport drew within {options.wait:.0f} s\n"
                              "RESULT 0 1 0 0\n")
            print("no 3D viewport drew: the window run failed", flush=True)
            os._exit(1)

    state["handle"] = bpy.types.SpaceView3D.draw_handler_add(on_draw, (), "WINDOW", "POST_PIXEL")
    bpy.app.timers.register(watchdog, first_interval=options.wait)


main()
