#!/usr/bin/env python3
"""Checks a backup archive with Python's own zipfile and zlib, never with the
program's reader. Usage: check_archive.py ARCHIVE DATA_ROOT
Prints one line per fault and exits 1 when there is any; prints OK otherwise."""
import os, sys, zipfile, zlib, struct

archive, root = sys.argv[1], sys.argv[2]
faults = []
def fault(text): faults.append(text)

raw = open(archive, 'rb').read()
if b'PK\x06\x06' in raw or b'PK\x06\x07' in raw: fault('ZIP64 record present')

expected = {}
media = os.path.join(root, 'media')
if os.path.isdir(media) and not os.path.islink(media):
    for folder, dirs, files in os.walk(media, followlinks=False):
        for f in files:
            p = os.path.join(folder, f)
            if os.path.islink(p) or not os.path.isfile(p): continue
            rel = os.path.relpath(p, root)
            expected['data/' + os.fsencode(rel).decode('utf-8', 'replace')] = p

with zipfile.ZipFile(archive) as zf:
    if zf.comment != b'': fault('archive comment')
    infos = zf.infolist()
    names = [i.filename for i in infos]
    has_db = os.path.isfile(os.path.join(root, 'quarn.db'))
    if has_db:
        if not names or names[0] != 'data/quarn.db': fault('first entry is not data/quarn.db: %r' % names[:1])
        media_names = names[1:]
    else:
        media_names = names
    if 'data/quarn.db-wal' in names or 'data/quarn.db-shm' in names: fault('wal/shm archived')
    if sorted(media_names) != sorted(expected): fault('names %r != %r' % (sorted(media_names), sorted(expected)))
    if len(names) != len(set(names)): fault('duplicate names')
    if zf.testzip() is not None: fault('bad CRC')
    for i in infos:
        n = i.filename
        if n.endswith('/'): fault('directory entry ' + n)
        if i.compress_type != 8: fault('%s: method %d' % (n, i.compress_type))
        if i.flag_bits & 0x1: fault(n + ': encrypted flag')
        if i.flag_bits & 0x6: fault(n + ': deflate sub-type not normal')
        if i.flag_bits & 0x8: fault(n + ': data descriptor')
        if bool(i.flag_bits & 0x800) != (not n.isascii()): fault(n + ': UTF-8 flag %x' % i.flag_bits)
        if i.date_time != (1980, 1, 1, 0, 0, 0): fault('%s: time %r' % (n, i.date_time))
        if i.create_system != 3: fault('%s: made by %d' % (n, i.create_system))
        if i.external_attr >> 16 != 0o100644: fault('%s: mode %o' % (n, i.external_attr >> 16))
        if i.extra != b'': fault('%s: extra %r' % (n, i.extra))
        if i.comment != b'': fault(n + ': comment')
        # Local header: same time and date, no extra field.
        (sig, _, flags, method, t, d, _, _, _, nlen, xlen) = struct.unpack('<IHHHHHIIIHH', raw[i.header_offset:i.header_offset + 30])
        if (t, d) != (0, 0x21): fault(n + ': local header time/date')
        if xlen != 0: fault(n + ': local extra field')
        data = zf.read(n)
        if n in expected:
            if data != open(expected[n], 'rb').read(): fault(n + ': bytes differ')
        # The stored stream is exactly what zlib's raw deflate at level 6 makes.
        stored = raw[i.header_offset + 30 + nlen + xlen: i.header_offset + 30 + nlen + xlen + i.compress_size]
        c = zlib.compressobj(6, zlib.DEFLATED, -15, 9, zlib.Z_DEFAULT_STRATEGY)
        if c.compress(data) + c.flush() != stored: fault(n + ': not zlib level-6 raw deflate')

if faults:
    print('\n'.join(faults)); sys.exit(1)
print('OK %d' % len(names))
