#!/usr/bin/env python3
"""Makes a TrueType font's lining figures its default digits.

Usage: lining-figures.py IN.ttf OUT.ttf

The display face of the dossier ships old-style figures by default and keeps its lining ones
behind the OpenType feature 'lnum', which Qt 6.4 cannot switch on. This tool reads the glyphs
that 'lnum' substitutes for the digits 0-9 and maps the digit characters straight to them in a
new character map; every other table is copied unchanged. Standard library only.
"""
import struct
import sys


def u16(b, o):
    return struct.unpack_from(">H", b, o)[0]


def u32(b, o):
    return struct.unpack_from(">I", b, o)[0]


def read_tables(data):
    count = u16(data, 4)
    tables = {}
    for i in range(count):
        tag, checksum, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag.decode("latin-1")] = data[offset:offset + length]
    return struct.unpack_from(">I", data, 0)[0], tables


def coverage(table, offset):
    fmt = u16(table, offset)
    glyphs = []
    if fmt == 1:
        for i in range(u16(table, offset + 2)):
            glyphs.append(u16(table, offset + 4 + 2 * i))
    elif fmt == 2:
        for i in range(u16(table, offset + 2)):
            start, end, _ = struct.unpack_from(">HHH", table, offset + 4 + 6 * i)
            glyphs.extend(range(start, end + 1))
    else:
        raise ValueError("unknown coverage format %d" % fmt)
    return glyphs


def single_substitutions(gsub, feature_tag):
    """The glyph-to-glyph map of every single substitution under one feature."""
    feature_list = u16(gsub, 6)
    lookup_list = u16(gsub, 8)
    lookups = set()
    for i in range(u16(gsub, feature_list)):
        rec = feature_list + 2 + 6 * i
        if gsub[rec:rec + 4].decode("latin-1") != feature_tag:
            continue
        feature = feature_list + u16(gsub, rec + 4)
        for j in range(u16(gsub, feature + 2)):
            lookups.add(u16(gsub, feature + 4 + 2 * j))
    result = {}
    for index in sorted(lookups):
        lookup = lookup_list + u16(gsub, lookup_list + 2 + 2 * index)
        kind = u16(gsub, lookup)
        for k in range(u16(gsub, lookup + 4)):
            sub = lookup + u16(gsub, lookup + 6 + 2 * k)
            sub_kind = kind
            if kind == 7:  # extension: the real subtable lies at a 32-bit offset
                sub_kind = u16(gsub, sub + 2)
                sub = sub + u32(gsub, sub + 4)
            if sub_kind != 1:
                continue
            fmt = u16(gsub, sub)
            glyphs = coverage(gsub, sub + u16(gsub, sub + 2))
            if fmt == 1:
                delta = struct.unpack_from(">h", gsub, sub + 4)[0]
                for g in glyphs:
                    result.setdefault(g, (g + delta) & 0xFFFF)
            elif fmt == 2:
                for i, g in enumerate(glyphs):
                    result.setdefault(g, u16(gsub, sub + 6 + 2 * i))
    return result


def read_cmap(cmap):
    """Character to glyph of the fullest Unicode subtable (format 4 or 12)."""
    best = None
    for i in range(u16(cmap, 2)):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        if (platform, encoding) not in ((3, 1), (3, 10), (0, 3), (0, 4)):
            continue
        fmt = u16(cmap, offset)
        mapping = {}
        if fmt == 4:
            segs = u16(cmap, offset + 6) // 2
            ends = offset + 14
            starts = ends + 2 * segs + 2
            deltas = starts + 2 * segs
            ranges = deltas + 2 * segs
            for s in range(segs):
                end, start = u16(cmap, ends + 2 * s), u16(cmap, starts + 2 * s)
                delta, range_offset = u16(cmap, deltas + 2 * s), u16(cmap, ranges + 2 * s)
                for c in range(start, end + 1):
                    if c == 0xFFFF:
                        continue
                    if range_offset == 0:
                        g = (c + delta) & 0xFFFF
                    else:
                        g = u16(cmap, ranges + 2 * s + range_offset + 2 * (c - start))
                        if g:
                            g = (g + delta) & 0xFFFF
                    if g:
                        mapping[c] = g
        elif fmt == 12:
            for g in range(u32(cmap, offset + 12)):
                start, end, glyph = struct.unpack_from(">III", cmap, offset + 16 + 12 * g)
                for c in range(start, end + 1):
                    mapping[c] = glyph + c - start
        else:
            continue
        if best is None or len(mapping) > len(best):
            best = mapping
    if best is None:
        raise ValueError("no Unicode character map")
    return best


def format4(mapping):
    codes = sorted(c for c in mapping if c < 0xFFFF)
    segments = []
    for c in codes:
        if segments and segments[-1][1] == c - 1 and mapping[c] - c == mapping[segments[-1][0]] - segments[-1][0]:
            segments[-1][1] = c
        else:
            segments.append([c, c])
    segments.append([0xFFFF, 0xFFFF])
    n = len(segments)
    search = 1
    while search * 2 <= n:
        search *= 2
    body = b"".join(struct.pack(">H", e) for _, e in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", s) for s, _ in segments)
    body += b"".join(struct.pack(">H", (mapping[s] - s) & 0xFFFF if s != 0xFFFF else 1) for s, _ in segments)
    body += b"\0\0" * n
    header = struct.pack(">HHHHHHH", 4, 14 + len(body), 0, 2 * n, 2 * search,
                         search.bit_length() - 1, 2 * n - 2 * search)
    return header + body


def format12(mapping):
    groups = []
    for c in sorted(mapping):
        if groups and groups[-1][1] == c - 1 and groups[-1][2] + c - groups[-1][0] == mapping[c]:
            groups[-1][1] = c
        else:
            groups.append([c, c, mapping[c]])
    body = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups)) + body


def build_cmap(mapping):
    subtables = [((0, 3), format4(mapping)), ((3, 1), format4(mapping))]
    if any(c > 0xFFFF for c in mapping):
        subtables += [((0, 4), format12(mapping)), ((3, 10), format12(mapping))]
    subtables.sort(key=lambda s: s[0])
    offset = 4 + 8 * len(subtables)
    head = struct.pack(">HH", 0, len(subtables))
    body = b""
    for (platform, encoding), data in subtables:
        head += struct.pack(">HHI", platform, encoding, offset + len(body))
        body += data
    return head + body


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def write_font(version, tables):
    tags = sorted(tables)
    n = len(tags)
    search = 1
    while search * 2 <= n:
        search *= 2
    header = struct.pack(">IHHHH", version, n, 16 * search, search.bit_length() - 1, 16 * n - 16 * search)
    tables = dict(tables)
    head = bytearray(tables["head"])
    head[8:12] = b"\0\0\0\0"
    tables["head"] = bytes(head)
    offset = 12 + 16 * n
    directory = b""
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag.encode("latin-1"), checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    adjustment = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    head_offset = offset + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index("head")])
    font[head_offset + 8:head_offset + 12] = struct.pack(">I", adjustment)
    return bytes(font)


def main(source, target):
    with open(source, "rb") as f:
        version, tables = read_tables(f.read())
    mapping = read_cmap(tables["cmap"])
    lining = single_substitutions(tables["GSUB"], "lnum")
    changed = 0
    for c in range(0x30, 0x3A):
        g = mapping.get(c)
        if g is not None and g in lining and lining[g] != g:
            mapping[c] = lining[g]
            changed += 1
    if changed != 10:
        raise SystemExit("%s: 'lnum' gives lining glyphs for %d of the ten digits" % (source, changed))
    tables["cmap"] = build_cmap(mapping)
    with open(target, "wb") as f:
        f.write(write_font(version, tables))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
