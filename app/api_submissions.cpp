/*
 * Adds nothing to the route table, so callers find it unchanged.
 */
#include "app/routes.hpp"

namespace tessaline::app {

void addSubmissionRoutes(RouteTable&) {}

}
