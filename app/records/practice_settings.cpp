/*
 * Checks, stores and reads the practice settings, and turns them into the identity printed on
 * documents. Saving is strict: checkSettingsRecord throws on the first bad member, before the
 * store is touched. Reading is lenient: loadSettings lays the stored record over the defaults
 * without checking it, and the readers below treat a missing or mistyped member as empty.
 * documentIdentity therefore works on any settings object, trims each text it takes and falls back
 * to general wording where the practice or dentist has no name.
 */
#include "app/records/practice_settings.hpp"

#include "app/routes/api_error.hpp"
#include "engine/base64.hpp"

#include <set>
#include <string_view>
#include <vector>

namespace tessaline::app {

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view separator = "  \u2022  ";

// These are the white space and line terminators of ECMAScript. U+FEFF is among them, while U+0085
// and the zero-width space U+200B are not, so isspace or a Unicode space test would give different
// results.
bool isTrimmedSpace(char32_t codepoint) {
    switch (codepoint) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return codepoint >= 0x2000 && codepoint <= 0x200A;
    }
}

// Decodes one UTF-8 sequence of `length` bytes at `start`; invalid input is never whitespace.
char32_t codepointAt(std::string_view text, size_t start, size_t length) {
    auto byte = [&](size_t index) { return static_cast<unsigned char>(text[start + index]); };
    switch (length) {
        case 1:
            return byte(0);
        case 2:
            return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3:
            return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        // No trimmed character lies above U+FFFF, so longer sequences need no decoding; the
        // replacement character simply stops the trim.
        default:
            return 0xFFFD;
    }
}

// Takes the length from the lead byte alone. A continuation byte, 0x80 to 0xBF, also gives 4,
// which is how the backward scan in trimmed tells it from a real lead.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

// Trims the same characters as the page's String.prototype.trim, so both sides agree on "empty".
std::string trimmed(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        // The cap keeps a sequence cut off by the end of the text from being read past it.
        size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[begin])), text.size() - begin);
        if (!isTrimmedSpace(codepointAt(text, begin, length))) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        size_t start = end - 1;
        // Steps back over continuation bytes to the lead, four bytes at most and never before
        // `begin`. For a final no-break space, C2 A0, it moves from A0 to C2; the length 2 matches
        // the lead, the bytes decode to 0xA0, and both are cut.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) {
            --start;
        }
        size_t length = end - start;
        if (sequenceLength(static_cast<unsigned char>(text[start])) != length ||
            !isTrimmedSpace(codepointAt(text, start, length))) {
            break;
        }
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// A text member, or empty text when it is missing or not text.
std::string textMember(const Json& record, const char* member) {
    auto found = record.find(member);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Empty items bring no separator with them: "a", "", "b" joined by ", " gives "a, b".
std::string joinNonEmpty(const std::vector<std::string>& items, std::string_view between) {
    std::string joined;
    for (const auto& item : items) {
        if (item.empty()) continue;
        if (!joined.empty()) joined += between;
        joined += item;
    }
    return joined;
}

// An id written as 3.0 or "3" counts as none, because only JSON integers are taken.
std::optional<int64_t> dentistId(const Json& dentist) {
    auto found = dentist.find("id");
    if (found == dentist.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<int64_t>();
}

// The result refers into `settings` or to the static empty list, so it must not outlive
// `settings`. Callers can loop over it without testing for a missing member.
const Json& dentistsOf(const Json& settings) {
    static const Json none = Json::array();
    auto found = settings.find("dentists");
    return found != settings.end() && found->is_array() ? *found : none;
}

std::optional<Json> dentistWithId(const Json& settings, int64_t id) {
    for (const auto& dentist : dentistsOf(settings)) {
        // A dentist without a usable id yields nullopt, which equals no number, so it is passed
        // over.
        if (dentist.is_object() && dentistId(dentist) == id) {
            return dentist;
        }
    }
    return std::nullopt;
}

[[noreturn]] void reject(const std::string& message) { throw ApiError(400, "Invalid settings: " + message); }

// A missing member passes, but null is refused because it is not text.
void checkOptionalText(const Json& record, const char* member, const std::string& where) {
    auto found = record.find(member);
    if (found != record.end() && !found->is_string()) {
        reject(where + std::string(member) + " must be text");
    }
}

void checkPractice(const Json& practice) {
    if (!practice.is_object()) {
        reject("practice must be an object");
    }
    for (const char* member : {"name", "phone", "fax", "email", "website", "logo_b64", "logo_mime"}) {
        checkOptionalText(practice, member, "practice ");
    }
    auto lines = practice.find("address_lines");
    if (lines != practice.end()) {
        if (!lines->is_array()) {
            reject("practice address_lines must be a list of texts");
        }
        for (const auto& line : *lines) {
            if (!line.is_string()) {
                reject("practice address_lines must be a list of texts");
            }
        }
    }
    auto mime = textMember(practice, "logo_mime");
    if (!mime.empty() && mime != "image/png" && mime != "image/jpeg") {
        reject("the logo must be a PNG or JPEG image, not " + mime);
    }
    auto logo = textMember(practice, "logo_b64");
    // The decoded bytes are dropped here; the settings keep the Base64 text, and documentIdentity
    // decodes it again for each identity.
    if (!logo.empty() && !engine::decodeBase64(logo)) {
        reject("the logo is not valid Base64");
    }
}

void checkDentists(const Json& dentists) {
    if (!dentists.is_array()) {
        reject("dentists must be a list");
    }
    std::set<int64_t> ids;
    for (const auto& dentist : dentists) {
        if (!dentist.is_object()) {
            reject("every dentist must be an object");
        }
        auto id = dentistId(dentist);
        // The id is checked before the other members so that the later messages can name the
        // dentist by it.
        if (!id || *id < 1) {
            reject("every dentist needs a whole-number id of 1 or more");
        }
        // insert reports false when the id is already in the set, so ids 1, 2, 1 are refused at
        // the third dentist. Unique ids let dentistWithId stop at its first match.
        if (!ids.insert(*id).second) {
            reject("two dentists share the id " + std::to_string(*id));
        }
        auto name = dentist.find("name");
        // The name must be present but may be empty; documents then say "Your Dentist".
        if (name == dentist.end() || !name->is_string()) {
            reject("dentist " + std::to_string(*id) + " needs a name");
        }
        for (const char* member : {"cda_provider_no", "rcdso_no", "office_no"}) {
            checkOptionalText(dentist, member, "dentist " + std::to_string(*id) + " ");
        }
    }
}

}

Json defaultSettings() {
    return Json{{"practice", Json{{"name", ""}, {"address_lines", Json::array()}}},
                {"dentists", Json::array()},
                {"default_dentist_id", nullptr}};
}

Json mergeOverDefaults(const Json& stored) {
    auto settings = defaultSettings();
    if (!stored.is_object()) {
        return settings;
    }
    for (const auto& [key, value] : stored.items()) {
        // Members other than these three are copied as they stand, so extra stored settings
        // survive a load.
        bool fits = key == "practice"             ? value.is_object()
                    : key == "dentists"           ? value.is_array()
                    : key == "default_dentist_id" ? value.is_null() || value.is_number_integer()
                                                  : true;
        if (fits) {
            settings[key] = value;
        }
    }
    return settings;
}

// Every top-level member is optional, and unknown ones pass. The default id is not compared with
// the list of dentists; defaultDentist copes with one that matches nobody.
void checkSettingsRecord(const Json& record) {
    if (!record.is_object()) {
        reject("the settings must be an object");
    }
    if (auto practice = record.find("practice"); practice != record.end()) {
        checkPractice(*practice);
    }
    if (auto dentists = record.find("dentists"); dentists != record.end()) {
        checkDentists(*dentists);
    }
    if (auto id = record.find("default_dentist_id"); id != record.end() && !id->is_null() && !id->is_number_integer()) {
        reject("default_dentist_id must be a whole number or null");
    }
}

Json loadSettings(const SettingsSource& store) {
    // A store without the record gives an empty object, which leaves the defaults as they are.
    return mergeOverDefaults(store.get("settings").value_or(Json::object()));
}

void saveSettings(SettingsSource& store, Json record) {
    // The check must come first: the next line gives the record away, and a throw here leaves the
    // stored settings untouched.
    checkSettingsRecord(record);
    store.put("settings", std::move(record));
}

std::optional<Json> defaultDentist(const Json& settings) {
    const auto& dentists = dentistsOf(settings);
    auto id = settings.find("default_dentist_id");
    if (id != settings.end() && id->is_number_integer()) {
        if (auto chosen = dentistWithId(settings, id->get<int64_t>())) {
            return chosen;
        }
    }
    // Reached when the default id is null, missing or names a dentist no longer in the list.
    // Entries that are not objects are skipped, so "first" means the first usable one.
    for (const auto& dentist : dentists) {
        if (dentist.is_object()) {
            return dentist;
        }
    }
    return std::nullopt;
}

engine::DocumentIdentity documentIdentity(const Json& settings, std::optional<int64_t> chosenId) {
    static const Json noPractice = Json::object();
    auto practiceMember = settings.find("practice");
    // A reference avoids copying the practice, which may hold a large logo; the static empty
    // object gives it something to refer to otherwise.
    const Json& practice =
        practiceMember != settings.end() && practiceMember->is_object() ? *practiceMember : noPractice;

    engine::DocumentIdentity identity;
    identity.name = trimmed(textMember(practice, "name"));
    if (identity.name.empty()) {
        identity.name = "Your Dental Office";
    }

    std::vector<std::string> lines;
    if (auto stored = practice.find("address_lines"); stored != practice.end() && stored->is_array()) {
        for (const auto& line : *stored) {
            if (line.is_string()) {
                // Blank lines are kept here and dropped by joinNonEmpty, so they leave no doubled
                // comma in the address.
                lines.push_back(trimmed(line.get<std::string>()));
            }
        }
    }
    identity.address = joinNonEmpty(lines, ", ");

    auto phone = trimmed(textMember(practice, "phone"));
    auto email = trimmed(textMember(practice, "email"));
    auto website = trimmed(textMember(practice, "website"));
    // The contact line labels the phone and includes the email; the footer has the bare phone and
    // no email. The label is added only to a phone that is not empty, or "Tel: " would appear
    // alone.
    identity.contact = joinNonEmpty({phone.empty() ? "" : "Tel: " + phone, email, website}, separator);
    identity.footer = joinNonEmpty({identity.name, identity.address, phone, website}, separator);

    // A chosen id that matches nobody does not fall back to the default dentist, so a document
    // never names someone other than the one asked for.
    auto dentist = chosenId ? dentistWithId(settings, *chosenId) : defaultDentist(settings);
    identity.dentist = dentist ? trimmed(textMember(*dentist, "name")) : std::string();
    if (identity.dentist.empty()) {
        identity.dentist = "Your Dentist";
    }
    if (dentist) {
        identity.providerNumbers = {trimmed(textMember(*dentist, "cda_provider_no")),
                                    trimmed(textMember(*dentist, "rcdso_no")),
                                    trimmed(textMember(*dentist, "office_no"))};
    }

    auto logoText = textMember(practice, "logo_b64");
    auto mime = textMember(practice, "logo_mime");
    // Both members are needed, as the bytes alone do not say which image type they are. Text that
    // does not decode leaves the document without a logo instead of failing it.
    if (!logoText.empty() && !mime.empty()) {
        if (auto bytes = engine::decodeBase64(logoText)) {
            identity.logo = engine::Logo{std::move(*bytes), mime};
        }
    }
    return identity;
}

}
