/*
 * Registers a SQLite VFS that stands in front of the default one and can turn file calls into
 * errors. FaultVfsName builds and registers it once; SQLite then calls Open for a file, which
 * opens the real file in the memory behind the wrapper and picks a method table to match. Later
 * calls on that file unwrap it and go to the real methods, with Read, Write and Sync consulting
 * one atomic fault value first. All files opened through the VFS share that value, so a change
 * also reaches connections that are already open.
 */
#include "platform/storage/DiskFaults.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace eng {
namespace {

std::atomic<DiskFault> g_fault{DiskFault::None};

// Our file wraps the default VFS's file, which lives right behind it.
struct FaultFile {
    // Must stay the first member: SQLite only knows the sqlite3_file pointer, and Real casts that
    // same pointer back to FaultFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}
const sqlite3_io_methods& M(sqlite3_file* f) {
    return *Real(f)->pMethods;
}

// Closes the real file but frees nothing: wrapper and real file share one block that SQLite
// allocated.
int Close(sqlite3_file* f) {
    return M(f).xClose(Real(f));
}
// Full does not affect reads, as a full disk can still be read. On IoError buf is left unfilled.
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 offset) {
    if (g_fault == DiskFault::IoError) {
        return SQLITE_IOERR_READ;
    }
    return M(f).xRead(Real(f), buf, n, offset);
}
// A fault returns before the real write, so the file's contents stay as they were.
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
    switch (g_fault.load()) {
        case DiskFault::Full:
            return SQLITE_FULL;
        case DiskFault::IoError:
            return SQLITE_IOERR_WRITE;
        case DiskFault::None:
            break;
    }
    return M(f).xWrite(Real(f), buf, n, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return M(f).xTruncate(Real(f), size);
}
// Under Full a sync still goes through to the real file; only IoError stops it.
int Sync(sqlite3_file* f, int flags) {
    if (g_fault == DiskFault::IoError) {
        return SQLITE_IOERR_FSYNC;
    }
    return M(f).xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return M(f).xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return M(f).xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return M(f).xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return M(f).xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return M(f).xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return M(f).xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return M(f).xDeviceCharacteristics(Real(f));
}
// The shared-memory methods appear only in the tables for version 2 and up, so they are reached
// only when the real file has them too.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return M(f).xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return M(f).xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    M(f).xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return M(f).xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
    return M(f).xFetch(Real(f), offset, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return M(f).xUnfetch(Real(f), offset, p);
}

// One method table per io-methods version, so we never claim more than the
// wrapped file offers.
const sqlite3_io_methods* MethodsFor(int version) {
    // Static because open files keep a pointer to their table. SQLite looks at iVersion before it
    // uses the later entries, so the null ones in the shorter tables are not called.
    static const sqlite3_io_methods tables[3] = {
        {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
         FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr},
        {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
         FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
         nullptr, nullptr},
        {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
         FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
         Fetch, Unfetch},
    };
    // Versions above 3 are treated as 3, since the wrapper knows no later methods: version 4
    // clamps to 3 and picks index 2.
    return &tables[std::clamp(version, 1, 3) - 1];
}

// The real VFS must be passed to its own methods in place of ours, because they read their own
// fields from that argument.
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<FaultFile*>(file);
    // f + 1 is the first byte after the wrapper. It lies inside SQLite's block because szOsFile
    // asks for sizeof(FaultFile) plus the real VFS's own size.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Cleared first, so that a real xOpen that fails early leaves null here and not leftover
    // memory for the test below.
    f->real->pMethods = nullptr;
    int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, f->real, flags, outFlags);
    // SQLite calls xClose exactly when pMethods is set, also after a failed open.
    f->base.pMethods = f->real->pMethods ? MethodsFor(f->real->pMethods->iVersion) : nullptr;
    return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, n, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int n, char* out) {
    RealVfs(vfs)->xDlError(RealVfs(vfs), n, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
    RealVfs(vfs)->xDlClose(RealVfs(vfs), handle);
}
int Randomness(sqlite3_vfs* vfs, int n, char* out) {
    return RealVfs(vfs)->xRandomness(RealVfs(vfs), n, out);
}
int Sleep(sqlite3_vfs* vfs, int micros) {
    return RealVfs(vfs)->xSleep(RealVfs(vfs), micros);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int n, char* out) {
    return RealVfs(vfs)->xGetLastError(RealVfs(vfs), n, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

}  // namespace

void SetDiskFault(DiskFault fault) {
    // Stays in force until the next call; DiskFault::None ends it.
    g_fault = fault;
}

DiskFault CurrentDiskFault() {
    return g_fault.load();
}

const char* FaultVfsName() {
    // Runs once, on the first call, and concurrent first callers wait for it. A failure is
    // remembered too: later calls return nullptr without trying again.
    static const char* name = [] {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real) {
            return static_cast<const char*>(nullptr);
        }
        // Static because SQLite keeps this pointer after registration and makes no copy.
        static sqlite3_vfs vfs{};
        // Version 3 adds system-call methods that are not forwarded here, so a real version 3 is
        // offered as 2, while a real version 1 stays 1.
        vfs.iVersion = std::min(real->iVersion, 2);
        vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = "siegerun-faults";
        vfs.pAppData = real;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        // A VFS may leave the library-loading methods null. Keeping them null avoids a forwarder
        // that would call through a null pointer.
        vfs.xDlOpen = real->xDlOpen ? DlOpen : nullptr;
        vfs.xDlError = real->xDlError ? DlError : nullptr;
        vfs.xDlSym = real->xDlSym ? DlSym : nullptr;
        vfs.xDlClose = real->xDlClose ? DlClose : nullptr;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        // The field exists only from version 2 on, so an older real VFS has nothing to forward to.
        vfs.xCurrentTimeInt64 = vfs.iVersion >= 2 ? CurrentTimeInt64 : nullptr;
        // The 0 keeps the default VFS as it is: only connections that ask for this name can meet a
        // fault.
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return name;
}

}  // namespace eng
