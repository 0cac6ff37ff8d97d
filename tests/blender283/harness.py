"""What the tests inside Blender 2.83 share: the run's settings, fresh copies of the library, the
live-viewport base class and the capture of what C code prints.

run.py sets CONFIG before it loads any test module. The library is loaded through the Python
binding (python/quill64, copied beside these files), whose one table declares every export, so
the exports are called with exactly the types the add-on uses.
"""
import ctypes
import os
import shutil
import sys
import tempfile
import unittest

import quill64

CONFIG = dict(library="", corpus="", mode="background", scratch=tempfile.gettempdir())


def call(lib, name, *args):
    return getattr(lib, name)(*args)


def fresh_library():
    """A copy of the library loaded under a path of its own, so its process-wide state starts as at
    load (the dynamic loader shares one instance per path)."""
    folder = tempfile.mkdtemp(dir=CONFIG["scratch"])
    copy = os.path.join(folder, os.path.basename(CONFIG["library"]))
    shutil.copy(CONFIG["library"], copy)
    return quill64.Library(copy)


_shared = {}


def shared_library():
    """One loaded copy for tests that begin every use with a step that resets what they rely on
    (the import chain starts with its scan)."""
    if "lib" not in _shared:
        _shared["lib"] = fresh_library()
    return _shared["lib"]


def corpus_files():
    """Paths of the corpus's OBJ files relative to its folder, sorted; empty without a corpus."""
    root = CONFIG["corpus"]
    if not root or not os.path.isdir(root):
        return []
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            if name.lower().endswith(".obj"):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


class CapturedOutput:
    """Captures what is written to file descriptors 1 and 2 (C stdio and Python alike): the
    library's console lines and Blender's own reports (Mesh.validate's verbose lines)."""

    _libc = ctypes.CDLL(None)

    def __enter__(self):
        sys.stdout.flush()
        sys.stderr.flush()
        self._libc.fflush(None)
        self._file = tempfile.TemporaryFile(dir=CONFIG["scratch"])
        self._saved = [os.dup(1), os.dup(2)]
        os.dup2(self._file.fileno(), 1)
        os.dup2(self._file.fileno(), 2)
        return self

    def __exit__(self, *exc):
        sys.stdout.flush()
        sys.stderr.flush()
        self._libc.fflush(None)
        for fd, saved in zip((1, 2), self._saved):
            os.dup2(saved, fd)
            os.close(saved)
        self._file.seek(0)
        self.bytes = self._file.read()
        self._file.close()
        return False

    @property
    def text(self):
        return self.bytes.decode("utf-8", "replace")


class BlenderTest(unittest.TestCase):
    """A test run in background mode (the context has a window and a screen, no area or region).
    `mode` names the run of run.py that runs it."""
    mode = "background"


class LiveViewportTest(unittest.TestCase):
    """A test run from a 3D viewport's draw callback under Xvfb: bpy.context has its window,
    screen, area and region."""
    mode = "window"


class LifecycleTest(unittest.TestCase):
    """A test of data that Blender frees later in the same process (undo, a new file, its exit):
    run in a background Blender of its own that ends normally, whose output the script reads for
    memory errors."""
    mode = "lifecycle"


class GuardedAllocatorTest(unittest.TestCase):
    """A test run in a background Blender started with --debug-memory (its guarded allocator)."""
    mode = "debug-memory"
