"""The program as a screen reader finds it over AT-SPI: its windows, its
controls by role and name, and waits bounded in time. Shared by the walks
that drive the program through the accessibility interfaces alone."""
import sys
import time

import pyatspi


class Program:
    def __init__(self, who, timeout):
        self.who = who
        self.timeout = timeout

    def fail(self, message):
        print("%s: FAIL: %s" % (self.who, message), flush=True)
        sys.exit(1)

    def wait_for(self, what, find):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            try:
                found = find()
            except Exception:  # a window going away mid-walk
                found = None
            if found is not None:
                return found
            time.sleep(0.1)
        self.fail(what + " not heard within %gs" % self.timeout)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def app():
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == "velmorad":
            return candidate
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def shown_window(predicate):
    """The showing top-level window of the program for which predicate holds."""
    def find():
        program = app()
        if program is None:
            return None
        for window in program:
            if window is not None and showing(window) and predicate(window):
                return window
        return None
    return find


def named(window, role, name):
    for node in walk(window):
        if node.getRoleName() == role and node.name == name and showing(node):
            return node
    return None


def press(node):
    node.queryAction().doAction(0)
