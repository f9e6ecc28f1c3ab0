"""Start Removing pressed through the accessibility bus against the same run
started with the mouse (xdotool), on the real window over a list of many small
files in folder mode. Prints how long the press took to reply and how long
each run took from the press to its "Done." message.

Run by bench/run_bench_bus inside a private X server and D-Bus session.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import atspi_driver as d  # noqa: E402

import pyatspi  # noqa: E402


def one_run(binary, tree, count, how, read_list):
    """One fresh window filled through Add All Files In Folder; returns the
    press's reply time and the run's time, in seconds."""
    home = tempfile.mkdtemp(prefix="tailsweep-bench-home-")
    out = tempfile.mkdtemp(prefix="tailsweep-bench-out-")
    app = d.App(binary, home)
    try:
        # Found while the list is empty: a search of the tree asks for every entry.
        d.set_text(app.find("text", "Folder"), out + "/")
        button = app.find("push button", "Start Removing")
        table = app._file_table()
        app.press_button("Add All Files In Folder")
        dialog = app.wait_dialog()
        title = dialog.name
        d.set_text(app.find("text", None, dialog), "txt")
        d.press(app.find("push button", "OK", dialog))
        d.wait_for("the input box to close",
                   lambda: app.top_level(name=title, role="dialog") is None)
        dialog = app.wait_dialog()
        d.set_text(d.wait_for("the folder box", lambda: (d.find_all(dialog, "text") or [None])[0]),
                   tree)
        d.press(next(b for b in d.find_all(dialog, "push button") if b.name in ("Choose", "Open")))
        d.wait_for("the list to fill", lambda: table.childCount >= count, timeout=600)
        if read_list:
            # As a screen reader that has read every entry.
            for cell in d.children(table):
                cell.name
        started = time.monotonic()
        if how == "mouse":
            box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                            str(box.y + box.height // 2), "click", "1"], check=True)
        else:
            d.press(button)
        replied = time.monotonic() - started
        text = app.answer_alert(timeout=600)
        ran = time.monotonic() - started
        if text != "Done." or len(os.listdir(out)) != count:
            raise AssertionError("the run did not complete: %r" % text)
        return replied, ran
    finally:
        app.quit()
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)


def main():
    binary = os.environ["TAILSWEEP_BINARY"]
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    read_list = len(sys.argv) > 2 and sys.argv[2] == "--read-list"
    bus = d.start_accessibility_bus()
    tree = tempfile.mkdtemp(prefix="tailsweep-bench-files-")
    try:
        for i in range(count):
            with open(os.path.join(tree, "file%05d.txt" % i), "wb") as f:
                f.write(b"x" * 180 + b"\r\nlast line\r\n\r\n\r\n")
        results = {how: one_run(binary, tree, count, how, read_list)
                   for how in ("mouse", "bus")}
    finally:
        bus.terminate()
        shutil.rmtree(tree, ignore_errors=True)
    print("| files | entries read first | mouse: run | bus: press replied | bus: run | bus / mouse |")
    print("|---|---|---|---|---|---|")
    print("| %d | %s | %.2f s | %.3f s | %.2f s | %.2f |" % (
        count, "yes" if read_list else "no", results["mouse"][1], results["bus"][0], results["bus"][1],
        results["bus"][1] / results["mouse"][1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
