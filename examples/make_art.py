#!/usr/bin/env python3
"""Writes art.pdb: a tiny image database of three records, laid out as a paint program keeps them."""
import struct
import sys

records = [bytes([0x50, 0x4E, 0x54, i]) + bytes(range(i, i + 12)) for i in range(3)]
header = b"Art".ljust(32, b"\0")
header += struct.pack(">HHIIIIII4s4sII", 0, 0, 0x33B8BDA5, 0x33B8BDA5, 0, 0, 0, 0, b"Pnt ", b"Dmre", 0, 0)
out = bytearray(header) + struct.pack(">H", len(records))
offset = 78 + 8 * len(records) + 2
for record in records:
    out += struct.pack(">II", offset, 0)
    offset += len(record)
out += b"\0\0"
for record in records:
    out += record
with open(sys.argv[1] if len(sys.argv) > 1 else "art.pdb", "wb") as f:
    f.write(out)
