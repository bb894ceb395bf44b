// The platform layer on Windows: the C runtime's descriptors, file identities, the console's modes, console control
// events.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "container/platform.h"

namespace folio {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A file's volume and its index on the volume, which NTFS keeps for the
// file's life and shares between its hard links; nothing for a handle on
// something else (a console, a pipe).
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
}

// What the control handler acts on. The handler runs on a thread of its own,
// so it takes the lock that InterruptsHeld holds.
struct InterruptState {
  std::recursive_mutex lock;
  char temporary[4097];
  bool hasTemporary = false;
  DWORD consoleMode = 0;
  bool hasConsoleMode = false;
};

InterruptState& State() {
  static InterruptState state;  // the handler's state: the program's one mutable global
  return state;
}

// Every console event whose default handling ends the process: Ctrl+C,
// Ctrl+Break, the console window closed, the user logging off and the system
// shutting down. The temporary file is removed and the echo given back, and
// the event's default handling then ends the process.
BOOL WINAPI OnControlEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT &&
      event != CTRL_SHUTDOWN_EVENT) {
    return FALSE;
  }
  InterruptState& state = State();
  std::lock_guard<std::recursive_mutex> held(state.lock);
  if (state.hasTemporary) DeleteFileA(state.temporary);
  if (state.hasConsoleMode) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), state.consoleMode);
  state.hasTemporary = false;
  state.hasConsoleMode = false;
  return FALSE;
}

}  // namespace

std::optional<FileFacts> LookAt(const std::string& path) {
  struct _stat64 st;
  if (_stat64(path.c_str(), &st) != 0) return std::nullopt;
  FileFacts facts;
  const int type = st.st_mode & _S_IFMT;
  facts.kind = type == _S_IFREG ? FileKind::kRegular : type == _S_IFDIR ? FileKind::kDirectory : FileKind::kOther;
  facts.identity = IdentityOfPath(path);
  facts.permissions = static_cast<std::uint32_t>(st.st_mode & 0777);
  return facts;
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  // Only the attributes are read; a folder opens only with backup semantics.
  HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = IdentityOfHandle(file);
  CloseHandle(file);
  return identity;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  if (handle == -1 || handle == -2) return std::nullopt;
  return IdentityOfHandle(reinterpret_cast<HANDLE>(handle));
}

std::optional<std::uint64_t> RegularFileSize(int fd) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool IsLink(const std::string& /*path*/) { return false; }

std::optional<std::string> FollowedName(const std::string& path) { return path; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t start = HasDriveLetter(path) ? 2 : 0;
  std::size_t slash = std::string::npos;
  for (std::size_t i = path.size(); i > start; --i) {
    if (IsSeparator(path[i - 1])) {
      slash = i - 1;
      break;
    }
  }
  if (slash == std::string::npos) return path.substr(0, start) + ".";  // "C:name" lies in C:'s current folder
  if (slash == start) return path.substr(0, start + 1);                // the root, of a drive or the current one
  return path.substr(0, slash);
}

int OpenForWriting(const std::string& path) { return _open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT); }

int CreateUniqueFile(char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6) return -1;
  char* letters = pattern + length - 6;
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // A name drawn from the process, the time and a counter; a name that is
  // taken is drawn again.
  std::uint64_t seed = (std::uint64_t{GetCurrentProcessId()} << 32) ^ GetTickCount64();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    std::uint64_t bits = seed >> 16;
    for (int i = 0; i < 6; ++i) {
      letters[i] = kAlphabet[bits % 36];
      bits /= 36;
    }
    const int fd = _open(pattern, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SetPermissions(int /*fd*/, std::optional<std::uint32_t> /*replaced*/) {}

int DuplicateDescriptor(int fd) {
  const int copy = _dup(fd);
  if (copy >= 0) (void)_setmode(copy, _O_BINARY);
  return copy;
}

std::int64_t WriteSome(int fd, const char* data, std::size_t size) {
  const unsigned piece = size > (1u << 30) ? 1u << 30 : static_cast<unsigned>(size);
  return _write(fd, data, piece);
}

std::int64_t WriteSomeAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
  // The file's position is kept, as a positioned write leaves it.
  const std::int64_t position = _lseeki64(fd, 0, SEEK_CUR);
  if (position < 0 || _lseeki64(fd, static_cast<std::int64_t>(offset), SEEK_SET) < 0) return -1;
  const std::int64_t n = WriteSome(fd, data, size);
  if (_lseeki64(fd, position, SEEK_SET) < 0) return -1;
  return n;
}

std::int64_t ReadSomeAt(int fd, char* data, std::size_t size, std::uint64_t offset) {
  const std::int64_t position = _lseeki64(fd, 0, SEEK_CUR);
  if (position < 0 || _lseeki64(fd, static_cast<std::int64_t>(offset), SEEK_SET) < 0) return -1;
  const unsigned piece = size > (1u << 30) ? 1u << 30 : static_cast<unsigned>(size);
  const std::int64_t n = _read(fd, data, piece);
  if (_lseeki64(fd, position, SEEK_SET) < 0) return -1;
  return n;
}

bool Truncate(int fd) { return _chsize_s(fd, 0) == 0 && _lseeki64(fd, 0, SEEK_SET) == 0; }

bool FlushToDisk(int fd) { return _commit(fd) == 0; }

bool CloseFile(int fd) { return _close(fd) == 0; }

bool RenameOnto(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

bool IsTerminal(int fd) { return _isatty(fd) != 0; }

// No program is run in place of this one here: nothing calls for it on Windows.
std::optional<std::string> OwnProgramPath(const std::string&) { return std::nullopt; }
std::optional<std::string> FindProgram(const std::string&, std::string_view) { return std::nullopt; }
int RunInstead(const std::string&, const std::vector<std::string>&) { return ENOSYS; }

void UseTheUsualUmask() {}

bool EchoOff() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return false;
  {
    InterruptsHeld held;
    State().consoleMode = mode;
    State().hasConsoleMode = true;
  }
  SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  return true;
}

void EchoOn() {
  InterruptsHeld held;
  if (!State().hasConsoleMode) return;
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), State().consoleMode);
  State().hasConsoleMode = false;
}

void IgnoreBrokenPipe() {}  // a write to a closed pipe fails there anyway

void InstallInterruptCleanup() { SetConsoleCtrlHandler(OnControlEvent, TRUE); }

void HoldStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1 || handle == -2) {  // closed, or no console to stand for
      const int held = _open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
      if (held >= 0 && held != fd) {
        _dup2(held, fd);
        _close(held);
      }
    }
    (void)_setmode(fd, _O_BINARY);
  }
}

void NoteTemporaryFile(const char* path) {
  InterruptsHeld held;
  InterruptState& state = State();
  state.hasTemporary = false;
  const std::size_t length = std::strlen(path);
  if (length >= sizeof state.temporary) return;
  std::memcpy(state.temporary, path, length + 1);
  state.hasTemporary = true;
}

void ForgetTemporaryFile(const char* path) {
  InterruptsHeld held;
  InterruptState& state = State();
  if (state.hasTemporary && std::strcmp(state.temporary, path) == 0) state.hasTemporary = false;
}

InterruptsHeld::InterruptsHeld() : previous_() { State().lock.lock(); }

InterruptsHeld::~InterruptsHeld() { State().lock.unlock(); }

}  // namespace folio
