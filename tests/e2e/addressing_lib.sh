# Helpers of the addressing end-to-end tests: host user stores and host user
# tables written byte for byte in the gateway's formats, as the user scan
# leaves them. Sourced, not run.

# ad_host_store DIR HOST "Full Name=SHORT"...: DIR/HOST.ZVI and .ZVD, a
# keyed store of 138-byte host user records (creation parameter 255).
ad_host_store() {
    python3 - "$@" <<'PY'
import struct, sys
directory, host, users = sys.argv[1], sys.argv[2], sys.argv[3:]
def fold(key):
    return bytes(b + 32 if 65 <= b <= 90 else b for b in key)
records = []
for user in users:
    full, short = user.rsplit("=", 1)
    record = bytearray(138)
    full_b, short_b = full.encode("latin-1"), short.encode("latin-1")
    record[0:len(full_b)] = full_b
    record[127:127 + len(short_b)] = short_b
    record[136] = 1
    record[137] = 1
    records.append((full_b, bytes(record)))
index = struct.pack("<IHH", 0xFFFFFFFF, 138, 255)
order = sorted(range(len(records)), key=lambda i: fold(records[i][0]))
for i in order:
    key = records[i][0]
    prefix = (key[:4] + b"\0" * 4)[:4]
    index += struct.pack("<I", i) + prefix
open(f"{directory}/{host}.ZVI", "wb").write(index)
open(f"{directory}/{host}.ZVD", "wb").write(b"".join(r for _, r in records))
PY
}

# ad_host_table DIR HOST POSTOFFICE WORKGROUP "SHORT=Full Name"...: DIR/HOST.TAB,
# a header entry and the user entries in table order.
ad_host_table() {
    python3 - "$@" <<'PY'
import sys
directory, host, postoffice, workgroup, users = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
def field(text, size):
    data = text.encode("latin-1")[:size - 1]
    return data + b"\0" * (size - len(data))
header = bytearray(128)
header[1] = 0x1A
header[2:21] = field(host, 19)
header[21:46] = field("cc:Mail: " + postoffice, 25)
header[117] = ord("F")
header[118:128] = field(workgroup, 10)
entries = []
for user in users:
    short, full = user.split("=", 1)
    entry = b"\x02" + field(short, 9) + field(full, 118)
    entries.append(entry)
entries.sort(key=lambda e: bytes(b + 32 if 65 <= b <= 90 else b for b in e[1:9].split(b"\0")[0]))
open(f"{directory}/{host}.TAB", "wb").write(bytes(header) + b"".join(entries))
PY
}
