"""Drives the program through AT-SPI alone, one step per argument, each
waited for within the time given:
  press:NAME      presses the push button NAME on a showing window
  type:NAME=TEXT  replaces the text of the field NAME on a showing window
  alert           waits until the missing-data notice is showing
    /usr/bin/python3 steps.py SECONDS STEP...
"""
import sys

from atspi_program import Program, named, press, shown_window

program = Program("steps", float(sys.argv[1]))


def control(role, name):
    window = program.wait_for("a %s %r" % (role, name),
                              shown_window(lambda w: named(w, role, name) is not None))
    return named(window, role, name)


for step in sys.argv[2:]:
    kind, _, what = step.partition(":")
    if kind == "press":
        press(control("push button", what))
    elif kind == "type":
        name, _, text = what.partition("=")
        control("text", name).queryEditableText().setTextContents(text)
    elif kind == "alert":
        program.wait_for("the notice", shown_window(lambda w: w.getRoleName() == "alert"))
    else:
        program.fail("no step " + step)
    print("steps: " + step, flush=True)
