/*
 * Holds one replaceable viewer; show_help_document forwards to it and answers false while none is
 * installed.
 */
#include "platform/help_window.h"

#include <utility>

namespace pelmar::platform {

namespace {

std::function<bool(const std::string&)>& viewer() {
  static std::function<bool(const std::string&)> v;
  return v;
}

}  // namespace

bool show_help_document(const std::string& path) { return viewer() ? viewer()(path) : false; }

void set_help_document_viewer(std::function<bool(const std::string& path)> v) {
  viewer() = std::move(v);
}

}  // namespace pelmar::platform
