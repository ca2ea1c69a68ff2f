#!/usr/bin/env python3
"""Kills the real host with SIGKILL at random instants and checks what is left.

    xvfb-run -a bench/kill_campaign.py [--kills N] [--scenario NAME]... [--host build/quarn]

Scenarios:
  backup   the automatic backup made at start, over a library with a media
           file large enough to be mid-write at most instants. Afterwards: no
           archive under a final name is broken, the older backups are as they
           were (or pruned by the retention), and the next start's backup
           succeeds and leaves no partial or scratch file behind.
  restore  a staged restore applied at start. Afterwards the library is wholly
           the old one or wholly the new one, never neither, and the next
           start finishes the job.
  media    uploads through the real page (the Add media button's host copy,
           then the library row), killed at random instants. Afterwards: no
           media row without its whole file, every upload the page was told
           of has its row, and the next start leaves no temporary file of the
           importer behind.
  sqlwrite song saves and program reorders (moves, removals and their undo)
           through the real page's repositories. Afterwards: every write the
           page was told succeeded is in quarn.db, PRAGMA integrity_check is
           "ok", and the program's entries hold distinct positions, in the
           order of the last acknowledged write or of the one in flight.
  bible    the Bible index build the search starts, from the page's own index.
           Afterwards: either no stamp, or the stamp with the whole index
           (every translation's verse count of a complete build); after the
           last kill the next start completes the index.
  deck     deck saves with new pictures (the deck editor's picture upload,
           then the deck written with scenes naming them). Afterwards: the
           last acknowledged save is stored, and no scene names a picture file
           that is not there whole. Pictures stored by a save the kill cut
           short are counted as an outcome.
  pptx     PowerPoint files chosen with "Import PowerPoint" on the slides
           page of the operator's window. Afterwards: every import the page
           announced is stored, no deck names a missing picture; a deck left
           with fewer scenes than its file had slides, and pictures no live
           deck names, are counted as faults of the import (not as lost work).
The page scenarios need the UI's packages (ui/node_modules) and a built ui/dist.
Everything happens in temporary folders; the host listens on loopback only.
Prints the kills and outcomes of each scenario and what was lost (must be 0);
exits non-zero when anything was lost.
"""
import argparse, atexit, collections, hashlib, json, os, pathlib, queue, random, re, shutil, signal, socket, sqlite3
import subprocess, sys, tempfile, threading, time, zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCRATCH = ("partial-", ".db-")
# The media importer's temporary name inside the folder it made for one file.
PARTIAL = ".incoming.partial"
UUID = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Host:
    """One run of the host binary in its own session, so one kill takes its browser too."""

    def __init__(self, binary, appdata, profile, ui_dir=None):
        self.bridge_port, self.devtools_port = free_port(), free_port()
        env = dict(os.environ, APPDATA=str(appdata), QUARN_TEST_MODE="1", QUARN_PROFILE_DIR=str(profile),
                   QUARN_BRIDGE_PORT=str(self.bridge_port), QUARN_DEVTOOLS_PORT=str(self.devtools_port),
                   GSETTINGS_BACKEND="memory")
        if ui_dir:
            env["QUARN_UI_DIR"] = str(ui_dir)
        self.process = subprocess.Popen([str(binary)], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

    def kill(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        # Chromium's helpers may outlive the group leader for a moment; take the
        # rest of this session's processes by their ids.
        for _ in range(50):
            left = subprocess.run(["ps", "-o", "pid=", "-s", str(self.process.pid)],
                                  capture_output=True, text=True).stdout.split()
            if not left:
                return
            for pid in left:
                try:
                    os.kill(int(pid), signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.05)


class Tally:
    """What a scenario's kills came to: how many kills, each outcome's count, and
    how much was lost (an outcome that is lost work counts in both)."""

    def __init__(self):
        self.killed, self.outcomes, self.lost = 0, collections.Counter(), 0

    def lose(self, outcome, count=1):
        self.lost += count
        self.outcomes[outcome] += count

    def broken(self, database):
        """True, counted as lost, when a kill left the database failing its integrity check."""
        if integrity_ok(database):
            return False
        self.lose("integrity_check not ok")
        return True

    def result(self):
        return self.killed, self.outcomes, self.lost


def wait_for(condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def archive_sound(path):
    try:
        with zipfile.ZipFile(path) as z:
            return z.testzip() is None and "data/quarn.db" in z.namelist()
    except (zipfile.BadZipFile, OSError):
        return False


def make_library(root, marker, media_bytes):
    (root / "media" / "1111").mkdir(parents=True, exist_ok=True)
    db = sqlite3.connect(root / "quarn.db")
    db.executescript("CREATE TABLE IF NOT EXISTS campaign(library TEXT);")
    db.execute("DELETE FROM campaign")
    db.execute("INSERT INTO campaign VALUES (?)", (marker,))
    db.commit()
    db.close()
    (root / "media" / "1111" / f"{marker}.bin").write_bytes(os.urandom(media_bytes))


def library_marker(root):
    try:
        db = sqlite3.connect(f"file:{root / 'quarn.db'}?mode=ro", uri=True)
        rows = db.execute("SELECT library FROM campaign").fetchall()
        db.close()
        return rows[0][0] if len(rows) == 1 else None
    except sqlite3.Error:
        return None


def backup_scenario(binary, kills, work, media_mb):
    tally = Tally()
    appdata = work / "appdata"
    data = appdata / "Quarn"
    make_library(data, "library", media_mb << 20)
    backups = data / "backups"
    backups.mkdir(parents=True, exist_ok=True)
    # An older backup that must stay as it is (or be pruned, never altered).
    older = backups / "auto-1000.quarn.zip"
    with zipfile.ZipFile(older, "w") as z:
        z.writestr("data/quarn.db", b"older")
    older_digest = digest(older)
    profile = work / "profile"
    window = backup_seconds(binary, work, media_mb) * 1.2
    for kill in range(kills):
        before = {p.name for p in backups.iterdir()}
        host = Host(binary, appdata, profile)
        # The backup starts once the shell is up; the kill comes at a random
        # instant from then until a little after it would have ended.
        wait_for(lambda: any(n not in before for n in (p.name for p in backups.iterdir())), 120)
        time.sleep(random.uniform(0.0, window))
        host.kill()
        names = {p.name for p in backups.iterdir()}
        finals = [backups / n for n in names if n.endswith(".quarn.zip") and not n.startswith(".")]
        broken = [p for p in finals if p.name not in before and not archive_sound(p)]
        if broken:
            tally.lose("broken archive under a final name")
        if older.exists() and digest(older) != older_digest:
            tally.lose("older backup altered")
        scratch = [n for n in names if n.startswith(".") and any(s in n for s in SCRATCH)]
        new_finals = [p for p in finals if p.name not in before]
        tally.outcomes["killed mid-backup (scratch left)" if scratch else
                        "killed after the backup" if new_finals else "killed before the backup"] += 1
    # The next start: its backup succeeds and leaves nothing of the killed ones.
    before = {p.name for p in backups.iterdir()}
    host = Host(binary, appdata, profile)
    finished = wait_for(lambda: any(n not in before and n.endswith(".quarn.zip") and not n.startswith(".")
                                    for n in (p.name for p in backups.iterdir())), 120)
    wait_for(lambda: not [p for p in backups.iterdir() if p.name.startswith(".")], 30)
    host.kill()
    left = [p for p in backups.iterdir() if p.name.startswith(".")]
    if not finished:
        tally.lose("next backup did not finish")
    if left:
        tally.lose(f"scratch files left after the next backup: {len(left)}")
    return kills, tally.outcomes, tally.lost


def backup_seconds(binary, work, media_mb):
    """How long one automatic backup of the campaign's library takes here."""
    appdata = work / "timing"
    make_library(appdata / "Quarn", "library", media_mb << 20)
    backups = appdata / "Quarn" / "backups"
    host = Host(binary, appdata, work / "profile")
    wait_for(lambda: backups.is_dir() and any(backups.iterdir()), 120)
    started = time.monotonic()
    wait_for(lambda: any(p.name.endswith(".quarn.zip") and not p.name.startswith(".") for p in backups.iterdir()), 120)
    took = time.monotonic() - started
    host.kill()
    shutil.rmtree(appdata, ignore_errors=True)
    return took


def copy_database(source, target):
    """A whole copy of a database the killed seed host left in WAL mode: the file
    alone may lack what its -wal still holds, and restore refuses a database whose
    tables and migration records disagree."""
    src = sqlite3.connect(f"file:{source}?mode=ro", uri=True)
    dst = sqlite3.connect(target)
    src.backup(dst)
    dst.close()
    src.close()


def restore_scenario(binary, kills, work, media_mb):
    tally = Tally()
    profile = work / "profile"
    # A real migrated database, as the program makes it, for both libraries.
    seed = work / "seed"
    host = Host(binary, seed, profile)
    migrated = wait_for(lambda: library_ready(seed / "Quarn" / "quarn.db"), 120)
    host.kill()
    if not migrated:
        return kills, collections.Counter({"the host never made its database": 1}), 1
    for kill in range(kills):
        appdata = work / f"restore-{kill}"
        data = appdata / "Quarn"
        data.mkdir(parents=True)
        copy_database(seed / "Quarn" / "quarn.db", data / "quarn.db")
        make_library(data, "old", media_mb << 20)
        staging = data / ".restore-staging" / "data"
        staging.mkdir(parents=True)
        copy_database(seed / "Quarn" / "quarn.db", staging / "quarn.db")
        make_library(staging, "new", media_mb << 20)
        (data / "pending-restore.json").write_text('{"version":1}')

        host = Host(binary, appdata, profile)
        time.sleep(random.uniform(0.0, 0.4))
        host.kill()
        state = library_state(data)
        if state is None:
            tally.lose("library neither old nor new")
        else:
            tally.outcomes["killed with the restore done" if state == "new" else
                           "killed with the restore pending"] += 1
        # The next start finishes the job.
        host = Host(binary, appdata, profile)
        done = wait_for(lambda: library_state(data) == "new", 60)
        host.kill()
        if not done:
            tally.lose("next start did not finish the restore")
        shutil.rmtree(appdata, ignore_errors=True)
    return kills, tally.outcomes, tally.lost


def first_row(database, query):
    """The first row a query answers on the database opened read-only, or None."""
    try:
        db = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
        row = db.execute(query).fetchone()
        db.close()
        return row
    except sqlite3.Error:
        return None


# The schema version a fully migrated library records: one per shipped migration.
SCHEMA_VERSION = str(len(list((ROOT / "migrations").glob("*.sql"))))


def library_ready(database):
    row = first_row(database, "SELECT value FROM meta WHERE key = 'schema_version'")
    return row is not None and row[0] == SCHEMA_VERSION


def library_state(data):
    """What a kill left: "new" (restored), "pending" (the marker is still there, so
    the next start applies the rest) or None when the restore reads as done but the
    library is not wholly the new one."""
    if (data / "pending-restore.json").exists():
        return "pending"
    marker = library_marker(data)
    media = data / "media" / "1111"
    files = sorted(p.name for p in media.iterdir()) if media.is_dir() else []
    return "new" if marker == "new" and files == ["new.bin"] else None


UI = ROOT / "ui"
# Node runs no TypeScript of its own; Vite's module runner loads the page driver.
DRIVER_MAIN = ("import { runnerImport } from 'vite';"
               "const { module } = await runnerImport(process.cwd() + '/e2e/kill-writes-driver.ts');"
               "await module.main(process.argv.slice(1));")


class PageDriver:
    """ui/e2e/kill-writes-driver.ts, one for a whole scenario: for each host it
    writes through the real page, one JSON line before each write ("pending")
    and one when the page was told it succeeded ("ack")."""

    def __init__(self, command, log):
        self.lines = queue.Queue()
        self.process = subprocess.Popen(["node", "--input-type=module", "-e", DRIVER_MAIN, command],
                                        cwd=UI, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=log, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for text in self.process.stdout:
            try:
                self.lines.put(json.loads(text))
            except ValueError:
                pass
        self.lines.put({"event": "ended", "error": "the driver ended"})

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def until(self, events, timeout):
        """The lines up to and with the first of `events`, or None after `timeout` s."""
        seen = []
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                return None
            seen.append(line)
            if line.get("event") in events:
                return seen

    def attach(self, host, scenario, **extra):
        """The lines until the page is ready, or None when it never was (the
        driver is then waiting for its next command)."""
        self.send(json.dumps({"drive": scenario, "devtools": host.devtools_port,
                              "bridge": host.bridge_port, **extra}))
        lines = self.until({"ready", "ended"}, 120)
        if lines and lines[-1]["event"] == "ready":
            return lines
        if lines and os.environ.get("QUARN_KILL_LOG"):
            print(f"{scenario}: the page did not get ready: {lines[-1].get('error')}", file=sys.stderr)
        host.kill()
        if lines is None:  # still attaching: it ends once the host is gone
            self.until({"ended"}, 120)
        return None

    def detach(self, host):
        """Kills a ready host before any write and waits for the driver to notice."""
        host.kill()
        self.send("go")
        self.until({"ended"}, 60)

    def writes(self):
        """After "go" and the kill: every line of the writes."""
        lines = self.until({"ended"}, 60) or [{}]
        if os.environ.get("QUARN_KILL_LOG") and lines[-1].get("error"):
            print(f"the writes ended: {lines[-1]['error']}", file=sys.stderr)
        return lines[:-1]

    def close(self):
        try:
            self.send("quit")
            self.process.wait(timeout=20)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


def build_fixture_ui(log):
    driver = PageDriver("build", log)
    lines = driver.until({"built", "ended"}, 600) or []
    driver.process.wait()
    built = [line["dir"] for line in lines if line.get("event") == "built"]
    if not built:
        raise SystemExit("the kill-writes page did not build")
    return pathlib.Path(built[0])


def start_with_page(binary, appdata, profile, ui_dir, driver, scenario, **extra):
    """A host serving the kill-writes page with the driver attached and ready
    (nothing written yet): the host and the lines so far, or None for them
    when the start failed."""
    host = Host(binary, appdata, profile, ui_dir)
    return host, driver.attach(host, scenario, **extra)


def kills_during_writes(tally, kills, binary, appdata, profile, ui_dir, driver, scenario, window_s, **extra):
    """`kills` times: one host with the page attached, its writes started and the host
    killed at a random instant up to `window_s` later. Yields the lines before "go" and
    those after it of each kill; a start of the host or its page that failed is counted
    as an outcome instead."""
    for _ in range(kills):
        host, lines = start_with_page(binary, appdata, profile, ui_dir, driver, scenario, **extra)
        if lines is None:
            # Nothing was written; the checks after the next kill still see
            # whatever this start left.
            tally.outcomes["the host or its page did not start (no kill)"] += 1
            continue
        driver.send("go")
        time.sleep(random.uniform(0.0, window_s))
        host.kill()
        tally.killed += 1
        yield lines, driver.writes()


def integrity_ok(database):
    if not database.exists():  # killed before the page first opened it
        return True
    row = first_row(database, "PRAGMA integrity_check")
    return row is not None and row[0] == "ok"


def in_flight(lines):
    """The write the kill cut short: the last pending line with no ack after it."""
    return lines[-1] if lines and lines[-1].get("event") == "pending" else None


def with_page(run):
    """A page scenario: the kill-writes page is built once for every scenario of
    the run, and one driver serves every host of the scenario. QUARN_KILL_LOG
    names a file for the driver's errors."""
    def scenario(binary, kills, work, media_mb):
        log = open(os.environ.get("QUARN_KILL_LOG", os.devnull), "a")
        if not BUILT_UI:
            BUILT_UI.append(build_fixture_ui(log))
            atexit.register(shutil.rmtree, BUILT_UI[0], ignore_errors=True)
        driver = PageDriver("serve", log)
        try:
            return run(binary, kills, work, media_mb, BUILT_UI[0], driver)
        finally:
            driver.close()
            log.close()
    return scenario


BUILT_UI = []


@with_page
def sqlwrite_scenario(binary, kills, work, _media_mb, ui_dir, driver):
    tally = Tally()
    appdata, profile = work / "appdata", work / "profile"
    database = appdata / "Quarn" / "quarn.db"
    revisions = {}  # song id -> the newest revision the page was told is saved
    order = None    # the program's song order as it stood after the last kill
    for run in kills_during_writes(tally, kills, binary, appdata, profile, ui_dir, driver, "sqlwrite", 3.0):
        lines = run[0] + run[1]
        program = next(line["program"] for line in lines if line.get("event") == "setup")
        acks = [line for line in lines if line.get("event") == "ack"]
        for ack in acks:
            if ack["op"] == "save":
                revisions[ack["song"]] = max(revisions.get(ack["song"], -1), ack["revision"])
        order_acks = [ack["order"] for ack in acks if "order" in ack]
        if order_acks:
            order = order_acks[-1]
        pending = in_flight(lines)

        if tally.broken(database):
            continue
        db = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
        entries = db.execute("SELECT position, song_id FROM program_entries WHERE program_id = ? "
                             "AND deleted_at IS NULL ORDER BY position", (program,)).fetchall()
        positions = [position for position, _ in entries]
        now = [song for _, song in entries]
        # A removal leaves a gap in the numbers; two entries at one place are a
        # renumbering cut short.
        if len(set(positions)) != len(positions):
            tally.lose("reorder half-applied (two entries at one position)")
        elif order is not None and now != order and not (pending and pending.get("expect") == now):
            tally.lose("program order neither the acknowledged one nor the one in flight")
        for song, revision in revisions.items():
            row = db.execute("SELECT lyrics FROM songs WHERE id = ? AND deleted_at IS NULL", (song,)).fetchone()
            if row is None or int(row[0].split()[1]) < revision:
                tally.lose("acknowledged song save missing")
        landed = pending is not None and (
            now == pending.get("expect") if "expect" in pending else
            db.execute("SELECT 1 FROM songs WHERE lyrics LIKE ?",
                       (f"revision {pending['revision']}%",)).fetchone() is not None)
        db.close()
        order = now
        tally.outcomes[f"killed during a {pending['op']} ({'landed' if landed else 'not applied'})" if pending else
                       "killed between writes"] += 1
        tally.outcomes["writes acknowledged"] += len(acks)
    return tally.result()


def import_folders(media):
    """The folders an import makes: one per file, named by a UUID."""
    if not media.is_dir():
        return []
    return [p for p in media.iterdir() if p.is_dir() and not p.is_symlink() and UUID.fullmatch(p.name)]


@with_page
def media_scenario(binary, kills, work, media_mb, ui_dir, driver):
    tally = Tally()
    appdata, profile = work / "appdata", work / "profile"
    data = appdata / "Quarn"
    database, media = data / "quarn.db", data / "media"
    size = max(1, media_mb) << 20
    acknowledged = set()
    for kill in range(kills + 1):
        host, lines = start_with_page(binary, appdata, profile, ui_dir, driver, "media", bytes=size)
        if lines is None:
            # Nothing was written; the checks after the next kill still see
            # whatever this start left.
            tally.outcomes["the host or its page did not start (no kill)"] += 1
            continue
        # The start before this one's first import: nothing of the last kill's
        # temporaries may be left.
        left = [f for f in import_folders(media) if (f / PARTIAL).exists()]
        if left:
            tally.lost += 1
            tally.outcomes["temporary files left after a start"] += len(left)
        if kill == kills:  # the last start only looks
            driver.detach(host)
            break
        driver.send("go")
        time.sleep(random.uniform(0.0, 4.0))
        host.kill()
        tally.killed += 1
        lines = driver.writes()
        acks = [line for line in lines if line.get("event") == "ack"]
        acknowledged.update(ack["id"] for ack in acks)
        if tally.broken(database):
            continue
        if not database.exists():
            tally.outcomes["killed before the first import"] += 1
            continue
        # The page opens the library at its first import; a kill before its
        # migrations committed leaves the file without tables.
        if first_row(database, "SELECT 1 FROM sqlite_master WHERE name = 'media_items'") is None:
            tally.outcomes["killed before the library's tables were made"] += 1
            continue
        db = sqlite3.connect(database)
        rows = db.execute("SELECT id, relative_path FROM media_items WHERE deleted_at IS NULL "
                          "AND kind IN ('image', 'video', 'audio')").fetchall()
        ids, paths = {row_id for row_id, _ in rows}, {path for _, path in rows}
        for _, path in rows:
            file = media / path
            if file.name == PARTIAL or not file.is_file() or file.stat().st_size != size:
                tally.lose("media row without its whole file")
        missing = acknowledged - ids
        if missing:
            tally.lose("acknowledged import without its row", len(missing))
        folders = import_folders(media)
        partial = [f for f in folders if (f / PARTIAL).exists()]
        orphans = [f for f in folders if not (f / PARTIAL).exists() and
                   not any(f"{f.name}/{p.name}" in paths for p in f.iterdir())]
        tally.outcomes["killed mid-copy (temporary left for the next start)" if partial else
                       "killed between the copy and its row (file kept without a row)" if orphans else
                       "killed between imports"] += 1
        tally.outcomes["imports acknowledged"] += len(acks)
        # The checked imports go, so every start's backup stays small; the
        # temporaries stay for the next start to remove.
        db.execute("DELETE FROM media_items")
        db.commit()
        db.close()
        for folder in folders:
            if folder not in partial:
                shutil.rmtree(folder)
        acknowledged.clear()
    return tally.result()


def meta_value(database, key):
    row = first_row(database, f"SELECT value FROM meta WHERE key = '{key}'")
    return row[0] if row else None


def index_counts(database):
    try:
        db = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
        counts = dict(db.execute("SELECT translation, count(*) FROM bible_fts GROUP BY translation"))
        db.close()
        return counts
    except sqlite3.Error:
        return None


def forget_index_stamp(database):
    """Makes the next start build the index again, from whatever rows are there."""
    db = sqlite3.connect(database)
    db.execute("DELETE FROM meta WHERE key IN ('bible_fts_bundle', 'bible_fts_runs')")
    db.commit()
    db.close()


@with_page
def bible_scenario(binary, kills, work, _media_mb, ui_dir, driver):
    tally = Tally()
    appdata, profile = work / "appdata", work / "profile"
    database = appdata / "Quarn" / "quarn.db"

    def build_whole():
        """One start that builds the index to the end: its stamp and how long it took."""
        host, lines = start_with_page(binary, appdata, profile, ui_dir, driver, "bible")
        if lines is None:
            return None, 0.0
        started = time.monotonic()
        driver.send("go")
        done = driver.until({"ack", "ended"}, 300) or []
        took = time.monotonic() - started
        host.kill()
        driver.until({"ended"}, 60)
        ack = [line for line in done if line.get("event") == "ack"]
        return (ack[0]["stamp"] if ack else None), took

    stamp, build_s = build_whole()
    whole = index_counts(database) if stamp else None
    if not stamp or not whole or meta_value(database, "bible_fts_bundle") != stamp:
        return 0, collections.Counter({"the first whole build did not finish": 1}), 1
    tally.outcomes[f"whole index: {sum(whole.values())} verses in {len(whole)} translations, built in {build_s:.1f} s"] += 1
    forget_index_stamp(database)
    for _ in kills_during_writes(tally, kills, binary, appdata, profile, ui_dir, driver, "bible", build_s * 1.3):
        if tally.broken(database):
            continue
        if meta_value(database, "bible_fts_bundle") == stamp:
            if index_counts(database) != whole:
                tally.lose("stamp on an index that is not whole")
            else:
                tally.outcomes["killed after the build (whole index, stamped)"] += 1
            # The next kill is to land in a build again.
            forget_index_stamp(database)
        else:
            counts = index_counts(database) or {}
            tally.outcomes["killed mid-build (no stamp, partial rows)" if counts else
                           "killed mid-build (no stamp, no rows yet)"] += 1
    # The next start completes the index left by the last kill.
    again, _ = build_whole()
    if again != stamp or meta_value(database, "bible_fts_bundle") != stamp or index_counts(database) != whole:
        tally.lose("the next start did not complete the index")
    else:
        tally.outcomes["the next start completed the index"] += 1
    return tally.result()


def scene_pictures(scenes_json):
    """Every picture path a stored scene list names (items and backgrounds)."""
    try:
        scenes = json.loads(scenes_json)
    except (TypeError, ValueError):
        return None
    paths = []
    for scene in scenes if isinstance(scenes, list) else []:
        background = scene.get("background") or {}
        if background.get("type") == "image":
            paths.append((background.get("image") or {}).get("path", ""))
        for element in scene.get("elements") or []:
            if element.get("type") == "image":
                paths.append((element.get("image") or {}).get("path", ""))
    return paths


def picture_files(slides):
    """Every stored slide picture, as its path below media/slides."""
    if not slides.is_dir():
        return set()
    return {str(p.relative_to(slides)) for p in slides.rglob("*") if p.is_file()}


@with_page
def deck_scenario(binary, kills, work, media_mb, ui_dir, driver):
    tally = Tally()
    appdata, profile = work / "appdata", work / "profile"
    data = appdata / "Quarn"
    database, slides = data / "quarn.db", data / "media" / "slides"
    size = max(1, media_mb) << 18  # a quarter of a MB per picture and unit
    newest = -1  # the newest revision the page was told is saved
    for run in kills_during_writes(tally, kills, binary, appdata, profile, ui_dir, driver, "deck", 5.0, bytes=size):
        deck = next(line["deck"] for line in run[0] if line.get("event") == "setup")
        lines = run[1]
        acks = [line for line in lines if line.get("event") == "ack"]
        if acks:
            newest = max(newest, max(ack["revision"] for ack in acks))
        pending = in_flight(lines)
        if tally.broken(database):
            continue
        row = first_row(database, f"SELECT title, scenes FROM slide_decks WHERE id = '{deck}'")
        if row is None:
            tally.lose("the deck is gone")
            continue
        title, scenes = row
        stored = int(title.split()[-1])
        if stored < newest:
            tally.lose("acknowledged save missing")
        named = scene_pictures(scenes)
        if named is None:
            tally.lose("scenes unreadable")
            continue
        for path in named:
            file = slides / path
            if not file.is_file() or file.stat().st_size != size:
                tally.lose("scene names a picture that is not there whole")
        stray = picture_files(slides) - set(named)
        tally.outcomes[f"killed during a save ({'landed' if pending and stored == pending['revision'] else 'not applied'})"
                       if pending else "killed between saves"] += 1
        if stray:
            tally.outcomes["pictures stored that no scene names (the save after them was cut short)"] += 1
        tally.outcomes["saves acknowledged"] += len(acks)
        # Pictures the deck no longer names go, so every start's backup stays small.
        for path in stray:
            (slides / path).unlink()
    return tally.result()


PPTX_WORKSPACE = "00000000-0000-4000-8000-000000000001"


@with_page
def pptx_scenario(binary, kills, work, media_mb, ui_dir, driver):
    tally = Tally()
    faults = 0
    appdata, profile = work / "appdata", work / "profile"
    data = appdata / "Quarn"
    database, slides = data / "quarn.db", data / "media" / "slides"
    size = max(1, media_mb) << 18
    for run in kills_during_writes(tally, kills, binary, appdata, profile, ui_dir, driver, "pptx", 4.0, bytes=size):
        lines = run[1]
        acks = [line for line in lines if line.get("event") == "ack"]
        pending = in_flight(lines)
        if tally.broken(database):
            continue
        db = sqlite3.connect(database)
        decks = db.execute("SELECT id, title, scenes FROM slide_decks WHERE deleted_at IS NULL "
                           "AND title LIKE 'Kill import %'").fetchall()
        live = {title: (deck_id, scenes) for deck_id, title, scenes in decks}
        for ack in acks:
            if ack["title"] not in live:
                tally.lose("acknowledged import missing")
        named = set()
        half_made = 0
        for title, (deck_id, scenes) in live.items():
            paths = scene_pictures(scenes) or []
            named.update(paths)
            count = len(json.loads(scenes)) if scene_pictures(scenes) is not None else 0
            if count != pending_slides(lines, title) or len(paths) < count:
                half_made += 1
            for path in paths:
                if not (slides / path).is_file():
                    tally.lose("deck names a picture that is not there")
        stray = picture_files(slides) - named
        if half_made:
            faults += 1
            tally.outcomes["half-made deck left visible"] += half_made
        if stray:
            faults += 1
            tally.outcomes["pictures neither referenced nor removed"] += 1
        tally.outcomes["killed during an import" if pending else "killed between imports"] += 1
        tally.outcomes["imports acknowledged"] += len(acks)
        # Each kill is judged on its own: the imports and their pictures go, so
        # the library and every start's backup stay small.
        db.execute("DELETE FROM program_entries WHERE slide_deck_id IN "
                   "(SELECT id FROM slide_decks WHERE title LIKE 'Kill import %')")
        db.execute("DELETE FROM slide_decks WHERE title LIKE 'Kill import %'")
        db.commit()
        db.close()
        shutil.rmtree(slides, ignore_errors=True)
    if faults:
        tally.outcomes[f"kills that left a half-made import (faults, not lost work): {faults}"] += 1
    return tally.result()


def pending_slides(lines, title):
    """How many slides the import of `title` was made of."""
    return next((line["slides"] for line in lines if line.get("title") == title), PPTX_SLIDES_DEFAULT)


PPTX_SLIDES_DEFAULT = 6


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--scenario", action="append", choices=list(SCENARIOS))
    parser.add_argument("--host", default=str(ROOT / "build" / "quarn"))
    parser.add_argument("--media-mb", type=int, default=64)
    args = parser.parse_args()
    scenarios = args.scenario or list(SCENARIOS)
    total_lost = 0
    for name in scenarios:
        with tempfile.TemporaryDirectory(prefix=f"quarn-kill-{name}-") as work:
            run, media = SCENARIOS[name]
            media = args.media_mb if media is None else media
            # A copy, so a rebuild of the host during a long campaign cannot stop it.
            binary = pathlib.Path(work) / "quarn"
            shutil.copy2(args.host, binary)
            kills, outcomes, lost = run(binary, args.kills, pathlib.Path(work), media)
        total_lost += lost
        print(f"{name}: {kills} kills, lost {lost}")
        for outcome, count in sorted(outcomes.items()):
            print(f"  {count:4d}  {outcome}")
    sys.exit(1 if total_lost else 0)


# Each scenario and the size of its media in MB (None: --media-mb).
SCENARIOS = {"backup": (backup_scenario, None), "restore": (restore_scenario, 1),
             "media": (media_scenario, 4), "sqlwrite": (sqlwrite_scenario, 0),
             "bible": (bible_scenario, 0), "deck": (deck_scenario, 1), "pptx": (pptx_scenario, 1)}

if __name__ == "__main__":
    main()
