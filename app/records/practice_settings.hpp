#pragma once

#include "app/stores/stores.hpp"
#include "engine/identity.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace tessaline::app {

// {"practice": {"name": "", "address_lines": []}, "dentists": [], "default_dentist_id": null}
nlohmann::ordered_json defaultSettings();

// Lays a stored record over the defaults at the top level: a stored `practice` replaces the
// default one whole. A stored member of the wrong type counts as missing.
nlohmann::ordered_json mergeOverDefaults(const nlohmann::ordered_json& stored);

// Throws ApiError 400 with a readable text when `record` is not a settings record that the
// pages and documents can use; nothing is stored then.
void checkSettingsRecord(const nlohmann::ordered_json& record);

// The store's "settings" over the defaults.
nlohmann::ordered_json loadSettings(const SettingsSource& store);
// Checks the record and stores it as "settings"; throws on a bad record or a failed write.
void saveSettings(SettingsSource& store, nlohmann::ordered_json record);

// None without dentists; else the dentist whose id is `default_dentist_id`, else the first.
std::optional<nlohmann::ordered_json> defaultDentist(const nlohmann::ordered_json& settings);

// The identity stamped on documents. With `dentistId`, the dentist with that id (none gives
// "Your Dentist"); without, the default dentist.
engine::DocumentIdentity documentIdentity(const nlohmann::ordered_json& settings, std::optional<int64_t> dentistId);

}
