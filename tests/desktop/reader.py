"""A screen reader's walk through one run of the program over AT-SPI: it
hears each screen's controls by name and role, presses buttons and types
into a field through the accessibility interfaces alone, and ends the run
with Quit. Prints one line per check; exits 1 on the first failure.
    /usr/bin/python3 reader.py SECONDS
"""
import sys

from atspi_program import Program, app, named, press, showing, shown_window, walk

TIMEOUT = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
QUESTION = "Are there terminations at BOTH ends of the traces?"
program = Program("reader", TIMEOUT)
fail = program.fail
wait_for = program.wait_for


def expect(window, role, name):
    node = named(window, role, name)
    if node is None:
        heard = sorted({(n.getRoleName(), n.name) for n in walk(window) if showing(n)})
        fail("no %s named %r; heard %r" % (role, name[:60], heard))
    print("reader: %s %r" % (role, name[:60]), flush=True)
    return node


opening = wait_for("the opening screen", shown_window(
    lambda w: w.name == "Brenwick Crosstalk Calculator"))
warning = next((n for n in walk(opening)
                if n.getRoleName() == "image" and n.name.startswith("WARNING. The results")), None)
if warning is None or not warning.description.startswith("WARNING. The results"):
    fail("the warning picture is not heard by its text")
print("reader: image %r" % warning.name[:60], flush=True)
expect(opening, "image", "Brenwick Circuit Engineering")
press(expect(opening, "push button", "Agree"))

chooser = wait_for("the chooser", shown_window(
    lambda w: named(w, "push button", "Microstrip") is not None))
for name in ("Microstrip", "Embedded Microstrip", "Stripline"):
    if not expect(chooser, "push button", name).description:
        fail(name + " has no description")
titles = [n.name for n in walk(chooser) if n.getRoleName() == "menu item"]
if titles != ["", "", "Help"]:
    fail("the menu titles are heard as %r" % titles)
print("reader: menu items %r" % titles, flush=True)
press(expect(chooser, "push button", "Microstrip"))

micro = wait_for("the microstrip screen", shown_window(
    lambda w: named(w, "push button", "Calculate") is not None))
group = [n for n in walk(micro) if n.name == QUESTION and n.getRoleName() != "label"]
if not group:
    fail("the Yes/No pair is no group named by its question")
print("reader: %s %r" % (group[0].getRoleName(), QUESTION), flush=True)
for name in ("Yes", "No"):
    expect(group[0], "radio button", name)
press(expect(micro, "push button", "Calculate"))  # nothing entered: the notice

notice = wait_for("the notice", shown_window(lambda w: w.getRoleName() == "alert"))
if notice.name != "Please Enter All Data":
    fail("the notice is heard as %r" % notice.name)
print("reader: alert %r" % notice.name, flush=True)
press(expect(notice, "push button", "OK"))
wait_for("the notice put away", lambda: None if named(app(), "alert", notice.name) else True)

field = expect(micro, "text", "H")
field.queryEditableText().setTextContents("8")
press(expect(micro, "push button", "Quit"))
print("reader: passed", flush=True)
