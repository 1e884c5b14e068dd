/*
 * Registers no routes: the table passed in comes back unchanged.
 */
#include "app/routes.hpp"

namespace tessaline::app {

void addDocumentRoutes(RouteTable&) {}

}
