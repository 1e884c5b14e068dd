#pragma once

#include "engine/package.hpp"

namespace tessaline::engine {

// A template may come from outside (an office's own, or --template): before it is filled, it must
// hold content.xml, styles.xml and a manifest listing both, and no part may carry a DOCTYPE, whose
// DTD and entities whatever opens the document next could fetch. Throws EngineError saying what
// is wrong.
void checkTemplatePackage(const EntryMap& entries);

// The finished document's manifest lists only files the package holds (a template may list the
// logo's place, which generation fills). Throws EngineError naming the first missing file.
void checkManifestListsOnlyWhatIsThere(const EntryMap& entries);

}
