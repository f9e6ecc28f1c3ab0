"""A small driver for the real Tailsweep window through the accessibility bus.

Everything goes through AT-SPI, as a screen reader would: buttons are found by
name and pressed with their action, texts are read and set through the text
interfaces, message boxes are top-level alerts.
"""

import os
import subprocess
import time

import pyatspi

DEFAULT_TIMEOUT = 10.0


class DriverError(AssertionError):
    pass


def start_accessibility_bus():
    """Starts the AT-SPI bus in the current D-Bus session; returns the process."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ask = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
           "org.a11y.Bus.GetAddress"]
    wait_for("the accessibility bus", lambda: subprocess.run(
        ask, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0)
    wait_for("the accessibility registry", lambda: pyatspi.Registry.getDesktop(0) is not None)
    return launcher


def wait_for(what, probe, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Polls probe() until it returns something truthy; raises after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # the tree changes under us while a window opens or closes
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise DriverError("timed out waiting for " + what)
        time.sleep(interval)


def children(acc):
    out = []
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            out.append(child)
    return out


def walk(acc, max_depth=12):
    yield acc
    if max_depth == 0:
        return
    for child in children(acc):
        yield from walk(child, max_depth - 1)


def find_all(root, role=None, name=None):
    return [a for a in walk(root)
            if (role is None or a.getRoleName() == role) and (name is None or a.name == name)]


def dump(acc, depth=0, out=None):
    """The tree below acc as indented 'role "name"' lines."""
    out = [] if out is None else out
    try:
        states = acc.getState()
        focusable = states.contains(pyatspi.STATE_FOCUSABLE)
    except Exception:
        focusable = False
    out.append("%s%s \"%s\"%s" % ("  " * depth, acc.getRoleName(), acc.name,
                                  " (focusable)" if focusable else ""))
    for child in children(acc):
        dump(child, depth + 1, out)
    return out


def text_of(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return acc.name


def set_text(acc, value):
    editable = acc.queryEditableText()
    editable.setTextContents(value)


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Toggle", "toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise DriverError("%s \"%s\" cannot be pressed (actions: %s)"
                      % (acc.getRoleName(), acc.name, names))


def is_checked(acc):
    return acc.getState().contains(pyatspi.STATE_CHECKED)


class App:
    """One run of the real tailsweep binary with its own home and settings folder."""

    def __init__(self, binary, home, extra_env=None, args=None, cwd=None):
        self.home = home
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            # The journal of overwrite runs stays in the journey's home too.
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": os.path.join(home, ".runtime"),
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "LANG": "C.UTF-8",
        })
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        env.update(extra_env or {})
        # A program that starts while the bus is still settling may never show up
        # on it; it then gets one more start.
        for attempt in (1, 2):
            self.process = subprocess.Popen([binary] + (args or []), env=env, cwd=cwd,
                                            stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            try:
                self.app = wait_for("the application on the bus", self._find_app)
                break
            except DriverError:
                self.quit()
                if attempt == 2:
                    raise
        self.window = wait_for("the main window", lambda: self.top_level("Tailsweep"))

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def top_levels(self):
        return children(self.app)

    def top_level(self, name=None, role=None):
        for acc in self.top_levels():
            if (name is None or acc.name == name) and (role is None or acc.getRoleName() == role):
                return acc
        return None

    def find(self, role, name, root=None, timeout=DEFAULT_TIMEOUT):
        root_fn = (lambda: root) if root is not None else (lambda: self.window)
        return wait_for("%s \"%s\"" % (role, name),
                        lambda: (find_all(root_fn(), role, name) or [None])[0], timeout)

    def press_button(self, name, root=None):
        press(self.find("push button", name, root))

    def wait_alert(self, timeout=DEFAULT_TIMEOUT):
        """The open message box (a top-level alert), with the texts of its labels."""
        alert = wait_for("a message box", lambda: self.top_level(role="alert"), timeout)
        texts = [a.name for a in find_all(alert, "label") if a.name]
        return alert, texts

    def answer_alert(self, button="OK", timeout=DEFAULT_TIMEOUT):
        """Waits for a message box, presses `button`, returns its texts joined."""
        alert, texts = self.wait_alert(timeout)
        press(self.find("push button", button, alert))
        # Gone, or replaced by the next message box with another text.
        wait_for("the message box to close", lambda: self._alert_texts() != texts)
        return "\n".join(texts)

    def _alert_texts(self):
        alert = self.top_level(role="alert")
        return None if alert is None else [a.name for a in find_all(alert, "label") if a.name]

    def wait_dialog(self, timeout=DEFAULT_TIMEOUT):
        return wait_for("a dialog", lambda: self.top_level(role="dialog")
                        or self.top_level(role="file chooser"), timeout)

    def list_rows(self):
        table = self.find("tree table", None) if False else self._file_table()
        rows = []
        for cell in children(table):
            if cell.getRoleName() in ("table cell", "tree item", "list item"):
                rows.append(cell.name)
        return rows

    def _file_table(self):
        for role in ("tree table", "table", "list", "tree"):
            found = find_all(self.window, role, "File(s)")
            if found:
                return found[0]
        raise DriverError("no list named File(s)")

    def quit(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
