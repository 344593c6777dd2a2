"""Writing a generator's output files, or checking them: one loop for every
generator that writes whole files from bytes it made in memory."""
import os
import sys


def write_or_check(out_dir, files, check, script):
    """files: name -> bytes. Writes each file atomically into out_dir, or with
    check compares it with what is there and writes nothing. Returns the exit
    code: 1 (naming the stale files) when a check finds a difference."""
    stale = []
    for name, data in files.items():
        path = os.path.join(out_dir, name)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
            continue
        os.makedirs(out_dir, exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run python3 tools/" + script + ")", file=sys.stderr)
        return 1
    return 0
