#include "engine/prepared_template.hpp"

#include "engine/template_package.hpp"

#include <algorithm>
#include <vector>

namespace tessaline::engine {

namespace {

// A form page or a batch uses one template at a time; a few cover going back and forth between forms.
constexpr std::size_t templatesKept = 6;
// One office writes one footer; a few cover its dentists' documents side by side.
constexpr std::size_t footersKept = 4;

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
    : bytes_(templateBytes), entries_(readTemplatePackage(templateBytes)) {
    checkTemplatePackage(entries_);
    dropUnlistedEntries(entries_);
    content_ = parseXml(*entries_.find("content.xml"));
    // Every document writes its own content.xml from the tree, so the text is not kept.
    entries_.set("content.xml", {});
    packEntries(entries_);
}

XmlDocument PreparedTemplate::content() const {
    const std::lock_guard lock(copying_);
    return copyXml(content_);
}

std::shared_ptr<const FootedStyles> PreparedTemplate::footedStyles(const PlaceholderMap& footer) const {
    const auto rewritten = [](std::shared_ptr<const FootedStyles> styles) { return styles->packed ? styles : nullptr; };
    {
        const std::lock_guard lock(footing_);
        const auto found =
            std::find_if(footed_.begin(), footed_.end(), [&](const auto& styles) { return styles->footer == footer; });
        if (found != footed_.end()) {
            std::rotate(footed_.begin(), found, found + 1);
            return rewritten(footed_.front());
        }
    }
    const std::string& styles = *entries_.find("styles.xml");
    auto footed = std::make_shared<FootedStyles>(FootedStyles{footer, substitutePlaceholders(styles, footer), nullptr});
    if (footed->bytes != styles) footed->packed = packedForm(footed->bytes);
    const std::lock_guard lock(footing_);
    footed_.insert(footed_.begin(), footed);
    if (footed_.size() > footersKept) footed_.pop_back();
    return rewritten(footed);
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
