// libFuzzer target: template bytes, engine data and logo from the input, through package reading,
// parsing, a form's fill, the logo, the placeholders and repackaging.
#include "engine/package.hpp"
#include "engine/pipeline.hpp"
#include "forms/catalogue.hpp"
#include "forms/dispatch.hpp"
#include "fuzz/fuzz_input.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

using Json = nlohmann::ordered_json;
using namespace tessaline;

void unchangedFill(engine::TemplateFiller&, const Json&) {}

engine::DocumentIdentity hostileIdentity(const fuzz::FuzzCase& fuzzCase) {
    engine::DocumentIdentity identity{"Smith & Sons <Dental> 'Care' \"Plus\"\x01",
                                      "1 Main St\xC3",
                                      "{{PRACTICE_NAME}}",
                                      "A & B \xEF\xBF\xBE",
                                      "{{DENTIST_NAME}} {{PRACTICE_FOOTER}}",
                                      {},
                                      {}};
    static constexpr const char* mediaTypes[] = {"", "image/png", "image/jpeg", "image/gif"};
    if ((fuzzCase.selector & 3) != 0) identity.logo = engine::Logo{fuzzCase.logo, mediaTypes[fuzzCase.selector & 3]};
    return identity;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzCase fuzzCase = fuzz::splitFuzzInput({reinterpret_cast<const char*>(data), size});
    Json engineData = Json::parse(fuzzCase.engineData, nullptr, false);
    if (!engineData.is_object()) engineData = Json::object();
    const std::vector<std::string> keys = forms::formKeys();
    const std::size_t formIndex = (fuzzCase.selector >> 2) % (keys.size() + 1);
    try {
        std::string document;
        if (formIndex < keys.size())
            document = forms::generateFormDocument(fuzzCase.templateBytes, keys[formIndex],
                                                   forms::toEngineData(keys[formIndex], engineData),
                                                   hostileIdentity(fuzzCase));
        else
            document = engine::generateDocument(fuzzCase.templateBytes, "fuzz", engineData, hostileIdentity(fuzzCase),
                                                unchangedFill);
        // What generation writes must read back.
        engine::readPackage(document);
    } catch (const std::exception&) {
        // Refusing hostile input with an error is the expected outcome; only crashes and sanitizer reports count.
    }
    return 0;
}
