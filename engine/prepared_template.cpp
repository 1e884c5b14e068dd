#include "engine/prepared_template.hpp"

#include "engine/template_package.hpp"

#include <algorithm>
#include <vector>

namespace tessaline::engine {

namespace {

// A form page or a batch uses one template at a time; a few cover going back and forth between forms.
constexpr std::size_t templatesKept = 6;

struct KeptTemplates {
    std::mutex mutex;
    // Most recently used first.
    std::vector<std::shared_ptr<const PreparedTemplate>> templates;
};

KeptTemplates& keptTemplates() {
    static KeptTemplates kept;
    return kept;
}

}

PreparedTemplate::PreparedTemplate(std::string_view templateBytes)
    : bytes_(templateBytes), entries_(readPackage(templateBytes)) {
    checkTemplatePackage(entries_);
    content_ = parseXml(*entries_.find("content.xml"));
    // Every document writes its own content.xml from the tree, so the text is not kept.
    entries_.set("content.xml", {});
    packEntries(entries_);
}

XmlDocument PreparedTemplate::content() const {
    const std::lock_guard lock(copying_);
    return copyXml(content_);
}

std::shared_ptr<const PreparedTemplate> preparedTemplate(std::string_view templateBytes) {
    KeptTemplates& kept = keptTemplates();
    {
        const std::lock_guard lock(kept.mutex);
        const auto found = std::find_if(kept.templates.begin(), kept.templates.end(),
                                        [&](const auto& prepared) { return prepared->bytes() == templateBytes; });
        if (found != kept.templates.end()) {
            std::rotate(kept.templates.begin(), found, found + 1);
            return kept.templates.front();
        }
    }
    // Prepared outside the lock: a broken template throws here and is never kept.
    auto prepared = std::make_shared<const PreparedTemplate>(templateBytes);
    const std::lock_guard lock(kept.mutex);
    kept.templates.insert(kept.templates.begin(), prepared);
    if (kept.templates.size() > templatesKept) kept.templates.pop_back();
    return prepared;
}

void forgetPreparedTemplates() {
    KeptTemplates& kept = keptTemplates();
    const std::lock_guard lock(kept.mutex);
    kept.templates.clear();
}

}
