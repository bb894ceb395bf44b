// What the programs print, as the end-to-end tests expect it whole: banners, usage texts, prompts, headings.
#pragma once

#include <string>

namespace folio::testing {

inline const std::string kBuildBanner =
    "foliobuild v4.00\n"
    "   Folio creation utility\n"
    "   accompanying Vornel for the 3Com Palm Computing Platform.\n\n";
inline const std::string kBuildUsage =
    "   Usage: foliobuild <input text file> <output .pdb file> [<pilot database name> [<input image .pdb "
    "file>]] [/v<version>]\n"
    "          foliobuild [<input text file>]   (the rest from its directives or prompts)\n"
    "          foliobuild --output=<output .pdb file> [<input text file>]   (name and images from its "
    "directives)\n"
    "   An input text file named - is read from standard input.\n"
    "   Switches, anywhere; a quiet switch counts as a position unless it is the last argument:\n"
    "      -q, /q                    quiet: no banner, version message or progress lines\n"
    "      -v<version>, /v<version>  the format version of every record (default 6)\n"
    "   Options, anywhere, never a position:\n"
    "      --output=<file>           the output, in place of OUTFILE (no prompt but the source's)\n"
    "      --quiet                   as -q\n"
    "      --strict                  exit status 2 when any warning or error was printed\n"
    "      --diagnostics=gnu         each warning and error once, on standard error, as\n"
    "                                <source>:<line>: warning: <text>  (or error:)\n"
    "      --diagnostics=legacy      warnings and errors among the other lines (the default)\n"
    "      --check                   also warnings, on standard error in the GNU style, for what was\n"
    "                                likely not meant: an inline @word or #word that names no ID, a box\n"
    "                                off the screen or over another object's, an unused text resource\n"
    "      --map[=<file>]            also a symbol map of the database (default: the output's name\n"
    "                                with .map for its extension)\n"
    "      --help                    this text (also ?, -? or -h as the first argument)\n"
    "      --version                 the version line alone\n";
// The headings of the three passes, with nothing printed under them.
inline const std::string kPasses =
    "Scanning for compressed records...\n"
    "\nAdding text resources...\n\n"
    "\nAdding objects...\n\n";

inline const std::string kReadBanner =
    "folioread v4.00\n"
    "   Quillet disassembly utility\n"
    "   accompanying Vornel for the 3Com Palm Computing Platform.\n\n";
inline const std::string kReadUsage =
    "   Usage: folioread <input .pdb file> <output text file>\n"
    "          folioread <input .pdb file> -   (the listing on standard output, the rest on standard error)\n"
    "          folioread [<input .pdb file>]   (asks for the names not given)\n"
    "   Switches, anywhere; a quiet switch counts as a position unless it is the last argument:\n"
    "      -q         quiet: no banner, progress lines or closing line; prompts and errors stay\n"
    "   Options, anywhere, never a position:\n"
    "      --quiet       as -q\n"
    "      --map=<file>  name the records by the IDs of foliobuild's symbol map\n"
    "      --help        this text (also ? or -? as the first argument)\n"
    "      --version     the version line alone\n";
inline const std::string kHint = "Done.  Choose 'Quit' from the 'File' menu to exit.\n";
// The prompts end without a newline, and input from a pipe is not echoed, so whatever the program
// prints next follows on the same line.
inline const std::string kInputPrompt = "Enter Name of Source database file (e.g. DataRef.PDB) -> ";
inline const std::string kOutputPrompt = "Enter Name text file to create (e.g. DataRef.TXT) -> ";
inline const std::string kPasswordPrompt = "Enter Password to unlock this doc: ";

inline const std::string kViewBanner =
    "folioview v4.00\n"
    "   Folio preview utility\n"
    "   accompanying Vornel for the 3Com Palm Computing Platform.\n\n";
inline const std::string kViewUsage =
    "   Usage: folioview <input folio source or .pdb file> [<output .html file>]\n"
    "          folioview <input folio source or .pdb file> -   (the page on standard output, the rest on standard "
    "error)\n"
    "          folioview --serve <input folio source or .pdb file> [--port=<port>]   (a live preview,\n"
    "                                   in builds with the server)\n"
    "   Switches and options, anywhere, never a position:\n"
    "      -q, --quiet              quiet: no banner or progress lines\n"
    "      --map=<file>             name a database's objects by the IDs of foliobuild's symbol map\n"
    "      --check                  a database's page also lists what foliobuild --check warns of\n"
    "                               (a source's page always does)\n"
    "      --strict                 exit status 2 when the page lists any problem\n"
    "      --diagnostics=gnu        each problem on standard error, as\n"
    "                               <file>:<line>: warning: <text>  (or error:)\n"
    "      --diagnostics=legacy     problems among the other lines (the default)\n"
    "      --serve                  serve the preview at http://127.0.0.1:<port>/, redrawn at every save\n"
    "      --port=<port>            the port to serve on (default 8470, or the next free one after it)\n"
    "      --editor-url=<template>  an \"open in editor\" link in the details, such as\n"
    "                               vscode://file/{file}:{line}\n"
    "      -h, --help               this text (also ? or -? as the first argument)\n"
    "      --version                the version line alone\n";

}  // namespace folio::testing
