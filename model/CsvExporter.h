#pragma once

#include <string>

#include "CsvColumns.h"

// The records of the kind as CSV text (UTF-8, CR LF line ends): a header row with
// the names of the kind's columns, then one row per record in registry order. Read
// back by CCsvImporter into the same scenario, it changes nothing.
std::string ExportCsv(ECsvKind kind);
