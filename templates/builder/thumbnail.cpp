/*
 * Draws a small picture of a document's first page straight from its XML, without real text
 * layout. Styles are read first and flattened into property maps; the body's paragraphs and tables
 * are then walked from top to bottom, each step returning the position where the next one starts.
 * Text is estimated from its character count and painted as bars. Positions stay in inches until
 * the canvas rounds them to pixels. Measuring and drawing share one routine, so a table row knows
 * its height before its cells are painted.
 */
#include "templates/builder/thumbnail.hpp"

#include "templates/builder/png.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaline::templates {

namespace {

// Width and height keep the page's proportions: 8.5 in at 128 / 11 = 11.64 pixels per inch is
// 98.9, rounded to 99. Change the sizes together.
constexpr int pictureWidth = 99;
constexpr int pictureHeight = 128;
constexpr double pageWidth = 8.5;
constexpr double pageHeight = 11.0;
constexpr double pixelsPerInch = pictureHeight / pageHeight;
constexpr double marginTop = 0.5;
constexpr double marginSide = 0.6;
// Works out at 10.12 in; drawing stops once the running position has reached it.
constexpr double bodyBottom = pageHeight - 0.5 - 0.38;  // above the footer area
constexpr double averageCharacterWidth = 0.5;           // of the font size

using Colour = std::array<std::uint8_t, 3>;
using Properties = std::map<std::string, std::string>;

const Colour black{0, 0, 0};

struct Canvas {
    // Rows from top to bottom, three bytes (red, green, blue) per pixel, starting white.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(pictureWidth * pictureHeight * 3, 255);

    // Takes inches and overwrites what is there, so callers paint backgrounds before borders and
    // text.
    void fill(double left, double top, double right, double bottom, Colour colour) {
        const int x0 = std::clamp(static_cast<int>(std::lround(left * pixelsPerInch)), 0, pictureWidth - 1);
        const int y0 = std::clamp(static_cast<int>(std::lround(top * pixelsPerInch)), 0, pictureHeight - 1);
        // The lower bound x0 + 1 keeps at least one pixel, so a thin rule or bar does not vanish
        // when both edges round to the same place. x0 is at most pictureWidth - 1, which keeps the
        // bounds in the order std::clamp requires.
        const int x1 = std::clamp(static_cast<int>(std::lround(right * pixelsPerInch)), x0 + 1, pictureWidth);
        const int y1 = std::clamp(static_cast<int>(std::lround(bottom * pixelsPerInch)), y0 + 1, pictureHeight);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                std::copy(colour.begin(), colour.end(), pixels.begin() + (y * pictureWidth + x) * 3);
    }

    void outline(double left, double top, double right, double bottom, Colour colour) {
        // One pixel expressed in inches; the lines lie inside the rectangle.
        const double line = 1 / pixelsPerInch;
        fill(left, top, right, top + line, colour);
        fill(left, bottom - line, right, bottom, colour);
        fill(left, top, left + line, bottom, colour);
        fill(right - line, top, right, bottom, colour);
    }
};

std::string fromXml(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : std::string(); }

// Compares the prefix as written in the document, not the namespace address. A null node gives
// false, so callers need no check of their own.
bool named(const xmlNode* node, std::string_view prefix, std::string_view localName) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && fromXml(node->ns->prefix) == prefix &&
           fromXml(node->name) == localName;
}

// The node must be an element, as other node kinds have no attribute list. A missing attribute and
// an empty one both give an empty string.
std::string attributeOf(const xmlNode* node, const std::string& qualifiedName) {
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        const std::string prefix = attribute->ns ? fromXml(attribute->ns->prefix) + ":" : "";
        if (prefix + fromXml(attribute->name) == qualifiedName) {
            // libxml2 returns a newly allocated string, or null for an empty value, so it is
            // copied before being freed.
            xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
            std::string text = fromXml(value);
            xmlFree(value);
            return text;
        }
    }
    return {};
}

// A length such as "0.14in", "10pt", "0.5cm" in inches; the first length of a border value.
double inches(const std::string& value) {
    if (value.empty()) return 0;
    std::size_t used = 0;
    double number = 0;
    // Words such as "none" or "auto" hold no leading number; std::stod throws and the length
    // counts as 0.
    try {
        number = std::stod(value, &used);
    } catch (const std::exception&) {
        return 0;
    }
    // The two characters after the number: "0.5pt solid #000000" stops at 3 and gives "pt", so 0.5
    // / 72 in. Whatever is not pt, cm or mm is taken as inches.
    const std::string unit = value.substr(used, 2);
    if (unit == "pt") return number / 72;
    if (unit == "cm") return number / 2.54;
    if (unit == "mm") return number / 25.4;
    return number;
}

// Finds the first "#" anywhere, so it reads a plain colour as well as the end of a border value.
// "none" and "transparent" have no "#" and give nothing, which callers take as nothing to paint.
std::optional<Colour> colourIn(const std::string& value) {
    const std::size_t hash = value.find('#');
    if (hash == std::string::npos || hash + 7 > value.size()) return std::nullopt;
    Colour colour{};
    for (int channel = 0; channel < 3; ++channel)
        colour[channel] = static_cast<std::uint8_t>(std::stoi(value.substr(hash + 1 + channel * 2, 2), nullptr, 16));
    return colour;
}

// Moves each channel towards white by the given share: black with 0.6 becomes 0 + 255 * 0.6 = 153
// in each channel.
Colour lighter(Colour colour, double amount) {
    Colour result{};
    for (int channel = 0; channel < 3; ++channel)
        result[channel] = static_cast<std::uint8_t>(colour[channel] + (255 - colour[channel]) * amount);
    return result;
}

// Style name → its properties with those of its parents under them.
class StyleSheet {
public:
    // Can be called several times; a later style of the same name replaces the parent and the
    // properties it sets, and keeps the others. Parents are looked up only in resolve, so the
    // order of definitions within the document does not matter.
    void read(xmlNode* stylesElement) {
        for (xmlNode* style = stylesElement ? stylesElement->children : nullptr; style; style = style->next) {
            if (named(style, "style", "default-style") && attributeOf(style, "style:family") == "paragraph")
                collect(style, base_);
            if (!named(style, "style", "style")) continue;
            Entry& entry = styles_[attributeOf(style, "style:name")];
            entry.parent = attributeOf(style, "style:parent-style-name");
            collect(style, entry.properties);
        }
    }

    // An unknown or empty name still gives the paragraph defaults. Those defaults lie under table,
    // row and cell styles too, since the family is not looked at here.
    Properties resolve(const std::string& name) const {
        Properties properties = base_;
        std::vector<const Properties*> chain;
        // The limit of 16 layers ends the walk when styles name each other as parents in a circle.
        for (auto found = styles_.find(name); found != styles_.end() && chain.size() < 16;
             found = styles_.find(found->second.parent))
            chain.push_back(&found->second.properties);
        // The chain runs from the style up to its ancestors, so it is applied backwards: the
        // style's own values are written last and win.
        for (auto layer = chain.rbegin(); layer != chain.rend(); ++layer)
            for (const auto& [key, value] : **layer) properties[key] = value;
        return properties;
    }

private:
    struct Entry {
        std::string parent;
        Properties properties;
    };

    // Flattens the attributes of all property elements of a style into one map, so "fo:color" from
    // the text properties stands beside "fo:margin-top" from the paragraph properties.
    static void collect(xmlNode* style, Properties& into) {
        for (xmlNode* part = style->children; part; part = part->next) {
            if (part->type != XML_ELEMENT_NODE) continue;
            for (xmlAttr* attribute = part->properties; attribute; attribute = attribute->next) {
                xmlChar* text = xmlNodeListGetString(part->doc, attribute->children, 1);
                const std::string prefix = attribute->ns ? fromXml(attribute->ns->prefix) + ":" : "";
                into[prefix + fromXml(attribute->name)] = fromXml(text);
                xmlFree(text);
            }
        }
    }

    Properties base_;
    std::map<std::string, Entry> styles_;
};

// Looks at direct children only. A null parent gives null, so lookups can be nested without checks
// in between.
xmlNode* child(xmlNode* parent, std::string_view prefix, std::string_view localName) {
    for (xmlNode* node = parent ? parent->children : nullptr; node; node = node->next)
        if (named(node, prefix, localName)) return node;
    return nullptr;
}

// A missing property becomes an empty string, which inches turns into 0 and colourIn into no
// colour.
std::string value(const Properties& properties, const std::string& key) {
    const auto found = properties.find(key);
    return found == properties.end() ? std::string() : found->second;
}

// Characters of a paragraph's text (a control or a frame counts as one); frames' heights.
struct ParagraphContent {
    std::size_t characters = 0;
    // Height and width are each the largest found among the frames, not a sum.
    double frameHeight = 0;
    double frameWidth = 0;
};

// Adds to what content already holds and descends into spans and other inline elements, but not
// into frames.
void measure(xmlNode* node, ParagraphContent& content) {
    for (xmlNode* part = node->children; part; part = part->next) {
        if (part->type == XML_TEXT_NODE) {
            // Counts UTF-8 characters, not bytes: continuation bytes have the form 10xxxxxx and
            // are skipped, so the two bytes of "é" count once.
            for (const char* byte = reinterpret_cast<const char*>(part->content); *byte; ++byte)
                if ((static_cast<unsigned char>(*byte) & 0xC0) != 0x80) ++content.characters;
        } else if (named(part, "draw", "frame")) {
            content.frameHeight = std::max(content.frameHeight, inches(attributeOf(part, "svg:height")));
            content.frameWidth = std::max(content.frameWidth, inches(attributeOf(part, "svg:width")));
        } else if (named(part, "text", "s")) {
            // Repeated spaces are stored as one element with a count; without the count it stands
            // for a single space.
            const std::string count = attributeOf(part, "text:c");
            content.characters += count.empty() ? 1 : std::stoul(count);
        } else if (part->type == XML_ELEMENT_NODE) {
            content.characters += named(part, "draw", "control") ? 2 : 0;
            measure(part, content);
        }
    }
}

class PageDrawing {
public:
    // Keeps references only, so the style sheet and the canvas must outlive this object.
    PageDrawing(const StyleSheet& styles, Canvas& canvas) : styles_(styles), canvas_(canvas) {}

    // Draws the paragraph from `top` and returns where the next one starts; `draw` false only measures.
    double paragraph(xmlNode* node, double left, double width, double top, bool draw) {
        // All sizes are worked out before `draw` is looked at, so the measured height and the
        // drawn one agree.
        const Properties properties = styles_.resolve(attributeOf(node, "text:style-name"));
        const double size =
            inches(value(properties, "fo:font-size").empty() ? "10pt" : value(properties, "fo:font-size"));
        const double line = size * 1.25;
        const double padding = inches(value(properties, "fo:padding"));
        ParagraphContent content;
        measure(node, content);
        const double textWidth = content.characters * size * averageCharacterWidth;
        // At 10pt, 200 characters take 200 * 0.139 * 0.5 = 13.9 in; across 7.3 in that is 1.9, so
        // two lines. An empty paragraph still takes one line.
        const int lines = std::max(1, static_cast<int>(std::ceil(textWidth / width)));
        const double height = std::max(content.frameHeight, lines * line) + 2 * padding;
        double y = top + inches(value(properties, "fo:margin-top"));
        if (draw) {
            if (const auto background = colourIn(value(properties, "fo:background-color")))
                canvas_.fill(left, y, left + width, y + height, *background);
            if (const auto border = colourIn(value(properties, "fo:border")))
                canvas_.outline(left, y, left + width, y + height, *border);
            if (const auto rule = colourIn(value(properties, "fo:border-bottom")))
                canvas_.fill(left, y + height, left + width, y + height + 1 / pixelsPerInch, *rule);
            const std::string align = value(properties, "fo:text-align");
            if (content.frameHeight > 0) {
                const double frameLeft = align == "center" ? left + (width - content.frameWidth) / 2 : left;
                canvas_.outline(frameLeft, y + padding, frameLeft + content.frameWidth,
                                y + padding + content.frameHeight, {200, 200, 200});
            }
            const Colour ink = lighter(colourIn(value(properties, "fo:color")).value_or(black), 0.6);
            double remaining = textWidth;
            // Full lines span the width and the last one takes the rest: 13.9 in gives bars of 7.3
            // and 6.6 in. An empty paragraph paints none.
            for (int index = 0; index < lines && remaining > 0; ++index) {
                const double barWidth = std::min(width, remaining);
                remaining -= barWidth;
                const double barLeft = align == "center" ? left + (width - barWidth) / 2
                                       : align == "end"  ? left + width - barWidth
                                                         : left;
                // The bar covers the line from 30% to 70% of its height, which leaves a gap
                // between lines.
                const double barTop = y + padding + index * line + line * 0.3;
                canvas_.fill(barLeft, barTop, barLeft + barWidth, barTop + line * 0.4, ink);
            }
        }
        return y + height + inches(value(properties, "fo:margin-bottom"));
    }

    double table(xmlNode* node, double top) {
        std::vector<double> columns;
        for (xmlNode* column = node->children; column; column = column->next) {
            if (!named(column, "table", "table-column")) continue;
            const std::string repeated = attributeOf(column, "table:number-columns-repeated");
            const double width =
                inches(value(styles_.resolve(attributeOf(column, "table:style-name")), "style:column-width"));
            // One entry per real column: a column of 1.5 in repeated three times adds 1.5 three
            // times, so cells can index by column number.
            columns.insert(columns.end(), repeated.empty() ? 1 : std::stoul(repeated), width);
        }
        double tableWidth = 0;
        for (double width : columns) tableWidth += width;
        // Centres the table between the side margins: 4 in wide gives 0.6 + (7.3 - 4) / 2 = 2.25.
        // A table wider than that space starts at the left margin.
        const double left = marginSide + std::max(0.0, (pageWidth - 2 * marginSide - tableWidth) / 2);
        const Properties tableStyle = styles_.resolve(attributeOf(node, "table:style-name"));
        double y = top + inches(value(tableStyle, "fo:margin-top"));
        for (xmlNode* row = node->children; row; row = row->next) {
            if (!named(row, "table", "table-row")) continue;
            y = tableRow(row, columns, left, y);
            // The row that crosses the limit is still drawn; the ones after it are not.
            if (y > bodyBottom) break;
        }
        return y + inches(value(tableStyle, "fo:margin-bottom"));
    }

private:
    struct Cell {
        xmlNode* node;
        double left;
        double width;
    };

    // Returns the height used, not a position. The row calls it once to measure and once to draw,
    // with the same width both times.
    double cellContent(xmlNode* cell, double left, double width, double top, bool draw) {
        double y = top;
        for (xmlNode* part = cell->children; part; part = part->next)
            if (named(part, "text", "p")) y = paragraph(part, left, width, y, draw);
        return y - top;
    }

    // Works in three passes: place the cells, find the tallest, then paint. Backgrounds need the
    // final row height, so painting cannot start earlier.
    double tableRow(xmlNode* row, const std::vector<double>& columns, double left, double top) {
        std::vector<Cell> cells;
        std::size_t column = 0;
        double x = left;
        for (xmlNode* cell = row->children; cell && column < columns.size(); cell = cell->next) {
            if (named(cell, "table", "covered-table-cell")) {
                const std::string repeated = attributeOf(cell, "table:number-columns-repeated");
                column += repeated.empty() ? 1 : std::stoul(repeated);
                continue;
            }
            if (!named(cell, "table", "table-cell")) continue;
            const std::string spanned = attributeOf(cell, "table:number-columns-spanned");
            const std::size_t span = spanned.empty() ? 1 : std::stoul(spanned);
            double width = 0;
            // A span reaching past the last column is cut there. With columns of 2 in, a cell
            // spanning two is 4 in wide, and its covered cell moves the next one to column 2.
            for (std::size_t index = column; index < std::min(columns.size(), column + span); ++index)
                width += columns[index];
            x = left;
            for (std::size_t index = 0; index < column; ++index) x += columns[index];
            cells.push_back({cell, x, width});
            ++column;  // the covered cells that follow stand for the rest of the span
        }
        double height = inches(value(styles_.resolve(attributeOf(row, "table:style-name")), "style:min-row-height"));
        for (const Cell& cell : cells) {
            const double padding =
                inches(value(styles_.resolve(attributeOf(cell.node, "table:style-name")), "fo:padding"));
            height = std::max(
                height, cellContent(cell.node, cell.left + padding, cell.width - 2 * padding, 0, false) + 2 * padding);
        }
        for (const Cell& cell : cells) {
            const Properties properties = styles_.resolve(attributeOf(cell.node, "table:style-name"));
            const double padding = inches(value(properties, "fo:padding"));
            if (const auto background = colourIn(value(properties, "fo:background-color")))
                canvas_.fill(cell.left, top, cell.left + cell.width, top + height, *background);
            // Cell borders are hairlines on paper; at this scale they are drawn faint.
            if (const auto border = colourIn(value(properties, "fo:border")))
                canvas_.outline(cell.left, top, cell.left + cell.width, top + height, lighter(*border, 0.5));
            // Drawn inside the cell's bottom edge; just below it, the next row's background would
            // paint over it.
            if (const auto rule = colourIn(value(properties, "fo:border-bottom")))
                canvas_.fill(cell.left, top + height - 1 / pixelsPerInch, cell.left + cell.width, top + height, *rule);
            cellContent(cell.node, cell.left + padding, cell.width - 2 * padding, top + padding, true);
        }
        return top + height;
    }

    const StyleSheet& styles_;
    Canvas& canvas_;
};

xmlNode* bodyText(xmlDoc* content) {
    return child(child(xmlDocGetRootElement(content), "office", "body"), "office", "text");
}

}

// Reads both documents without changing or freeing them. If the body is missing, the result is an
// empty page with its outline.
std::string thumbnailPng(xmlDoc* content, xmlDoc* styles) {
    StyleSheet sheet;
    sheet.read(child(xmlDocGetRootElement(styles), "office", "styles"));
    // Read after the common styles, so on an equal name the document's automatic style wins.
    sheet.read(child(xmlDocGetRootElement(content), "office", "automatic-styles"));
    Canvas canvas;
    PageDrawing page(sheet, canvas);
    double y = marginTop;
    // Elements other than paragraphs, headings and tables are passed over and take no height.
    for (xmlNode* node = bodyText(content) ? bodyText(content)->children : nullptr; node && y < bodyBottom;
         node = node->next) {
        if (named(node, "text", "p") || named(node, "text", "h"))
            y = page.paragraph(node, marginSide, pageWidth - 2 * marginSide, y, true);
        else if (named(node, "table", "table"))
            y = page.table(node, y);
    }
    // Drawn last so that content reaching the edge cannot cover the page outline.
    canvas.outline(0, 0, pageWidth, pageHeight, {180, 180, 180});
    return encodePng(pictureWidth, pictureHeight, canvas.pixels);
}

}
