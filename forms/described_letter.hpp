#pragma once

#include <nlohmann/json.hpp>

// A letter or handout described as data: its print's `letter` or `handout` block (forms/README.md)
// read into the engine data of the letters' fill, so the document says what the print says.
namespace tessaline::forms {

// True when the description's print is a letter or a handout.
bool isLetter(const nlohmann::ordered_json& description);

// The record → the letter fill's engine data: `date`; for a letter `recipient` (the first line as
// its name, the others as its address), `re`, `salutation` (ending in one comma) and `closing` (only
// when one was entered); for a handout `date_caption`; and `body`: the paragraphs of the print's
// blocks in order, a block's heading as {"heading": text}, a list's items as "• item". The office's
// details are left to the letterhead and the signature block.
nlohmann::ordered_json letterEngineData(const nlohmann::ordered_json& description,
                                        const nlohmann::ordered_json& record);

}
