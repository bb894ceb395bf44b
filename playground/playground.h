// The browser playground's entry points: a folio source compiled, and a database listed and previewed, in memory.
//
// Every call the page makes into the libraries goes through this unit. The
// page calls the extern "C" functions below from JavaScript; bytes cross as
// pointers into the module's memory with their sizes, never as strings, so a
// source keeps its bytes 0x80-0xFF as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folio {

// What one call gives the page, each part as bytes.
enum PlaygroundPart : int {
  kPartDatabase,  // the compiled database
  kPartMessages,  // one "LINE<tab>SEVERITY<tab>TEXT" line per message; LINE 0 names no line
  kPartPreview,   // the preview page of every screen
  kPartListing,   // the source that lists an opened database
  kPartFileName,  // the name to save the compiled database under
  kPartCount,
};

// The status of an opened database.
enum PlaygroundStatus : int { kOpened = 0, kNotOpened = 1, kPasswordRefused = 2 };

struct PlaygroundResult {
  std::string parts[kPartCount];
  int status = kOpened;
};

// The folder of the module's file system that every call works in.
inline constexpr std::string_view kPlaygroundFolder = "/folio";

// Makes the working folder and gives files a sane mode. Once, before any
// other call.
bool StartPlayground();

// Compiles the source as foliobuild does when given only the source: its
// directives name the database and the image database (looked up in the
// working folder); defaultName stands for a missing OUTNAME.
PlaygroundResult CompileInPlayground(std::string_view source, std::string_view defaultName);

// Lists and previews a database as folioread and folioview do, fileName (its
// last path part) being the name it was opened under; password answers the
// document password's prompts.
PlaygroundResult OpenInPlayground(std::string_view database, std::string_view fileName, std::string_view password);

// Whether the database holds a PASSWORD object, so that opening it asks.
bool NeedsPassword(std::string_view database);

// Writes a file into the working folder (an image database a source names).
bool PutPlaygroundFile(std::string_view name, std::string_view bytes);

}  // namespace folio
