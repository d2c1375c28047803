#!/usr/bin/env python3
"""A FUSE file system whose files fail as they are told, for the tests of read failures.

    failing_fs.py MOUNTPOINT LAYOUT

LAYOUT is a JSON file: {"NAME": {"source": PATH, "size": BYTES, "eio_from": OFFSET,
"ends_at": OFFSET}, ...}. Each file shows the size given and the bytes of its source; a read that
reaches "eio_from" fails with EIO once it has handed over the bytes before it, and the data ends
early at "ends_at", as if the file had been cut while it was read. Runs in the foreground until
the file system is unmounted.
"""
import errno
import json
import stat
import sys

try:
    from fusepy import FUSE, FuseOSError, Operations
except ImportError:
    from fuse import FUSE, FuseOSError, Operations


class FailingFiles(Operations):
    def __init__(self, layout):
        self.files = {}
        for name, f in layout.items():
            with open(f["source"], "rb") as source:
                self.files[name] = dict(f, data=source.read())

    def getattr(self, path, fh=None):
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        f = self.files.get(path[1:])
        if f is None:
            raise FuseOSError(errno.ENOENT)
        return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=f["size"])

    def readdir(self, path, fh):
        return [".", ".."] + list(self.files)

    def read(self, path, size, offset, fh):
        f = self.files[path[1:]]
        end = min(offset + size, f["size"], f.get("ends_at", f["size"]))
        eio_from = f.get("eio_from")
        if eio_from is not None and end > eio_from:
            if offset >= eio_from:
                raise FuseOSError(errno.EIO)
            end = eio_from
        return f["data"][offset:max(end, offset)]


def main():
    with open(sys.argv[2]) as layout:
        files = FailingFiles(json.load(layout))
    # direct_io: every read reaches this process, none is answered from the page cache.
    FUSE(files, sys.argv[1], foreground=True, direct_io=True, ro=True)


if __name__ == "__main__":
    main()
