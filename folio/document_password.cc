// The document password a front end asks for before it shows anything of a PASSWORD object.
#include "folio/document_password.h"

#include <cstdint>

#include "folio/passkey.h"

namespace folio {

std::optional<std::string> CheckDocumentPassword(const ObjectRecord& record, Console& console) {
  console.Write("Enter Password to unlock this doc: ");
  std::string password;
  console.ReadSecretLine(password);
  if (PasskeyHash(password) == static_cast<std::uint16_t>(record.recordOrKey)) return ListedPasskey(password);
  console.Write("Password Incorrect.  Program ending.");
  return std::nullopt;
}

}  // namespace folio
