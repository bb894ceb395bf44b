// What the programs ask of the operating system: files by descriptor, what a file is and which one, links, the
// terminal, signals and the standard streams; one source for POSIX systems, one for Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/file_identity.h"

namespace folio {

// The standard descriptors.
inline constexpr int kStandardOutputDescriptor = 1;

// What a file that exists is.
enum class FileKind { kRegular, kDirectory, kOther };

// What is known of a file that exists.
struct FileFacts {
  FileKind kind = FileKind::kOther;
  std::optional<FileIdentity> identity;  // nothing where the system gives none (a device on Windows)
  std::uint32_t permissions = 0;         // the rwx bits of owner, group and others, where files have them
};

// The file that path names, every link followed; nothing when there is none
// (a missing file, a dangling link, a loop) or it cannot be looked at.
std::optional<FileFacts> LookAt(const std::string& path);
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

// The file an open descriptor is on; nothing when it cannot be looked at
// (on Windows: a console or a pipe).
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// The size of an open regular file; nothing for anything else (a pipe, a
// device), whose size shows only as it is read.
std::optional<std::uint64_t> RegularFileSize(int fd);

// Whether path is a symbolic link itself. Windows: always false, so that a
// link there is replaced as a name of its own, as rename replaces it.
bool IsLink(const std::string& path);

// The name path leads to: every link met in turn, a directory on the way or
// the name itself, replaced by where it leads, each one first checked under
// the kernel's rule for links in shared directories (fs.protected_symlinks),
// whether or not the kernel applies it: a link in a sticky directory that
// anyone may write to is followed only by its owner, or when the directory's
// owner owns the link too. Otherwise another user's link in /tmp could make
// the output any file this user may write. Nothing when a link may not be
// followed, or when links go on past the kernel's limit (a loop). The name
// checked is the name given back, so a link put in place of a checked name
// afterwards is replaced itself rather than followed. Windows has no sticky
// shared folders and no such rule, and a link there is not followed at all
// (IsLink): the name is given back as it is.
std::optional<std::string> FollowedName(const std::string& path);

// The directory part of path, for a file beside it: "." for a bare name, the
// root for a name in it. On Windows both / and \ end a folder, and a drive
// letter alone ("C:name") stands for that drive's current folder.
std::string DirectoryOf(const std::string& path);

// Opens an existing file that is no regular file (a terminal, a device) for
// writing; -1 when it cannot be.
int OpenForWriting(const std::string& path);

// Creates a new file from pattern, whose last six characters (XXXXXX) are
// replaced by a name no file has, and opens it for reading and writing; -1
// when the directory refuses it.
int CreateUniqueFile(char* pattern);

// Gives the open file the permission bits of the file it replaces, or
// without one, the mode of a file newly created with 0666 under the umask.
// Windows: nothing; the new file has its folder's access rights like any
// new file, and Windows refuses to rename onto a read-only file (wine run
// as root does not), so there is no mode to carry over.
void SetPermissions(int fd, std::optional<std::uint32_t> replaced);

// A copy of an open descriptor that programs started later do not inherit;
// -1 when it cannot be made.
int DuplicateDescriptor(int fd);

// Writes some of size bytes, where the file stands or at offset (which then
// does not move), and gives how many were written; -1 on an error. An
// interrupted call is made again.
std::int64_t WriteSome(int fd, const char* data, std::size_t size);
std::int64_t WriteSomeAt(int fd, const char* data, std::size_t size, std::uint64_t offset);
// Reads some of size bytes at offset; 0 at the end of the file, -1 on an error.
std::int64_t ReadSomeAt(int fd, char* data, std::size_t size, std::uint64_t offset);

// Empties the file and puts its position at its start.
bool Truncate(int fd);
// Waits until everything written to the file has reached the disk.
bool FlushToDisk(int fd);
bool CloseFile(int fd);

// Renames from onto to, replacing a file there in one step, written through
// to the disk where the system offers it.
bool RenameOnto(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

bool IsTerminal(int fd);

// The path of the running program's file, its links followed: where the
// system tells it (Linux, by /proc/self/exe), else found from the name it
// was started by (argv[0]) as a shell found it: that path when it holds a
// slash, else the first executable file of that name in a folder of PATH.
// Nothing when none of these finds it (and always on Windows).
std::optional<std::string> OwnProgramPath(const std::string& startedAs);

// The file a shell runs for name, its links followed: name itself when it
// holds a slash, else the first executable file of that name in the folders
// of pathVariable (colon-separated; an empty entry is the current folder).
std::optional<std::string> FindProgram(const std::string& name, std::string_view pathVariable);

// Runs the program at path in place of this process, with args (its name
// first) and the same environment; returns only when it cannot be run, with
// the system's reason (an errno value).
int RunInstead(const std::string& path, const std::vector<std::string>& args);

// Sets the umask to 022, so that new files are made 0644 and folders 0755,
// where the process starts with every permission masked off (emscripten's
// file system does); nothing on Windows.
void UseTheUsualUmask();

// Turns the echo of a terminal on standard input off, noted so that an
// interrupt turns it on again; false (and nothing done) where standard input
// is no terminal.
bool EchoOff();
// Turns it on again after EchoOff.
void EchoOn();

// A reader that leaves a pipe on standard output early makes a write error,
// not the end of the run.
void IgnoreBrokenPipe();

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe on standard output or a
// file-size limit is a failed write rather than the end of the run. On any
// other signal whose default action ends the process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals and the
// rest), removes the noted temporary file, restores the terminal's echo and
// then dies of the same signal, so the caller sees how the run ended. A
// signal that was ignored when the program started stays ignored, and one
// that something before main already handles (a sanitizer) is left to it.
// Windows has none of these signals: there the console's control events do
// the same (Ctrl+C, Ctrl+Break, the console window closed, the user logging
// off, the system shutting down), and a write to a closed pipe fails anyway.
void InstallInterruptCleanup();

// A standard descriptor (0, 1 or 2) that is closed at start is held by
// the null device opened the other way round, so every read or write on it
// still fails as on a closed descriptor, while no file the program opens can
// take its number (and have messages written into it). Where streams have a
// text mode (Windows), the standard streams are made binary, so that what
// goes to standard output has the bytes a file gets.
void HoldStandardDescriptors();

// The one temporary file an interrupt removes: noting another replaces it;
// forgetting a path that is not the noted one does nothing. A path too long
// for the handler's buffer is not noted.
void NoteTemporaryFile(const char* path);
void ForgetTemporaryFile(const char* path);

// Holds back the signals above for its lifetime, so that creating a
// temporary file and noting it (or renaming or removing it and forgetting
// it) is one step for the handler.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  alignas(8) unsigned char previous_[128];  // the signal mask to give back, where there is one
};

}  // namespace folio
