#!/usr/bin/env python3
"""Counts how often a file is put in place in a folder: renamed onto its name,
or written and closed there. Watches until SIGTERM, then prints the count.
   replacements.py FOLDER NAME READY   (READY: a file made once it watches)"""
import ctypes
import os
import signal
import struct
import sys

IN_CLOSE_WRITE = 0x8
IN_MOVED_TO = 0x80
EVENT = struct.Struct("iIII")  # watch, mask, cookie, length of the name

folder, name, ready = sys.argv[1:4]
libc = ctypes.CDLL(None, use_errno=True)
inotify = libc.inotify_init1(0)
if inotify < 0 or libc.inotify_add_watch(inotify, folder.encode(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0:
    sys.exit("replacements.py: cannot watch " + folder + ": " + os.strerror(ctypes.get_errno()))
count = 0


def finish(*_):
    print(count, flush=True)
    os._exit(0)


signal.signal(signal.SIGTERM, finish)
open(ready, "w").close()
while True:
    data = os.read(inotify, 65536)
    offset = 0
    while offset < len(data):
        _, _, _, length = EVENT.unpack_from(data, offset)
        start = offset + EVENT.size
        if data[start:start + length].rstrip(b"\0").decode() == name:
            count += 1
        offset = start + length
