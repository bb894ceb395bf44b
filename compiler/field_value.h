// Field values: left-to-right expressions, number and word lists, captions and passkeys.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/id_table.h"
#include "folio/console.h"
#include "folio/object_record.h"

namespace folio {

// Evaluates the expression after the line's keyword, strictly left to right.
// Its two messages end without a line feed and are printed every time.
std::int32_t EvaluateExpression(int lineNumber, std::string_view line, const ObjectRecord& current,
                                const ObjectRecord& previous, Console& console);

// Stores the value of one field line (any field but TEXT, DATABASE and
// TARGET) in current. Messages other than the evaluator's are printed only
// when emitting is set.
void ParseFieldValue(int field, std::string_view line, int lineNumber, bool emitting, ObjectRecord& current,
                     const ObjectRecord& previous, const IdTable& ids, Console& console);

}  // namespace folio
