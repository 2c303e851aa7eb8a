#!/usr/bin/python3
"""The real game on a real accessibility bus, as a desktop with a screen reader runs it.

  screen_reader_session.py tree GAME XKEYS    reads the accessible tree through AT-SPI
  screen_reader_session.py reader GAME XKEYS  plays with the real screen reader (Orca) and checks
                                              what it said, from speech-dispatcher's generic
                                              module writing every spoken text to a file

A private D-Bus session, at-spi2-core's bus launcher and Xvfb; nothing forces Qt's bridge on: Qt
turns it on because the bus says accessibility is wanted. Exits 77 (skipped) when a part is missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
TIMEOUT = 60  # seconds for anything awaited; the machine may be loaded
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
GENERIC_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIPPED)


def check_parts(mode):
    for tool in ["dbus-run-session", "Xvfb", "dbus-send"] + (["orca", "speech-dispatcher"] if mode == "reader" else []):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    for path in [BUS_LAUNCHER] + ([GENERIC_MODULE] if mode == "reader" else []):
        if not os.path.exists(path):
            skip(f"{path} is not installed (at-spi2-core, speech-dispatcher)")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("python3-pyatspi is not installed")


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout} s for {what}")
        time.sleep(0.05)


class Session:
    def __init__(self, game, xkeys):
        self.game = game
        self.xkeys = xkeys
        self.dir = tempfile.mkdtemp(prefix="vindrel-a11y-")
        self.children = []
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "QT_QPA_PLATFORM",
                                 "WAYLAND_DISPLAY")}
        for name in ("run", "config", "log"):
            os.makedirs(os.path.join(self.dir, name), mode=0o700)
        self.env.update(XDG_RUNTIME_DIR=os.path.join(self.dir, "run"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                        ALSOFT_DRIVERS="null", QT_QPA_PLATFORM="xcb",
                        VINDREL_DARK_LAMPS=os.path.join(self.dir, "dark-lamps"))

    def start(self, arguments, **kwargs):
        child = subprocess.Popen(arguments, env=self.env, **kwargs)
        self.children.append(child)
        return child

    def start_display(self):
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                   pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]

    def start_bus(self):
        self.start([BUS_LAUNCHER, "--launch-immediately"])
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0)

    def want_accessibility(self):
        # What a desktop does when the user turns accessibility on.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:true"], env=self.env, check=True, capture_output=True)

    def start_game(self):
        self.game_process = self.start([self.game], stderr=subprocess.DEVNULL)
        return self.game_process

    def keys(self, *keys):
        """Types into the game (vindrel_x_keys); returns the flashes it saw as (tone, lit, dark) in s."""
        done = subprocess.run([self.xkeys, str(self.game_process.pid), *keys], env=self.env, capture_output=True,
                              text=True, timeout=3 * TIMEOUT)
        if done.returncode != 0:
            raise AssertionError(f"typing {keys}: {done.stderr.strip()}")
        flashes = []
        for line in done.stdout.splitlines():
            _, tone, lit, dark = line.split()
            flashes.append((int(tone), int(lit) / 1e9, int(dark) / 1e9))
        return flashes

    def end(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    # Orca may hang on SIGTERM.
                    child.kill()
                    child.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


# --- the tree -----------------------------------------------------------------------------------

def find_application(name):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def walk(node, depth=0, lines=None):
    lines = [] if lines is None else lines
    lines.append((depth, node.getRoleName(), node.name, node.description, node))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, lines)
    return lines


def show(lines):
    for depth, role, name, description, _ in lines:
        print("  " * depth + f"[{role}] {name!r}" + (f" — {description!r}" if description else ""))


def field_names(app, title):
    import pyatspi
    def dialog():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == title:
                return window
        return None
    window = wait_for(f'the dialog "{title}" in the tree', dialog)
    lines = walk(window)
    show(lines)
    fields = [node for _, role, _, _, node in lines if node.getRole() == pyatspi.ROLE_TEXT]
    names = []
    for field in fields:
        labelled = [r for r in field.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        names.append((field.name, bool(labelled)))
    return names


def check_tree(session):
    import pyatspi
    from gi.repository import GLib
    session.want_accessibility()
    told = []
    listener = lambda event: told.append(event.source.name) if event.detail1 else None
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
    session.start_game()
    session.keys("@")
    # The board's focus is told once the start-up invitation has ended: the board is dark then.
    def board_told():
        while GLib.MainContext.default().iteration(False):
            pass
        return "Hrací deska" in told
    wait_for("the board's focus to be told", board_told)
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")
    app = wait_for("the game on the accessibility bus", lambda: find_application("Vindrel"))

    def board():
        for _, role, name, description, node in walk(app):
            if name == "Hrací deska" and node.childCount >= 4:
                return node
        return None
    found = wait_for('the board "Hrací deska" with its pads', board)
    lines = walk(app)
    show(lines)
    assert lines[1][1] == "frame" and lines[1][2] == "Vindrel", "the main window is a frame named Vindrel"
    for keys in ("R Q", "F C", "G M", "T P", "R Nová 1", "F Nová 2", "G Poslední", "T Znovu"):
        assert keys in found.description, f"the board's description tells {keys!r}"
    pads = [found.getChildAtIndex(i).name for i in range(4)]
    assert pads == ["Žlutá vlevo nahoře, R Q", "Modrá vlevo dole, F C", "Oranžová vpravo dole, G M",
                    "Červená vpravo nahoře, T P"], pads
    import pyatspi
    wait_for("the board to have the focus", lambda: found.getState().contains(pyatspi.STATE_FOCUSED))

    # The table: F10 opens the menu, N chooses "Nejlepší výsledky".
    session.keys("@", "F10", "n")
    names = field_names(app, "Nejlepší výsledky")
    assert sorted(names) == [("Hra 1", True), ("Hra 1 tónů", False), ("Hra 2", True), ("Hra 2 tónů", False)], names
    session.keys("@Nejlepší výsledky", "Escape", "@")

    # "Rekord!": a game with one tone repeated, then a wrong key.
    session.keys("@", "r", "?1", "!2", "@Rekord!")
    names = field_names(app, "Rekord!")
    assert names == [("Gratuluji, dosáhli jste nového maxima!", True)], names
    session.keys("@Rekord!", "Return", "@Nejlepší výsledky", "Return", "@")
    print("the tree: window, board, pads and both dialogs' fields are named")


# --- the screen reader --------------------------------------------------------------------------

class SpeechLog:
    """What speech-dispatcher's generic module wrote, line by line, with when each line came."""

    def __init__(self, path):
        self.path = path
        self.lines = []  # (monotonic seconds, text)
        self.offset = 0

    def poll(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                chunk = log.read()
                self.offset = log.tell()
        except FileNotFoundError:
            return
        now = time.monotonic()
        for line in chunk.splitlines():
            if line.strip():
                self.lines.append((now, line.strip()))
                print(f"  spoken: {line.strip()}")

    def wait_for(self, text, since=0):
        def said():
            self.poll()
            return any(text in line for _, line in self.lines[since:])
        wait_for(f"the screen reader to say {text!r}", said)

    def mark(self):
        self.poll()
        return len(self.lines)

    def said_between(self, start, end):
        self.poll()
        return [line for at, line in self.lines if start <= at <= end]


def configure_speech(session, spoken):
    speech = os.path.join(session.env["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(os.path.join(speech, "modules"))
    # espeak-ng without a sound device hangs speech-dispatcher: the generic module writes the texts.
    with open(os.path.join(speech, "speechd.conf"), "w") as conf:
        conf.write(f'LogLevel 3\nLogDir "{os.path.join(session.dir, "log")}"\n'
                   'AddModule "generic" "sd_generic" "generic.conf"\nDefaultModule generic\n'
                   'DefaultLanguage "cs"\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
    with open(os.path.join(speech, "modules", "generic.conf"), "w") as conf:
        conf.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \\\'$DATA\\\' >> {spoken}"\n'
                   'GenericCmdDependency "printf"\n'
                   'AddVoice "cs" "MALE1" "cs"\nAddVoice "en" "MALE1" "en"\n'
                   'GenericLanguage "cs" "cs" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n')


def orca_settings(session):
    import json
    prefs = os.path.join(session.dir, "orca")
    os.makedirs(prefs)
    # The typed keys' echo is Orca's own, not the game's: off, so what is heard is the game's.
    general = {"enableKeyEcho": False, "enableEchoByCharacter": False, "enableEchoByWord": False,
               "enableSpeech": True, "enableBraille": False, "speechServerFactory": "speechdispatcherfactory",
               "firstStart": False}
    with open(os.path.join(prefs, "user-settings.conf"), "w") as conf:
        json.dump({"general": general, "pronunciations": {}, "keybindings": {},
                   "profiles": {"default": {"profile": ["Default", "default"]}}}, conf)
    return prefs


def end_speech_dispatcher(session):
    pid_file = os.path.join(session.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid", "speech-dispatcher.pid")
    try:
        with open(pid_file) as f:
            os.kill(int(f.read().strip()), signal.SIGTERM)
    except (OSError, ValueError):
        pass


def check_reader(session):
    spoken = os.path.join(session.dir, "spoken.txt")
    configure_speech(session, spoken)
    log = SpeechLog(spoken)
    session.start(["orca", "--replace", "-d", "braille", "-u", orca_settings(session)],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    log.wait_for("Screen reader on")
    try:
        play_with_reader(session, log)
    finally:
        end_speech_dispatcher(session)


def play_with_reader(session, log):
    print("start-up:")
    session.start_game()
    session.keys("@")
    log.wait_for("Hrací deska")
    log.wait_for("Mimo hru R Nová 1")

    print("the table:")
    mark = log.mark()
    session.keys("@", "F10", "n", "@Nejlepší výsledky")
    log.wait_for("Nejlepší výsledky", mark)
    # From the button, Tab goes through the fields in the table's order.
    for field in ("Hra 1", "Hra 1 tónů", "Hra 2", "Hra 2 tónů"):
        mark = log.mark()
        session.keys("@Nejlepší výsledky", "Tab")
        log.wait_for(field + " text", mark)
    session.keys("@Nejlepší výsledky", "Escape", "@")

    print("a Game 1 played to a record:")
    mark = log.mark()
    first = session.keys("@", "r", "?1")
    second = session.keys("!2")
    melodies = [(first[0][1], first[-1][2]), (second[0][1], second[-1][2])]
    log.wait_for("Rekord!", mark)
    log.wait_for("Gratuluji, dosáhli jste nového maxima!", mark)
    session.keys("@Rekord!", "Return", "@Nejlepší výsledky", "Return", "@")
    verdict = session.keys("~8")
    log.wait_for("Konec hry 1, 1 tón, nový rekord", mark)
    for start, end in melodies + [(verdict[0][1], verdict[-1][2])]:
        said = log.said_between(start, end)
        assert not said, f"spoken while tones played: {said}"

    print("a game lost at once:")
    mark = log.mark()
    melody = session.keys("@", "r", "!1")
    verdict = session.keys("~8")
    log.wait_for("Konec hry 1, 0 tónů", mark)
    for start, end in [(melody[0][1], melody[-1][2]), (verdict[0][1], verdict[-1][2])]:
        said = log.said_between(start, end)
        assert not said, f"spoken while tones played: {said}"
    print("the screen reader said all of it, and nothing over the tones")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("tree", "reader"):
        print(__doc__)
        return 2
    mode, game, xkeys = sys.argv[1:]
    check_parts(mode)
    if os.environ.get("VINDREL_PRIVATE_BUS") != "1":
        env = dict(os.environ, VINDREL_PRIVATE_BUS="1")
        return subprocess.run(["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__), *sys.argv[1:]],
                              env=env).returncode
    session = Session(game, xkeys)
    try:
        session.start_display()
        session.start_bus()
        (check_tree if mode == "tree" else check_reader)(session)
    except AssertionError as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        session.end()
    return 0


if __name__ == "__main__":
    sys.exit(main())
