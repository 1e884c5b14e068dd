#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

namespace tessaline::templates {

// Turns every <t:grid name="…"> below `root` into a four-column label/value table (1.4, 2.25,
// 1.4, 2.25 in) of the common grid look. Its <t:row> elements hold <t:label> and <t:value
// [span="n"]> cells whose content becomes the cell's one paragraph; each row spans four columns.
void expandGrids(xmlNode* root);

// How a layout's checkboxes are written: the form holding their models, the graphic style of
// their anchors and, when not empty, the state every model states outright (current and default
// state, and not tri-state).
struct CheckboxLook {
    std::string formName = "Form";
    std::string controlStyle = "CheckboxGfx";
    std::string state;
};

// The look a t:template asks for with its form-name, box-style and box-state attributes.
CheckboxLook checkboxLookOf(const xmlNode* source);

// Turns every <t:box [label="…"] [name="…"]/> below `root` into a 0.14 in checkbox control
// anchored as a character, and returns its form:checkbox model, in document order. A box's name
// and id are `name`, else made from its label; each is unique in the document.
std::vector<xmlNode*> expandCheckboxes(xmlNode* root, const CheckboxLook& look = {});

// Wraps the checkbox models in office:forms/form:form.
xmlNode* formsElement(xmlDoc* document, const std::vector<xmlNode*>& models, const CheckboxLook& look = {});

// Makes the text of every paragraph below `root` read as it displays (runs of white space as one
// space, none at either end, source line breaks and indentation gone) and drops the indentation
// between elements outside paragraphs. Fails on text that stands outside a paragraph.
void normalizeWhiteSpace(xmlNode* root);

// Fails when anything of the source vocabulary, or an unfilled "${…}", is left below `root`.
void requireFinished(xmlNode* root);

}
