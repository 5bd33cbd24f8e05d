#!/usr/bin/env python3
"""Prints the fields of a Windows shortcut (.lnk) as NAME=VALUE lines: the
target's path as the link stores it (target), and, where the link has them,
its working directory (working_dir), arguments, icon (icon) and icon index.
Reads the Shell Link binary format, whose layout Windows documents.
    shortcut_fields.py FILE.lnk"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x01, 0x02, 0x80
# The optional strings, in the order they follow the header, each with its flag.
STRINGS = [(0x04, "name"), (0x08, "relative_path"), (0x10, "working_dir"),
           (0x20, "arguments"), (0x40, "icon")]


def zero_ended(data, start, wide):
    if wide:
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")
    return data[start:data.index(b"\0", start)].decode("latin-1")


def main(path):
    data = open(path, "rb").read()
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C:
        sys.exit(f"{path}: not a shortcut (header size {header_size})")
    flags, = struct.unpack_from("<I", data, 20)
    icon_index, = struct.unpack_from("<i", data, 56)
    offset = header_size
    if flags & HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, offset)
        offset += 2 + size
    if flags & HAS_LINK_INFO:
        info = data[offset:]
        size, info_header, _, _, local_base, _, suffix = struct.unpack_from("<7I", info, 0)
        wide = info_header >= 0x24
        if wide:
            local_base, suffix = struct.unpack_from("<2I", info, 28)
        print("target=" + zero_ended(info, local_base, wide) + zero_ended(info, suffix, wide))
        offset += size
    wide = bool(flags & IS_UNICODE)
    for flag, name in STRINGS:
        if flags & flag:
            count, = struct.unpack_from("<H", data, offset)
            offset += 2
            length = count * (2 if wide else 1)
            text = data[offset:offset + length]
            # Some writers count the terminating zero as well.
            text = text.decode("utf-16-le") if wide else text.decode("latin-1")
            print(f"{name}=" + text.rstrip("\0"))
            offset += length
    print(f"icon_index={icon_index}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
