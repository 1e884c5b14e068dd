/*
 * Bundles the folder-backed stores behind the Stores interface, so code taking a Stores&, as
 * copyToDatabase does, can work on this computer's files. The accessors return references to
 * members, valid only while the FolderStores object lives.
 */
#pragma once

#include "app/stores/office_templates.hpp"
#include "app/stores/patient_files.hpp"
#include "app/stores/settings_store.hpp"
#include "app/stores/stores.hpp"

#include <filesystem>

namespace tessaline::app {

// Everything in this computer's data folder: settings.json, submissions/, templates/.
class FolderStores : public Stores {
public:
    explicit FolderStores(const std::filesystem::path& dataFolder);
    SettingsSource& settings() override { return settings_; }
    PatientFileStore& patientFiles() override { return files_; }
    TemplateStore& templates() override { return templates_; }

private:
    SettingsStore settings_;
    FolderPatientFiles files_;
    FolderTemplates templates_;
};

}
