#pragma once

#include <ctime>
#include <functional>
#include <string>

// Today's date in UTC as "%Y-%m-%d", the form every daily rule compares.
std::string UtcDateToday();
std::string UtcDateOf(std::time_t when);

// Where the online code asks for today; tests give their own day.
using UtcDateSource = std::function<std::string()>;
