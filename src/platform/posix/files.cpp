// Files and searches over POSIX, with the Windows behaviours the updater
// relies on: share modes enforced among the process's handles, the
// read-only attribute (the owner's write bit) refusing writes even to root,
// the other attributes kept with the file, folders that cannot be opened as
// files, paths no longer than MAX_PATH allows, names with wildcards
// refused, and 32-bit sizes. Named mutexes share the handle table.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <map>
#include <string>

#include "file_steps.h"
#include "layer.h"

namespace {

// What a handle stands for: an open file, a search, a named mutex or a
// thread.
enum class Kind { File, Search, Mutex, Thread };

struct OpenObject {
  Kind kind = Kind::File;
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  DWORD access = 0;
  DWORD share = 0;
  std::string path;  // as the caller gave it, for the observer; a mutex's name
  std::shared_ptr<layer::ThreadRecord> thread;
};

std::map<uintptr_t, OpenObject> &Objects() {
  static std::map<uintptr_t, OpenObject> objects;
  return objects;
}

// Handles look like Windows' small multiples of four and are never reused
// within a run, so a stale handle is caught instead of hitting another file.
HANDLE NewHandle(const OpenObject &object) {
  static uintptr_t next = 0x100;
  uintptr_t value = next;
  next += 4;
  Objects()[value] = object;
  return reinterpret_cast<HANDLE>(value);
}

OpenObject *Find(HANDLE handle, Kind kind) {
  auto it = Objects().find(reinterpret_cast<uintptr_t>(handle));
  if (it == Objects().end() || it->second.kind != kind) return nullptr;
  return &it->second;
}

// The handle table is shared with a worker thread the program may start.
using Guard = std::lock_guard<std::recursive_mutex>;
struct LayerGuard : Guard {
  LayerGuard() : Guard(layer::StateLock()) {}
};

bool IsReadOnly(const struct stat &st) {
  return (st.st_mode & S_IWUSR) == 0;
}

std::string ParentOf(const std::string &host) {
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

bool IsFolder(const std::string &host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name that does not exist: the file is missing, or already its folder.
DWORD MissingError(const std::string &host) {
  return IsFolder(ParentOf(host)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFromErrno(int error, const std::string &host) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return MissingError(host);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Windows lets a second handle open a file only when each side's sharing
// allows the other's access.
bool SharingAllows(dev_t dev, ino_t ino, DWORD access, DWORD share) {
  for (const auto &entry : Objects()) {
    const OpenObject &other = entry.second;
    if (other.kind != Kind::File || other.dev != dev || other.ino != ino) continue;
    if ((access & GENERIC_READ) && !(other.share & FILE_SHARE_READ)) return false;
    if ((access & GENERIC_WRITE) && !(other.share & FILE_SHARE_WRITE)) return false;
    if ((other.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return false;
    if ((other.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return false;
  }
  return true;
}

// Deleting or renaming needs every open handle to share delete access.
bool OpenWithoutDeleteSharing(dev_t dev, ino_t ino) {
  for (const auto &entry : Objects()) {
    const OpenObject &other = entry.second;
    if (other.kind == Kind::File && other.dev == dev && other.ino == ino &&
        !(other.share & FILE_SHARE_DELETE))
      return true;
  }
  return false;
}

bool IsOpen(dev_t dev, ino_t ino) {
  for (const auto &entry : Objects())
    if (entry.second.kind == Kind::File && entry.second.dev == dev && entry.second.ino == ino) return true;
  return false;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The ANSI calls take at most MAX_PATH - 1 characters; a longer path is
// refused whole, never cut.
bool TooLong(const char *name) {
  return name && strlen(name) >= MAX_PATH;
}

// The error a call that takes one file's name gives for a name that names
// no file, or 0 for one that may. An empty name is a path that is not found;
// a name with a wildcard names no one file ('*' and '?' are never trail
// bytes).
DWORD NameError(const char *name) {
  if (!name || !*name) return ERROR_PATH_NOT_FOUND;
  if (TooLong(name)) return ERROR_FILENAME_EXCED_RANGE;
  if (strpbrk(name, "*?")) return ERROR_INVALID_NAME;
  return 0;
}

// The attributes that POSIX has no bit for (hidden, system, archive,
// normal), kept per file for the life of the process; a file the process
// has not marked has the archive attribute, as a new file on Windows has.
// The read-only attribute is the owner's write bit, so it is seen by every
// process.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::map<std::pair<dev_t, ino_t>, DWORD> &KeptAttributes() {
  static std::map<std::pair<dev_t, ino_t>, DWORD> kept;
  return kept;
}

// A file that is gone, or new, carries no attributes of an earlier file
// whose inode it may reuse.
void ForgetAttributes(const struct stat &st) {
  KeptAttributes().erase({st.st_dev, st.st_ino});
}

DWORD AttributesOf(const struct stat &st) {
  auto kept = KeptAttributes().find({st.st_dev, st.st_ino});
  if (S_ISDIR(st.st_mode))
    return FILE_ATTRIBUTE_DIRECTORY | (kept != KeptAttributes().end() ? kept->second & kKeptAttributes : 0);
  DWORD attributes = kept != KeptAttributes().end() ? kept->second & kKeptAttributes : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

namespace layer {

HANDLE NewThreadHandle(const std::shared_ptr<ThreadRecord> &record) {
  LayerGuard guard;
  OpenObject object;
  object.kind = Kind::Thread;
  object.thread = record;
  return NewHandle(object);
}

std::shared_ptr<ThreadRecord> ThreadOfHandle(HANDLE handle) {
  LayerGuard guard;
  OpenObject *object = Find(handle, Kind::Thread);
  return object ? object->thread : nullptr;
}

int OpenHandleCount() {
  return static_cast<int>(Objects().size());
}

void CloseAllHandles() {
  for (auto &entry : Objects())
    if (entry.second.fd >= 0) close(entry.second.fd);
  Objects().clear();
}

void ForgetAllAttributes() {
  KeptAttributes().clear();
}

}  // namespace layer

extern "C" {

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE) {
  LayerGuard guard;
  if (layer::Enter("CreateFileA", name, {access, share, disposition, flags})) return INVALID_HANDLE_VALUE;
  if (disposition != OPEN_EXISTING) layer::BeforeStep("CreateFileA", name);
  // A handle that may only append writes at the end, whatever its position.
  const bool appendsOnly = (access & FILE_APPEND_DATA) && !(access & GENERIC_WRITE);
  if (access & FILE_APPEND_DATA) access |= GENERIC_WRITE;
  if (DWORD error = NameError(name)) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  std::string host = layer::HostPath(name);

  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  // A new file may not take a name that anything, a folder too, has.
  if (exists && disposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  switch (disposition) {
    case CREATE_NEW:
      if (exists) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
      if (!exists) {
        SetLastError(MissingError(host));
        return INVALID_HANDLE_VALUE;
      }
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  if (exists) {
    if (((access & GENERIC_WRITE) || truncates) && IsReadOnly(st)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    if (!SharingAllows(st.st_dev, st.st_ino, access, share)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
  }

  int mode = (access & GENERIC_READ) && (access & GENERIC_WRITE) ? O_RDWR
             : (access & GENERIC_WRITE)                          ? O_WRONLY
                                                                 : O_RDONLY;
  if (disposition == CREATE_NEW) mode |= O_CREAT | O_EXCL;
  if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) mode |= O_CREAT;
  if (truncates) mode |= O_TRUNC;
  if (appendsOnly) mode |= O_APPEND;
  // O_TRUNC needs write access on POSIX; Windows truncates for any access.
  if (truncates && (mode & O_ACCMODE) == O_RDONLY) mode = (mode & ~O_ACCMODE) | O_RDWR;
  int fd = open(host.c_str(), mode | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno, host));
    return INVALID_HANDLE_VALUE;
  }
  struct stat opened;
  fstat(fd, &opened);
  if (!exists) ForgetAttributes(opened);
  if (!exists || truncates) layer::NoteEmptied(fd);

  OpenObject object;
  object.fd = fd;
  object.dev = opened.st_dev;
  object.ino = opened.st_ino;
  object.access = access;
  object.share = share;
  object.path = name;
  // Windows says so when an "always" disposition found the file there.
  SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                      : ERROR_SUCCESS);
  (void)flags;  // caching hints change nothing here
  return NewHandle(object);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
  LayerGuard guard;
  OpenObject *object = Find(file, Kind::File);
  if (read) *read = 0;
  if (layer::Enter("ReadFile", object ? object->path.c_str() : nullptr, {toRead})) return FALSE;
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_READ)) return Fail(ERROR_ACCESS_DENIED);
  DWORD limit = 0;
  if (layer::Observer *o = layer::CurrentObserver())
    if (o->ReadLimit(object->path, &limit) && limit < toRead) toRead = limit;
  DWORD done = 0;
  char *out = static_cast<char *>(buffer);
  while (done < toRead) {
    ssize_t n = ::read(object->fd, out + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ERROR_READ_FAULT);
    if (n == 0) break;  // end of file: success with what was there
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

namespace {

bool AllZero(const char *bytes, DWORD count) {
  static const char zeros[4096] = {};
  for (DWORD done = 0; done < count;) {
    DWORD part = count - done < sizeof zeros ? count - done : static_cast<DWORD>(sizeof zeros);
    if (memcmp(bytes + done, zeros, part) != 0) return false;
    done += part;
  }
  return true;
}

// Zeros written at the end of a file are left as a hole, as a sparse file
// holds them: they read back the same, and a test's file of many
// gigabytes takes no room on the disk. False when they are to be written.
bool AppendedAsHole(int fd, const char *bytes, DWORD count) {
  struct stat st;
  if (count == 0 || bytes[0] != 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < st.st_size || !AllZero(bytes, count)) return false;
  off_t end = position + static_cast<off_t>(count);
  return ftruncate(fd, end) == 0 && lseek(fd, end, SEEK_SET) == end;
}

}  // namespace

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
  LayerGuard guard;
  OpenObject *object = Find(file, Kind::File);
  if (written) *written = 0;
  if (layer::Enter("WriteFile", object ? object->path.c_str() : nullptr, {toWrite})) return FALSE;
  layer::BeforeStep("WriteFile", object ? object->path.c_str() : nullptr);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  layer::NoteWriting(object->fd);
  DWORD done = 0;
  const char *in = static_cast<const char *>(buffer);
  if (AppendedAsHole(object->fd, in, toWrite)) done = toWrite;
  while (done < toWrite) {
    ssize_t n = ::write(object->fd, in + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      return Fail(n < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  LayerGuard guard;
  OpenObject *object = Find(file, Kind::File);
  if (layer::Enter("GetFileSize", object ? object->path.c_str() : nullptr)) return INVALID_FILE_SIZE;
  struct stat st;
  if (!object || fstat(object->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  LayerGuard guard;
  OpenObject *object = Find(file, Kind::File);
  if (layer::Enter("GetFileSizeEx", object ? object->path.c_str() : nullptr)) return FALSE;
  struct stat st;
  if (!object || fstat(object->fd, &st) != 0) return Fail(ERROR_INVALID_HANDLE);
  if (!size) return Fail(ERROR_INVALID_PARAMETER);
  size->QuadPart = static_cast<LONGLONG>(st.st_size);
  return TRUE;
}

// Moves the file's position; as on Windows, a position before the start is
// refused and one past the end is allowed.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
  LayerGuard guard;
  OpenObject *object = Find(file, Kind::File);
  if (layer::Enter("SetFilePointerEx", object ? object->path.c_str() : nullptr,
                   {static_cast<uint64_t>(distance.QuadPart), method}))
    return FALSE;
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  int whence = method == FILE_BEGIN     ? SEEK_SET
               : method == FILE_CURRENT ? SEEK_CUR
               : method == FILE_END     ? SEEK_END
                                        : -1;
  if (whence < 0) return Fail(ERROR_INVALID_PARAMETER);
  off_t current = lseek(object->fd, 0, SEEK_CUR);
  off_t end = lseek(object->fd, 0, SEEK_END);
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : end;
  if (distance.QuadPart < 0 && -distance.QuadPart > base) {
    lseek(object->fd, current, SEEK_SET);
    return Fail(ERROR_NEGATIVE_SEEK);
  }
  off_t position = lseek(object->fd, base + distance.QuadPart, SEEK_SET);
  if (position < 0) return Fail(ERROR_INVALID_PARAMETER);
  if (newPosition) newPosition->QuadPart = position;
  return TRUE;
}

// Puts what was written on the disk; as on Windows, the handle needs write
// access.
BOOL FlushFileBuffers(HANDLE file) {
  int fd = -1;
  std::string path;
  {
    LayerGuard guard;
    OpenObject *object = Find(file, Kind::File);
    if (layer::Enter("FlushFileBuffers", object ? object->path.c_str() : nullptr)) return FALSE;
    layer::BeforeStep("FlushFileBuffers", object ? object->path.c_str() : nullptr);
    if (!object) return Fail(ERROR_INVALID_HANDLE);
    if (!(object->access & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
    fd = object->fd;
    path = object->path;
  }
  // The disk is waited for without the layer's lock: a program that flushes
  // on a worker thread goes on serving its windows meanwhile.
  if (layer::Observer *o = layer::CurrentObserver()) o->Flushing(path);
  if (fsync(fd) != 0) return Fail(ERROR_WRITE_FAULT);
  layer::NoteFlushed(fd);
  return TRUE;
}

// Ends the file at its position; the handle needs write access.
BOOL SetEndOfFile(HANDLE file) {
  LayerGuard guard;
  OpenObject *object = Find(file, Kind::File);
  if (layer::Enter("SetEndOfFile", object ? object->path.c_str() : nullptr)) return FALSE;
  layer::BeforeStep("SetEndOfFile", object ? object->path.c_str() : nullptr);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!(object->access & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
  off_t position = lseek(object->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(object->fd, position) != 0) return Fail(ERROR_WRITE_FAULT);
  return TRUE;
}

// Closes a file, a mutex or a thread's handle; a mutex's name is gone with
// its last handle, and a thread runs on without its handle.
BOOL CloseHandle(HANDLE handle) {
  LayerGuard guard;
  OpenObject *object = Find(handle, Kind::File);
  if (!object) object = Find(handle, Kind::Mutex);
  if (!object) object = Find(handle, Kind::Thread);
  if (layer::Enter("CloseHandle", object ? object->path.c_str() : nullptr)) return FALSE;
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (object->fd >= 0) close(object->fd);
  Objects().erase(reinterpret_cast<uintptr_t>(handle));
  return TRUE;
}

// A named mutex of the process: a second CreateMutexA of a name that has
// an open handle opens the same mutex and says ERROR_ALREADY_EXISTS, as a
// second process's would. Names are compared exactly, as Windows does.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  LayerGuard guard;
  if (layer::Enter("CreateMutexA", name, {static_cast<uint64_t>(initialOwner)})) return nullptr;
  bool exists = false;
  for (const auto &entry : Objects())
    if (entry.second.kind == Kind::Mutex && name && entry.second.path == name) exists = true;
  OpenObject object;
  object.kind = Kind::Mutex;
  object.path = name ? name : "";
  HANDLE handle = NewHandle(object);
  SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL DeleteFileA(LPCSTR name) {
  LayerGuard guard;
  if (layer::Enter("DeleteFileA", name)) return FALSE;
  layer::BeforeStep("DeleteFileA", name);
  if (DWORD error = NameError(name)) return Fail(error);
  std::string host = layer::HostPath(name);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(MissingError(host));
  if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED);
  if (OpenWithoutDeleteSharing(st.st_dev, st.st_ino)) return Fail(ERROR_SHARING_VIOLATION);
  if (unlink(host.c_str()) != 0) return Fail(ErrorFromErrno(errno, host));
  ForgetAttributes(st);
  return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR replacement, DWORD flags) {
  LayerGuard guard;
  if (layer::Enter("MoveFileExA", replacement, {flags})) return FALSE;
  layer::BeforeStep("MoveFileExA", existing, replacement);
  if (DWORD error = NameError(existing)) return Fail(error);
  if (DWORD error = NameError(replacement)) return Fail(error);
  std::string from = layer::HostPath(existing);
  std::string to = layer::HostPath(replacement);
  struct stat source, target;
  if (stat(from.c_str(), &source) != 0) return Fail(MissingError(from));
  if (OpenWithoutDeleteSharing(source.st_dev, source.st_ino)) return Fail(ERROR_SHARING_VIOLATION);
  // Both names found the same entry (they differ at most in case): as under
  // Wine, the move succeeds and the stored name stays.
  if (from == to) return TRUE;
  bool replaces = stat(to.c_str(), &target) == 0;
  if (replaces) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
    // A read-only target, or one that any handle holds open, is not replaced.
    if (S_ISDIR(target.st_mode) || IsReadOnly(target) || IsOpen(target.st_dev, target.st_ino))
      return Fail(ERROR_ACCESS_DENIED);
  }
  if (rename(from.c_str(), to.c_str()) != 0) return Fail(ErrorFromErrno(errno, to));
  // The moved file keeps its own attributes; the replaced one's are gone.
  if (replaces && (target.st_dev != source.st_dev || target.st_ino != source.st_ino))
    ForgetAttributes(target);
  if (flags & MOVEFILE_WRITE_THROUGH) {
    int folder = open(ParentOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      close(folder);
    }
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  LayerGuard guard;
  if (layer::Enter("GetFileAttributesA", name)) return INVALID_FILE_ATTRIBUTES;
  if (DWORD error = NameError(name)) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string host = layer::HostPath(name);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(MissingError(host));
    return INVALID_FILE_ATTRIBUTES;
  }
  SetLastError(ERROR_SUCCESS);
  return AttributesOf(st);
}

// FILE_ATTRIBUTE_NORMAL, or 0, clears every attribute. A folder keeps no
// read-only attribute here: Windows does not stop writing into one for it.
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
  LayerGuard guard;
  if (layer::Enter("SetFileAttributesA", name, {attributes})) return FALSE;
  layer::BeforeStep("SetFileAttributesA", name);
  if (DWORD error = NameError(name)) return Fail(error);
  std::string host = layer::HostPath(name);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(MissingError(host));
  if (!S_ISDIR(st.st_mode)) {
    mode_t mode = attributes & FILE_ATTRIBUTE_READONLY ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)
                                                       : st.st_mode | S_IWUSR;
    if (chmod(host.c_str(), mode & 07777) != 0) return Fail(ErrorFromErrno(errno, host));
  }
  KeptAttributes()[{st.st_dev, st.st_ino}] = attributes & kKeptAttributes;
  return TRUE;
}

// The volume a path lies on is the mount point the host's file system
// has above it, named with a separator at its end, as "C:\\" is.
BOOL GetVolumePathNameA(LPCSTR path, LPSTR volumePath, DWORD size) {
  LayerGuard guard;
  if (layer::Enter("GetVolumePathNameA", path, {size})) return FALSE;
  if (!path || !*path || !volumePath) return Fail(ERROR_INVALID_PARAMETER);
  std::string host = layer::HostPath(path);
  if (host.empty() || host[0] != '/') {
    char *current = getcwd(nullptr, 0);
    if (!current) return Fail(ERROR_PATH_NOT_FOUND);
    host = std::string(current) + "/" + host;
    free(current);
  }
  // The nearest part of the path that exists, then up while the device
  // stays the same.
  struct stat st;
  while (stat(host.c_str(), &st) != 0 && host != "/") host = ParentOf(host);
  dev_t device = st.st_dev;
  while (host != "/") {
    std::string parent = ParentOf(host);
    struct stat up;
    if (stat(parent.c_str(), &up) != 0 || up.st_dev != device) break;
    host = parent;
  }
  if (host != "/") host += "/";
  if (host.size() + 1 > size) return Fail(ERROR_FILENAME_EXCED_RANGE);
  memcpy(volumePath, host.c_str(), host.size() + 1);
  return TRUE;
}

// Only the file system's name is told: FAT32 for the host's FAT volumes,
// exFAT, and NTFS for the rest, which hold files of any size as NTFS does.
BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize) {
  LayerGuard guard;
  if (layer::Enter("GetVolumeInformationA", root)) return FALSE;
  // No name asks about the current folder's volume; an empty one names none.
  if (root && !*root) return Fail(ERROR_PATH_NOT_FOUND);
  std::string host = root ? layer::HostPath(root) : ".";
  struct statfs fs;
  if (statfs(host.c_str(), &fs) != 0) return Fail(ERROR_PATH_NOT_FOUND);
  std::string name = fs.f_type == 0x4d44 ? "FAT32" : fs.f_type == 0x2011BAB0 ? "exFAT" : "NTFS";
  if (layer::Observer *o = layer::CurrentObserver()) o->FileSystemName(&name);
  if (volumeName && volumeNameSize) volumeName[0] = '\0';
  if (serialNumber) *serialNumber = static_cast<DWORD>(fs.f_fsid.__val[0]);
  if (maximumComponentLength) *maximumComponentLength = 255;
  if (fileSystemFlags) *fileSystemFlags = 0;
  if (fileSystemName) {
    if (name.size() + 1 > fileSystemNameSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
    memcpy(fileSystemName, name.c_str(), name.size() + 1);
  }
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA data) {
  LayerGuard guard;
  if (layer::Enter("FindFirstFileA", name)) return INVALID_HANDLE_VALUE;
  if (!name || !*name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (TooLong(name)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  std::string host = layer::HostPath(name);
  struct stat st;
  // A name that ends in a separator finds nothing, not even a folder.
  bool endsInSeparator = layer::EndsInSeparator(name);
  if (endsInSeparator || stat(host.c_str(), &st) != 0) {
    SetLastError(endsInSeparator ? ERROR_FILE_NOT_FOUND : MissingError(host));
    return INVALID_HANDLE_VALUE;
  }
  if (data) {
    memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(st);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    size_t slash = host.find_last_of('/');
    std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
    strncpy(data->cFileName, base.c_str(), sizeof data->cFileName - 1);
  }
  OpenObject object;
  object.kind = Kind::Search;
  object.path = name;
  return NewHandle(object);
}

BOOL FindClose(HANDLE find) {
  LayerGuard guard;
  OpenObject *object = Find(find, Kind::Search);
  if (layer::Enter("FindClose", object ? object->path.c_str() : nullptr)) return FALSE;
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  Objects().erase(reinterpret_cast<uintptr_t>(find));
  return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree) {
  LayerGuard guard;
  if (layer::Enter("GetDiskFreeSpaceExA", directory)) return FALSE;
  // No name asks about the current folder's volume; an empty one names none.
  if (directory && !*directory) return Fail(ERROR_PATH_NOT_FOUND);
  std::string host = directory ? layer::HostPath(directory) : ".";
  struct statvfs vfs;
  if (statvfs(host.c_str(), &vfs) != 0) return Fail(ERROR_PATH_NOT_FOUND);
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  uint64_t available = static_cast<uint64_t>(vfs.f_bavail) * unit;
  uint64_t figure = 0;
  if (layer::Observer *o = layer::CurrentObserver())
    if (o->FreeSpace(&figure)) available = figure;
  if (freeToCaller) freeToCaller->QuadPart = available;
  if (total) total->QuadPart = static_cast<uint64_t>(vfs.f_blocks) * unit;
  if (totalFree) totalFree->QuadPart = static_cast<uint64_t>(vfs.f_bfree) * unit;
  return TRUE;
}

}  // extern "C"
