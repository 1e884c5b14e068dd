#include "engine/template_filler.hpp"

namespace tessaline::engine {

TemplateFiller::TemplateFiller(xmlDoc* document) : document_(document) {}

}
