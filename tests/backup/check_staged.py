#!/usr/bin/env python3
"""Checks that STAGING holds exactly the entries of ARCHIVE: files byte-equal,
folder entries present as folders, nothing else. Prints OK or the faults."""
import os, sys, zipfile
archive, staging = sys.argv[1], sys.argv[2]
faults, want_files, want_dirs = [], {}, set()
with zipfile.ZipFile(archive) as z:
    for i in z.infolist():
        path = os.path.normpath(os.path.join(staging, i.filename))
        if i.filename.endswith('/'): want_dirs.add(path)
        else: want_files[path] = z.read(i)
for folder, dirs, files in os.walk(staging):
    for f in files:
        p = os.path.join(folder, f)
        if p not in want_files: faults.append('extra file ' + p)
        elif open(p, 'rb').read() != want_files.pop(p): faults.append('bytes differ ' + p)
faults += ['missing file ' + p for p in want_files]
faults += ['missing folder ' + d for d in want_dirs if not os.path.isdir(d)]
print('\n'.join(faults) if faults else 'OK'); sys.exit(1 if faults else 0)
