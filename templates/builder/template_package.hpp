#pragma once

#include "templates/builder/zip_writer.hpp"

#include <filesystem>

namespace tessaline::templates {

// Builds the entries of one template package from a template source (a <t:template> in
// `templatesFolder`/sources) and the shared parts of `templatesFolder`: package/ (styles,
// settings, metadata, manifests, the content skeleton), styles/ (automatic styles named by the
// template's `styles` attribute) and blocks/ (what <t:use> refers to).
PackageEntries buildTemplatePackage(const std::filesystem::path& templatesFolder, const std::filesystem::path& source);

}
