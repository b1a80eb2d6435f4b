#pragma once

#include <memory>
#include <string>

#include "online/CheckinDayStore.h"

// The check-in days in PostgreSQL, through libpq: `uri` is a connection URI.
std::unique_ptr<CheckinDayStore> OpenPgDayStore(const std::string& uri, std::string& error);
