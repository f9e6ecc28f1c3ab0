"""End-to-end journeys of the real Tailsweep window, driven through the accessibility bus.

Run by e2e/run inside a private X server and D-Bus session. Each journey starts the
real binary with a fresh home and settings folder and checks what a user would see:
the window's controls, message boxes, the list, files on disk and the settings file.
"""

import os
import shutil
import sys
import tempfile
import time
import traceback

import atspi_driver as d

BINARY = os.environ["TAILSWEEP_BINARY"]
PROGRAM_FOLDER = os.path.dirname(BINARY)
# The program's own files: beside a built program, under ../share/tailsweep of an
# installed one.
OWN_FILES = (PROGRAM_FOLDER if os.path.isdir(os.path.join(PROGRAM_FOLDER, "Samples"))
             else os.path.normpath(os.path.join(PROGRAM_FOLDER, "..", "share", "tailsweep")))


def read_settings(home):
    """The [Tailsweep] values of the settings file, as plain text."""
    path = os.path.join(home, ".config", "Quillmark", "Tailsweep.ini")
    values, in_group = {}, False
    if not os.path.exists(path):
        return values
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                in_group = line == "[Tailsweep]"
            elif in_group and "=" in line:
                key, value = line.split("=", 1)
                values[key] = value
    return values


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Journey:
    """A fresh home, a fresh program, and a scratch folder for files."""

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="tailsweep-e2e-home-")
        self.files = tempfile.mkdtemp(prefix="tailsweep-e2e-files-")
        self.app = d.App(BINARY, self.home)
        return self

    def restart_with(self, args):
        """Starts the program afresh, in the same home, with these arguments and
        the scratch folder as its working folder."""
        self.app.quit()
        self.app = d.App(BINARY, self.home, args=args, cwd=self.files)

    def __exit__(self, *exc):
        self.app.quit()
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.files, ignore_errors=True)
        return False

    # What the user does and sees.
    def rows(self):
        return self.app.list_rows()

    def option(self, name):
        return self.app.find("radio button", name)

    def folder_box(self):
        return self.app.find("text", "Folder")

    def set_folder(self, text):
        d.set_text(self.folder_box(), text)
        d.wait_for("the folder box to show " + text, lambda: d.text_of(self.folder_box()) == text)

    def press(self, name):
        self.app.press_button(name)

    def message(self, button="OK"):
        return self.app.answer_alert(button)

    def add_files(self, folder, names):
        """Add Files in Qt's own file dialog: types the folder's path and opens it,
        then types the names (one, or several in quotes) and opens them."""
        self.press("Add Files")
        dialog = self.app.wait_dialog()
        title = dialog.name
        name_box = self.app.find("text", "File name:", dialog)
        d.set_text(name_box, folder)
        d.press(self.app.find("push button", "Open", dialog))
        d.wait_for("the folder to open", lambda: d.text_of(name_box) == "")
        d.set_text(name_box, names[0] if len(names) == 1
                   else " ".join('"%s"' % n for n in names))
        d.press(self.app.find("push button", "Open", dialog))
        d.wait_for("the file dialog to close",
                   lambda: self.app.top_level(name=title, role="dialog") is None)

    def choose_folder(self, folder):
        """Answers the open folder chooser with `folder`."""
        dialog = self.app.wait_dialog()
        name_box = d.wait_for("the folder name box",
                              lambda: (d.find_all(dialog, "text") or [None])[0])
        d.set_text(name_box, folder)
        button = d.wait_for("the Choose button", lambda: next(
            (b for b in d.find_all(dialog, "push button") if b.name in ("Choose", "Open")), None))
        d.press(button)
        d.wait_for("the folder chooser to close",
                   lambda: self.app.top_level(role="dialog") is None)

    def answer_input(self, text):
        """Answers the open input box with `text` and OK."""
        dialog = self.app.wait_dialog()
        title = dialog.name
        d.set_text(self.app.find("text", None, dialog), text)
        d.press(self.app.find("push button", "OK", dialog))
        d.wait_for("the input box to close",
                   lambda: self.app.top_level(name=title, role="dialog") is None)


def first_start(j):
    expect(d.is_checked(j.option("Save results to this folder")), "folder mode is selected")
    expect(not d.is_checked(j.option("Overwrite existing files when saving")),
           "overwrite is not selected")
    # A fresh home has no desktop folder: the box starts at the home folder.
    desktop = j.home + "/"
    expect(d.text_of(j.folder_box()) == desktop,
           "the folder box shows the home folder: %r" % d.text_of(j.folder_box()))
    settings = d.wait_for("the settings file", lambda: read_settings(j.home).get("Text3"))
    values = read_settings(j.home)
    expect(values.get("Option1") == "False" and values.get("Option2") == "True",
           "save mode stored: %r" % values)
    expect(settings == desktop, "Text3 stored: %r" % settings)
    expect(j.rows() == [], "the list starts empty")


def run_refused(j):
    j.press("Start Removing")
    expect(j.message() == "No files added.", "empty list refused")
    write_file(os.path.join(j.files, "a.txt"), b"a\r\n")
    j.add_files(j.files, ["a.txt"])
    j.set_folder(os.path.join(j.files, "missing"))
    j.press("Start Removing")
    expect(j.message() == "Folder does not exist. Please select another folder.",
           "missing folder refused")
    expect(read_file(os.path.join(j.files, "a.txt")) == b"a\r\n", "nothing written")
    expect(read_settings(j.home).get("Text3") == os.path.join(j.files, "missing"),
           "the folder box is stored as typed")


def add_files_then_run_into_folder(j):
    src = os.path.join(j.files, "src")
    out = os.path.join(j.files, "out")
    os.makedirs(out)
    write_file(os.path.join(src, "one.txt"), b"one\r\n\r\n")
    write_file(os.path.join(src, "two.txt"), b"two\n \n")
    j.add_files(src, ["one.txt", "two.txt"])
    rows = j.rows()
    expect(rows == [os.path.join(src, "one.txt"), os.path.join(src, "two.txt")],
           "both files listed: %r" % rows)
    j.set_folder(out + "/")
    j.press("Start Removing")
    expect(j.message() == "Done.", "the run ends with Done.")
    expect(read_file(os.path.join(out, "one.txt")) == b"one", "one.txt trimmed into out")
    expect(read_file(os.path.join(out, "two.txt")) == b"two\n ", "two.txt keeps its blank line")
    expect(read_file(os.path.join(src, "one.txt")) == b"one\r\n\r\n", "source untouched")
    expect(j.rows() == rows, "the list is unchanged after the run")


def overwrite_with_failing_entry(j):
    good = os.path.join(j.files, "good.txt")
    gone = os.path.join(j.files, "gone.txt")
    write_file(good, b"keep\n\n")
    write_file(gone, b"x\n")
    j.add_files(j.files, ["gone.txt", "good.txt"])
    d.press(j.option("Overwrite existing files when saving"))
    d.wait_for("overwrite selected", lambda: d.is_checked(
        j.option("Overwrite existing files when saving")))
    d.wait_for("the save mode stored", lambda: read_settings(j.home).get("Option1") == "True")
    os.remove(gone)
    j.press("Start Removing")
    report = j.message()
    expect("gone.txt" in report and "PushButton8_Click at line 116" in report,
           "the report names the file and step 116: %r" % report)
    expect(j.message() == "Done.", "the run goes on to Done.")
    expect(read_file(good) == b"keep", "the other file was trimmed in place")


def add_all_files_in_folder(j):
    tree = os.path.join(j.files, "tree")
    write_file(os.path.join(tree, "a.txt"), b"a\n")
    write_file(os.path.join(tree, "b.doc"), b"b\n")
    write_file(os.path.join(tree, "sub", "c.txt"), b"c\n")
    write_file(os.path.join(tree, "~lock.txt"), b"l\n")
    j.press("Add All Files In Folder")
    j.answer_input("txt")
    j.choose_folder(tree)
    rows = d.wait_for("the list to fill", lambda: j.rows() or None)
    expect(rows == [os.path.join(tree, "a.txt"), os.path.join(tree, "sub", "c.txt")],
           "the tree's txt files, folder first: %r" % rows)
    values = read_settings(j.home)
    expect(values.get("Extension") == "txt" and values.get("LastFolder") == tree,
           "extension and folder remembered: %r" % values)


def samples_loaded_once(j):
    j.press("Load Sample/Example Files")
    question = j.message("No")
    expect(question.startswith("Would you like this software to open the folder"),
           "the question is asked: %r" % question)
    rows = j.rows()
    shipped = os.path.join(OWN_FILES, "Samples")
    copies = os.path.join(j.home, ".local", "share", "tailsweep", "Samples")
    samples = sorted(os.path.join(copies, name) for name in os.listdir(shipped))
    expect(sorted(rows) == samples, "every sample listed once, as the user's copy: %r" % rows)
    for name in os.listdir(shipped):
        expect(read_file(os.path.join(copies, name)) == read_file(os.path.join(shipped, name)),
               "the copy of %s is the shipped file" % name)
    j.press("Load Sample/Example Files")
    j.message("No")
    expect(j.rows() == rows, "a second load adds nothing")


def clear_list(j):
    j.press("Load Sample/Example Files")
    j.message("No")
    expect(len(j.rows()) > 0, "samples listed")
    j.press("Clear List")
    d.wait_for("the list to empty", lambda: j.rows() == [])


def paths_on_the_command_line(j):
    write_file(os.path.join(j.files, "one.txt"), b"1\n")
    write_file(os.path.join(j.files, "tree", "a.txt"), b"a\n")
    write_file(os.path.join(j.files, "tree", "~lock.txt"), b"l\n")
    write_file(os.path.join(j.files, "tree", "sub", "b.txt"), b"b\n")
    write_file(os.path.join(j.files, "tree", ".git", "HEAD"), b"ref\n")
    j.restart_with(["./one.txt", os.path.join(j.files, "tree")])
    expected = [os.path.join(j.files, "one.txt"), os.path.join(j.files, "tree", "a.txt"),
                os.path.join(j.files, "tree", "sub", "b.txt")]
    rows = d.wait_for("the list to fill", lambda: j.rows() if len(j.rows()) == 3 else None)
    expect(rows == expected,
           "the file without its \"./\", then the folder's files but its repository's: %r"
           % rows)


def press_start_removing_returns_before_the_run_ends(j):
    """A screen reader's press of Start Removing gets its reply at once; the run
    goes on after it, and the bus keeps answering while it runs."""
    count = 3000
    tree = os.path.join(j.files, "many")
    out = os.path.join(j.files, "out")
    os.makedirs(out)
    for i in range(count):
        write_file(os.path.join(tree, "f%04d.txt" % i), b"x" * 100 + b"\r\n\r\n")
    # Everything this journey touches is found while the list is empty: a
    # search of the window's tree asks for every entry of a full list.
    j.set_folder(out + "/")
    box = j.folder_box()
    button = j.app.find("push button", "Start Removing")
    table = j.app._file_table()
    j.press("Add All Files In Folder")
    j.answer_input("txt")
    j.choose_folder(tree)
    d.wait_for("the list to fill", lambda: table.childCount >= count, timeout=60)
    started = time.monotonic()
    d.press(button)
    replied = time.monotonic() - started
    written = len(os.listdir(out))
    expect(j.app.top_level(role="alert") is None and written < count,
           "the press returned before the run ended (%d of %d written, %.2f s)"
           % (written, count, replied))
    expect(d.text_of(box) == out + "/", "the bus answers during the run")
    expect(j.app.answer_alert(timeout=120) == "Done.", "the run ends with Done.")
    expect(len(os.listdir(out)) == count, "every file written")
    expect(read_file(os.path.join(out, "f0000.txt")) == b"x" * 100, "trimmed")

JOURNEYS = [first_start, run_refused, add_files_then_run_into_folder,
            overwrite_with_failing_entry, add_all_files_in_folder, samples_loaded_once,
            clear_list, paths_on_the_command_line,
            press_start_removing_returns_before_the_run_ends]


def main():
    bus = d.start_accessibility_bus()
    passed = failed = 0
    only = sys.argv[1:]
    try:
        for journey in JOURNEYS:
            if only and journey.__name__ not in only:
                continue
            start = time.monotonic()
            try:
                with Journey() as j:
                    journey(j)
                passed += 1
                print("PASS %s (%.1f s)" % (journey.__name__, time.monotonic() - start))
            except Exception:
                failed += 1
                print("FAIL %s" % journey.__name__)
                traceback.print_exc()
            sys.stdout.flush()
    finally:
        bus.terminate()
    print("e2e: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
