#!/usr/bin/env python3
"""Writes hostile and borderline backup archives into OUTDIR, one file per
case, using only Python's zipfile plus byte patching for what zipfile cannot
express (a NUL in a name, a lying size, an encryption flag, a method)."""
import glob, hashlib, io, os, sqlite3, struct, sys, tempfile, zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

def sqlite_bytes(setup):
    with tempfile.TemporaryDirectory() as d:
        p = os.path.join(d, 'x.db')
        c = sqlite3.connect(p); c.executescript(setup); c.commit(); c.close()
        return open(p, 'rb').read()

MIGRATIONS = sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'migrations', '*.sql')))

def library_bytes(count):
    """A library as an older build leaves it: its first `count` migrations, recorded."""
    with tempfile.TemporaryDirectory() as d:
        p = os.path.join(d, 'x.db')
        c = sqlite3.connect(p, isolation_level=None)
        c.execute("""CREATE TABLE quarn_schema_migrations (version INTEGER PRIMARY KEY,
          description TEXT NOT NULL, installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
          success INTEGER NOT NULL, checksum BLOB NOT NULL, execution_time INTEGER NOT NULL DEFAULT -1)""")
        for path in MIGRATIONS[:count]:
            text = open(path, 'rb').read()
            name = os.path.basename(path)[:-4]
            c.executescript(text.decode('utf-8'))
            c.execute("INSERT INTO quarn_schema_migrations(version, description, success, checksum) VALUES (?, ?, 1, ?)",
                      (int(name[:4]), name[5:], hashlib.sha384(text).digest()))
        c.execute("INSERT INTO songs (id, title, lyrics, created_at, updated_at) VALUES ('1', 'One', '', 'x', 'x')")
        c.close()
        return open(p, 'rb').read()

GOOD_DB = library_bytes(5)
# Library tables without our bookkeeping table, as another build writes them.
FOREIGN_DB = sqlite_bytes("CREATE TABLE schema_history(version INTEGER); CREATE TABLE songs(id TEXT PRIMARY KEY, title TEXT);")
NEWER_DB = sqlite_bytes("""CREATE TABLE quarn_schema_migrations (version INTEGER PRIMARY KEY,
  description TEXT NOT NULL, installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  success INTEGER NOT NULL, checksum BLOB NOT NULL, execution_time INTEGER NOT NULL DEFAULT -1);
  INSERT INTO quarn_schema_migrations(version, description, success, checksum) VALUES (999, 'from the future', 1, x'00');""")
damaged = bytearray(sqlite_bytes("CREATE TABLE t(x); " + " ".join("INSERT INTO t VALUES(randomblob(500));" for _ in range(40))))
damaged[4096 + 8: 4096 + 400] = b'\xAA' * 392  # a b-tree page of table t
DAMAGED_DB = bytes(damaged)

def archive(entries, method=zipfile.ZIP_DEFLATED):
    b = io.BytesIO()
    with zipfile.ZipFile(b, 'w', method) as z:
        for name, data in entries:
            z.writestr(name, data)
    return bytearray(b.getvalue())

def central(buf, n=0):
    at = -1
    for _ in range(n + 1):
        at = bytes(buf).find(b'PK\x01\x02', at + 1)
    return at

def write(case, buf):
    open(os.path.join(out, case + '.zip'), 'wb').write(bytes(buf))

LEAD = [('data/media/aa/first.txt', b'unpacked before the bad entry')]

for case, name in [('dotdot', '../evil.txt'), ('dotdot_deep', 'data/../../evil.txt'),
                   ('absolute', '/abs.txt'), ('drive', 'C:\\evil.txt'), ('unc', '\\\\srv\\x'),
                   ('backslash_climb', 'data\\..\\..\\evil.txt')]:
    write('unsafe_' + case, archive(LEAD + [(name, b'evil')]))

buf = archive(LEAD + [('data/aXb.txt', b'evil')])
write('unsafe_nul', bytes(buf).replace(b'data/aXb.txt', b'data/a\x00b.txt'))

write('safe_dot', archive([('data/./quarn.db', GOOD_DB)]))
write('safe_climb_back', archive([('data/x/../quarn.db', GOOD_DB)]))
write('good', archive([('data/quarn.db', GOOD_DB), ('data/media/', b''), ('data/media/bb/', b''),
                       ('data/media/bb/song.mp3', os.urandom(3000)), ('notes/readme.txt', b'kept too')]))
write('good_other', archive([('data/media/cc/other.png', b'second import')]))
write('media_only', archive([('data/media/aa/a.png', b'png'), ('data/media/aa/b.png', b'png2')]))
write('stored_entries', archive([('data/media/aa/a.txt', b'stored, not deflated')], zipfile.ZIP_STORED))
write('readme_only', archive([('readme.txt', b'hello')]))
write('db_not_sqlite', archive([('data/quarn.db', b'just some text, not a database at all')]))
write('db_newer', archive([('data/quarn.db', NEWER_DB)]))
write('db_foreign', archive([('data/quarn.db', FOREIGN_DB)]))
write('db_damaged', archive([('data/quarn.db', DAMAGED_DB)]))

# Declared size smaller than the data it inflates to.
buf = archive([('data/media/aa/big.txt', b'A' * 5000)])
struct.pack_into('<I', buf, 22, 100); struct.pack_into('<I', buf, central(buf) + 24, 100)
write('lying_size', buf)

for case, flag, method in [('encrypted', 1, 8), ('bzip2', 0, 12), ('lzma', 0, 14)]:
    buf = archive(LEAD + [('data/media/aa/x.txt', b'hello')])
    c = central(buf, 1)
    lh = struct.unpack_from('<I', buf, c + 42)[0]
    for at in (lh + 6, c + 8):
        struct.pack_into('<H', buf, at, struct.unpack_from('<H', buf, at)[0] | flag)
    if method != 8:
        struct.pack_into('<H', buf, lh + 8, method); struct.pack_into('<H', buf, c + 10, method)
    write(case, buf)

write('entries_5000', archive([('data/media/m/%d' % i, b'') for i in range(5000)]))
write('entries_5001', archive([('data/media/m/%d' % i, b'') for i in range(5001)]))
# 300 + 300 + 400 declared bytes: tests set the total limit around 1000.
write('sizes_1000', archive([('data/media/s/a', b'a' * 300), ('data/media/s/b', b'b' * 300), ('data/media/s/c', b'c' * 400)]))
open(os.path.join(out, 'not_a_zip.zip'), 'wb').write(b'this is not an archive')
write('truncated', archive([('data/quarn.db', GOOD_DB)])[:-30])
print('ok')
