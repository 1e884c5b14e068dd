#!/usr/bin/env python3
"""Whether two ODF packages are the same bytes once their ZIP time stamps are set aside.

Usage: same_document.py A B. Prints the first difference and exits 1 when they differ."""
import struct
import sys


def without_time_stamps(data):
    """The package with every local and central header's modification time and date zeroed."""
    data = bytearray(data)
    end = data.rfind(b"PK\x05\x06")
    if end < 0:
        raise SystemExit("no end of central directory")
    count, size, start = struct.unpack_from("<HII", data, end + 10)
    at = start
    for _ in range(count):
        if data[at:at + 4] != b"PK\x01\x02":
            raise SystemExit(f"no central header at {at}")
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
        (local,) = struct.unpack_from("<I", data, at + 42)
        data[at + 12:at + 16] = bytes(4)
        data[local + 10:local + 14] = bytes(4)
        at += 46 + name_length + extra_length + comment_length
    return bytes(data)


def main():
    first, second = (without_time_stamps(open(name, "rb").read()) for name in sys.argv[1:3])
    if first == second:
        return 0
    at = next((i for i, (a, b) in enumerate(zip(first, second)) if a != b), min(len(first), len(second)))
    print(f"{sys.argv[1]} and {sys.argv[2]} differ at byte {at} (sizes {len(first)} and {len(second)})")
    return 1


if __name__ == "__main__":
    sys.exit(main())
