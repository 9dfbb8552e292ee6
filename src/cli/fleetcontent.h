#pragma once

#include "fleet/fleethttpserver.h"

// The image check and the project build of the fleet's HTTP interface: an image is
// checked as a controller card checks it, and a project (a .qzled file's bytes) is
// loaded and its screen built as `brivane-cli image` does.
FleetContentTools MakeFleetContentTools();
