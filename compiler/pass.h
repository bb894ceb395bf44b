// The three passes of a compilation over the source.
#pragma once

namespace folio {

enum class Pass {
  kScanning,       // finds the compressed objects: their plain records give the pair table
  kTextResources,  // writes the text resources, first in the database
  kObjects,        // writes every other object, numbered after the text resources
};

}  // namespace folio
