#pragma once
// Disk faults on demand, so tests can show what the preference store does on a
// full or failing disk. The store opens its file through a pass-through SQLite
// VFS (FaultVfsName) that consults the fault set here before every read, write
// and sync; with no fault set it only forwards. Any thread.

namespace eng {

enum class DiskFault {
    None,
    Full,     // writes fail as on a full disk (SQLITE_FULL)
    IoError,  // reads, writes and syncs fail as on a failing disk (SQLITE_IOERR)
};

void SetDiskFault(DiskFault fault);
DiskFault CurrentDiskFault();

// Name of the pass-through VFS, registered on first call; nullptr (SQLite's
// default VFS) when it could not be registered.
const char* FaultVfsName();

}  // namespace eng
