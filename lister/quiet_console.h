// folioread's quiet switch: the progress lines of the walk are left out, everything else passes on.
#pragma once

#include <string>
#include <string_view>

#include "folio/console.h"

namespace folio {

// Leaves out every line of the form "   12. Found object type LIST\n" and
// passes the rest on unchanged: prompts, the password answer's line end,
// messages. An answer read ends a line, so a prompt does not hide the
// progress line after it. A line start that may still become a progress line is held back
// until it is whole, and given out at the latest before an answer is read or
// when the console goes away.
class QuietConsole : public Console {
 public:
  explicit QuietConsole(Console& out) : out_(out) {}
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;
  ~QuietConsole() override { Flush(); }

  void Write(std::string_view text) override;
  bool ReadLine(std::string& answer) override;
  bool ReadSecretLine(std::string& answer) override;

 private:
  void Flush();

  Console& out_;
  bool atLineStart_ = true;
  std::string pending_;
};

}  // namespace folio
