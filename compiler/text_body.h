// Text bodies: quoted pieces over several lines, joined lines, side-by-side pieces and references.
#pragma once

#include <string_view>

#include "compiler/id_table.h"
#include "compiler/source_reader.h"
#include "compiler/text_store.h"
#include "folio/console.h"
#include "folio/object_record.h"

namespace folio {

enum class BodyEnd {
  kEndOfInput,      // the source ended while the next line was read
  kLineHandedBack,  // line holds a counted line that is not part of the body
  kSizeExceeded,    // a piece did not fit; nothing is pending
};

// Reads the body that starts on line (a TEXT, DATABASE or TARGET line),
// reading on with the reader and counting every line it reads in lineNumber.
// Strings go to store; record.textCount follows the number of strings.
// Messages are printed only when emitting is set.
BodyEnd ParseTextBody(std::string_view& line, SourceReader& reader, int& lineNumber, bool emitting,
                      ObjectRecord& record, TextStore& store, const IdTable& ids, Console& console);

}  // namespace folio
