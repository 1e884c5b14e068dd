#pragma once

#include "engine/template_filler.hpp"

// The treating dentist's numbers on the insurance documents: an insurer needs them to pay the
// dentist, so they come from the settings of the dentist who signs, never from the template.
namespace tessaline::forms {

// Writes "CDA Provider No.", "RCDSO No." and "Office No." of the filler's provider numbers into
// the value cells after those labels in `ProviderInfo`; a number the dentist lacks empties its cell.
// A template without that table is left alone.
void fillProviderNumbers(engine::TemplateFiller& filler);

}
