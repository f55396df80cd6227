#pragma once
#include "platform/backend.h"
#include "platform/host.h"

namespace platform {
Backend* makeHeadlessBackend(const HeadlessOptions& options);
}
