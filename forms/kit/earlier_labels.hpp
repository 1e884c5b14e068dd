#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// Labels an office's template keeps from an earlier built-in template of its form
// (forms/data/earlier_labels.json): the fill still finds a value cell or box by its earlier label,
// and a box the earlier template never had is skipped.
namespace tessaline::forms {

// Today's label → the earlier label (a string), or null where the earlier template had no such
// box; an empty object for a form whose labels never changed.
const nlohmann::ordered_json& earlierLabels(std::string_view formKey);

// `values` with the earlier labels added: a list of box labels gains the earlier label of each,
// a grid (label → value) gains each value under its earlier label.
nlohmann::ordered_json withEarlierLabels(std::string_view formKey, const nlohmann::ordered_json& values);

}
