/*
 * Rewrites the builder's own elements in a libxml2 tree as ODF markup, then tidies the tree and
 * checks it. The passes work in place: expandGrids and expandCheckboxes insert the ODF element
 * before the source element and free the latter. expandCheckboxes also returns form models that
 * have no parent until formsElement adopts them. normalizeWhiteSpace settles the text afterwards,
 * and requireFinished belongs last, since it rejects source elements that are still waiting to be
 * expanded. New elements take their namespace from a declaration on the document's root, so that
 * root must declare the ODF prefixes used here.
 */
#include "templates/builder/odf_markup.hpp"

#include "templates/builder/fragment.hpp"
#include "templates/builder/source_tree.hpp"

#include <array>
#include <set>
#include <stdexcept>
#include <string>

namespace tessaline::templates {

namespace {

constexpr std::string_view textNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
// The sum of spans a grid row must reach. expandGrid writes one table-column per entry of its
// style list, so that list and this number have to change together.
constexpr int gridColumns = 4;
constexpr std::string_view checkboxSize = "0.14in";

// A null pointer, which libxml2 uses for absent content, becomes an empty string. The text is
// copied and the argument is not freed, so a caller that owns it still has to.
std::string fromXml(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : std::string(); }

xmlNode* appendElement(xmlNode* parent, std::string_view prefix, std::string_view localName) {
    return xmlAddChild(parent, newElement(parent->doc, prefix, localName));
}

// descendants() returns a finished list, so the action may insert a replacement and free the
// element it was given without upsetting the loop. An action must not free other elements that are
// still to come in the list.
void forEachSource(xmlNode* root, std::string_view localName, auto action) {
    for (xmlNode* element : descendants(root))
        if (isSourceElement(element, localName)) action(element);
}

// An empty string counts as blank too.
bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Guards containers whose loops look at child elements and would otherwise drop stray text
// silently. Indentation passes, and so do comments, because only text nodes are tested.
void requireOnlyElements(xmlNode* parent) {
    for (xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_TEXT_NODE && !isBlank(fromXml(child->content)))
            throw std::runtime_error(whereIs(parent) + ": text where only elements belong");
}

// The styles a grid is written with: the predetermination layout's, or with `look="P"` the
// table, column, row and cell styles PTbl, PColLbl, PColVal, PRow, PCellLbl and PCellVal and the
// letter family's label and value paragraphs.
struct GridStyles {
    std::string table = "GridTable";
    std::string labelColumn = "GridLabelColumn";
    std::string valueColumn = "GridValueColumn";
    std::string row = "GridRow";
    std::string labelCell = "GridLabelCell";
    std::string valueCell = "GridValueCell";
    std::string label = "GridLabel";
    std::string value = "FieldValue";
};

// The result is filled by position, so the order here must follow the members of GridStyles.
// Without `look` the member defaults apply, and the label paragraph is then GridLabel rather than
// FieldLabel.
GridStyles gridStylesOf(const xmlNode* grid) {
    if (!hasPlainAttribute(grid, "look")) return {};
    const std::string look = plainAttribute(grid, "look");
    return {look + "Tbl",     look + "ColLbl",  look + "ColVal", look + "Row",
            look + "CellLbl", look + "CellVal", "FieldLabel",    "FieldValue"};
}

// Appends one cell to `row` and adds its span to `columns`, which expandGrid checks once the row
// is complete. The content of `source` is moved out, not copied, so `source` is left empty.
xmlNode* gridCell(xmlNode* row, xmlNode* source, const GridStyles& styles, int& columns) {
    const bool label = isSourceElement(source, "label");
    if (!label && !isSourceElement(source, "value"))
        throw std::runtime_error(whereIs(source) + ": a grid row holds only t:label and t:value");
    // A missing span means 1. Text that does not start with a number makes std::stoi throw.
    const int span = hasPlainAttribute(source, "span") ? std::stoi(plainAttribute(source, "span")) : 1;
    if (span < 1) throw std::runtime_error(whereIs(source) + ": span must be at least 1");
    xmlNode* cell = appendElement(row, "table", "table-cell");
    setAttribute(cell, "table", "style-name", label ? styles.labelCell : styles.valueCell);
    if (span > 1) setAttribute(cell, "table", "number-columns-spanned", std::to_string(span));
    setAttribute(cell, "office", "value-type", "string");
    xmlNode* paragraph = appendElement(cell, "text", "p");
    const std::string paragraphStyle = label ? styles.label : styles.value;
    // A `style` attribute on the label or value overrides the grid's paragraph style for this cell
    // alone.
    setAttribute(paragraph, "text", "style-name",
                 hasPlainAttribute(source, "style") ? plainAttribute(source, "style") : paragraphStyle);
    moveChildren(source, paragraph);
    // ODF wants a placeholder for each column position hidden by a spanning cell. With span 3 the
    // row gets one table-cell and two covered-table-cell elements, and `columns` grows by 3.
    for (int covered = 1; covered < span; ++covered) appendElement(row, "table", "covered-table-cell");
    columns += span;
    return cell;
}

void expandGrid(xmlNode* grid) {
    const std::string name = plainAttribute(grid, "name");
    if (name.empty()) throw std::runtime_error(whereIs(grid) + ": t:grid needs a name");
    requireOnlyElements(grid);
    const GridStyles styles = gridStylesOf(grid);
    // The table is built unattached and takes the grid's place only after all rows have passed
    // their checks.
    xmlNode* table = newElement(grid->doc, "table", "table");
    setAttribute(table, "table", "name", name);
    setAttribute(table, "table", "style-name", styles.table);
    // The column styles alternate label, value, label, value, which gives two label/value pairs
    // side by side.
    for (const std::string& column : {styles.labelColumn, styles.valueColumn, styles.labelColumn, styles.valueColumn})
        setAttribute(appendElement(table, "table", "table-column"), "table", "style-name", column);
    for (xmlNode* source = grid->children; source; source = source->next) {
        if (source->type != XML_ELEMENT_NODE) continue;
        if (!isSourceElement(source, "row")) throw std::runtime_error(whereIs(source) + ": a grid holds only t:row");
        requireOnlyElements(source);
        xmlNode* row = appendElement(table, "table", "table-row");
        setAttribute(row, "table", "style-name", styles.row);
        int columns = 0;
        for (xmlNode* cell = source->children; cell; cell = cell->next)
            if (cell->type == XML_ELEMENT_NODE) gridCell(row, cell, styles, columns);
        // A label and a value with span 3 make 1 + 3 = 4 and pass; a label and a plain value make
        // 2 and are refused.
        if (columns != gridColumns)
            throw std::runtime_error(whereIs(source) + ": a grid row spans " + std::to_string(gridColumns) +
                                     " columns, this one " + std::to_string(columns));
    }
    // The table has to go in while the grid is still linked, since the grid marks the position.
    // Freeing the grid afterwards also frees its emptied rows.
    xmlAddPrevSibling(grid, table);
    removeNode(grid);
}

// Lower-case ASCII letters and digits of the label, other runs as one underscore.
std::string nameFromLabel(std::string_view label) {
    std::string name;
    for (char character : label) {
        const auto byte = static_cast<unsigned char>(character);
        if (std::isalnum(byte) && byte < 0x80)
            name += static_cast<char>(std::tolower(byte));
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    // The result also serves as an xml:id, which may not be empty or begin with a digit. "2nd
    // visit" becomes "box_2nd_visit", and a label without ASCII letters or digits becomes "box_".
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) name = "box_" + name;
    return name;
}

// Numbering starts at 2 and skips names already in use: three boxes called "yes" become "yes",
// "yes_2" and "yes_3". The chosen name is recorded in `taken`, so the set must be shared by all
// boxes of one document.
std::string uniqueName(std::string name, std::set<std::string>& taken) {
    std::string candidate = name;
    for (int suffix = 2; taken.contains(candidate); ++suffix) candidate = name + "_" + std::to_string(suffix);
    taken.insert(candidate);
    return candidate;
}

bool isParagraph(const xmlNode* node) {
    return isElement(node, textNamespace, "p") || isElement(node, textNamespace, "h");
}

// Looks at ancestors only, so a paragraph that stands on its own is not inside itself.
bool insideParagraph(const xmlNode* node) {
    for (const xmlNode* ancestor = node->parent; ancestor; ancestor = ancestor->parent)
        if (isParagraph(ancestor)) return true;
    return false;
}

// Text nodes and objects of a paragraph in reading order; spans are read through.
void inlineItems(xmlNode* parent, std::vector<xmlNode*>& items) {
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            items.push_back(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            // Spans and links only wrap text, so their content joins the same sequence and spacing
            // can be judged across their borders. Other elements stay whole as one item, and their
            // inner text is not looked at.
            if (isElement(child, textNamespace, "span") || isElement(child, textNamespace, "a"))
                inlineItems(child, items);
            else
                items.push_back(child);
        }
    }
}

// `afterSpace` tells whether the text before this piece ended in a space or the paragraph has just
// begun; leading white space is then dropped. "  a \n b" gives "a b" when it is true and " a b"
// when it is false.
std::string collapsed(std::string_view text, bool afterSpace) {
    std::string result;
    for (char character : text) {
        const bool space = character == ' ' || character == '\t' || character == '\r' || character == '\n';
        if (space && (afterSpace || (!result.empty() && result.back() == ' '))) continue;
        result += space ? ' ' : character;
        afterSpace = false;
    }
    return result;
}

// For a text node libxml2 stores the string as it is, without parsing entities, so an ampersand
// needs no escaping here.
void setText(xmlNode* node, const std::string& text) {
    xmlNodeSetContent(node, reinterpret_cast<const xmlChar*>(text.c_str()));
}

// Treats the text nodes of a paragraph as one run, although spans may split it. A first pass
// collapses white space from left to right, a second trims the end, and emptied nodes are freed
// last because both passes still use the item list.
void normalizeParagraph(xmlNode* paragraph) {
    std::vector<xmlNode*> items;
    inlineItems(paragraph, items);
    // Starts out true so that white space at the beginning of the paragraph disappears.
    bool afterSpace = true;
    for (xmlNode* item : items) {
        if (item->type != XML_TEXT_NODE) {
            // An object such as a checkbox counts as visible content, so a space right after it is
            // kept.
            afterSpace = false;
            continue;
        }
        const std::string text = fromXml(item->content);
        // Indentation of the source between inline elements is not text.
        const bool indentation = isBlank(text) && text.find('\n') != std::string::npos;
        // A line break with indentation between two spans joins them without a gap, while a lone
        // space on the same line stays. `afterSpace` keeps its value across a dropped piece, as if
        // that piece had not been there.
        const std::string result = indentation ? "" : collapsed(text, afterSpace);
        setText(item, result);
        if (!result.empty()) afterSpace = result.back() == ' ';
    }
    // Walks back over text nodes that are empty or turn out empty, and stops at the first one with
    // content left or at an object. A space directly after a closing object is therefore trimmed,
    // but text before the object is untouched.
    for (auto item = items.rbegin(); item != items.rend() && (*item)->type == XML_TEXT_NODE; ++item) {
        std::string text = fromXml((*item)->content);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        setText(*item, text);
        if (!text.empty()) break;
    }
    for (xmlNode* item : items)
        if (item->type == XML_TEXT_NODE && fromXml(item->content).empty()) removeNode(item);
}

void removeComments(xmlNode* parent) {
    for (xmlNode* child = parent->children; child;) {
        // The next sibling is fetched first, because the child may be freed below.
        xmlNode* next = child->next;
        if (child->type == XML_COMMENT_NODE)
            removeNode(child);
        else if (child->type == XML_ELEMENT_NODE)
            removeComments(child);
        child = next;
    }
}

}

void expandGrids(xmlNode* root) { forEachSource(root, "grid", expandGrid); }

// Absent attributes keep the defaults of CheckboxLook. The state needs no test, since its default
// and the result for a missing attribute are both empty.
CheckboxLook checkboxLookOf(const xmlNode* source) {
    CheckboxLook look;
    if (hasPlainAttribute(source, "form-name")) look.formName = plainAttribute(source, "form-name");
    if (hasPlainAttribute(source, "box-style")) look.controlStyle = plainAttribute(source, "box-style");
    look.state = plainAttribute(source, "box-state");
    return look;
}

// The returned models are not linked to any parent, so the caller has to attach them, as
// formsElement does, or free them.
std::vector<xmlNode*> expandCheckboxes(xmlNode* root, const CheckboxLook& look) {
    std::vector<xmlNode*> models;
    std::set<std::string> taken;
    forEachSource(root, "box", [&](xmlNode* box) {
        const std::string label = plainAttribute(box, "label");
        const bool labelled = hasPlainAttribute(box, "label");
        const bool named = hasPlainAttribute(box, "name");
        if (!named && !labelled) throw std::runtime_error(whereIs(box) + ": t:box needs a label or a name");
        // An explicit name is taken as written and wins over the label, but it still gets a suffix
        // when it repeats.
        const std::string id = uniqueName(named ? plainAttribute(box, "name") : nameFromLabel(label), taken);

        xmlNode* control = newElement(box->doc, "draw", "control");
        setAttribute(control, "draw", "style-name", look.controlStyle);
        setAttribute(control, "text", "anchor-type", "as-char");
        setAttribute(control, "svg", "width", checkboxSize);
        setAttribute(control, "svg", "height", checkboxSize);
        // This reference ties the visible control to its model, so it must equal the form:id and
        // xml:id written below.
        setAttribute(control, "draw", "control", id);
        xmlAddPrevSibling(box, control);
        removeNode(box);

        xmlNode* model = newElement(root->doc, "form", "checkbox");
        setAttribute(model, "form", "name", id);
        setAttribute(model, "form", "control-implementation", "ooo:com.sun.star.form.component.CheckBox");
        xmlSetProp(model, reinterpret_cast<const xmlChar*>("xml:id"), reinterpret_cast<const xmlChar*>(id.c_str()));
        setAttribute(model, "form", "id", id);
        if (labelled) setAttribute(model, "form", "label", label);
        // With an empty state the model carries none of these three attributes.
        if (!look.state.empty()) {
            setAttribute(model, "form", "is-tristate", "false");
            setAttribute(model, "form", "current-state", look.state);
            setAttribute(model, "form", "state", look.state);
        }
        models.push_back(model);
    });
    return models;
}

// Adding the models to the form hands their ownership to the tree. The returned office:forms
// element is itself unattached until the caller inserts it.
xmlNode* formsElement(xmlDoc* document, const std::vector<xmlNode*>& models, const CheckboxLook& look) {
    xmlNode* forms = newElement(document, "office", "forms");
    setAttribute(forms, "form", "automatic-focus", "false");
    setAttribute(forms, "form", "apply-design-mode", "false");
    xmlNode* form = appendElement(forms, "form", "form");
    setAttribute(form, "form", "name", look.formName);
    setAttribute(form, "form", "control-implementation", "ooo:com.sun.star.form.component.Form");
    for (xmlNode* model : models) xmlAddChild(form, model);
    return forms;
}

// Comments go first, so that only text and elements are left to judge. White space outside
// paragraphs is gathered during the walk and freed after it, which keeps the sibling chain intact
// while it is being followed.
void normalizeWhiteSpace(xmlNode* root) {
    removeComments(root);
    std::vector<xmlNode*> outside;
    for (xmlNode* element : descendants(root)) {
        if (isParagraph(element) && !insideParagraph(element)) normalizeParagraph(element);
        if (insideParagraph(element) || isParagraph(element)) continue;
        for (xmlNode* child = element->children; child; child = child->next)
            if (child->type == XML_TEXT_NODE) outside.push_back(child);
    }
    for (xmlNode* node : outside) {
        if (!isBlank(fromXml(node->content)))
            throw std::runtime_error(whereIs(node->parent) + ": text outside a paragraph: " + fromXml(node->content));
        removeNode(node);
    }
}

// Checks element namespaces, attribute values and text nodes below `root`, and throws at the first
// leftover. The namespace declaration for the source vocabulary must still exist at this point,
// because the elements point to it.
void requireFinished(xmlNode* root) {
    for (xmlNode* element : descendants(root)) {
        if (element->ns && fromXml(element->ns->href) == sourceNamespace)
            throw std::runtime_error("unknown source element t:" + fromXml(element->name) + " at " + whereIs(element));
        for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
            // libxml2 returns a newly allocated string here, with entities resolved, so it is
            // copied and then freed.
            xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
            const std::string text = fromXml(value);
            xmlFree(value);
            if (text.find("${") != std::string::npos)
                throw std::runtime_error("unfilled parameter in " + fromXml(attribute->name) + "=\"" + text + "\"");
        }
        for (xmlNode* child = element->children; child; child = child->next)
            if (child->type == XML_TEXT_NODE && fromXml(child->content).find("${") != std::string::npos)
                throw std::runtime_error("unfilled parameter in text: " + fromXml(child->content));
    }
}

}
