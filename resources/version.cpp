/*
 * Returns fixed version strings. The product version is whatever PELMAR_PRODUCT_VERSION held at
 * build time, and an empty string without it.
 */
#include "resources/version.h"

#ifndef PELMAR_PRODUCT_VERSION
#define PELMAR_PRODUCT_VERSION ""
#endif

namespace pelmar::resources {

std::string_view file_description() { return "Mössbauer spectra processing"; }
std::string_view product_version() { return PELMAR_PRODUCT_VERSION; }
std::string_view internal_name() { return "Pelmar"; }
std::string_view legal_notice() { return "Copyright (C) the Pelmar developers"; }
std::string_view platform_line() { return "for Linux"; }

}  // namespace pelmar::resources
