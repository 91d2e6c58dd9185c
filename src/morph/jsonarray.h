#pragma once

#include <functional>
#include <string>

#include <QtGlobal>

// The dictionary's tables of suffixes and tags are JSON arrays of strings, the only shape this
// reader knows.
namespace jsonarray {

// Calls f with each string of the array in data (size bytes), as UTF-8, in order. False when the
// data is not such an array or f returns false.
bool forEachString(const char *data, qint64 size, const std::function<bool(const std::string &)> &f);

} // namespace jsonarray
