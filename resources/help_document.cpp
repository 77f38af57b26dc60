#include "resources/help_document.h"

#include "resources/standard_matrix.h"

namespace pelmar {

// The bytes of resources/help.html, generated at configure time.
extern const unsigned char kHelpDocumentBytes[];
extern const std::size_t kHelpDocumentSize;

std::string_view help_document_text() {
  return {reinterpret_cast<const char*>(kHelpDocumentBytes), kHelpDocumentSize};
}

int ensure_help_file(const std::string& path) { return ensure_shipped_file(path, help_document_text()); }

}  // namespace pelmar
