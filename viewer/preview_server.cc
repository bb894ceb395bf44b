// folioview --serve: the preview of a source on the loopback address, redrawn in every open page at each save.
#include "viewer/preview_server.h"

#include <httplib.h>
#if !defined(_WIN32)
#include <sys/socket.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "container/read_file.h"
#include "folio/record_reader.h"
#include "folio/version.h"
#include "viewer/file_watch.h"
#include "viewer/folioview.h"
#include "viewer/html_page.h"
#include "viewer/source_preview.h"
#include "viewer/stop_signals.h"

namespace folio {

namespace {

// Every open page holds one connection for its updates, and its fetches
// take another for a moment: room for some sixty pages at once.
constexpr int kWorkers = 64;
// How long an idle connection is kept, and the most an update stream waits
// before it writes a comment to learn whether its page is still there.
constexpr time_t kKeepAliveSeconds = 1;
constexpr std::chrono::seconds kStreamPulse{5};
// Into how many pieces the screens and the details of a page are cut, each
// written on a thread of its own.
constexpr std::size_t kPageCuts = 4;
// How often the watch lets the compiling thread look whether to stop.
constexpr std::chrono::milliseconds kWatchStep{200};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Work done on a thread of its own beside the caller's. Join gives back what
// the work threw (memory that ran out, for one), so that the run ends as it
// would have had the work been done in line; where no thread can be had, it
// is done in line. The thread is joined before anything it uses goes.
class Beside {
 public:
  explicit Beside(std::function<void()> work) : work_(std::move(work)) {
    try {
      thread_ = std::jthread([this] { Run(); });
    } catch (const std::system_error&) {
      Run();
    }
  }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  ~Beside() {
    if (thread_.joinable()) thread_.join();
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void Run() {
    try {
      work_();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  std::function<void()> work_;
  std::exception_ptr failure_;
  std::jthread thread_;
};

// One state of the page: the whole of it, its parts, and the list of them
// with a hash of each, which a page compares with its own to fetch only the
// parts that changed.
struct Snapshot {
  std::uint64_t version = 0;
  std::string page;
  std::vector<PagePart> parts;
  std::string manifest;  // the version's line, then "NAME HASH" for each part in page order
};

// What every open page shares: the newest state. Its number starts at 1 with
// the first drawing and grows with each change.
struct Published {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t version = 0;
  std::shared_ptr<const Snapshot> snapshot;
  bool stopping = false;
};

// The manifest's line of a part: its name and a hash of its bytes.
std::string ManifestLine(const PagePart& part, std::string_view bytes) {
  const std::size_t hash = std::hash<std::string_view>{}(bytes.substr(part.begin, part.end - part.begin));
  return part.name + " " + std::to_string(hash) + "\n";
}

std::shared_ptr<const Snapshot> Newest(Published& published) {
  std::lock_guard lock(published.mutex);
  return published.snapshot;
}

// Hands out bytes of a string that the snapshot keeps alive.
void Serve(httplib::Response& response, std::shared_ptr<const Snapshot> snapshot, std::string_view bytes,
           const char* type) {
  response.set_content_provider(
      bytes.size(), type,
      [snapshot = std::move(snapshot), bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset >= bytes.size()) return false;
        return sink.write(bytes.data() + offset, std::min(length, bytes.size() - offset));
      });
}

// The page for the newest build, over the last good drawing when the newest failed.
Snapshot SnapshotOf(const PreviewBuild& build, const PreviewBuild::Drawing* drawing, const std::string& title,
                    const PageOptions& base, std::uint64_t version) {
  Snapshot snapshot;
  snapshot.version = version;
  PageOptions options = base;
  options.liveVersion = version;
  // The compiler's messages stand over the drawing when it is not the
  // newest; a drawing that is has its warnings among the page's problems.
  if (!build.failure.empty()) options.messages = build.messages;
  options.failure = build.failure;
  const FolioView empty;
  const FolioView& view = drawing ? drawing->view : empty;
  // Each piece of the page on a thread of its own, then one after the other.
  struct Piece {
    std::string bytes;
    std::vector<PagePart> parts;
    std::string manifest;  // its parts' lines
  };
  const std::vector<PagePiece> cut = PiecesOf(view, kPageCuts);
  std::vector<Piece> pieces(cut.size());
  auto write = [&](std::size_t k) {
    Piece& piece = pieces[k];
    PageOptions own = options;
    own.parts = &piece.parts;
    piece.bytes = RenderPagePiece(view, title, own, cut[k]);
    for (const PagePart& part : piece.parts) piece.manifest += ManifestLine(part, piece.bytes);
  };
  std::vector<std::unique_ptr<Beside>> writers;
  for (std::size_t k = 1; k < pieces.size(); ++k)
    writers.push_back(std::make_unique<Beside>([&write, k] { write(k); }));
  write(0);
  for (const std::unique_ptr<Beside>& writer : writers) writer->Join();
  std::size_t size = 0;
  for (const Piece& piece : pieces) size += piece.bytes.size();
  snapshot.page.reserve(size);
  snapshot.manifest = std::to_string(version) + "\n";
  for (Piece& piece : pieces) {
    snapshot.manifest += piece.manifest;
    for (PagePart& part : piece.parts) {
      part.begin += snapshot.page.size();
      part.end += snapshot.page.size();
      snapshot.parts.push_back(std::move(part));
    }
    snapshot.page += piece.bytes;
    std::string().swap(piece.bytes);
  }
  return snapshot;
}

// Sets up the server before it binds its port: its threads, timeouts and socket options.
void Prepare(httplib::Server& server) {
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  server.set_read_timeout(kKeepAliveSeconds, 0);
  // A small answer goes out at once, not after the browser's delayed acknowledgement of the one before.
  server.set_tcp_nodelay(true);
#if !defined(_WIN32)
  // The library's own socket options let a second server share the port; this one must have it alone.
  server.set_socket_options([](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
#endif
}

// What the server answers: the page at /, its updates at /events, a 403 to
// any request that does not name this server, and a 404 to every other path.
void Route(httplib::Server& server, Published& published, int port) {
  server.set_pre_routing_handler([port](const httplib::Request& request, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (IsOwnHost(request.get_header_value("Host"), port)) return httplib::Server::HandlerResponse::Unhandled;
    response.status = 403;
    response.set_content("Forbidden: this server answers only to 127.0.0.1, localhost and [::1].\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Get("/", [&published](const httplib::Request&, httplib::Response& response) {
    std::shared_ptr<const Snapshot> snapshot = Newest(published);
    const std::string_view page = snapshot->page;
    Serve(response, std::move(snapshot), page, "text/html; charset=utf-8");
  });
  server.Get("/manifest", [&published](const httplib::Request&, httplib::Response& response) {
    std::shared_ptr<const Snapshot> snapshot = Newest(published);
    const std::string_view manifest = snapshot->manifest;
    Serve(response, std::move(snapshot), manifest, "text/plain; charset=utf-8");
  });
  // One part of a state: 409 when the state is no longer the newest, so that
  // a page never puts together parts of two states.
  server.Get("/part", [&published](const httplib::Request& request, httplib::Response& response) {
    std::shared_ptr<const Snapshot> snapshot = Newest(published);
    if (request.get_param_value("v") != std::to_string(snapshot->version)) {
      response.status = 409;
      return;
    }
    const std::string name = request.get_param_value("name");
    for (const PagePart& part : snapshot->parts) {
      if (part.name != name) continue;
      const std::string_view bytes = std::string_view(snapshot->page).substr(part.begin, part.end - part.begin);
      Serve(response, std::move(snapshot), bytes, "text/html; charset=utf-8");
      return;
    }
    response.status = 404;
  });
  // The update stream: an event with the page's number at the start and at each change.
  server.Get("/events", [&published](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/event-stream", [&published, sent = std::uint64_t{0}](
                                                                   std::size_t, httplib::DataSink& sink) mutable {
      std::unique_lock lock(published.mutex);
      published.changed.wait_for(lock, kStreamPulse, [&] { return published.stopping || published.version != sent; });
      if (published.stopping) {
        lock.unlock();
        sink.done();
        return true;
      }
      std::string event = ":\n\n";  // a comment: the page is asked nothing, the connection is tried
      if (published.version != sent) {
        sent = published.version;
        event = "data: " + std::to_string(sent) + "\n\n";
      }
      lock.unlock();
      return sink.write(event.data(), event.size());
    });
  });
}

// Builds the preview of the input as it is now and publishes its page.
struct Rebuilder {
  const ServeSettings& settings;
  PageOptions pageOptions;
  Published& published;
  Console& say;
  std::unique_ptr<PreviewBuild::Drawing> lastGood{};
  bool lastFromSource = false;

  void Rebuild() { Publish(BuildPreview(settings.input)); }

  void Publish(PreviewBuild build) {
    const std::string title = BaseName(settings.input);
    if (build.drawing) {
      lastGood = std::move(build.drawing);
      lastFromSource = build.fromSource;
    }
    std::uint64_t version = 0;
    {
      std::lock_guard lock(published.mutex);
      version = published.version + 1;
    }
    PageOptions options = pageOptions;
    if (!lastFromSource) options.sourceFile.clear();  // a database has no source to open
    auto snapshot = std::make_shared<const Snapshot>(SnapshotOf(build, lastGood.get(), title, options, version));
    {
      std::lock_guard lock(published.mutex);
      published.snapshot = std::move(snapshot);
      published.version = version;
    }
    published.changed.notify_all();
    if (settings.quiet) return;
    std::string said;
    for (const std::string& message : build.messages) said += message;
    if (!build.failure.empty()) {
      said.append(build.failure).push_back('\n');
    } else {
      said += "Drew " + title + ": " + std::to_string(lastGood->view.pages.size()) + " pages, " +
              std::to_string(lastGood->view.problems.size()) + " problems\n";
    }
    say.Write(said);
    (void)std::fflush(stdout);  // the line is for whoever watches now, not when a buffer fills
  }

  // Rebuilds at each change until the server stops; a change during a build is built next.
  void Follow(FileWatch& watch) {
    for (;;) {
      {
        std::lock_guard lock(published.mutex);
        if (published.stopping) return;
      }
      if (watch.Wait(kWatchStep)) Rebuild();
    }
  }
};

}  // namespace

bool IsOwnHost(std::string_view host, int port) {
  const std::string wanted = ":" + std::to_string(port);
  const std::string name = Lower(host);
  for (std::string_view own : {"127.0.0.1", "localhost", "[::1]"}) {
    if (name == std::string(own) + wanted) return true;
  }
  return false;
}

PreviewBuild BuildPreview(const std::string& input) {
  PreviewBuild build;
  InputFile file = ReadInputFile(input);
  if (file.outcome != ReadOutcome::kRead) {
    build.failure = CannotReadMessage(input);
    if (file.outcome == ReadOutcome::kTooLarge)
      build.failure += ": it is larger than " + std::string(kMaxInputSizeText);
    build.unreadable = true;
    return build;
  }
  Bytes database;
  SourcePreview source;
  if (IsFolioDatabase(file.bytes)) {
    database = std::move(file.bytes);
  } else if (!IsSourceText(file.bytes)) {
    build.failure = NotAFolioMessage(input);
    build.unreadable = true;
    return build;
  } else {
    // Compiled as the static preview compiles it: its objects named by their
    // IDs and placed at their lines, nothing printed.
    build.fromSource = true;
    StringConsole printed;
    // The editor's line numbers are counted beside the compile, which does not need them.
    std::vector<std::size_t> fileLines;
    Beside counting([&] { fileLines = CountSourceLines(AsText(file.bytes)); });
    source = CompileForPreview(AsText(file.bytes), input, true, true, printed, [&] {
      counting.Join();
      return std::move(fileLines);
    });
    std::size_t errors = 0;
    for (const Problem& problem : source.compilerProblems) {
      build.messages.push_back(GnuProblemLine(problem, input));
      if (problem.error) ++errors;
    }
    if (errors > 0) {
      build.failure = "Error: " + input + " does not compile (" + std::to_string(errors) +
                      (errors == 1 ? " error" : " errors") + "); the pages show the last drawing that did.";
      return build;
    }
    database = std::move(source.database);
  }
  // The checks read the database beside the view being built.
  std::vector<Problem> checked;
  std::optional<Beside> checking;
  if (build.fromSource) checking.emplace([&] { checked = CheckProblems(database, source.origins); });
  // The view keeps the texts where they lie in the database's bytes; moved
  // into the drawing, the bytes stay where they are. No password is asked for.
  std::vector<std::string> notes;
  std::optional<FolioView> view = ViewOfDatabase(database, source.origins.names, [&](const ObjectRecord&) {
    if (build.fromSource) notes.push_back(std::string(kLockNote));
    return true;
  });
  view->notes = std::move(notes);
  AddOrigins(*view, source.origins);
  if (checking) checking->Join();
  if (build.fromSource) AddProblems(*view, std::move(source.compilerProblems), std::move(checked));
  build.drawing = std::make_unique<PreviewBuild::Drawing>(PreviewBuild::Drawing{std::move(database), std::move(*view)});
  return build;
}

int ServePreview(const ServeSettings& settings, Console& console, Console& errors) {
  StopSignals signals;  // before any thread starts, so that every one holds them back
  // An input that is not there at the start is a mistyped name rather than a file being saved.
  FileWatch watch({settings.input});  // before the first build: a save during it is built next
  PreviewBuild first = BuildPreview(settings.input);
  if (first.unreadable) {
    console.Write(first.failure + "\n");
    return 1;
  }
  httplib::Server server;
  Prepare(server);
  const int firstPort = settings.port.value_or(kDefaultPreviewPort);
  const int lastPort = settings.port ? firstPort : firstPort + kPreviewPortsTried - 1;
  int port = 0;
  for (int tried = firstPort; tried <= lastPort && port == 0; ++tried) {
    if (server.bind_to_port("127.0.0.1", tried)) port = tried;
  }
  if (port == 0) {
    errors.Write(settings.port ? "folioview: port " + std::to_string(firstPort) + " is in use\n"
                               : "folioview: ports " + std::to_string(firstPort) + " to " + std::to_string(lastPort) +
                                     " are in use\n");
    return 1;
  }
  // The same port on the IPv6 loopback address too, where the system has one and the port is free
  // there, for a browser that tries localhost by ::1 first.
  httplib::Server server6;
  Prepare(server6);
  const bool onIpv6 = server6.bind_to_port("::1", port);
  Published published;
  Route(server, published, port);
  Route(server6, published, port);

  PageOptions pageOptions;
  pageOptions.editorUrl = settings.editorUrl;
  std::error_code failed;
  if (!settings.editorUrl.empty()) {
    pageOptions.sourceFile = std::filesystem::absolute(settings.input, failed).lexically_normal().string();
  }
  Rebuilder rebuilder{settings, pageOptions, published, console};
  rebuilder.Publish(std::move(first));
  console.Write("Serving " + BaseName(settings.input) + " at http://127.0.0.1:" + std::to_string(port) +
                "/ (interrupt to stop)\n");
  (void)std::fflush(stdout);

  const int listeners = onIpv6 ? 2 : 1;
  std::atomic<int> listening = listeners;
  std::thread serving([&] {
    server.listen_after_bind();
    --listening;
  });
  std::thread serving6([&] {
    if (!onIpv6) return;
    server6.listen_after_bind();
    --listening;
  });
  std::thread compiling([&] { rebuilder.Follow(watch); });
  const int number = signals.Wait([&] { return listening < listeners; });
  {
    std::lock_guard lock(published.mutex);
    published.stopping = true;
  }
  published.changed.notify_all();
  // A stop that comes before a server has begun to listen is lost: asked again until both end.
  while (listening > 0) {
    server.stop();
    server6.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  serving.join();
  serving6.join();
  compiling.join();
  if (number > 0) signals.DieOf(number);
  errors.Write("folioview: the server stopped on port " + std::to_string(port) + "\n");
  return 1;
}

}  // namespace folio
