// The document password a front end asks for before it shows anything of a PASSWORD object.
#pragma once

#include <optional>
#include <string>

#include "folio/console.h"
#include "folio/object_record.h"

namespace folio {

// Asks for the document password. When its hash is the object's key, gives
// the passkey that the object's KEY line carries (ListedPasskey); nothing
// when the password is refused.
std::optional<std::string> CheckDocumentPassword(const ObjectRecord& record, Console& console);

}  // namespace folio
