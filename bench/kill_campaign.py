#!/usr/bin/env python3
"""Kills the real host with SIGKILL at random instants and checks what is left.

    xvfb-run -a bench/kill_campaign.py [--kills N] [--scenario backup|restore]... [--host build/quarn]

Scenarios:
  backup   the automatic backup made at start, over a library with a media
           file large enough to be mid-write at most instants. Afterwards: no
           archive under a final name is broken, the older backups are as they
           were (or pruned by the retention), and the next start's backup
           succeeds and leaves no partial or scratch file behind.
  restore  a staged restore applied at start. Afterwards the library is wholly
           the old one or wholly the new one, never neither, and the next
           start finishes the job.
Everything happens in temporary folders; the host listens on loopback only.
Prints the kills and outcomes of each scenario and what was lost (must be 0);
exits non-zero when anything was lost.
"""
import argparse, collections, hashlib, os, pathlib, random, shutil, signal, socket, sqlite3
import subprocess, sys, tempfile, time, zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCRATCH = ("partial-", ".db-")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Host:
    """One run of the host binary in its own session, so one kill takes its browser too."""

    def __init__(self, binary, appdata, profile):
        env = dict(os.environ, APPDATA=str(appdata), QUARN_TEST_MODE="1", QUARN_PROFILE_DIR=str(profile),
                   QUARN_BRIDGE_PORT=str(free_port()), QUARN_DEVTOOLS_PORT=str(free_port()),
                   GSETTINGS_BACKEND="memory")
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
    outcomes = collections.Counter()
    lost = 0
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
            lost += 1
            outcomes["broken archive under a final name"] += 1
        if older.exists() and digest(older) != older_digest:
            lost += 1
            outcomes["older backup altered"] += 1
        scratch = [n for n in names if n.startswith(".") and any(s in n for s in SCRATCH)]
        new_finals = [p for p in finals if p.name not in before]
        outcomes["killed mid-backup (scratch left)" if scratch else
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
        lost += 1
        outcomes["next backup did not finish"] += 1
    if left:
        lost += 1
        outcomes[f"scratch files left after the next backup: {len(left)}"] += 1
    return kills, outcomes, lost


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


def restore_scenario(binary, kills, work, media_mb):
    outcomes = collections.Counter()
    lost = 0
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
        shutil.copy(seed / "Quarn" / "quarn.db", data / "quarn.db")
        make_library(data, "old", media_mb << 20)
        staging = data / ".restore-staging" / "data"
        staging.mkdir(parents=True)
        shutil.copy(seed / "Quarn" / "quarn.db", staging / "quarn.db")
        make_library(staging, "new", media_mb << 20)
        (data / "pending-restore.json").write_text('{"version":1}')

        host = Host(binary, appdata, profile)
        time.sleep(random.uniform(0.0, 0.4))
        host.kill()
        state = library_state(data)
        if state is None:
            lost += 1
            outcomes["library neither old nor new"] += 1
        else:
            outcomes["killed with the restore done" if state == "new" else
                     "killed with the restore pending"] += 1
        # The next start finishes the job.
        host = Host(binary, appdata, profile)
        done = wait_for(lambda: library_state(data) == "new", 60)
        host.kill()
        if not done:
            lost += 1
            outcomes["next start did not finish the restore"] += 1
        shutil.rmtree(appdata, ignore_errors=True)
    return kills, outcomes, lost


def library_ready(database):
    try:
        db = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
        row = db.execute("SELECT value FROM meta WHERE key = 'schema_version'").fetchone()
        db.close()
        return row is not None and row[0] == "14"
    except sqlite3.Error:
        return False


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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--scenario", action="append", choices=["backup", "restore"])
    parser.add_argument("--host", default=str(ROOT / "build" / "quarn"))
    parser.add_argument("--media-mb", type=int, default=64)
    args = parser.parse_args()
    scenarios = args.scenario or ["backup", "restore"]
    total_lost = 0
    for name in scenarios:
        with tempfile.TemporaryDirectory(prefix=f"quarn-kill-{name}-") as work:
            run = backup_scenario if name == "backup" else restore_scenario
            media = args.media_mb if name == "backup" else 1
            # A copy, so a rebuild of the host during a long campaign cannot stop it.
            binary = pathlib.Path(work) / "quarn"
            shutil.copy2(args.host, binary)
            kills, outcomes, lost = run(binary, args.kills, pathlib.Path(work), media)
        total_lost += lost
        print(f"{name}: {kills} kills, lost {lost}")
        for outcome, count in sorted(outcomes.items()):
            print(f"  {count:4d}  {outcome}")
    sys.exit(1 if total_lost else 0)


if __name__ == "__main__":
    main()
