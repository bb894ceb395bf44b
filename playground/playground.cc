// The browser playground's entry points: a folio source compiled, and a database listed and previewed, in memory.
#include "playground/playground.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "compiler/compile_folio.h"
#include "compiler/diagnostics.h"
#include "compiler/startup.h"
#include "container/platform.h"
#include "container/read_file.h"
#include "folio/case_fold.h"
#include "folio/console.h"
#include "folio/record_reader.h"
#include "folio/vocabulary.h"
#include "lister/startup.h"
#include "viewer/folioview.h"
#include "viewer/html_page.h"
#include "viewer/view_model.h"

namespace folio {

namespace {

// The name messages give the source; the page shows only their lines.
constexpr std::string_view kSourceName = "source";
// The names an opened database and what is made of it take in the working folder.
constexpr std::string_view kListingName = "listing.txt";
constexpr std::string_view kPreviewName = "preview.html";
// The prompts of one run never outnumber these answers.
constexpr int kPasswordAnswers = 16;
constexpr std::string_view kDefaultFileName = "folio.pdb";

// Prints nothing anywhere: the progress lines of a quiet compilation.
class Discard : public Console {
 public:
  void Write(std::string_view /*text*/) override {}
  bool ReadLine(std::string& answer) override {
    answer.clear();
    return false;
  }
};

ByteSpan AsBytes(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

std::string InFolder(std::string_view name) {
  std::string path(kPlaygroundFolder);
  return path.append("/").append(name);
}

// The name the download takes: OUTFILE's last path part with foliobuild's
// ".pdb" ending, or a plain name.
std::string DownloadName(const std::string& outputPath) {
  std::string name = outputPath.substr(outputPath.find_last_of("/\\") + 1);
  if (name.empty()) return std::string(kDefaultFileName);
  constexpr std::string_view kEnding = ".pdb";
  if (name.size() < kEnding.size() ||
      !KeywordEquals(std::string_view(name).substr(name.size() - kEnding.size()), kEnding)) {
    name.append(kEnding);
  }
  return name;
}

// The compiler's messages as they come, for the page's list.
class GatheredDiagnostics : public DiagnosticSink {
 public:
  void Report(Diagnostic diagnostic) override { gathered.push_back(std::move(diagnostic)); }
  std::vector<Diagnostic> gathered;
};

// Compiles the source and gives its messages as the page shows them: one a
// line, "LINE\tSEVERITY\tTEXT" (LINE 0 for a message without one), each once
// and in source order as the GNU form gives them.
Database CompileWithMessages(std::string_view source, const CompileSettings& settings, std::string& messages) {
  Discard rest;
  GatheredDiagnostics diagnostics;
  RunOptions options;
  options.quietMode = true;
  Database database = CompileSource(source, settings, options, rest, diagnostics).database;
  for (const Diagnostic& d : InSourceOrder(diagnostics.gathered)) {
    // A message's text ends at a line feed (a file name can hold one), as the GNU form ends it.
    const std::string_view text = std::string_view(d.text).substr(0, d.text.find('\n'));
    messages.append(std::to_string(d.line != 0 ? d.fileLine : 0)).append("\t");
    messages.append(d.severity == Severity::kError ? "error" : "warning").append("\t");
    messages.append(text).append("\n");
  }
  return database;
}

// The preview of a database the author compiled: the author holds its
// source, so a document password is not asked for.
std::string PreviewOf(ByteSpan database, std::string_view title) {
  const std::optional<FolioView> view = ViewOfDatabase(database, {}, [](const ObjectRecord&) { return true; });
  std::string page;
  RenderHtml(*view, title, [&page](std::string_view chunk) { page += chunk; });
  return page;
}

// A name that stays inside the working folder and ends in ".pdb", so that
// folioread, which puts ".PDB" on a name without it, finds the file.
std::string LocalDatabaseName(std::string_view fileName) {
  std::string name;
  for (const char c : fileName.substr(fileName.find_last_of("/\\") + 1)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == ' ';
    name.push_back(plain ? c : '_');
  }
  constexpr std::string_view kEnding = ".pdb";
  if (name.size() >= kEnding.size() &&
      KeywordEquals(std::string_view(name).substr(name.size() - kEnding.size()), kEnding)) {
    name.resize(name.size() - kEnding.size());
  }
  if (name.empty() || name.front() == '.') name.insert(0, "database");
  return name.append(kEnding);
}

std::string Answers(std::string_view password) {
  std::string answers;
  for (int i = 0; i < kPasswordAnswers; ++i) answers.append(password).append("\n");
  return answers;
}

std::string ReadBack(const std::string& path) {
  const std::optional<Bytes> bytes = ReadWholeFile(path);
  return bytes ? std::string(AsText(*bytes)) : std::string();
}

}  // namespace

bool StartPlayground() {
  // The module's file system starts with every permission masked off.
  UseTheUsualUmask();
  const std::filesystem::path folder(kPlaygroundFolder);
  std::error_code error;
  std::filesystem::create_directory(folder, error);  // one that is there already is no error
  if (error) return false;
  std::filesystem::current_path(folder, error);
  return !error;
}

bool PutPlaygroundFile(std::string_view name, std::string_view bytes) {
  if (name.empty() || name.find('/') != std::string_view::npos) return false;
  std::ofstream out(InFolder(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

PlaygroundResult CompileInPlayground(std::string_view source, std::string_view defaultName) {
  PlaygroundResult result;
  CompileSettings settings;
  ScanDirectives(source, settings);  // as foliobuild reads them
  const std::string outputPath = settings.outputPath;
  settings.sourcePath = kSourceName;
  if (settings.databaseName.empty()) settings.databaseName = std::string(defaultName);
  if (settings.databaseName.size() > kMaxDatabaseName) settings.databaseName.resize(kMaxDatabaseName);
  const Database database = CompileWithMessages(source, settings, result.parts[kPartMessages]);
  const Bytes image = database.Image();
  result.parts[kPartDatabase].assign(AsText(image));
  result.parts[kPartPreview] = PreviewOf(image, settings.databaseName);
  result.parts[kPartFileName] = DownloadName(outputPath);
  return result;
}

PlaygroundResult OpenInPlayground(std::string_view database, std::string_view fileName, std::string_view password) {
  PlaygroundResult result;
  const std::string name = LocalDatabaseName(fileName);
  if (!PutPlaygroundFile(name, database)) {
    result.status = kNotOpened;
    return result;
  }
  // As folioread and folioview would be run on the file, quietly, with the
  // password typed at their prompts.
  StringConsole lister(Answers(password));
  const int listed = RunFolioread({"folioread", name, std::string(kListingName), "-q"}, lister, lister);
  if (listed == 0) {
    StringConsole viewer(Answers(password));
    const int viewed = RunFolioview({"folioview", name, std::string(kPreviewName), "-q"}, viewer);
    if (viewed == 0) result.parts[kPartPreview] = ReadBack(InFolder(kPreviewName));
    result.parts[kPartListing] = ReadBack(InFolder(kListingName));
  } else {
    constexpr int kListerRefused = 255;
    result.status = listed == kListerRefused ? kPasswordRefused : kNotOpened;
    result.parts[kPartMessages] = "0\terror\t" + lister.Output();
  }
  // The next call starts from an empty folder again; a file left over would do no harm.
  for (const std::string& path : {InFolder(name), InFolder(kListingName), InFolder(kPreviewName)}) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return result;
}

bool NeedsPassword(std::string_view database) {
  const FolioRecords records = OpenFolioRecords(AsBytes(database));
  RecordView reading;
  for (std::size_t n = 0; n < records.recordCount; ++n) {
    ReadFolioRecord(records, n, reading);
    if (HoldsObject(reading) && reading.record.kind == kKindPassword) return true;
  }
  return false;
}

}  // namespace folio

// The functions the page calls. A result lives until playground_free.
extern "C" {

__attribute__((used)) int playground_start() { return folio::StartPlayground() ? 1 : 0; }

__attribute__((used)) int playground_put_file(const char* name, const char* bytes, std::size_t size) {
  return folio::PutPlaygroundFile(name, std::string_view(bytes, size)) ? 1 : 0;
}

__attribute__((used)) folio::PlaygroundResult* playground_compile(const char* source, std::size_t size,
                                                                  const char* defaultName) {
  return new folio::PlaygroundResult(folio::CompileInPlayground(std::string_view(source, size), defaultName));
}

__attribute__((used)) folio::PlaygroundResult* playground_open(const char* database, std::size_t size,
                                                               const char* fileName, const char* password) {
  return new folio::PlaygroundResult(folio::OpenInPlayground(std::string_view(database, size), fileName, password));
}

__attribute__((used)) int playground_needs_password(const char* database, std::size_t size) {
  return folio::NeedsPassword(std::string_view(database, size)) ? 1 : 0;
}

__attribute__((used)) int playground_status(const folio::PlaygroundResult* result) { return result->status; }

__attribute__((used)) const char* playground_part(const folio::PlaygroundResult* result, int part) {
  return part >= 0 && part < folio::kPartCount ? result->parts[part].data() : nullptr;
}

__attribute__((used)) std::size_t playground_part_size(const folio::PlaygroundResult* result, int part) {
  return part >= 0 && part < folio::kPartCount ? result->parts[part].size() : 0;
}

__attribute__((used)) void playground_free(folio::PlaygroundResult* result) { delete result; }

}  // extern "C"
