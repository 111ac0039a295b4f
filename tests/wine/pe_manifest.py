"""The application manifest embedded in a Windows executable: resource 1 of
type RT_MANIFEST (24), read straight from the PE file's resource section."""

import struct

RT_MANIFEST = 24


def _directory(data, base, offset):
    """The entries of one resource directory: (id or None, offset, is_directory)."""
    named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
    entries = []
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
        entries.append((None if name & 0x80000000 else name, target & 0x7FFFFFFF, bool(target & 0x80000000)))
    return entries


def read_manifest(path):
    """The manifest's bytes, or None when the executable has none."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(path + " is not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)  # PE32+ or PE32
    resource_rva, resource_size = struct.unpack_from("<II", data, directories + 8 * 2)
    if not resource_size:
        return None

    def file_offset(rva):
        for i in range(sections):
            header = optional + optional_size + 40 * i
            virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, header + 8)
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return rva - virtual_address + raw_pointer
        raise ValueError("address 0x%x is in no section" % rva)

    base = file_offset(resource_rva)
    for type_id, type_offset, _ in _directory(data, base, 0):
        if type_id != RT_MANIFEST:
            continue
        for name_id, name_offset, _ in _directory(data, base, type_offset):
            if name_id != 1:
                continue
            _, language_offset, _ = _directory(data, base, name_offset)[0]
            rva, size = struct.unpack_from("<II", data, base + language_offset)
            start = file_offset(rva)
            return data[start:start + size]
    return None
