/*
 * Turns a table's first row into a header row group, and fills the fee table before giving it one.
 */
#include "forms/kit/header_rows.hpp"

#include "forms/kit/standard_fields.hpp"

namespace tessaline::forms {

using engine::TemplateFiller;

void repeatFirstRow(xmlNode* table) {
    if (!table) return;
    // A table that already has a header group is left alone, so a second call changes nothing.
    for (xmlNode* child = table->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "table-header-rows")) return;
    const auto rows = TemplateFiller::rowsOf(table);
    if (rows.empty()) return;
    xmlNode* first = rows.front();
    xmlNode* header = xmlNewDocNode(table->doc, first->ns, BAD_CAST "table-header-rows", nullptr);
    // The group is placed before the first row, and only then does that row move into it, which
    // keeps it ahead of the body rows.
    xmlAddPrevSibling(first, header);
    xmlUnlinkNode(first);
    xmlAddChild(header, first);
}

void fillProcedureFees(TemplateFiller& filler, const nlohmann::ordered_json& fees) {
    xmlNode* table = filler.table("ProcedureCodes");
    filler.fillFeeTable(table, fees, FEE_COLS, {3, 4});
    repeatFirstRow(table);
}

}
